/*
 * Simulates a torsion balance and measures the gravitational constant from its swing, as an
 * experimenter would. tick integrates the beam, picks out its turning points and fits the last
 * three for equilibrium, period and decay. The order matters: a fit without attractors yields the
 * fibre's stiffness, and only then can a fit with attractors placed yield a value of G.
 * handleCommand, reached from notes and commands alike, starts each stage and clears the results
 * it makes stale; bind must have derived the Balance first.
 */
#include "rooms/TorsionRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;

    SoundEvent torsionEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, energy, std::clamp (note, 24, 108));
        e.speed = 3.0f * energy + 1.0f;
        e.impulse = energy;
        return e;
    }

    // Leaves fibreStiffness and measuredG alone: the calibration has to outlive the record it came
    // from, and callers reset measuredG themselves.
    void clearRecord (TorsionRoom::State& s) noexcept
    {
        s.turningPointCount = 0;
        s.turningPoints = {};
        s.fittedEquilibrium = 0.0;
        s.fittedPeriod = 0.0;
        s.decayRatio = 0.0;
        s.fitValid = false;
    }

    // Appends a turning point (the oldest drops out) and fits the last three when they swing.
    void recordPoint (TorsionRoom::State& s, double angle, double time) noexcept
    {
        if (s.turningPointCount == TorsionRoom::heldPoints)
        {
            std::rotate (s.turningPoints.begin(), s.turningPoints.begin() + 1, s.turningPoints.end());
            --s.turningPointCount;
        }
        s.turningPoints[(size_t) s.turningPointCount++] = { angle, time };
        if (s.turningPointCount < TorsionRoom::heldPoints)
            return;

        const auto& [a, ta] = s.turningPoints[0];
        const double b = s.turningPoints[1].angle;
        const auto& [c, tc] = s.turningPoints[2];
        // Turns this close together would make the ratio below a division by almost nothing.
        if (std::abs (a - b) < TorsionRoom::sameTurn)
            return;
        // Each swing about the equilibrium is the previous one times -ratio. Turns at 12, -4 and
        // 5.6 give 9.6 / 16 = 0.6 and an equilibrium of (12 x 0.6 - 4) / 1.6 = 2. Ratios near 0 or
        // 1, or negative ones, are no usable decaying swing.
        const double ratio = (c - b) / (a - b);
        s.fitValid = ratio > 0.07 && ratio < 0.995;
        if (s.fitValid)
        {
            s.fittedEquilibrium = (a * ratio + b) / (ratio + 1.0);
            // First to third turn is one full period, not a half.
            s.fittedPeriod = tc - ta;
            s.decayRatio = ratio;
        }
    }

    void release (TorsionRoom::State& s, double deflection) noexcept
    {
        // The deflection adds to the present angle, so repeated plucks build up until the limit
        // holds them.
        s.beamAngle = std::clamp (s.beamAngle + deflection, -TorsionRoom::releaseLimit, TorsionRoom::releaseLimit);
        s.angularVelocity = 0.0;
        s.measuredG = 0.0;
        clearRecord (s);
        // A beam let go at rest is at a turning point, so the release itself opens the new record.
        recordPoint (s, s.beamAngle, s.simulatedTime);
    }
} // namespace

TorsionRoom::Balance TorsionRoom::configure (const Parameters& p) noexcept
{
    Balance b;
    b.testRadius = std::cbrt (3.0 * p.testMass / leadDensityVolume);
    b.attractorRadius = std::cbrt (3.0 * p.sourceMass / leadDensityVolume);
    // Keeps the attractors' centres at least both radii and a gap of 0.034 away from the line of
    // the resting beam, whatever poleY asks.
    b.poleOffset = std::max (b.testRadius + b.attractorRadius + 0.034, p.poleY);
    // Two test masses at the arm's end, a rod of length 2 x arm about its middle, and the two
    // spheres' own 2/5 m r^2 each.
    b.momentOfInertia = (2.0 * p.testMass + p.beamMass / 3.0) * p.arm * p.arm + 0.8 * p.testMass * b.testRadius * b.testRadius;
    // p.damping is thereby a ratio, with 1 as critical damping.
    b.damping = 2.0 * p.damping * std::sqrt (p.spring * b.momentOfInertia);
    b.naturalPeriod = 2.0 * pi * std::sqrt (b.momentOfInertia / p.spring);
    b.scaledG = referenceG * p.inputG;
    return b;
}

