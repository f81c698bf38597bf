#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 5: a charged capacitor released into a series R-L-C loop. The room follows the exact
// solution of the loop, slowed down 200 times, and sounds the release and every zero crossing of
// the capacitor voltage while the oscillation is still strong.
struct CircuitRoom
{
    static constexpr int index = 5;
    static constexpr int snapshotGate = 17;   // the take version its snapshot block arrived with

    struct Parameters
    {
        float R = 12.0f;     // ohms
        float L = 10.0f;     // mH
        float C = 5.0f;      // microfarads
        float V0 = 8.0f;     // volts
    };

    struct State
    {
        double t = 0.0;          // seconds of circuit time since the release
        float vc = 0.0f;         // the voltage of the last release
        std::uint8_t running = 0;
    };

    struct Response
    {
        double voltage = 0.0;
        double current = 0.0;    // amperes, negative while the capacitor discharges
    };

    // The room's row: the shared clock, its event kinds and where they lie, the command codes it
    // takes.
    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::circuitRelease;
    static constexpr EventKind lastKind = EventKind::circuitFalling;
    static constexpr RoomBounds bounds { -3.9f, 0.0f, -1.55f, 0.0f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr double slowDown = 200.0;
    static constexpr double timeCap = 60.0;
    static constexpr double crossingThreshold = 0.012;   // volts of characteristic impedance x current

    static double angularFrequency (const Parameters& p) noexcept;
    static double criticalResistance (const Parameters& p) noexcept;
    static double dampingRatio (const Parameters& p) noexcept;
    static Response responseAt (const Parameters& p, double t, double vc) noexcept;

    // Charges to `voltage` and releases; the caller clears the shared tick accumulator.
    static SoundEvent discharge (State& state, float voltage, int root) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // What the binding does when the circuit's values change: time and voltage 0, not running.
    static void stop (State& state) noexcept { state = State {}; }

    // Roles. The binding stops the circuit on entry and when R, L or C change (V0 acts only at the
    // next release); the room never restarts. A note releases at (0.2 + 0.8 velocity) V0, code 0
    // at V0.
    static bool bind (RoomRefs<CircuitRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void onNote (RoomRefs<CircuitRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<CircuitRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<CircuitRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.R, p.L, p.C, p.V0);
}

// Also the room's block of a take's start state.
template <class Io, RecordOf<CircuitRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, CircuitRoom::timeCap, s.t);
    io.clamped (0.0f, 20.0f, s.vc);
    io.flags (s.running);
}
} // namespace kinetara
