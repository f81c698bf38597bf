#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 17: a long pendulum whose swing plane turns under the floor as the Earth rotates. It sounds
// the release, the centre crossings, the turnarounds, the floor pegs the bob knocks over and the
// plane's passes over the floor gate. Bearings are in turns clockwise from north (negative y); the
// floor's rim is 3.6 room units from its centre, which a swing of 12 degrees reaches.
struct FoucaultRoom
{
    static constexpr int index = 17;

    struct Parameters
    {
        float latitude = 48.85f;     // degrees
        float length = 67.0f;        // m
        float amplitude = 9.5f;      // degrees at release
        float heading = -45.0f;      // release bearing, degrees
        float gate = 90.0f;          // floor gate bearing, degrees
        float lapseRate = 1.8f;      // precession hours per second with the time lapse
        float swingSpeed = 2.5f;     // swing playback multiplier with the time lapse
        std::int32_t pegs = 16;
        bool lapse = true;
    };

    struct State
    {
        double swingPhase = 0.0;     // turns in [0, 1); 0 at the release side, 0.5 at the far end
        double planePhase = 0.0;     // bearing of the swing plane in turns, never wrapped
        double releasePlane = 0.0;   // the plane's bearing at the release, turns
        double hours = 0.0;          // Earth time since the release
        std::uint32_t knockedPegs = 0;
        float amplitude = 0.0f;      // degrees, set at release
        bool released = false;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::foucaultRelease;
    static constexpr EventKind lastKind = EventKind::foucaultGate;
    static constexpr float floorRadius = 3.6f;
    static constexpr RoomBounds bounds { -floorRadius, floorRadius, -floorRadius, floorRadius };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 29;

    static constexpr double siderealDay = 23.9345;   // hours
    static constexpr float pegAmplitude = 7.5f;      // the smallest swing that reaches the pegs
    static constexpr int maxPegs = 24;

    static double swingPeriod (const Parameters& p) noexcept;
    // The precession rate in turns per hour, clockwise seen from above in the north.
    static double measure (float latitude) noexcept;
    // The unit vector of bearing `turns`.
    static std::array<float, 2> swingDirection (double turns) noexcept;
    // The bob over the floor, in floor radii.
    static std::array<float, 2> bobPosition (const State& s) noexcept;

    static SoundEvent releaseBob (State& s, double bearingDegrees, float amplitudeDegrees, int root) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Only entry restarts the room; a change of the peg count stands the pegs up again. A
    // note releases the bob 30 degrees further round per semitone from note 60, code 0 as note 60
    // at full velocity.
    static bool bind (RoomRefs<FoucaultRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<FoucaultRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<FoucaultRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<FoucaultRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<FoucaultRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.latitude, p.length, p.amplitude, p.heading, p.gate, p.lapseRate, p.swingSpeed);
    io.int32 (p.pegs);
    io (p.lapse);
}

template <class Io, RecordOf<FoucaultRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.swingPhase);
    io (s.planePhase);
    io.magnitude (0.5, s.releasePlane);
    io.kept (s.hours, [] (double v) { return v < 0.0 ? 0.0 : v; }, [] (double v) { return v >= 0.0; });
    io.clamped (0u, (1u << FoucaultRoom::maxPegs) - 1u, s.knockedPegs);
    io.clamped (0.0f, 12.0f, s.amplitude);
    io (s.released);
}
} // namespace kinetara
