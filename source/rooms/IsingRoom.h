#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 10: a 28 x 28 lattice of spins with periodic edges and nearest-neighbour coupling J = 1,
// evolved by Metropolis sweeps at a set temperature in a field that can be cycled or pulsed. It
// sounds polarity reversals, the crossing of an ordering threshold, large jumps of the
// magnetization within one sweep and painted domains.
struct IsingRoom
{
    static constexpr int index = 10;
    static constexpr int side = 28;
    static constexpr int sites = side * side;

    enum Start : std::int32_t
    {
        random = 0,
        allUp = 1,
        allDown = 2,
        split = 3
    };

    struct Parameters
    {
        std::int32_t initial = split;
        float T = 2.15f;           // kT / J
        float H = 0.0f;            // H / J
        float rate = 15.0f;        // sweeps per second
        float amplitude = 1.6f;    // of the field cycle
        float frequency = 0.11f;   // field cycles per second
        float order = 0.74f;       // the |m| that counts as ordered
        bool cycle = false;
    };

    struct State
    {
        std::array<std::int8_t, sites> spins {};   // row-major, +1 or -1; all 0 before the first restart
        std::int32_t spinTotal = 0;                // M
        std::int32_t bondSum = 0;                  // -sum of s (s_right + s_down): the exchange energy
        std::int8_t sign = 0;                      // +1, -1, or 0 before m first left the band around 0
        std::int64_t sweepCount = 0;
        std::int64_t restartCount = 0;             // kept by the reset of all rooms
        std::uint32_t random = seed;
        float cyclePhase = 0.0f;                   // turns
        float sweepAccumulator = 0.0f;
        float acceptedFraction = 0.0f;             // flips of the last sweep / sites
        float pulseField = 0.0f;
        float pulseTime = 0.0f;                    // seconds left
        float jumpRefractory = 0.0f;               // seconds
        bool ordered = false;
        bool initialised = false;
    };

    // The room's row: the shared clock, its event kinds and where they lie, the command codes it
    // takes. Code 0 has no action of this room: the laboratory takes it as the restart of room 0's
    // light pulse.
    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::isingReversal;
    static constexpr EventKind lastKind = EventKind::isingSeed;
    static constexpr RoomBounds bounds { -4.0f, 4.0f, -2.5f, 2.5f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 22;

    static constexpr std::uint32_t seed = 0x7B0A29DD;
    static constexpr float signBand = 0.13f;          // |m| above it has a polarity
    static constexpr float orderHysteresis = 0.07f;
    static constexpr float jumpThreshold = 0.1f;
    static constexpr float pulseSeconds = 0.85f;
    static constexpr float pulseLimit = 2.0f;

    // Left, right, up and down of every site, wrapping at the edges.
    static const std::array<std::array<std::int16_t, 4>, sites> neighbours;

    // A fresh lattice in the start pattern; counts the restart.
    static void restart (State& state, const Parameters& p) noexcept;
    // The spin total and bond sum from the spins (after the spins were restored).
    static void restoreState (State& state) noexcept;

    static float measure (const State& state) noexcept { return (float) state.spinTotal / (float) sites; }
    static float externalField (const State& state, const Parameters& p) noexcept;
    static float energyPerSpin (const State& state, const Parameters& p) noexcept;

    // A field pulse of `value`, held to +-2, for 0.85 s.
    static void pulseField (State& state, float value) noexcept;
    // Sets the 13 cells of the diamond |dx| + |dy| <= 2 around (column, row) to `sign`, wrapping;
    // true when any spin changed.
    static bool paintSpins (State& state, int column, int row, int sign) noexcept;

    // A lattice coordinate of an editor command, clamped while still a float: the command may come
    // back from a stored take with any value, and truncating one beyond the int range is undefined.
    static int latticeCell (float coordinate) noexcept;
    // The editor's paint command: code 0 paints up, any other down. Engaged when a spin changed.
    static OptionalEvent paint (State& state, float column, float row, int code, int root) noexcept;

    static EventBatch tick (State& state, const Parameters& p, float dt, int root, float timeScale) noexcept;

    // Roles. The binding restarts on entry, when the start pattern changes and whenever the
    // lattice was never set up (even while a restored state is kept). A note pulses the field.
    static void restart (RoomRefs<IsingRoom> room) noexcept { restart (room.state, room.parameters); }
    static bool bind (RoomRefs<IsingRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void onNote (RoomRefs<IsingRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void keepAcrossReset (const State& before, State& after) noexcept { after.restartCount = before.restartCount; }
};

template <class Io, RecordOf<IsingRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.initial);
    io (p.T, p.H, p.rate, p.amplitude, p.frequency, p.order, p.cycle);
}

// The running part follows only once the lattice was set up: before that the spins are all 0.
template <class Io, RecordOf<IsingRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.initialised);
    io.count (s.restartCount);
    if (! s.initialised)
        return;

    io.clamped (-1, 1, s.sign);
    io.count (s.sweepCount);
    io.uint32 (s.random);
    io.check (s.random != 0);
    io.phase (s.cyclePhase, s.sweepAccumulator);
    io.clamped (0.0f, 1.0f, s.acceptedFraction);
    io.magnitude (IsingRoom::pulseLimit, s.pulseField);
    io.clamped (0.0f, IsingRoom::pulseSeconds, s.pulseTime);
    io.kept (s.jumpRefractory, [] (float v) { return v < 0.0f ? 0.0f : v; }, [] (float v) { return v >= 0.0f; });
    io (s.ordered);
    io.int8 (s.spins);
    bool valid = true;
    for (const auto spin : s.spins)
        valid = valid && (spin == 1 || spin == -1);
    io.check (valid);

    if constexpr (Io::reading)
        if (io.ok)
            IsingRoom::restoreState (s);
}
} // namespace kinetara
