/*
 * Computes the tide as two rotating double bulges, one following the Moon and one the Sun, and
 * sounds their turning points. bind has configure derive rates and complex amplitudes, which tick
 * and display then read from the parameters. The State holds only angles and elapsed hours, so
 * water heights are evaluated on demand and never stored. tick compares the state before and after
 * a step; a Moon moved by setLunarPhase jumps between ticks and makes no sound itself.
 */
#include "rooms/TidesRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double earthRadius = 6378100.0;                  // m
    constexpr double gmEarth = 3.98600436e14, gmMoon = 4.902800118e12, gmSun = 1.3271244004127942e20;
    constexpr double gravity = 9.798399018621746;               // m/s^2 at the surface
    constexpr double gravityAu3 = 3.2804343990999347e34;        // g x (astronomical unit)^3

    double wrap (double angle) noexcept
    {
        const double w = angle - TidesRoom::twoPi * std::floor (angle / TidesRoom::twoPi);
        // For a tiny negative angle the sum above rounds to a full turn, which must become 0 to
        // stay below twoPi.
        return w >= TidesRoom::twoPi ? 0.0 : w;
    }

    double radians (double degrees) noexcept { return degrees * pi / 180.0; }

    SoundEvent tideEvent (EventKind kind, float x, double value, int note) noexcept
    {
        const float v = (float) std::clamp (value, 0.12, 1.0);
        return makeRoomEvent (kind, x, 0.0f, 0.65f + 7.3f * v, std::clamp (note, 0, 127));
    }
} // namespace

TidesRoom::Complex TidesRoom::basinResponse (const Parameters& p, double rate) noexcept
{
    if (p.response != dampedBasin)
        return { 1.0, 0.0 };
    // The steady answer of a damped oscillator, 1 / (1 - q^2 + 2i damping q). With the default 13
    // h basin and 0.22 damping the Moon gives q = 1.05 and a tide about 2.1 times the equilibrium
    // height, with a negative imaginary part for the lag.
    const double q = 2.0 * rate * (double) p.basinPeriod / twoPi;   // semidiurnal forcing over the basin's own frequency
    const double re = 1.0 - q * q, im = 2.0 * (double) p.damping * q;
    const double d = re * re + im * im;
    return { re / d, -im / d };
}

TidesRoom::Forcing TidesRoom::configure (const Parameters& p) noexcept
{
    Forcing f;
    const double r = (double) p.distance * earthRadius;
    const double gm = (double) p.moonMass * gmMoon;
    // Kepler's third law with both masses, so a heavier Moon also orbits faster; 3600 turns rad/s
    // into rad/h.
    f.moonRate = std::sqrt ((gm + gmEarth) / (r * r * r)) * 3600.0;
    f.earthOrbitRate = earthOrbitRate;
    // Locking makes the lunar forcing rate 0, and the lunar bulge then stands still over the
    // gauges.
    f.rotationRate = p.locked ? f.moonRate : twoPi / (double) p.spin;
    const double R2 = earthRadius * earthRadius;
    // With the default parameters the lunar height is about 0.27 m and the solar one 0.12 m.
    f.lunarEquilibrium = 0.75 * gm * R2 / (gravity * r * r * r);
    f.solarEquilibrium = 0.75 * ((double) p.solar * gmSun) * R2 / gravityAu3;
    const auto lunar = basinResponse (p, f.rotationRate - f.moonRate);
    const auto solar = basinResponse (p, f.rotationRate - f.earthOrbitRate);
    f.lunarResponse = { f.lunarEquilibrium * lunar.re, f.lunarEquilibrium * lunar.im };
    f.solarResponse = { f.solarEquilibrium * solar.re, f.solarEquilibrium * solar.im };
    return f;
}

double TidesRoom::moonAngle (const Parameters& p, const State& s) noexcept
{
    return wrap (radians (p.moonOffset) + s.moonOrbitAngle);
}

double TidesRoom::elevationAt (const Forcing& f, const Parameters& p, const State& s, double x) noexcept
{
    const double m = moonAngle (p, s), sun = s.orbitAngle;
    const auto& L = f.lunarResponse;
    const auto& S = f.solarResponse;
    // The real part of response x exp (2i (x - body)). The factor 2 raises one bulge towards the
    // body and one opposite it.
    return L.re * std::cos (2.0 * (x - m)) - L.im * std::sin (2.0 * (x - m)) + S.re * std::cos (2.0 * (x - sun)) - S.im * std::sin (2.0 * (x - sun));
}

double TidesRoom::elevationRate (const Forcing& f, const Parameters& p, const State& s, double x) noexcept
{
    const double m = moonAngle (p, s), sun = s.orbitAngle;
    const auto& L = f.lunarResponse;
    const auto& S = f.solarResponse;
    const double W = f.rotationRate;
    // The time derivative of elevationAt for a point carried round by the Earth, so x itself
    // advances at W. The two functions must stay in step, since tick finds high and low water from
    // the sign of this rate.
    return -2.0 * ((W - f.earthOrbitRate) * (S.im * std::cos (2.0 * (x - sun)) + S.re * std::sin (2.0 * (x - sun)))
                   + (W - f.moonRate) * (L.im * std::cos (2.0 * (x - m)) + L.re * std::sin (2.0 * (x - m))));
}

