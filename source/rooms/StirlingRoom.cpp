/*
 * Runs an idealised Stirling cycle from closed formulas, with no gas state integrated over time.
 * When the engine's settings change, bind has configure reduce them to a Cycle of constants; tick
 * then moves only the crank and sounds the marks passed within the step, while cycleStateAt works
 * out volumes and pressure afresh from the crank. Notes and commands touch nothing but the State.
 * Until a cycle is configured its amplitudes are 0, and the volume and pressure marks stay silent.
 */
#include "rooms/StirlingRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi, twoPi = 2.0 * std::numbers::pi;

    SoundEvent stirlingEvent (EventKind kind, float x, double value, int root, int offset) noexcept
    {
        return makeRoomEvent (kind, x, 0.0f, 0.7f + 7.2f * (float) std::clamp (value, 0.0, 1.0), std::clamp (root + 60 + offset, 0, 127));
    }
} // namespace

StirlingRoom::Cycle StirlingRoom::configure (const Parameters& p) noexcept
{
    Cycle c;
    const double Tc = p.cold, Th = p.hot, Vc = p.coldStroke, Vh = p.hotStroke, Vd = p.deadVolume, k = p.clearance;
    c.halfColdSwept = Vc / 2.0;
    c.halfHotSwept = Vh / 2.0;
    c.phaseLead = p.phase * pi / 180.0;
    // The log mean turns into 0 / 0 at equal temperatures, so that case takes the cold one. 295 K
    // and 675 K give about 459 K.
    c.regeneratorTemperature = std::abs (Th - Tc) < 1e-9 ? Tc : (Th - Tc) / std::log (Th / Tc);
    const double a = c.phaseLead, vh = c.halfHotSwept, vc = c.halfColdSwept;
    c.X = vh * std::cos (a) / Th + vc / Tc;
    c.Y = -vh * std::sin (a) / Th;
    c.B = std::hypot (c.X, c.Y);
    // 0.62 is the mean half stroke plus a fixed 0.12 of each stroke, which cycleStateAt adds as
    // well: the two must change together.
    c.C = (Vh / Th + Vc / Tc) * (k + 0.62) + Vd / c.regeneratorTemperature;
    const double E = std::sqrt ((c.C - c.B) * (c.C + c.B));
    c.charge = p.charge;
    // 1 / (C + B cos) averages 1 / sqrt (C^2 - B^2) over a turn, so this scale makes the mean
    // pressure equal the charge.
    c.G = p.charge * E;
    c.minPressure = c.G / (c.C + c.B);
    c.maxPressure = c.G / (c.C - c.B);
    // A phase lead, not a crank position: the volume follows cos (t + angle) and peaks at t =
    // -angle, hence the minus signs in tick. Strokes of 125 and 105 at 90 degrees give 40 degrees,
    // a maximum at 0.889 turns.
    c.volumeMaxAngle = std::atan2 (vh * std::sin (a), vh * std::cos (a) + vc);
    c.volumeAmplitude = std::hypot (vh * std::cos (a) + vc, vh * std::sin (a));
    c.pressureMinAngle = std::atan2 (-c.Y, c.X);
    c.gasAmount = c.G * 0.001 / 8.314462618;
    // The Schmidt integral: the expansion space works at the hot end, the compression space takes
    // it back at the cold end.
    const double w = p.charge * 0.006283185307179587 * vc * vh * std::sin (a) / (E + c.C);
    // Net work over hot work comes to 1 - Tc / Th, 0.563 at 295 K and 675 K.
    c.hotWork = w / Tc;
    c.coldWork = -w / Th;
    return c;
}

bool StirlingRoom::sameConfiguration (const Parameters& a, const Parameters& b) noexcept
{
    // Must compare every field that configure reads, or bind would keep a stale cycle.
    return a.cold == b.cold && a.hot == b.hot && a.phase == b.phase && a.charge == b.charge && a.coldStroke == b.coldStroke
        && a.hotStroke == b.hotStroke && a.deadVolume == b.deadVolume && a.clearance == b.clearance;
}

StirlingRoom::CycleState StirlingRoom::cycleStateAt (const Parameters& p, const Cycle& c, double turns) noexcept
{
    const double t = twoPi * turns, a = c.phaseLead;
    CycleState s;
    s.compressionVolume = (double) p.clearance * (double) p.coldStroke + (1.0 + std::cos (t)) * c.halfColdSwept;
    s.expansionVolume = (1.0 + std::cos (t + a)) * c.halfHotSwept + (double) p.clearance * (double) p.hotStroke;
    s.totalVolume = s.compressionVolume + s.expansionVolume + (double) p.deadVolume + 0.12 * ((double) p.coldStroke + (double) p.hotStroke);
    s.compressionRate = -c.halfColdSwept * std::sin (t);
    s.expansionRate = -c.halfHotSwept * std::sin (t + a);
    const double d = c.C + c.X * std::cos (t) + c.Y * std::sin (t);
    if (d > 0.0)
    {
        s.pressure = c.G / d;
        // V / T of the hot space over the V / T sum of all the gas, which shares one pressure.
        s.hotGasFraction = (s.expansionVolume + 0.12 * (double) p.hotStroke) / ((double) p.hot * d);
    }
    return s;
}

