#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 3: the eight planets on Kepler ellipses around the sun, their best-known moons on circles
// around them. A planet sounds when it passes the gate ray from the sun, a moon when it passes the
// moon gate around its planet. The "Musical" clock compresses the periods by a power law so that
// every planet stays audible; "Sidereal ratios" keeps the true ratios.
struct SolarRoom
{
    static constexpr int index = 3;
    static constexpr int snapshotGate = 16;

    static constexpr int planetCount = 8;
    static constexpr int moonCount = 12;
    static constexpr int bodyCount = planetCount + moonCount;

    struct Planet
    {
        const char* name;
        double semiMajorAxis;   // AU
        double eccentricity;
        double period;          // years
        double perihelion;      // longitude of perihelion, degrees
        double meanLongitude;   // at the table's epoch, degrees
        std::uint32_t colour;   // opaque ARGB
        float dotRadius;        // px
        int note;
    };

    struct Moon
    {
        const char* name;
        int planet;
        double radius;          // km
        double period;          // days
        bool retrograde;
        int note;
    };

    static constexpr std::array<Planet, planetCount> planets { {
        { "Mercury", 0.387099, 0.205636, 0.240847, 77.458, 252.25, 0xffbfb2a5, 4.2f, 60 },
        { "Venus", 0.723336, 0.006777, 0.615197, 131.602, 181.979, 0xffedbe7b, 5.7f, 64 },
        { "Earth", 1.000003, 0.016711, 1.000018, 102.938, 100.465, 0xff72caff, 6.0f, 67 },
        { "Mars", 1.52371, 0.093394, 1.880848, -23.944, -4.553, 0xffef846d, 4.9f, 69 },
        { "Jupiter", 5.202887, 0.048386, 11.862, 14.728, 34.396, 0xffe8b58d, 11.0f, 48 },
        { "Saturn", 9.536676, 0.053862, 29.447, 92.599, 49.954, 0xfff6d18f, 9.5f, 52 },
        { "Uranus", 19.189165, 0.047257, 84.017, 170.954, 313.238, 0xff95e0d8, 7.6f, 55 },
        { "Neptune", 30.069923, 0.00859, 164.791, 44.965, -55.12, 0xff839dff, 7.6f, 57 },
    } };

    static constexpr std::array<Moon, moonCount> moons { {
        { "Moon", 2, 384400.0, 27.322, false, 81 },
        { "Phobos", 3, 9375.0, 0.3187, false, 74 },
        { "Deimos", 3, 23457.0, 1.2625, false, 76 },
        { "Io", 4, 421800.0, 1.762732, false, 72 },
        { "Europa", 4, 671100.0, 3.525463, false, 76 },
        { "Ganymede", 4, 1070400.0, 7.155588, false, 79 },
        { "Callisto", 4, 1882700.0, 16.69044, false, 84 },
        { "Enceladus", 5, 238400.0, 1.370218, false, 74 },
        { "Titan", 5, 1221900.0, 15.945448, false, 81 },
        { "Ariel", 6, 190929.0, 2.520379, false, 77 },
        { "Titania", 6, 436298.0, 8.705869, false, 84 },
        { "Triton", 7, 354800.0, 5.8792, true, 79 },
    } };

    // What configure derives from the speed, the gates and the clock.
    struct Rates
    {
        std::array<double, planetCount> planetRate {};      // turns per second
        std::array<double, planetCount> gatePhase {};       // mean-anomaly phase of the gate
        std::array<double, planetCount> oppositePhase {};   // the same for the gate's far end
        std::array<double, moonCount> moonRate {};
        double moonGatePhase = 0.0;                          // not wrapped
    };

    struct Parameters
    {
        std::int32_t focus = 4;       // the inspected planet
        std::int32_t moonMode = 1;    // 0 hidden, 1 the inspected planet's moons, 2 all
        bool sidereal = false;
        float speed = 1.0f;
        float gate = 0.0f;            // degrees of true longitude
        float moonGate = 0.0f;        // degrees around each planet
        bool bothEnds = false;
        // Per body, planets then moons: -1 the table note above root, 0..127 this note, other
        // negative values mute the body.
        std::array<std::int32_t, bodyCount> notes = [] { std::array<std::int32_t, bodyCount> n {}; n.fill (-1); return n; }();

        // Derived by configure; not a parameter.
        Rates rates {};
    };

    struct State
    {
        std::array<double, planetCount> planetPhases {};   // mean anomaly in turns, [0, 1)
        std::array<double, moonCount> moonPhases {};       // angle around the planet in turns, [0, 1)
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::solarPlanet;
    static constexpr EventKind lastKind = EventKind::solarMoon;
    // Neptune's aphelion on the display scale, plus the widest moon circle.
    static constexpr RoomBounds bounds { -2.8f, 2.8f, -2.8f, 2.8f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr float planetEnergy = 5.2f;
    static constexpr float moonEnergy = 2.1f;
    // Moon circles are drawn at this share of a planet's display unit.
    static constexpr double moonScale = 0.22;

    static void configure (Rates& rates, const Parameters& p) noexcept;
    static void restart (State& state) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // The mean-anomaly phase of a true longitude in degrees, in [0, 1).
    static double keplerMeanAnomaly (int planet, double longitude) noexcept;
    // The planet at a mean-anomaly phase (five Newton steps of Kepler's equation), y down.
    static RoomPoint planetPosition (int planet, double phase, double scale) noexcept;
    // The orbit ellipse at an eccentric-anomaly phase, for drawing.
    static RoomPoint orbitPoint (int planet, double phase, double scale) noexcept;
    // Display scale of an orbit: logarithmic in the semi-major axis, Mercury 0.44, Neptune 2.53.
    static double orbitRadius (int planet) noexcept;
    // Moon circles in units of the planet's moon system, the outermost moon at 0.95.
    static double moonOrbitRadius (int moon) noexcept;
    static RoomPoint moonOffset (int moon, double phase) noexcept;
    static int noteOf (const Parameters& p, int body, int root) noexcept;
    // Whether a moon sounds under the moon mode.
    static bool moonAudible (const Parameters& p, int moon) noexcept;

    // Roles. Configure on entry and when the speed, a gate or the clock changed; restart on entry
    // and on every note. Code 0 is the optics pulse's (room 0): it leaves this room as it is.
    static bool bind (RoomRefs<SolarRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<SolarRoom> room) noexcept { restart (room.state); }
    static void onNote (RoomRefs<SolarRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<SolarRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.focus, p.moonMode);
    io (p.sidereal, p.speed, p.gate, p.moonGate, p.bothEnds);
    for (auto& note : p.notes)
        io.int32 (note);
}

template <class Io, RecordOf<SolarRoom::State> S>
void describe (Io& io, S& s)
{
    for (auto& phase : s.planetPhases)
        io.phase (phase);
    for (auto& phase : s.moonPhases)
        io.phase (phase);
}
} // namespace kinetara
