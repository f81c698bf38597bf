#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 1: a circular sequencer. Three concentric rings turn once per cycle of a few bars, each
// divided into steps; beads riding a ring sound when they pass a step its pattern marks. The cycle
// runs from a free tempo or follows the host's bars; beads of two rings sounding within 12 ms of
// cycle time also sound an alignment.
struct RhythmRoom
{
    static constexpr int index = 1;
    static constexpr int snapshotGate = 4;   // travels with the laboratory's shared records

    static constexpr int ringCount = 3;
    static constexpr int beadSlots = 16;

    enum Style : std::int32_t
    {
        polyrhythm = 0,
        sonClave = 1,
        phaseDrift = 2,
        euclidean = 3,
        melodyOrbits = 4
    };

    using RingValues = std::array<std::int32_t, ringCount>;

    // Field order is the order the room's parameters are bound in.
    struct Parameters
    {
        std::int32_t style = polyrhythm;   // "rhythmStyle", or "rhythmExtended" + 2 when that is set
        std::int32_t extended = 0;
        float bpm = 120.0f;
        float drift = 0.08f;
        bool sync = false;
        std::int32_t bars = 1;
        std::int32_t clave = 5193;         // bit s: step s of ring A sounds in Son Clave
        std::int32_t beadLimit = 9;        // for the view; the room does not use it
        std::int32_t baseMask = 7;         // bit j: ring j carries its primary bead
        RingValues divisions { 4, 5, 1 };
        RingValues notes { 60, 67, 76 };
        std::array<float, ringCount> phases {};
        RingValues hits { 3, 4, 5 };
        // 0: the ring's note. Kept from the last binding in Melody orbits otherwise.
        std::array<std::array<std::int32_t, beadSlots>, ringCount> beadNotes {};
        RingValues beads {};               // bit i: an extra bead i/16 of a turn from the primary one
    };

    struct State
    {
        double cycleTime = 0.0;            // cycles
        double syncedTime = 0.0;           // the cycle time while following the host
        double lastHostPosition = 0.0;     // host position in cycles at the last followed sample
        std::array<double, ringCount> lastBead { -1.0e6, -1.0e6, -1.0e6 };
        double lastAlignment = -1.0e6;
        std::uint8_t following = 0;
    };

    // What the room clock hands the tick every sample.
    struct Clock
    {
        double dt = 1.0 / 48000.0;
        bool hostRunning = false;
        double hostCyclePosition = 0.0;
        double hostCyclesPerSample = 0.0;
        double quarterNotesPerBar = 4.0;
        int root = 0;
        float timeScale = 1.0f;
    };

    // What the view draws from beside the record: each ring's phase in [0, 1).
    struct SharedView
    {
        std::array<float, ringCount> ringPhases {};
    };
    using View = SharedView;

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::rhythmStep;
    static constexpr EventKind lastKind = EventKind::rhythmAlign;
    static constexpr std::array<double, ringCount> radii { 2.52, 1.76, 0.96 };
    static constexpr RoomBounds bounds { -2.53f, 2.53f, -2.53f, 2.53f };
    // Code 0 is the optics pulse's (room 0): it leaves this room as it is.
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr float downbeatEnergy = 8.0f;
    static constexpr float stepEnergy = 4.5f;
    static constexpr float beadEnergy = 3.8f;
    static constexpr float alignEnergy = 7.0f;
    static constexpr double alignWindow = 0.012;   // seconds
    static constexpr double neverSounded = -1.0e6;

    static int ringPulses (const Parameters& p, int ring) noexcept;
    static bool isHit (const Parameters& p, int ring, int step) noexcept;
    static int beadNote (const Parameters& p, int ring, int bead) noexcept;
    static double ringPhase (const Parameters& p, int ring, double cycleTime) noexcept;
    // Step `step` of `steps` on ring `ring`: step 0 at the top, clockwise (y down).
    static RoomPoint stepPoint (int ring, int step, int steps) noexcept;
    // The step index reduced into 0..steps-1, for negative positions too.
    static int stepIndex (double position, int steps) noexcept;

    static ShortEventBatch tick (State& state, const Parameters& p, const Clock& clock) noexcept;

    // What the room clock derives from the host's transport at one sample.
    static Clock clockAt (const Parameters& p, const RoomSampleTick& sample) noexcept;

    static void fillSharedView (const Parameters& p, const State& state, SharedView& view) noexcept;

    // Roles. No restart; bead notes are read only in Melody orbits. A note strikes ring note mod 3.
    static bool bind (RoomRefs<RhythmRoom> room, Parameters& next, BindingCall call) noexcept;
    static ShortEventBatch tickSample (State& state, const Parameters& p, const RoomSampleTick& sample) noexcept
    {
        return tick (state, p, clockAt (p, sample));
    }
    static void onNote (RoomRefs<RhythmRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& state, View& view) noexcept { fillSharedView (p, state, view); }
};

template <class Io, RecordOf<RhythmRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.style, p.extended);
    io (p.bpm, p.drift, p.sync);
    io.int32 (p.bars, p.clave, p.beadLimit, p.baseMask);
    for (auto& d : p.divisions)
        io.int32 (d);
    for (auto& n : p.notes)
        io.int32 (n);
    io (p.phases);
    for (auto& h : p.hits)
        io.int32 (h);
    for (auto& ring : p.beadNotes)
        for (auto& n : ring)
            io.int32 (n);
    for (auto& b : p.beads)
        io.int32 (b);
}

template <class Io, RecordOf<RhythmRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.cycleTime, s.syncedTime);
    io.flags (s.following);
    io (s.lastBead, s.lastAlignment);
    // Older takes kept one host time for both.
    if (io.version >= 6)
        io (s.lastHostPosition);
    else if constexpr (Io::reading)
        s.lastHostPosition = s.syncedTime;
}
} // namespace kinetara
