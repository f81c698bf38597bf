#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 41: a liquid jet in a periodic cell breaks up under surface tension. A one-dimensional
// slender-jet model (cross-section area and axial momentum on 96 cells) grows a seeded wave until
// the neck pinches off, and the run then stops. Lengths in the unperturbed radius, time in the
// capillary time, positions along the cell as fractions 0..1.
struct JetRoom
{
    static constexpr int index = 41;
    static constexpr int snapshotGate = 53;
    static constexpr int cells = 96;
    static constexpr int modeCount = 7;
    static constexpr double maxTicksPerSecond = 1950.0;
    static constexpr double neckLimit = 0.21;

    enum StopState : std::int32_t
    {
        running = 0,
        neckLimitReached = 1,
        stepFailed = 2,
    };

    // What configure derives from the fluid and the cell.
    struct Scales
    {
        double dx = 0.0;              // sample length, jet radii
        double ohnesorge = 0.0;
        double capillaryTime = 0.0;   // seconds
        double dt = 0.0;              // step, capillary times
    };

    struct Parameters
    {
        // The parameters' float defaults, widened as the binding widens them.
        double radius = 0.8f;         // mm
        double density = 998.0;       // kg/m³
        double tension = 72.0;        // mN/m
        double viscosity = 1.0;       // mPa s
        double length = 28.0;         // jet radii
        double amplitude = 0.025f;    // jet radii
        double phase = 0.17f;         // turns
        double clock = 5.0;           // capillary times per second
        double probeA = 0.24f, probeB = 0.69f;
        double neck = 0.76f, bulge = 1.26f;   // unperturbed radii
        double pulse = 0.17f;
        std::int32_t mode = 2;

        // Derived by configure; not a parameter.
        Scales scales {};

        Parameters() noexcept;
    };

    // Everything the room runs on lives in its heap block.
    struct Heap
    {
        std::array<double, cells> areas {};
        std::array<double, cells> momenta {};   // area times axial velocity
        double time = 0.0;                      // capillary times
        double accumulator = 0.0;               // fractions of a step of the room's own clock
        std::int32_t mode = 0;
        std::uint32_t runs = 0;
        std::int32_t stop = running;
        std::int32_t probeA = 0, probeB = 0;    // -1 below, +1 above, 0 not yet armed
        std::uint8_t neckFlag = 0, bulgeFlag = 0;
        bool valid = false;                     // cleared when a restored scene did not keep the block
    };

    struct State {};

    struct Shape
    {
        double neckRadius = 1.0, bulgeRadius = 1.0, meanArea = 1.0;
        double probeRadiusA = 1.0, probeRadiusB = 1.0;
        double modeAmplitude = 0.0;
        std::int64_t neckIndex = 0, bulgeIndex = 0;
    };

    // What the panel draws besides the records: the shape with the seeded mode's amplitude and
    // the radius of every cell.
    struct View
    {
        Shape shape {};
        std::array<float, cells> radii {};
    };

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::jetSeed;
    static constexpr EventKind lastKind = EventKind::jetLimit;
    static constexpr RoomBounds bounds { -3.0f, 3.0f, 0.0f, 0.0f };
    static constexpr std::array<int, 5> commandCodes { 0, 128, 129, 130, 131 };

    static constexpr std::array<int, modeCount> waveCounts { 1, 2, 3, 4, 6, 8, 12 };
    static int clampedMode (int mode) noexcept { return mode < 0 ? 0 : (mode >= modeCount ? modeCount - 1 : mode); }
    static int waveCount (int mode) noexcept { return waveCounts[(std::size_t) clampedMode (mode)]; }

    static Scales configure (const Parameters& p) noexcept;
    static void seedWave (Heap& jet, const Parameters& p, int mode, bool noSeed) noexcept;
    static OptionalEvent applyImpulse (Heap& jet, const Parameters& p, double position, double strength, int note) noexcept;
    static SoundEvent seedEvent (int mode, int note) noexcept;
    static void refreshDetectors (Heap& jet, const Parameters& p) noexcept;
    static Shape shapeStats (const Heap& jet, const Parameters& p, bool withModeAmplitude) noexcept;
    static double radiusAt (const Heap& jet, double fraction) noexcept;
    // One step of the room's clock: the model advances by dt, then the detectors report.
    static EventBatch tick (Heap& jet, const Parameters& p, const Scales& scales, int root) noexcept;
    static void buildDisplay (const Heap& jet, const Parameters& p, View& view) noexcept;

    // The view's curves, called on the message thread with the view's own arguments.
    static double inviscidGrowthSquared (double x) noexcept;
    static double viscousGrowthRate (double x, double ohnesorge) noexcept;
    static double modeWavelength (double length, int mode) noexcept { return length / waveCount (mode); }

    static double tickRate (const Parameters& p, float timeScale) noexcept;

    // Roles. Entry, a fluid or cell change, the seed's amplitude, phase or mode and a jet that never
    // ran restart it; the probes and gates only re-arm the detectors.
    static bool bind (RoomRefs<JetRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<JetRoom> room) noexcept { seedWave (room.heap(), room.parameters, room.parameters.mode, false); }
    // The run count counts seeds.
    static void keepAcrossRestart (const Heap& before, Heap& after) noexcept { after.runs = before.runs; }
    // The clock stands still once the run has stopped.
    static void tickSample (RoomRefs<JetRoom> room, Heap& jet, const RoomSampleTick& sample, EventBatch& out) noexcept;
    static void onNote (RoomRefs<JetRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<JetRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State&, const Heap& jet, View& view) noexcept { buildDisplay (jet, p, view); }
};

template <class Io, RecordOf<JetRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.radius, p.density, p.tension, p.viscosity, p.length, p.amplitude, p.phase, p.clock, p.probeA, p.probeB, p.neck, p.bulge, p.pulse);
    io.int32 (p.mode);
}

template <class Io, RecordOf<JetRoom::State> S>
void describe (Io&, S&)
{
}

// A block not kept by the scene stores a run count of 0 and nothing else.
template <class Io, RecordOf<JetRoom::Heap> H>
void describe (Io& io, H& h)
{
    io.uint32 (h.runs);
    if (! io.ok || h.runs == 0)
        return;
    io (h.time);
    io.check (h.time >= 0.0);
    io.phase (h.accumulator);
    io.int32 (h.mode);
    io.check (within (h.mode, 0, JetRoom::modeCount - 1));
    io.kind (h.stop);
    io.check (within (h.stop, 0, 2));
    io.int32 (h.probeA, h.probeB);
    io.check (within (h.probeA, -1, 1) && within (h.probeB, -1, 1));
    io.flags (h.neckFlag, h.bulgeFlag);
    if (! io.ok)
        return;
    io (h.areas, h.momenta);
    for (int i = 0; i < JetRoom::cells && io.ok; ++i)
    {
        const double a = h.areas[(std::size_t) i];
        io.check (a >= 0.006 && a <= 16.0 && std::abs (h.momenta[(std::size_t) i]) <= 32.0 * a);
    }
    if constexpr (Io::reading)
        if (io.ok)
            h.valid = true;
}
} // namespace kinetara
