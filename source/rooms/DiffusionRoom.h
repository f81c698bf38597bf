#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 19: tracers of two species walk a 64 x 40 lattice of 0.1 µm cells; a selective membrane
// passes each species with its own probability, two probes report each tracer's first arrival and
// the outer walls reflect or absorb. Room units are micrometres, the chamber spans x -3.2..3.2 and
// y -2..2. Membrane, probe and wall events are gathered and sound twenty times a second.
struct DiffusionRoom
{
    static constexpr int index = 19;

    struct Parameters
    {
        float DA = 0.24f, DB = 0.52f;           // µm² per second
        float passA = 0.8f, passB = 0.2f;       // probability per attempt
        float divider = 0.0f;                   // membrane position, µm
        float probeRadius = 0.32f;
        float probeAX = -1.15f, probeAY = -0.8f;
        float probeBX = 1.15f, probeBY = 0.8f;
        std::int32_t burst = 36;                // tracers per injection
        bool membrane = true;
        bool absorb = false;
        bool density = true;                    // the view's overlay
    };

    struct Tracer
    {
        std::uint8_t column = 0, row = 0;
        std::uint8_t startColumn = 0, startRow = 0;
        std::uint8_t species = 0;               // 0 = A, 1 = B
        std::uint8_t flags = 0;                 // bit 0: probe A reached, bit 1: probe B
        double startClock = 0.0;                // the species' clock at injection
    };

    static_assert (sizeof (Tracer) == 16);

    // Gathered between two sounding windows.
    struct Accumulator
    {
        std::uint32_t total = 0, pending = 0;
        float sumX = 0.0f, sumY = 0.0f;
    };

    enum Tally
    {
        passes,
        rejections,
        probeA,
        probeB,
        absorbed,
        tallyCount
    };

    static constexpr int capacity = 420;
    static constexpr int columns = 64, rows = 40;
    static constexpr double cell = 0.1;
    static constexpr int window = 18;   // ticks of 1/360 s between sounding windows
    static constexpr std::uint32_t randomStart = 0xEB943127u;

    struct State
    {
        std::array<Tracer, capacity> tracers {};
        std::array<Accumulator, tallyCount> accumulators {};
        std::array<double, 2> clocks {};        // per species, the sum of 4 D dt: the predicted mean square displacement
        std::uint32_t random = randomStart;
        std::uint64_t steps = 0;
        std::int32_t count = 0;
    };

    struct SpeciesStatistics
    {
        std::int32_t count = 0;
        std::int32_t left = 0;                  // left of the membrane
        double msd = 0.0;                       // µm², measured from the start cells
        double predicted = 0.0;                 // µm², the mean of 4 D t
    };

    using Statistics = std::array<SpeciesStatistics, 2>;

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::diffusionInject;
    static constexpr EventKind lastKind = EventKind::diffusionOut;
    static constexpr RoomBounds bounds { -4.48f, 4.48f, -2.8f, 2.8f };
    static constexpr std::array<int, 2> commandCodes { 20, 21 };
    static constexpr int snapshotGate = 31;

    struct Centre
    {
        float x = 0.0f, y = 0.0f;
    };

    static Centre cellCentre (int column, int row) noexcept
    {
        return { (float) ((column + 0.5) * cell - 3.2), (float) ((row + 0.5) * cell - 2.0) };
    }

    // The boundary column c: cells with column < c lie left of the membrane.
    static int membraneColumn (const Parameters& p) noexcept;
    static float membraneX (const Parameters& p) noexcept { return (float) (membraneColumn (p) * cell - 3.2); }
    static Statistics tracerStatistics (const State& state, const Parameters& p) noexcept;

    // Adds up to `requested` tracers of the species at the cell holding the point (the nearest
    // edge cell for a point outside the chamber), as many as there is room for.
    static OptionalEvent injectTracers (State& state, float x, float y, int species, int requested, int root) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room; notes below 67 inject species A on the left, from 67
    // species B on the right; codes 20 and 21 inject A or B at the command's point.
    static bool bind (RoomRefs<DiffusionRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<DiffusionRoom> room) noexcept;
    static void onNote (RoomRefs<DiffusionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<DiffusionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<DiffusionRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.DA, p.DB, p.passA, p.passB, p.divider, p.probeRadius, p.probeAX, p.probeAY, p.probeBX, p.probeBY);
    io.int32 (p.burst);
    io (p.membrane, p.absorb, p.density);
}

// A tracer's start clock is checked against its species' clock by the state.
template <class Io, RecordOf<DiffusionRoom::Tracer> T>
void describe (Io& io, T& t)
{
    io.uint8 (t.column, t.row, t.startColumn, t.startRow, t.species, t.flags);
    io.check (t.column < DiffusionRoom::columns && t.row < DiffusionRoom::rows && t.startColumn < DiffusionRoom::columns
              && t.startRow < DiffusionRoom::rows && t.species <= 1 && t.flags <= 3);
    io (t.startClock);
}

template <class Io, RecordOf<DiffusionRoom::Accumulator> A>
void describe (Io& io, A& a)
{
    io.uint32 (a.total, a.pending);
    // At most every tracer in every tick of one window.
    io.check (a.pending <= a.total && a.pending <= (std::uint32_t) (DiffusionRoom::capacity * DiffusionRoom::window));
    io (a.sumX, a.sumY);
}

template <class Io, RecordOf<DiffusionRoom::State> S>
void describe (Io& io, S& s)
{
    io.int32 (s.count);
    io.count (s.steps);
    io.uint32 (s.random);
    io (s.clocks);
    io.check (s.count >= 0 && s.count <= DiffusionRoom::capacity && s.random != 0 && s.clocks[0] >= 0.0 && s.clocks[1] >= 0.0
              && std::isfinite (s.clocks[0]) && std::isfinite (s.clocks[1]));
    if (! io.ok)
        return;

    for (int i = 0; i < s.count && io.ok; ++i)
    {
        auto& t = s.tracers[(size_t) i];
        io (t);
        io.check (t.startClock >= 0.0 && t.startClock <= s.clocks[t.species <= 1 ? t.species : 0]);
    }
    io (s.accumulators);
}
} // namespace kinetara
