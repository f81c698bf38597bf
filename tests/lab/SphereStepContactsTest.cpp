// Contacts with the chamber wall, drawn barriers, rotor bars and pegs.
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace kinetara;

namespace
{
// Each table case below builds its own world, so no cool-down, ghost count or tick carries over
// from one case to the next.
std::unique_ptr<SphereWorld> worldWith (SphereWorldSettings settings = {})
{
    auto w = std::make_unique<SphereWorld>();
    w->applySettings (settings);
    return w;
}

// A sphere striking the floor of the rectangle chamber (normal pointing up, towards the sphere).
constexpr Vec2 floorNormal { 0.0f, -1.0f };

// Positive speed is downwards. The returned reference points into w, so it is good only while that
// world lives.
Sphere& fallingSphere (SphereWorld& w, float speed, float sideways = 0.0f)
{
    w.addSphere ({ 0.0f, 2.5f }, { sideways, speed }, -1, 0.3f);
    return w.spheres[(size_t) (w.sphereCount - 1)];
}
} // namespace

// The event threshold grows with gravity above 52.4 (0.611 at 100); slow contacts stop dead and stay silent.
TEST (SphereStepContacts, EventThreshold)
{
    // Strength raises the threshold for field 0 only: at 100 the limit of 0.611 falls between 0.60
    // and 0.62, whereas field 1 at 100 still sounds at 0.33. At 9.81 the limit lies between 0.31
    // and 0.33.
    struct Case { int field; float strength; float speed; bool sounds; };
    const Case cases[] = {
        { 0, 100.0f, 0.60f, false }, { 0, 100.0f, 0.62f, true },   { 0, 52.0f, 0.33f, true },
        { 0, 9.81f, 0.31f, false },  { 0, 9.81f, 0.33f, true },    { 1, 100.0f, 0.33f, true },
    };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.field = c.field;
        s.strength = c.strength;
        auto w = worldWith (s);
        auto& sphere = fallingSphere (*w, c.speed);
        EventBatch batch;
        const bool sounded = w->bounceSphere (sphere, floorNormal, 0, 2, batch);
        SCOPED_TRACE ("field " + std::to_string (c.field) + " strength " + std::to_string (c.strength) + " speed " + std::to_string (c.speed));
        EXPECT_EQ (sounded, c.sounds);
        EXPECT_EQ (batch.count, c.sounds ? 1 : 0);
        if (! c.sounds)
        {
            EXPECT_NEAR (sphere.vy, 0.0f, 1e-6f);   // no bounce below the threshold
        }
    }
}

// Speed and energy count only the motion along the normal: 4, and 4 * 4 = 16 in the energy. The
// sideways 3 appears in glancing as 3 / (3 + 4). A sideMaterial of 3 is reported as
// partnerMaterial 2, one lower.
TEST (SphereStepContacts, WallEventFields)
{
    SphereWorldSettings s;
    s.sideMaterial[2] = 3;   // side 2 made of Steel
    s.sideResponse[2] = 5;   // and a Resonator
    auto w = worldWith (s);
    auto& sphere = fallingSphere (*w, 4.0f, 3.0f);
    sphere.note = 64;
    EventBatch batch;
    ASSERT_TRUE (w->bounceSphere (sphere, floorNormal, 0, 2, batch));
    const auto& e = batch.events[0];
    const float mass = w->sphereMass (sphere);
    EXPECT_EQ (e.kind, 0);
    EXPECT_EQ (e.side, 2);
    EXPECT_EQ (e.note, 64);
    EXPECT_EQ (e.instrument, 2);
    EXPECT_EQ (e.partnerMaterial, 2);
    EXPECT_FLOAT_EQ (e.speed, 4.0f);
    EXPECT_FLOAT_EQ (e.energy, mass * 0.5f * 16.0f);
    EXPECT_NEAR (e.glancing, 3.0f / 7.0f, 1e-6f);
    EXPECT_FLOAT_EQ (e.y, 2.8f);   // the contact point, one radius below the centre
    EXPECT_EQ (sphere.contactCooldown, 9);

    // Within the cool-down the sphere still bounces but stays silent.
    sphere.setVelocity ({ 0.0f, 4.0f });
    // False means that no event was made, not that nothing happened: vy still turns negative. The
    // velocity had to be set again because the first bounce sent the sphere upwards.
    EXPECT_FALSE (w->bounceSphere (sphere, floorNormal, 0, 2, batch));
    EXPECT_EQ (batch.count, 1);
    EXPECT_LT (sphere.vy, 0.0f);
}

