#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 30: an alpha Stirling engine in the Schmidt isothermal analysis. A compression piston at the
// cold temperature, an expansion piston leading it by a phase angle at the hot temperature and a
// regenerator void between them; the crank turns on or one turn at a time. The start of compression
// and expansion, the pressure extremes, an instrumented crank angle and each cycle's work sound.
// Volumes in cc, temperatures in K, pressures in kPa, the crank in turns.
struct StirlingRoom
{
    static constexpr int index = 30;

    // The Schmidt constants of a configuration.
    struct Cycle
    {
        double halfColdSwept = 0.0, halfHotSwept = 0.0;
        double phaseLead = 0.0;               // rad
        double regeneratorTemperature = 0.0;  // the temperatures' log mean
        double C = 0.0, X = 0.0, Y = 0.0;     // mean-volume, cosine and sine terms
        double G = 0.0;                       // charge x sqrt(C^2 - B^2), kPa cc / K
        double charge = 0.0, minPressure = 0.0, maxPressure = 0.0;
        double hotWork = 0.0, coldWork = 0.0; // J per cycle
        double gasAmount = 0.0;               // mol
        double volumeMaxAngle = 0.0, pressureMinAngle = 0.0;
        double volumeAmplitude = 0.0;
        double B = 0.0;                       // pressure amplitude term

        double netWork() const noexcept { return hotWork + coldWork; }
    };

    struct Parameters
    {
        float cold = 295.0f, hot = 675.0f;
        float phase = 90.0f;            // degrees, expansion piston ahead
        float charge = 350.0f;          // mean pressure
        float coldStroke = 125.0f, hotStroke = 105.0f;
        float deadVolume = 38.0f;
        float clearance = 0.18f;        // of each swept volume
        float speed = 0.65f;            // turns per second
        float gate = 45.0f;             // crank degrees
        bool repeat = true;
        Cycle cycle {};                 // of the eight fields above speed; set by the binding
    };

    struct CycleState
    {
        double compressionVolume = 0.0, expansionVolume = 0.0, totalVolume = 0.0;
        double pressure = 0.0;
        double compressionRate = 0.0, expansionRate = 0.0;   // per radian of crank
        double hotGasFraction = 0.0;
    };

    struct State
    {
        double crankPhase = 0.0;     // turns, [0, 1)
        double remainingSpin = 0.0;  // turns
        double turnAccumulator = 0.0;
        float speedFactor = 1.0f;
        std::uint64_t turnsRun = 0;
        bool locked = false;
    };

    // The cycle state at the crank, for the panel.
    using View = CycleState;

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::stirlingExpand;
    static constexpr EventKind lastKind = EventKind::stirlingWork;
    static constexpr RoomBounds bounds { -1.7f, 1.7f, 0.0f, 0.0f };
    static constexpr std::array<int, 4> commandCodes { 0, 47, 48, 49 };
    static constexpr int snapshotGate = 42;

    static Cycle configure (const Parameters& p) noexcept;
    static bool sameConfiguration (const Parameters& a, const Parameters& b) noexcept;
    // Pressure and hot-space fraction are 0 for a cycle never configured.
    static CycleState cycleStateAt (const Parameters& p, const Cycle& c, double turns) noexcept;

    static void spinFlywheel (State& s, double phase, float factor) noexcept;
    static void setCrankPhase (State& s, double turns) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. The crank starts over only on entry; a new configuration remakes the cycle. A note
    // spins from its pitch class; code 0 or 47 spins from where the crank is, 48 holds it at the
    // point's x (turns), 49 lets it go.
    static bool bind (RoomRefs<StirlingRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<StirlingRoom> room) noexcept;
    static void onNote (RoomRefs<StirlingRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<StirlingRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& s, View& view) noexcept { view = cycleStateAt (p, p.cycle, s.crankPhase); }
};

template <class Io, RecordOf<StirlingRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.cold, p.hot, p.phase, p.charge, p.coldStroke, p.hotStroke, p.deadVolume, p.clearance, p.speed, p.gate, p.repeat);
}

template <class Io, RecordOf<StirlingRoom::State> S>
void describe (Io& io, S& s)
{
    io.phase (s.crankPhase);
    io.clamped (0.0, 1.0, s.remainingSpin);
    io.phase (s.turnAccumulator);
    io.clamped (0.64f, 1.36f, s.speedFactor);
    io.count (s.turnsRun);
    io (s.locked);
}
} // namespace kinetara
