#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kinetara
{
// Room 38: a rubble pile of 61 self-gravitating grains on a circular orbit about a primary, worked
// in the frame that co-rotates with the orbit and is centred on the satellite. Tides pull the pile
// apart inside the Roche limit; cohesive bonds can hold it. Orbit lengths in primary radii, grain
// positions in satellite radii (0.052 primary radii), time in units where the primary's
// gravitational parameter and radius are 1.
struct RocheRoom
{
    static constexpr int index = 38;
    static constexpr int grainCount = 61;
    static constexpr int bondSlots = 183;
    static constexpr double satelliteRadius = 0.052;   // primary radii
    static constexpr double stepTime = 0.006;
    static constexpr double spacing = 0.22222222;
    static constexpr int clusterPeriod = 12;           // ticks between cluster checks
    static constexpr int brokenCluster = 45;           // a largest cluster below this has broken up

    // What the parameter binding derives from the distance and the density.
    struct Orbit
    {
        double rate = 0.0;          // D^-1.5
        float hillRadius = 0.0f;    // satellite radii
        float rocheLimit = 0.0f;    // primary radii
        float grainMass = 0.0f;     // the pairwise gravity coefficient
    };

    struct Parameters
    {
        float distance = 2.18f;
        float density = 0.68f;
        float cohesion = 0.0f;
        float damping = 0.58f;
        float clock = 2.4f;
        float gate = 1.0f;          // relative to the Hill radius
        float spin = 0.0f;          // relative to the orbit's rotation
        float kick = 0.28f;
        float zoom = 1.0f;          // drawn only
        bool showBonds = true;
        bool showTraces = true;

        // Derived by configure; not a parameter.
        Orbit orbit = orbitOf (2.18f, 0.68f);
    };

    enum GateBits : std::int32_t
    {
        nearGate = 1,   // planet side
        farGate = 2,
    };

    struct Grain
    {
        float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
        std::uint8_t removed = 0;   // fell onto the primary; out of the run for good
        std::uint8_t spare[3] {};
        std::int32_t gateFlags = 0;
    };

    struct Bond
    {
        std::uint8_t a = 0, b = 0, broken = 0;
    };

    struct Heap
    {
        std::array<Grain, grainCount> grains {};
        std::array<Bond, bondSlots> bonds {};
        std::int64_t bondCount = 0;
        double time = 0.0;
        double phase = 0.0;          // orbital, [0, 2 pi)
        double accumulator = 0.0;    // the room's own clock, fractions of a step
        double nextCollision = 0.0;
        double nextBond = 0.0;
        std::int64_t runCounter = 0;
        std::int32_t impacts = 0;
        std::int32_t countdown = 0;  // ticks to the next cluster check
        std::uint8_t fragmented = 0;
        bool valid = false;          // cleared when a restored scene did not keep the block
    };

    // Everything lives in the heap block.
    struct State {};

    struct StepResult
    {
        int nearCrossings = 0, farCrossings = 0;
        bool collision = false;
        int bondsSnapped = 0;
        int impacts = 0;
        float midX = 0.0f, midY = 0.0f;
        float fastestApproach = 0.0f;
    };

    struct ClusterReport
    {
        float coreX = 0.0f, coreY = 0.0f;
        std::int32_t largest = 0;
        std::int32_t clusters = 0;
        std::int32_t removed = 0;
        std::int32_t beyondNear = 0, beyondFar = 0;
        std::int32_t brokenBonds = 0;
        float maxOffsetX = 0.0f, maxOffsetY = 0.0f;
    };

    using View = ClusterReport;

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::rocheKick;
    static constexpr EventKind lastKind = EventKind::rochePrimary;
    static constexpr RoomBounds bounds { -3.7f, 3.7f, 0.0f, 0.0f };
    static constexpr std::array<int, 3> commandCodes { 0, 62, 63 };
    static constexpr int snapshotGate = 50;

    static Orbit configure (const Parameters& p) noexcept;
    static Orbit orbitOf (float distance, float density) noexcept;
    static void restart (Heap& heap, const Parameters& p) noexcept;
    // Tidal plus centrifugal acceleration at a point of the satellite frame.
    static RoomPoint measure (double x, double y, const Parameters& p, const Orbit& orbit) noexcept;
    static StepResult stepGrains (Heap& heap, const Parameters& p, const Orbit& orbit) noexcept;
    static EventBatch tick (Heap& heap, const Parameters& p, const Orbit& orbit, int root) noexcept;
    // A Gaussian velocity impulse about `point`; refused (nothing changes) for a non-finite input.
    static OptionalEvent disturb (Heap& heap, RoomPoint point, RoomPoint impulse, int note, float velocity) noexcept;
    static ClusterReport buildDisplay (const Heap& heap, const Parameters& p, const Orbit& orbit) noexcept;
    // The gates' distance from the centre grain, satellite radii.
    static double gateDistance (const Parameters& p) noexcept { return (double) p.gate * (double) p.orbit.hillRadius; }
    // The rotation of the intact grains about the frame's origin, per unit time.
    static double meanSpin (const Heap& heap) noexcept;

    // Roles. Entry, a change of distance, density, cohesion or spin, a never-started run and a
    // block a restore did not keep restart the room; the rest acts at once.
    static bool bind (RoomRefs<RocheRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<RocheRoom> room) noexcept { restart (room.heap(), room.parameters); }
    // The run counter counts restarts.
    static void keepAcrossRestart (const Heap& before, Heap& after) noexcept { after.runCounter = before.runCounter; }
    // The room's own clock: at most one step a sample, at most 720 a second.
    static EventBatch tick (RoomRefs<RocheRoom> room, float, int root) noexcept { return tick (room.heap(), room.parameters, room.parameters.orbit, root); }
    static double tickRate (const Parameters& p, float timeScale) noexcept
    {
        return std::min ((double) p.clock * (double) timeScale / stepTime, 720.0);
    }
    static double& ownAccumulator (RoomRefs<RocheRoom> room) noexcept { return room.heap().accumulator; }
    static void onNote (RoomRefs<RocheRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<RocheRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State&, const Heap& heap, View& view) noexcept { view = buildDisplay (heap, p, p.orbit); }
};

template <class Io, RecordOf<RocheRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.distance, p.density, p.cohesion, p.damping, p.clock, p.gate, p.spin, p.kick, p.zoom, p.showBonds, p.showTraces);
}

