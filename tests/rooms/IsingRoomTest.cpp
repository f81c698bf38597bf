#include "rooms/IsingRoom.h"
#include "rooms/Laboratory.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr int side = IsingRoom::side;

    IsingRoom::State started (IsingRoom::Start pattern, const IsingRoom::Parameters& p = {})
    {
        IsingRoom::State s;
        auto start = p;
        start.initial = pattern;
        IsingRoom::restart (s, start);
        return s;
    }

    // All up but the first `rows` rows, which point down.
    IsingRoom::State rowsDown (int rows)
    {
        auto s = started (IsingRoom::allUp);
        for (int site = 0; site < rows * side; ++site)
            s.spins[(size_t) site] = -1;
        IsingRoom::restoreState (s);
        return s;
    }

    // The next tick runs a sweep.
    EventBatch sweep (IsingRoom::State& s, const IsingRoom::Parameters& p)
    {
        s.sweepAccumulator = std::max (s.sweepAccumulator, 1.0f - p.rate * dt);
        return IsingRoom::tick (s, p, dt, 0, 1.0f);
    }

    std::vector<int> kindsOf (const EventBatch& batch)
    {
        std::vector<int> kinds;
        for (int i = 0; i < batch.count; ++i)
            kinds.push_back (batch.events[(size_t) i].kind);
        return kinds;
    }

    juce::MemoryBlock written (const IsingRoom::State& s)
    {
        StateWriter writer;
        auto copy = s;
        EXPECT_TRUE (writer.record (copy, stateFormatVersion));
        return writer.getData();
    }
} // namespace

TEST (IsingRoom, TotalsFollowEveryFlipOfAHundredSweeps)
{
    IsingRoom::Parameters p;
    p.T = 2.27f;
    p.cycle = true;
    p.frequency = 0.75f;
    auto s = started (IsingRoom::random, p);
    while (s.sweepCount < 100)
        IsingRoom::tick (s, p, dt, 0, 1.0f);

    auto recomputed = s;
    IsingRoom::restoreState (recomputed);
    EXPECT_EQ (s.spinTotal, recomputed.spinTotal);
    EXPECT_EQ (s.bondSum, recomputed.bondSum);
    EXPECT_GT (s.acceptedFraction, 0.0f);
}

// The draw that picks a down spin among up spins is the largest a draw can be. The flip lowers the
// energy, so it must be taken: a threshold of 2^32 kept in 32 bits would refuse it. The seed puts
// that draw at the only attempt on the site; at kT 0.4 no other spin turns.
TEST (IsingRoom, AFlipThatLowersTheEnergyIsTakenEvenForTheLargestDraw)
{
    IsingRoom::Parameters p;
    p.T = 0.4f;
    auto s = started (IsingRoom::allUp, p);
    s.spins[359] = -1;
    IsingRoom::restoreState (s);
    s.random = 0x2dbe84ec;
    sweep (s, p);
    EXPECT_EQ (s.spinTotal, IsingRoom::sites);
    EXPECT_FLOAT_EQ (s.acceptedFraction, 1.0f / (float) IsingRoom::sites);
}

TEST (IsingRoom, PaintingWrapsAndIsSilentOverItsOwnSign)
{
    auto s = started (IsingRoom::allUp);
    EXPECT_FALSE (IsingRoom::paintSpins (s, 0, 5, 1));

    ASSERT_TRUE (IsingRoom::paintSpins (s, 0, 5, -1));
    for (const int column : { 26, 27, 0, 1, 2 })
        EXPECT_EQ (s.spins[(size_t) (5 * side + column)], -1) << column;
    EXPECT_EQ (s.spins[(size_t) (5 * side + 25)], 1);
    EXPECT_EQ (s.spins[(size_t) (5 * side + 3)], 1);
    EXPECT_EQ (s.spinTotal, IsingRoom::sites - 2 * 13);
    auto recomputed = s;
    IsingRoom::restoreState (recomputed);
    EXPECT_EQ (s.bondSum, recomputed.bondSum);

    EXPECT_FALSE (IsingRoom::paint (s, 0.0f, 5.0f, 1, 60).engaged);
    const auto up = IsingRoom::paint (s, 0.0f, 5.0f, 0, 60);
    ASSERT_TRUE (up.engaged);
    EXPECT_EQ (up.event.kind, kindNumber (EventKind::isingSeed));
    EXPECT_EQ (up.event.note, 132);
    EXPECT_FLOAT_EQ (up.event.x, (0.5f / 28.0f - 0.5f) * 8.0f);
    EXPECT_FLOAT_EQ (up.event.y, (5.5f / 28.0f - 0.5f) * 5.0f);
    EXPECT_FLOAT_EQ (up.event.speed, 2.9f);
}

