/*
 * Pins down how tracers walk on a lattice 64 cells wide and 40 high: where injection puts them,
 * how often they hop, and what the membrane, walls and probes do to them. The direct tests build a
 * State, fill it through injectTracers and step it with tick, then read the tracers, the
 * accumulators and the events in the returned batch. The accumulators link the two ends, because
 * crossings and probe hits gather there until a window of 18 ticks closes and reports them. Later
 * tests reach the same code through notes, commands, the state reader and writer, and the room
 * fixture's sound.
 */
#include "rooms/DiffusionRoom.h"
#include "state/StateDigest.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr int inject = kindNumber (EventKind::diffusionInject), pass = kindNumber (EventKind::diffusionPass),
                  reject = kindNumber (EventKind::diffusionReject), probeA = kindNumber (EventKind::diffusionProbeA);

    // Two runs count as the same when their digests match, so a test can compare whole states
    // without naming fields.
    std::uint64_t digestOf (const DiffusionRoom::State& s)
    {
        StateDigest digest;
        digest.add (s);
        return digest.result();
    }

    // Tracers of one species spread over columns 10..53 of the middle rows, away from the walls.
    DiffusionRoom::State spread (int species, int count)
    {
        DiffusionRoom::State s;
        // A y of 0.05 falls in row 20, so the tracers share that row, and i % 44 cycles through
        // columns 10 to 53. With 420 tracers a column holds 9 or 10. The nearest wall is 10 cells
        // away, out of reach of a single hop.
        for (int i = 0; i < count; ++i)
            DiffusionRoom::injectTracers (s, (float) DiffusionRoom::cellCentre (10 + i % 44, 20).x, 0.05f, species, 1, 0);
        return s;
    }

    // The bytes come back even when the writer reports failure, so a caller has to look at ok
    // before using them.
    juce::MemoryBlock written (DiffusionRoom::State& s, bool& ok)
    {
        StateWriter writer;
        writer.record (s, stateFormatVersion);
        ok = writer.ok;
        return writer.getData();
    }
} // namespace

TEST (DiffusionRoom, InjectionLandsInTheCellOfThePointOrTheNearestEdge)
{
    // Cells are 0.1 wide and the lattice starts at (-3.2, -2.0). For x = -1.9 that gives 1.3 /
    // 0.1, column 13. The huge values and the NaN check that the coordinate is brought into range
    // before it serves as a cell index.
    const struct
    {
        const char* what;
        float x, y;
        int column, row;
    } cases[] {
        { "the left injection point", -1.9f, 0.0f, 13, 20 },
        { "far off, right and below", 1e9f, -1e9f, 63, 0 },
        { "far off, left and above", -1e9f, 1e9f, 0, 39 },
        { "the largest finite float", std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 63, 0 },
        { "the far corner, one cell past the lattice", 3.2f, 2.0f, 63, 39 },
        { "just outside the left wall truncates to column 0", -3.25f, -2.05f, 0, 0 },
        { "not a number", std::nanf (""), std::nanf (""), 0, 0 },
    };
    for (const auto& c : cases)
    {
        DiffusionRoom::State s;
        const auto heard = DiffusionRoom::injectTracers (s, c.x, c.y, 1, 4, 0);
        ASSERT_TRUE (heard.engaged) << c.what;
        EXPECT_EQ (s.tracers[0].column, c.column) << c.what;
        EXPECT_EQ (s.tracers[0].row, c.row) << c.what;
        const auto at = DiffusionRoom::cellCentre (c.column, c.row);
        // The event reports the centre of the cell, not the requested point, scaled by 1.4: column
        // 13 has its centre at -1.85 and is heard at -2.59.
        EXPECT_FLOAT_EQ (heard.event.x, at.x * 1.4f) << c.what;
        EXPECT_FLOAT_EQ (heard.event.y, at.y * 1.4f) << c.what;
    }
}

