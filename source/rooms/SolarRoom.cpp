/*
 * Moves planets and moons as phases counted in turns and makes a note event when one passes a
 * gate. bind has configure work out the rates and gate phases ahead of time, so tick only adds
 * rate times dt and compares. Planet gates are kept as mean anomaly, which grows evenly in time;
 * planetPosition solves back to a place on the ellipse when an event needs one. The rates must be
 * configured before the first tick.
 */
#include "rooms/SolarRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double degrees = std::numbers::pi / 180.0;

    // Seconds per orbit: one simulated day per 1/24 s, or a power law of the period.
    double planetSeconds (const SolarRoom::Planet& planet, bool sidereal) noexcept
    {
        // Earth takes about 15.2 s on the sidereal clock and 3.25 s by the power law, which brings
        // Neptune from some 2500 s down to about 15 s.
        return sidereal ? planet.period * 365.25 / 24.0 : 3.25 * std::pow (planet.period, 0.3);
    }

    double moonSeconds (const SolarRoom::Moon& moon, bool sidereal) noexcept
    {
        return sidereal ? moon.period / 24.0 : 1.4 * std::pow (moon.period, 0.3);
    }

    RoomPoint ellipsePoint (const SolarRoom::Planet& planet, double eccentricAnomaly, double scale) noexcept
    {
        const double e = planet.eccentricity;
        // Subtracting e puts the sun, a focus of the ellipse, at the origin, so perihelion lies at
        // (1 - e) times scale.
        const double u = (std::cos (eccentricAnomaly) - e) * scale;
        const double v = std::sqrt (1.0 - e * e) * std::sin (eccentricAnomaly) * scale;
        const double w = planet.perihelion * degrees;
        // The room's y axis points down on the display.
        return { u * std::cos (w) - v * std::sin (w), -(u * std::sin (w) + v * std::cos (w)) };
    }

    SoundEvent bodyEvent (EventKind kind, RoomPoint at, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) at.x, (float) at.y, energy, note);
        e.speed = energy;
        return e;
    }
} // namespace

void SolarRoom::configure (Rates& rates, const Parameters& p) noexcept
{
    const double speed = (double) p.speed;
    for (int i = 0; i < planetCount; ++i)
    {
        const auto& planet = planets[(size_t) i];
        rates.planetRate[(size_t) i] = speed / planetSeconds (planet, p.sidereal);
        // The gate is one direction from the sun, but its phase differs with each planet's
        // ellipse. The far end is converted separately because half a turn of longitude is not
        // half a turn of mean anomaly.
        rates.gatePhase[(size_t) i] = keplerMeanAnomaly (i, (double) p.gate);
        rates.oppositePhase[(size_t) i] = keplerMeanAnomaly (i, (double) p.gate + 180.0);
    }
    for (int j = 0; j < moonCount; ++j)
    {
        const auto& moon = moons[(size_t) j];
        const double rate = speed / moonSeconds (moon, p.sidereal);
        rates.moonRate[(size_t) j] = moon.retrograde ? -rate : rate;
    }
    rates.moonGatePhase = (double) p.moonGate / 360.0;
}

void SolarRoom::restart (State& state) noexcept
{
    for (int i = 0; i < planetCount; ++i)
    {
        const auto& planet = planets[(size_t) i];
        // Mean longitude minus perihelion is the mean anomaly; for Mars -4.553 + 23.944 = 19.391
        // degrees, about 0.054 turns.
        state.planetPhases[(size_t) i] = fractionalPart ((planet.meanLongitude - planet.perihelion) / 360.0);
    }
    for (int j = 0; j < moonCount; ++j)
        state.moonPhases[(size_t) j] = fractionalPart (j * 0.381966 + 0.13);
}

EventBatch SolarRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const auto& rates = p.rates;

    for (int i = 0; i < planetCount; ++i)
    {
        auto& phase = state.planetPhases[(size_t) i];
        const double previous = phase;
        const double next = previous + (double) dt * rates.planetRate[(size_t) i];
        // The gate test below needs the unwrapped next, which keeps the direction and size of the
        // step. The phase moves before the mute check so that a silent body keeps its place in the
        // orbit.
        phase = fractionalPart (next);

        const int note = noteOf (p, i, root);
        if (note < 0)
            continue;
        const double scale = orbitRadius (i);
        for (const double gate : { rates.gatePhase[(size_t) i], rates.oppositePhase[(size_t) i] })
        {
            // The event is placed at the gate's own phase, not where the step ended, so it lies on
            // the gate ray however long dt is.
            if (crossesPhaseGate (previous, next, gate))
                append (batch, bodyEvent (EventKind::solarPlanet, planetPosition (i, gate, scale), planetEnergy, note));
            if (! p.bothEnds)
                break;
        }
    }

    for (int j = 0; j < moonCount; ++j)
    {
        auto& phase = state.moonPhases[(size_t) j];
        const double previous = phase;
        const double next = previous + (double) dt * rates.moonRate[(size_t) j];
        phase = fractionalPart (next);

        if (! moonAudible (p, j))
            continue;
        const int note = noteOf (p, planetCount + j, root);
        if (note < 0)
            continue;
        const int planet = moons[(size_t) j].planet;
        // Uses the planet phases just advanced above, so the moon loop has to come second.
        const auto centre = planetPosition (planet, state.planetPhases[(size_t) planet], orbitRadius (planet));
        const double reach = moonScale * moonOrbitRadius (j);
        for (const double gate : { rates.moonGatePhase, rates.moonGatePhase + 0.5 })
        {
            if (crossesPhaseGate (previous, next, gate))
            {
                const RoomPoint at { centre.x + reach * std::cos (twoPi * gate), centre.y - reach * std::sin (twoPi * gate) };
                append (batch, bodyEvent (EventKind::solarMoon, at, moonEnergy, note));
            }
            if (! p.bothEnds)
                break;
        }
    }
    return batch;
}