double TidesRoom::gaugeLongitude (const State& s, float degrees) noexcept
{
    // Left unwrapped, as it is used only inside sines and cosines.
    return radians (degrees) + s.rotationAngle;
}

void TidesRoom::setLunarPhase (State& s, const Parameters& p, double fraction) noexcept
{
    if (! std::isfinite (fraction))
        return;   // a stored command that is no number leaves the Moon where it is
    // The inverse of moonAngle: taking the offset away here leaves the Moon exactly fraction turns
    // ahead of the Sun.
    s.moonOrbitAngle = wrap (twoPi * fraction + s.orbitAngle - radians (p.moonOffset));
}

EventBatch TidesRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const auto& f = p.forcing;
    const State before = s;
    const double h = (double) p.clock * (double) dt;
    s.elapsedHours += h;
    s.rotationAngle = wrap (s.rotationAngle + h * f.rotationRate);
    s.moonOrbitAngle = wrap (s.moonOrbitAngle + h * f.moonRate);
    s.orbitAngle = wrap (s.orbitAngle + h * f.earthOrbitRate);

    for (int gauge = 0; gauge < 2; ++gauge)
    {
        const float longitude = gauge == 0 ? p.gaugeA : p.gaugeB;
        const double r0 = elevationRate (f, p, before, gaugeLongitude (before, longitude));
        const double r1 = elevationRate (f, p, s, gaugeLongitude (s, longitude));
        // Rates this close are rounding noise, as when the tide stands still at the gauge.
        if (std::abs (r1 - r0) <= 1e-11)
            continue;
        // A rate that lands on 0 counts as the turn, and the next step, starting from 0, cannot
        // report it again. A high and a low inside one step would cancel out unseen.
        const bool high = r0 > 0.0 && r1 <= 0.0, low = r0 < 0.0 && r1 >= 0.0;
        if (! high && ! low)
            continue;
        const double height = elevationAt (f, p, s, gaugeLongitude (s, longitude));
        const EventKind kind = gauge == 0 ? (high ? EventKind::tideHighA : EventKind::tideLowA) : (high ? EventKind::tideHighB : EventKind::tideLowB);
        append (batch, tideEvent (kind, gauge == 0 ? -2.3f : 2.3f, 0.27 + 0.36 * std::abs (height), root + 55 + (high ? 12 : 0) + (gauge == 0 ? 0 : 5)));
    }

    // Springs and neaps at the quarter turns of the Moon's angle from the Sun.
    if (f.lunarEquilibrium > 1e-8 && f.solarEquilibrium > 1e-8)
    {
        const double quarters = 4.0 / twoPi;
        const double phase = wrap (radians (p.moonOffset) + before.moonOrbitAngle - before.orbitAngle) * quarters;
        // The advance is added without wrapping, so passing the full turn counts: 3.99 to 4.01
        // quarters gives t = 4. Even quarters, Moon in line with the Sun, are springs; odd ones
        // are neaps.
        const double t = std::floor ((f.moonRate - f.earthOrbitRate) * h * quarters + phase);
        if (std::floor (phase) < t)
        {
            const bool neap = std::fmod (t, 2.0) != 0.0;
            append (batch, tideEvent (neap ? EventKind::tideNeap : EventKind::tideSpring, 0.0f, neap ? 0.5 : 0.85, root + 60 + (neap ? 12 : 24)));
        }
    }
    return batch;
}

bool TidesRoom::bind (RoomRefs<TidesRoom>, Parameters& next, BindingCall call) noexcept
{
    next.forcing = configure (next);
    return call.entered && ! call.keepState;
}

void TidesRoom::onNote (RoomRefs<TidesRoom> room, int note, float, int, ShortEventBatch&) noexcept
{
    // The second remainder keeps negative notes in 0 to 11. Note 63 gives 3 / 12, a quarter turn
    // from the Sun.
    setLunarPhase (room.state, room.parameters, (double) (((note % 12) + 12) % 12) / 12.0);
}

void TidesRoom::onCommand (RoomRefs<TidesRoom> room, const RoomCommand& command, ShortEventBatch&) noexcept
{
    if (command.code == 0 || command.code == 52)
        setLunarPhase (room.state, room.parameters, (double) command.x);
}

void TidesRoom::display (const Parameters& p, const State& s, View& view) noexcept
{
    view.gaugeElevationA = elevationAt (p.forcing, p, s, gaugeLongitude (s, p.gaugeA));
    view.gaugeElevationB = elevationAt (p.forcing, p, s, gaugeLongitude (s, p.gaugeB));
}
} // namespace kinetara
