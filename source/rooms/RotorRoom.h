#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 22: a torque-free rigid body with three different principal moments, released spinning
// about one principal axis with a small tilt. About the intermediate axis it flips over again and
// again; the room sounds the release, each flip and each pass of a body axis through an optical
// gate in the invariable plane.
struct RotorRoom
{
    static constexpr int index = 22;
    static constexpr int snapshotGate = 34;

    using Vector = std::array<double, 3>;
    using Quaternion = std::array<double, 4>;   // w, x, y, z; body to world

    struct Parameters
    {
        std::int32_t axis = 1;        // release axis 0..2
        float spin = 1.3f;            // Hz
        float tilt = 6.0f;            // of the angular velocity from the axis, degrees
        float heading = 12.0f;        // azimuth of the tilt, degrees
        float middle = 1.85f;         // I2 / I1
        float gap = 0.75f;            // I3 - I2
        float gate = 90.0f;           // gate azimuth around L, degrees
        bool showGate = true;
        bool axes = true;             // display only
    };

    struct State
    {
        Quaternion attitude { 1.0, 0.0, 0.0, 0.0 };
        Vector omega {};              // body frame, rad/s
        Vector moments { 1.0, 1.85, 2.6 };
        Vector momentum {};           // world frame, fixed at release
        double energy = 0.0;
        double elapsed = 0.0;
        std::uint64_t steps = 0;
        std::uint64_t releases = 0;   // releases and restarts
        std::int32_t flips = 0;
        std::int32_t axis = 1;
        std::int32_t side = 1;        // which way the intermediate axis points along L
        bool running = false;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::rotorLaunch;
    static constexpr EventKind lastKind = EventKind::rotorFlipPositive;
    static constexpr RoomBounds bounds { -4.2f, 4.2f, 0.0f, 0.0f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr double unitsPerX = 4.2;
    static constexpr double flipThreshold = -0.82;
    static constexpr double gateReach = 0.08;   // the axis must pass the gate, not its opposite

    static Vector rotateByAttitude (const State& state, const Vector& v) noexcept;
    static Vector bodyAxis (int i) noexcept;
    static Vector bodyAngularMomentum (const State& state) noexcept;
    static double measure (const State& state) noexcept;
    static double axisAlignment (const State& state) noexcept;
    static std::array<Vector, 2> invariablePlaneBasis (const State& state) noexcept;
    static Vector principalMoments (const Parameters& p) noexcept;

    static SoundEvent release (State& state, const Parameters& p, int root) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room (the body shows its start and waits); a note releases about
    // the axis its pitch class picks, code 0 with the controls as they are.
    static bool bind (RoomRefs<RotorRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<RotorRoom> room) noexcept;
    static void onNote (RoomRefs<RotorRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<RotorRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    // The release count goes on through a reset, so views tell a new start from a running one.
    static void keepAcrossReset (const State& before, State& after) noexcept { after.releases = before.releases; }
};

inline double dot3 (const RotorRoom::Vector& a, const RotorRoom::Vector& b) noexcept
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class Io, RecordOf<RotorRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.axis);
    io (p.spin, p.tilt, p.heading, p.middle, p.gap, p.gate, p.showGate, p.axes);
}

template <class Io, RecordOf<RotorRoom::State> S>
void describe (Io& io, S& s)
{
    const auto squared = [] (const auto& v) { double sum = 0.0; for (double c : v) sum += c * c; return sum; };
    io (s.attitude);
    io.check (std::abs (squared (s.attitude) - 1.0) <= 0.001);
    io (s.omega);
    io.check (squared (s.omega) <= 10000.0);
    io (s.moments);
    const auto& m = s.moments;
    io.check (m[0] == 1.0 && m[0] < m[1] && m[1] < m[2] && m[2] <= m[1] + 1.0 && m[1] <= 4.01);
    io (s.momentum);
    io.check (squared (s.momentum) <= 20000.0);
    io (s.energy, s.elapsed);
    io.check (s.energy >= 0.0 && s.elapsed >= 0.0);
    io.count (s.steps, s.releases);
    io.uint32 (s.flips);
    io.int32 (s.axis, s.side);
    io.check (s.axis >= 0 && s.axis <= 2 && (s.side == 1 || s.side == -1));
    io (s.running);
}
} // namespace kinetara
