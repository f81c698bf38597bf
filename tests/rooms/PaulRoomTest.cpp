#include "rooms/PaulRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <limits>
#include <map>

namespace kinetara::test
{
namespace
{
    using Kind = EventKind;

    std::map<int, int> countKinds (const EventBatch& batch, std::map<int, int> heard = {})
    {
        for (int i = 0; i < batch.count; ++i)
            ++heard[batch.events[(size_t) i].kind];
        return heard;
    }

    // Runs whole RF periods of the room's own step, counting the kinds heard.
    std::map<int, int> runPeriods (PaulRoom::State& s, const PaulRoom::Parameters& p, int periods)
    {
        const auto stability = PaulRoom::configure (p);
        std::map<int, int> heard;
        for (int i = 0; i < periods * PaulRoom::stepsPerPeriod; ++i)
            heard = countKinds (PaulRoom::tick (s, p, stability, 0), std::move (heard));
        return heard;
    }

    ShortEventBatch command (PaulRoom::State& s, PaulRoom::Parameters& p, int code, float x, float y, float x2, float y2)
    {
        double shared = 0.0;
        ShortEventBatch out;
        PaulRoom::onCommand ({ p, s, shared }, { code, x, y, x2, y2, true, 0 }, out);
        return out;
    }
} // namespace

// The half-trace over one RF period on the q axis: inside, near and past the first region's tip.
TEST (PaulRoom, FloquetHalfTraceOnTheQAxis)
{
    const struct
    {
        double q, halfTrace;
        bool stable;
    } cases[] { { 0.5, 0.386, true }, { 0.9, -0.965, true }, { 0.92, -1.052, false } };
    for (const auto& c : cases)
    {
        const auto f = PaulRoom::floquetAnalysis (0.0, c.q);
        EXPECT_NEAR (f.halfTrace, c.halfTrace, 0.002) << c.q;
        EXPECT_EQ (f.stable, c.stable) << c.q;
        EXPECT_EQ (f.growthRate > 0.0, ! c.stable) << c.q;
    }
    // No field at all: free flight, the half-trace of a straight line.
    EXPECT_NEAR (PaulRoom::floquetAnalysis (0.0, 0.0).halfTrace, 1.0, 1e-12);
}

// At the defaults the three masses sit at three different q on one operating line (a / q = 2 U / V),
// the heavier further from the region's tip.
TEST (PaulRoom, HeavierSpeciesLieDeeperInTheStableRegion)
{
    const auto s = PaulRoom::configure ({});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (s.species[(size_t) i].confined()) << i;
    for (int i = 1; i < 3; ++i)
    {
        const auto& lighter = s.species[(size_t) i - 1];
        const auto& heavier = s.species[(size_t) i];
        EXPECT_LT (heavier.mathieuQ, lighter.mathieuQ) << i;
        EXPECT_LT (std::abs (heavier.mathieuA), std::abs (lighter.mathieuA)) << i;
    }
    // The drawn boundary: a stable tip at q = 0.5, nothing outside 0 < q < 1 or past the tip.
    const double edge = PaulRoom::stabilityBoundary (0.5);
    EXPECT_GT (edge, 0.0);
    EXPECT_TRUE (PaulRoom::floquetAnalysis (edge, 0.5).stable && PaulRoom::floquetAnalysis (-edge, 0.5).stable);
    EXPECT_FALSE (PaulRoom::floquetAnalysis (edge + 0.001, 0.5).stable && PaulRoom::floquetAnalysis (-edge - 0.001, 0.5).stable);
    for (const double q : { 0.0, 0.95, 1.0, 1.1 })
        EXPECT_EQ (PaulRoom::stabilityBoundary (q), 0.0) << q;
}

// An unstable species grows, escapes once, and then neither moves nor crosses a gate; the stable
// ones stay inside.
TEST (PaulRoom, AnUnstableIonEscapesAndStopsCrossingGates)
{
    PaulRoom::Parameters p;
    p.drive = 16.0 * 0.95 / PaulRoom::configure ({}).species[0].mathieuQ;   // q of A at 0.95
    ASSERT_FALSE (PaulRoom::configure (p).species[0].confined());
    ASSERT_TRUE (PaulRoom::configure (p).species[2].confined());
    PaulRoom::State s;
    const auto heard = runPeriods (s, p, 60);
    EXPECT_EQ (heard.count (kindNumber (Kind::paulUnstable)), 1u);
    EXPECT_EQ (heard.at (kindNumber (Kind::paulEscape)), 1);
    const auto& escaped = s.ions[0];
    EXPECT_EQ (escaped.active, 0);
    EXPECT_NEAR (std::hypot (escaped.x, escaped.y), 1.0, 1e-6);
    EXPECT_EQ (s.ions[2].active, 1);

    // Gates moved right through the escaped ion's rim point: still nothing from it.
    p.gateX = escaped.x;
    p.gateY = escaped.y;
    const auto still = s.ions[0];
    PaulRoom::State later = s;
    later.ions[1].active = later.ions[2].active = 0;
    const auto after = runPeriods (later, p, 5);
    EXPECT_EQ (after.count (kindNumber (Kind::paulGateX)) + after.count (kindNumber (Kind::paulGateY)), 0u);
    EXPECT_EQ (std::memcmp (&later.ions[0], &still, sizeof still), 0);
}

// Without drive the ions fly freely: straight lines, no samples and no strobes.
TEST (PaulRoom, NoDriveNoStrobes)
{
    PaulRoom::Parameters p;
    p.drive = 0.0;
    p.bias = 0.0;
    PaulRoom::State s;
    const auto start = s.ions[1];
    const auto heard = runPeriods (s, p, 3);
    EXPECT_EQ (heard.count (kindNumber (Kind::paulStrobe)), 0u);
    EXPECT_EQ (s.rfCycles, 3);
    for (const auto& ion : s.ions)
        EXPECT_EQ (ion.strobeValid, 0);
    const double tau = 3.0 * std::numbers::pi;
    EXPECT_NEAR (s.ions[1].x, start.x + start.vx * tau, 1e-5);
    EXPECT_NEAR (s.ions[1].y, start.y + start.vy * tau, 1e-5);

    // Driven: one strobe per period, each ion's sample taken at the period's end.
    p.drive = 16.0;
    PaulRoom::State driven;
    EXPECT_EQ (runPeriods (driven, p, 3).at (kindNumber (Kind::paulStrobe)), 3);
    for (const auto& ion : driven.ions)
        EXPECT_TRUE (ion.strobeValid && ion.strobeX == ion.x && ion.strobeY == ion.y);
}

// The first tick announces the three confinements; a settings change announces only the species
// whose confinement changed, and not while a take keeps the state.
TEST (PaulRoom, StabilityChangesAreAnnouncedOnce)
{
    PaulRoom::Parameters p;
    PaulRoom::State s;
    auto first = countKinds (PaulRoom::tick (s, p, s.stability, 0));
    EXPECT_EQ (first[kindNumber (Kind::paulStable)], 3);
    EXPECT_EQ (countKinds (PaulRoom::tick (s, p, s.stability, 0)).count (kindNumber (Kind::paulStable)), 0u);

    double shared = 0.0;
    auto next = p;
    next.drive = 16.0 * 0.95 / s.stability.species[0].mathieuQ;
    for (const bool keep : { true, false })
    {
        auto state = s;
        auto current = p;
        EXPECT_FALSE (PaulRoom::bind ({ current, state, shared }, next, { false, keep, false }));
        const auto heard = countKinds (PaulRoom::tick (state, next, state.stability, 0));
        EXPECT_EQ (heard.count (kindNumber (Kind::paulUnstable)), keep ? 0u : 1u) << keep;
        EXPECT_EQ (heard.count (kindNumber (Kind::paulStable)), 0u) << keep;
        EXPECT_FALSE (state.stability.species[0].confined());
    }
    // A read take carries no stability: the room's own clock predicts it again before stepping.
    auto read = s;
    read.stabilityValid = false;
    read.stability = {};
    PaulRoom::tickSample (read, next, {});
    EXPECT_TRUE (read.stabilityValid);
    EXPECT_EQ (std::memcmp (&read.stability, &s.stability, sizeof s.stability) != 0, true);
    EXPECT_EQ (read.stability.species[0].mathieuQ, PaulRoom::configure (next).species[0].mathieuQ);
}

// The own clock: rate x 160 steps per second of time scale, never more than 6,400.
TEST (PaulRoom, OwnClockStepsAtTheRateAndItsCap)
{
    const struct
    {
        double rate;
        float timeScale;
        int steps;
    } cases[] { { 8.0, 1.0f, 1280 }, { 8.0, 0.25f, 320 }, { 24.0, 2.0f, 6400 }, { 0.35, 0.0f, 0 } };
    for (const auto& c : cases)
    {
        PaulRoom::Parameters p;
        p.rate = c.rate;
        PaulRoom::State s;
        RoomSampleTick sample;
        sample.dt = 1.0 / 48000.0;
        sample.timeScale = c.timeScale;
        for (int i = 0; i < 48000; ++i)
            PaulRoom::tickSample (s, p, sample);
        EXPECT_NEAR ((double) s.rfCycles * PaulRoom::stepsPerPeriod + s.rfStep, c.steps, 1.0) << c.rate << " x " << c.timeScale;
    }
}

// Launches: code 96 relaunches all three at once; positions stay within 0.91 of the centre; a
// note launches the species of its key, tangentially on a circle by its pitch class.
TEST (PaulRoom, LaunchesFromButtonsNotesAndPoints)
{
    PaulRoom::Parameters p;
    PaulRoom::State s;
    const auto all = command (s, p, 96, 0, 0, 0, 0);
    ASSERT_EQ (all.count, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (all.events[(size_t) i].kind, kindNumber (Kind::paulLaunch));
        EXPECT_EQ (all.events[(size_t) i].note, 60 + 7 * i);
        EXPECT_EQ (s.ions[(size_t) i].launchCount, 1);
    }
    EXPECT_EQ (s.changeBits, 7);

    auto far = command (s, p, 98, 3.0f, -4.0f, 0.5f, 0.0f);
    ASSERT_EQ (far.count, 1);
    EXPECT_NEAR (std::hypot (s.ions[1].x, s.ions[1].y), 0.91, 1e-6);
    EXPECT_NEAR (s.ions[1].x / s.ions[1].y, -0.75, 1e-6);
    EXPECT_FLOAT_EQ (far.events[0].x, 2.5f * s.ions[1].x);

    double shared = 0.0;
    ShortEventBatch out;
    PaulRoom::onNote ({ p, s, shared }, 63, 0.5f, 0, out);   // pitch class 3: a quarter turn
    ASSERT_EQ (out.count, 1);
    EXPECT_EQ (out.events[0].note, 63);
    const auto& ion = s.ions[0];
    EXPECT_NEAR (ion.x, 0.0, 1e-6);
    EXPECT_NEAR (ion.y, 0.37, 1e-6);
    EXPECT_NEAR (ion.vx, -0.5 * p.kick, 1e-7);
    EXPECT_NEAR (ion.vy, 0.0, 1e-7);
}

// The aim of codes 97 to 99: a real drag launches along it; a click without one (the view posts a
// zero vector) launches near the centre along (0.8, 0.2), elsewhere tangentially with an inward lean.
TEST (PaulRoom, AimWithoutADragFollowsTheClickRule)
{
    const struct
    {
        float x, y, x2, y2;
        double dx, dy;
    } cases[] {
        { 0.3f, 0.1f, 0.2f, -0.1f, 0.48, -0.24 },      // a drag: 2.4 times it
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.8, 0.2 },          // a click at the centre
        { 0.05f, 0.02f, 0.01f, 0.01f, 0.8, 0.2 },      // a short wobble near the centre
        { 1.0f, 0.0f, 0.01f, 0.01f, -0.4, 1.8 },       // a short wobble away from it
        { 0.0f, -0.5f, 0.0f, 0.0f, 0.9, 0.2 },         // a click: 1.8 (-y, x) - 0.4 (x, y)
    };
    for (const auto& c : cases)
    {
        PaulRoom::Parameters p;
        PaulRoom::State s;
        for (int code : { 97, 98, 99 })
        {
            ASSERT_EQ (command (s, p, code, c.x, c.y, c.x2, c.y2).count, 1);
            const auto& ion = s.ions[(size_t) (code - 97)];
            EXPECT_NEAR (ion.vx, p.kick * c.dx, 1e-6) << c.x << ", " << c.y << " code " << code;
            EXPECT_NEAR (ion.vy, p.kick * c.dy, 1e-6) << c.x << ", " << c.y << " code " << code;
        }
    }
}

// A point that is not a number changes nothing: no event and the records byte for byte.
TEST (PaulRoom, NonFiniteCommandPointsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float x, y, x2, y2;
    } points[] { { nan, 0.1f, 0, 0 }, { 0.1f, inf, 0, 0 }, { 0.1f, 0.1f, -inf, 0 }, { 0.1f, 0.1f, 0, nan }, { inf, -inf, nan, nan } };
    for (int code : { 97, 98, 99 })
        for (const auto& pt : points)
        {
            PaulRoom::Parameters p;
            PaulRoom::State s;
            runPeriods (s, p, 1);
            const auto before = s;
            const auto parametersBefore = p;
            EXPECT_EQ (command (s, p, code, pt.x, pt.y, pt.x2, pt.y2).count, 0) << code;
            EXPECT_EQ (std::memcmp (&s, &before, sizeof s), 0) << code;
            EXPECT_EQ (std::memcmp (&p, &parametersBefore, sizeof p), 0) << code;
        }
}
} // namespace kinetara::test
