#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{
// Room 37: a torsion balance. A beam with a small lead sphere at each end hangs from a fibre; two
// large lead attractors sit on either side of it or are parked. Calibrating with the attractors
// parked measures the fibre from the free swing; placing them moves the equilibrium, and that
// deflection with the calibrated stiffness gives G. An optical lever turns the beam angle into a
// laser spot on a scale, and the spot crossing its gate is the main sound. SI units throughout.
struct TorsionRoom
{
    static constexpr int index = 37;

    // What the balance's masses, lengths and fibre give; derived by configure.
    struct Balance
    {
        double momentOfInertia = 1.3253210930867483;   // kg m^2
        double damping = 0.003955931087315099;         // N m s
        double naturalPeriod = 505.2001756017216;      // s
        double testRadius = 0.024862248476571994;      // m
        double attractorRadius = 0.14927433359267142;  // m
        double poleOffset = 0.2329999953508377;        // m, the gap kept clear of both spheres
        double scaledG = 6.6743e-11;
    };

    struct Parameters
    {
        // The parameters hold floats: the defaults are theirs, widened.
        double arm = (double) 0.91f;            // half-arm length, m
        double testMass = (double) 0.73f;       // kg
        double sourceMass = 158.0;              // kg
        double beamMass = (double) 0.42f;       // kg
        double poleX = (double) 0.91f;          // m
        double poleY = (double) 0.233f;         // attractor gap, m
        double spring = 205.0 * 1e-6;           // N m/rad (the parameter in micronewton metres)
        double damping = (double) 0.12f;        // ratio
        double inputG = 1.0;                    // multiplier of G
        double mirror = 2.0;                    // optical lever, m
        double gate = (double) 2.2f * 1e-3;     // spot displacement, m (the parameter in mm)
        double pluck = 2.0 * 1e-3;              // rad (the parameter in mrad)
        double clock = 150.0;                   // simulated seconds per second
        double magnify = 135.0;                 // display only
        bool reveal = false;          // display only
        // Derived by the binding's configure, beside the values the parameters set; not a parameter.
        Balance balance {};
    };

    struct TurningPoint
    {
        double angle = 0.0;   // rad
        double time = 0.0;    // simulated s
    };

    static constexpr int heldPoints = 3;

    struct State
    {
        double beamAngle = 0.0;          // rad
        double angularVelocity = 0.0;    // rad/s
        double simulatedTime = 0.0;      // s
        double calibratedPeriod = 0.0;   // s, 0 until calibrated
        double fibreStiffness = 0.0;     // N m/rad, 0 until calibrated
        double measuredG = 0.0;          // 0 until measured
        std::int32_t attractorSide = 1;  // +1, -1, or 0 parked
        std::int32_t turningPointCount = 0;
        // From the last three turning points.
        double fittedEquilibrium = 0.0;  // rad
        double fittedPeriod = 0.0;       // s
        double decayRatio = 0.0;         // of successive swings
        bool fitValid = false;
        std::array<TurningPoint, heldPoints> turningPoints {};   // oldest first
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::torsionCalibrate;
    static constexpr EventKind lastKind = EventKind::torsionGravity;
    static constexpr RoomBounds bounds { -2.4f, 2.4f, 0.0f, 0.0f };
    static constexpr std::array<int, 5> commandCodes { 0, 58, 59, 60, 61 };
    static constexpr int snapshotGate = 49;

    static constexpr int calibrateCode = 58, placePlusCode = 59, placeMinusCode = 60, releaseCode = 61;
    static constexpr double leadDensityVolume = 142502.642766833;   // 4 pi x 11340 kg/m^3
    static constexpr double referenceG = 6.6743e-11;
    static constexpr double releaseLimit = 0.012;                   // rad
    static constexpr double sameTurn = 5e-7;                        // rad

    static Balance configure (const Parameters& p) noexcept;
    // The torque on the beam per unit G from both attractors on `side`; 0 when parked.
    static double gravityTorque (const Parameters& p, const Balance& b, int side, double angle) noexcept;
    // The laser spot's displacement on the scale, m.
    static double measure (const Parameters& p, double angle) noexcept;

    // One action: 58 calibrates, 59 and 60 place the attractors on side +1 and -1, any other code
    // releases the beam by `deflection` (0: the pluck scaled by the velocity).
    static SoundEvent handleCommand (State& s, const Parameters& p, int code, int root, float velocity, double deflection) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // MIDI: 48 calibrates, 50 and 52 place the attractors, every other note releases the beam.
    static int codeForNote (int note) noexcept;

    // Roles. Entry restarts the room; every call reconfigures the balance.
    static bool bind (RoomRefs<TorsionRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<TorsionRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<TorsionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<TorsionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<TorsionRoom::Parameters> P>
void describe (Io& io, P& p)
{
    // The record keeps SI units where three parameters do not.
    double spring = p.spring * 1e6, gate = p.gate * 1e3, pluck = p.pluck * 1e3;
    io (p.arm, p.testMass, p.sourceMass, p.beamMass, p.poleX, p.poleY, spring, p.damping, p.inputG, p.mirror, gate, pluck, p.clock,
        p.magnify, p.reveal);
    if constexpr (! std::is_const_v<P>)
    {
        p.spring = spring * 1e-6;
        p.gate = gate * 1e-3;
        p.pluck = pluck * 1e-3;
    }
}

template <class Io, RecordOf<TorsionRoom::State> S>
void describe (Io& io, S& s)
{
    io.magnitude (0.25, s.beamAngle);
    io.magnitude (0.05, s.angularVelocity);
    io (s.simulatedTime, s.calibratedPeriod, s.fibreStiffness, s.measuredG);
    io.check (s.simulatedTime >= 0.0 && s.calibratedPeriod >= 0.0 && s.fibreStiffness >= 0.0 && s.measuredG >= 0.0);
    io.int32 (s.attractorSide, s.turningPointCount);
    io.check (within (s.attractorSide, -1, 1) && within (s.turningPointCount, 0, TorsionRoom::heldPoints));
    io (s.fittedEquilibrium, s.fittedPeriod);
    io.check (s.fittedPeriod >= 0.0);
    io.phase (s.decayRatio);
    io (s.fitValid);
    for (auto& point : s.turningPoints)
    {
        io.magnitude (0.25, point.angle);
        io (point.time);
        io.check (point.time >= 0.0 && point.time <= s.simulatedTime);
    }
}
} // namespace kinetara
