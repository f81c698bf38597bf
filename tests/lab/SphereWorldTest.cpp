/*
 * Checks how a sphere world starts up, takes settings, accepts spheres and lays out its numbered
 * scenes. No test here advances the simulation: a world is built on the heap, changed through
 * applySettings, addSphere, addBarrier or resetScene, and its public fields are read back.
 * Settings go in before the scene, because a reset builds the chamber and picks materials from the
 * settings the world already holds. Copies of a whole world serve as snapshots to compare against,
 * which relies on the plain copying and fixed array sizes asserted at compile time.
 */
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>

using namespace kinetara;

// A copy of the world is a plain copy of bytes, so giving one of these four types a member such as
// std::vector or std::string stops the build here.
static_assert (std::is_trivially_copyable_v<SphereWorld>);
static_assert (std::is_trivially_copyable_v<SphereWorldSettings>);
static_assert (std::is_trivially_copyable_v<Sphere>);
static_assert (std::is_trivially_copyable_v<Barrier>);
// The sphere capacity is also a runtime rule: the refusal test below fills 24 slots and expects
// the next call to fail.
static_assert (std::tuple_size_v<decltype (SphereWorld::spheres)> == 24);
static_assert (std::tuple_size_v<decltype (SphereWorld::barriers)> == 96);
static_assert (std::tuple_size_v<decltype (ChamberShape::vertices)> == 48);

namespace
{
// The world is large; keep it off the test's stack.
std::unique_ptr<SphereWorld> makeWorld()
{
    return std::make_unique<SphereWorld>();
}

// Applies the settings before the reset, since the reset reads shape and mixedBodies from the
// world. The other order would lay the scene out under the default settings.
std::unique_ptr<SphereWorld> worldInScene (int scene, SphereWorldSettings settings = {})
{
    auto w = makeWorld();
    w->applySettings (settings);
    w->resetScene (scene);
    return w;
}
} // namespace

TEST (SphereWorld, DefaultWorldAndSettings)
{
    const auto w = makeWorld();
    EXPECT_EQ (w->sphereCount, 0);
    EXPECT_EQ (w->barrierCount, 0);
    // Ids count up from 1, so the 0 in grabbedId matches no sphere.
    EXPECT_EQ (w->nextSphereId, 1);
    EXPECT_EQ (w->grabbedId, 0);
    EXPECT_EQ (w->chamber.vertexCount, 4);
    EXPECT_FLOAT_EQ (w->curveAmplitude, 1.0f);

    const SphereWorldSettings s;
    EXPECT_EQ (s.ball, 1);
    EXPECT_FLOAT_EQ (s.strength, 9.81f);
    EXPECT_EQ (s.spawnLimit, 24);
    EXPECT_FLOAT_EQ (s.windZones[0].direction, -79.796f);
    EXPECT_FLOAT_EQ (s.windZones[0].height, 2.5f);
    EXPECT_FLOAT_EQ (s.windZones[2].x, 2.35f);
    EXPECT_FLOAT_EQ (s.suns[3].y, 1.1f);
    EXPECT_FLOAT_EQ (s.portalB.x, 2.62f);
    EXPECT_EQ (s.gateRegisters[2], 36);
    for (bool link : s.layerLinks)
        EXPECT_TRUE (link);
}

TEST (SphereWorld, MaterialTable)
{
    struct Row
    {
        int material;
        float density, restitution, friction;
    };
    const Row rows[] = { { 0, 0.62f, 0.62f, 0.24f }, { 1, 1.47f, 0.79f, 0.08f }, { 2, 3.1f, 0.9f, 0.07f }, { 3, 0.86f, 0.97f, 0.4f } };
    for (const auto& r : rows)
    {
        const auto m = materialProperties (r.material);
        EXPECT_FLOAT_EQ (m.density, r.density);
        EXPECT_FLOAT_EQ (m.restitution, r.restitution);
        EXPECT_FLOAT_EQ (m.friction, r.friction);
    }

    auto w = makeWorld();
    Sphere s;
    // A default Sphere names no material of its own and resolves to 1, the same number the default
    // settings hold in ball. A material set on the sphere wins over that.
    EXPECT_EQ (w->materialOf (s), 1);
    s.material = 2;
    EXPECT_EQ (w->materialOf (s), 2);
}

