#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 24: type I second-harmonic generation in a BBO crystal. The conversion along the crystal
// follows the Jacobi sn^2 law of the coupled-wave equations with pump depletion (tanh^2 when phase
// matched); pump pulses cross the crystal in a preview time and sound at the probe, where back-
// conversion begins and as they leave. Lengths in mm, wavelengths in nm.
struct CrystalRoom
{
    static constexpr int index = 24;

    struct Parameters
    {
        float wavelength = 1064.0f;   // pump, nm
        float angle = 22.78f;         // wavevector to optic axis, degrees
        float polarization = 0.0f;    // away from ordinary, degrees
        float length = 7.0f;          // mm
        float irradiance = 0.16f;     // 1e13 W/m^2
        float position = 0.55f;       // probe, fraction of the length
        float threshold = 0.01f;      // power fraction an output must reach to sound
        float travel = 0.64f;         // s a pulse takes through the crystal
        bool comparison = false;      // undepleted-pump curve, drawn only
    };

    static constexpr int landenCapacity = 18;

    struct Conversion
    {
        double dk = 0.0;              // phase mismatch, rad/mm
        double kappa = 0.0;           // coupling, 1/mm
        double P = 0.0;               // polarization projection
        double m = 0.0;               // elliptic parameter
        double maximum = 0.0;         // peak harmonic fraction m P
        double S = 0.0;               // period scale, 1/mm
        double K = 0.0;               // quarter period; infinite when phase matched
        double quarterLength = 0.0;   // K / S, mm
        std::array<double, landenCapacity> landen {};
        std::int32_t landenCount = 0;
    };

    struct Pulse
    {
        float position = 0.0f;        // fraction of the length
        float travel = 0.0f;          // s
        float probe = 0.0f;           // probe point, fraction
        float back = 0.0f;            // back-conversion point, fraction; 0 = none
        float probeFraction = 0.0f;   // harmonic fraction at the probe
        float exitFraction = 0.0f;    // harmonic fraction at the exit
        float maximum = 0.0f;         // peak harmonic fraction
        float threshold = 0.0f;
        std::int32_t note = 60;
    };

    static constexpr int pulseCapacity = 12;

    struct State
    {
        std::array<Pulse, pulseCapacity> pulses {};
        std::int32_t count = 0;       // pulses in flight, the first entries
        std::uint32_t fired = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::crystalPulse;
    static constexpr EventKind lastKind = EventKind::crystalProbe;
    static constexpr RoomBounds bounds { -3.7f, 3.7f, 0.0f, 0.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 30 };
    static constexpr int snapshotGate = 36;

    struct Indices
    {
        double no2 = 0.0, ne2 = 0.0;
    };

    static Indices bboIndices (double wavelength) noexcept;
    static double phaseMatchingAngle (double wavelength) noexcept;
    static Conversion solveConversion (const Parameters& p) noexcept;
    static double harmonicFraction (const Conversion& c, double z) noexcept;
    static double undepletedFraction (double dk, double kappa, double P, double z) noexcept;
    static double coherenceLength (double dk) noexcept;

    static OptionalEvent firePulse (State& state, const Parameters& p, int note, float velocity) noexcept;
    static SoundEvent readProbe (const Parameters& p, int noteBase) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room; every pulse keeps the conversion it was fired with.
    static bool bind (RoomRefs<CrystalRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<CrystalRoom> room) noexcept;
    static void onNote (RoomRefs<CrystalRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<CrystalRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<CrystalRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.wavelength, p.angle, p.polarization, p.length, p.irradiance, p.position, p.threshold, p.travel, p.comparison);
}

template <class Io, RecordOf<CrystalRoom::Pulse> P>
void describe (Io& io, P& p)
{
    io (p.position, p.travel, p.probe, p.back, p.probeFraction, p.exitFraction, p.maximum, p.threshold);
    io.check (within (p.position, 0.0f, 1.0f) && within (p.travel, 0.14f, 2.01f) && within (p.probe, 0.0f, 1.0f) && within (p.back, 0.0f, 1.0f)
              && within (p.probeFraction, 0.0f, 1.0f) && within (p.exitFraction, 0.0f, 1.0f) && within (p.maximum, 0.0f, 1.0f)
              && within (p.threshold, 0.0009f, 0.251f));
    io.int32 (p.note);
    io.check (p.note >= 0 && p.note <= 127);
}

// Only the pulses in flight are stored.
template <class Io, RecordOf<CrystalRoom::State> S>
void describe (Io& io, S& s)
{
    io.int32 (s.count);
    io.check (s.count >= 0 && s.count <= CrystalRoom::pulseCapacity);
    io.uint32 (s.fired);
    if (! io.ok)
        return;
    for (int i = 0; i < s.count && io.ok; ++i)
        io (s.pulses[(size_t) i]);
}
} // namespace kinetara
