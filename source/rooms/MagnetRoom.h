#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 8: charged particles injected into a uniform field perpendicular to the bench bend on
// circles; four tracker layers record where each track crosses them. A track is revealed at a
// display speed and every layer hit sounds as the reveal reaches it; the curvature is fitted once
// three inner layers are hit. Lengths in metres (events at five times these), headings in
// radians, y pointing down on screen so that positive headings turn clockwise.
struct MagnetRoom
{
    static constexpr int index = 8;

    struct Parameters
    {
        std::int32_t species = 4;   // electron, positron, muon, alpha, electron + positron
        float field = 0.35f;        // tesla
        float momentum = 68.0f;     // MeV/c
        float heading = 0.0f;       // degrees clockwise
        float sweep = 0.8f;         // metres of track revealed per second
    };

    struct Hit
    {
        double pathLength = 0.0;
        std::int32_t layer = 0;
    };

    static constexpr int maxHits = 8;

    struct Track
    {
        float startX = 0.0f, startY = 0.0f;
        double heading = 0.0;
        double curvature = 0.0;     // 1/m, signed
        double shownLength = 0.0;   // revealed so far
        double length = 0.0;        // inside the detector
        double fadeAge = 0.0;       // seconds since fully revealed
        float launchField = 0.0f;
        float momentum = 0.0f;      // 0: an empty slot
        std::int32_t species = 0;
        std::array<Hit, maxHits> hits {};
        std::int32_t hitCount = 0;
        std::int32_t shownHitCount = 0;
        std::uint8_t exited = 0;

        bool live() const noexcept { return momentum > 0.0f; }
    };

    static constexpr int slots = 12;

    struct State
    {
        std::array<Track, slots> tracks {};
        std::int32_t trackHead = 0;   // the slot the next injection fills
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::magnetLaunch;
    static constexpr EventKind lastKind = EventKind::magnetExit;
    static constexpr RoomBounds bounds { -3.9f, 3.9f, -3.9f, 3.9f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 20;

    static constexpr std::array<double, 4> layerRadii { 0.2, 0.4, 0.6, 0.78 };
    static constexpr std::array<int, 4> charges { -1, 1, -1, 2 };
    static constexpr std::array<int, 4> noteOffsets { 0, 7, -5, -12 };
    static constexpr float injectionLimit = 0.779f;   // an injection at this radius or beyond is refused
    static constexpr double maxLength = 3.8;
    static constexpr double fadeSeconds = 5.0;
    static constexpr double momentumPerTeslaMetre = 299.792458;

    // The field a track feels: below 5e-4 T in size it counts as none.
    static double effectiveField (float field) noexcept { return std::abs (field) < 5e-4f ? 0.0 : (double) field; }
    // kappa of a particle of `species` (0..3) in 1/m.
    static double curvatureOf (int species, float field, float momentum) noexcept;

    // Builds a track from its inputs, revealed from the start: curvature, length and layer hits.
    static void restoreTrack (Track& track, float startX, float startY, double heading, float field, float momentum,
                              int species) noexcept;
    // Appends the track's crossings of one layer (unsorted).
    static void intersectLayer (Track& track, int layer) noexcept;

    // The point at path length s, in metres.
    static RoomPoint arcPoint (const Track& track, double s) noexcept;
    static RoomPoint trackPoint (const Track& track, double s) noexcept { return arcPoint (track, s); }
    // Radius of the circle through the first sounded hits on layers 0, 1 and 2; 0 before all three.
    static double fittedRadius (const Track& track) noexcept;

    // Injects at `x`, `y` (metres) along `headingDegrees`; refused at 0.779 m or beyond.
    static EventBatch launchParticle (State& state, const Parameters& p, float x, float y, double headingDegrees,
                                      int root, float velocity) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entering the room empties every slot; parameter changes act on the next injection.
    static bool bind (RoomRefs<MagnetRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<MagnetRoom> room) noexcept { room.state = State {}; }
    // A note injects at the centre with the heading turned 3 degrees per semitone from middle C;
    // code 0 acts as middle C at full velocity.
    static void onNote (RoomRefs<MagnetRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<MagnetRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<MagnetRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.species);
    io (p.field, p.momentum, p.heading, p.sweep);
}

// The stored inputs of each slot; what follows from them is rebuilt on reading.
template <class Io, RecordOf<MagnetRoom::State> S>
void describe (Io& io, S& s)
{
    io.count (s.trackHead);
    io.check (s.trackHead < MagnetRoom::slots);
    for (auto& t : s.tracks)
    {
        io (t.startX, t.startY);
        io.check ((double) t.startX * t.startX + (double) t.startY * t.startY < 0.6084);
        io.int32 (t.species);
        io.check (t.species >= 0 && t.species <= 3);
        io (t.heading);
        io.check (std::abs (t.heading) < 3.142);
        io (t.launchField);
        io.check (std::abs (t.launchField) <= 1.651f);
        io (t.momentum);
        io.check (t.momentum == 0.0f || (t.momentum >= 8.0f && t.momentum <= 240.0f));
        io (t.shownLength);
        io.check (t.shownLength >= 0.0 && t.shownLength <= MagnetRoom::maxLength);
        io (t.fadeAge);
        io.check (t.fadeAge >= 0.0 && t.fadeAge < MagnetRoom::fadeSeconds);
        if (! io.ok)
            return;

        if constexpr (Io::reading)
        {
            if (t.momentum > 0.0f)
            {
                const double shown = t.shownLength, age = t.fadeAge;
                MagnetRoom::restoreTrack (t, t.startX, t.startY, t.heading, t.launchField, t.momentum, t.species);
                t.shownLength = std::fmin (shown, t.length);
                t.fadeAge = age;
                while (t.shownHitCount < t.hitCount && t.hits[(size_t) t.shownHitCount].pathLength <= t.shownLength)
                    ++t.shownHitCount;
            }
        }
    }
}
} // namespace kinetara
