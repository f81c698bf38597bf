#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>

namespace kinetara
{
// Room 15: two mirror arms make fringes on a screen and a photodiode samples one point of it.
// Fringes passing the photodiode sound, a bright one and a dark one; the coherence length fades
// them as the path difference grows. Mirror offsets and lengths in micrometres, the wavelength in
// nm; screen points in [-1, 1] each.
struct MichelsonRoom
{
    static constexpr int index = 15;

    struct Parameters
    {
        float mirrorA = 0.0f;
        float mirrorB = 0.0f;
        float probeX = 0.0f, probeY = 0.0f;
        float wavelength = 632.8f;
        float coherence = 12.0f;   // 1/e length of the optical path difference
        float ratio = 1.0f;        // arm B's return power relative to arm A's
        float tilt = 3.0f;         // fringe cycles across the screen
        float amplitude = 0.55f;   // of mirror B's sweep
        float rate = 0.33f;        // sweeps per second
        bool rings = true;
        bool sweep = false;
        bool complementary = false;
    };

    struct State
    {
        double phase = 0.0;   // of the sweep, in turns
        double order = 0.0;   // the fringe order at the photodiode after the last tick
        bool orderValid = false;
    };

    // The fringe order, its visibility and the intensity at a point.
    struct Fringe
    {
        double order = 0.0, visibility = 0.0, intensity = 0.5;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::michelsonBright;
    static constexpr EventKind lastKind = EventKind::michelsonRead;
    // Every event is at the photodiode, whose screen point shows at (3.7 x, 2.6 y).
    static constexpr RoomBounds bounds { -3.7f, 3.7f, -2.6f, 2.6f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 27;

    static constexpr double minimumVisibility = 0.04;   // fainter fringes pass unheard

    static double pathDifference (const Parameters& p, const State& s) noexcept;
    static Fringe fringeIntensity (const Parameters& p, double order) noexcept;
    static Fringe intensityAt (const Parameters& p, const State& s, double x, double y) noexcept;
    static Fringe atPhotodiode (const Parameters& p, const State& s) noexcept { return intensityAt (p, s, p.probeX, p.probeY); }

    static SoundEvent samplePhotodiode (const Parameters& p, const State& s, int root, float velocity) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the sweep and forgets the last order, so the first tick is silent; a
    // mirror moved by hand runs the fringes past the photodiode, and they sound. A note reads the
    // photodiode at its velocity, code 0 as note 60 at full velocity.
    static bool bind (RoomRefs<MichelsonRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<MichelsonRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<MichelsonRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<MichelsonRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<MichelsonRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.mirrorA, p.mirrorB, p.probeX, p.probeY, p.wavelength, p.coherence, p.ratio, p.tilt, p.amplitude, p.rate);
    io (p.rings, p.sweep, p.complementary);
}

template <class Io, RecordOf<MichelsonRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.phase);
    io.magnitude (50.0, s.order);
    io (s.orderValid);
}
} // namespace kinetara
