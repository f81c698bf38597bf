#include "rooms/JetRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace kinetara::test
{
namespace
{
    using Room = JetRoom;

    Room::Parameters settings (double length = 28.0, int mode = 2, double amplitude = 0.025f)
    {
        Room::Parameters p;
        p.length = length;
        p.mode = mode;
        p.amplitude = amplitude;
        p.scales = Room::configure (p);
        return p;
    }

    Room::Heap seeded (const Room::Parameters& p, bool flat = false)
    {
        Room::Heap jet;
        Room::seedWave (jet, p, p.mode, flat);
        return jet;
    }

    struct Ticks
    {
        int events[7] {};
        int total = 0;
    };

    Ticks runTicks (Room::Heap& jet, const Room::Parameters& p, int ticks)
    {
        Ticks out;
        for (int t = 0; t < ticks; ++t)
        {
            const auto batch = Room::tick (jet, p, p.scales, 60);
            for (int i = 0; i < batch.count; ++i)
            {
                ++out.events[batch.events[(size_t) i].kind - kindNumber (EventKind::jetSeed)];
                ++out.total;
            }
        }
        return out;
    }

    int of (const Ticks& t, EventKind kind) { return t.events[kindNumber (kind) - kindNumber (EventKind::jetSeed)]; }

    ShortEventBatch command (Room::Heap& jet, Room::Parameters& p, int code, float x = 0.5f, float y = 0.0f)
    {
        Room::State state;
        double shared = 0.0;
        ShortEventBatch out;
        Room::onCommand ({ p, state, shared, &jet }, { .code = code, .x = x, .y = y, .root = 0 }, out);
        return out;
    }

    double netMomentum (const Room::Heap& jet) { return std::accumulate (jet.momenta.begin(), jet.momenta.end(), 0.0); }
} // namespace

TEST (JetRoom, ScalesFollowTheFluid)
{
    const struct
    {
        double radius, density, tension, viscosity, length;
        double ohnesorge, capillaryMs, dt;
    } cases[] {
        { 0.8f, 998, 72, 1, 28, 0.004171, 2.664, 0.0075 },          // water, the defaults
        { 0.8f, 998, 72, 180, 28, 0.7508, 2.664, 0.0074415 },        // syrup: the viscous limit sets the step
        { 2.4f, 600, 18, 1, 20, 0.006211, 21.466, 0.0075 },
    };
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.radius = c.radius;
        p.density = c.density;
        p.tension = c.tension;
        p.viscosity = c.viscosity;
        p.length = c.length;
        const auto s = Room::configure (p);
        EXPECT_NEAR (s.ohnesorge, c.ohnesorge, 2e-4 * c.ohnesorge) << c.viscosity;
        EXPECT_NEAR (s.capillaryTime * 1000.0, c.capillaryMs, 2e-3 * c.capillaryMs) << c.viscosity;
        EXPECT_NEAR (s.dt, c.dt, 1e-6) << c.viscosity;
        EXPECT_DOUBLE_EQ (s.dx, c.length / 96.0);
    }
}

// Long waves grow, waves shorter than the circumference do not: the Rayleigh dispersion and its
// viscous form.
TEST (JetRoom, GrowthRatesFollowTheDispersion)
{
    EXPECT_NEAR (Room::inviscidGrowthSquared (0.697), 0.1178, 2e-4);   // the fastest inviscid mode
    EXPECT_NEAR (Room::inviscidGrowthSquared (1.0), 0.0, 1e-15);
    EXPECT_LT (Room::inviscidGrowthSquared (1.5), 0.0);
    EXPECT_EQ (Room::inviscidGrowthSquared (0.0), 0.0);

    EXPECT_NEAR (Room::viscousGrowthRate (std::sqrt (0.5), 0.0), std::sqrt (0.125), 1e-12);
    EXPECT_LT (Room::viscousGrowthRate (0.7, 1.0), Room::viscousGrowthRate (0.7, 0.01));
    EXPECT_LT (Room::viscousGrowthRate (1.2, 0.1), 0.0);
    EXPECT_NEAR (Room::modeWavelength (28.0, 2), 28.0 / 3.0, 1e-12);
    EXPECT_NEAR (Room::modeWavelength (28.0, 9), 28.0 / 12.0, 1e-12);   // the mode index clamps
}