// Torque per unit of G: tick multiplies it by scaledG to move the beam, and the measurement
// divides by it to find G. The attractors sit diagonally opposite each other, and side -1 mirrors
// them, which reverses the torque on a beam at angle 0.
double TorsionRoom::gravityTorque (const Parameters& p, const Balance& b, int side, double angle) noexcept
{
    if (side == 0)
        return 0.0;
    const double px = p.arm * std::cos (angle), py = p.arm * std::sin (angle);
    double sum = 0.0;
    for (const double f : { -1.0, 1.0 })
    {
        const double dx = f * p.poleX - px, dy = f * side * b.poleOffset - py;
        const double d = std::hypot (dx, dy);
        sum += (px * dy - py * dx) / (d * d * d);
    }
    // The second test sphere feels the same torque.
    return sum * 2.0 * p.testMass * p.sourceMass;
}

// A mirror turning by an angle swings the reflected beam by twice that.
double TorsionRoom::measure (const Parameters& p, double angle) noexcept { return std::tan (2.0 * angle) * p.mirror; }

int TorsionRoom::codeForNote (int note) noexcept
{
    switch (note)
    {
        // These are absolute note numbers, not shifted by the root; the other notes pluck.
        case 48: return calibrateCode;
        case 50: return placePlusCode;
        case 52: return placeMinusCode;
        default: return releaseCode;
    }
}

SoundEvent TorsionRoom::handleCommand (State& s, const Parameters& p, int code, int root, float velocity, double deflection) noexcept
{
    if (code == calibrateCode)
    {
        if (s.attractorSide != 0)
        {
            s.attractorSide = 0;
            s.measuredG = 0.0;
            clearRecord (s);
        }
        // release adds to the current angle, so zeroing it first makes the calibration pluck start
        // from rest position.
        s.beamAngle = 0.0;
        s.fibreStiffness = 0.0;
        s.calibratedPeriod = 0.0;
        release (s, p.pluck);
        return torsionEvent (EventKind::torsionCalibrate, 0.0f, 0.56f, root + 53);
    }
    if (code == placePlusCode || code == placeMinusCode)
    {
        const int side = code == placePlusCode ? 1 : -1;
        // Placing the attractors where they already are only sounds, and keeps the record. A real
        // change shifts the equilibrium, so earlier turns cannot be fitted with later ones.
        if (side != s.attractorSide)
        {
            s.attractorSide = side;
            s.measuredG = 0.0;
            clearRecord (s);
        }
        return torsionEvent (EventKind::torsionPlace, (float) side * 2.4f, 0.6f, root + (side > 0 ? 64 : 57));
    }
    // A deflection of 0 means none was given. Velocity 0 to 1 then scales the pluck from 0.35 to
    // 1.
    const double d = deflection != 0.0 ? deflection : ((double) velocity * 0.65 + 0.35) * p.pluck;
    release (s, d);
    return torsionEvent (EventKind::torsionPluck, d < 0.0 ? -1.1f : 1.1f, velocity * 0.25f + 0.42f, root + 60);
}

