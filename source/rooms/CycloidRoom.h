#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 35: the two cycloid results. In the race three beads run from one start to one finish
// along a cycloid (A), a straight ramp (B) and a quadratic curve of the user's (C); in the bowl
// three beads released at different heights in one cycloid reach the bottom together. Beads slide
// or roll. The motion is in closed form (bowl) or read from a table of arrival times per track
// (race), so a tick only advances the race clock. Metres and seconds; y points down from the start.
struct CycloidRoom
{
    static constexpr int index = 35;
    static constexpr int snapshotGate = 47;

    struct Parameters
    {
        std::int32_t mode = 0;    // 0 fastest descent (race), 1 equal-time descent (bowl)
        std::int32_t body = 0;    // sliding point, solid sphere, solid cylinder, thin hoop
        float span = 7.0f;        // run width
        float height = 3.2f;      // drop; the bowl's depth
        float gravity = 9.81f;
        float initialSpeed = 0.0f;
        float curveX = 0.18f, curveY = 0.78f;   // the custom curve's handle, in span and drop
        float gate = 0.35f;       // of the run (race) or of the bowl's half width
        float clock = 1.0f;       // race seconds per second
        std::array<float, 3> starts { -0.82f, 0.56f, 0.3f };   // signed starts in the bowl
    };

    static constexpr int tableSteps = 384;

    // One track's arrival times t(j) at u = (j / 384)^2, its finish and its gate time.
    struct TrackTable
    {
        std::array<double, tableSteps + 1> times {};
        double finish = 0.0;
        double gate = 0.0;
    };

    // What follows from the parameters, rebuilt by configure: the room's heap block, in no
    // snapshot. The bowl sets only the finish and gate times, a and om.
    struct Tracks
    {
        std::array<TrackTable, 3> tracks {};
        double angleSpan = 0.0;      // th_max of the cycloid
        double radius = 0.0;         // R
        double acceleration = 0.0;   // g / (1 + k)
        double angularRate = 0.0;    // om of the bowl
    };

    struct State
    {
        double raceTime = 0.0;
        std::int32_t root = 0;
        float strength = 0.8f;
        bool running = false;
        std::array<bool, 3> gatePassed {};
        std::array<bool, 3> arrived {};
    };

    struct BeadState
    {
        float x = 0.0f, y = 0.0f;   // metres from the start (race) or the bowl's centre line
        float speed = 0.0f;
    };

    struct BeadView
    {
        BeadState state {};
        double finishTime = 0.0;   // 0 or less: none
        double gateTime = 0.0;
    };

    // The display record: each bead at the race time, with the track's times.
    struct Display
    {
        double angleSpan = 0.0, radius = 0.0, effectiveGravity = 0.0;
        std::array<BeadView, 3> beads {};
    };

    using Heap = Tracks;
    using View = Display;
    static constexpr bool heapIsDerived = true;

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::cycloidRelease;
    static constexpr EventKind lastKind = EventKind::cycloidFinishC;
    // The cycloid of a long, shallow run dips far below its finish.
    static constexpr RoomBounds bounds { -3.8f, 3.8f, -1.9f, 80.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 56 };

    static constexpr std::array<double, 4> rollingFactors { 0.0, 0.4, 0.5, 1.0 };

    struct Point
    {
        double x = 0.0, y = 0.0;
    };

    static Tracks configure (const Parameters& p) noexcept;
    // A point of track 0 (cycloid), 1 (straight) or 2 (custom) at u in [0, 1].
    static Point trackPoint (const Parameters& p, double angleSpan, double radius, int track, double u) noexcept;
    static double trackHeight (const Parameters& p, double angleSpan, double radius, int track, double u) noexcept
    {
        return trackPoint (p, angleSpan, radius, track, u).y;
    }
    // The bowl's point at signed position s (-1 and 1 the rims, 0 the bottom).
    static Point tautochronePoint (const Parameters& p, double s) noexcept;
    static BeadState beadStateAt (const Parameters& p, const Tracks& tracks, int bead, double time) noexcept;
    static double raceLength (const Tracks& tracks) noexcept;

    static SoundEvent launch (State& state, const Parameters& p, const Tracks& tracks, int root, float strength) noexcept;
    static EventBatch tick (State& state, const Parameters& p, const Tracks& tracks, double step) noexcept;
    static Display buildDisplay (const Parameters& p, const Tracks& tracks, const State& state) noexcept;

    // Roles. The tracks follow every change of what shapes them; a change that is not only the
    // gate also restarts, as does entering the room. A note launches transposed by its distance
    // from middle C at its velocity; codes 0 and 56 at the root with strength 0.8.
    static bool bind (RoomRefs<CycloidRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<CycloidRoom> room) noexcept { room.state = State {}; }
    static void prepare (RoomRefs<CycloidRoom> room) noexcept { room.heap() = configure (room.parameters); }
    static EventBatch tick (RoomRefs<CycloidRoom> room, float dt, int) noexcept
    {
        return tick (room.state, room.parameters, room.heap(), (double) dt);
    }
    static void onNote (RoomRefs<CycloidRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<CycloidRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& state, const Tracks& tracks, Display& view) noexcept
    {
        view = buildDisplay (p, tracks, state);
    }
};

template <class Io, RecordOf<CycloidRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.mode, p.body);
    io (p.span, p.height, p.gravity, p.initialSpeed, p.curveX, p.curveY, p.gate, p.clock, p.starts);
}

template <class Io, RecordOf<CycloidRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, 600.0, s.raceTime);
    io.clamped (-24, 35, s.root);
    io.clamped (0.0f, 1.0f, s.strength);
    io (s.running, s.arrived, s.gatePassed);
}
} // namespace kinetara
