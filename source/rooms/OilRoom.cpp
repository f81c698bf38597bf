/*
 * Simulates one droplet between the plates and turns its timed passages into a radius and a
 * charge. A release sets the position, the conditions and the phase; ticks then move the droplet,
 * sound the detectors, and in a trial go from waiting through timing to complete, filling the fall
 * or rise record. The estimate needs a fall record first and adds the charge only when a matching
 * rise exists. Notes are translated into commands, so both take the same path through the state.
 */
#include "rooms/OilRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double oilDensity = 890.0, g = 9.80665, e = 1.602176634e-19, kT = 4.0887920135e-15;   // kT for mm^2/s
    constexpr double debounce = 0.09;   // chamber s a detector stays quiet after it sounded
    constexpr float freeHeight = 0.87f;      // the height of a free release, fraction of the half gap

    SoundEvent oilEvent (EventKind kind, double x, double y, double gap, float energy, int note) noexcept
    {
        const auto at = OilRoom::roomPoint (x, y, gap);
        auto ev = makeRoomEvent (kind, (float) at.x, (float) at.y, energy, note);
        ev.speed = energy;
        return ev;
    }

    // The conditions a tick runs under: a trial keeps those of its release.
    const OilRoom::Parameters& conditionsOf (const OilRoom::State& s, const OilRoom::Parameters& live) noexcept
    {
        return s.mode == OilRoom::freeRelease ? live : s.conditions;
    }

    bool fieldOf (const OilRoom::State& s, const OilRoom::Parameters& live) noexcept
    {
        // A trial ignores the field switch: a rise has the field on, a fall has it off.
        return s.mode == OilRoom::freeRelease ? live.field : s.mode == OilRoom::riseTrial;
    }

    double uniformWord (std::uint32_t& random) noexcept
    {
        // The result lies strictly between 0 and 1, so the logarithm taken of it in tick stays
        // finite.
        return ((double) xorshift32 (random) + 1.0) / 4294967297.0;
    }
} // namespace

RoomPoint OilRoom::roomPoint (double x, double y, double gap) noexcept
{
    // Room y points down, hence the minus sign; the plates land at -2.7 and 2.7 whatever the gap,
    // and x = 1.15 mm lands at 3.6.
    return { x * 3.6 / 1.15, -5.4 * y / gap };
}

OilRoom::Dynamics OilRoom::dropletDynamics (const Parameters& p, int charge, bool fieldOn) noexcept
{
    Dynamics d;
    const double r = (double) p.radius * 1e-6;
    const double airDensity = (double) p.pressure * 1000.0 / 85009.8575;
    d.W = (oilDensity - airDensity) * (4.0 * pi * r * r * r / 3.0) * g;
    if (p.slip)
    {
        const double Kn = 6.8191725e-6 / (double) p.pressure / r;
        d.cunningham = 1.0 + Kn * (1.257 + 0.4 * std::exp (-1.1 / Kn));
    }
    d.b = 6.0 * pi * (double) p.viscosity * 1e-6 * r / d.cunningham;
    d.E = fieldOn ? -(double) p.voltage / ((double) p.gap * 0.001) : 0.0;
    // Excess electrons are negative charge, so a positive voltage gives a negative E and an upward
    // force. With the default parameters, three electrons rise at about 0.25 mm/s, and with the
    // field off the droplet falls at about 0.22 mm/s.
    d.velocity = (-(double) charge * e * d.E - d.W) * 1000.0 / d.b;
    d.diffusion = kT / d.b;
    return d;
}

SoundEvent OilRoom::releaseDroplet (State& s, const Parameters& p, int mode, RoomPoint point, int root) noexcept
{
    // A trial on a droplet already out keeps its charge and the other trial's record, so a fall
    // and a rise can be paired. This must be tested before out is set below.
    if (mode == freeRelease || ! s.out)
    {
        s.fall = s.rise = Record {};
        s.charge = std::clamp ((int) p.charge, -maxElectrons, maxElectrons);   // truncated, as the panel shows it
    }
    else
    {
        (mode == fallTrial ? s.fall : s.rise) = Record {};
    }
    s.out = true;
    s.conditions = p;
    s.mode = mode;
    s.moving = true;
    s.phase = waiting;
    // Negative means the detector has not sounded since the release; chamber time starts at 0, so
    // no real crossing can look like it.
    s.lastLower = s.lastUpper = -1.0;
    s.time = s.trialStart = 0.0;

    const double half = (double) p.gap / 2.0;
    if (mode == freeRelease)
    {
        s.x = (float) (std::clamp (point.x, -0.94, 0.94) * 1.15);
        s.y = (float) (half * std::clamp (point.y, -0.94, 0.94));
    }
    else
    {
        // Halfway between a plate and the first detector the droplet will meet.
        const bool up = dropletDynamics (p, s.charge, mode == riseTrial).velocity > 0.0;
        s.x = 0.0f;
        // With a 2 mm gap and detectors at -0.64 and 0.64, the start is y = -0.82 going up or 0.82
        // going down.
        s.y = (float) (up ? half * ((double) p.lowGate - 1.0) / 2.0 : half * ((double) p.highGate + 1.0) / 2.0);
    }
    return oilEvent (EventKind::oilRelease, s.x, s.y, p.gap, 3.4f, root + 54);
}

