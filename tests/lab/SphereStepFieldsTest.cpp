// Force fields and their events: gravity with buoyancy, wind and vortex, spring, orbital, charge, magnetic.
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <algorithm>

using namespace kinetara;

namespace
{
std::unique_ptr<SphereWorld> worldWith (SphereWorldSettings settings)
{
    auto w = std::make_unique<SphereWorld>();
    w->applySettings (settings);
    return w;
}

SphereWorldSettings orbital()
{
    SphereWorldSettings s;
    s.field = 2;
    s.strength = 6.0f;
    return s;
}

int countKind (const EventBatch& batch, int kind)
{
    int n = 0;
    for (int e = 0; e < batch.count; ++e)
        n += batch.events[(size_t) e].kind == kind ? 1 : 0;
    return n;
}
} // namespace

TEST (SphereStepFields, GravityDirectionAndBuoyancy)
{
    struct Case { float angle; bool buoyancy; int material; float y; Vec2 expected; };
    const float g = 10.0f;
    const Case cases[] = {
        { 0.0f, false, 1, 0.0f, { 0.0f, g } },
        { 1.5707964f, false, 1, 0.0f, { g, 0.0f } },
        { 0.0f, true, 0, 1.3f, { 0.0f, g * (1.0f - 1.1f / 0.62f) } },   // immersed Wood rises
        { 0.0f, true, 2, 1.3f, { 0.0f, g * (1.0f - 1.1f / 3.1f) } },    // Steel sinks more slowly
        { 0.0f, true, 0, 0.58f, { 0.0f, g } },                            // at the surface: no effect
        { 0.0f, true, 0, 0.9f, { 0.0f, g * (1.0f - 1.1f * 0.48f / 0.62f) } },
    };
    for (const auto& c : cases)
    {
        SphereWorldSettings s;
        s.strength = g;
        s.angle = c.angle;
        s.buoyancy = c.buoyancy;
        auto w = worldWith (s);
        w->addSphere ({ 0.0f, c.y }, {}, -1, 0.3f);
        w->spheres[0].material = c.material;
        const Vec2 a = w->fieldAcceleration (0, { 0.0f, c.y }, {}, 0.0f);
        EXPECT_NEAR (a.x, c.expected.x, 1e-4f) << "angle " << c.angle << " y " << c.y;
        EXPECT_NEAR (a.y, c.expected.y, 1e-4f) << "angle " << c.angle << " y " << c.y;
    }

    // The query looks ahead along the gravity rotation.
    SphereWorldSettings spinning;
    spinning.strength = g;
    spinning.gravitySpin = 1.0f;
    auto w = worldWith (spinning);
    const Vec2 ahead = w->fieldAcceleration (-1, { 0.0f, 0.0f }, {}, 1.5707964f);
    EXPECT_NEAR (ahead.x, g, 1e-4f);
}