TEST (SphereWorld, AddSphereCapsSpeedConstrainsAndAlternatesCharge)
{
    auto w = makeWorld();
    SphereWorldSettings settings;
    settings.ghosts = 3;
    w->applySettings (settings);

    // The speed is hypot (300, 400) = 500, above the cap of 88. Scaling both parts by 88 / 500
    // keeps the direction and gives 52.8 and 70.4.
    ASSERT_TRUE (w->addSphere ({ 0.0f, 0.0f }, { 300.0f, 400.0f }, 64, 0.4f));
    // This speed is exactly 88, so it must pass through unchanged. The position lies outside the
    // chamber and has to be pulled in.
    ASSERT_TRUE (w->addSphere ({ 10.0f, 0.0f }, { 0.0f, 88.0f }, -1, 0.5f));

    const auto& a = w->spheres[0];
    EXPECT_NEAR (a.vx, 52.8f, 1.0e-4f);
    EXPECT_NEAR (a.vy, 70.4f, 1.0e-4f);
    EXPECT_EQ (a.note, 64);
    EXPECT_FLOAT_EQ (a.radius, 0.4f);
    EXPECT_FLOAT_EQ (a.charge, 1.0f);
    EXPECT_EQ (a.ghosts, 3);
    EXPECT_EQ (a.material, -1);
    EXPECT_FLOAT_EQ (a.restitution, -1.0f);
    EXPECT_EQ (a.id, 1);

    const auto& b = w->spheres[1];
    // The sphere ends up touching the wall: its centre at 4.25 plus its radius of 0.5 reaches
    // 4.75.
    EXPECT_NEAR (b.x, 4.25f, 1.0e-5f);
    EXPECT_FLOAT_EQ (b.vy, 88.0f);
    // Charges alternate in the order of adding, +1 for the first sphere and -1 for the second.
    EXPECT_FLOAT_EQ (b.charge, -1.0f);
    EXPECT_EQ (b.id, 2);
    EXPECT_EQ (w->nextSphereId, 3);
}

TEST (SphereWorld, AddSphereRefusesTheTwentyFifthWhateverTheSpawnLimit)
{
    // spawnLimit does not bind addSphere. Limits of 0 and 5 still let 24 spheres in, and a limit
    // of 40 does not let in a 25th.
    for (int limit : { 0, 5, 24, 40 })
    {
        auto w = makeWorld();
        SphereWorldSettings settings;
        settings.spawnLimit = limit;
        w->applySettings (settings);
        // A grid of 6 by 4 spots one unit apart, x from -2.5 to 2.5 and y from -1.5 to 1.5, so
        // spheres of radius 0.2 do not overlap.
        for (int i = 0; i < 24; ++i)
            ASSERT_TRUE (w->addSphere ({ (float) (i % 6) - 2.5f, (float) (i / 6) - 1.5f }, {}, -1, 0.2f));

        const auto before = *w;
        EXPECT_FALSE (w->addSphere ({}, {}, -1, 0.2f));
        EXPECT_EQ (w->sphereCount, 24);
        // A refused sphere must not use up an id.
        EXPECT_EQ (w->nextSphereId, before.nextSphereId);
    }
}

TEST (SphereWorld, ApplySettingsMovesSpheresOnlyOnShapeChange)
{
    auto w = worldInScene (1);
    const auto before = *w;

    auto settings = w->settings;
    settings.strength = 3.0f;
    settings.drag = 0.4f;
    w->applySettings (settings);
    for (int i = 0; i < w->sphereCount; ++i)
    {
        // Exact equality on purpose: without a shape change the positions must not be rewritten at
        // all, not even by a rounding error.
        EXPECT_EQ (w->spheres[(size_t) i].x, before.spheres[(size_t) i].x);
        EXPECT_EQ (w->spheres[(size_t) i].y, before.spheres[(size_t) i].y);
    }
    EXPECT_FLOAT_EQ (w->settings.drag, 0.4f);

    settings.shape = 5;   // the small circle
    w->applySettings (settings);
    EXPECT_FLOAT_EQ (w->chamber.radius, 1.24f);
    for (int i = 0; i < w->sphereCount; ++i)
    {
        const auto& s = w->spheres[(size_t) i];
        // The whole sphere must fit, so its centre may lie at most the chamber radius less its own
        // radius from the origin. Sphere 1 starts at x = 1.6, outside the new circle, so at least
        // one sphere has to move.
        EXPECT_LE (length (s.position()), 1.24f - s.radius + 1.0e-4f);
        // Pulling a sphere inside changes its position but leaves its velocity alone.
        EXPECT_EQ (s.vx, before.spheres[(size_t) i].vx);
    }
}

TEST (SphereWorld, GravitySpinZeroResetsTheTurn)
{
    auto w = makeWorld();
    SphereWorldSettings settings;
    settings.gravitySpin = 0.5f;
    w->applySettings (settings);
    w->gravityTurn = 1.2f;
    // Applying settings again with a spin other than zero keeps the turn reached so far, so moving
    // an unrelated control does not make gravity jump.
    w->applySettings (settings);
    EXPECT_FLOAT_EQ (w->gravityTurn, 1.2f);

    settings.gravitySpin = 0.0f;
    w->applySettings (settings);
    EXPECT_FLOAT_EQ (w->gravityTurn, 0.0f);
}

