#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>
#include <numbers>

namespace kinetara
{
// Room 32: the Earth turning under the semidiurnal lunar and solar tides. The ocean answers as
// the equilibrium tide or as a damped basin with its own period; two gauges report high and low
// water, and the relative angle of Moon and Sun reports springs and neaps. Angles in radians,
// rates per astronomical hour, heights in metres.
struct TidesRoom
{
    static constexpr int index = 32;

    struct Complex
    {
        double re = 0.0, im = 0.0;
    };

    enum Response : std::int32_t { equilibrium = 0, dampedBasin = 1 };

    struct Forcing
    {
        double moonRate = 0.0;          // the Moon's orbital rate
        double earthOrbitRate = 0.0;    // the Earth's orbital rate: the Sun's apparent motion
        double rotationRate = 0.0;
        double lunarEquilibrium = 0.0;  // equilibrium heights
        double solarEquilibrium = 0.0;
        Complex lunarResponse {}, solarResponse {};
    };

    struct Parameters
    {
        std::int32_t response = equilibrium;
        float distance = 60.27f;      // lunar orbit radius, Earth radii
        float moonMass = 1.0f;        // multiplier
        float solar = 1.0f;           // multiplier of the solar tide
        float spin = 23.9345f;        // sidereal day, h
        float basinPeriod = 13.0f;    // h
        float damping = 0.22f;
        float clock = 12.0f;          // astronomical hours per lab second
        float moonOffset = 0.0f;      // degrees
        float gaugeA = 24.0f;         // east longitude, degrees
        float gaugeB = 120.0f;
        bool locked = false;          // rotation locked to the Moon
        // Derived by the binding's configure; not a parameter.
        Forcing forcing {};
    };

    struct State
    {
        double rotationAngle = 0.0;
        double moonOrbitAngle = 0.0;
        double orbitAngle = 0.0;      // the Earth's, and so the Sun's direction
        double elapsedHours = 0.0;
    };

    // The water heights at the two gauges now.
    struct View
    {
        double gaugeElevationA = 0.0, gaugeElevationB = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::tideHighA;
    static constexpr EventKind lastKind = EventKind::tideNeap;
    static constexpr RoomBounds bounds { -2.3f, 2.3f, 0.0f, 0.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 52 };
    static constexpr int snapshotGate = 44;

    static constexpr double twoPi = 2.0 * std::numbers::pi;
    static constexpr double earthOrbitRate = 0.00071675519929586;   // rad/h

    static Forcing configure (const Parameters& p) noexcept;
    // The ocean's answer to a forcing at `rate`: (1, 0) for the equilibrium tide.
    static Complex basinResponse (const Parameters& p, double rate) noexcept;
    static double moonAngle (const Parameters& p, const State& s) noexcept;
    // The water height at an inertial longitude, and its rate of change per hour.
    static double elevationAt (const Forcing& f, const Parameters& p, const State& s, double longitude) noexcept;
    static double elevationRate (const Forcing& f, const Parameters& p, const State& s, double longitude) noexcept;
    static double gaugeLongitude (const State& s, float degrees) noexcept;
    static void setLunarPhase (State& s, const Parameters& p, double fraction) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Every binding reconfigures; entry restarts. A note's pitch class sets the Moon's
    // elongation in twelfths of a turn, silently.
    static bool bind (RoomRefs<TidesRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<TidesRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<TidesRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<TidesRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State& s, View& view) noexcept;
};

template <class Io, RecordOf<TidesRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.response);
    io (p.distance, p.moonMass, p.solar, p.spin, p.basinPeriod, p.damping, p.clock, p.moonOffset, p.gaugeA, p.gaugeB, p.locked);
}

template <class Io, RecordOf<TidesRoom::State> S>
void describe (Io& io, S& s)
{
    io.wrapped (TidesRoom::twoPi, s.rotationAngle, s.moonOrbitAngle, s.orbitAngle);
    io (s.elapsedHours);
    io.check (s.elapsedHours >= 0.0);
}
} // namespace kinetara
