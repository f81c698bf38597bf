#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 14: up to three point charges with softened cores on a bench, optionally above a grounded
// plane (method of images); a charged tracer moves in their field. Bench units with y downwards:
// |x| <= 4.7, -2.65 <= y <= 2.55, the plane along y = 2.55.
struct ElectricRoom
{
    static constexpr int index = 14;

    struct Charge
    {
        float x = 0.0f, y = 0.0f, q = 0.0f;
    };

    struct Parameters
    {
        std::array<Charge, 3> charges { { { -1.55f, -0.65f, 2.0f }, { 1.55f, -0.65f, -2.0f }, { 0.0f, 1.05f, 0.0f } } };
        float meterX = 0.0f, meterY = 1.52f;   // the field probe, where a tracer starts
        float tracerQ = 1.0f;
        float tracerMass = 1.0f;
        float gate = 0.0f;                     // the equipotential that sounds when crossed
        float rate = 1.0f;
        bool grounded = false;
        bool contours = true;                  // a display option
    };

    struct State
    {
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;   // units per second
        std::int64_t steps = 0;       // since the launch
        std::int64_t launches = 0;    // launches and restarts; kept across a reset of all rooms
        std::uint8_t running = 0;
    };

    struct Field
    {
        double phi = 0.0;
        double ex = 0.0, ey = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::electricLaunch;
    static constexpr EventKind lastKind = EventKind::electricGround;
    static constexpr RoomBounds bounds { -4.7f, 4.7f, -2.65f, 2.55f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 26;

    static constexpr double plane = 2.55;
    static constexpr double core = 0.22, coreSquared = 0.0484;
    static constexpr float absentBelow = 0.005f;   // |q| under it: no charge

    static bool isPresent (const Charge& c) noexcept { return std::abs (c.q) >= absentBelow; }
    static Field fieldAt (const Parameters& p, RoomPoint point) noexcept;
    static bool isInsideBench (RoomPoint point) noexcept;
    static bool touchesCharge (const Parameters& p, RoomPoint point) noexcept;

    // Starts the tracer from the probe point; silent and stopped outside the bench or inside a
    // core. The caller clears the shared tick accumulator.
    static OptionalEvent launchTracer (State& tracer, const Parameters& p, RoomPoint velocity, int root) noexcept;
    static EventBatch tick (State& tracer, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room (the tracer stops, the launch count goes on); a note n
    // launches at 0.5 + 2.3 velocity in direction 30 (n mod 12) degrees, code 0 at rest.
    static bool bind (RoomRefs<ElectricRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<ElectricRoom> room) noexcept;
    static void keepAcrossReset (const State& before, State& after) noexcept { after.launches = before.launches; }
    static void onNote (RoomRefs<ElectricRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<ElectricRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<ElectricRoom::Parameters> P>
void describe (Io& io, P& p)
{
    for (auto& c : p.charges)
        io (c.x, c.y, c.q);
    io (p.meterX, p.meterY, p.tracerQ, p.tracerMass, p.gate, p.rate, p.grounded, p.contours);
}

template <class Io, RecordOf<ElectricRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.x, s.y, s.vx, s.vy);
    io.count (s.steps, s.launches);
    io.flags (s.running);
    io.check (! s.running || ElectricRoom::isInsideBench ({ s.x, s.y }));
}
} // namespace kinetara
