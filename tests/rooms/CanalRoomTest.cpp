/*
 * Checks the canal room's soliton surfaces against closed forms, and its events against the
 * encounters those surfaces contain. Configuring turns heights and starts into a solution,
 * restarting puts a state at the start of a run, and ticking advances that state and returns the
 * events of the step. The solution is stored inside the parameters, so a height, start or count
 * changed after configuring leaves it as it was until it is configured again. The last two tests
 * go through the room fixture and the state codec instead.
 */
#include "rooms/CanalRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Room = CanalRoom;
    constexpr int launchKind = kindNumber (EventKind::canalLaunch), probeA = kindNumber (EventKind::canalProbeA),
                  probeB = kindNumber (EventKind::canalProbeB), merge = kindNumber (EventKind::canalMerge),
                  separate = kindNumber (EventKind::canalSeparate), minimum = kindNumber (EventKind::canalMinimum),
                  reference = kindNumber (EventKind::canalReference);

    // Each pair is (height, start) and fills one entry of the parameter arrays, at most three in
    // these tests. The solution is computed from those entries, so configure has to come after the
    // loop. Tests may still change threshold, drift, gateB or span on the result, as those are set
    // without configuring again.
    Room::Parameters withWaves (std::vector<std::pair<double, double>> waves)
    {
        Room::Parameters p;
        p.count = (int) waves.size();
        for (size_t i = 0; i < waves.size(); ++i)
        {
            p.heights[i] = waves[i].first;
            p.starts[i] = waves[i].second;
        }
        p.solution = Room::configure (p);
        return p;
    }

    // Every event of one launched run, ticked as the room clock ticks it.
    std::vector<SoundEvent> runOnce (const Room::Parameters& p, Room::State& s, int root = 0)
    {
        std::vector<SoundEvent> heard;
        // The last argument launches the run at once. That launch is not among the collected
        // events, so a plain run holds no canalLaunch.
        Room::restart (s, p, true);
        // launched falls to 0 when a run without loop reaches its end. With loop set it stays 1
        // across runs, and only the guard would end this loop.
        for (int guard = 0; s.launched != 0 && guard < 100000; ++guard)
        {
            const auto batch = Room::tick (s, p, 1.0, root);
            for (int i = 0; i < batch.count; ++i)
                heard.push_back (batch.events[(size_t) i]);
        }
        return heard;
    }

    std::vector<int> kindsOf (const std::vector<SoundEvent>& events)
    {
        std::vector<int> kinds;
        for (const auto& e : events)
            kinds.push_back (e.kind);
        return kinds;
    }
} // namespace

TEST (CanalRoom, DefaultsOvertakeAtTheCrossingTime)
{
    const Room::Parameters p;
    const auto& s = p.solution;
    ASSERT_EQ (s.activeCount(), 2);
    ASSERT_EQ (s.crossingCount, 1);
    // A at -15 catches B at 2.5: 17.5 depths closed at 0.12 - 0.0375 per time unit.
    EXPECT_NEAR (s.crossings[0].time, 17.5 / 0.0825, 0.01);
    EXPECT_EQ (s.crossings[0].faster, 0);
    EXPECT_EQ (s.crossings[0].slower, 1);
    EXPECT_DOUBLE_EQ (s.runLength, 410.0);
    EXPECT_NEAR (s.waveSpeed, 2.8, 0.002);
    // The taller wave jumps ahead, the shorter falls back.
    EXPECT_GT (s.solitons[0].shift, 0.0);
    EXPECT_LT (s.solitons[1].shift, 0.0);

    Room::State state;
    const auto kinds = kindsOf (runOnce (p, state));
    // Index of the first event of a kind, or the list's size when it is absent. The counts of 1
    // checked first make sure that the order check below compares two real positions.
    const auto at = [&] (int kind) { return std::find (kinds.begin(), kinds.end(), kind) - kinds.begin(); };
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), merge), 1);
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), separate), 1);
    EXPECT_LT (at (merge), at (separate));
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), launchKind), 0);
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), reference), 1);
    EXPECT_EQ (state.referenceCount, 1u);
    // The run ends exactly on its length, not at some tick beyond it.
    EXPECT_DOUBLE_EQ (state.time, 410.0);
}

