// Scene mechanisms: portals, gate rings, harmonograph, double pendulum, coupled pair, pendulum pass, peg scene.
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace kinetara;

namespace
{
// Zero strength takes gravity out, so a sphere at speed 3 simply covers 3 / 360 = 0.0083 per tick,
// which the start positions below rely on.
SphereWorldSettings weightless()
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    return s;
}

// The settings go in before resetScene, so the scene is built with them already in place.
std::unique_ptr<SphereWorld> sceneWorld (int scene, SphereWorldSettings settings)
{
    auto w = std::make_unique<SphereWorld>();
    w->applySettings (settings);
    w->resetScene (scene);
    return w;
}

int countKind (const EventBatch& batch, int kind)
{
    int n = 0;
    for (int e = 0; e < batch.count; ++e)
        n += batch.events[(size_t) e].kind == kind ? 1 : 0;
    return n;
}

// One sphere heading for portal A at speed 3 from just outside its capture circle.
std::unique_ptr<SphereWorld> portalWorld (SphereWorldSettings s)
{
    // Scene 11 brings its own spheres. They are removed from index 0 until none is left, so that
    // the sphere added next is spheres[0].
    auto w = sceneWorld (11, s);
    while (w->sphereCount > 0)
        w->removeSphere (w->spheres[0].id);
    // One tick at speed 3 takes the sphere from 0.425 to about 0.417 from the portal centre, and
    // the capture must happen within that tick.
    w->addSphere (s.portalA + Vec2 { -0.425f, 0.0f }, { 3.0f, 0.0f }, 42, 0.2f);
    return w;
}
} // namespace

TEST (SphereStepMechanisms, PortalExitAndReentryBlock)
{
    auto w = portalWorld (weightless());
    const auto batch = w->step();
    ASSERT_EQ (countKind (batch, 8), 1);
    const auto& e = batch.events[0];
    // The event is placed at the exit, portal B, and not where the sphere was captured. It carries
    // the sphere's own note, 42.
    EXPECT_FLOAT_EQ (e.x, 2.62f);
    EXPECT_FLOAT_EQ (e.y, 0.72f);
    EXPECT_EQ (e.note, 42);
    const auto& s = w->spheres[0];
    // The sphere comes out at B plus its radius 0.2 plus a clearance of 0.5, so at x = 3.32.
    EXPECT_NEAR (s.x, 2.62f + 0.2f + 0.5f, 1e-4f);
    EXPECT_EQ (s.portalCooldown, 72);

    // Sent straight back into portal B, it is not captured until the 72 ticks have run out.
    auto& back = w->spheres[0];
    // In 60 ticks at speed 3 the sphere covers 0.5, from 0.43 right of B to 0.07 left of it. It
    // therefore runs through the capture circle while the block still holds.
    back.setPosition (Vec2 { 2.62f, 0.72f } + Vec2 { 0.43f, 0.0f });
    back.setVelocity ({ -3.0f, 0.0f });
    for (int t = 0; t < 60; ++t)
        EXPECT_EQ (countKind (w->step(), 8), 0) << "tick " << t;

    // The first two rows must not transport: in one the portals are only 0.8 apart, in the other
    // the exit would lie at 4.6 + 0.2 + 0.5 = 5.3. In the other two the exit speed is the entry
    // speed 3 times the gain, and a negative gain reverses it.
    struct Case { const char* what; Vec2 a; Vec2 b; float gain; int exits; float exitVx; };
    const Case cases[] = {
        { "too close", { 0.0f, 0.0f }, { 0.8f, 0.0f }, 1.0f, 0, 0.0f },
        { "exit outside", { -2.65f, -0.72f }, { 4.6f, 0.0f }, 1.0f, 0, 0.0f },
        { "backwards", { -2.65f, -0.72f }, { 2.62f, 0.72f }, -1.0f, 1, -3.0f },
        { "faster", { -2.65f, -0.72f }, { 2.62f, 0.72f }, 2.0f, 1, 6.0f },
    };
    for (const auto& c : cases)
    {
        auto s2 = weightless();
        s2.portalA = c.a;
        s2.portalB = c.b;
        s2.portalGain = c.gain;
        // portalWorld places the sphere relative to portalA, so the portals must be set before
        // this call for each case to start at the same distance.
        auto p = portalWorld (s2);
        const auto b = p->step();
        EXPECT_EQ (countKind (b, 8), c.exits) << c.what;
        if (c.exits > 0)
        {
            EXPECT_NEAR (p->spheres[0].vx, c.exitVx, 1e-4f) << c.what;
        }
    }
}

