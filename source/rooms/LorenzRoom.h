#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 4: two trajectories of the Lorenz system started a small distance apart and integrated
// side by side, so that their divergence is heard. A trajectory rising through the horizontal
// section plays a note chosen by where it crosses; A sounds an octave below B.
struct LorenzRoom
{
    static constexpr int index = 4;
    static constexpr int snapshotGate = 16;

    using Point = std::array<double, 3>;   // x, y, z

    struct Parameters
    {
        float sigma = 10.0f;
        float rho = 28.0f;
        float beta = 2.6666667f;
        float separation = 0.01f;   // of B's start from A's, along x
        float section = 27.0f;      // height of the section plane
        float speed = 1.0f;
        float rotation = 0.0f;      // of the view, degrees
        bool second = true;         // trajectory B shown and played
    };

    struct State
    {
        Point a { 1.0, 1.0, 1.0 };
        Point b { 1.01, 1.0, 1.0 };
        std::int64_t steps = 0;
        std::int64_t restarts = 0;   // survives a reset of all rooms, so views tell a restart from a run
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::lorenzA;
    static constexpr EventKind lastKind = EventKind::lorenzB;
    // The attractor's widest reach at the largest rho, seen from any rotation; the section's
    // height alone fixes y.
    static constexpr RoomBounds bounds { -8.0f, 8.0f, -1.3f, 1.71f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr float crossingEnergy = 3.2f;
    static constexpr std::array<int, 7> scale { 0, 2, 4, 7, 9, 12, 14 };
    // Stored coordinates stay below this magnitude; the attractor never comes near it.
    static constexpr double coordinateLimit = 200.0;

    static void restart (State& state, float separation) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;
    static Point derivative (const Parameters& p, const Point& point) noexcept;
    // ((x cos r + y sin r) / 7, (26 - z) / 9.4), r in degrees.
    static RoomPoint projectPoint (const Point& point, double rotation) noexcept;
    // The scale degree of a crossing at x_c, 0..6.
    static int degreeAt (double x) noexcept;

    // Roles. Restart on entry, when the separation changed, and on every note. Code 0 is the
    // optics pulse's (room 0): it leaves this room as it is.
    static bool bind (RoomRefs<LorenzRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<LorenzRoom> room) noexcept { restart (room.state, room.parameters.separation); }
    static void onNote (RoomRefs<LorenzRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void keepAcrossReset (const State& before, State& after) noexcept { after.restarts = before.restarts; }
};

template <class Io, RecordOf<LorenzRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.sigma, p.rho, p.beta, p.separation, p.section, p.speed, p.rotation, p.second);
}

template <class Io, RecordOf<LorenzRoom::State> S>
void describe (Io& io, S& s)
{
    const double below = std::nextafter (LorenzRoom::coordinateLimit, 0.0);
    for (auto* point : { &s.a, &s.b })
        for (auto& c : *point)
            io.kept (c, [below] (double v) { return v < -below ? -below : (v > below ? below : v); },
                     [] (double v) { return std::abs (v) < LorenzRoom::coordinateLimit; });
    io.count (s.steps, s.restarts);
}
} // namespace kinetara
