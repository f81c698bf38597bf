#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomBinding.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 2: one of four mechanisms at a time. Pendulum keys swing over a two-octave keyboard and
// strike the key under their key angle; the Archimedes trammel runs a tracer around an ellipse and
// sounds its axis crossings, its detectors and an optional hanging arm; a double or triple
// pendulum swings across four harp strings; two spring-coupled pendulums sound as they pass the
// vertical. The mouse drags pendulums, links, the tracer and the arm; MIDI notes kick them.
struct MechanicsRoom
{
    static constexpr int index = 2;
    // Rooms 0-2 travel with the laboratory's shared records, not in a block of their own.
    static constexpr int snapshotGate = 4;

    enum Mechanism : std::int32_t
    {
        pendulumKeys = 0,
        trammel = 1,
        harp = 2,
        coupled = 3
    };

    static constexpr int pendulumSlots = 4;
    static constexpr int trackCount = 3;
    static constexpr int detectorSteps = 16;

    struct Parameters
    {
        // Read from the room's parameters, in their order.
        std::int32_t style = 0;          // "mechanicStyle": the first three mechanisms
        std::int32_t coupledMode = 0;    // 1: the coupled pendulums instead
        std::int32_t pendulumCount = 4;
        float length = 0.85f;            // m, the first pendulum (and the harp's first link)
        float spread = 0.26f;            // length increase per pendulum
        float coupling = 1.8f;
        float damping = 0.035f;          // of the coupled pendulums
        float trammelA = 3.1f;           // semimajor axis
        float trammelRatio = 0.44838712f;
        float trammelRate = 0.2f;        // turns per second
        float sensorPhase = 0.125f;      // turns
        std::int32_t tracks = 1;
        float trackRadius = 0.78f;
        std::int32_t armMode = 0;        // 0 off, 1 rigid, 2 pendulum
        float armLength = 0.65f;
        float armDamping = 0.15f;
        std::int32_t harpLinks = 2;
        float secondLength = 0.0f;       // 0: (spread + 1) x length
        float thirdLength = 0.64f;
        std::array<float, pendulumSlots> keyArcs { 0.0f, -0.09f, 0.05f, 0.0f };
        std::array<float, pendulumSlots> harpStrings { -0.69f, -0.23f, 0.23f, 0.69f };
        std::array<std::int32_t, trackCount> detectorMasks {};   // bit i: a detector at phase i/16
        // Per track and step the detector's note plus 1; 0 plays the automatic note.
        std::array<std::int32_t, trackCount * detectorSteps> detectorNotes {};

        // Set by the binding from the fields above and the global gravity.
        std::int32_t mechanism = pendulumKeys;
        std::array<float, pendulumSlots> angles { 0.0f, -0.09f, 0.05f, 0.0f };   // key angles, or string positions for the harp
        float gravity = 9.81f;
        float trammelB = 3.1f * 0.44838712f;
    };

    struct State
    {
        double linkagePhase = 0.13;   // turns of the trammel, [0, 1)
        std::array<float, pendulumSlots> angles { -0.87f, -0.68f, -0.92f, -0.71f };   // the coupled pair uses 0 and 1
        std::array<float, pendulumSlots> rates {};
        float harpAngle1 = 1.62f, harpAngle2 = 1.33f;
        float harpRate1 = 0.0f, harpRate2 = 0.0f;
        std::int32_t draggedLink = -1;
        float harpAngle3 = 0.65f, harpRate3 = 0.0f;
        float armAngle = 0.4f, armRate = 0.0f;
        std::int32_t draggedPendulum = -1;
        std::uint8_t tracerDragged = 0;
        std::uint8_t armDragged = 0;
    };

    // What the view draws from, derived from the records (model units, y down).
    struct SharedView
    {
        std::array<RoomPoint, pendulumSlots> pivots {};
        std::array<RoomPoint, pendulumSlots> bobs {};
        std::array<RoomPoint, pendulumSlots> keyPoints {};   // where each bob meets its key angle
        float leftEnergy = 0.0f, rightEnergy = 0.0f, springEnergy = 0.0f;   // J/kg, coupled pendulums
        std::array<RoomPoint, 4> harpChain {};          // pivot, then the three masses
        std::array<RoomPoint, pendulumSlots> stringFeet {};
        float trammelPhase = 0.13f;
        RoomPoint tracer {}, sensor {}, armTip {};
        RoomPoint sliderA {}, sliderB {};
    };
    using View = SharedView;

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::mechanicKey;
    static constexpr EventKind lastKind = EventKind::coupledRight;
    // The keyboard's span; the arm tip hangs up to its length below the widest ellipse.
    static constexpr RoomBounds bounds { -4.5f, 4.5f, -2.9f, 4.1f };
    static constexpr std::array<int, 12> commandCodes { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };

    static constexpr double keyPivotY = -1.85;
    static constexpr double keyScale = 1.55;       // drawn units per metre
    static constexpr double coupledScale = 1.8;
    static constexpr double harpScale = 1.45;
    static constexpr RoomPoint harpPivot { 0.0, -1.2 };
    static constexpr double stringSpacing = 2.1;
    static constexpr double stringTop = -2.56, stringBottom = 2.52;
    static constexpr double keyDragLimit = 1.65, coupledDragLimit = 1.15;
    static constexpr float armRateCap = 45.0f, harpRateCap = 40.0f;

    // Geometry shared with the live tone and the view.
    static int keyForPosition (double x) noexcept;
    static double keyCentre (int note) noexcept;
    static double pendulumLength (const Parameters& p, int i) noexcept;
    static RoomPoint pendulumEnd (RoomPoint pivot, double length, double angle) noexcept;
    static RoomPoint keyPivot (int i) noexcept { return { stringSpacing * i - 3.15, keyPivotY }; }
    static RoomPoint coupledPivot (int i) noexcept { return { i == 0 ? -1.88 : 1.88, keyPivotY }; }
    static RoomPoint trammelPoint (const Parameters& p, double phase, int part) noexcept;
    // The harp's second link: its own length, or (spread + 1) x the first when unset.
    static double harpSecondLength (const Parameters& p) noexcept;
    // The in-phase and anti-phase angular frequencies of the coupled pendulums.
    static RoomPoint coupledModeFrequencies (const Parameters& p) noexcept;
    // The joints of the harp chain: the pivot and the end of each link, in model units.
    static std::array<RoomPoint, 4> harpJoints (const Parameters& p, const State& s) noexcept;

    // The trammel's crossings between two unwrapped phases, in mark order.
    static ShortEventBatch advanceLinkage (const Parameters& p, double from, double to, int root) noexcept;
    static ShortEventBatch stepKeys (State& s, const Parameters& p, float dt) noexcept;
    static ShortEventBatch stepTrammel (State& s, const Parameters& p, float dt, int root) noexcept;
    static ShortEventBatch stepHarp (State& s, const Parameters& p, float dt) noexcept;
    static ShortEventBatch stepCoupled (State& s, const Parameters& p, float dt, int root) noexcept;
    static ShortEventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // The coupled pair's start: left -0.43, right 0, at rest, not held.
    static void startCoupled (State& s) noexcept;
    // Every drag ends: tracer, arm, pendulum and harp link.
    static void releaseDrags (State& s) noexcept;
    static void fillSharedView (const Parameters& p, const State& s, SharedView& view) noexcept;

    // Roles. The binding derives the mechanism, the angles, the minor axis and gravity, and starts
    // the coupled pair when that mechanism is entered; the room never restarts. Notes kick by
    // mechanism; codes 3-13 drag; code 2 ends every drag whichever of rooms 0-24 is active.
    static bool bind (RoomRefs<MechanicsRoom> room, Parameters& next, BindingCall call, const RoomParameterSource& source) noexcept;
    static void onNote (RoomRefs<MechanicsRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<MechanicsRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void onAnyRoomCommand (RoomRefs<MechanicsRoom> room, const RoomCommand& command, int activeRoom) noexcept;
    static void afterResetAll (RoomRefs<MechanicsRoom> room) noexcept;
    static void display (const Parameters& p, const State& s, View& view) noexcept { fillSharedView (p, s, view); }
};

template <class Io, RecordOf<MechanicsRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.style, p.coupledMode, p.pendulumCount);
    io (p.length, p.spread, p.coupling, p.damping, p.trammelA, p.trammelRatio, p.trammelRate, p.sensorPhase);
    io.int32 (p.tracks);
    io (p.trackRadius);
    io.int32 (p.armMode);
    io (p.armLength, p.armDamping);
    io.int32 (p.harpLinks);
    io (p.secondLength, p.thirdLength, p.keyArcs, p.harpStrings);
    for (auto& mask : p.detectorMasks)
        io.int32 (mask);
    for (auto& note : p.detectorNotes)
        io.int32 (note);
}

// Also the room's part of the laboratory's shared records in a take's start state.
template <class Io, RecordOf<MechanicsRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.linkagePhase);
    io (s.angles, s.rates, s.harpAngle1, s.harpAngle2, s.harpRate1, s.harpRate2);
    io.int32 (s.draggedLink);
    io.check (within (s.draggedLink, -1, 2));
    io (s.harpAngle3, s.harpRate3, s.armAngle, s.armRate);
    io.int32 (s.draggedPendulum);
    io.check (within (s.draggedPendulum, -1, 3));
    io.flags (s.tracerDragged, s.armDragged);
}
} // namespace kinetara