TEST (JetRoom, SeedWritesTheWaveAndArmsTheDetectors)
{
    auto p = settings();
    auto jet = seeded (p);
    EXPECT_EQ (jet.runs, 1u);
    EXPECT_EQ (jet.mode, 2);
    const auto shape = Room::shapeStats (jet, p, true);
    EXPECT_NEAR (shape.meanArea, 1.0, 1e-12);
    EXPECT_NEAR (shape.modeAmplitude, 0.025, 1e-3);
    EXPECT_NEAR (shape.neckRadius, std::sqrt (1.0 - 0.05), 1e-3);
    EXPECT_EQ (jet.neckFlag, 0);
    EXPECT_EQ (jet.bulgeFlag, 0);

    // A flat jet keeps the run count going and leaves both probes unarmed.
    jet.time = 4.0;
    Room::seedWave (jet, p, 2, true);
    EXPECT_EQ (jet.runs, 2u);
    EXPECT_EQ (jet.time, 0.0);
    EXPECT_EQ (jet.probeA, 0);
    EXPECT_EQ (jet.probeB, 0);
    for (double a : jet.areas)
        EXPECT_EQ (a, 1.0);

    // Mode indices clamp.
    Room::seedWave (jet, p, 11, false);
    EXPECT_EQ (jet.mode, 6);
    Room::seedWave (jet, p, -3, false);
    EXPECT_EQ (jet.mode, 0);
}

