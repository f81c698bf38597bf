/*
 * Checks the buckling room: the bent shape of a loaded column, and the events heard as the load
 * carries it through buckling and back. A State holds the current load ratio, the branch and any
 * pulse in flight; tick advances it by a time step and returns the events of that step. Commands
 * and notes change the State first, and the tests look for the resulting events in later ticks.
 * Some tests build a buckled State directly instead of loading the column up to it. The last two
 * cover the value sent to the tone and the saved form of the State.
 */
#include "rooms/BucklingRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr int onset = kindNumber (EventKind::bucklingOnset), straighten = kindNumber (EventKind::bucklingStraighten),
                  up = kindNumber (EventKind::bucklingUp), down = kindNumber (EventKind::bucklingDown),
                  probe = kindNumber (EventKind::bucklingProbe);

    // Tallies a batch by kind. On the result, count (kind) only tells whether the kind occurred, 0
    // or 1; the number of events is the mapped value.
    std::map<int, int> kindsOf (const EventBatch& batch)
    {
        std::map<int, int> heard;
        for (int e = 0; e < batch.count; ++e)
            ++heard[batch.events[(size_t) e].kind];
        return heard;
    }

    BucklingRoom::State buckledAt (double ratio, int branch = 1)
    {
        BucklingRoom::State s;
        s.loadRatio = ratio;
        s.buckled = true;
        // Both branch fields are set alike, so the first tick does not see a branch change and
        // report it.
        s.branch = s.lastBranch = branch;
        return s;
    }
} // namespace

TEST (BucklingRoom, EllipticIntegralsAndTheElastica)
{
    // The argument is the modulus k, not its square: with 0.7 as the square, K would be about
    // 2.075.
    const auto [K, E] = BucklingRoom::ellipticKE (0.7);
    EXPECT_NEAR (K, 1.8457, 1e-4);
    EXPECT_NEAR (E, 1.3557, 1e-4);

    // For a column hinged at both ends the load ratio is (2K/π)². At 1.2 this gives K = 1.7207 and
    // k = 0.558, so the deflection k / K is 0.3244 of the length and the chord 2E / K - 1 is
    // 0.6739.
    const struct
    {
        double ratio, chord, deflection;
    } cases[] {
        { 0.9, 1.0, 0.0 },   // straight below the critical force
        { 1.0, 1.0, 0.0 },
        { 1.2, 0.6739, 0.3244 },
    };
    const BucklingRoom::Parameters p;
    for (const auto& c : cases)
    {
        const auto e = BucklingRoom::solveElastica (p, c.ratio);
        EXPECT_NEAR (e.chordRatio, c.chord, 1e-4) << c.ratio;
        EXPECT_NEAR (e.amplitude, c.deflection, 1e-4) << c.ratio;
        EXPECT_NEAR (e.axialForce, c.ratio * e.criticalForce, 1e-9 * e.criticalForce);
    }
    // The outline's peak is the elastica's deflection, on the branch's side.
    const auto e = BucklingRoom::solveElastica (p, 1.2);
    for (const int branch : { 1, -1 })
    {
        float peak = 0.0f;
        // The lower branch bends to negative values, so its peak is the minimum. The end of the
        // outline must also meet the chord on either branch.
        for (const auto& point : BucklingRoom::elasticaShape (e, branch))
            peak = branch > 0 ? std::max (peak, point[1]) : std::min (peak, point[1]);
        EXPECT_NEAR (peak, branch * e.amplitude, 1e-3);
        EXPECT_NEAR (BucklingRoom::elasticaShape (e, branch).back()[0], e.chordRatio, 1e-3);
    }
}