// Restitution and friction of the wall behaviours, for a Glass sphere on a Wood wall.
TEST (SphereStepContacts, WallBehaviours)
{
    // bounceBack is the leaving speed over the arriving one. The material pair gives about 0.70,
    // so 5 comes back as 3.5; response 1 returns 5.85, more than arrived, and response 2 only 0.5.
    struct Case { int response; float bounceBack; bool spinChanges; };
    const float material = std::sqrt (0.79f * 0.62f);
    const Case cases[] = {
        { 0, material, true },
        { 1, 1.17f, true },
        { 2, 0.1f, true },
        { 3, material, false },
    };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.wallResponse = c.response;
        auto w = worldWith (s);
        auto& sphere = fallingSphere (*w, 5.0f, 2.0f);
        EventBatch batch;
        w->bounceSphere (sphere, floorNormal, 0, 2, batch);
        EXPECT_NEAR (-sphere.vy, c.bounceBack * 5.0f, 1e-4f) << "response " << c.response;
        EXPECT_EQ (sphere.spin != 0.0f, c.spinChanges) << "response " << c.response;
        // Response 3 acts without friction, so the sideways speed is kept and no spin builds up.
        if (! c.spinChanges)
        {
            EXPECT_FLOAT_EQ (sphere.vx, 2.0f);
        }
    }

    // Mud brakes sliding much harder than the material's friction.
    auto wood = worldWith();
    SphereWorldSettings mudSettings;
    mudSettings.wallResponse = 2;
    auto mud = worldWith (mudSettings);
    auto& a = fallingSphere (*wood, 5.0f, 20.0f);
    auto& b = fallingSphere (*mud, 5.0f, 20.0f);
    EventBatch batch;
    wood->bounceSphere (a, floorNormal, 0, 2, batch);
    mud->bounceSphere (b, floorNormal, 0, 2, batch);
    EXPECT_LT (b.vx, a.vx);
}

// Both expected rates equal exp (-0.45 / speed): 0.45 / 4.5 = 0.1 gives 0.9048, and 0.45 / 0.32 =
// 1.406 gives 0.2451. Faster spheres get through more often.
TEST (SphereStepContacts, TunnellingByHash)
{
    struct Case { float speed; float probability; };
    const Case cases[] = { { 4.5f, 0.9048f }, { 0.32f, 0.2451f } };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.tunnelling = 1.0f;
        auto w = worldWith (s);
        w->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
        int passes = 0, trials = 0;
        // 8 ids, 7 sides and 1000 ticks make 56000 trials. Chance alone would stray by about
        // 0.002, so the tolerance of 0.02 leaves room for that and still shows a badly spread
        // hash.
        for (int id = 1; id <= 8; ++id)
        {
            w->spheres[0].id = id;
            for (int side = -1; side < 6; ++side)
            {
                for (std::uint64_t t = 0; t < 1000; ++t)
                {
                    w->tick = t;
                    // The answer must follow from tick, sphere, speed and side alone. A generator
                    // that advanced with each call could answer differently the second time.
                    const bool first = w->tunnels (w->spheres[0], c.speed, side);
                    EXPECT_EQ (first, w->tunnels (w->spheres[0], c.speed, side));
                    passes += first ? 1 : 0;
                    ++trials;
                }
            }
        }
        EXPECT_NEAR ((double) passes / trials, c.probability, 0.02) << "speed " << c.speed;
    }

    SphereWorldSettings s;
    s.tunnelling = 1.0f;
    auto w = worldWith (s);
    w->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
    EXPECT_FALSE (w->tunnels (w->spheres[0], 0.31f, 0));
    // At speed 50 the rate above would be about 0.99, so the refusal is put down to the cool-down.
    w->spheres[0].contactCooldown = 1;
    EXPECT_FALSE (w->tunnels (w->spheres[0], 50.0f, 0));
}

