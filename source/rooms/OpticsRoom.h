#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 0: a pulse of rays from a laser into a mirror boundary or through a stemmed glass. The whole
// pulse is traced once, when the setup changes, into a time-ordered list of events; playing it only
// releases the events the pulse clock passes. Bench units: x right, y down, about ±4.8 by ±2.85.
struct OpticsRoom
{
    static constexpr int index = 0;
    static constexpr int snapshotGate = 4;   // travels with the laboratory's shared records

    // What the binding reads every control step, in the order of the room's parameters. The tracer
    // never looks here: it keeps its own copy, `Setup`, which only a rebuild writes.
    struct Parameters
    {
        std::int32_t shapeChoice = 0;   // Ellipse, Egg, Mirror corner, Stemmed glass
        std::int32_t extended = 0;      // above 0: shapes 4 to 8
        std::int32_t rays = 16;
        std::int32_t dense = 0;         // above 0: replaces the ray count
        bool parallel = false;
        bool loop = true;               // the next pulse starts when one ends
        bool focus = true;              // emitter and detector snap to the shape's reference points
        bool beads = false;             // a view of the pulse as billiard beads; the view's alone
        float aperture = 0.7f;
        float angle = 0.0f;             // beam direction, degrees
        float glassIndex = 1.5f;
        float loss = 0.1f;              // per boundary
        float corner = 90.0f;           // mirror opening, degrees
        float egg = 0.18f;
        float sourceX = -3.162f, sourceY = 0.0f;
        float detectorX = 3.162f, detectorY = 0.0f;
        std::int32_t receiverMask = 0;  // bit 0 receiver A, bit 1 receiver B
        float receiverAX = 0.0f, receiverBX = 0.0f;
        float receiverAY = 0.0f, receiverBY = 0.0f;
    };

    // The setup a scene is traced from.
    struct Setup
    {
        std::int32_t shape = 0;   // 0..8
        float sourceX = -3.162f, sourceY = 0.0f;
        float detectorX = 3.162f, detectorY = 0.0f;
        float angle = 0.0f;
        float glassIndex = 1.5f;
        float loss = 0.1f;
        float corner = 90.0f;
        float egg = 0.18f;
        std::int32_t rays = 16;
        bool focus = true;
        bool parallel = false;
        float aperture = 0.7f;
        float receiverAX = 0.0f, receiverAY = 0.0f;
        float receiverBX = 0.0f, receiverBY = 0.0f;
        std::int32_t receiverMask = 0;

        // Floats compare exactly, so a NaN never equals and always rebuilds.
        bool operator== (const Setup&) const = default;
    };

    static constexpr int maxSegments = 1536;
    static constexpr int maxOutline = 240;
    static constexpr int maxRays = 96;
    static constexpr int maxEvents = 3072;

    struct Point
    {
        float x = 0.0f, y = 0.0f;
    };

    struct RaySegment
    {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        float t0 = 0.0f, t1 = 0.0f;   // seconds of pulse time
        float intensity = 1.0f;       // at the start
        std::int32_t ray = 0;
    };

    struct Scene
    {
        std::array<RaySegment, maxSegments> segments {};
        std::int32_t segmentCount = 0;
        std::array<Point, maxOutline> outline {};
        std::int32_t outlineCount = 0;
        std::array<float, maxRays> arrivals {};   // detector arrival times, ascending
        std::int32_t arrivalCount = 0;
        Point source { -3.162f, 0.0f }, detector { 3.162f, 0.0f };   // after clamping or snapping
        Point receiverA {}, receiverB {};
        std::int32_t receiverMask = 0;
        std::int32_t shape = 0;
        float corner = 90.0f;
        float pulseLength = 0.0f;     // the latest segment end
        float arrivalSpread = 0.0f;   // latest minus earliest detector arrival
        float meanArrival = 0.0f;     // arriving intensity per ray
        bool closed = true;           // false for the open mirrors (corner, parabola)
        bool parallelBeam = false;
        std::int32_t rays = 0;
    };

