#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 40: three ion species in the radio-frequency quadrupole of a Paul trap. Positions are in
// aperture radii, time in the Mathieu time tau = Omega t / 2 (one RF period is pi); the ions are
// integrated in step with the RF phase, 160 steps per period, and each species' stability is
// predicted by a Floquet analysis over one period.
struct PaulRoom
{
    static constexpr int index = 40;
    static constexpr int stepsPerPeriod = 160;
    static constexpr int speciesCount = 3;

    // The settings arrive as the host's single-precision values, widened.
    struct Parameters
    {
        double drive = 16.0;          // RF peak, V
        double bias = (double) 0.15f;  // DC, V
        double frequency = 2.0;       // MHz
        double radius = 1.0;          // mm
        double rate = 8.0;            // played RF cycles per second
        std::array<double, speciesCount> mass { 40.0, 88.0, 174.0 };   // atomic mass units
        float gateX = 0.1f, gateY = -0.1f;
        float kick = 0.06f;           // launch speed per unit tau
        std::int32_t species = 0;
        bool strobe = true;           // drawn only
    };

    struct Floquet
    {
        double halfTrace = 0.0;
        double secularRatio = 0.0;    // acos (clamped half-trace) / pi
        double growthRate = 0.0;      // acosh (max (|half-trace|, 1)) / pi
        bool stable = false;
    };

    struct SpeciesStability
    {
        double mathieuA = 0.0, mathieuQ = 0.0;
        Floquet floquetX {}, floquetY {};

        bool confined() const noexcept { return floquetX.stable && floquetY.stable; }
    };

    struct Stability
    {
        std::array<SpeciesStability, speciesCount> species {};
    };

    struct Ion
    {
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float strobeX = 0.0f, strobeY = 0.0f;   // the position at the end of the last RF period
        std::uint8_t active = 0;
        std::uint8_t strobeValid = 0;
        std::int32_t launchCount = 0;
    };

    struct State
    {
        std::array<Ion, speciesCount> ions = presetIons();
        std::int64_t rfCycles = 0;
        std::int32_t rfStep = 0;                // 0..159 within the period
        std::int32_t changeBits = 7;            // bit s: announce species s's prediction on the next tick
        double accumulator = 0.0;               // fractions of one step of the room's own clock
        // Follows from the parameters; a stored take carries none, so reading marks it stale.
        Stability stability = defaultStability();
        bool stabilityValid = true;
    };

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::paulLaunch;
    static constexpr EventKind lastKind = EventKind::paulStrobe;
    static constexpr RoomBounds bounds { -3.0f, 3.0f, 0.0f, 0.0f };
    static constexpr std::array<int, 5> commandCodes { 0, 96, 97, 98, 99 };
    static constexpr int snapshotGate = 52;
    static constexpr double maxStepsPerSecond = 6400.0;
    static constexpr float launchRadius = 0.91f;

    // cos (i pi / 160), i = 0..320: entry 2k + j is cos 2 tau at tau = (2k + j) pi / 320.
    static void initMathieuCosineTable() noexcept;
    static const std::array<double, 2 * stepsPerPeriod + 1>& cosineTable() noexcept;

    static Stability configure (const Parameters& p) noexcept;
    static Floquet floquetAnalysis (double a, double q) noexcept;
    // The edge of the first stability region at q (0 outside it), for drawing.
    static double stabilityBoundary (double q) noexcept;
    // e / (m u (r0 Omega)^2) in 1/V.
    static double mathieuScale (const Parameters& p, int species) noexcept;
    static double mathieuCoefficientAt (double a, double q, int step) noexcept;
    static void flagStabilityChanges (State& state, const Stability& previous, const Stability& next) noexcept;
    static void restart (State& state) noexcept;
    static SoundEvent launchIonAt (State& state, const Parameters& p, int species, RoomPoint position, RoomPoint direction, int note) noexcept;
    static SoundEvent launchPresetIon (State& state, const Parameters& p, int species, int note) noexcept;
    static EventBatch tick (State& state, const Parameters& p, const Stability& stability, int root) noexcept;
    // The launch direction of codes 97 to 99 from the command point and its second vector.
    static RoomPoint aimDirection (RoomPoint point, RoomPoint vector) noexcept;
    static int clampedSpecies (int species) noexcept { return species < 0 ? 0 : (species > 2 ? 2 : species); }

    // Roles. Entry restarts the room; a change of the trap or a mass re-predicts stability.
    static bool bind (RoomRefs<PaulRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<PaulRoom> room) noexcept { restart (room.state); }
    static EventBatch tickSample (State& state, const Parameters& p, const RoomSampleTick& sample) noexcept;
    static void onNote (RoomRefs<PaulRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<PaulRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;

private:
    static std::array<Ion, speciesCount> presetIons() noexcept;
    static Stability defaultStability() noexcept;
};

template <class Io, RecordOf<PaulRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.drive, p.bias, p.frequency, p.radius, p.rate, p.mass[0], p.mass[1], p.mass[2]);
    io (p.gateX, p.gateY, p.kick);
    io.int32 (p.species);
    io (p.strobe);
}

template <class Io, RecordOf<PaulRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.accumulator);
    io.count (s.rfCycles);
    io.uint32 (s.rfStep, s.changeBits);
    io.check (s.rfStep < PaulRoom::stepsPerPeriod && s.changeBits < 8);
    for (auto& ion : s.ions)
    {
        if (! io.ok)
            return;
        io (ion.x, ion.y);
        io.check (ion.x * ion.x + ion.y * ion.y < 1.01f);
        // An escaped ion keeps whatever speed it left with: stored scaled into the bound.
        const auto speedFix = [&ion] (float v) {
            const double sq = (double) ion.vx * ion.vx + (double) ion.vy * ion.vy;
            return sq < 1023.0 ? v : (float) (v * std::sqrt (1023.0 / sq));
        };
        io.kept (ion.vx, speedFix, [] (float v) { return std::isfinite (v); });
        io.kept (ion.vy, speedFix, [&ion] (float v) { return std::isfinite (v) && ion.vx * ion.vx + v * v < 1024.0f; });
        io (ion.strobeX, ion.strobeY);
        io.check (ion.strobeX * ion.strobeX + ion.strobeY * ion.strobeY < 1.01f);
        io.flags (ion.active, ion.strobeValid);
        io.uint32 (ion.launchCount);
    }
    if constexpr (Io::reading)
        s.stabilityValid = false;
}
} // namespace kinetara