// A ghost passes through the wall to the opposite side, or through a barrier to 0.045 beyond it, unslowed.
TEST (SphereStepContacts, GhostPasses)
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    s.ghosts = 2;
    auto w = worldWith (s);
    auto& sphere = fallingSphere (*w, 4.0f);
    // 2.85 - 0.3 = 2.55 is where the sphere just touches the floor. After the pass it sits 0.065
    // clear of the opposite wall, so it does not touch that one on arrival.
    sphere.y = 2.55f;
    EventBatch batch;
    EXPECT_FALSE (w->bounceSphere (sphere, floorNormal, 0, 2, batch));
    EXPECT_EQ (sphere.ghosts, 1);
    EXPECT_FLOAT_EQ (sphere.vy, 4.0f);
    EXPECT_NEAR (sphere.y, -2.55f + 0.065f, 1e-4f);
    EXPECT_EQ (sphere.contactCooldown, 14);
    EXPECT_EQ (batch.count, 0);

    // The pass left a cool-down of 14, cleared here so that the next contact counts as a new one.
    // Side -1 stands for a barrier: the sphere moves by its diameter plus 0.045, from 0 to 0.645,
    // instead of across the chamber.
    sphere.contactCooldown = 0;
    sphere.setPosition ({ 0.0f, 0.0f });
    EXPECT_FALSE (w->bounceSphere (sphere, floorNormal, 0, -1, batch));
    EXPECT_EQ (sphere.ghosts, 0);
    EXPECT_NEAR (sphere.y, 0.645f, 1e-6f);

    sphere.contactCooldown = 0;
    sphere.setVelocity ({ 0.0f, 4.0f });
    EXPECT_TRUE (w->bounceSphere (sphere, floorNormal, 0, -1, batch));   // no ghosts left
}

// Sides: a hexagon reports its edges, a 48-corner ellipse six groups of eight, a circle six sectors from -x.
TEST (SphereStepContacts, ChamberSides)
{
    struct Case { int shape; int edge; int side; };
    const Case cases[] = { { 2, 0, 0 }, { 2, 4, 4 }, { 8, 0, 0 }, { 8, 7, 0 }, { 8, 8, 1 }, { 8, 47, 5 }, { 0, 3, 3 } };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.shape = c.shape;
        s.strength = 0.0f;
        auto w = worldWith (s);
        const int n = w->chamber.vertexCount;
        const Vec2 a = w->chamber.vertices[(size_t) c.edge];
        const Vec2 b = w->chamber.vertices[(size_t) ((c.edge + 1) % n)];
        const Vec2 normal = w->chamber.normals[(size_t) c.edge];
        w->addSphere ((a + b) * 0.5f + normal * 0.4f, normal * -8.0f, -1, 0.1f);
        // The gap to the edge is 0.12 - 0.1 = 0.02, which speed 8 closes within one step. Zero
        // strength keeps the path along the normal.
        w->spheres[0].setPosition ((a + b) * 0.5f + normal * 0.12f);
        const auto batch = w->step();
        ASSERT_GE (batch.count, 1) << "shape " << c.shape << " edge " << c.edge;
        EXPECT_EQ (batch.events[0].side, c.side) << "shape " << c.shape << " edge " << c.edge;
    }

    struct Sector { float angle; int side; };
    // The side is (angle + pi) / (pi / 3) rounded down: 3.0 gives 6.14 / 1.047 = 5.86, so side 5,
    // and -3.0 gives 0.14 / 1.047 = 0.14, so side 0.
    const Sector sectors[] = { { 3.0f, 5 }, { -3.0f, 0 }, { -1.0f, 2 }, { 0.2f, 3 }, { 1.3f, 4 } };
    for (const auto& c : sectors)
    {
        SphereWorldSettings s;
        s.shape = 3;
        s.strength = 0.0f;
        auto w = worldWith (s);
        const Vec2 u { std::cos (c.angle), std::sin (c.angle) };
        w->addSphere (u * 2.59f, u * 8.0f, -1, 0.3f);
        const auto batch = w->step();
        ASSERT_EQ (batch.count, 1);
        EXPECT_EQ (batch.events[0].side, c.side) << "angle " << c.angle;
    }
}

