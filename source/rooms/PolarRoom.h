#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 7: a beam carried as a Stokes vector (I, Q, U, V) through a polarizer, an exchangeable
// middle optic and an analyzer onto a photodiode. The analyzer can turn by motor; the room sounds
// at the angles of maximum and minimum transmission and reads the photodiode on demand. Angles in
// degrees.
struct PolarRoom
{
    static constexpr int index = 7;

    using Stokes = std::array<double, 4>;

    // The beam from the source, after the first polarizer and after the middle optic.
    struct BeamStages
    {
        Stokes source {}, first {}, middle {};
    };

    enum Source : std::int32_t { linear, circular, unpolarized };
    enum Middle : std::int32_t { empty, polarizer, quarterWave, halfWave };

    struct Parameters
    {
        std::int32_t source = linear;
        std::int32_t middle = polarizer;
        float inputAngle = 0.0f;
        float firstAngle = 0.0f;
        float middleAngle = 45.0f;
        float analyzer = 90.0f;
        float scanRate = 0.6f;   // half-turns per second
        bool scan = false;
        // Derived by the binding's configure, beside the values the parameters set; not a parameter.
        BeamStages stages {};
    };

    struct State
    {
        double phase = 0.0;   // of the motor, in half-turns, [0, 1)
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::polarReading;
    static constexpr EventKind lastKind = EventKind::polarMinimum;
    static constexpr RoomBounds bounds { 3.4f, 3.4f, -1.35f, -1.35f };   // every event is the photodiode's
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 19;

    static constexpr float photodiodeX = 3.4f, photodiodeY = -1.35f;
    static constexpr double darkIntensity = 1e-5;

    static BeamStages configure (const Parameters& p) noexcept;
    static Stokes linearStokes (double intensity, double degrees) noexcept;
    // A wave plate with its fast axis at `degrees` and a retardance in radians.
    static Stokes applyRetarder (const Stokes& s, double degrees, double retardance) noexcept;
    // An ideal linear polarizer at `degrees`.
    static Stokes analyzerOutput (const Stokes& s, double degrees) noexcept;
    // The analyzer's angle in [0, 180) as the motor has turned it.
    static double analyzerAngle (double phase, const Parameters& p) noexcept;
    // The light on the photodiode: the intensity after the analyzer.
    static double transmitted (const Parameters& p, double phase) noexcept;

    static OptionalEvent readPhotodiode (const BeamStages& stages, double phase, const Parameters& p, int root, float velocity) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry and a change of the scan switch restart the motor; every call reconfigures the
    // beam. A note reads the photodiode at its velocity, code 0 as note 60 at full velocity.
    static bool bind (RoomRefs<PolarRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<PolarRoom> room) noexcept { room.state.phase = 0.0; }
    static void onNote (RoomRefs<PolarRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<PolarRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<PolarRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.source, p.middle);
    io (p.inputAngle, p.firstAngle, p.middleAngle, p.analyzer, p.scanRate, p.scan);
}

template <class Io, RecordOf<PolarRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.phase);
}
} // namespace kinetara
