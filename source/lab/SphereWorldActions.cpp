/*
 * Applies requests to the world's spheres and barriers: add, drop, hold, throw, edit, remove, or
 * replace the state from another world or a stored pose. Live spheres sit at the front of the
 * spheres array, counted by sphereCount, so requests carrying an id first look up its slot. A hold
 * runs from grab through drags to release, tracked by grabbedId, where 0 means nothing is held. In
 * scene 12 the first two spheres are placed from pendulum angles through placePendulumBobs.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    constexpr std::array<float, 6> dropPositionsX { -0.55f, 1.15f, -1.67f, 0.36f, 1.9f, -1.1f };
    constexpr float dropY = -2.18f;
    constexpr float throwSpeedLimit = 16.0f;
    constexpr float pendulumArm = 1.24f;
    constexpr float barrierInset = 0.045f;
    constexpr float minBarrierLengthSquared = 0.013225f;   // 0.115 squared
}

bool SphereWorld::spawnSphere (Vec2 position, Vec2 velocity, int note, float radius) noexcept
{
    if (sphereCount >= settings.spawnLimit)
        return false;
    return addSphere (position, velocity, note, radius);
}

void SphereWorld::dropSphere() noexcept
{
    // A parked sphere is freed first, one per call, so this works even at the spawn limit and
    // leaves dropCounter alone.
    for (int i = 0; i < sphereCount; ++i)
    {
        if (spheres[(size_t) i].parked)
        {
            spheres[(size_t) i].parked = false;
            return;
        }
    }

    if (sphereCount >= settings.spawnLimit)
        return;

    // The double modulo keeps the index within 0 to 5 for a negative counter too: -1 gives -1,
    // then 5. A refused add leaves the counter alone, so the next drop retries the same place.
    const auto index = (size_t) (((dropCounter % 6) + 6) % 6);
    if (addSphere ({ dropPositionsX[index], dropY }, {}, -1, 0.31f))
        ++dropCounter;
}

void SphereWorld::removeSphere (int id) noexcept
{
    const int slot = slotOfId (id);
    if (slot < 0)
        return;

    if (id == grabbedId)
        grabbedId = 0;

    // Shifting down keeps the live spheres contiguous and in order. Later spheres change slot but
    // keep their id, so a slot number held across this call may name another sphere.
    for (int i = slot; i + 1 < sphereCount; ++i)
        spheres[(size_t) i] = spheres[(size_t) i + 1];

    --sphereCount;
    clearPairTables();
}

namespace
{
    // Moves a held sphere to the pointer: onto its tether circle, then inside the chamber.
    // In the chaos pendulum the first two spheres are arms: the pointer sets the arm angle instead.
    void moveHeldSphere (SphereWorld& world, int slot, Vec2 p) noexcept
    {
        auto& s = world.spheres[(size_t) slot];

        if (world.scene == 12 && slot < 2 && world.sphereCount >= 2)
        {
            // With x as the first argument the angle is measured from the positive y axis: an
            // offset of (0, 1) gives 0 and (1, 0) gives pi / 2.
            world.pendulumAngles[(size_t) slot] = std::atan2 (p.x - s.pivotX, p.y - s.pivotY);
            world.pendulumSpeeds = { 0.0f, 0.0f };
            world.placePendulumBobs();
            return;
        }

        if (s.tether > 0.0f)
        {
            const Vec2 pivot { s.pivotX, s.pivotY };
            p = pivot + unitOrX (p - pivot) * s.tether;
        }

        s.setPosition (world.chamber.constrainPoint (p, s.radius));
        s.setVelocity ({});
    }
}

void SphereWorld::grabSphere (int id, Vec2 pointer) noexcept
{
    const int slot = slotOfId (id);
    if (slot < 0)
        return;

    grabbedId = id;
    spheres[(size_t) slot].parked = false;
    spheres[(size_t) slot].dormant = false;
    moveHeldSphere (*this, slot, pointer);
}

void SphereWorld::dragSphere (Vec2 pointer) noexcept
{
    if (grabbedId == 0)
        return;

    const int slot = slotOfId (grabbedId);
    if (slot >= 0)
        moveHeldSphere (*this, slot, pointer);
}

void SphereWorld::releaseSphere (Vec2 throwVelocity) noexcept
{
    const int slot = grabbedId != 0 ? slotOfId (grabbedId) : -1;
    grabbedId = 0;

    if (slot < 0)
        return;

    spheres[(size_t) slot].setVelocity (clampLength (throwVelocity, throwSpeedLimit));

    if (scene == 12 && slot < 2 && sphereCount >= 2)
    {
        const float a = pendulumAngles[(size_t) slot];
        // Projects the throw on the arm's tangent (cos a, -sin a) and divides by the arm length to
        // get an angular speed. At angle 0, an x velocity of 2.48 gives 2.
        pendulumSpeeds[(size_t) slot] = (std::cos (a) * throwVelocity.x - std::sin (a) * throwVelocity.y) / pendulumArm;
        placePendulumBobs();
    }
}

bool SphereWorld::addBarrier (const Barrier& barrier) noexcept
{
    if (barrierCount >= maxBarriers)
        return false;

    if (lengthSquared (barrier.end() - barrier.start()) < minBarrierLengthSquared)
        return false;

    const auto a = chamber.constrainPoint (barrier.start(), barrierInset);
    const auto b = chamber.constrainPoint (barrier.end(), barrierInset);
    // Measured again because constraining can shorten a barrier, for instance when both ends lay
    // beyond the same stretch of wall.
    if (lengthSquared (b - a) < minBarrierLengthSquared)
        return false;

    auto& slot = barriers[(size_t) barrierCount++];
    slot = barrier;
    slot.x = a.x;
    slot.y = a.y;
    slot.endX = b.x;
    slot.endY = b.y;
    return true;
}

// Material, role and layer are overwritten on every successful call. The other fields have a way
// to say keep: radius 0 or less, negative mass, restitution below -1. Charge needs its own flag
// because negative charges are valid.
bool SphereWorld::editSphere (int slot, const SphereEdit& edit) noexcept
{
    if (! isLiveSlot (slot))
        return false;

    auto& s = spheres[(size_t) slot];
    s.material = std::clamp (edit.material, -1, 3);
    s.role = std::clamp (edit.role, 0, 4);
    s.layer = std::clamp (edit.layer, 0, 2);

    if (edit.radius > 0.0f)
    {
        s.radius = std::clamp (edit.radius, 0.12f, 0.9f);
        s.setPosition (chamber.constrainPoint (s.position(), s.radius));
    }

    if (edit.setCharge)
        s.charge = std::clamp (edit.charge, -4.0f, 4.0f);

    if (edit.mass >= 0.0f)
        s.mass = std::clamp (edit.mass, 0.0f, 12.0f);

    if (edit.restitution >= -1.0f)
        s.restitution = std::clamp (edit.restitution, -1.0f, 1.0f);

    return true;
}

bool SphereWorld::setSphereNote (int slot, int note) noexcept
{
    if (! isLiveSlot (slot))
        return false;

    spheres[(size_t) slot].note = note < -1 ? -1 : (note > 127 ? 127 : note);
    return true;
}

void SphereWorld::restoreFrom (const SphereWorld& other) noexcept
{
    // Saved first because the assignment below overwrites settings: the world takes over the
    // other's state but keeps its own settings.
    const auto current = settings;

    if (&other != this)
        *this = other;
    grabbedId = 0;

    if (current.shape != other.settings.shape)
    {
        chamber = ChamberShape::makePreset (current.shape);
        for (int i = 0; i < sphereCount; ++i)
        {
            auto& s = spheres[(size_t) i];
            s.setPosition (chamber.constrainPoint (s.position(), s.radius));
        }
    }

    // fieldAt adds gravityTurn to the angle, so a turn copied from the other world would tilt
    // gravity here although spin is off.
    if (current.gravitySpin == 0.0f)
        gravityTurn = 0.0f;

    settings = current;
}

void SphereWorld::loadPoseSpheres (const std::array<Sphere, maxSpheres>& poseSpheres, int count,
                                   float chamberRadius, std::uint64_t poseTick) noexcept
{
    spheres = poseSpheres;
    sphereCount = std::clamp (count, 0, maxSpheres);   // a stored count is not trusted to fit
    tick = poseTick;
    nextSphereId = 1;
    grabbedId = 0;
    clearPairTables();

    // Set before the loop below, which constrains the spheres against this radius. A value outside
    // the range, or NaN, leaves the chamber as it was.
    if (chamber.isCircle() && chamberRadius >= 1.24f && chamberRadius <= 2.9f)
        chamber.radius = chamberRadius;

    for (int i = 0; i < sphereCount; ++i)
    {
        auto& s = spheres[(size_t) i];
        s.setPosition (chamber.constrainPoint (s.position(), s.radius));
        nextSphereId = std::max (nextSphereId, s.id + 1);
    }

    if (scene == 12 && sphereCount >= 2)
    {
        const auto& s0 = spheres[0];
        const auto& s1 = spheres[1];
        const float a1 = std::atan2 (s0.x - s0.pivotX, s0.y - s0.pivotY);
        const float a2 = std::atan2 (s1.x - s1.pivotX, s1.y - s1.pivotY);
        pendulumAngles = { a1, a2 };
        pendulumSpeeds = { (std::cos (a1) * s0.vx - std::sin (a1) * s0.vy) / pendulumArm,
                           (std::cos (a2) * (s1.vx - s0.vx) - std::sin (a2) * (s1.vy - s0.vy)) / pendulumArm };
        placePendulumBobs();
    }

    if (scene == 9 && sphereCount >= 1)
    {
        curveTrailCount = 0;
        curveTrailHead = 0;
        curveCrossCooldown = 0;

        constexpr double twoPi = 6.283185307179586;
        const double w = (double) settings.strength * 0.115 + 0.55;
        const double t = (double) tick / 360.0;
        // The phases are rebuilt from tick, so the same pose and settings give the same curve.
        // Wrapping in double before narrowing keeps precision when t is large.
        curvePhaseA = (float) std::remainder (w * t, twoPi);
        curvePhaseB = (float) std::remainder (w * (double) settings.curveRatio * t + 0.95, twoPi);
        curveAmplitude = (float) std::exp (-0.04 * (double) settings.drag * t);
    }
}

} // namespace kinetara
