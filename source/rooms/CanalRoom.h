#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 43: two or three solitary waves travel along a shallow canal, overtake one another and come
// out unchanged but shifted. The surface is the exact multi-soliton solution of the KdV equation
// from its tau function, in a frame moving with the shallow-water speed, so nothing is integrated.
// Positions in water depths, heights relative to the depth, time in depth / long-wave speed.
struct CanalRoom
{
    static constexpr int index = 43;
    static constexpr int snapshotGate = 55;

    static constexpr int slots = 3;
    static constexpr int maxCrossings = 3;
    static constexpr int maxEntries = 8;   // every subset of three solitons
    static constexpr int maxCrests = 4;
    static constexpr int profilePoints = 192;
    static constexpr double ticksPerSecond = 150.0;

    struct Soliton
    {
        double height = 0.0;           // a
        double kappa = 0.0;            // sqrt (0.75 a)
        double speed = 0.0;            // a / 2, relative to the shallow-water speed
        double start = 0.0;            // nominal incoming position
        double effectiveStart = 0.0;   // moved by the pair phases
        double shift = 0.0;            // net outgoing shift
        bool active = false;
    };

    struct Crossing
    {
        double time = 0.0, position = 0.0;
        std::int32_t faster = 0, slower = 0;
    };

    // One subset of the active solitons: its exponent is x * x + t * t + constant.
    struct TauEntry
    {
        double x = 0.0, t = 0.0, constant = 0.0;
    };

    struct Solution
    {
        std::array<Soliton, slots> solitons {};
        double waveSpeed = 0.0;   // sqrt (g h), m/s
        double mass = 0.0;        // m²
        std::array<Crossing, maxCrossings> crossings {};
        std::int32_t crossingCount = 0;
        double runLength = 410.0;
        std::array<TauEntry, maxEntries> table {};
        std::int32_t entryCount = 0;

        int activeCount() const noexcept;
    };

    struct Parameters
    {
        // The parameters' float defaults, widened as the binding widens them.
        double depth = 0.8f;       // m
        double gravity = 9.81f;    // m/s²
        double span = 52.0;        // water depths
        double clock = 90.0;       // time units per second
        double drift = 0.05f;      // extra frame speed, of the shallow-water speed
        std::array<double, slots> heights { 0.24f, 0.075f, 0.038f };
        std::array<double, slots> starts { -15.0, 2.5, 16.0 };
        double gateA = 0.36f, gateB = 0.68f;   // of the span
        double threshold = 0.052f;
        std::int32_t count = 2;
        bool reference = true;     // display only
        bool loop = false;

        // Derived by configure; not a parameter.
        Solution solution {};

        Parameters() noexcept;
    };

    struct State
    {
        double time = 0.0;
        double accumulator = 0.0;       // fractions of a 1/150 s tick
        double frameOffset = 0.0;       // how far the window moved, water depths
        double previousHeight = 0.0;    // highest crest at the last tick
        std::uint32_t runs = 0;
        std::uint32_t referenceCount = 0;
        std::int32_t crestCount = 0;
        std::uint8_t gaugeA = 0, gaugeB = 0, launched = 0;
        std::uint8_t falling = 0, minimumReported = 0;   // of the merged height
    };

    struct Crest
    {
        double position = 0.0, height = 0.0;
    };

    struct Crests
    {
        std::array<Crest, maxCrests> crests {};
        std::int32_t count = 0;
        Crest highest {};
    };

    struct Surface
    {
        double elevation = 0.0, slope = 0.0;
    };

    // What the panel draws: the crests and gauges at the room time and both profiles across the
    // visible span.
    struct View
    {
        Crests crests {};
        double gaugeElevationA = 0.0, gaugeElevationB = 0.0;
        std::array<float, profilePoints> surface {};
        std::array<float, profilePoints> reference {};
    };

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::canalLaunch;
    static constexpr EventKind lastKind = EventKind::canalReference;
    static constexpr RoomBounds bounds { -3.0f, 3.0f, 0.0f, 0.0f };
    static constexpr std::array<int, 3> commandCodes { 0, 160, 161 };

    static Solution configure (const Parameters& p) noexcept;
    static Surface surfaceAt (const Solution& s, double x, double t) noexcept;
    // The freely travelling profiles summed, without their interaction.
    static double referenceAt (const Solution& s, double x, double t) noexcept;
    static Crests findCrests (const Solution& s, double t) noexcept;
    static void refreshGauges (State& state, const Parameters& p) noexcept;
    static double gaugePosition (const Parameters& p, const State& state, double gate) noexcept { return (gate - 0.5) * p.span + state.frameOffset; }
    static double gaugeElevation (const Parameters& p, const State& state, double gate) noexcept
    {
        return surfaceAt (p.solution, gaugePosition (p, state, gate), state.time).elevation;
    }

    static void restart (State& state, const Parameters& p, bool launched) noexcept;
    static SoundEvent launch (State& state, const Parameters& p, int note) noexcept;
    static EventBatch tick (State& state, const Parameters& p, double timeScale, int root) noexcept;
    static void buildDisplay (const Parameters& p, const State& state, View& view) noexcept;

    // Roles. The wave fields configure and restart; the span, gates and threshold refresh the
    // gauges. The clock runs 150 ticks a second while a wave is launched, whatever the time scale.
    static bool bind (RoomRefs<CanalRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<CanalRoom> room) noexcept { restart (room.state, room.parameters, true); }
    // The run counter tells the view a new run began, also across a reset of all rooms.
    static void keepAcrossReset (const State& before, State& after) noexcept { after.runs = before.runs; }
    static EventBatch tickSample (State& state, const Parameters& p, const RoomSampleTick& sample) noexcept;
    static void onNote (RoomRefs<CanalRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<CanalRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& state, View& view) noexcept { buildDisplay (p, state, view); }
};

template <class Io, RecordOf<CanalRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.depth, p.gravity, p.span, p.clock, p.drift, p.heights, p.starts, p.gateA, p.gateB, p.threshold);
    io.int32 (p.count);
    io (p.reference, p.loop);
}

template <class Io, RecordOf<CanalRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, 1400.0, s.time);
    io.phase (s.accumulator);
    io.magnitude (351.0, s.frameOffset);
    io.kept (s.previousHeight, [] (double v) { return v < 0.0 ? 0.0 : (v >= 3.0 ? 2.999 : v); }, [] (double v) { return v >= 0.0 && v < 3.0; });
    io.uint32 (s.runs, s.referenceCount);
    io.int32 (s.crestCount);
    io.check (s.referenceCount <= (std::uint32_t) CanalRoom::maxCrossings && within (s.crestCount, 0, CanalRoom::maxCrests));
    io.flags (s.gaugeA, s.gaugeB, s.launched, s.falling, s.minimumReported);
}
} // namespace kinetara