// A sphere smaller than the gate opening passes and sounds the ring's register; one too large bounces.
TEST (SphereStepMechanisms, GateRings)
{
    // Whether the sphere passes depends on its radius alone; round and hexagonal rings must agree.
    struct Case { float radius; bool polygon; bool passes; };
    const Case cases[] = { { 0.1f, false, true }, { 0.1f, true, true }, { 0.5f, false, false }, { 0.5f, true, false } };
    for (const auto& c : cases)
    {
        auto s = weightless();
        s.shape = 3;
        s.polygonRings = c.polygon;
        auto w = sceneWorld (13, s);
        // The angles are read before the step, so one tick of turning, 0.85 / 360 = 0.0024
        // radians, is added to aim at the opening where it will be.
        const float gate = w->gateAngles()[0] + 0.85f / 360.0f;   // the inner gate's angle in the next tick
        const Vec2 u { std::cos (gate), std::sin (gate) };
        // For the hexagon this is the distance from the centre to the middle of a side, 0.85 * cos
        // 30° = 0.736. The remainder of 0 is 0, so the divisor is 1 here.
        const float ring = c.polygon ? 0.85f * 0.8660254f / std::cos (std::remainder (0.0f, 1.0471976f)) : 0.85f;
        w->spheres[0].radius = c.radius;
        // Starting 0.005 inside the ring and moving 0.0083 outwards, the centre crosses the ring
        // within the single step.
        w->spheres[0].setPosition (u * (ring - 0.005f));
        w->spheres[0].setVelocity (u * 3.0f);
        const auto batch = w->step();
        SCOPED_TRACE ("radius " + std::to_string (c.radius) + (c.polygon ? " hexagonal" : " round"));
        EXPECT_EQ (countKind (batch, 11), c.passes ? 1 : 0);
        if (c.passes)
        {
            EXPECT_EQ (batch.events[0].gate, 0);
            EXPECT_EQ (batch.events[0].transpose, 12);
            EXPECT_GT (length (w->spheres[0].position()), ring);
        }
        else
        {
            EXPECT_LT (dot (w->spheres[0].velocity(), u), 0.0f);
            EXPECT_LT (length (w->spheres[0].position()), ring);
        }
    }
}

TEST (SphereStepMechanisms, HarmonographCrossingsAndTurns)
{
    // The trail remembers about 2.1 s; at strength 20 that spans a self-crossing of the 2:3 figure.
    SphereWorldSettings s;
    s.field = 1;
    s.strength = 20.0f;
    auto w = sceneWorld (9, s);
    std::uint64_t lastCross = 0;
    int crossings = 0, turns = 0;
    // 30 seconds at 360 ticks per second. The crossing and turn counts below need a run this long,
    // because crossings are rare events.
    for (int t = 0; t < 360 * 30; ++t)
    {
        const auto batch = w->step();
        turns += countKind (batch, 6);
        if (countKind (batch, 16) > 0)
        {
            // Crossings may appear only on every fourth tick. That fits the trail length: 192
            // points, 4 ticks apart, make 768 ticks or about 2.1 s.
            ASSERT_EQ (w->tick % 4, 0u);
            if (lastCross != 0)
            {
                // Zero in lastCross means no crossing yet. Later ones must keep 51 ticks, about
                // 0.14 s, between them.
                EXPECT_GE (w->tick - lastCross, 51u);
            }
            lastCross = w->tick;
            ++crossings;
        }
        ASSERT_LE (length (w->spheres[0].velocity()), 88.0f);
    }
    EXPECT_GT (crossings, 2);
    EXPECT_GT (turns, 2);
    EXPECT_FLOAT_EQ (w->curveAmplitude, 1.0f);   // drag 0 keeps the swing
    EXPECT_EQ (w->curveTrailCount, 192);

    s.drag = 1.0f;
    auto damped = sceneWorld (9, s);
    for (int t = 0; t < 360; ++t)
        damped->step();
    // With drag 1 the swing shrinks by exp(-0.04) in one second, to about 0.961.
    EXPECT_NEAR (damped->curveAmplitude, std::exp (-0.04f), 1e-4f);
}

TEST (SphereStepMechanisms, DoublePendulum)
{
    auto w = sceneWorld (12, SphereWorldSettings {});
    ASSERT_EQ (w->sphereCount, 2);
    std::uint64_t lastPass = 0;
    int passes = 0;
    for (int t = 0; t < 360 * 20; ++t)
    {
        const auto batch = w->step();
        const int n = countKind (batch, 5);
        // Two bobs could pass in the same tick, yet one tick may report at most one pass.
        EXPECT_LE (n, 1);
        if (n > 0)
        {
            if (lastPass != 0)
            {
                EXPECT_GE (w->tick - lastPass, 10u);
            }
            lastPass = w->tick;
            ++passes;
        }
        // The first bob must stay on its arm of 1.24 around the fixed pivot (0, -0.68), while the
        // second bob's pivot follows the first bob. A drift in either would mean that angles and
        // positions have come apart.
        ASSERT_NEAR (length (w->spheres[0].position() - Vec2 { 0.0f, -0.68f }), 1.24f, 1e-4f);
        ASSERT_FLOAT_EQ (w->spheres[1].pivotX, w->spheres[0].x);
        ASSERT_LE (std::abs (w->pendulumAngles[0]), 3.1415927f);
    }
    EXPECT_GT (passes, 0);

    // Holding a bob freezes the pendulum.
    w->grabSphere (w->spheres[1].id, w->spheres[1].position());
    // This is a copy, so later steps can't alter it. The bob is grabbed at its own position, and
    // the angles are then compared exactly.
    const auto angles = w->pendulumAngles;
    for (int t = 0; t < 30; ++t)
        w->step();
    EXPECT_EQ (w->pendulumAngles, angles);
}

