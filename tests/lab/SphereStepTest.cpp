// The tick as a whole: order, bookkeeping, the speed limit, the chamber and determinism.
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace kinetara;

namespace
{
// No scene is loaded, so a test starts without spheres and adds its own.
std::unique_ptr<SphereWorld> emptyWorld (SphereWorldSettings settings = {})
{
    auto w = std::make_unique<SphereWorld>();
    w->applySettings (settings);
    return w;
}

SphereWorldSettings weightless()
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    return s;
}

// Settings that loading each experiment sets (chamber, materials, field, strength, bounce, fission).
SphereWorldSettings sceneSettings (int scene)
{
    // The rows are read by scene number, and the test below counts up to SphereWorld::sceneCount,
    // so an added scene needs a row here. The values are positional: their order must match the
    // members of Row.
    struct Row { int shape, ball, wall, field; float strength, bounce; bool split; };
    static constexpr Row rows[16] = {
        { 0, 1, 0, 0, 9.81f, 1.0f, false }, { 2, 3, 2, 0, 2.5f, 1.06f, false }, { 1, 1, 1, 0, 3.8f, 1.18f, true },
        { 3, 2, 1, 2, 6.1f, 1.09f, false }, { 4, 3, 1, 0, 3.5f, 1.18f, false }, { 0, 0, 2, 0, 9.81f, 0.93f, false },
        { 0, 2, 0, 0, 9.81f, 1.0f, false }, { 2, 1, 2, 3, 3.7f, 0.93f, false }, { 0, 2, 0, 0, 9.81f, 1.2f, false },
        { 0, 1, 0, 1, 9.5f, 0.93f, false }, { 0, 1, 1, 4, 4.0f, 0.98f, false }, { 0, 3, 2, 0, 0.0f, 1.2f, false },
        { 0, 2, 0, 0, 9.81f, 0.95f, false }, { 3, 3, 2, 0, 0.0f, 1.2f, false }, { 0, 2, 0, 0, 0.0f, 1.11f, false },
        { 0, 2, 0, 1, 11.0f, 0.96f, false },
    };
    const auto& r = rows[scene];
    // Settings without a column in the table keep their defaults.
    SphereWorldSettings s;
    s.shape = r.shape;
    s.ball = r.ball;
    s.wall = r.wall;
    s.field = r.field;
    s.strength = r.strength;
    s.bounce = r.bounce;
    s.split = r.split;
    return s;
}

// Everything that draws on chance or changes bodies switched on, to reach every path of the tick.
SphereWorldSettings busy (SphereWorldSettings s)
{
    s.tunnelling = 0.6f;
    s.ghosts = 1;
    s.split = true;
    s.fuse = true;
    s.growth = 0.03f;
    s.life = 6;
    s.mixedBodies = true;
    s.windZones[0].strength = 6.0f;
    s.vortex = 2.0f;
    // This replaces the bounce from the scene's row, so the busy variant runs with 1.2 in every
    // scene.
    s.bounce = 1.2f;
    return s;
}

// Fills the world up to target and adds nothing if it already holds that many. The limit of 96
// tries ends the loop even if additions stop raising sphereCount. Positions form a grid of 9
// columns and 5 rows, so k = 10 lands at (-2.7, -1.15) and k = 45 starts again at the first place.
// Speeds are 3, with directions 2.4 radians apart.
void addCrowd (SphereWorld& w, int target)
{
    for (int k = 0; w.sphereCount < target && k < 96; ++k)
        w.addSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                     { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
}

bool sameBatch (const EventBatch& a, const EventBatch& b)
{
    // Comparing bytes demands identical bits, with no tolerance for rounding. Only the first count
    // events take part, so whatever lies behind them in the array has no influence.
    return a.count == b.count && std::memcmp (a.events.data(), b.events.data(), sizeof (SoundEvent) * (size_t) a.count) == 0;
}
} // namespace