TEST (SphereWorld, EveryScenePlacesItsSpheres)
{
    struct Case
    {
        int scene;
        int count;
    };
    // Pairs of scene number and expected sphere count. The last two, 16 and -1, name no layout:
    // they give an empty world, yet the number is still stored in scene.
    const Case cases[] = { { 0, 1 }, { 1, 3 }, { 2, 3 }, { 3, 3 }, { 4, 1 }, { 5, 3 }, { 6, 7 }, { 7, 4 },
                           { 8, 5 }, { 9, 1 }, { 10, 2 }, { 11, 2 }, { 12, 2 }, { 13, 1 }, { 14, 9 }, { 15, 2 },
                           { 16, 0 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scene);
        const auto w = worldInScene (c.scene);
        EXPECT_EQ (w->sphereCount, c.count);
        EXPECT_EQ (w->scene, c.scene);
        EXPECT_EQ (w->pegsOn, c.scene == 5);

        int parked = 0, driven = 0, dormant = 0;
        for (int i = 0; i < w->sphereCount; ++i)
        {
            const auto& s = w->spheres[(size_t) i];
            parked += s.parked;
            driven += s.driven;
            dormant += s.dormant;
            EXPECT_EQ (s.note, -1);
            // The radius is passed along, so the whole sphere has to lie inside the default
            // chamber, not just its centre.
            EXPECT_TRUE (w->chamber.contains (s.position(), s.radius));
        }
        EXPECT_EQ (parked, c.scene == 0 ? 1 : 0);
        EXPECT_EQ (driven, c.scene == 9 ? 1 : 0);
        EXPECT_EQ (dormant, c.scene == 14 ? 8 : 0);
    }
}

TEST (SphereWorld, ScenePlacementsOfSpecialScenes)
{
    {
        const auto w = worldInScene (1);
        EXPECT_FLOAT_EQ (w->spheres[1].x, 1.6f);
        EXPECT_FLOAT_EQ (w->spheres[1].vy, -1.75f);
        EXPECT_FLOAT_EQ (w->spheres[2].radius, 0.29f);
    }
    {
        const auto w = worldInScene (6);
        for (int i = 0; i < 7; ++i)
        {
            const auto& s = w->spheres[(size_t) i];
            // Each tether is 0.26 longer than the one before, from 1.12 for the first to 2.68 for
            // the seventh.
            EXPECT_NEAR (s.tether, 1.12f + 0.26f * (float) i, 1.0e-5f);
            EXPECT_NEAR (s.pivotX, 0.98f * (float) i - 3.08f, 1.0e-5f);
            EXPECT_FLOAT_EQ (s.pivotY, -2.07f);
            EXPECT_NEAR (s.x, s.pivotX - 0.55f * s.tether, 1.0e-5f);
            // The sphere starts with its tether taut. Having 0.55 of the length along x leaves
            // sqrt (1 - 0.55 * 0.55), about 0.835, of it along y.
            EXPECT_NEAR (length (s.position() - Vec2 { s.pivotX, s.pivotY }), s.tether, 1.0e-4f);
            EXPECT_FLOAT_EQ (s.radius, 0.16f);
        }
    }
    {
        const auto w = worldInScene (8);
        for (int i = 0; i < 5; ++i)
        {
            const auto& s = w->spheres[(size_t) i];
            EXPECT_NEAR (s.pivotX, (float) (i - 2) * 0.65f, 1.0e-5f);
            EXPECT_FLOAT_EQ (s.tether, 2.26f);
            // Sphere 0 is pulled aside and the others rest straight along +y from their pivots.
            // The pair (0.73, 0.68345) has length 1, so the pulled sphere is still exactly one
            // tether from its pivot.
            const Vec2 expected = i == 0 ? Vec2 { -1.3f - 0.73f * 2.26f, -1.91f + 0.68345f * 2.26f }
                                         : Vec2 { s.pivotX, -1.91f + 2.26f };
            EXPECT_NEAR (s.x, expected.x, 1.0e-5f);
            EXPECT_NEAR (s.y, expected.y, 1.0e-5f);
        }
    }
    {
        const auto w = worldInScene (12);
        const auto& a = w->spheres[0];
        const auto& b = w->spheres[1];
        EXPECT_FLOAT_EQ (w->pendulumAngles[0], 1.5f);
        EXPECT_FLOAT_EQ (w->pendulumSpeeds[1], 3.1f);
        // The second bob hangs from the first, so its pivot is a copy of the first bob's position
        // and must match it exactly.
        EXPECT_EQ (b.pivotX, a.x);
        EXPECT_EQ (b.pivotY, a.y);
        // The angle is measured from the +y axis: 1.5 radians puts the first bob near (1.237,
        // -0.592), almost level with its pivot at y = -0.68.
        EXPECT_NEAR (a.x, 1.24f * std::sin (1.5f), 1.0e-5f);
        EXPECT_NEAR (a.y, -0.68f + 1.24f * std::cos (1.5f), 1.0e-5f);
        EXPECT_FLOAT_EQ (a.radius, 0.24f);
        EXPECT_FLOAT_EQ (b.radius, 0.28f);
    }
    {
        const auto w = worldInScene (14);
        EXPECT_FALSE (w->spheres[0].dormant);
        EXPECT_FLOAT_EQ (w->spheres[0].vx, 4.1f);
        for (int i = 1; i < 9; ++i)
        {
            EXPECT_TRUE (w->spheres[(size_t) i].dormant);
            // The centres are 0.64 apart along x and two radii make 0.59, so the dormant spheres
            // start without touching.
            EXPECT_NEAR (w->spheres[(size_t) i].x, 0.64f * (float) (i - 1) - 2.21f, 1.0e-5f);
            EXPECT_FLOAT_EQ (w->spheres[(size_t) i].radius, 0.295f);
        }
    }
}