EventBatch TorsionRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    const Balance& b = p.balance;
    const double h = (double) dt * p.clock;
    const double G = b.scaledG, kappa = p.spring, c = b.damping, I = b.momentOfInertia;
    const auto acceleration = [&] (double angle, double rate) {
        return (G * gravityTorque (p, b, s.attractorSide, angle) - kappa * angle - c * rate) / I;
    };

    // One classical fourth-order Runge-Kutta step; the torque is evaluated afresh at each stage
    // because it depends on the angle.
    const double angle0 = s.beamAngle, rate0 = s.angularVelocity;
    const double k1a = rate0, k1v = acceleration (angle0, rate0);
    const double k2a = rate0 + 0.5 * h * k1v, k2v = acceleration (angle0 + 0.5 * h * k1a, k2a);
    const double k3a = rate0 + 0.5 * h * k2v, k3v = acceleration (angle0 + 0.5 * h * k2a, k3a);
    const double k4a = rate0 + h * k3v, k4v = acceleration (angle0 + h * k3a, k4a);
    s.beamAngle = angle0 + h / 6.0 * (k1a + 2.0 * k2a + 2.0 * k3a + k4a);
    s.angularVelocity = rate0 + h / 6.0 * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
    s.simulatedTime += h;

    const double spotBefore = measure (p, angle0) - p.gate, spotAfter = measure (p, s.beamAngle) - p.gate;
    const bool up = spotBefore < 0.0 && spotAfter >= 0.0;
    const bool down = spotBefore > 0.0 && spotAfter <= 0.0;

    const double rate1 = s.angularVelocity;
    const bool crest = rate0 > 0.0 && rate1 <= 0.0;
    const bool trough = rate0 < 0.0 && rate1 >= 0.0;
    bool calibrated = false, measured = false;
    if (crest || trough)
    {
        // Places the zero of the rate by a straight line across the step: rates 3 and -1 give q =
        // 0.75. The signs differ, so the divisor is not 0.
        const double q = rate0 / (rate0 - rate1);
        const double angle = angle0 + (s.beamAngle - angle0) * q;
        // Turns that barely differ from the last stay out of the fit, though their crest or trough
        // still sounds.
        const bool repeated = s.turningPointCount > 0
                              && std::abs (s.turningPoints[(size_t) s.turningPointCount - 1].angle - angle) < sameTurn;
        if (! repeated)
        {
            const bool wasValid = s.fitValid;
            // simulatedTime is already at the end of the step, so the unused part is taken back.
            recordPoint (s, angle, s.simulatedTime - (1.0 - q) * h);
            if (s.fitValid && s.attractorSide == 0)
            {
                const double P = s.fittedPeriod;
                const double decay = -2.0 * std::log (s.decayRatio) / P, turn = 2.0 * pi / P;
                s.calibratedPeriod = P;
                s.fibreStiffness = I * (decay * decay + turn * turn);
                calibrated = ! wasValid;
            }
            else if (s.fitValid && s.fibreStiffness > 0.0)
            {
                const double tau = gravityTorque (p, b, s.attractorSide, s.fittedEquilibrium);
                // At equilibrium the fibre balances gravity, stiffness x angle = G x tau, so G
                // follows by division. A negligible torque or a negative result leaves the earlier
                // value standing.
                const double g = std::abs (tau) > 1e-5 ? s.fibreStiffness * s.fittedEquilibrium / tau : 0.0;
                if (g > 0.0)
                {
                    // Only the first value after a reset is announced; later turns refine it
                    // silently.
                    measured = s.measuredG == 0.0;
                    s.measuredG = g;
                }
            }
        }
    }

    EventBatch batch;
    if (down)
        append (batch, torsionEvent (EventKind::torsionGateDown, -1.8f, 0.51f, root + 60));
    if (up)
        append (batch, torsionEvent (EventKind::torsionGateUp, 1.8f, 0.58f, root + 72));
    if (crest)
        append (batch, torsionEvent (EventKind::torsionCrest, 1.4f, 0.44f, root + 67));
    if (trough)
        append (batch, torsionEvent (EventKind::torsionTrough, -1.4f, 0.42f, root + 55));
    if (calibrated)
        append (batch, torsionEvent (EventKind::torsionPeriod, 0.0f, 0.69f, root + 76));
    if (measured)
        append (batch, torsionEvent (EventKind::torsionGravity, 0.0f, 0.78f, root + 79));
    return batch;
}

bool TorsionRoom::bind (RoomRefs<TorsionRoom>, Parameters& next, BindingCall call) noexcept
{
    next.balance = configure (next);
    return ! call.keepState && call.entered;
}

void TorsionRoom::onNote (RoomRefs<TorsionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    append (out, handleCommand (room.state, room.parameters, codeForNote (note), root, velocity, 0.0));
}

void TorsionRoom::onCommand (RoomRefs<TorsionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    // The point is a deflection in radians; one that is not a number would stick in the beam.
    const bool known = command.code == 0 || (command.code >= calibrateCode && command.code <= releaseCode);
    if (! known || ! std::isfinite (command.x) || ! std::isfinite (command.y))
        return;
    // A point with x = 0 falls back to the velocity, and 0.95 plucks at 0.9675 of p.pluck.
    append (out, handleCommand (room.state, room.parameters, command.code, command.root, 0.95f, (double) command.x));
}
} // namespace kinetara