// Two copies stepped alike must agree event for event; every produced speed stays at most 88 and every
// constrained sphere inside the chamber (the chaos pendulum's bobs follow their arms instead).
TEST (SphereStep, EveryScenePlaysDeterministicallyWithinLimits)
{
    for (int scene = 0; scene < SphereWorld::sceneCount; ++scene)
    {
        for (int variant = 0; variant < 2; ++variant)
        {
            SCOPED_TRACE ("scene " + std::to_string (scene) + (variant == 1 ? " busy" : " plain"));
            const auto settings = variant == 1 ? busy (sceneSettings (scene)) : sceneSettings (scene);
            auto a = emptyWorld (settings);
            a->resetScene (scene);
            if (variant == 1)
            {
                addCrowd (*a, 16);
                a->addBarrier ({ -3.0f, 1.2f, -1.0f, 1.6f, 1, 1.0f, 0.0f, 0.0f });
                a->addBarrier ({ 1.0f, 1.4f, 3.0f, 1.0f, 6, 0.7f, 0.0f, 0.0f });
                a->addBarrier ({ -0.8f, -0.4f, 0.8f, -0.4f, 2, 1.0f, 0.0f, 0.0f });
            }
            a->dropSphere();
            // The copy is taken after the crowd, the barriers and the dropped sphere are in, so
            // both worlds enter the loop in the same state. Anything added later would have to go
            // into both.
            auto b = std::make_unique<SphereWorld> (*a);

            int events = 0;
            for (int t = 0; t < 720; ++t)
            {
                const auto batchA = a->step();
                const auto batchB = b->step();
                ASSERT_TRUE (sameBatch (batchA, batchB)) << "tick " << t;
                ASSERT_LE (batchA.count, EventBatch::capacity);
                events += batchA.count;

                for (int i = 0; i < a->sphereCount; ++i)
                {
                    const auto& s = a->spheres[(size_t) i];
                    // Exact equality is intended: a tiny difference between the copies would grow
                    // with the following collisions.
                    ASSERT_EQ (s.x, b->spheres[(size_t) i].x);
                    ASSERT_EQ (s.vy, b->spheres[(size_t) i].vy);
                    if (scene == 12 && i < 2)
                        continue;
                    // Squares are compared, so the factor 1.0001 lets the speed reach about 88.004
                    // to absorb rounding.
                    ASSERT_LE (lengthSquared (s.velocity()), 88.0f * 88.0f * 1.0001f) << "sphere " << i << " tick " << t;
                    // The margin is the radius less 0.001, so a sphere touching the wall may
                    // overlap it by that much.
                    ASSERT_TRUE (a->chamber.contains (s.position(), s.radius - 1.0e-3f)) << "sphere " << i << " tick " << t;
                }
            }
            // Only the plain scene 0 is allowed to stay silent for the 2 seconds.
            if (variant == 1 || scene != 0)
            {
                EXPECT_GT (events, 0);
            }
        }
    }
}

TEST (SphereStep, TickWithoutSpheresStillMovesTheMechanisms)
{
    auto s = weightless();
    s.gravitySpin = 1.0f;
    auto w = emptyWorld (s);
    w->resetScene (5);
    ASSERT_EQ (w->sphereCount, 3);
    // Removing the scene's spheres leaves its mechanisms in place, which is the state this test
    // needs.
    while (w->sphereCount > 0)
        w->removeSphere (w->spheres[0].id);
    w->addBarrier ({ -1.0f, 0.0f, 1.0f, 0.0f, 1, 1.0f, 0.0f, 0.0f });
    // The string is pulled aside without any vibration set by the test, so a negative vibration
    // after the step can only come from its restoring force.
    w->barriers[0].deflection = 0.2f;
    const float rotor = w->rotorAngle;

    const auto batch = w->step();

    EXPECT_EQ (batch.count, 0);
    EXPECT_EQ (w->tick, 1u);
    EXPECT_NEAR (w->gravityTurn, 1.0f / 360.0f, 1e-7f);
    EXPECT_NE (w->rotorAngle, rotor);
    EXPECT_LT (w->barriers[0].vibration, 0.0f);   // the bowed string swings back
}

TEST (SphereStep, HeldSpheresCountDownWithoutMoving)
{
    auto w = emptyWorld();
    for (int i = 0; i < 3; ++i)
        w->addSphere ({ -2.0f + 2.0f * (float) i, 0.0f }, { 1.0f, 0.0f }, -1, 0.3f);
    // Three different ways of holding a sphere are covered: parked, dormant and grabbed. Each
    // sphere has a speed of 1, so one that was not held would move by 0.0028 and fail the position
    // check. Being 2 apart with radius 0.3, they cannot touch.
    w->spheres[0].parked = true;
    w->spheres[1].dormant = true;
    w->grabbedId = w->spheres[2].id;
    // This runs over the whole array, including slots beyond sphereCount; only the first three are
    // checked.
    for (auto& s : w->spheres)
    {
        s.contactCooldown = 5;
        s.portalCooldown = 5;
        s.splitCooldown = 5;
        s.periapsisCooldown = { 5, 5, 5, 5 };
    }

    w->step();

    for (int i = 0; i < 3; ++i)
    {
        const auto& s = w->spheres[(size_t) i];
        EXPECT_FLOAT_EQ (s.x, -2.0f + 2.0f * (float) i) << i;
        EXPECT_EQ (s.contactCooldown, 4);
        EXPECT_EQ (s.portalCooldown, 4);
        EXPECT_EQ (s.splitCooldown, 4);
        EXPECT_EQ (s.periapsisCooldown[3], 4);
    }
}

