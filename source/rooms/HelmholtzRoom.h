#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 28: two air chambers, each with its own outer neck, optionally joined by a bridge tube.
// The room works out the coupled pair's two normal modes; a strike kicks them and they ring down
// at the audio rate, heard through a microphone between the chambers. It has no tick: the render
// advances it once per output sample, and it reports events only when struck.
struct HelmholtzRoom
{
    static constexpr int index = 28;

    // One normal mode: its angular frequency and its shape at chambers A and B.
    struct Mode
    {
        double w = 0.0;   // rad/s
        double a = 0.0, b = 0.0;
    };

    struct Modes
    {
        Mode lower {}, upper {};
        double ratioA = 0.0, ratioB = 0.0;   // pressure scales of the chambers
        double bridge = 0.0;                 // conductance; 0 when closed
    };

    struct Pole
    {
        double re = 0.0, im = 0.0;
        bool valid = false;   // a mode above 0.88 pi per sample still turns but is muted
    };

    struct Resonators
    {
        Pole lower {}, upper {};
    };

    enum Drive : std::int32_t { none = -1, chamberA = 0, chamberB = 1, lowerMode = 2, upperMode = 3 };

    struct Parameters
    {
        float volumeA = 1.0f;        // litres
        float volumeB = 1.0f;
        float radius = 12.0f;        // outer necks, mm
        float length = 45.0f;
        float linkRadius = 7.0f;     // bridge, mm
        float linkLength = 75.0f;
        float quality = 30.0f;       // modal Q
        float pickup = -0.45f;       // microphone balance, -1 at A .. +1 at B
        float level = 0.5f;
        bool connected = true;
        bool monitor = true;
        // Derived; not parameters. The step is the simulated time per sample the resonators were
        // made for, 0 until they are made again.
        Modes modes {};
        Resonators resonators {};
        double resonatorStep = 0.0;
    };

    using Phasor = std::array<double, 2>;   // re, im

    struct State
    {
        std::array<Phasor, 2> phasors {};   // lower, upper
        double sinceStrike = 10.0;          // s, capped at 10
        std::int32_t lastDrive = none;
    };

    struct Pressures
    {
        double a = 0.0, b = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::audioRate;
    static constexpr EventKind firstKind = EventKind::helmholtzA;
    static constexpr EventKind lastKind = EventKind::helmholtzExchange;
    static constexpr RoomBounds bounds { -2.1f, 2.1f, 0.0f, 0.0f };
    static constexpr std::array<int, 5> commandCodes { 0, 41, 42, 43, 44 };
    static constexpr int snapshotGate = 40;

    static constexpr double amplitudeCap = 1.4;

    static Modes configure (const Parameters& p) noexcept;
    static Resonators resonatorCoefficients (const Modes& modes, double quality, double step) noexcept;
    static Pressures renderSample (State& state, const Modes& modes, const Resonators& resonators, double step) noexcept;
    static double microphoneMix (Pressures pressures, double balance) noexcept;
    static EventBatch excite (State& state, const Modes& modes, int drive, float strength, int root) noexcept;

    // What the panel reads. Mode 0 is the lower, 1 the upper.
    static const Mode& modeOf (const Modes& modes, int mode) noexcept { return mode == 0 ? modes.lower : modes.upper; }
    static double dampedFrequency (const Mode& mode, double quality) noexcept;
    static double modeAmplitudeAt (const Modes& modes, int mode, double balance) noexcept;
    // How strongly a drive kicks a mode: its shape at the struck chamber, or 1 for the struck mode;
    // 0 for no drive.
    static double driveWeight (const Modes& modes, int drive, int mode) noexcept;
    // The microphone's response magnitude at a frequency in Hz for a drive.
    static double responseAt (const Parameters& p, int drive, double frequency) noexcept;

    // Roles. Entry restarts the room; a change of the chambers, necks or bridge remakes the modes,
    // a change of the quality only the resonators. Note 55 plays the lower mode, 57 the upper,
    // other even notes strike chamber A and odd notes chamber B.
    static bool bind (RoomRefs<HelmholtzRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<HelmholtzRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<HelmholtzRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<HelmholtzRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<HelmholtzRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.volumeA, p.volumeB, p.radius, p.length, p.linkRadius, p.linkLength, p.quality, p.pickup, p.level, p.connected, p.monitor);
}

template <class Io, RecordOf<HelmholtzRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, 10.0, s.sinceStrike);
    io.int32 (s.lastDrive);
    io.check (within (s.lastDrive, -1, 3));
    constexpr double limit = 1.401;
    for (auto& z : s.phasors)
        io.kept (
            z,
            [] (HelmholtzRoom::Phasor v) {
                const double m = std::hypot (v[0], v[1]);
                return m > limit ? HelmholtzRoom::Phasor { v[0] * limit / m, v[1] * limit / m } : v;
            },
            [] (HelmholtzRoom::Phasor v) { return std::hypot (v[0], v[1]) <= limit; });
}
} // namespace kinetara
