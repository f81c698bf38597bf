#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kinetara
{
// Room 34: a one-dimensional electrostatic particle-in-cell plasma, 4,096 electrons on a periodic
// line of 128 cells over a fixed ion background, as two counter-streaming beams or one Maxwellian
// packet. Two field probes report polarity changes, a gate on the fundamental Fourier mode reports
// growth and decay, and a kick adds a sinusoidal velocity impulse. Plasma units: time 1 / plasma
// frequency. The room's record is too large for `RoomStates`: it is the room's heap block.
struct PlasmaRoom
{
    static constexpr int index = 34;
    static constexpr int snapshotGate = 46;

    struct Parameters
    {
        std::int32_t regime = 0;        // 0 two electron streams, 1 Maxwellian packet
        float waveNumber = 0.5f;        // k; the line is 2 pi / k long
        float drift = 1.35f;
        float beamSpread = 0.18f;
        float thermalSpeed = 1.0f;
        float seed = 0.025f;            // initial density modulation
        float clock = 12.0f;            // plasma time units per second
        float threshold = 0.12f;        // gate on |E1|
        float impulse = 0.18f;
        float velocityRange = 3.4f;     // display only
        float probeA = 0.22f, probeB = 0.67f;   // fractions of the line
    };

    // Everything lives in the heap block.
    struct State {};

    struct Particle
    {
        float position = 0.0f;   // [0, 1), a fraction of the line
        float velocity = 0.0f;
    };

    static constexpr int cells = 128;
    static constexpr int perCell = 32;
    static constexpr int particleCount = cells * perCell;
    static constexpr double step = 0.08;
    static constexpr double twoPi = 2.0 * std::numbers::pi;

    std::array<Particle, particleCount> particles {};
    std::array<float, cells> electronDensity {};
    std::array<float, cells> electricField {};
    float cellLength = (float) (twoPi / 0.5);
    float fundamentalAmplitude = 0.0f;   // |E1|
    float kineticEnergy = 0.0f;
    float electricEnergy = 0.0f;
    float referenceEnergy = 0.0f;         // the total at the last restart or kick
    double tickAccumulator = 0.0;
    std::uint64_t stepCount = 0;
    std::int64_t restartCount = 0;        // 0: never started
    std::int32_t probeSignA = 0, probeSignB = 0;   // -1, +1; 0 none yet
    bool gateOpen = false;
    bool valid = false;                   // cleared by a scene restore that did not keep the block

    using Heap = PlasmaRoom;

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::plasmaKick;
    static constexpr EventKind lastKind = EventKind::plasmaDecay;
    static constexpr RoomBounds bounds { -3.8f, 3.8f, -0.01f, 0.01f };
    static constexpr std::array<int, 2> commandCodes { 0, 55 };

    // The standard-normal quantiles at p = 0.5 + (i + 0.5) / 4096, built once at load: the quiet
    // start reads them on the audio thread.
    static const std::array<double, 2048>& normalQuantiles() noexcept;

    // The field at a position (a fraction of the line), interpolated periodically.
    static double measure (const std::array<float, cells>& field, double position) noexcept;
    // The cold two-stream growth rate at wave number k and drift v.
    static double twoStreamGrowthRate (double k, double v) noexcept;

    static void restart (PlasmaRoom& record, const Parameters& p) noexcept;
    static void solveField (PlasmaRoom& record) noexcept;
    static void probeModes (PlasmaRoom& record) noexcept;
    static EventBatch tick (PlasmaRoom& record, const Parameters& p, int root) noexcept;
    static SoundEvent kick (PlasmaRoom& record, double phase, double amplitude, int note) noexcept;

    // Roles. The binding restarts the room on entry, when the start's settings changed or when the
    // record was never started (or not kept by a restore); a moved probe forgets its sign and a new
    // threshold sets the gate silently.
    static bool bind (RoomRefs<PlasmaRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<PlasmaRoom> room) noexcept { restart (room.heap(), room.parameters); }
    static EventBatch tick (RoomRefs<PlasmaRoom> room, float, int root) noexcept { return tick (room.heap(), room.parameters, root); }
    static double tickRate (const Parameters& p, float timeScale) noexcept
    {
        return std::fmin ((double) p.clock * (double) timeScale / step, 720.0);
    }
    static double& ownAccumulator (RoomRefs<PlasmaRoom> room) noexcept { return room.heap().tickAccumulator; }
    // A note kicks at its pitch class's phase, as strong as it is loud; codes 0 and 55 at the
    // point's x (a command point that is not finite is refused).
    static void onNote (RoomRefs<PlasmaRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<PlasmaRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    // A restart counts itself; all else of two restarts in a row is the same.
    static void keepAcrossRestart (const PlasmaRoom& before, PlasmaRoom& after) noexcept { after.restartCount = before.restartCount; }
};

template <class Io, RecordOf<PlasmaRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.regime);
    io (p.waveNumber, p.drift, p.beamSpread, p.thermalSpeed, p.seed, p.clock, p.threshold, p.impulse, p.velocityRange, p.probeA, p.probeB);
}

template <class Io, RecordOf<PlasmaRoom::State> S>
void describe (Io&, S&)
{
}

// The block of a take: nothing after a restart counter of 0 (a room never started).
template <class Io, RecordOf<PlasmaRoom> R>
void describe (Io& io, R& r)
{
    io.count (r.restartCount);
    if (! io.ok || r.restartCount == 0)
        return;
    io.phase (r.tickAccumulator);
    io.count (r.stepCount);
    io (r.cellLength);
    io.check (r.cellLength > 4.0f && r.cellLength < 40.0f);
    io (r.fundamentalAmplitude, r.kineticEnergy, r.electricEnergy, r.referenceEnergy);
    io.check (r.fundamentalAmplitude >= 0.0f && r.kineticEnergy >= 0.0f && r.electricEnergy >= 0.0f && r.referenceEnergy > 0.0f);
    io (r.gateOpen);
    io.int32 (r.probeSignA, r.probeSignB);
    io.check (std::abs (r.probeSignA) <= 1 && std::abs (r.probeSignB) <= 1);
    io (r.electronDensity, r.electricField);
    for (auto& particle : r.particles)
    {
        io.phase (particle.position);
        io (particle.velocity);
        if (! io.ok)
            return;
    }
    if constexpr (Io::reading)
        r.valid = io.ok;
}
} // namespace kinetara