TEST (BucklingRoom, OnsetHysteresisAndBranches)
{
    BucklingRoom::Parameters p;

    // Held at 1.0 the column never buckles: onset needs 1.006.
    p.load = 1.0f;
    BucklingRoom::State s;
    // Twenty seconds at the critical load, long enough for a slow drift towards onset to show.
    for (int i = 0; i < 20 * 360; ++i)
        EXPECT_EQ (kindsOf (BucklingRoom::tick (s, p, dt, 0)).count (onset), 0u);
    EXPECT_FALSE (s.buckled);

    // Falling from 1.2 it straightens only below 0.994.
    p.load = 0.5f;
    s = buckledAt (1.2);
    double before = s.loadRatio;
    for (int i = 0; i < 360; ++i)
    {
        // Keeps the ratio from before the step that straightens the column. Together with the
        // ratio after it, this pins the threshold to that very step: at least 0.994 before, below
        // 0.994 after.
        before = s.loadRatio;
        if (kindsOf (BucklingRoom::tick (s, p, dt, 0)).count (straighten) == 1)
            break;
    }
    EXPECT_FALSE (s.buckled);
    EXPECT_LT (s.loadRatio, 0.994);
    EXPECT_GE (before, 0.994);

    // Code 38 while buckled on the upper branch: the lower-branch event at the next step.
    p.load = 1.2f;
    s = buckledAt (1.2);
    BucklingRoom::tick (s, p, dt, 0);
    double shared = 0.0;
    ShortEventBatch none;
    BucklingRoom::onCommand ({ p, s, shared }, RoomCommand { .code = 38 }, none);
    const auto next = kindsOf (BucklingRoom::tick (s, p, dt, 0));
    EXPECT_EQ (next.count (down), 1u);
    EXPECT_EQ (next.count (up), 0u);
    EXPECT_EQ (kindsOf (BucklingRoom::tick (s, p, dt, 0)).count (down), 0u);   // once per change
}

TEST (BucklingRoom, SensorFiresOncePerExcursion)
{
    // The sensor at the deflection of 1.2; re-armed only below 0.91 of it.
    BucklingRoom::Parameters p;
    // The sensor distance becomes 0.3244, so the two dips below reach 0.3082 and 0.2757, on either
    // side of the re-arming point at 0.2952.
    p.height = (float) BucklingRoom::solveElastica (p, 1.2).amplitude;
    const struct
    {
        const char* what;
        double dip;   // the deflection the column falls back to, as a fraction of the sensor distance
        bool fires;
    } cases[] {
        { "falls back to 0.95 of it: still latched", 0.95, false },
        { "falls back to 0.85 of it: re-armed", 0.85, true },
    };
    for (const auto& c : cases)
    {
        auto s = buckledAt (1.3);
        s.latched = true;   // fired on the way up
        p.load = 1.3f;
        // Find the load whose deflection is the dip, by bisection on the elastica.
        double lo = 1.0, hi = 1.3;
        // Deflection grows with load, so lo moves up while the midpoint bends too little and hi
        // comes down otherwise. Fifty halvings shrink the interval of 0.3 to about 3e-16, close to
        // the precision of a double.
        for (int i = 0; i < 50; ++i)
            (BucklingRoom::solveElastica (p, (lo + hi) / 2.0).amplitude < c.dip * p.height ? lo : hi) = (lo + hi) / 2.0;
        s.loadRatio = lo;
        // A time step of zero lets the sensor look at the dip without moving the load, so the
        // latch alone can change.
        BucklingRoom::tick (s, { .length = p.length, .load = (float) lo, .height = p.height }, 0.0f, 0);
        EXPECT_EQ (s.latched, ! c.fires) << c.what;
        int fired = 0;
        // The load now returns to 1.3, which bends the column past the sensor again. A latch that
        // was released must fire once on the way, and one still set must stay silent.
        for (int i = 0; i < 360; ++i)
            fired += (int) kindsOf (BucklingRoom::tick (s, p, dt, 0)).count (probe);
        EXPECT_EQ (fired, c.fires ? 1 : 0) << c.what;
    }
}

TEST (BucklingRoom, RestartStartsBelowTheCriticalLoad)
{
    // The start is the smaller of the load and 0.9: 1.2 starts at 0.9, and 0.5 stays 0.5. The
    // State begins buckled on the lower branch in mid-pulse, so the checks below see all of that
    // reset.
    for (const auto& [load, start] : { std::pair { 1.2f, 0.9 }, std::pair { 0.5f, 0.5 } })
    {
        BucklingRoom::Parameters p;
        p.load = load;
        auto s = buckledAt (1.2, -1);
        s.progress = 0.3;
        double shared = 0.5;
        BucklingRoom::restart ({ p, s, shared });
        EXPECT_DOUBLE_EQ (s.loadRatio, start);
        EXPECT_EQ (s.branch, 1);
        EXPECT_FALSE (s.buckled);
        EXPECT_EQ (s.progress, 1.0);
    }
}