double SolarRoom::keplerMeanAnomaly (int planet, double longitude) noexcept
{
    const auto& row = planets[(size_t) planet];
    const double e = row.eccentricity;
    // Goes from true anomaly nu through eccentric anomaly E to mean anomaly M. Mercury 90 degrees
    // past perihelion gives E = 1.364, M = 1.162 and a phase of 0.185 rather than 0.25, since it
    // moves fastest near the sun.
    const double nu = (longitude - row.perihelion) * degrees;
    const double E = std::atan2 (std::sqrt (1.0 - e * e) * std::sin (nu), std::cos (nu) + e);
    const double M = E - e * std::sin (E);
    return fractionalPart (M / twoPi);
}

RoomPoint SolarRoom::planetPosition (int planet, double phase, double scale) noexcept
{
    const auto& row = planets[(size_t) planet];
    const double e = row.eccentricity;
    const double M = twoPi * phase;
    double E = M;
    // M is a close first guess at these eccentricities, and the divisor stays above 0.79 even for
    // Mercury, the largest e in the table.
    for (int step = 0; step < 5; ++step)
        E -= (E - e * std::sin (E) - M) / (1.0 - e * std::cos (E));
    return ellipsePoint (row, E, scale);
}

RoomPoint SolarRoom::orbitPoint (int planet, double phase, double scale) noexcept
{
    // Takes the phase as E without solving Kepler's equation, so equal phase steps are not equal
    // times.
    return ellipsePoint (planets[(size_t) planet], twoPi * phase, scale);
}

double SolarRoom::orbitRadius (int planet) noexcept
{
    const double inner = planets.front().semiMajorAxis;
    const double outer = planets.back().semiMajorAxis;
    // Earth's share of the logarithmic span is about 0.218, which gives 0.896. The table must run
    // from the innermost planet to the outermost.
    return std::log (planets[(size_t) planet].semiMajorAxis / inner) / std::log (outer / inner) * 2.09 + 0.44;
}

double SolarRoom::moonOrbitRadius (int moon) noexcept
{
    const auto& row = moons[(size_t) moon];
    // The loop also meets the moon itself, so largest ends above zero. For Io the root of 421800 /
    // 1882700 is about 0.473, giving 0.566.
    double largest = 0.0;
    for (const auto& other : moons)
        if (other.planet == row.planet)
            largest = std::max (largest, other.radius);
    return std::sqrt (row.radius / largest) * 0.73 + 0.22;
}

RoomPoint SolarRoom::moonOffset (int moon, double phase) noexcept
{
    const double r = moonOrbitRadius (moon);
    return { std::cos (twoPi * phase) * r, -std::sin (twoPi * phase) * r };
}

int SolarRoom::noteOf (const Parameters& p, int body, int root) noexcept
{
    // Bodies 0 to 7 are planets and 8 to 19 moons, so body 11 is Io. A set note ignores root, and
    // a negative one passes through for tick to drop.
    const int override = p.notes[(size_t) body];
    if (override != -1)
        return override;
    return root + (body < planetCount ? planets[(size_t) body].note : moons[(size_t) (body - planetCount)].note);
}

bool SolarRoom::moonAudible (const Parameters& p, int moon) noexcept
{
    return p.moonMode == 2 || (p.moonMode == 1 && moons[(size_t) moon].planet == p.focus);
}

bool SolarRoom::bind (RoomRefs<SolarRoom> room, Parameters& next, BindingCall call) noexcept
{
    // Only the settings that configure reads are compared. tick reads the others directly, so a
    // change in those alone leaves next.rates as passed in.
    const auto& now = room.parameters;
    // Exact comparison: a value that is not a number counts as changed.
    const bool clockChanged = ! (next.speed == now.speed) || ! (next.gate == now.gate)
                           || ! (next.moonGate == now.moonGate) || next.sidereal != now.sidereal;
    // A restored take keeps its phases but still needs the rates of its parameters.
    if (call.entered || call.keepState || clockChanged)
        configure (next.rates, next);
    return call.entered && ! call.keepState;
}

void SolarRoom::onNote (RoomRefs<SolarRoom> room, int, float, int, ShortEventBatch&) noexcept
{
    // Drops the time gathered towards the next tick, so the motion starts afresh from the note.
    room.sharedAccumulator = 0.0;
    restart (room.state);
}
} // namespace kinetara
