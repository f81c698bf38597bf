#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 11: the twin journey with light clocks. A ship leaves the station at beta c, turns after one
// leg and comes back; the room sounds both clocks' ticks, the ship's radio pulses as they reach the
// station (Doppler-shifted), the turnaround and the reunion. Station seconds, light-seconds, c = 1.
struct RelativityRoom
{
    static constexpr int index = 11;

    struct Parameters
    {
        float beta = 0.8f;    // cruise speed, fraction of c
        float T = 4.0f;       // station seconds per leg
        float gap = 0.36f;    // light-seconds between the clock's mirrors
        float rate = 1.0f;    // playback speed of the illustration
        bool loop = false;
    };

    struct State
    {
        double t = 0.0;       // station seconds since the departure, 0..2T
        double pause = 0.0;   // seconds waited after a reunion before a repeated journey
        std::uint8_t running = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::relativityLab;
    static constexpr EventKind lastKind = EventKind::relativityReunion;
    static constexpr RoomBounds bounds { -3.0f, 3.0f, -1.6f, 1.6f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 23;

    static constexpr double repeatPause = 0.8;
    static constexpr double longestJourney = 24.0;   // twice the longest leg

    static double lorentzFactor (const Parameters& p) noexcept;
    static double lightClockPeriod (const Parameters& p) noexcept;
    static double shipDistance (const Parameters& p, double t) noexcept;
    static double travellerTime (const Parameters& p, double t) noexcept;
    // When a pulse sent at station time t reaches the station, and its inverse.
    static double signalArrivalTime (const Parameters& p, double t) noexcept;
    static double emissionTime (const Parameters& p, double t) noexcept;
    static double dopplerFactor (const Parameters& p, bool approaching) noexcept;

    // Starts the journey from the station; the caller clears the shared tick accumulator.
    static void launchJourney (State& state) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry and a change of speed, leg or gap restart the room (idle at the station); a note
    // and code 0 launch a journey.
    static bool bind (RoomRefs<RelativityRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<RelativityRoom> room) noexcept;
    static void onNote (RoomRefs<RelativityRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<RelativityRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<RelativityRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.beta, p.T, p.gap, p.rate, p.loop);
}

template <class Io, RecordOf<RelativityRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, RelativityRoom::longestJourney, s.t);
    // A repeat starts as soon as the pause reaches its end, so a live pause stays below it.
    io.kept (s.pause, [] (double v) { return std::clamp (v, 0.0, std::nextafter (RelativityRoom::repeatPause, 0.0)); },
             [] (double v) { return v >= 0.0 && v < RelativityRoom::repeatPause; });
    io.flags (s.running);
}
} // namespace kinetara