OptionalEvent OilRoom::changeCharge (State& s, int step, int root) noexcept
{
    if (! s.out || std::abs (s.charge + step) > maxElectrons)
        return {};
    s.charge += step;
    // The rise speed depends on the charge, so an earlier rise no longer fits this droplet. The
    // fall was timed without the field and stays valid.
    s.rise = Record {};
    if (s.mode == riseTrial)
        s.phase = voided;
    const bool gain = step > 0;
    return { oilEvent (gain ? EventKind::oilGainElectron : EventKind::oilLoseElectron, s.x, s.y, s.conditions.gap, 4.0f,
                       root + (gain ? 57 : 74)),
             true };
}

EventBatch OilRoom::tick (State& s, const Parameters& live, float dt, int root) noexcept
{
    EventBatch batch;
    if (! s.moving)
        return batch;
    const auto& p = conditionsOf (s, live);
    const auto d = dropletDynamics (p, s.charge, fieldOf (s, live));
    // The pace comes from the live speed even in a trial; it changes how fast chamber time runs,
    // not the recorded conditions.
    const double h = (double) live.speed * (double) dt;

    const double y0 = s.y, x0 = s.x;
    double x1 = x0, y1 = y0 + d.velocity * h;
    if (p.brownian)
    {
        const double u1 = uniformWord (s.random), u2 = uniformWord (s.random);
        // Box-Muller: radius and angle together give two independent normal steps, each of
        // variance 2 x diffusion x h.
        const double rho = std::sqrt (-4.0 * d.diffusion * h * std::log (u1)), angle = 2.0 * pi * u2;
        x1 = std::clamp (x0 + rho * std::cos (angle), -1.15, 1.15);
        y1 += rho * std::sin (angle);
    }

    const double half = (double) p.gap / 2.0;
    const double L = (double) p.lowGate * half, H = (double) p.highGate * half;
    const bool up = y1 > y0;
    // A thermal step against the drift may sound a detector but neither starts nor stops the
    // timing.
    const bool timed = (s.mode == fallTrial || s.mode == riseTrial) && s.phase < complete && std::abs (d.velocity) >= 1e-7
                    && (d.velocity > 0.0) == up && y1 != y0;
    // Timing starts at the detector first met along the terminal velocity.
    const bool firstIsLower = d.velocity > 0.0;

    const auto cross = [&] (bool upper)
    {
        const double level = upper ? H : L;
        // The end of the step is included and its start is not, so a droplet that stops exactly on
        // a level counts it once. It also keeps y1 - y0 from being zero in the division below.
        if (! (up ? (y0 < level && level <= y1) : (y0 > level && level >= y1)))
            return;
        const double f = (level - y0) / (y1 - y0);
        const double tc = s.time + f * h;
        const double xc = x0 + f * (x1 - x0);
        double& last = upper ? s.lastUpper : s.lastLower;
        // The debounce mutes only the sound; the timing below still sees the crossing.
        if (last < 0.0 || tc - last >= debounce)
        {
            last = tc;
            append (batch, oilEvent (upper ? EventKind::oilUpperGate : EventKind::oilLowerGate, xc, level, p.gap, 3.6f,
                                     root + (upper ? 69 : 62)));
        }
        if (! timed)
            return;
        const bool first = upper != firstIsLower;
        // Only the first crossing starts the clock; thermal jitter back over this detector does
        // not restart it.
        if (first && s.phase == waiting)
        {
            s.trialStart = tc;
            s.phase = timing;
        }
        else if (! first && s.phase == timing)
        {
            auto& record = s.mode == fallTrial ? s.fall : s.rise;
            record.duration = (float) (tc - s.trialStart);
            // The mean speed between the detectors, signed by the drift: 1.28 mm in 4 s of falling
            // is -0.32 mm/s.
            record.velocity = (float) ((H - L) / (tc - s.trialStart) * (d.velocity > 0.0 ? 1.0 : -1.0));
            record.field = (float) d.E;
            record.pressure = p.pressure;
            record.viscosity = p.viscosity;
            record.radius = p.radius;
            record.slip = p.slip;
            s.phase = complete;
            append (batch, oilEvent (EventKind::oilMeasurement, xc, level, p.gap, 4.4f, root + (s.mode == fallTrial ? 76 : 81)));
        }
    };
    // Detectors are taken in the order they are met, so one long step over both can start and
    // finish a measurement.
    if (up)
    {
        cross (false);
        cross (true);
    }
    else
    {
        cross (true);
        cross (false);
    }

    s.time += h;
    s.x = (float) x1;
    // Tested after the detectors, so a step that ends on a plate still counts those it passed. The
    // droplet stays out, which lets the next trial reuse it.
    if (std::abs (y1) >= half)
    {
        s.moving = false;
        s.y = (float) std::copysign (half, y1);
        append (batch, oilEvent (EventKind::oilPlate, s.x, s.y, p.gap, 4.6f, root + 45));
    }
    else
    {
        s.y = (float) y1;
    }
    return batch;
}

