#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 21: the Gray-Scott model of two reacting, diffusing chemicals U and V on an 80 x 48 grid.
// A brush seeds or washes V; two probes sound when V at their point rises above or falls below a
// threshold, and the room sounds when the number of V islands changes. Positions are normalised,
// -1..1 on each axis, over the first to the last cell centre.
struct ReactionRoom
{
    static constexpr int index = 21;
    static constexpr int columns = 80, rows = 48, cells = columns * rows;

    struct Probe
    {
        float x = 0.0f, y = 0.0f;
    };

    struct Parameters
    {
        float feed = 0.0545f;       // per iteration
        float kill = 0.062f;        // decay, per iteration
        float Du = 0.16f, Dv = 0.08f;   // cells² per iteration
        float rate = 180.0f;        // iterations per second
        float brush = 5.0f;         // cells
        float threshold = 0.18f;    // V concentration
        std::array<Probe, 2> probes { { { -0.28f, -0.25f }, { 0.32f, 0.25f } } };
        std::int32_t initial = 2;   // Blank, Centre seed, Five seeds
        bool wrap = true;
    };

    using Field = std::array<float, cells>;   // cell (c, r) at c + 80 r

    struct State
    {
        Field U {}, V {};
        double clock = 0.0;              // fraction of the next iteration
        std::uint64_t iterations = 0;    // since the restart
        std::array<bool, 2> above {};    // probe A, B above the threshold
        std::int32_t islands = 0;        // at the last count
        std::int32_t cellsAbove = 0;
        bool initialised = false;
    };

    // What the panel reads besides the state's copy.
    struct View
    {
        std::array<float, 2> probeSamples {};
        float unused = 0.0f;
        std::uint64_t iterations = 0;
        std::int32_t islands = 0, cellsAbove = 0;
    };

    struct Count
    {
        std::int32_t islands = 0, cellsAbove = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::reactionSeed;
    static constexpr EventKind lastKind = EventKind::reactionDecrease;
    static constexpr RoomBounds bounds { -4.3f, 4.3f, -2.7f, 2.7f };
    static constexpr std::array<int, 3> commandCodes { 26, 27, 28 };
    static constexpr int snapshotGate = 33;

    static constexpr float timeStep = 0.75f;
    static constexpr float hysteresis = 0.87f;   // an above probe stays above down to this share of the threshold

    static float sampleField (const Field& field, float x, float y) noexcept;
    static void iterate (State& state, const Parameters& p) noexcept;
    // Components of more than 3 four-connected cells with V at or above the threshold.
    static Count countIslands (const State& state, const Parameters& p) noexcept;
    static OptionalEvent applyBrush (State& state, const Parameters& p, float x, float y, float radius, bool wash, int root) noexcept;
    static void restart (State& state, const Parameters& p, int pattern) noexcept;
    static View buildDisplay (const State& state, const Parameters& p) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. The binding restarts on entry and when the start pattern changes, and whenever the
    // dish was never set up (even while a restored state is kept). A note brushes on a circle of
    // pitch classes, washing below 60; codes 26 and 27 seed and wash at their point, 28 clears.
    static bool bind (RoomRefs<ReactionRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<ReactionRoom> room) noexcept { restart (room.state, room.parameters, room.parameters.initial); }
    static void onNote (RoomRefs<ReactionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<ReactionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& state, View& view) noexcept { view = buildDisplay (state, p); }
};

template <class Io, RecordOf<ReactionRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.feed, p.kill, p.Du, p.Dv, p.rate, p.brush, p.threshold);
    io (p.probes[0].x, p.probes[0].y, p.probes[1].x, p.probes[1].y);
    io.int32 (p.initial);
    io (p.wrap);
}

template <class Io, RecordOf<ReactionRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.clock);
    io.count (s.iterations);
    io.int32 (s.islands, s.cellsAbove);
    io.check (s.islands >= 0 && s.islands <= s.cellsAbove && s.cellsAbove <= ReactionRoom::cells);
    io (s.initialised);
    io (s.above[0], s.above[1]);
    if (! io.ok || ! s.initialised)
        return;
    for (auto& u : s.U)
        io.clamped (0.0f, 1.5f, u);
    for (auto& v : s.V)
        io.clamped (0.0f, 1.5f, v);
}
} // namespace kinetara