TEST (DiffusionRoom, InjectionFillsUpTo420)
{
    // The energy is 3.3 plus 0.032 per tracer actually added, with that second part capped at 2.1.
    // Asking for 96 with 400 live adds 20, hence 3.3 + 0.64, while 96 into an empty room would
    // give 3.072 and meets the cap. A full room or a negative request adds nothing and engages no
    // event.
    const struct
    {
        int live, requested, species, added;
        float energy;
        int note;
    } cases[] {
        { 0, 36, 0, 36, 3.3f + 0.032f * 36.0f, 55 },
        { 0, 96, 1, 96, 3.3f + 2.1f, 62 },
        { 400, 96, 0, 20, 3.3f + 0.64f, 55 },
        { 420, 4, 1, 0, 0.0f, 0 },
        { 10, -5, 0, 0, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        DiffusionRoom::State s;
        s.count = c.live;
        // The two species clocks differ so that the startClock check below shows which of them was
        // copied.
        s.clocks = { 0.5, 0.75 };
        const auto heard = DiffusionRoom::injectTracers (s, 0.0f, 0.0f, c.species, c.requested, 12);
        EXPECT_EQ (s.count, c.live + c.added);
        EXPECT_EQ (heard.engaged, c.added > 0);
        if (! heard.engaged)
            continue;
        EXPECT_EQ (heard.event.kind, inject);
        EXPECT_FLOAT_EQ (heard.event.energy, c.energy);
        EXPECT_EQ (heard.event.note, 12 + c.note);
        const auto& last = s.tracers[(size_t) s.count - 1];
        EXPECT_EQ (last.species, c.species);
        EXPECT_EQ (last.startClock, s.clocks[(size_t) c.species]);
    }
}

// A tracer hops in a tick with probability 4 D dt / h², where h is the cell width of 0.1. For D =
// 0.24 that is 0.96 / 360 / 0.01 = 0.2667.
TEST (DiffusionRoom, HopRateFollowsTheDiffusivity)
{
    const struct
    {
        float D;
        double hops;
    } cases[] { { 0.0f, 0.0 }, { 0.24f, 0.266667 }, { 0.84f, 0.933333 } };
    for (const auto& c : cases)
    {
        DiffusionRoom::Parameters p;
        // A membrane could turn a hop back, and that tracer would then be counted as not having
        // moved.
        p.membrane = false;
        p.DA = c.D;
        auto s = spread (0, 420);
        int moved = 0, tries = 0;
        for (int round = 0; round < 20; ++round)
        {
            // Tracers are matched by index before and after the tick. This holds because none can
            // reach a wall in one hop, so no slot is refilled by another tracer.
            const auto before = s;
            DiffusionRoom::tick (s, p, dt, 0);
            for (int i = 0; i < s.count; ++i, ++tries)
                moved += s.tracers[(size_t) i].column != before.tracers[(size_t) i].column
                         || s.tracers[(size_t) i].row != before.tracers[(size_t) i].row;
            s = spread (0, 420);
            // A fresh spread starts from the default generator state, so without this mixing each
            // round would replay the same draws. The 20 rounds would then be worth no more than
            // one.
            s.random = before.random ^ (std::uint32_t) (round * 7919 + 1);
        }
        // 20 rounds of 420 tracers make 8400 tries. At a rate of 0.267 the standard error is about
        // 0.005, so the tolerance leaves roughly two and a half of them.
        EXPECT_NEAR ((double) moved / tries, c.hops, 0.012) << c.D;
    }
}

// One second of walking spreads each species as 4 D t predicts.
TEST (DiffusionRoom, MeanSquareDisplacementFollowsTheDiffusionLaw)
{
    DiffusionRoom::Parameters p;
    p.membrane = false;
    DiffusionRoom::State s;
    // Both species start in the middle of the lattice, column 31 and row 19, and together fill the
    // room to its limit of 420.
    DiffusionRoom::injectTracers (s, -0.05f, -0.05f, 0, 210, 0);
    DiffusionRoom::injectTracers (s, -0.05f, -0.05f, 1, 210, 0);
    for (int i = 0; i < 360; ++i)
        DiffusionRoom::tick (s, p, dt, 0);

    const auto stats = DiffusionRoom::tracerStatistics (s, p);
    // 360 ticks of 1/360 s make t = 1, so 4 D t is simply 4 D. Squared distances in two dimensions
    // scatter about as much as their mean, which leaves an error near 7 % for 210 tracers and
    // explains the 20 % allowed.
    const double law[] { 4.0 * p.DA, 4.0 * p.DB };
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ (stats[k].count, 210);
        EXPECT_NEAR (stats[k].predicted, law[k], 1e-5);
        EXPECT_NEAR (stats[k].msd, law[k], 0.2 * law[k]);
    }
}

// The membrane lies on the boundary to the left of the returned column, at column x 0.1 - 3.2. A
// divider of 0.33 gives 35.3 and so column 35, with the membrane at 0.3. The limits 1 and 63 leave
// at least one column on either side.
TEST (DiffusionRoom, MembraneColumnIsClampedToTheInnerBoundaries)
{
    const struct
    {
        float divider;
        int column;
    } cases[] { { 0.0f, 32 }, { -2.8f, 4 }, { 2.8f, 60 }, { -3.2f, 1 }, { -9.0f, 1 }, { 9.0f, 63 }, { 0.33f, 35 } };
    for (const auto& c : cases)
    {
        DiffusionRoom::Parameters p;
        p.divider = c.divider;
        EXPECT_EQ (DiffusionRoom::membraneColumn (p), c.column) << c.divider;
        EXPECT_NEAR (DiffusionRoom::membraneX (p), c.column * 0.1 - 3.2, 1e-6) << c.divider;
    }
}

