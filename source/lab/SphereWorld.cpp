/*
 * Builds the starting state of a scene and keeps the sphere list and settings consistent.
 * resetScene clears the running state, then feeds the fixed rows and the generated families
 * through addSphere, which appends at slot sphereCount, so the new sphere can be adjusted there
 * right afterwards. Live spheres fill slots 0 to sphereCount - 1 without gaps. addSphere and
 * resetScene read the current settings, so new settings must be applied before a reset that should
 * use them.
 */
#include "lab/SphereWorld.h"

#include <algorithm>

namespace kinetara
{

namespace
{
    // The index is the material number, and the columns are density, restitution and friction.
    constexpr std::array<MaterialProperties, 4> materialTable { {
        { 0.62f, 0.62f, 0.24f },   // Wood
        { 1.47f, 0.79f, 0.08f },   // Glass
        { 3.1f, 0.9f, 0.07f },     // Steel
        { 0.86f, 0.97f, 0.4f },    // Rubber
    } };

    enum class StartFlag
    {
        none,
        parked,
        driven,
        dormant
    };

    // One sphere of a scene's start: position, velocity, radius.
    struct SceneSphere
    {
        int scene;
        Vec2 position;
        Vec2 velocity;
        float radius;
        StartFlag flag = StartFlag::none;
    };

