#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kinetara
{
// Room 29: a two-dimensional wind tunnel. A uniform stream enters a 128 x 64 lattice at the left,
// passes a circular cylinder and leaves at the right; the wake sheds vortices. The flow is a
// nine-velocity lattice-Boltzmann model with two-relaxation-time collision. The lift on the
// cylinder and two vorticity probes in the wake sound; notes and clicks inject transverse gusts.
// Points are tunnel fractions: x along the tunnel, y across it, both 0..1.
struct VortexTunnelRoom
{
    static constexpr int index = 29;
    static constexpr int columns = 128, rows = 64, cellCount = columns * rows, directions = 9;

    struct Probe
    {
        float x = 0.0f, y = 0.0f;
    };

    // In the order the binding reads them.
    struct Parameters
    {
        float reynolds = 110.0f;
        float diameter = 16.0f;   // lattice cells
        float x = 0.23f, y = 0.5f;   // cylinder centre
        float rate = 680.0f;      // lattice steps per second
        float lift = 0.16f;       // lift-coefficient gate
        float probeLevel = 0.85f; // vorticity gate
        float pulse = 0.07f;      // gust strength
        std::array<Probe, 2> probes { { { 0.55f, 0.40f }, { 0.66f, 0.60f } } };
        std::int32_t view = 0;    // vorticity, flow speed; display only
        bool vectors = false;     // display only
    };

    struct Geometry
    {
        float diameter = 16.0f, x = 0.23f, y = 0.5f;
        bool operator== (const Geometry&) const = default;
    };

    static Geometry geometryOf (const Parameters& p) noexcept { return { p.diameter, p.x, p.y }; }

    // The detectors beside the lattice: what the flow was started for and what it has measured.
    struct State
    {
        Geometry geometry {};
        std::uint64_t steps = 0;
        double accumulator = 0.0;     // fraction of the next lattice step
        float lift = 0.0f, drag = 0.0f;   // smoothed coefficients CL, CD
        float strouhal = 0.0f;        // shedding estimate, 0 = none
        std::int32_t lastSign = 0;    // of the last accepted lift crossing
        std::array<std::uint64_t, 2> crossings {};   // steps of the last positive, negative crossing; 0 none
        std::array<std::uint64_t, 2> probeSteps {};  // steps of the last probe A, B event
        std::array<bool, 2> disarmed {};
    };

    // One population per cell for each direction, direction by direction: the step's kernel reads
    // and writes whole rows of one direction at a time. Rows of a whole number of pages would put
    // all eighteen streams of the kernel in the same few cache sets; a few lines more spread them.
    static constexpr int skew = 112;
    using Populations = std::array<std::array<float, cellCount + skew>, directions>;

    // Padding rows around each direction of the stream buffer take what streams off the top and
    // bottom rows, so the interior never tests a neighbour.
    static constexpr int padding = 2 * columns;
    static constexpr int paddedCells = cellCount + 2 * padding + skew;
    static constexpr int linkCapacity = 4096;

    // The stream buffer and the cylinder mask; nothing here outlives a step but the mask.
    struct Workspace
    {
        alignas (32) std::array<std::array<float, paddedCells>, directions> next {};
        std::array<std::uint8_t, cellCount> solid {};
        std::array<std::int32_t, cellCount> fluid {};   // 1 - solid, as the kernel reads it
        Geometry maskGeometry { 0.0f, 0.0f, 0.0f };
        // The fluid cells next to the cylinder and the direction toward it, cell by cell in
        // lattice order: cell x 16 + direction.
        std::array<std::int32_t, linkCapacity> links {};
        std::int32_t linkCount = 0;
    };

    // The lattice and, beside it, what one step computes into; only the populations travel in a
    // snapshot, the mask is rebuilt whenever its geometry is not the flow's.
    struct Heap
    {
        alignas (32) Populations f {};
        Workspace work {};
        bool valid = false;
    };

    // The flow snapshot the panel draws: per cell u, v (60 = the inflow speed) and the scaled
    // vorticity, row 0 first; zeros when the lattice is not running.
    struct View
    {
        std::array<std::array<std::int8_t, 3>, cellCount> cells {};
        float curlA = 0.0f, curlB = 0.0f;
        float lift = 0.0f, drag = 0.0f, strouhal = 0.0f;
        std::uint64_t steps = 0;
        bool valid = false;
    };

    // The panel draws the flow snapshot, never the lattice.
    static constexpr bool heapOutOfView = true;

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::flowLiftUp;
    static constexpr EventKind lastKind = EventKind::flowGust;
    static constexpr RoomBounds bounds { -2.5f, 2.5f, -1.5f, 1.5f };
    static constexpr std::array<int, 3> commandCodes { 0, 45, 46 };
    static constexpr int snapshotGate = 41;
    // The detectors mean nothing without their lattice: a snapshot keeps both or neither.
    static constexpr bool stateTravelsWithHeap = true;

    static constexpr float inletSpeed = 0.085f;
    static constexpr int maxStepsPerSecond = 950;

    // Lattice steps in one diameter transit.
    static std::uint64_t transit (float diameter) noexcept { return (std::uint64_t) (diameter / inletSpeed); }
    static float tau (float diameter, float reynolds) noexcept { return 3.0f * (inletSpeed * diameter / reynolds) + 0.5f; }

    static void buildMask (Workspace& ws, Geometry g) noexcept;
    static void restart (Workspace& ws, Heap& lattice, State& state, const Parameters& p) noexcept;
    // One lattice step; false when the flow left its stable range (the lattice is then unchanged).
    static bool stepLattice (Workspace& ws, Heap& lattice, State& state, const Parameters& p) noexcept;
    // A transverse gust at a point (kept inside the tunnel); false when centred in the cylinder.
    static bool applyGust (const Workspace& ws, Heap& lattice, float px, float py, float strength) noexcept;
    static OptionalEvent injectGust (const Workspace& ws, Heap& lattice, float px, float py, float strength, int root) noexcept;
    static float vorticityAt (const Workspace& ws, const Heap& lattice, float diameter, float px, float py) noexcept;
    static void buildDisplay (const Workspace& ws, const Heap& lattice, const State& state, const Parameters& p, View& view) noexcept;

    // Roles. The flow is rebuilt on entry, when it never ran, and at a permitted rebuild when the
    // cylinder moved; notes gust along the wake, lower notes downward.
    static bool bind (RoomRefs<VortexTunnelRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<VortexTunnelRoom> room) noexcept;
    // Lattice steps a second of output, capped for the audio thread; the clock gains them here.
    static double tickRate (const Parameters& p, float timeScale) noexcept
    {
        return std::min ((double) p.rate * (double) timeScale, (double) maxStepsPerSecond);
    }
    static double& ownAccumulator (RoomRefs<VortexTunnelRoom> room) noexcept { return room.state.accumulator; }
    static EventBatch tick (RoomRefs<VortexTunnelRoom> room, float dt, int root) noexcept;
    static void onNote (RoomRefs<VortexTunnelRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<VortexTunnelRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& state, const Heap& lattice, View& view) noexcept
    {
        buildDisplay (lattice.work, lattice, state, p, view);
    }
};

template <class Io, RecordOf<VortexTunnelRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.reynolds, p.diameter, p.x, p.y, p.rate, p.lift, p.probeLevel, p.pulse);
    io (p.probes[0].x, p.probes[0].y, p.probes[1].x, p.probes[1].y);
    io.int32 (p.view);
    io (p.vectors);
}