TEST (CanalRoom, SolitonSetsThatCannotInteract)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> waves;
        int active;
    };
    // A soliton's speed is half its height. Equal heights therefore never close their gap, and
    // heights 0.000005 apart count as equal, so both pairs reduce to one active soliton. In the
    // last case speeds 0.05 and 0.1 only widen the gap of 15: both solitons stay active, but their
    // paths met at time -300, before the run.
    const Case cases[] {
        { "one soliton", { { 0.2, -10.0 } }, 1 },
        { "equal heights", { { 0.2, -10.0 }, { 0.2, 5.0 } }, 1 },
        { "heights within 1e-5", { { 0.2, -10.0 }, { 0.200005, 5.0 } }, 1 },
        { "slower one behind", { { 0.1, -10.0 }, { 0.2, 5.0 } }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = withWaves (c.waves);
        EXPECT_EQ (p.solution.activeCount(), c.active);
        EXPECT_EQ (p.solution.crossingCount, 0);
        EXPECT_DOUBLE_EQ (p.solution.runLength, 410.0);

        Room::State state;
        Room::restart (state, p, true);
        // Read before runOnce restarts the same state, so the check after the run compares the end
        // with a fresh start.
        const int crests = state.crestCount;
        EXPECT_EQ (crests, c.active);
        for (const auto& e : runOnce (p, state))
        {
            EXPECT_NE (e.kind, merge);
            EXPECT_NE (e.kind, separate);
            EXPECT_NE (e.kind, reference);
        }
        EXPECT_EQ (state.crestCount, crests);
    }
}

TEST (CanalRoom, OneSolitonIsItsSechSquaredProfile)
{
    const auto p = withWaves ({ { 0.18, -4.0 } });
    // The KdV soliton in depth units: width factor sqrt(3a / 4) and speed a / 2, here about 0.367
    // and 0.09.
    const double a = 0.18, kappa = std::sqrt (0.75 * a), v = a / 2.0;
    for (const double t : { 0.0, 37.0, 300.0 })
        for (const double x : { -30.0, -4.0, 0.0, 3.3, 12.0, 40.0 })
        {
            const double c = std::cosh (kappa * (x - v * t + 4.0));
            const auto at = Room::surfaceAt (p.solution, x, t);
            EXPECT_NEAR (at.elevation, a / (c * c), 1e-12) << x << " at " << t;
            // With a single soliton there is nothing to interact with, so the free reference
            // surface has to equal the full one.
            EXPECT_NEAR (Room::referenceAt (p.solution, x, t), at.elevation, 1e-12);
        }
    const auto crests = Room::findCrests (p.solution, 100.0);
    ASSERT_EQ (crests.count, 1);
    // 0.09 * 100 - 4 puts the crest at 5.
    EXPECT_NEAR (crests.highest.position, v * 100.0 - 4.0, 0.01);
    EXPECT_NEAR (crests.highest.height, a, 1e-6);
}

TEST (CanalRoom, OutgoingSolitonsCarryTheirPhaseShifts)
{
    // Long after the encounter the interacting surface is the free one moved by each net shift.
    const auto p = withWaves ({ { 0.24, -15.0 }, { 0.075, 2.5 } });
    // The paths cross near 212, so 900 is long past the encounter. Without shifts the crests would
    // stand at 0.12 * 900 - 15 = 93 and 0.0375 * 900 + 2.5 = 36.25, far enough apart to be found
    // as two. The time may exceed the run length because findCrests works from the solution alone.
    const double t = 900.0;
    const auto crests = Room::findCrests (p.solution, t);
    ASSERT_EQ (crests.count, 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto& k = p.solution.solitons[(size_t) i];
        const double expected = k.speed * t + k.start + k.shift;
        // The order of the returned crests is not assumed, so either one may match.
        const bool found = std::abs (crests.crests[0].position - expected) < 0.05 || std::abs (crests.crests[1].position - expected) < 0.05;
        EXPECT_TRUE (found) << "soliton " << i << " expected at " << expected;
    }
}