TEST (SphereStep, DragLaws)
{
    // Linear drag multiplies the speed by exp(-drag / 360), giving 9.9723. Quadratic drag divides
    // it by 1 + v * 0.11 * drag / 360, giving 9.9695. The two differ by far more than the
    // tolerance of 1e-4, so mixing them up would show. Drag 0 must leave the speed alone under
    // both laws.
    struct Case { bool quadratic; float drag; float expected; };
    const Case cases[] = {
        { false, 0.0f, 10.0f },
        { true, 0.0f, 10.0f },
        { false, 1.0f, 10.0f * std::exp (-1.0f / 360.0f) },
        { true, 1.0f, 10.0f / (1.0f + 10.0f * 0.11f / 360.0f) },
    };
    for (const auto& c : cases)
    {
        auto s = weightless();
        s.quadratic = c.quadratic;
        s.drag = c.drag;
        auto w = emptyWorld (s);
        w->addSphere ({ 0.0f, 0.0f }, { 10.0f, 0.0f }, -1, 0.3f);
        w->step();
        EXPECT_NEAR (w->spheres[0].vx, c.expected, 1e-4f) << "quadratic " << c.quadratic << " drag " << c.drag;
    }
}

TEST (SphereStep, SpeedLimitAndMagneticRotation)
{
    SphereWorldSettings spring;
    spring.field = 1;
    // At distance 2 the spring accelerates by 2e7, which would add over 55000 in one tick, so the
    // limit has to act.
    spring.strength = 1.0e7f;
    auto w = emptyWorld (spring);
    w->addSphere ({ 2.0f, 0.0f }, { 0.0f, 0.0f }, -1, 0.3f);
    w->step();
    EXPECT_LE (length (w->spheres[0].velocity()), 88.0f * 1.0001f);

    SphereWorldSettings magnetic;
    magnetic.field = 4;
    magnetic.strength = 4.0f;
    auto m = emptyWorld (magnetic);
    // A magnetic force acts at right angles to the velocity, so it may turn the sphere but not
    // change its speed. An integration that added the force as a plain push would slowly gain
    // speed over the 200 ticks.
    m->addSphere ({ 0.0f, 0.5f }, { 3.0f, 0.0f }, -1, 0.3f);
    for (int t = 0; t < 200; ++t)
        m->step();
    EXPECT_NEAR (length (m->spheres[0].velocity()), 3.0f, 1e-3f);
    EXPECT_GT (std::abs (m->spheres[0].vy), 0.1f);   // it turned
}

// A contracting chamber shrinks by 0.065 per circle-wall impact down to 1.24; an expanding one grows by 0.078 up to 2.9.
TEST (SphereStep, BreathingChambers)
{
    // Rows 1 and 4 show the plain change, 2.9 - 2 * 0.065 = 2.77 and 1.24 + 0.078 = 1.318. Rows 2
    // and 5 would reach 1.17 and 3.006 and are held at the limits. Row 3 has no impact and must
    // keep its radius.
    struct Case { int shape; float radius; int impacts; float expected; };
    const Case cases[] = {
        { 4, 2.9f, 2, 2.77f },
        { 4, 1.3f, 2, 1.24f },
        { 4, 2.5f, 0, 2.5f },
        { 5, 1.24f, 1, 1.318f },
        { 5, 2.85f, 2, 2.9f },
    };
    for (const auto& c : cases)
    {
        auto s = weightless();
        s.shape = c.shape;
        auto w = emptyWorld (s);
        // The radius is set directly after applySettings, so each case starts from its own size.
        w->chamber.radius = c.radius;
        for (int k = 0; k < c.impacts; ++k)
        {
            const float angle = 1.0f + 2.0f * (float) k;
            const Vec2 u { std::cos (angle), std::sin (angle) };
            // Each sphere starts 0.005 short of the wall and moves 6 / 360 = 0.0167 outwards, so
            // it strikes in the one step. The angles 1 and 3 keep two spheres from meeting each
            // other.
            w->addSphere (u * (c.radius - 0.205f), u * 6.0f, -1, 0.2f);
        }
        w->step();
        EXPECT_NEAR (w->chamber.radius, c.expected, 1e-5f) << "shape " << c.shape << " radius " << c.radius;
    }
}

