#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{
// Room 26: a slender pinned column of rectangular section under an axial load. Below Euler's
// critical force it stays straight; above it the column bows out along the elastica, an upper or a
// lower branch, and a sensor at a set distance from the unloaded axis detects large deflections.
// Lengths in m (the section in mm), the modulus in GPa, loads as fractions of the critical force.
struct BucklingRoom
{
    static constexpr int index = 26;

    struct Parameters
    {
        float length = 0.7f;        // m
        float width = 16.0f;        // mm
        float thickness = 2.4f;     // mm, in the bending direction
        float modulus = 69.0f;      // GPa
        float load = 0.9f;          // P / Pcr
        float rate = 0.34f;         // Hz of the load cycle
        float depth = 0.25f;        // P / Pcr either side of the load
        float height = 0.12f;       // sensor distance from the axis, in column lengths
        std::int32_t mode = 1;      // constrained mode n, 1..3
        bool cycle = false;
        bool guide = true;          // display only
    };

    // The column at one load; all but the first three are 0 while straight.
    struct Elastica
    {
        double criticalForce = 0.0;   // N
        double axialForce = 0.0;      // N
        double chordRatio = 1.0;      // end-to-end distance / L
        double amplitude = 0.0;       // peak deflection / L
        double modulus = 0.0;         // k
        double period = 0.0;          // 2 n K(k)
        double curvature = 0.0;       // peak, 1/m
        double bendingMoment = 0.0;   // peak, N m
    };
    using View = Elastica;

    struct State
    {
        double loadRatio = 0.9;       // the lagged P / Pcr the column feels
        double phase = 0.0;           // of the load cycle, turns
        double progress = 1.0;        // of the load pulse; 1 = none running
        float strength = 1.0f;
        std::int32_t branch = 1;      // +1 upper, -1 lower
        std::int32_t lastBranch = 1;
        std::int32_t noteOffset = 0;  // semitones, from the pulse
        bool buckled = false;
        bool latched = false;         // the sensor has fired and not yet released
    };

    struct KE
    {
        double K = 0.0, E = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::bucklingOnset;
    static constexpr EventKind lastKind = EventKind::bucklingProbe;
    static constexpr RoomBounds bounds { -2.7f, 2.7f, 0.0f, 0.0f };
    static constexpr std::array<int, 4> commandCodes { 0, 37, 38, 39 };
    static constexpr int snapshotGate = 38;

    static constexpr double maxRatio = 1.38;
    static constexpr int shapePoints = 161;

    // Complete elliptic integrals of the first and second kind by the arithmetic-geometric mean.
    static KE ellipticKE (double k) noexcept;
    static Elastica solveElastica (const Parameters& p, double ratio) noexcept;
    // The column's outline from the left hinge, in column lengths, on the branch's side.
    static std::array<std::array<float, 2>, shapePoints> elasticaShape (const Elastica& elastica, int branch) noexcept;
    // The load the live tone reads: the lagged one while cycling, else the set one.
    static double toneRatio (const Parameters& p, const State& s) noexcept { return p.cycle ? s.loadRatio : (double) p.load; }

    static void applyLoadPulse (State& state, int branch, float strength, int noteOffset) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry and a change of mode restart the room; a note pulses the load, odd notes onto
    // the lower branch; 37 and 38 choose the branch, 0 and 39 pulse on the current one.
    static bool bind (RoomRefs<BucklingRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<BucklingRoom> room) noexcept;
    static void onNote (RoomRefs<BucklingRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<BucklingRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& s, View& view) noexcept { view = solveElastica (p, s.loadRatio); }
};

template <class Io, RecordOf<BucklingRoom::Parameters> P>
void describe (Io& io, P& p)
{
    // In the room's parameter order, the mode first. The parameter holds the choice's index; the
    // record keeps the mode number.
    std::int32_t choice = p.mode - 1;
    io.int32 (choice);
    if constexpr (! std::is_const_v<P>)
        p.mode = choice + 1;
    io (p.length, p.width, p.thickness, p.modulus, p.load, p.rate, p.depth, p.height, p.cycle, p.guide);
}

template <class Io, RecordOf<BucklingRoom::State> S>
void describe (Io& io, S& s)
{
    io.clamped (0.0, BucklingRoom::maxRatio, s.loadRatio);
    io.phase (s.phase);
    io.clamped (0.0, 1.0, s.progress);
    io.clamped (0.0f, 1.0f, s.strength);
    io.int32 (s.branch, s.lastBranch, s.noteOffset);
    io.check ((s.branch == 1 || s.branch == -1) && (s.lastBranch == 1 || s.lastBranch == -1) && within (s.noteOffset, -18, 18));
    io (s.latched, s.buckled);
}
} // namespace kinetara