TEST (CanalRoom, GaugeNeedsHysteresisToFireAgain)
{
    // One crest of height 0.2 passes gauge A once (gauge B is beyond the run): it fires once when
    // the level sits well below the peak, and never when the peak cannot rise 0.002 above it.
    auto p = withWaves ({ { 0.2, -20.0 } });
    p.drift = 0.0;
    p.gateB = 1.0;
    struct Case
    {
        const char* what;
        double threshold;
        int fires;
    };
    // The level has to be exceeded by 0.002 before the gauge fires: 0.197 + 0.002 = 0.199 is still
    // below the peak of 0.2, while 0.1985 + 0.002 = 0.2005 is above it.
    const Case cases[] {
        { "well below the peak", 0.1, 1 },
        { "just below the peak", 0.197, 1 },
        { "within the rise it needs", 0.1985, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto q = p;
        q.threshold = c.threshold;
        Room::State state;
        const auto events = runOnce (q, state);
        EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (const SoundEvent& e) { return e.kind == probeA; }), c.fires);
        EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (const SoundEvent& e) { return e.kind == probeB; }), 0);
    }
}

TEST (CanalRoom, EventsStayInsideTheirRanges)
{
    struct Case
    {
        const char* what;
        int root;
        std::vector<std::pair<double, double>> waves;
    };
    // The roots of -60 and 60 push the pitches far down and up, so the note limits of 24 and 108
    // have to hold at both ends.
    const Case cases[] {
        { "defaults, low root", -60, { { 0.24, -15.0 }, { 0.075, 2.5 } } },
        { "three waves, high root", 60, { { 0.27, -42.0 }, { 0.12, -10.0 }, { 0.025, 30.0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = withWaves (c.waves);
        // Starts such as -42 and 30 lie farther out than this span, yet event positions must stay
        // within -3 to 3.
        p.span = 24.0;
        Room::State s;
        for (const auto& e : runOnce (p, s, c.root))
        {
            EXPECT_GE (e.x, -3.0f);
            EXPECT_LE (e.x, 3.0f);
            EXPECT_GE (e.note, 24);
            EXPECT_LE (e.note, 108);
            EXPECT_FLOAT_EQ (e.speed, 2.7f * e.energy + 1.4f);
            EXPECT_FLOAT_EQ (e.impulse, e.energy);
        }
    }
}

TEST (CanalRoom, ThreeSolitonsMergeAndShowTheirMinimum)
{
    auto p = withWaves ({ { 0.27, -30.0 }, { 0.12, -10.0 }, { 0.05, 8.0 } });
    // Three solitons have 2 * 2 * 2 = 8 subsets, the number of terms in their combined solution.
    EXPECT_EQ (p.solution.entryCount, 8);
    // One crossing for each pair: 20 / 0.075 = 267, 38 / 0.11 = 345 and 18 / 0.035 = 514. The last
    // is later than 410, so the run must grow beyond its usual length for all three reference
    // events to sound.
    EXPECT_EQ (p.solution.crossingCount, 3);
    Room::State s;
    const auto kinds = kindsOf (runOnce (p, s));
    // Three close waves may share an encounter, so the number of merges is left open. What must
    // hold is that each merge is followed up by a separation, and that minima do not outnumber
    // merges.
    EXPECT_GE (std::count (kinds.begin(), kinds.end(), merge), 1);
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), merge), std::count (kinds.begin(), kinds.end(), separate));
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), reference), 3);
    EXPECT_LE (std::count (kinds.begin(), kinds.end(), minimum), std::count (kinds.begin(), kinds.end(), merge));
}