// The interpolated radius between cell centres, across the periodic seam.
TEST (JetRoom, RadiusAtInterpolatesPeriodically)
{
    Room::Heap jet;
    for (int i = 0; i < Room::cells; ++i)
        jet.areas[(size_t) i] = 1.0;
    jet.areas[0] = 4.0;    // radius 2 at 0.5 / 96
    jet.areas[95] = 0.25;  // radius 0.5 at 95.5 / 96
    const struct
    {
        double fraction, radius;
    } cases[] { { 0.5 / 96, 2.0 }, { 1.0 / 96, 1.5 }, { 95.5 / 96, 0.5 }, { 0.0, 1.25 }, { 1.0, 1.25 }, { 48.0 / 96, 1.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (Room::radiusAt (jet, c.fraction), c.radius, 1e-12) << c.fraction;
}

// At the defaults the neck thins and pinches off once; after that nothing reports until a seed.
TEST (JetRoom, DefaultsPinchOffOnceThenStaySilent)
{
    auto p = settings();
    auto jet = seeded (p);
    int ticks = 0;
    Ticks total;
    while (jet.stop == Room::running && ticks < 40000)
    {
        const auto t = runTicks (jet, p, 1);
        for (int k = 0; k < 7; ++k)
            total.events[k] += t.events[k];
        ++ticks;
    }
    EXPECT_EQ (jet.stop, Room::neckLimitReached);
    EXPECT_EQ (of (total, EventKind::jetNeck), 1);
    EXPECT_EQ (of (total, EventKind::jetLimit), 1);
    EXPECT_LE (Room::shapeStats (jet, p, false).neckRadius, Room::neckLimit);

    const auto broken = jet;
    EXPECT_EQ (runTicks (jet, p, 50).total, 0);
    EXPECT_FALSE (Room::applyImpulse (jet, p, 0.3, 1.0, 60).engaged);
    EXPECT_EQ (command (jet, p, 130).count, 0);
    EXPECT_EQ (std::memcmp (&jet, &broken, sizeof jet), 0);

    ASSERT_EQ (command (jet, p, 128).count, 1);
    EXPECT_EQ (jet.stop, Room::running);
    EXPECT_EQ (jet.runs, broken.runs + 1);
}

// 12 waves in a 20-radius cell are shorter than the circumference: the seed oscillates and decays.
TEST (JetRoom, ShortWavesDecayInsteadOfBreakingUp)
{
    auto p = settings (20.0, 6, 0.05);
    auto jet = seeded (p);
    const double start = Room::shapeStats (jet, p, true).modeAmplitude;
    const auto t = runTicks (jet, p, 4000);
    EXPECT_EQ (jet.stop, Room::running);
    EXPECT_EQ (of (t, EventKind::jetLimit), 0);
    EXPECT_LT (Room::shapeStats (jet, p, true).modeAmplitude, start);
}

// A flat jet stays flat; only an impulse gives it something to grow from.
TEST (JetRoom, UniformJetGrowsOnlyFromImpulses)
{
    auto p = settings();
    Room::Heap jet;
    Room::seedWave (jet, p, 2, false);
    EXPECT_EQ (command (jet, p, 129).count, 0);
    runTicks (jet, p, 400);
    for (double a : jet.areas)
        EXPECT_EQ (a, 1.0);

    ASSERT_EQ (command (jet, p, 130, 0.25f).count, 1);
    ASSERT_EQ (command (jet, p, 131, 0.75f).count, 1);
    const auto t = runTicks (jet, p, 20000);
    EXPECT_GT (of (t, EventKind::jetNeck), 0);
    EXPECT_LT (Room::shapeStats (jet, p, false).neckRadius, p.neck);
}

// The push reshapes the flow but sums to nothing, on a jet that is not uniform too.
TEST (JetRoom, ImpulseAddsNoNetMomentum)
{
    auto p = settings();
    auto jet = seeded (p);
    runTicks (jet, p, 300);
    const double before = netMomentum (jet);
    for (const double position : { 0.0, 0.3, 0.99 })
        for (const double strength : { 1.0, -0.4 })
        {
            const auto e = Room::applyImpulse (jet, p, position, strength, 10);
            ASSERT_TRUE (e.engaged);
            EXPECT_EQ (e.event.note, 24);
            EXPECT_FLOAT_EQ (e.event.energy, (float) (std::abs (strength) * 0.16 + 0.53));
            EXPECT_FLOAT_EQ (e.event.x, (float) ((position - 0.5) * 6.0));
        }
    EXPECT_NEAR (netMomentum (jet), before, 1e-12);
    double moved = 0.0;
    for (double q : jet.momenta)
        moved += std::abs (q);
    EXPECT_GT (moved, 0.1);
}

// The neck detector fires once per excursion and re-arms only 0.015 above its level.
TEST (JetRoom, NeckReArmsAboveItsHysteresis)
{
    auto p = settings (45.0, 0, 0.05);
    auto jet = seeded (p);
    const double neck = Room::shapeStats (jet, p, false).neckRadius;   // barely moves over one step
    const struct
    {
        double level;
        int events;
    } steps[] {
        { neck + 0.005, 1 },    // crosses
        { neck + 0.005, 0 },
        { neck - 0.01, 0 },     // above the level, within the hysteresis: still armed off
        { neck + 0.005, 0 },
        { neck - 0.02, 0 },     // recovered: re-armed
        { neck + 0.005, 1 },
    };
    for (const auto& s : steps)
    {
        p.neck = s.level;
        EXPECT_EQ (of (runTicks (jet, p, 1), EventKind::jetNeck), s.events) << s.level - neck;
    }
}

// A step that leaves the model's bounds is not stored: it is taken again as two halves, and when
// a half fails too the run stops without a word.
TEST (JetRoom, FailedStepRetriesHalvedThenStopsSilently)
{
    auto p = settings();
    auto jet = seeded (p, true);
    jet.areas.fill (0.1);
    jet.areas[40] = 8.0;   // one fat cell on a thin thread: the full step's stages overshoot
    auto once = jet;
    Room::tick (once, p, p.scales, 60);
    auto halves = jet;
    const Room::Scales half { p.scales.dx, p.scales.ohnesorge, p.scales.capillaryTime, 0.5 * p.scales.dt };
    Room::tick (halves, p, half, 60);
    Room::tick (halves, p, half, 60);
    EXPECT_EQ (once.stop, Room::running);
    EXPECT_EQ (once.areas, halves.areas);
    EXPECT_EQ (once.momenta, halves.momenta);
    EXPECT_EQ (once.time, p.scales.dt);

    jet = seeded (p, true);
    jet.areas[40] = 0.0059;   // below the thinnest neck the model holds
    const auto before = jet;
    EXPECT_EQ (runTicks (jet, p, 1).total, 0);
    EXPECT_EQ (jet.stop, Room::stepFailed);
    EXPECT_EQ (jet.areas, before.areas);
    EXPECT_EQ (jet.momenta, before.momenta);
    EXPECT_EQ (jet.time, before.time);
    EXPECT_EQ (runTicks (jet, p, 5).total, 0);
}

// A point that is not a number changes nothing: no event and the record byte for byte.
TEST (JetRoom, NonFiniteCommandPointsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float x, y;
    } points[] { { nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { 0.3f, nan }, { 0.3f, inf } };
    for (int code : { 130, 131 })
        for (const auto& pt : points)
        {
            auto p = settings();
            auto jet = seeded (p);
            runTicks (jet, p, 10);
            const auto before = jet;
            const auto parametersBefore = p;
            EXPECT_EQ (command (jet, p, code, pt.x, pt.y).count, 0) << code;
            EXPECT_EQ (std::memcmp (&jet, &before, sizeof jet), 0) << code;
            EXPECT_EQ (std::memcmp (&p, &parametersBefore, sizeof p), 0) << code;
        }
}

TEST (JetRoom, NotesAndCommandsSeedOrPush)
{
    const struct
    {
        bool isNote;
        int value;            // note or code
        float velocityOrX;
        int kind, note, mode; // mode -1: the run goes on
    } cases[] {
        { true, 40, 0.5f, kindNumber (EventKind::jetImpulse), 40, -1 },
        { true, 60, 1.0f, kindNumber (EventKind::jetSeed), 60, 0 },
        { true, 68, 1.0f, kindNumber (EventKind::jetSeed), 68, 1 },
        { false, 0, 0.0f, kindNumber (EventKind::jetSeed), 66, 2 },
        { false, 128, 0.0f, kindNumber (EventKind::jetSeed), 66, 2 },
        { false, 130, 2.0f, kindNumber (EventKind::jetImpulse), 67, -1 },
        { false, 131, -1.0f, kindNumber (EventKind::jetImpulse), 55, -1 },
    };
    for (const auto& c : cases)
    {
        auto p = settings();
        auto jet = seeded (p);
        jet.mode = 5;
        ShortEventBatch out;
        if (c.isNote)
        {
            Room::State state;
            double shared = 0.0;
            Room::onNote ({ p, state, shared, &jet }, c.value, c.velocityOrX, 0, out);
        }
        else
        {
            out = command (jet, p, c.value, c.velocityOrX);
        }
        SCOPED_TRACE (c.value);
        ASSERT_EQ (out.count, 1);
        EXPECT_EQ (out.events[0].kind, c.kind);
        EXPECT_EQ (out.events[0].note, c.note);
        EXPECT_EQ (jet.mode, c.mode < 0 ? 5 : c.mode);
        EXPECT_EQ (jet.runs, c.mode < 0 ? 1u : 2u);
    }
    auto p = settings();
    auto jet = seeded (p);
    EXPECT_EQ (command (jet, p, 132).count, 0);
    EXPECT_EQ (jet.runs, 1u);
}

// Moving a probe or a gate re-arms the detectors of the running jet; a seed setting starts again.
TEST (JetRoom, BindingRestartsOnlyForTheSeedAndTheFluid)
{
    auto p = settings();
    auto jet = seeded (p);
    runTicks (jet, p, 100);
    Room::State state;
    double shared = 0.0;
    const struct
    {
        const char* what;
        void (*change) (Room::Parameters&);
        bool restarts;
    } cases[] {
        { "probe", [] (Room::Parameters& n) { n.probeA = 0.5; }, false },
        { "neck", [] (Room::Parameters& n) { n.neck = 0.96; }, false },
        { "clock", [] (Room::Parameters& n) { n.clock = 2.0; }, false },
        { "amplitude", [] (Room::Parameters& n) { n.amplitude = 0.05; }, true },
        { "mode", [] (Room::Parameters& n) { n.mode = 3; }, true },
        { "tension", [] (Room::Parameters& n) { n.tension = 40.0; }, true },
    };
    for (const auto& c : cases)
    {
        auto next = p;
        c.change (next);
        EXPECT_EQ (Room::bind ({ p, state, shared, &jet }, next, {}), c.restarts) << c.what;
    }
    auto next = p;
    next.neck = 0.99;
    EXPECT_FALSE (Room::bind ({ p, state, shared, &jet }, next, {}));
    EXPECT_EQ (jet.neckFlag, 1);   // the neck is already below the new level: armed off, no event later

    // Entry and a block a restore did not keep start again; a kept state stays.
    EXPECT_TRUE (Room::bind ({ p, state, shared, &jet }, next, { .entered = true }));
    EXPECT_FALSE (Room::bind ({ p, state, shared, &jet }, next, { .entered = true, .keepState = true }));
    jet.valid = false;
    EXPECT_TRUE (Room::bind ({ p, state, shared, &jet }, next, { .keepState = true }));
}
} // namespace kinetara::test