TEST (SphereStepFields, WindVortexSpringChargeMagnetic)
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    s.windZones[0] = { -2.0f, 0.0f, 1.0f, 1.0f, 0.0f, 3.0f };
    s.windZones[1] = { -1.5f, 0.0f, 1.0f, 1.0f, 90.0f, 2.0f };
    s.vortex = 4.0f;
    auto w = worldWith (s);
    const Vec2 both = w->fieldAcceleration (-1, { -1.8f, 0.0f }, {}, 0.0f);
    EXPECT_NEAR (both.x, 3.0f, 1e-4f);
    EXPECT_NEAR (both.y, 2.0f, 1e-4f);
    const Vec2 swirl = w->fieldAcceleration (-1, { 2.45f, 0.36f }, {}, 0.0f);   // 1 right of the vortex centre
    EXPECT_NEAR (swirl.x, 0.0f, 1e-5f);
    EXPECT_NEAR (swirl.y, (1.0f - 1.0f / 2.25f) * 4.0f, 1e-5f);

    SphereWorldSettings spring;
    spring.field = 1;
    spring.strength = 5.0f;
    auto sw = worldWith (spring);
    const Vec2 pull = sw->fieldAcceleration (-1, { 1.0f, -2.0f }, {}, 0.0f);
    EXPECT_FLOAT_EQ (pull.x, -5.0f);
    EXPECT_FLOAT_EQ (pull.y, 10.0f);

    // Like charges push apart; the tick uses the start-of-tick accelerations for both evaluations.
    SphereWorldSettings charge;
    charge.field = 3;
    charge.strength = 3.0f;
    auto cw = worldWith (charge);
    cw->addSphere ({ -0.5f, 0.0f }, {}, -1, 0.3f);
    cw->addSphere ({ 0.5f, 0.0f }, {}, -1, 0.3f);
    cw->spheres[1].charge = 1.0f;
    const Vec2 before = cw->fieldAcceleration (0, cw->spheres[0].position(), {}, 0.0f);
    EXPECT_LT (before.x, 0.0f);
    cw->step();
    const float m = cw->sphereMass (cw->spheres[0]);
    const float expected = -3.0f / (std::sqrt (1.1296f) * 1.1296f) / m;
    EXPECT_NEAR (before.x, expected, 1e-4f);
    EXPECT_NEAR (cw->spheres[0].vx, expected / 360.0f, 1e-6f);
    EXPECT_NEAR (cw->spheres[1].vx, -expected / 360.0f, 1e-6f);

    SphereWorldSettings magnetic;
    magnetic.field = 4;
    magnetic.strength = 2.0f;
    auto mw = worldWith (magnetic);
    mw->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
    const Vec2 lorentz = mw->fieldAcceleration (0, {}, { 1.0f, 0.0f }, 0.0f);
    EXPECT_NEAR (lorentz.y, 0.28f * 2.0f / mw->sphereMass (mw->spheres[0]), 1e-5f);
}

// Entering the overlap of two zones from inside one makes only the other zone's event.
TEST (SphereStepFields, WindEntryEvents)
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    s.windZones[0] = { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f };
    s.windZones[1] = { 1.5f, 0.0f, 1.0f, 1.0f, 0.0f, 4.0f };
    s.windZones[2] = { 3.0f, 2.0f, 0.2f, 0.2f, 0.0f, 0.0f };
    auto w = worldWith (s);
    w->addSphere ({ 0.495f, 0.0f }, { 3.6f, 0.0f }, -1, 0.2f);
    const auto batch = w->step();
    ASSERT_EQ (batch.count, 1);
    const auto& e = batch.events[0];
    EXPECT_EQ (e.kind, 13);
    EXPECT_EQ (e.windZone, 1);
    EXPECT_EQ (e.transpose, 5);
    EXPECT_FLOAT_EQ (e.energy, 0.16f * 4.0f);
    EXPECT_FLOAT_EQ (e.radius, 0.31f);

    // Zones of strength 0 and other fields make no wind events.
    s.windZones[1].strength = 0.0f;
    auto quiet = worldWith (s);
    quiet->addSphere ({ 0.495f, 0.0f }, { 3.6f, 0.0f }, -1, 0.2f);
    EXPECT_EQ (quiet->step().count, 0);
}

// A pass by the centre makes one Periapsis, then the centre is silent for 36 ticks.
TEST (SphereStepFields, PeriapsisCoolDown)
{
    auto w = worldWith (orbital());
    w->addSphere ({ 1.0f, 0.0f }, { 0.0f, 3.0f }, -1, 0.2f);
    auto& s = w->spheres[0];
    EventBatch batch;
    w->detectOrbitEvents (s, { 1.0f, -0.01f }, { -0.1f, 3.0f }, batch);   // was approaching, now recedes
    ASSERT_EQ (countKind (batch, 14), 1);
    EXPECT_EQ (s.periapsisCooldown[0], 36);
    EXPECT_EQ (batch.events[0].transpose, 0);
    w->detectOrbitEvents (s, { 1.0f, -0.01f }, { -0.1f, 3.0f }, batch);
    EXPECT_EQ (countKind (batch, 14), 1);

    // After 36 ticks of countdown the same pass sounds again.
    for (int t = 0; t < 36; ++t)
        for (auto& c : s.periapsisCooldown)
            c = std::max (c - 1, 0);
    w->detectOrbitEvents (s, { 1.0f, -0.01f }, { -0.1f, 3.0f }, batch);
    EXPECT_EQ (countKind (batch, 14), 2);

    // A repelling centre has no periapsis.
    auto repel = orbital();
    repel.sunAWeight = -1.0f;
    auto r = worldWith (repel);
    r->addSphere ({ 1.0f, 0.0f }, { 0.0f, 3.0f }, -1, 0.2f);
    EventBatch none;
    r->detectOrbitEvents (r->spheres[0], { 1.0f, -0.01f }, { -0.1f, 3.0f }, none);
    EXPECT_EQ (countKind (none, 14), 0);

    // An orbit in the running step: periapses at least 36 ticks apart.
    auto o = worldWith (orbital());
    o->addSphere ({ 1.2f, 0.0f }, { 0.0f, 5.0f }, -1, 0.15f);
    std::uint64_t last = 0;
    int periapses = 0;
    for (int t = 0; t < 1440; ++t)
    {
        if (countKind (o->step(), 14) > 0)
        {
            if (last != 0)
            {
                EXPECT_GE (o->tick - last, 36u);
            }
            last = o->tick;
            ++periapses;
        }
    }
    EXPECT_GT (periapses, 1);
}