TEST (BucklingRoom, NotesPulseTheLoadOntoTheirBranch)
{
    BucklingRoom::Parameters p;
    const struct
    {
        int note, branch;
        float velocity;
        int firstDownOrUp;
    } cases[] {
        { 61, -1, 1.0f, down },
        { 60, 1, 0.0f, up },   // strength 0 still peaks at 1.18
    };
    for (const auto& c : cases)
    {
        BucklingRoom::State s;
        double shared = 0.0;
        ShortEventBatch none;
        BucklingRoom::onNote ({ p, s, shared }, c.note, c.velocity, 0, none);
        // The note itself emits nothing; it only sets up the pulse, and the ticks that follow
        // report what happens.
        EXPECT_EQ (none.count, 0);
        std::map<int, int> heard;
        // Three seconds cover the whole pulse, up through onset and back to straight. The counts
        // are summed here, so a second onset or a repeated branch event would fail.
        for (int i = 0; i < 3 * 360; ++i)
            for (const auto& [kind, n] : kindsOf (BucklingRoom::tick (s, p, dt, 0)))
                heard[kind] += n;
        EXPECT_EQ (s.branch, c.branch);
        EXPECT_EQ (heard[onset], 1) << c.note;
        EXPECT_EQ (heard[straighten], 1) << c.note;
        EXPECT_EQ (heard[c.firstDownOrUp], 1) << c.note;
    }
}

// The tone reads the deflection the panel shows as PEAK DEFLECTION: length x amplitude x 1000 mm.
TEST (BucklingRoom, ToneReadsThePeakDeflectionInMillimetres)
{
    const struct
    {
        float load, length;
        double millimetres;
    } cases[] {
        { 0.9f, 0.7f, 0.0 },
        { 1.0f, 0.7f, 0.0 },
        { 1.2f, 0.7f, 0.3244 * 700.0 },
        { 1.2f, 1.6f, 0.3244 * 1600.0 },
        { 1.38f, 0.25f, -1.0 },   // read from the elastica
    };
    for (const auto& c : cases)
    {
        RoomFixture room (BucklingRoom::index);
        room.set (param::bucklingLoad, c.load);
        room.set (param::bucklingLength, c.length);
        room.set (param::workshopListen, 1.0f);
        room.run (0.25);
        BucklingRoom::Parameters p;
        p.load = c.load;
        p.length = c.length;
        // The negative entry marks a case with no tabulated value, so the expected one is computed
        // from the elastica. The others use 0.3244 times the length in millimetres, for example
        // 227.08 at 0.7 m.
        const double expected = c.millimetres >= 0.0 ? c.millimetres : 1000.0 * c.length * BucklingRoom::solveElastica (p, c.load).amplitude;
        // The tolerance is 0.00005 of the length in millimetres, just the rounding of 0.3244 to
        // four places: 0.035 mm at 0.7 m.
        EXPECT_NEAR (room.soundEngine().workingSnapshot().liveSoundValue, expected, 0.05 * c.length) << c.load << " " << c.length;
    }
}

TEST (BucklingRoom, SnapshotBlockRoundTripsMidPulseAndRefusesStrayValues)
{
    BucklingRoom::Parameters p;
    p.cycle = true;
    BucklingRoom::State s;
    BucklingRoom::applyLoadPulse (s, -1, 0.8f, 7);
    for (int i = 0; i < 100; ++i)
        BucklingRoom::tick (s, p, dt, 0);
    // The round trip is only worth testing on a State away from its defaults, so the test stops if
    // the column is not bent in mid-pulse after the 100 steps.
    ASSERT_TRUE (s.buckled);
    ASSERT_LT (s.progress, 1.0);

    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    BucklingRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    StateWriter again;
    again.record (read, stateFormatVersion);
    // Writing the State that was read and comparing bytes shows a field that was altered on the
    // way, without listing the fields here.
    EXPECT_EQ (again.getData(), blob);

    const struct
    {
        const char* what;
        BucklingRoom::State state;
    } refused[] {
        { "branch 0", [] { BucklingRoom::State t; t.branch = 0; return t; }() },
        { "note offset 19", [] { BucklingRoom::State t; t.noteOffset = 19; return t; }() },
    };
    for (const auto& c : refused)
    {
        auto state = c.state;
        StateWriter w;
        // The ranges are checked on writing too: a State with one stray field makes record return
        // false.
        EXPECT_FALSE (w.record (state, stateFormatVersion)) << c.what;
    }
}
} // namespace kinetara::test