OilRoom::Estimate OilRoom::estimateDroplet (const State& s) noexcept
{
    Estimate est;
    const auto& fall = s.fall;
    if (! (fall.duration > 0.0f && fall.velocity < 0.0f))
        return est;
    Parameters air;
    air.pressure = fall.pressure;
    air.viscosity = fall.viscosity;
    air.slip = fall.slip;
    const double measured = std::abs ((double) fall.velocity);
    double lo = 0.05, hi = 25.0;
    // Fall speed grows with radius, so bisection finds the radius that matches the measured speed.
    // Thirty halvings shrink the 24.95 um bracket to about 2e-8 um.
    for (int i = 0; i < 30; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        air.radius = (float) mid;
        if (std::abs (dropletDynamics (air, 0, false).velocity) < measured)
            lo = mid;
        else
            hi = mid;
    }
    est.radius = (lo + hi) / 2.0;
    est.radiusValid = true;

    const auto& rise = s.rise;
    // Both records must come from the same radius and air, and the field must not be near zero
    // because it divides below. The values are copies of release conditions, so exact comparison
    // works.
    if (rise.duration > 0.0f && std::abs (rise.field) >= 1.0f && rise.radius == fall.radius && rise.pressure == fall.pressure
        && rise.viscosity == fall.viscosity && rise.slip == fall.slip)
    {
        air.radius = (float) est.radius;
        // Subtracting the fall speed cancels the weight and leaves drag against the electric
        // force. Excess electrons give a negative charge: 0.475 mm/s at -450000 V/m with the
        // default droplet is about -4.8e-19 C, three electrons.
        est.charge = ((double) rise.velocity - (double) fall.velocity) * 0.001 * dropletDynamics (air, 0, false).b / (double) rise.field;
        est.chargeValid = true;
    }
    return est;
}

bool OilRoom::bind (RoomRefs<OilRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void OilRoom::restart (RoomRefs<OilRoom> room) noexcept
{
    // The random word returns to its start value too, so the same releases and ticks repeat the
    // same thermal steps.
    room.state = State {};
}

void OilRoom::onNote (RoomRefs<OilRoom> room, int note, float, int root, ShortEventBatch& out) noexcept
{
    static constexpr int codes[12] { 32, 31, 33, 31, 34, 35, 31, 31, 31, 31, 31, 31 };
    RoomCommand command;
    // The double modulo keeps the index in 0 to 11 for negative notes too: -1 becomes 11.
    command.code = codes[((note % 12) + 12) % 12];
    command.y = freeHeight;
    command.running = true;
    command.root = root;
    onCommand (room, command, out);
}

void OilRoom::onCommand (RoomRefs<OilRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    auto& s = room.state;
    const auto& p = room.parameters;
    switch (command.code)
    {
        case 0: append (out, releaseDroplet (s, p, freeRelease, { 0.0, freeHeight }, command.root)); break;
        case 31: append (out, releaseDroplet (s, p, freeRelease, { command.x, command.y }, command.root)); break;
        case 32: append (out, releaseDroplet (s, p, fallTrial, {}, command.root)); break;
        case 33: append (out, releaseDroplet (s, p, riseTrial, {}, command.root)); break;
        case 34: append (out, changeCharge (s, 1, command.root)); break;
        case 35: append (out, changeCharge (s, -1, command.root)); break;
        case 36: restart (room); break;
        default: break;
    }
}
} // namespace kinetara