    struct TimedEvent
    {
        SoundEvent event {};
        float time = 0.0f;
    };

    // Allocated with the laboratory. `valid` is the built flag: clear until the first rebuild and
    // after a scene restore that did not keep the block.
    struct Heap
    {
        Scene scene {};
        Setup setup {};
        std::array<TimedEvent, maxEvents> events {};
        std::int32_t eventCount = 0;
        bool valid = false;
    };

    struct State
    {
        double pulseTime = -0.001;   // seconds since the pulse started; below 0 it starts next sample
    };

    // What the frame of rooms 0 to 2 shows of this room whichever of the three is active.
    struct SharedView
    {
        bool beads = false;
        float pulseTime = -0.001f;
    };

    using View = Scene;
    static constexpr bool heapOutOfView = true;   // the panel draws the scene alone

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::optReflect;
    static constexpr EventKind lastKind = EventKind::optArrival;
    static constexpr RoomBounds bounds { -4.8f, 4.8f, -2.85f, 2.85f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    // The rooms whose code 0, having no action of its own, starts the pulse again.
    static constexpr std::array<int, 10> relaunchingRooms { 0, 1, 2, 3, 4, 6, 9, 10, 19, 21 };
    static constexpr bool relaunches (int room) noexcept
    {
        for (const int r : relaunchingRooms)
            if (r == room)
                return true;
        return false;
    }

    static constexpr double tail = 0.62;   // seconds of silence after the longest path

    static Setup setupOf (const Parameters& p) noexcept;

    // Rebuilds the scene and the event list unless it was built from an equal setup; true when it
    // rebuilt.
    static bool configure (Heap& heap, const Setup& setup) noexcept;

    static bool hasEventsBetween (const Heap& heap, double t0, double t1) noexcept;
    // The listed events with t0 < time <= t1, in list order, as many as the batch takes.
    static void tick (const Heap& heap, double t0, double t1, EventBatch& out) noexcept;

    // The pulse starts again at the next sample.
    static void launch (State& state) noexcept { state.pulseTime = -0.001; }

    // Even-odd crossings over the closed outline.
    static bool inside (const Scene& scene, double x, double y) noexcept;

    // Roles. The binding rebuilds only on a permit; the clock runs once per audio sample; a note
    // launches a pulse.
    static bool bind (RoomRefs<OpticsRoom> room, Heap& heap, const Parameters& next, BindingCall call) noexcept;
    static void tickSample (RoomRefs<OpticsRoom> room, const Heap& heap, const RoomSampleTick& sample, EventBatch& out) noexcept;
    static void onNote (RoomRefs<OpticsRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    // Code 0 in a room without an action of its own for it relaunches the pulse, whichever room runs.
    static void onAnyRoomCommand (RoomRefs<OpticsRoom> room, const RoomCommand& command, int activeRoom) noexcept
    {
        if (command.code == 0 && relaunches (activeRoom))
            launch (room.state);
    }
    static void display (const Parameters&, const State&, const Heap& heap, View& view) noexcept { view = heap.scene; }
    static void fillSharedView (const Parameters& p, const State& state, SharedView& view) noexcept
    {
        view.beads = p.beads;
        view.pulseTime = (float) state.pulseTime;
    }
};

template <class Io, RecordOf<OpticsRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.shapeChoice, p.extended, p.rays, p.dense);
    io (p.parallel, p.loop, p.focus, p.beads);
    io (p.aperture, p.angle, p.glassIndex, p.loss, p.corner, p.egg);
    io (p.sourceX, p.sourceY, p.detectorX, p.detectorY);
    io.int32 (p.receiverMask);
    io (p.receiverAX, p.receiverBX, p.receiverAY, p.receiverBY);
}

// Travels with the laboratory's shared records of a take's start state.
template <class Io, RecordOf<OpticsRoom::State> S>
void describe (Io& io, S& s)
{
    io.kept (s.pulseTime, [] (double t) { return t >= -0.001 && t < 1e6 ? t : -0.001; },
             [] (double t) { return t >= -0.001 && t < 1e6; });
}
} // namespace kinetara
