#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 18: a bar magnet on a spring oscillating along the axis of a coil. Its moving dipole field
// induces a voltage; with the circuit closed the current brakes the magnet. The room sounds the
// release, the voltage pulses of either sign, the passes through the coil plane and the current's
// reversals. SI units; an event's x is the magnet's offset in metres times 18.
struct FaradayRoom
{
    static constexpr int index = 18;

    struct Parameters
    {
        float release = -120.0f;     // mm
        float radius = 45.0f;        // mm
        float moment = 2.4f;         // A m^2, signed
        float resistance = 3.0f;     // ohm
        float inductance = 100.0f;   // mH
        float frequency = 0.88f;     // Hz
        float trigger = 8.0f;        // mV
        std::int32_t turns = 420;
        bool open = false;
        bool drive = false;
    };

    struct State
    {
        double x = 0.0;   // m
        double v = 0.0;   // m/s
        double I = 0.0;   // A
        double Q = 0.0;   // J dissipated since the release
        std::uint64_t steps = 0;
        std::uint64_t runs = 0;         // releases and restarts, kept across a reset
        std::int32_t currentSign = 0;   // +1, -1, 0 none yet
        bool running = false;
        bool positiveLatched = false, negativeLatched = false;
        std::uint8_t spare = 0;
    };

    struct Flux
    {
        double linkage = 0.0;    // Wb-turns
        double gradient = 0.0;   // its derivative along the axis, Wb-turns / m
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::faradayRelease;
    static constexpr EventKind lastKind = EventKind::faradayCurrent;
    static constexpr RoomBounds bounds { -3.6f, 3.6f, 0.0f, 0.0f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 30;

    static constexpr double magnetMass = 0.048;       // kg
    static constexpr double halfMu0 = 6.283185307179586e-7;
    static constexpr double currentDeadBand = 3.5e-4;   // A
    static constexpr double metresToRoom = 18.0;

    static Flux fluxAt (const Parameters& p, double x) noexcept;
    // The induced EMF, V.
    static double measure (const Parameters& p, const State& s) noexcept;
    // The current's force on the magnet, N.
    static double brakingForce (const Parameters& p, const State& s) noexcept;
    // Spring, kinetic and coil energy, J.
    static double energy (const Parameters& p, const State& s) noexcept;

    static SoundEvent releaseMagnet (State& s, double offsetMm, int root) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Only entry restarts the room. A note releases the magnet, on the set side for even
    // notes and the other for odd ones, the offset scaled by velocity; code 0 as note 60 at full
    // velocity.
    static bool bind (RoomRefs<FaradayRoom>, const Parameters&, BindingCall call) noexcept { return ! call.keepState && call.entered; }
    static void restart (RoomRefs<FaradayRoom> room) noexcept;
    static void keepAcrossReset (const State& before, State& after) noexcept { after.runs = before.runs; }
    static void onNote (RoomRefs<FaradayRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<FaradayRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<FaradayRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.release, p.radius, p.moment, p.resistance, p.inductance, p.frequency, p.trigger);
    io.int32 (p.turns);
    io (p.open, p.drive);
}

template <class Io, RecordOf<FaradayRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.x, s.v, s.I);
    io.kept (s.Q, [] (double q) { return q < 0.0 ? 0.0 : q; }, [] (double q) { return q >= 0.0; });
    io.count (s.steps, s.runs);
    io.clamped (-1, 1, s.currentSign);
    io (s.running, s.positiveLatched, s.negativeLatched);
}
} // namespace kinetara