void StirlingRoom::spinFlywheel (State& s, double phase, float factor) noexcept
{
    s.crankPhase = fractionalPart (phase);
    s.remainingSpin = 1.0;
    s.turnAccumulator = 0.0;
    s.speedFactor = factor;
    s.locked = false;
}

void StirlingRoom::setCrankPhase (State& s, double turns) noexcept
{
    const double f = fractionalPart (std::isfinite (turns) ? turns : 0.0);
    s.crankPhase = f < 1.0 ? f : 0.0;
}

EventBatch StirlingRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch out;
    if (s.locked || (! p.repeat && s.remainingSpin <= 0.0))
        return out;

    const auto& c = p.cycle;
    double d = (double) p.speed * (double) dt * (s.remainingSpin > 0.0 ? (double) s.speedFactor : 1.0);
    // Cuts the last step so that a single spin ends after one turn.
    if (! p.repeat)
        d = std::min (d, s.remainingSpin);
    const double g = s.crankPhase, h = g + d;
    s.crankPhase = fractionalPart (h);
    if (s.crankPhase >= 1.0)
        s.crankPhase = 0.0;
    s.turnAccumulator += d;
    s.remainingSpin = std::max (s.remainingSpin - d, 0.0);

    // h is left unwrapped so that a mark beyond the turn's end still counts: from 0.98 to 1.01
    // with a mark at 0.005, the floors go from 0 to 1. Landing on a mark fires it, leaving it does
    // not.
    const auto passes = [g, h] (double at) { return std::floor (h - at) > std::floor (g - at); };
    const double m = fractionalPart (-c.volumeMaxAngle / twoPi), q = fractionalPart (-c.pressureMinAngle / twoPi);
    if (c.volumeAmplitude > 1e-4)
    {
        const double value = c.volumeAmplitude / 350.0 + 0.25;
        if (passes (fractionalPart (m + 0.5)))
            append (out, stirlingEvent (EventKind::stirlingExpand, 1.7f, value, root, 7));
        if (passes (m))
            append (out, stirlingEvent (EventKind::stirlingCompress, -1.7f, value, root, 0));
    }
    if (c.B > 1e-6)
    {
        if (passes (fractionalPart (q + 0.5)))
            append (out, stirlingEvent (EventKind::stirlingHigh, 0.75f, c.maxPressure / 1450.0, root, 12));
        if (passes (q))
            append (out, stirlingEvent (EventKind::stirlingLow, -0.75f, c.minPressure / 2500.0 + 0.35, root, -5));
    }
    if (passes (fractionalPart ((double) p.gate / 360.0)))
        append (out, stirlingEvent (EventKind::stirlingGate, 0.0f, cycleStateAt (p, c, s.crankPhase).pressure / 1450.0, root, 16));

    // Summed steps can fall a hair short of 1. A single spin then gets no further tick, and
    // without the tolerance its work would never sound.
    if (s.turnAccumulator >= 0.999999999999)
    {
        ++s.turnsRun;
        s.turnAccumulator = std::max (s.turnAccumulator - 1.0, 0.0);
        const double net = c.netWork();
        if (std::abs (net) > 0.01)
            append (out, stirlingEvent (EventKind::stirlingWork, 0.0f, std::abs (net) / 120.0, root, net > 0.0 ? 19 : -12));
    }
    return out;
}

bool StirlingRoom::bind (RoomRefs<StirlingRoom> room, Parameters& next, BindingCall call) noexcept
{
    // A cycle never made has no charge: the constructed record's.
    if (next.cycle.charge == 0.0 || ! sameConfiguration (next, room.parameters))
        next.cycle = configure (next);
    return call.entered && ! call.keepState;
}

void StirlingRoom::restart (RoomRefs<StirlingRoom> room) noexcept
{
    room.state = State {};
}

void StirlingRoom::onNote (RoomRefs<StirlingRoom> room, int note, float velocity, int, ShortEventBatch&) noexcept
{
    // Note 66 starts half a turn round. Velocities 0 to 1 give factors 0.65 to 1.35, inside the
    // range that describe allows.
    spinFlywheel (room.state, (double) (note % 12) / 12.0, 0.65f + 0.7f * velocity);
}

void StirlingRoom::onCommand (RoomRefs<StirlingRoom> room, const RoomCommand& command, ShortEventBatch&) noexcept
{
    auto& s = room.state;
    if (command.code == 0 || command.code == 47)
        spinFlywheel (s, s.crankPhase, 1.0f);
    else if (command.code == 48)
    {
        setCrankPhase (s, command.x);
        // The lock leaves remainingSpin alone, so code 49 resumes an unfinished turn.
        s.locked = true;
    }
    else if (command.code == 49)
        s.locked = false;
}
} // namespace kinetara