TEST (DiffusionRoom, MembraneSortsCrossingsAndOffChangesNothing)
{
    const struct
    {
        const char* what;
        bool membrane;
        float passA;
        bool passes, rejections;
    } cases[] {
        { "closed to A", true, 0.0f, false, true },
        { "open to A", true, 1.0f, true, false },
        { "off", false, 0.0f, false, false },
    };
    std::uint64_t offDigest = 0;
    for (const auto& c : cases)
    {
        DiffusionRoom::Parameters p;
        p.membrane = c.membrane;
        p.passA = c.passA;
        // This diffusivity makes a tracer hop in about 93 % of ticks, so 200 of them next to the
        // membrane are practically certain to try a crossing within the second.
        p.DA = 0.84f;
        DiffusionRoom::State s;
        DiffusionRoom::injectTracers (s, -0.05f, 0.0f, 0, 200, 0);   // just left of the membrane
        int heardPass = 0, heardReject = 0;
        for (int i = 0; i < 360; ++i)
        {
            const auto batch = DiffusionRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                heardPass += batch.events[(size_t) e].kind == pass;
                heardReject += batch.events[(size_t) e].kind == reject;
            }
        }
        // Columns from 32 on lie right of the membrane. With it off tracers still get there, but
        // neither a pass nor a rejection is counted or heard.
        int right = 0;
        for (int i = 0; i < s.count; ++i)
            right += s.tracers[(size_t) i].column >= 32;
        EXPECT_EQ (heardPass > 0, c.passes) << c.what;
        EXPECT_EQ (heardReject > 0, c.rejections) << c.what;
        EXPECT_EQ (s.accumulators[DiffusionRoom::passes].total > 0, c.passes) << c.what;
        EXPECT_EQ (s.accumulators[DiffusionRoom::rejections].total > 0, c.rejections) << c.what;
        EXPECT_EQ (right > 0, c.passes || ! c.membrane) << c.what;

        if (! c.membrane)
        {
            // With the membrane off its transmission values play no part.
            p.passA = 1.0f;
            // The second run starts from the same default generator state and differs in passA
            // alone, 1 instead of 0. A draw spent on the transmission would shift the stream and
            // change the digest.
            DiffusionRoom::State again;
            DiffusionRoom::injectTracers (again, -0.05f, 0.0f, 0, 200, 0);
            for (int i = 0; i < 360; ++i)
                DiffusionRoom::tick (again, p, dt, 0);
            offDigest = digestOf (s);
            EXPECT_EQ (digestOf (again), offDigest);
        }
    }
}

// The walls absorb: the last tracer moves into the absorbed one's slot and is stepped in the same
// tick, so it still reports the probe it stands in.
TEST (DiffusionRoom, AbsorbedTracerIsReplacedByTheLastAndThatOneIsStepped)
{
    DiffusionRoom::Parameters p;
    p.absorb = true;
    p.membrane = false;
    p.DA = 1e6f;   // hops every tick
    p.DB = 0.0f;   // stands still and draws no words

    // A start of the stream whose first hop heads -x, out through the left wall.
    std::uint32_t seed = 1;
    // The first word of the stream goes to the decision whether to hop, and the top two bits of
    // the second pick one of four directions, with 1 meaning -x. The search works on a copy
    // because xorshift32 advances its argument.
    for (;; ++seed)
    {
        std::uint32_t r = seed;
        xorshift32 (r);
        if (xorshift32 (r) >> 30 == 1)
            break;
    }

    DiffusionRoom::State s;
    s.random = seed;
    // This tracer sits in column 0, row 30, and takes slot 0. It has to be injected first, so that
    // the one at the probe is last and moves into the freed slot.
    DiffusionRoom::injectTracers (s, -3.15f, 1.0f, 0, 1, 0);
    DiffusionRoom::injectTracers (s, p.probeAX, p.probeAY, 1, 1, 0);
    DiffusionRoom::tick (s, p, dt, 0);

    ASSERT_EQ (s.count, 1);
    EXPECT_EQ (s.tracers[0].species, 1);
    EXPECT_EQ (s.tracers[0].flags, 1);
    EXPECT_EQ (s.accumulators[DiffusionRoom::absorbed].total, 1u);
    EXPECT_EQ (s.accumulators[DiffusionRoom::probeA].total, 1u);
    // The absorbed position is that of the last cell inside the lattice, not a point beyond the
    // wall.
    EXPECT_FLOAT_EQ (s.accumulators[DiffusionRoom::absorbed].sumX, DiffusionRoom::cellCentre (0, 30).x);
}