    // Spheres given one by one; the pendulum and domino rows follow as generated families.
    constexpr SceneSphere sceneSpheres[] = {
        { 0, { -0.5f, -2.16f }, { 0.0f, 0.0f }, 0.39f, StartFlag::parked },

        { 1, { -2.0f, -1.05f }, { 3.9f, -0.2f }, 0.36f },
        { 1, { 1.6f, -0.1f }, { -2.3f, -1.75f }, 0.32f },
        { 1, { 0.0f, 1.65f }, { -1.4f, 1.5f }, 0.29f },

        { 2, { -1.65f, -1.22f }, { 4.5f, 0.6f }, 0.56f },
        { 2, { 1.65f, -0.85f }, { -4.5f, -0.6f }, 0.51f },
        { 2, { 0.28f, 1.43f }, { 1.15f, -2.11f }, 0.44f },

        { 3, { -1.8f, 0.3f }, { 0.0f, -5.05f }, 0.35f },
        { 3, { 0.28f, 2.28f }, { -6.2f, 0.0f }, 0.42f },
        { 3, { 1.94f, -0.4f }, { 0.0f, -4.5f }, 0.3f },

        { 4, { -0.76f, -0.4f }, { 7.4f, 3.3f }, 0.34f },

        { 5, { -1.12f, -2.11f }, { 0.0f, 0.0f }, 0.26f },
        { 5, { 0.76f, -1.91f }, { -0.09f, 0.82f }, 0.29f },
        { 5, { 2.57f, -2.38f }, { 0.19f, 0.29f }, 0.23f },

        { 7, { -1.85f, -1.48f }, { 0.65f, 1.23f }, 0.3f },
        { 7, { 1.84f, -1.0f }, { -1.4f, 0.65f }, 0.33f },
        { 7, { -1.89f, 1.42f }, { 1.35f, -0.45f }, 0.32f },
        { 7, { 1.59f, 1.61f }, { -0.5f, -1.4f }, 0.37f },

        { 9, { 3.55f, 1.25f }, { 0.0f, 0.0f }, 0.22f, StartFlag::driven },

        { 10, { -1.7f, -1.1f }, { 3.7f, 0.0f }, 0.28f },
        { 10, { 1.75f, 1.0f }, { -3.6f, 0.0f }, 0.3f },

        { 11, { -4.05f, -0.72f }, { 3.55f, 0.0f }, 0.27f },
        { 11, { 4.04f, 0.72f }, { -3.65f, 0.0f }, 0.3f },

        { 12, { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.24f },
        { 12, { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.28f },

        { 13, { -0.22f, -0.14f }, { 3.48f, 0.92f }, 0.18f },

        { 14, { -3.31f, 0.34f }, { 4.1f, 0.0f }, 0.28f },

        { 15, { -2.9f, 0.0f }, { 0.0f, 0.0f }, 0.27f },
        { 15, { 1.8f, 0.0f }, { 0.0f, 0.0f }, 0.27f },
    };

    // A row of spheres i = 0 .. count - 1 generated from a start and a step per index.
    struct SceneFamily
    {
        int scene;
        int count;
        Vec2 pivot0;        // pivot (or position, untethered) of sphere 0
        Vec2 pivotStep;
        float length0;      // tether length; 0: untethered
        float lengthStep;
        Vec2 firstDirection;   // direction from the pivot to sphere 0
        Vec2 direction;        // direction for the others
        float radius;
        StartFlag flag;
    };

    // Directions are unit vectors, so a sphere starts exactly one tether length from its pivot.
    // The cradle's pivots are 0.65 apart, twice the radius, so hanging balls just touch; the
    // dominoes are 0.64 apart with diameter 0.59, leaving gaps of 0.05.
    constexpr SceneFamily sceneFamilies[] = {
        // Pendulum wave: lengths 1.12 + 0.26 i
        { 6, 7, { -3.08f, -2.07f }, { 0.98f, 0.0f }, 1.12f, 0.26f, { -0.55f, 0.8351647f }, { -0.55f, 0.8351647f }, 0.16f, StartFlag::none },
        // Newton's cradle: the first ball is lifted, the rest hang straight down
        { 8, 5, { -1.3f, -1.91f }, { 0.65f, 0.0f }, 2.26f, 0.0f, { -0.73f, 0.68345f }, { 0.0f, 1.0f }, 0.325f, StartFlag::none },
        // Domino chain of sleeping spheres
        { 14, 8, { -2.21f, 0.34f }, { 0.64f, 0.0f }, 0.0f, 0.0f, {}, {}, 0.295f, StartFlag::dormant },
    };

    // Writes all three flags, so at most one of them is set afterwards.
    void applyFlag (Sphere& s, StartFlag flag) noexcept
    {
        s.parked = flag == StartFlag::parked;
        s.driven = flag == StartFlag::driven;
        s.dormant = flag == StartFlag::dormant;
    }
}

MaterialProperties materialProperties (int material) noexcept
{
    // A sphere's -1 would clamp to 0 and read as Wood, so resolve it with materialOf first.
    return materialTable[(size_t) std::clamp (material, 0, 3)];
}

int SphereWorld::materialOf (const Sphere& sphere) const noexcept
{
    // A negative material is looked up on each call, so a change of settings.ball reaches these
    // spheres at once.
    return sphere.material >= 0 ? sphere.material : settings.ball;
}

// The tables are indexed by slots, not ids. Entries left over after spheres move would apply one
// pair's delays and marks to another pair.
void SphereWorld::clearPairTables() noexcept
{
    pairNextEventTick = {};
    pairSide = {};
    pairPassing = {};
}

int SphereWorld::slotOfId (int id) const noexcept
{
    for (int i = 0; i < sphereCount; ++i)
        if (spheres[(size_t) i].id == id)
            return i;
    return -1;
}

// The comparison needs the old shape, so settings is overwritten last. Spheres keep their
// velocities when a new shape moves them inside.
void SphereWorld::applySettings (const SphereWorldSettings& next) noexcept
{
    if (next.shape != settings.shape)
    {
        chamber = ChamberShape::makePreset (next.shape);
        for (int i = 0; i < sphereCount; ++i)
        {
            auto& s = spheres[(size_t) i];
            s.setPosition (chamber.constrainPoint (s.position(), s.radius));
        }
    }

    // Without spin the accumulated turn is dropped, so gravity does not stay tilted at the angle
    // it had reached.
    if (next.gravitySpin == 0.0f)
        gravityTurn = 0.0f;

    settings = next;
}

// Appends a sphere and returns false, changing nothing, when all 24 slots are taken. It does not
// consult spawnLimit.
bool SphereWorld::addSphere (Vec2 position, Vec2 velocity, int note, float radius) noexcept
{
    if (sphereCount >= maxSpheres)
        return false;

    const int slot = sphereCount;
    Sphere s;
    s.setPosition (chamber.constrainPoint (position, radius));
    s.setVelocity (clampLength (velocity, maxSpeed));
    s.radius = radius;
    s.note = note;
    // Ids start at 1 and resetScene does not rewind the counter, so 0 can stand for no grabbed
    // sphere and an id from an earlier scene does not match a new sphere.
    s.id = nextSphereId++;
    // Even slots are positive and odd ones negative, so neighbours in a fresh scene carry opposite
    // charges.
    s.charge = slot % 2 == 0 ? 1.0f : -1.0f;
    s.ghosts = settings.ghosts;
    // Mixed bodies cycle through the table: slot 5 gives 1, Glass. Otherwise -1 leaves the choice
    // to the world's ball material.
    s.material = settings.mixedBodies ? slot % 4 : -1;
    s.restitution = -1.0f;

    spheres[(size_t) slot] = s;
    ++sphereCount;
    return true;
}

// Settings and nextSphereId survive a reset. A scene number without rows or families leaves the
// world empty.
void SphereWorld::resetScene (int sceneIndex) noexcept
{
    chamber = ChamberShape::makePreset (settings.shape);
    scene = sceneIndex;
    pegsOn = sceneIndex == 5;

    rotorAngle = 0.36f;
    swingAngles = { 0.0f, -0.18f, 0.22f };
    rotorSpeed = 1.6f;
    swingSpeeds = { 0.15f, 0.0f, 0.0f };

    curvePhaseA = 0.0f;
    curvePhaseB = 0.95f;
    curveAmplitude = 1.0f;
    curveTrailCount = 0;
    curveTrailHead = 0;
    curveCrossCooldown = 0;

    gravityTurn = 0.0f;
    pendulumPassCooldown = 0;
    alignmentCooldown = 0;

    barrierCount = 0;
    // Old sphere data may stay in the array: slots from sphereCount on are not live, and addSphere
    // overwrites a slot completely.
    sphereCount = 0;
    dropCounter = 0;
    grabbedId = 0;
    tick = 0;
    // Needed because tick restarts at 0: a stored next event tick of 5000 would otherwise silence
    // that pair until tick 5000.
    clearPairTables();

    // addSphere is tested last, so it runs for matching rows alone, and a flag is applied only
    // when a sphere was really added.
    for (const auto& row : sceneSpheres)
        if (row.scene == sceneIndex && addSphere (row.position, row.velocity, -1, row.radius))
            applyFlag (spheres[(size_t) sphereCount - 1], row.flag);

    for (const auto& family : sceneFamilies)
    {
        if (family.scene != sceneIndex)
            continue;

        for (int i = 0; i < family.count; ++i)
        {
            const auto pivot = family.pivot0 + family.pivotStep * (float) i;
            // The last pendulum, i = 6, gets 1.12 + 6 * 0.26 = 2.68. For the dominoes length stays
            // 0, so the pivot itself is the position.
            const float length = family.length0 + family.lengthStep * (float) i;
            const auto direction = i == 0 ? family.firstDirection : family.direction;

            if (! addSphere (pivot + direction * length, {}, -1, family.radius))
                break;

            auto& s = spheres[(size_t) sphereCount - 1];
            applyFlag (s, family.flag);
            // Only a positive length stores a pivot; a tether of 0 marks a free sphere.
            if (length > 0.0f)
            {
                s.pivotX = pivot.x;
                s.pivotY = pivot.y;
                s.tether = length;
            }
        }
    }

    // Both spheres of this scene are listed at the origin. placePendulumBobs comes after they
    // exist and the starting angles are set.
    if (sceneIndex == 12)
    {
        pendulumAngles = { 1.5f, 2.83f };
        pendulumSpeeds = { -0.2f, 3.1f };
        placePendulumBobs();
    }
}

} // namespace kinetara
