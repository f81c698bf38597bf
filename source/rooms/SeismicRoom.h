#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 13: a quake at an epicentre and depth sends P and S waves through a homogeneous crust to
// three stations; once all three S waves are in, the hypocentre is located from the S-P delays.
// Kilometres, km/s and seconds of quake time; a map point (x, y) shows at (0.25 x, 0.24347825 y).
struct SeismicRoom
{
    static constexpr int index = 13;

    struct Station
    {
        float x = 0.0f, y = 0.0f;   // km
    };

    struct Parameters
    {
        float sourceX = -2.4f, sourceY = -0.9f;   // epicentre, km
        std::array<Station, 3> stations { { { -11.6f, -5.7f }, { 11.9f, -3.8f }, { 1.2f, 7.7f } } };
        float depth = 5.0f;        // km
        float vP = 6.0f;           // km/s
        float ratio = 0.5833333f;  // vS / vP
        float rate = 1.0f;         // playback speed
        float resolution = 0.0f;   // pick rounding, s
        float strength = 0.85f;
        bool estimate = true;      // a display option
    };

    struct Arrival
    {
        double pTime = 0.0, sTime = 0.0;   // s after the onset
        std::uint8_t pPicked = 0, sPicked = 0;
    };

    struct Fix
    {
        float x = 0.0f, y = 0.0f;   // km
        double depth = 0.0;
        double rms = 0.0;           // km of misfit
        std::uint8_t valid = 0, consistent = 0;
    };

    // The quake in progress: the settings at its onset (with its own epicentre), the arrivals and
    // the fix.
    struct State
    {
        Parameters snapshot {};
        std::array<Arrival, 3> arrivals {};
        Fix fix {};
        double clock = 0.0;
        double end = 0.0;          // the last S arrival + the coda
        std::int32_t note = -1;    // the MIDI note that started it, -1 none
        std::uint8_t started = 0, active = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::seismicSource;
    static constexpr EventKind lastKind = EventKind::seismicFix;
    // The displayed map, 36 x 23 km; a fix outside it sounds at its edge.
    static constexpr RoomBounds bounds { -4.5f, 4.5f, -2.8f, 2.8f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 25;

    static constexpr double coda = 2.65;            // s a seismogram lasts
    static constexpr float mapScaleX = 0.25f, mapScaleY = 0.24347825f;
    static constexpr double longestQuake = 38.0;   // s, beyond the slowest S wave across the map

    static double sWaveSpeed (const Parameters& p) noexcept { return (double) p.vP * (double) p.ratio; }
    static double pickedDistance (const Parameters& p, double pTime, double sTime) noexcept;
    static double epicentralDistance (double t, double v, double depth) noexcept;
    static double waveform (double t, bool isS) noexcept;
    static Fix locateHypocentre (const Parameters& snapshot, const std::array<Arrival, 3>& picks) noexcept;

    // Starts a quake at `epicentre` (replacing one running) and returns its onset; the caller
    // clears the shared tick accumulator.
    static SoundEvent startQuake (State& quake, const Parameters& p, RoomPoint epicentre, int root, int note) noexcept;
    static EventBatch tick (State& quake, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room (idle); a note starts a quake at the set epicentre with
    // strength scaled by 0.4 + 0.6 velocity, code 0 with the settings as they are. Only the
    // playback rate acts on a running quake.
    static bool bind (RoomRefs<SeismicRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<SeismicRoom> room) noexcept;
    static void onNote (RoomRefs<SeismicRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<SeismicRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<SeismicRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.sourceX, p.sourceY);
    for (auto& s : p.stations)
        io (s.x, s.y);
    io (p.depth, p.vP, p.ratio, p.rate, p.resolution, p.strength, p.estimate);
}

// A started quake stores its onset settings, clock and picks; the reader starts it again from them,
// so the arrival times, the end and the fix are recomputed rather than trusted.
template <class Io, RecordOf<SeismicRoom::State> S>
void describe (Io& io, S& s)
{
    io.flags (s.started);
    if (! io.ok || ! s.started)
    {
        if constexpr (Io::reading)
            s = SeismicRoom::State {};
        return;
    }
    auto& q = s.snapshot;
    io (q.sourceX, q.sourceY);
    for (auto& st : q.stations)
        io (st.x, st.y);
    io (q.depth, q.vP, q.ratio, q.resolution, q.strength);
    bool onMap = std::abs (q.sourceX) <= 17.01f && std::abs (q.sourceY) <= 10.51f;
    for (const auto& st : q.stations)
        onMap = onMap && std::abs (st.x) <= 17.01f && std::abs (st.y) <= 10.51f;
    io.check (onMap && within (q.depth, 0.0f, 12.0f) && within (q.vP, 4.0f, 8.5f) && within (q.ratio, 0.3699f, 0.8301f)
              && within (q.resolution, 0.0f, 0.6001f) && within (q.strength, 0.0f, 1.0f));
    double elapsed = s.clock;
    io.clamped (0.0, SeismicRoom::longestQuake, elapsed);
    io.flags (s.active);
    if (io.version >= 62)
        io.int32 (s.note);
    else if constexpr (Io::reading)
        s.note = -1;
    io.check (within (s.note, -1, 127));
    for (auto& a : s.arrivals)
    {
        io.flags (a.pPicked, a.sPicked);
        io.check (a.pPicked || ! a.sPicked);
    }

    if constexpr (Io::reading)
    {
        if (! io.ok)
            return;
        const auto picks = s.arrivals;
        const bool pending = s.active != 0;
        const int note = s.note;
        const auto settings = s.snapshot;
        SeismicRoom::startQuake (s, settings, { (double) settings.sourceX, (double) settings.sourceY }, 0, note);
        if (! io.check (elapsed <= s.end + 1e-7))
            return;
        s.clock = std::min (elapsed, s.end);
        s.active = pending && s.end > s.clock ? 1 : 0;
        bool allIn = true;
        for (size_t i = 0; i < picks.size(); ++i)
        {
            s.arrivals[i].pPicked = picks[i].pPicked;
            s.arrivals[i].sPicked = picks[i].sPicked;
            allIn = allIn && picks[i].pPicked && picks[i].sPicked;
        }
        if (allIn)
            s.fix = SeismicRoom::locateHypocentre (s.snapshot, s.arrivals);
    }
}
} // namespace kinetara