// Every drawn barrier kind: bounce strength, event kind and the struck slot in the tag.
TEST (SphereStepContacts, BarrierKinds)
{
    struct Case { int kind; int eventKind; float restitution; int instrument; };
    const Case cases[] = {
        { 0, 0, std::sqrt (0.79f * 0.62f), -1 },
        { 2, 0, 1.19f, -1 },
        { 3, 0, 0.1f, -1 },
        { 4, 0, 0.86f, -1 },
        { 5, 0, 0.72f, 2 },
        { 1, 10, 0.72f, -1 },
        { 6, 10, 0.89f, -1 },
    };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.strength = 0.0f;
        auto w = worldWith (s);
        w->addBarrier ({ -3.0f, 1.0f, -2.0f, 1.0f, 0, 1.0f, 0.0f, 0.0f });   // slot 0, out of the way
        w->addBarrier ({ -1.0f, 1.0f, 1.0f, 1.0f, c.kind, 1.0f, 0.0f, 0.0f });
        w->addSphere ({ 0.0f, 0.75f }, { 0.0f, 3.0f }, -1, 0.25f);
        // The bar lies at y = 1, so a centre at 0.76 with radius 0.25 overlaps it by 0.01 and the
        // first step finds the contact.
        w->spheres[0].setPosition ({ 0.0f, 0.76f });
        const auto batch = w->step();
        SCOPED_TRACE ("kind " + std::to_string (c.kind));
        ASSERT_EQ (batch.count, 1);
        EXPECT_EQ (batch.events[0].kind, c.eventKind);
        EXPECT_EQ (batch.events[0].tag, 1);
        EXPECT_EQ (batch.events[0].instrument, c.instrument);
        if (c.kind == 1 || c.kind == 6)
        {
            // A pluck in the middle of a string of length 2: (0.4 + 0.8) * c / 2.
            const float c0 = c.kind == 6 ? 0.8f : 2.0f;
            // The cast cuts towards zero: kind 1 gives 12 * log2 (1.2) = 3.16, so 3, and kind 6
            // gives 12 * log2 (0.48) = -12.7, so -12 and not -13.
            EXPECT_EQ (batch.events[0].transpose, (int) (12.0f * std::log2 (1.2f * c0 / 2.0f)));
            EXPECT_NE (w->barriers[1].vibration, 0.0f);
            EXPECT_LT (-w->spheres[0].vy, c.restitution * 3.0f);   // the membrane takes some of the blow
        }
        else
        {
            EXPECT_NEAR (-w->spheres[0].vy, c.restitution * 3.0f, 1e-3f);
        }
    }
}

TEST (SphereStepContacts, BarrierEdgeGeometry)
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    auto w = worldWith (s);
    w->addBarrier ({ -1.0f, 0.0f, 1.0f, 0.0f, 0, 1.0f, 0.0f, 0.0f });
    // A centre exactly on the segment goes to the side it is not moving towards.
    w->addSphere ({ 0.0f, 0.0f }, { 0.0f, 2.0f }, -1, 0.2f);
    Sphere& sphere = w->spheres[0];
    EventBatch batch;
    // At distance zero the offset from bar to centre gives no normal, so the velocity has to
    // supply it. The sphere ends one radius off the bar and bounces back the way it came.
    w->collideBarrier (sphere, w->barriers[0], -1, false, 0, batch);
    EXPECT_FLOAT_EQ (sphere.y, -0.2f);
    EXPECT_LT (sphere.vy, 0.0f);

    // The 0.3 bends the bar towards +y. With its middle near y = 0.3, the first centre is about
    // 0.15 away, within the radius of 0.2, and the second about 0.45.
    Barrier bowed { -1.0f, 0.0f, 1.0f, 0.0f, 1, 1.0f, 0.3f, 0.0f };
    EXPECT_TRUE (SphereWorld::barrierTouches ({ 0.0f, 0.45f }, 0.2f, bowed));
    EXPECT_FALSE (SphereWorld::barrierTouches ({ 0.0f, -0.15f }, 0.2f, bowed));   // a straight bar would touch
    // The rim does not count as inside: (1.5, 1) lies exactly 0.5 from the centre and is refused.
    EXPECT_TRUE (SphereWorld::discContains ({ 1.0f, 1.0f }, 0.5f, { 1.2f, 1.2f }));
    EXPECT_FALSE (SphereWorld::discContains ({ 1.0f, 1.0f }, 0.5f, { 1.5f, 1.0f }));
}