TEST (SphereWorld, MixedBodiesTakeMaterialsBySlot)
{
    SphereWorldSettings settings;
    settings.mixedBodies = true;
    const auto mixed = worldInScene (8, settings);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (mixed->spheres[(size_t) i].material, i % 4);

    const auto plain = worldInScene (8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (plain->spheres[(size_t) i].material, -1);
}

TEST (SphereWorld, ResetKeepsIdsSettingsAndPendulumButClearsTheRest)
{
    SphereWorldSettings settings;
    settings.drag = 0.7f;
    auto w = worldInScene (1, settings);
    EXPECT_EQ (w->spheres[0].id, 1);

    Barrier b;
    b.endX = 1.0f;
    ASSERT_TRUE (w->addBarrier (b));
    // Dirties fields that a reset must clear, and pendulumAngles, which it must keep for this
    // scene.
    w->tick = 999;
    w->dropCounter = 3;
    w->gravityTurn = 0.4f;
    w->pendulumAngles = { 0.3f, 0.4f };
    w->pairNextEventTick[1][2] = 77;
    w->pairSide[0][1] = 1;

    w->resetScene (1);
    // Scene 1 holds three spheres. The first layout used ids 1 to 3, so this one takes 4 to 6 and
    // leaves 7 next; an old id never comes to mean a new sphere.
    EXPECT_EQ (w->spheres[0].id, 4);
    EXPECT_EQ (w->spheres[2].id, 6);
    EXPECT_EQ (w->nextSphereId, 7);
    EXPECT_EQ (w->barrierCount, 0);
    EXPECT_EQ (w->tick, 0u);
    EXPECT_EQ (w->dropCounter, 0);
    EXPECT_FLOAT_EQ (w->gravityTurn, 0.0f);
    EXPECT_FLOAT_EQ (w->settings.drag, 0.7f);
    EXPECT_FLOAT_EQ (w->pendulumAngles[0], 0.3f);
    EXPECT_EQ (w->pairNextEventTick[1][2], 0u);
    EXPECT_EQ (w->pairSide[0][1], 0);
    // These fields go back to starting values that are not zero, so clearing the world to zeros
    // would not be enough.
    EXPECT_FLOAT_EQ (w->rotorAngle, 0.36f);
    EXPECT_FLOAT_EQ (w->swingAngles[2], 0.22f);
    EXPECT_FLOAT_EQ (w->swingSpeeds[0], 0.15f);
    EXPECT_FLOAT_EQ (w->curvePhaseB, 0.95f);

    w->resetScene (12);
    EXPECT_EQ (w->spheres[0].id, 7);
    // Scene 12 sets the pendulum itself, so here the kept 0.3 gives way to 1.5.
    EXPECT_FLOAT_EQ (w->pendulumAngles[0], 1.5f);
}

TEST (SphereWorld, ResetRebuildsTheChamberFromTheSettings)
{
    SphereWorldSettings settings;
    settings.shape = 4;
    auto w = worldInScene (4, settings);
    w->chamber.radius = 1.5f;   // shrunk by the step
    w->resetScene (4);
    EXPECT_FLOAT_EQ (w->chamber.radius, 2.9f);
}