// 24 spheres each enter three overlapping wind zones (72 events) and strike the floor in the same tick:
// the batch holds the first 64, and the dropped floor impacts still set their cool-downs.
TEST (SphereStep, FullBatchDropsLaterEventsButKeepsTheirEffects)
{
    auto s = weightless();
    // Each zone reaches 0.05 above and below y = 2.8, so from 2.75 to 2.85. A sphere goes from
    // 2.68 to about 2.763 in one tick: its centre enters the zones while its lower edge arrives at
    // 2.863, at the floor.
    for (auto& zone : s.windZones)
        zone = { 0.0f, 2.8f, 5.0f, 0.05f, 90.0f, 0.5f };
    auto w = emptyWorld (s);
    // Neighbours are 0.4 apart with radius 0.1, so no sphere contacts mix into the batch.
    for (int i = 0; i < 24; ++i)
        w->addSphere ({ -4.6f + 0.4f * (float) i, 2.68f }, { 0.0f, 30.0f }, -1, 0.1f);

    const auto batch = w->step();

    ASSERT_EQ (batch.count, 64);
    for (int e = 0; e < 64; ++e)
    {
        EXPECT_EQ (batch.events[(size_t) e].kind, 13);
        // Events come sphere by sphere and, within a sphere, in zone order, hence e % 3. The 64
        // places hold all three events of the first 21 spheres and one of the next.
        EXPECT_EQ (batch.events[(size_t) e].windZone, e % 3);
    }
    for (int i = 0; i < 24; ++i)
    {
        // Checking all 24 includes the last spheres, none of whose events fitted: the bounce and
        // the cool-down must not depend on whether an event was stored.
        EXPECT_EQ (w->spheres[(size_t) i].contactCooldown, 9) << i;
        EXPECT_LT (w->spheres[(size_t) i].vy, 0.0f) << i;
    }
}

TEST (SphereStep, MassAndRestitutionRules)
{
    auto w = emptyWorld();
    w->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.5f);
    auto& s = w->spheres[0];
    // Mass is the disc's area times the material's density, here 0.785 * 1.47 = 1.155.
    EXPECT_NEAR (w->sphereMass (s), 3.14159265f * 0.25f * 1.47f, 1e-5f);   // Glass by default
    s.material = 2;
    EXPECT_NEAR (w->sphereMass (s), 3.14159265f * 0.25f * 3.1f, 1e-5f);
    EXPECT_FLOAT_EQ (w->sphereRestitution (s), 0.9f);
    // A value set on the sphere itself takes precedence over the material, for restitution and
    // likewise for mass below.
    s.restitution = 0.3f;
    EXPECT_FLOAT_EQ (w->sphereRestitution (s), 0.3f);
    s.mass = 2.0f;
    EXPECT_FLOAT_EQ (w->sphereMass (s), 2.0f);

    auto cradle = SphereWorldSettings {};
    cradle.cradleMass = 3.0f;
    auto c = emptyWorld (cradle);
    c->resetScene (8);
    const float outer = c->sphereMass (c->spheres[0]);   // pivot x -1.3
    const float centre = c->sphereMass (c->spheres[2]);  // pivot x 0
    EXPECT_NEAR (centre, 3.0f * outer, 1e-5f);

    // Up to a bounce of 1 the result is the product, 0.8 * 0.5 = 0.4. Above 1 another rule
    // applies: 0.8 with 1.2 gives 0.997 instead of 0.96.
    EXPECT_FLOAT_EQ (SphereWorld::blendRestitution (0.8f, 0.5f), 0.4f);
    EXPECT_FLOAT_EQ (SphereWorld::blendRestitution (0.8f, 1.0f), 0.8f);
    EXPECT_NEAR (SphereWorld::blendRestitution (0.8f, 1.2f), 0.997f, 1e-6f);
}