// A sphere striking the turning rotor off its centre spins it, up to 15 rad/s, and leaves faster than
// a fixed bar would send it when the bar comes towards it.
TEST (SphereStepContacts, RotorExchangesMomentum)
{
    auto w = worldWith();
    w->resetScene (5);
    // Starts the rotor at rest, so that a speed found afterwards came from the blow.
    w->rotorSpeed = 0.0f;
    const auto bars = w->rotorBarriers();
    Barrier rotor = bars[0];
    const Vec2 mid = (rotor.start() + rotor.end()) * 0.5f;
    const Vec2 along = unitOrX (rotor.end() - rotor.start());
    const Vec2 normal { -along.y, along.x };

    auto& s = w->spheres[0];
    // The 0.4 along the bar gives the blow a lever arm to turn the rotor with. The 0.2 off it is
    // less than the radius of 0.26 set below, so sphere and bar overlap.
    s.setPosition (mid + along * 0.4f + normal * 0.2f);
    s.setVelocity (normal * -3.0f);
    s.radius = 0.26f;
    EventBatch batch;
    // The third argument is 0 for this rotor bar, where the drawn barrier above passed -1. The
    // slot of -1 comes out as the event's tag, as no drawn barrier was struck.
    w->collideBarrier (s, rotor, 0, false, -1, batch);
    EXPECT_NE (w->rotorSpeed, 0.0f);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, 3);
    EXPECT_EQ (batch.events[0].tag, -1);
    EXPECT_GT (dot (s.velocity(), normal), 0.0f);

    // A heavy, fast sphere would drive the rotor past its limit, so a speed of exactly 15 shows
    // the clamp. The cool-down of the first blow is cleared beforehand.
    s.mass = 24.0f;
    s.contactCooldown = 0;
    s.setPosition (mid + along * 0.5f + normal * 0.2f);
    s.setVelocity (normal * -80.0f);
    w->collideBarrier (s, rotor, 0, false, -1, batch);
    EXPECT_FLOAT_EQ (std::abs (w->rotorSpeed), 15.0f);
}

TEST (SphereStepContacts, PegsAndTether)
{
    auto w = worldWith();
    w->resetScene (5);
    auto& s = w->spheres[0];
    const Vec2 peg = pegPositions()[0];
    s.setPosition (peg + Vec2 { 0.0f, -0.3f });
    s.setVelocity ({ 0.0f, 3.0f });
    const auto batch = w->step();
    bool pegHit = false;
    for (int e = 0; e < batch.count; ++e)
        pegHit = pegHit || batch.events[(size_t) e].kind == 3;
    EXPECT_TRUE (pegHit);
    // The step must also push the sphere out of the peg: their centres end at least the sphere's
    // radius plus 0.145 apart, with 1e-4 left for rounding.
    EXPECT_GE (length (s.position() - peg), s.radius + 0.145f - 1e-4f);

    auto t = worldWith();
    t->resetScene (6);
    // Being a reference, p shows the position after the 100 steps. The distance to the pivot must
    // still equal the tether, so errors may not add up from step to step.
    const auto& p = t->spheres[3];
    for (int k = 0; k < 100; ++k)
        t->step();
    EXPECT_NEAR (length (p.position() - Vec2 { p.pivotX, p.pivotY }), p.tether, 1e-4f);
}
