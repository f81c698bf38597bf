#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 6: a massless probe in the circular restricted three-body problem of the Earth and the
// Moon, in the frame that turns with them. It sounds when it crosses the horizontal section line
// and when it hits either body.
struct ProbeRoom
{
    static constexpr int index = 6;

    struct Parameters
    {
        std::int32_t preset = 0;   // L1 Lyapunov, Lunar retrograde, L4 Trojan
        float speed = 1.0f;        // frame time units per second
        float kick = 0.0f;         // added to the preset's y velocity
        float section = 0.0f;      // height of the section line
    };

    struct State
    {
        double x = 0.8179887112170869, y = 0.0;
        double vx = 0.0, vy = 0.1846207097246923;
        std::int64_t steps = 0;      // running ticks since the launch
        std::int64_t launches = 0;   // restarts and throws; kept by a reset of all rooms
        std::uint8_t running = 1;
    };

    struct Derivative
    {
        double vx = 0.0, vy = 0.0, ax = 0.0, ay = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::probeSection;
    static constexpr EventKind lastKind = EventKind::probeImpact;
    // The view image of radius 4, where the probe escapes.
    static constexpr RoomBounds bounds { -12.6f, 12.6f, -12.2f, 12.2f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 18;

    static constexpr double mu = 0.01215058560962404;
    static constexpr double earthRadius = 0.01635;
    static constexpr double moonRadius = 0.00446;
    static constexpr double escapeRadius = 4.0;

    static RoomPoint earth() noexcept { return { -mu, 0.0 }; }
    static RoomPoint moon() noexcept { return { 1.0 - mu, 0.0 }; }

    static Derivative derivative (const State& s) noexcept;
    // The Jacobi constant, conserved by the exact motion.
    static double measure (const State& s) noexcept;

    static RoomPoint toView (RoomPoint p) noexcept { return { (p.x - 0.13) * 3.05, -p.y * 3.05 }; }
    static RoomPoint fromView (RoomPoint p) noexcept { return { p.x / 3.05 + 0.13, -p.y / 3.05 }; }

    static void restart (State& s, const Parameters& p) noexcept;
    // A throw from the view: position and velocity in frame units.
    static void placeProbe (State& s, RoomPoint position, RoomPoint velocity) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry and a change of preset or kick restart; every note restarts; code 0 belongs to
    // the Optics pulse, not to the probe.
    static bool bind (RoomRefs<ProbeRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<ProbeRoom> room) noexcept { restart (room.state, room.parameters); }
    static void onNote (RoomRefs<ProbeRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void keepAcrossReset (const State& before, State& after) noexcept { after.launches = before.launches; }
};

template <class Io, RecordOf<ProbeRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.preset);
    io (p.speed, p.kick, p.section);
}

template <class Io, RecordOf<ProbeRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.x, s.y, s.vx, s.vy);
    io.check (s.x * s.x + s.y * s.y < 25.0 && s.vx * s.vx + s.vy * s.vy < 2500.0);
    io.count (s.steps, s.launches);
    io.flags (s.running);
}
} // namespace kinetara