// The tracers never move, so they stand in probe A throughout. The total reaches 36 in the first
// tick, but the event waits for the window to close, and later windows have nothing new to report.
TEST (DiffusionRoom, ProbeReportsEachTracerOnceFromTheFirstTick)
{
    DiffusionRoom::Parameters p;
    p.DA = 0.0f;
    DiffusionRoom::State s;
    DiffusionRoom::injectTracers (s, p.probeAX, p.probeAY, 0, 36, 5);
    DiffusionRoom::tick (s, p, dt, 5);
    EXPECT_EQ (s.accumulators[DiffusionRoom::probeA].total, 36u);
    EXPECT_EQ (s.accumulators[DiffusionRoom::probeB].total, 0u);

    int heard = 0;
    for (int i = 1; i < 360; ++i)
    {
        const auto batch = DiffusionRoom::tick (s, p, dt, 5);
        for (int e = 0; e < batch.count; ++e)
        {
            const auto& event = batch.events[(size_t) e];
            ASSERT_EQ (event.kind, probeA);
            EXPECT_FLOAT_EQ (event.energy, 6.25f);   // 0.72 log2 36 capped at 3
            EXPECT_EQ (event.note, 5 + 70);
            ++heard;
        }
    }
    EXPECT_EQ (heard, 1);
    EXPECT_EQ (s.accumulators[DiffusionRoom::probeA].total, 36u);
}

TEST (DiffusionRoom, OneWindowGathersItsCrossingsIntoOneEvent)
{
    DiffusionRoom::Parameters p;
    DiffusionRoom::State s;
    // The next tick is the 18th and closes the window. The room holds no tracers, so the values
    // set by hand below are all it can report.
    s.steps = 17;
    auto& passes = s.accumulators[DiffusionRoom::passes];
    // The fields are total, pending and the sums of x and y. Dividing the sums by 12 gives the
    // mean point (0.05, -0.25), heard at 1.4 times that. The energy is 3.25 + 0.72 log2 12 = 5.83.
    // Closing the window clears pending but leaves the total.
    passes = { 12, 12, 12 * 0.05f, 12 * -0.25f };
    const auto batch = DiffusionRoom::tick (s, p, dt, 0);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, pass);
    EXPECT_NEAR (batch.events[0].energy, 5.83, 0.005);
    EXPECT_FLOAT_EQ (batch.events[0].speed, batch.events[0].energy);
    EXPECT_FLOAT_EQ (batch.events[0].x, 0.07f);
    EXPECT_FLOAT_EQ (batch.events[0].y, -0.35f);
    EXPECT_EQ (batch.events[0].note, 65);
    EXPECT_EQ (passes.total, 12u);
    EXPECT_EQ (passes.pending, 0u);
}