// A stored take can hold any float; the cell is clamped before it is truncated.
TEST (IsingRoom, PaintCoordinatesAreClampedBeforeTruncation)
{
    const struct { float value; int cell; } cases[] {
        { -3.0f, 0 }, { 40.0f, 27 }, { 1e30f, 27 }, { -1e30f, 0 }, { 13.9f, 13 }, { 27.99f, 27 }, { 0.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (IsingRoom::latticeCell (c.value), c.cell) << c.value;
}

TEST (IsingRoom, AtTwoSweepsPerSecondASweepTakes180Ticks)
{
    IsingRoom::Parameters p;
    p.rate = 2.0f;
    auto s = started (IsingRoom::split, p);
    std::vector<int> sweepTicks;
    for (int tick = 1; tick <= 4 * 180; ++tick)
    {
        const auto before = s.sweepCount;
        IsingRoom::tick (s, p, dt, 0, 1.0f);
        if (s.sweepCount != before)
            sweepTicks.push_back (tick);
    }
    EXPECT_EQ (sweepTicks, (std::vector<int> { 180, 360, 540, 720 }));
}

// The polarity changes only across the whole band |m| <= 0.13; a first polarity is no reversal.
TEST (IsingRoom, AReversalNeedsMToCrossTheWholeBand)
{
    IsingRoom::Parameters p;
    p.T = 0.4f;
    const struct { int sign; int rowsDown; int event; int after; float x; int note; } cases[] {
        { 1, 20, 1, -1, -2.0f, 52 },   // m -0.43
        { -1, 8, 1, 1, 2.0f, 64 },     // m 0.43
        { 1, 14, 0, 1, 0.0f, 0 },      // m 0
        { 0, 20, 0, -1, 0.0f, 0 },
        { -1, 20, 0, -1, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sign * 100 + c.rowsDown);
        auto s = rowsDown (c.rowsDown);
        s.sign = (std::int8_t) c.sign;
        s.ordered = true;
        const auto batch = sweep (s, p);
        EXPECT_EQ (s.sign, c.after);
        ASSERT_EQ (kindsOf (batch), c.event != 0 ? std::vector<int> { kindNumber (EventKind::isingReversal) } : std::vector<int> {});
        if (c.event != 0)
        {
            EXPECT_FLOAT_EQ (batch.events[0].x, c.x);
            EXPECT_EQ (batch.events[0].note, c.note);
        }
    }

    // Driven all the way over by the field: one reversal, whatever the sweeps inside the band do.
    auto s = started (IsingRoom::allUp, p);
    p.T = 1.5f;
    p.H = -2.0f;
    int reversals = 0;
    for (int i = 0; i < 360 * 4; ++i)
        for (const int kind : kindsOf (IsingRoom::tick (s, p, dt, 0, 1.0f)))
            reversals += kind == kindNumber (EventKind::isingReversal) ? 1 : 0;
    EXPECT_LT (IsingRoom::measure (s), -0.9f);
    EXPECT_EQ (reversals, 1);
}

TEST (IsingRoom, ResetOfAllRoomsKeepsTheRestartCount)
{
    Laboratory lab;
    lab.setActiveRoom (IsingRoom::index);
    lab.restartActiveRoom();
    lab.resetAll();
    const auto& s = lab.states().of<IsingRoom>();
    EXPECT_EQ (s.restartCount, 2);
    EXPECT_TRUE (s.initialised);

    lab.setActiveRoom (CircuitRoom::index);
    lab.resetAll();
    EXPECT_EQ (s.restartCount, 2);
    EXPECT_FALSE (s.initialised);
}

// The spins follow only for a lattice that was set up: a take made before the room ever ran holds
// none, and must read back.
TEST (IsingRoom, SnapshotBlockRoundTripsRunningAndNeverStartedLattices)
{
    IsingRoom::Parameters p;
    p.cycle = true;
    auto running = started (IsingRoom::random, p);
    IsingRoom::pulseField (running, 1.3f);
    for (int i = 0; i < 200; ++i)
        IsingRoom::tick (running, p, dt, 0, 1.0f);

    for (const auto& original : { running, IsingRoom::State {} })
    {
        SCOPED_TRACE (original.initialised);
        const auto blob = written (original);
        IsingRoom::State read;
        read.spinTotal = 99;
        StateReader reader (blob);
        ASSERT_TRUE (reader.record (read, stateFormatVersion));
        EXPECT_EQ (written (read), blob);
        if (original.initialised)
        {
            EXPECT_EQ (read.spins, original.spins);
            EXPECT_EQ (read.spinTotal, original.spinTotal);
            EXPECT_EQ (read.bondSum, original.bondSum);
        }
    }

    // A set-up lattice with a spin of 0 is refused.
    auto damaged = running;
    damaged.spins[400] = 0;
    StateWriter writer;
    EXPECT_FALSE (writer.record (damaged, stateFormatVersion));
}

// A paint command reaches the lattice only while room 10 runs in the Experiments area; its cell
// is clamped however far off the stored coordinates lie.
TEST (IsingRoom, PaintCommandActsOnlyInTheRoom)
{
    UiCommand paint;
    paint.type = UiCommandType::paintSpin;
    paint.x = 1e30f;
    paint.y = -1e30f;
    paint.code = 1;
    const std::vector<UiCommand> commands { paint };

    RoomFixture room (IsingRoom::index);
    room.set (param::isingInitial, (float) IsingRoom::allUp);
    room.block (64);
    const auto& s = room.laboratory().states().of<IsingRoom>();
    ASSERT_EQ (s.spinTotal, IsingRoom::sites);

    const struct { const char* name; ParameterIndex parameter; float value; int room; } elsewhere[] {
        { "area off", param::workshopActive, 0.0f, IsingRoom::index },
        { "another room", param::workshopActive, 1.0f, CircuitRoom::index },
    };
    for (const auto& c : elsewhere)
    {
        SCOPED_TRACE (c.name);
        room.set (c.parameter, c.value);
        room.choose (c.room);
        room.block (64);
        room.block (64, {}, commands);
        EXPECT_EQ (s.spinTotal, IsingRoom::sites);
    }

    room.set (param::workshopActive, 1.0f);
    room.choose (IsingRoom::index);
    room.block (64);
    room.block (64, {}, commands);
    EXPECT_EQ (s.spins[27], -1);
    EXPECT_EQ (s.spins[(size_t) (2 * side + 27)], -1);
    EXPECT_EQ (s.spinTotal, IsingRoom::sites - 2 * 13);
}

TEST (IsingRoom, NotesPulseTheFieldSignedByTheirSideOfMiddleC)
{
    const struct { int note; float velocity; float field; } cases[] {
        { 60, 1.0f, 2.0f }, { 59, 1.0f, -2.0f }, { 72, 0.0f, 0.45f }, { 48, 0.5f, -1.225f },
    };
    for (const auto& c : cases)
    {
        IsingRoom::Parameters p;
        IsingRoom::State s;
        double accumulator = 0.0;
        ShortEventBatch out;
        IsingRoom::onNote ({ p, s, accumulator }, c.note, c.velocity, 0, out);
        EXPECT_FLOAT_EQ (s.pulseField, c.field) << c.note;
        EXPECT_FLOAT_EQ (s.pulseTime, 0.85f);
        EXPECT_EQ (out.count, 0);
    }
}
} // namespace kinetara::test
