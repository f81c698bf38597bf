#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kinetara
{
// Room 39: a resistively and capacitively shunted Josephson junction under a DC bias (optionally
// swept), a microwave current and current impulses. The phase runs in the junction's own time;
// currents are in units of the critical current Ic, voltages in units of Ic R, so the normalised
// DC voltage is the mean phase rate.
struct JunctionRoom
{
    static constexpr int index = 39;

    // The defaults as the parameters deliver them, in single precision.
    struct Parameters
    {
        double bias = 1.12f;
        double rf = 0.8f;              // microwave amplitude
        double frequency = 0.75f;      // Omega, of the junction frequency
        double beta = 0.4f;            // McCumber
        double ic = 8.0f;              // microampere
        double resistance = 15.0f;     // ohm
        double pulse = 0.42f;
        double clock = 16.0f;          // junction time units per second
        double gate = 0.6f;
        double sweepSpan = 0.95f;
        double sweepPeriod = 560.0f;
        double traceSpan = 48.0f;      // display only
        bool sweep = false;
        bool display = false;         // display only: the current-voltage trace
    };

    static constexpr int ringSize = 8;

    struct State
    {
        double phase = 0.0;             // [-pi, pi)
        double rate = 0.0;              // dphi/dt, the instantaneous voltage
        double microwavePhase = 0.0;    // [0, 2 pi)
        double time = 0.0;
        double filteredVoltage = 0.0;
        double impulse = 0.0;           // decaying current impulse
        double sweepPhase = 0.0;        // [0, 1)
        double accumulator = 0.0;       // fractions of a step of the room's own clock
        std::int64_t winding = 0;       // whole turns the wrap removed
        double lastTurns = 0.0;         // unwrapped phase at the last microwave cycle, turns
        std::int64_t cycleCount = 0;    // 0..9
        std::int64_t ringIndex = 0;     // 0..7
        std::int32_t lockedStep = 0;
        bool locked = false;
        bool pendingUnlock = false;
        bool gateHigh = false;
        std::array<double, ringSize> ring {};   // phase advance per microwave cycle, turns
    };

    // The currents and the averaged voltage the panel shows.
    struct View
    {
        double biasCurrent = 0.0;
        double totalCurrent = 0.0;
        double averageVoltage = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::junctionPulse;
    static constexpr EventKind lastKind = EventKind::junctionStrobe;
    static constexpr RoomBounds bounds { -2.7f, 2.7f, 0.0f, 0.0f };
    static constexpr std::array<int, 3> commandCodes { 0, 64, 65 };
    static constexpr int snapshotGate = 51;

    static constexpr double maxImpulse = 4.0;
    static constexpr double maxStepsPerSecond = 1800.0;
    static constexpr double voltsToHertz = 483597848416984.0;   // 2e / h

    // The integration step: resolves the microwave period and the junction's own time.
    static double stepSize (const Parameters& p) noexcept
    {
        return std::min ({ 0.045, 0.28 * p.beta, 2.0 * std::numbers::pi / (90.0 * p.frequency) });
    }

    struct Step
    {
        int slips = 0;   // signed whole turns the wrap removed
        bool lock = false, unlock = false, strobe = false;
    };

    static Step stepJunction (State& state, const Parameters& p, double h) noexcept;
    static EventBatch tick (State& state, const Parameters& p, double h, int root) noexcept;
    static SoundEvent applyCurrentImpulse (State& state, const Parameters& p, double amount, int note) noexcept;
    static void resetLockDetector (State& state) noexcept;

    static double biasCurrent (const Parameters& p, const State& s) noexcept;
    static double totalCurrent (const Parameters& p, const State& s) noexcept;
    static double averageVoltage (const Parameters& p, const State& s) noexcept;
    static double characteristicVoltage (const Parameters& p) noexcept { return p.ic * 1e-6 * p.resistance; }
    static double characteristicFrequency (const Parameters& p) noexcept { return voltsToHertz * characteristicVoltage (p); }

    // Roles. Entry restarts the room; the clock steps it at most 1800 times a second.
    static bool bind (RoomRefs<JunctionRoom> room, const Parameters& next, BindingCall call) noexcept;
    // Appends to `out`: a batch returned by value would be cleared on every sample.
    static void tickSample (State& state, const Parameters& p, const RoomSampleTick& sample, EventBatch& out) noexcept;
    static void restart (RoomRefs<JunctionRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<JunctionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<JunctionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& s, View& view) noexcept
    {
        view = { biasCurrent (p, s), totalCurrent (p, s), averageVoltage (p, s) };
    }
};

template <class Io, RecordOf<JunctionRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.bias, p.rf, p.frequency, p.beta, p.ic, p.resistance, p.pulse, p.clock, p.gate, p.sweepSpan, p.sweepPeriod, p.traceSpan,
        p.sweep, p.display);
}

template <class Io, RecordOf<JunctionRoom::State> S>
void describe (Io& io, S& s)
{
    constexpr double pi = std::numbers::pi;
    io.kept (s.phase, [] (double v) { return std::isfinite (v) ? v - 2.0 * pi * std::floor ((v + pi) / (2.0 * pi)) : v; },
             [] (double v) { return v >= -pi && v < pi; });
    io.magnitude (18.0, s.rate);
    io.wrapped (2.0 * pi, s.microwavePhase);
    io.kept (s.time, [] (double v) { return v < 0.0 ? 0.0 : v; }, [] (double v) { return v >= 0.0; });
    io.magnitude (18.0, s.filteredVoltage);
    io.magnitude (JunctionRoom::maxImpulse, s.impulse);
    io.phase (s.sweepPhase, s.accumulator);
    io.int64 (s.winding);
    io (s.lastTurns);
    io.clamped (0, 9, s.cycleCount);
    io.clamped (0, JunctionRoom::ringSize - 1, s.ringIndex);
    io.clamped (-120, 120, s.lockedStep);
    io (s.locked, s.pendingUnlock, s.gateHigh);
    io (s.ring);
}
} // namespace kinetara
