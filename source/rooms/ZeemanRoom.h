#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{
// Room 27: an atomic line split by a magnetic field. From the two levels' Landé factors the room
// works out every allowed sublevel transition with its strength for the viewing angle, the
// Doppler and instrument widths, and which components blend into one observable peak. A sweep
// crosses the spectrum from the lower to the upper edge and sounds each peak it passes; a slit
// reads the intensity at one offset. Offsets in GHz from the unshifted line.
struct ZeemanRoom
{
    static constexpr int index = 27;
    static constexpr int capacity = 12;

    struct Term
    {
        double S = 0.0;
        std::int32_t L = 0;
        std::int32_t twoJ = 0;
    };

    struct Line
    {
        const char* name;
        double wavelength;   // nm
        double wavenumber;   // 1/cm
        double mass;         // u
        Term lower, upper;
    };

    static constexpr std::array<Line, 4> lines { {
        { "Cadmium red", 643.847, 15527.35, 112.414, { 0.0, 1, 2 }, { 0.0, 2, 4 } },
        { "Cadmium green", 508.5822, 19657.028, 112.414, { 1.0, 1, 4 }, { 1.0, 0, 2 } },
        { "Sodium D1", 589.5924, 16956.172, 22.98976928, { 0.5, 0, 1 }, { 0.5, 1, 1 } },
        { "Sodium D2", 588.995, 16973.368, 22.98976928, { 0.5, 0, 1 }, { 0.5, 1, 3 } },
    } };

    struct Component
    {
        double offset = 0.0;     // GHz
        double strength = 0.0;
        std::int32_t deltaM = 0; // -1 sigma minus, 0 pi, +1 sigma plus
        std::int32_t spare = 0;
    };

    struct Peak
    {
        double offset = 0.0;     // strength-weighted mean of its members
        double strength = 0.0;
        std::int32_t cls = 0;    // the Delta m of its first member
        std::int32_t members = 0;
    };

    struct Pattern
    {
        std::array<Component, capacity> components {};
        std::array<Peak, capacity> peaks {};
        std::int32_t componentCount = 0;
        std::int32_t peakCount = 0;
        double width = 0.0;      // combined, GHz FWHM
        double doppler = 0.0;    // GHz FWHM
    };

    enum Analyzer : std::int32_t { allPolarizations = 0, piOnly = 1, sigmaMinus = 2, sigmaPlus = 3 };
    static constexpr int allClasses = 2;

    struct Parameters
    {
        float field = 0.3f;          // T
        float observer = 90.0f;      // degrees to the field axis
        float temperature = 500.0f;  // K
        float resolution = 0.9f;     // GHz FWHM
        float span = 18.0f;          // GHz either side
        float sweep = 0.55f;         // scans per second
        float probe = 0.0f;          // slit offset, GHz
        std::int32_t source = 0;     // row of `lines`
        std::int32_t filter = allPolarizations;
        bool automatic = false;
        bool sublevels = true;       // drawn only
        // Derived by configure; not a parameter.
        Pattern pattern {};
    };

    struct State
    {
        double position = 0.0;       // of the sweep across the span, 0..1
        float speedFactor = 1.0f;
        std::int32_t noteOffset = 0;
        std::uint32_t sweeps = 0;
        std::uint32_t peakEvents = 0;
        bool sweeping = false;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::zeemanMinus;
    static constexpr EventKind lastKind = EventKind::zeemanProbe;
    static constexpr RoomBounds bounds { -4.3f, 4.3f, 0.0f, 0.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 40 };
    static constexpr int snapshotGate = 39;

    static constexpr double bohrGHzPerTesla = 13.99624555;
    static constexpr double slitFloor = 0.003;

    static const Line& lineOf (const Parameters& p) noexcept;
    static double landeFactor (const Term& term) noexcept;
    static Pattern configure (const Parameters& p) noexcept;
    // The line shape at offset x of one class (-1, 0, +1) or of all (`allClasses`).
    static double spectrumAt (const Pattern& pattern, double x, int cls) noexcept;
    // The RMS offset of the components, weighted by strength; 0 with no weight.
    static double rmsShift (const Pattern& pattern) noexcept;
    static void startSweep (State& state, int noteOffset, float velocity) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;
    static OptionalEvent readSlit (const Parameters& p, int root) noexcept;

    // Roles. Entry restarts the room; a change of the field, the view, the gas, the width, the line
    // or the analyzer remakes the pattern. Note 48 reads the slit, any other starts a sweep
    // transposed by its distance from 60.
    static bool bind (RoomRefs<ZeemanRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<ZeemanRoom> room) noexcept;
    static void onNote (RoomRefs<ZeemanRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<ZeemanRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<ZeemanRoom::Parameters> P>
void describe (Io& io, P& p)
{
    // In the room's parameter order: the two choices first.
    io.int32 (p.source, p.filter);
    io (p.field, p.observer, p.temperature, p.resolution, p.span, p.sweep, p.probe, p.automatic, p.sublevels);
}

template <class Io, RecordOf<ZeemanRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, 1.0, s.position);
    io.clamped (0.64f, 1.01f, s.speedFactor);
    io.int32 (s.noteOffset);
    io.check (within (s.noteOffset, -24, 24));
    io.uint32 (s.sweeps, s.peakEvents);
    io (s.sweeping);
}
} // namespace kinetara