TEST (SphereStepFields, LaserLineCrossing)
{
    auto w = worldWith (orbital());
    w->addSphere ({ 1.0f, 0.01f }, { 0.0f, 3.0f }, -1, 0.2f);
    EventBatch batch;
    w->detectOrbitEvents (w->spheres[0], { 1.0f, -0.01f }, { 0.0f, 3.0f }, batch);
    ASSERT_EQ (countKind (batch, 4), 1);
    EXPECT_NEAR (batch.events[(size_t) (batch.count - 1)].y, 0.0f, 1e-6f);

    // Crossing the line on the far side of the centre (not on the ray) is silent.
    EventBatch far;
    w->spheres[0].setPosition ({ -1.0f, 0.01f });
    w->detectOrbitEvents (w->spheres[0], { -1.0f, -0.01f }, { 0.0f, 3.0f }, far);
    EXPECT_EQ (countKind (far, 4), 0);
}

// Two spheres passing the same ray from the centre make one Alignment; another within 51 ticks is silent.
TEST (SphereStepFields, AlignmentCoolDown)
{
    auto w = worldWith (orbital());
    w->addSphere ({ 1.0f, -0.1f }, {}, -1, 0.2f);
    w->addSphere ({ 2.0f, 0.1f }, {}, -1, 0.2f);
    EventBatch batch;
    w->detectAlignments (batch);
    EXPECT_EQ (batch.count, 0);   // first observation only stores the side

    w->spheres[0].y = 0.1f;
    w->spheres[1].y = -0.1f;
    w->detectAlignments (batch);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, 15);
    EXPECT_FLOAT_EQ (batch.events[0].x, 1.5f);
    EXPECT_EQ (w->alignmentCooldown, 51);

    for (int t = 0; t < 50; ++t)
    {
        std::swap (w->spheres[0].y, w->spheres[1].y);
        w->detectAlignments (batch);
    }
    EXPECT_EQ (batch.count, 1);
    std::swap (w->spheres[0].y, w->spheres[1].y);
    w->detectAlignments (batch);
    EXPECT_EQ (batch.count, 2);

    // Spheres on opposite sides of the centre are never aligned.
    auto o = worldWith (orbital());
    o->addSphere ({ 1.0f, -0.1f }, {}, -1, 0.2f);
    o->addSphere ({ -2.0f, 0.1f }, {}, -1, 0.2f);
    EventBatch none;
    o->detectAlignments (none);
    std::swap (o->spheres[0].y, o->spheres[1].y);
    o->detectAlignments (none);
    EXPECT_EQ (none.count, 0);
}

TEST (SphereStepFields, MagneticLineEvent)
{
    SphereWorldSettings s;
    s.field = 4;
    s.strength = 0.0f;
    auto w = worldWith (s);
    w->addSphere ({ 0.0f, -0.005f }, { 0.0f, 3.0f }, -1, 0.2f);
    w->addSphere ({ 1.0f, -0.001f }, { 0.0f, 0.5f }, -1, 0.2f);   // too slow
    const auto batch = w->step();
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, 7);
    EXPECT_EQ (batch.events[0].transpose, 12);   // positive charge
}