TEST (SphereStepMechanisms, CoupledPair)
{
    // From -2.9 sphere 0 must reach turning points within the run, from -1.9 none. The last row
    // adds coupling, through which sphere 1 has to start swinging too.
    struct Case { float coupling; float start0; bool firstTurns; };
    const Case cases[] = { { 0.0f, -2.9f, true }, { 0.0f, -1.9f, false }, { 3.6f, -2.9f, true } };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.field = 1;
        s.strength = 11.0f;
        s.coupling = c.coupling;
        auto w = sceneWorld (15, s);
        w->spheres[0].x = c.start0;
        int turns0 = 0, turns1 = 0;
        for (int t = 0; t < 720; ++t)
        {
            const auto batch = w->step();
            // Both spheres report turns with the same kind, and transpose tells them apart: 0
            // belongs to sphere 0, another value to sphere 1.
            for (int e = 0; e < batch.count; ++e)
                if (batch.events[(size_t) e].kind == 6)
                    (batch.events[(size_t) e].transpose == 0 ? turns0 : turns1) += 1;
            ASSERT_EQ (w->spheres[0].y, 0.0f);
        }
        SCOPED_TRACE ("coupling " + std::to_string (c.coupling) + " start " + std::to_string (c.start0));
        EXPECT_EQ (turns0 > 0, c.firstTurns);
        if (c.coupling == 0.0f)
        {
            EXPECT_EQ (turns1, 0);   // sphere 1 rests on its anchor: uncoupled, it never moves
            EXPECT_FLOAT_EQ (w->spheres[1].x, 1.8f);
        }
        else
        {
            EXPECT_GT (turns1, 0);
        }
    }
}

// A tethered sphere sounds when it swings through the line below its pivot, not when it passes over the top.
TEST (SphereStepMechanisms, PendulumPass)
{
    auto w = sceneWorld (0, weightless());
    while (w->sphereCount > 0)
        w->removeSphere (w->spheres[0].id);
    // Positive y points down. The first sphere hangs 1.0 below its pivot, the second stands 1.0
    // above its own; each moves 2 / 360 = 0.0056 and so crosses its pivot's x in this tick.
    w->addSphere ({ -0.005f, 1.0f }, { 2.0f, 0.0f }, -1, 0.2f);
    w->addSphere ({ 2.995f, -2.0f }, { 2.0f, 0.0f }, -1, 0.2f);
    w->spheres[0].tether = 1.0f;
    w->spheres[1].pivotX = 3.0f;
    w->spheres[1].pivotY = -1.0f;
    w->spheres[1].tether = 1.0f;
    const auto batch = w->step();
    ASSERT_EQ (countKind (batch, 5), 1);
    // A shorter tether sounds higher: (2.72 - 1.0) * 4 = 6.88, cut to 6. The x check below shows
    // that the event came from the hanging sphere and not from the one near x = 3.
    EXPECT_EQ (batch.events[0].transpose, (int) ((2.72f - 1.0f) * 4.0f));
    EXPECT_LT (batch.events[0].x, 1.0f);
}

TEST (SphereStepMechanisms, PegSceneBarsSwingAndSettle)
{
    auto w = sceneWorld (5, SphereWorldSettings {});
    // Without spheres nothing can strike the rotor or the bars, so only their own damping acts.
    while (w->sphereCount > 0)
        w->removeSphere (w->spheres[0].id);
    const float speed = w->rotorSpeed;
    for (int t = 0; t < 360; ++t)
        w->step();
    // The rotor keeps the factor 0.99988 per tick, which leaves about 95.8 % of its speed after
    // one second.
    EXPECT_NEAR (w->rotorSpeed, speed * std::pow (0.99988f, 360.0f), 1e-4f);
    EXPECT_NE (w->swingAngles[0], 0.0f);   // the first bar was given a push
    for (int t = 0; t < 360 * 20; ++t)
        w->step();
    for (float angle : w->swingAngles)
        EXPECT_NEAR (angle, 0.0f, 0.01f);   // damped bars come to rest
}