TEST (DiffusionRoom, NotesAndCommandsInjectTheirSpecies)
{
    // A code of -1 marks a note row. Notes up to 66 inject species 0 on the left and 67 starts
    // species 1 on the right, each at a fixed point, whereas commands 20 and 21 use their own x:
    // 0.55 gives 3.75 / 0.1, column 37. Code 0 injects nothing.
    const struct
    {
        int note, code;
        float velocity, x;
        int species, count, column;
    } cases[] {
        { 66, -1, 1.0f, 0.0f, 0, 36, 13 },   // at -1.9
        { 67, -1, 1.0f, 0.0f, 1, 36, 50 },   // at 1.9, the mirror cell
        { 60, -1, 0.0f, 0.0f, 0, 13, 13 },   // 36 x 0.35 = 12.6
        { 0, 20, 0.0f, 0.55f, 0, 36, 37 },
        { 0, 21, 0.0f, -0.55f, 1, 36, 26 },
        { 0, 0, 0.0f, 0.55f, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        DiffusionRoom::Parameters p;
        DiffusionRoom::State s;
        double accumulator = 0.0;
        RoomRefs<DiffusionRoom> room { p, s, accumulator };
        ShortEventBatch out;
        if (c.code < 0)
            DiffusionRoom::onNote (room, c.note, c.velocity, 48, out);
        else
            DiffusionRoom::onCommand (room, { c.code, c.x, 0.0f, 0.0f, 0.0f, true, 48 }, out);
        EXPECT_EQ (s.count, c.count) << c.note << " " << c.code;
        EXPECT_EQ (out.count, c.count > 0 ? 1 : 0);
        if (c.count == 0)
            continue;
        EXPECT_EQ (s.tracers[0].species, c.species);
        EXPECT_EQ (s.tracers[0].column, c.column);
        EXPECT_EQ (out.events[0].note, 48 + (c.species == 0 ? 55 : 62));
    }
}

TEST (DiffusionRoom, SnapshotBlockRoundTripsMidRunAndRefusesWhatCannotBe)
{
    DiffusionRoom::Parameters p;
    // With absorbing walls tracers could be lost during the run, and the full count of 420 is
    // wanted here.
    p.absorb = false;
    auto s = spread (0, 210);
    DiffusionRoom::injectTracers (s, 1.0f, 1.0f, 1, 210, 0);
    // 100 ticks are five windows and 10 ticks more, so the state is saved in the middle of a
    // window.
    for (int i = 0; i < 100; ++i)
        DiffusionRoom::tick (s, p, dt, 0);
    ASSERT_EQ (s.count, 420);

    bool ok = false;
    const auto blob = written (s, ok);
    ASSERT_TRUE (ok);
    DiffusionRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_TRUE (reader.isExhausted());
    EXPECT_EQ (digestOf (read), digestOf (s));
    // Writing the loaded state again has to give the same bytes, which also covers anything the
    // digest might not tell apart.
    EXPECT_EQ (written (read, ok), blob);

    // Each case breaks one rule in a copy of a valid state, so a refusal can be traced to that
    // rule. The pending limit is 420 tracers x 18 ticks = 7560; 7561 is one too many, and the
    // total of 9000 keeps pending below total.
    const struct
    {
        const char* what;
        void (*spoil) (DiffusionRoom::State&);
    } cases[] {
        { "a 421st tracer", [] (DiffusionRoom::State& t) { t.count = 421; } },
        { "a generator stuck at 0", [] (DiffusionRoom::State& t) { t.random = 0; } },
        { "a start clock ahead of its species", [] (DiffusionRoom::State& t) { t.tracers[7].startClock = t.clocks[t.tracers[7].species] + 1.0; } },
        { "a row past the lattice", [] (DiffusionRoom::State& t) { t.tracers[3].row = 40; } },
        { "more pending than one window holds", [] (DiffusionRoom::State& t) { t.accumulators[2] = { 9000, 7561, 0.0f, 0.0f }; } },
    };
    for (const auto& c : cases)
    {
        auto spoilt = s;
        c.spoil (spoilt);
        StateWriter raw;
        raw.record (spoilt, stateFormatVersion);   // written as is: the writer fixes nothing here
        const auto bad = raw.getData();
        DiffusionRoom::State back;
        StateReader badReader (bad);
        EXPECT_FALSE (badReader.record (back, stateFormatVersion)) << c.what;
    }
}
} // namespace kinetara::test

namespace kinetara::test
{
// The tone reads the mean square displacement over both species, weighted by their counts, and
// sounds at its fixed level even before any tracer moved.
TEST (DiffusionRoom, LiveToneFollowsTheSpreadOfBothSpecies)
{
    RoomFixture room (DiffusionRoom::index);
    room.set (param::workshopListen, 1.0f);
    // No note has been played yet, so this run hears the tone at a displacement of 0.
    const auto quiet = room.run (0.5);
    EXPECT_GT (quiet.peak, 0.01f);
    EXPECT_EQ (room.soundEngine().workingSnapshot().liveSoundValue, 0.0);

    const std::vector<TimedNote> notes { { 60, 0.6, 127 }, { 72, 0.8, 64 }, { 72, 1.0, 64 } };   // since the fixture began
    room.run (2.0, notes);
    const auto& lab = room.laboratory();
    const auto stats = DiffusionRoom::tracerStatistics (lab.states().of<DiffusionRoom>(), lab.parameters<DiffusionRoom>());
    ASSERT_GT (stats[0].count, 0);
    // The counts have to differ, or a plain mean of the two displacements would pass as the
    // weighted one. Two softer notes of species 1 together outnumber the single loud note of
    // species 0.
    ASSERT_GT (stats[1].count, stats[0].count);
    const double g = (stats[0].count * stats[0].msd + stats[1].count * stats[1].msd) / (stats[0].count + stats[1].count);
    EXPECT_GT (g, 0.0);
    // Published a few ticks before the end of the run.
    EXPECT_NEAR (room.soundEngine().workingSnapshot().liveSoundValue, g, 0.01 * g);
}
} // namespace kinetara::test