TEST (CanalRoom, CountClampsAndLoopRestarts)
{
    // Counts below 1 act as 1 and counts above 3 act as 3, so -4 gives one soliton and 9 gives
    // three.
    for (const int count : { -4, 0, 1, 3, 9 })
    {
        Room::Parameters p;
        p.count = count;
        p.solution = Room::configure (p);
        EXPECT_EQ (p.solution.activeCount(), std::clamp (count, 1, 3)) << count;
    }

    Room::Parameters p;
    p.loop = true;
    Room::State s;
    Room::restart (s, p, true);
    const auto firstRun = s.runs;
    // Stops on the very tick that begins the next run; the limit only keeps a run that never
    // restarts from hanging the test.
    for (int i = 0; i < 10000 && s.runs == firstRun; ++i)
        Room::tick (s, p, 1.0, 0);
    EXPECT_EQ (s.runs, firstRun + 1);
    EXPECT_EQ (s.launched, 1);
    // The tick that ends a run leaves the next one at its start, without carrying time over.
    EXPECT_DOUBLE_EQ (s.time, 0.0);
}

TEST (CanalRoom, NotesAndCommandsThroughTheRoom)
{
    // Entering launches without an event; the stop command leaves the canal at its start; a note
    // launches a second encounter at its own pitch.
    RoomFixture fixture (Room::index);
    const TimedNote notes[] { { 67, 8.0 } };
    const TimedCommand commands[] { { 161, 1.0 } };
    const auto run = fixture.run (20.0, notes, commands);
    std::vector<int> launches;
    int merges = 0;
    for (const auto& e : run.events)
    {
        if (e.kind == launchKind)
            launches.push_back (e.note);
        merges += e.kind == merge ? 1 : 0;
    }
    // Holding just 67 shows both that the launch on entry is silent and that the played note is
    // the launch's pitch.
    EXPECT_EQ (launches, std::vector<int> { 67 });
    EXPECT_EQ (merges, 1);   // the first run stopped before its encounter
}

TEST (CanalRoom, StoredBlockRefusesWhatTheRoomCannotReach)
{
    // The writer stores drifted values brought into range, or refuses them.
    struct Case
    {
        const char* what;
        void (*spoil) (Room::State&);
        bool stored;
    };
    // Drifting quantities are clamped when written and still load. Counts outside their range and
    // values that are not finite make the writer fail, so there is no block to read back.
    const Case cases[] {
        { "time past the longest run", [] (Room::State& s) { s.time = 1400.5; }, true },
        { "frame offset past the longest drift", [] (Room::State& s) { s.frameOffset = -360.0; }, true },
        { "accumulator reaching one", [] (Room::State& s) { s.accumulator = 1.0; }, true },
        { "crest count above four", [] (Room::State& s) { s.crestCount = 5; }, false },
        { "more reference crossings than pairs", [] (Room::State& s) { s.referenceCount = 4; }, false },
        { "accumulator not finite", [] (Room::State& s) { s.accumulator = std::nan (""); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Room::State s;
        c.spoil (s);
        StateWriter writer;
        writer (s);
        ASSERT_EQ (writer.ok, c.stored);
        if (! c.stored)
            continue;
        const auto block = writer.getData();
        StateReader reader (block);
        Room::State back;
        reader (back);
        EXPECT_TRUE (reader.ok);
        EXPECT_LE (back.time, 1400.0);
        EXPECT_LE (std::abs (back.frameOffset), 351.0);
        EXPECT_LT (back.accumulator, 1.0);
    }

    // A stored crest count of 5 (the seventh value) is refused on reading.
    StateWriter writer;
    Room::State s;
    writer (s);
    auto block = writer.getData();
    // Each stored value takes eight bytes, so the seventh begins at byte 48. Changing the block
    // directly gets past the writer's own check and leaves the refusal to the reader.
    static_cast<char*> (block.getData())[6 * 8] = 5;
    StateReader reader (block);
    Room::State back;
    reader (back);
    EXPECT_FALSE (reader.ok);
}
} // namespace kinetara::test