// The detectors of a kept lattice, in the stored order.
template <class Io, RecordOf<VortexTunnelRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.geometry.diameter);
    io.check (s.geometry.diameter >= 12.0f && s.geometry.diameter <= 20.0f);
    io.count (s.steps);
    io.phase (s.accumulator);
    io (s.lift, s.drag);
    io.clamped (0.0f, 1.0f, s.strouhal);
    io.int32 (s.lastSign);
    io.check (s.lastSign >= -1 && s.lastSign <= 1);
    io (s.geometry.x, s.geometry.y);
    io.check (s.geometry.x >= 0.11f && s.geometry.x <= 0.401f && s.geometry.y >= 0.299f && s.geometry.y <= 0.701f);
    io.count (s.crossings, s.probeSteps);
    for (const auto step : s.crossings)
        io.check (step <= s.steps);
    for (const auto step : s.probeSteps)
        io.check (step <= s.steps);
    io (s.disarmed[0], s.disarmed[1]);
}

// The lattice, cell by cell with its nine populations; a lattice read whole runs.
template <class Io, RecordOf<VortexTunnelRoom::Heap> H>
void describe (Io& io, H& h)
{
    for (int c = 0; c < VortexTunnelRoom::cellCount && io.ok; ++c)
        for (auto& direction : h.f)
            io (direction[(std::size_t) c]);
    if constexpr (Io::reading)
        h.valid = io.ok;
}
} // namespace kinetara