template <class Io, RecordOf<RocheRoom::State> S>
void describe (Io&, S&)
{
}

// A block not kept by the scene stores a run counter of 0 and nothing else.
template <class Io, RecordOf<RocheRoom::Heap> H>
void describe (Io& io, H& h)
{
    io.count (h.runCounter);
    if (! io.ok || h.runCounter == 0)
        return;
    io (h.time);
    io.check (h.time >= 0.0);
    io.wrapped (2.0 * 3.14159265358979323846, h.phase);
    io.phase (h.accumulator);
    io.count (h.bondCount);
    io.check (h.bondCount <= RocheRoom::bondSlots);
    io (h.nextCollision, h.nextBond);
    io.check (h.nextCollision >= 0.0 && h.nextBond >= 0.0);
    io.int32 (h.impacts);
    io.check (h.impacts >= 0 && h.impacts <= RocheRoom::grainCount);
    io.int32 (h.countdown);
    io.check (h.countdown >= 0 && h.countdown <= RocheRoom::clusterPeriod);
    io.flags (h.fragmented);
    if (! io.ok)
        return;
    for (auto& g : h.grains)
    {
        io (g.x, g.y, g.vx, g.vy);
        io.flags (g.removed);
        io.uint32 (g.gateFlags);
        io.check (g.gateFlags >= 0 && g.gateFlags <= 3);
    }
    for (std::int64_t i = 0; i < h.bondCount && io.ok; ++i)
    {
        auto& b = h.bonds[(std::size_t) i];
        io.uint8 (b.a, b.b);
        io.check (b.a < b.b && b.b < RocheRoom::grainCount);
        io.flags (b.broken);
    }
    if constexpr (Io::reading)
        if (io.ok)
            h.valid = true;
}
} // namespace kinetara
