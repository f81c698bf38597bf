/*
 * Simulates a liquid thread on a periodic axis as a ring of cells, each holding a cross-section
 * area and a momentum, the area times the velocity. seedWave lays down the starting shape,
 * applyImpulse pushes the fluid, and tickSample turns elapsed time into calls of tick, each one
 * Runge-Kutta step. After a step, tick measures the shape and reports necks, bulges and probe
 * crossings through flags that refreshDetectors must set whenever the shape or the thresholds are
 * replaced. A stop reason freezes the jet until it is seeded again.
 */
#include "rooms/JetRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr int n = JetRoom::cells;
    constexpr double minArea = 0.006, maxArea = 16.0, maxSpeed = 24.0;
    constexpr double probeLow = 0.991, probeHigh = 1.009;
    constexpr double rearm = 0.015;
    constexpr double impulseWidth = 0.053;
    constexpr double twoPi = 2.0 * std::numbers::pi;

    struct Field
    {
        std::array<double, n> a, q;
    };

    bool usable (double a, double q) noexcept
    {
        // The area test comes before the division, so q / a cannot divide by zero.
        return std::isfinite (a) && std::isfinite (q) && a >= minArea && a <= maxArea && std::abs (q / a) <= maxSpeed;
    }

    // The slender-jet right-hand side; false when the field leaves the model's bounds.
    bool slope (const Field& y, const JetRoom::Scales& s, Field& d) noexcept
    {
        std::array<double, n> h, u, P;
        for (int i = 0; i < n; ++i)
        {
            if (! usable (y.a[(size_t) i], y.q[(size_t) i]))
                return false;
            h[(size_t) i] = std::sqrt (y.a[(size_t) i]);
            u[(size_t) i] = y.q[(size_t) i] / y.a[(size_t) i];
        }
        const double dx = s.dx, dx2 = s.dx * s.dx;
        for (int i = 0; i < n; ++i)
        {
            const double hm = h[(size_t) ((i + n - 1) % n)], hp = h[(size_t) ((i + 1) % n)], hi = h[(size_t) i];
            const double slopeH = (hp - hm) / (2.0 * dx);
            const double root = std::sqrt (1.0 + slopeH * slopeH);
            const double curvature = (hp - 2.0 * hi + hm) / dx2;
            // Surface tension as an axial momentum flux, negative because it pulls. A uniform jet
            // of area 1 has P = -1 in every cell; equal fluxes cancel, so it stays at rest.
            P[(size_t) i] = -(hi / root + y.a[(size_t) i] * curvature / (root * root * root));
        }
        // Fluxes through the face after each cell.
        std::array<double, n> F, G;
        // The stress is 3 * ohnesorge * area * du/dx; averaging two areas halves the 3 to 1.5.
        const double viscous = 1.5 * s.ohnesorge / dx;
        for (int i = 0; i < n; ++i)
        {
            const int j = (i + 1) % n;
            const double c = 0.5 * (u[(size_t) i] + u[(size_t) j]);
            // Area and momentum are taken from the cell the flow comes from, which damps the
            // ripples a centred average would feed.
            const int up = c >= 0.0 ? i : j;
            F[(size_t) i] = c * y.a[(size_t) up];
            G[(size_t) i] = 0.5 * (P[(size_t) i] + P[(size_t) j]) + c * y.q[(size_t) up]
                          - viscous * (y.a[(size_t) i] + y.a[(size_t) j]) * (u[(size_t) j] - u[(size_t) i]);
        }
        for (int i = 0; i < n; ++i)
        {
            const int before = (i + n - 1) % n;
            // What leaves one cell enters the next around the ring, so total area and momentum are
            // conserved up to rounding.
            d.a[(size_t) i] = (F[(size_t) before] - F[(size_t) i]) / dx;
            d.q[(size_t) i] = (G[(size_t) before] - G[(size_t) i]) / dx;
        }
        return true;
    }

    void combine (Field& out, const Field& y, double t, const Field& k) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            out.a[(size_t) i] = y.a[(size_t) i] + t * k.a[(size_t) i];
            out.q[(size_t) i] = y.q[(size_t) i] + t * k.q[(size_t) i];
        }
    }

    // Three-stage third-order Runge-Kutta; y changes only when the whole step stays in bounds.
    bool step (Field& y, const JetRoom::Scales& s, double t) noexcept
    {
        Field k1, k2, k3, probe;
        if (! slope (y, s, k1))
            return false;
        combine (probe, y, 0.5 * t, k1);
        if (! slope (probe, s, k2))
            return false;
        combine (probe, y, 0.75 * t, k2);
        if (! slope (probe, s, k3))
            return false;
        for (int i = 0; i < n; ++i)
        {
            const auto k = (size_t) i;
            // The weights 2, 3 and 4 over 9 sum to one. The result is checked too, since valid
            // stages do not guarantee a valid sum.
            probe.a[k] = y.a[k] + t * (2.0 * k1.a[k] + 3.0 * k2.a[k] + 4.0 * k3.a[k]) / 9.0;
            probe.q[k] = y.q[k] + t * (2.0 * k1.q[k] + 3.0 * k2.q[k] + 4.0 * k3.q[k]) / 9.0;
            if (! usable (probe.a[k], probe.q[k]))
                return false;
        }
        y = probe;
        return true;
    }

    double cellFraction (std::int64_t cell) noexcept { return ((double) cell + 0.5) / n; }

    SoundEvent jetEvent (EventKind kind, double position, double energy, int note) noexcept
    {
        const auto e = (float) energy;
        auto event = makeRoomEvent (kind, (float) ((position - 0.5) * 6.0), 0.0f, e, std::clamp (note, 24, 108));
        event.speed = 2.1f * e + 1.4f;
        event.impulse = e;
        return event;
    }

    int probeSign (double radius, int previous) noexcept
    {
        // Between the limits the previous side stands, so small ripples around radius 1 do not
        // toggle it; 0 means no side taken yet.
        return radius < probeLow ? -1 : (radius > probeHigh ? 1 : previous);
    }

    bool changed (double next, double now) noexcept { return ! (next == now); }   // a value that is not a number counts as changed
} // namespace

// configure reads the other members through *this, so those it uses must be declared before
// scales.
JetRoom::Parameters::Parameters() noexcept
    : scales (configure (*this))
{
}

JetRoom::Scales JetRoom::configure (const Parameters& p) noexcept
{
    Scales s;
    s.dx = p.length / n;
    const double r = p.radius * 0.001, sigma = p.tension * 0.001;
    s.ohnesorge = p.viscosity * 0.001 / std::sqrt (p.density * sigma * r);
    s.capillaryTime = std::sqrt (p.density * r * r * r / sigma);
    // Later steps run in units of this time. The step limit falls with the square of the cell
    // size: at ohnesorge 0.01, dx = 0.1 gives about 0.0035, while dx = 0.2 would give 0.0139 and
    // is capped at 0.0075.
    s.dt = std::min (0.0075, 0.26 * s.dx * s.dx / (3.0 * s.ohnesorge + 0.72));
    return s;
}

void JetRoom::seedWave (Heap& jet, const Parameters& p, int mode, bool noSeed) noexcept
{
    // The run count survives the reset because bind takes 0 to mean never seeded.
    const auto runs = jet.runs + 1;
    jet = Heap {};
    jet.runs = runs;
    jet.valid = true;
    jet.mode = clampedMode (mode);
    const double waves = waveCount (jet.mode);
    for (int i = 0; i < n; ++i)
        jet.areas[(size_t) i] = noSeed ? 1.0 : 1.0 + 2.0 * p.amplitude * std::cos (twoPi * (waves * cellFraction (i) + p.phase));
    refreshDetectors (jet, p);
}

OptionalEvent JetRoom::applyImpulse (Heap& jet, const Parameters& p, double position, double strength, int note) noexcept
{
    if (jet.stop != running)
        return {};
    std::array<double, n> w;
    double S = 0.0;
    for (int i = 0; i < n; ++i)
    {
        double d = cellFraction (i) - position;
        // Wraps to the shorter way round the ring: cell 0.05 and position 0.95 give -0.9, which
        // becomes 0.1.
        d -= std::floor (d + 0.5);
        d /= impulseWidth;
        // Odd around the position, so the two sides are pushed in opposite directions, hardest one
        // impulseWidth away.
        w[(size_t) i] = d * std::exp (-0.5 * d * d);
        S += w[(size_t) i] * jet.areas[(size_t) i];
    }
    S /= n;
    // The mean weighted push is taken out again: an impulse moves fluid without net momentum.
    for (int i = 0; i < n; ++i)
        jet.momenta[(size_t) i] += (jet.areas[(size_t) i] * w[(size_t) i] - S) * strength * p.pulse;

    const auto energy = (float) (std::abs (strength) * 0.16 + 0.53);
    OptionalEvent out;
    out.event = makeRoomEvent (EventKind::jetImpulse, (float) ((position - 0.5) * 6.0), 0.0f, energy, std::clamp (note, 24, 108));
    out.event.speed = energy * 2.1f + 1.4f;
    out.engaged = true;
    return out;
}

SoundEvent JetRoom::seedEvent (int mode, int note) noexcept
{
    return jetEvent (EventKind::jetSeed, 0.5, waveCount (mode) * 0.015 + 0.53, note);
}

void JetRoom::refreshDetectors (Heap& jet, const Parameters& p) noexcept
{
    const auto shape = shapeStats (jet, p, false);
    // A threshold already passed counts as reported, so a new shape or setting does not sound by
    // itself.
    jet.neckFlag = p.neck >= shape.neckRadius ? 1 : 0;
    jet.bulgeFlag = shape.bulgeRadius >= p.bulge ? 1 : 0;
    jet.probeA = probeSign (shape.probeRadiusA, 0);
    jet.probeB = probeSign (shape.probeRadiusB, 0);
}

JetRoom::Shape JetRoom::shapeStats (const Heap& jet, const Parameters& p, bool withModeAmplitude) noexcept
{
    Shape s;
    double least = jet.areas[0], most = jet.areas[0], sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double a = jet.areas[(size_t) i];
        // Strict comparisons keep the first of equal cells, so a uniform jet leaves both indices
        // at their defaults.
        if (a < least)
        {
            least = a;
            s.neckIndex = i;
        }
        if (a > most)
        {
            most = a;
            s.bulgeIndex = i;
        }
        sum += a;
    }
    s.neckRadius = std::sqrt (std::max (least, 0.0));
    s.bulgeRadius = std::sqrt (std::max (most, 0.0));
    s.meanArea = sum / n;
    s.probeRadiusA = radiusAt (jet, p.probeA);
    s.probeRadiusB = radiusAt (jet, p.probeB);
    if (withModeAmplitude)
    {
        const double waves = waveCount (jet.mode);
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double h = std::sqrt (std::max (jet.areas[(size_t) i], 0.0)), angle = twoPi * waves * cellFraction (i);
            re += h * std::cos (angle);
            im += h * std::sin (angle);
        }
        // One Fourier component of the radius, scaled so that 1 + A cos gives A. The sines and
        // cosines are skipped in tick, which does not need them.
        s.modeAmplitude = 2.0 * std::hypot (re, im) / n;
    }
    return s;
}

double JetRoom::radiusAt (const Heap& jet, double fraction) noexcept
{
    // Cell centres lie at (i + 0.5) / n, hence the half-cell shift. Fraction 0 gives u = -0.5, so
    // the last and first cells are averaged; the double remainder wraps the index -1.
    const double u = fraction * n - 0.5;
    const double below = std::floor (u);
    const double t = u - below;
    const int i = (((int) below % n) + n) % n, j = (i + 1) % n;
    const double a = std::sqrt (std::max (jet.areas[(size_t) i], 0.0)), b = std::sqrt (std::max (jet.areas[(size_t) j], 0.0));
    return a + (b - a) * t;
}

EventBatch JetRoom::tick (Heap& jet, const Parameters& p, const Scales& scales, int root) noexcept
{
    EventBatch batch;
    if (jet.stop != running)
        return batch;

    Field y;
    y.a = jet.areas;
    y.q = jet.momenta;
    // Works on a copy, so a failure leaves the jet at its last valid shape. A refused full step is
    // retried as two halves, which cover the same time; if either fails, the jet stops without an
    // event.
    if (! step (y, scales, scales.dt))
    {
        y.a = jet.areas;
        y.q = jet.momenta;
        if (! step (y, scales, 0.5 * scales.dt) || ! step (y, scales, 0.5 * scales.dt))
        {
            jet.stop = stepFailed;
            return batch;
        }
    }
    jet.areas = y.a;
    jet.momenta = y.q;
    jet.time += scales.dt;

    const auto shape = shapeStats (jet, p, false);
    // Sounds once per passage and rearms only above the threshold plus a margin: with neck at 0.5,
    // beyond 0.515. The bulge below mirrors this.
    if (jet.neckFlag == 0 && shape.neckRadius <= p.neck)
    {
        append (batch, jetEvent (EventKind::jetNeck, cellFraction (shape.neckIndex), 0.55, root + 50));
        jet.neckFlag = 1;
    }
    else if (jet.neckFlag != 0 && shape.neckRadius > p.neck + rearm)
    {
        jet.neckFlag = 0;
    }

    if (jet.bulgeFlag == 0 && shape.bulgeRadius >= p.bulge)
    {
        append (batch, jetEvent (EventKind::jetBulge, cellFraction (shape.bulgeIndex), 0.6, root + 74));
        jet.bulgeFlag = 1;
    }
    else if (jet.bulgeFlag != 0 && shape.bulgeRadius < p.bulge - rearm)
    {
        jet.bulgeFlag = 0;
    }

    const auto probe = [&] (std::int32_t& state, double radius, double position, EventKind kind, double energy, int lowNote, int highNote)
    {
        const int next = probeSign (radius, state);
        // The first side taken is only recorded; an event needs a change from one side to the
        // other.
        if (state != 0 && next != state)
            append (batch, jetEvent (kind, position, energy, root + (next < 0 ? lowNote : highNote)));
        state = next;
    };
    probe (jet.probeA, shape.probeRadiusA, p.probeA, EventKind::jetProbeA, 0.47, 65, 72);
    probe (jet.probeB, shape.probeRadiusB, p.probeB, EventKind::jetProbeB, 0.49, 58, 65);

    // Checked last, so the other events of the final step are still reported.
    if (shape.neckRadius <= neckLimit)
    {
        jet.stop = neckLimitReached;
        append (batch, jetEvent (EventKind::jetLimit, cellFraction (shape.neckIndex), 0.81, root + 42));
    }
    return batch;
}

void JetRoom::buildDisplay (const Heap& jet, const Parameters& p, View& view) noexcept
{
    view.shape = shapeStats (jet, p, true);
    for (int i = 0; i < n; ++i)
        view.radii[(size_t) i] = (float) std::sqrt (std::max (jet.areas[(size_t) i], 0.0));
}

double JetRoom::inviscidGrowthSquared (double x) noexcept
{
    // I0 (x) and 2 I1 (x) / x from their series in a = x² / 4.
    const double a = 0.25 * x * x;
    // Each term comes from the one before, so no factorials are needed. The result is positive for
    // x between 0 and 1, where waves grow (about 0.118 at x = 0.7), zero at 1 and negative above,
    // where they oscillate.
    double i0 = 1.0, i1 = 1.0, term0 = 1.0, term1 = 1.0;
    for (int k = 1; k < 32; ++k)
    {
        term0 *= a / ((double) k * k);
        term1 *= a / ((double) k * (k + 1));
        i0 += term0;
        i1 += term1;
        if (term0 < 1e-17 * i0 && term1 < 1e-17 * i1)
            break;
    }
    // x I1 / I0 = (x² / 2) (2 I1 / x) / I0
    return 0.5 * x * x * i1 / i0 * (1.0 - x * x);
}

double JetRoom::viscousGrowthRate (double x, double ohnesorge) noexcept
{
    const double b = 1.5 * ohnesorge * x * x;
    // The larger root of w² + 2bw = x²(1 - x²) / 2. When the argument is negative the roots are
    // complex, and their real part -b is the decay rate.
    const double argument = (1.0 - x * x) * x * x / 2.0 + b * b;
    return argument < 0.0 ? -b : std::sqrt (argument) - b;
}

double JetRoom::tickRate (const Parameters& p, float timeScale) noexcept
{
    const double dt = p.scales.dt;
    // The comparison is also false for a dt that is not a number, giving rate 0.
    return dt > 0.0 ? std::min ((double) timeScale * p.clock / dt, maxTicksPerSecond) : 0.0;
}

bool JetRoom::bind (RoomRefs<JetRoom> room, Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    auto& jet = room.heap();
    // Done before any return, so the scales match the new parameters even when the jet is kept.
    next.scales = configure (next);
    if (jet.runs == 0 || ! jet.valid)
        return true;
    if (call.keepState)
        return false;
    // Modes are compared after clamping: two values that clamp to the same mode do not reseed.
    if (call.entered || changed (next.radius, now.radius) || changed (next.density, now.density) || changed (next.tension, now.tension)
        || changed (next.viscosity, now.viscosity) || changed (next.length, now.length) || changed (next.amplitude, now.amplitude)
        || changed (next.phase, now.phase) || clampedMode (next.mode) != clampedMode (now.mode))
        return true;
    // These only move detectors, so the flow continues. The refresh uses next because the room
    // still holds the old values.
    if (changed (next.probeA, now.probeA) || changed (next.probeB, now.probeB) || changed (next.neck, now.neck) || changed (next.bulge, now.bulge))
        refreshDetectors (jet, next);
    return false;
}

void JetRoom::tickSample (RoomRefs<JetRoom> room, Heap& jet, const RoomSampleTick& sample, EventBatch& out) noexcept
{
    if (jet.stop != running || ! jet.valid)
        return;
    jet.accumulator += tickRate (room.parameters, sample.timeScale) * sample.dt;
    // At most one step per sample, with the surplus kept. The negated test also returns when the
    // accumulator is not a number.
    if (! (jet.accumulator >= 1.0))
        return;
    jet.accumulator -= 1.0;
    appendAll (out, tick (jet, room.parameters, room.parameters.scales, sample.root));
}

void JetRoom::onNote (RoomRefs<JetRoom> room, int note, float velocity, int, ShortEventBatch& out) noexcept
{
    auto& jet = room.heap();
    if (note < 60)
    {
        // The pitch class picks one of twelve evenly spaced positions: note 36 gives 0.5 / 12,
        // about 0.042, and note 47 about 0.958. Notes from 60 up reseed instead, cycling through
        // the modes.
        append (out, applyImpulse (jet, room.parameters, ((note % 12 + 12) % 12 + 0.5) / 12.0, (double) velocity, note));
        return;
    }
    const int mode = (note - 60) % modeCount;
    seedWave (jet, room.parameters, mode, false);
    append (out, seedEvent (mode, note));
}

void JetRoom::onCommand (RoomRefs<JetRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    auto& jet = room.heap();
    const auto& p = room.parameters;
    switch (command.code)
    {
        case 0:
        case 128:
        {
            const int mode = clampedMode (p.mode);
            seedWave (jet, p, mode, false);
            append (out, seedEvent (mode, command.root + 60 + 3 * mode));
            break;
        }
        // Leaves a uniform jet and reports no event.
        case 129: seedWave (jet, p, p.mode, true); break;
        case 130:
        case 131:
        {
            // Clamping would let a value that is not a number through, so it is refused first; y
            // must be finite too, though only x sets the position.
            if (! (std::isfinite (command.x) && std::isfinite (command.y)))
                return;
            const bool forward = command.code == 130;
            append (out, applyImpulse (jet, p, std::clamp ((double) command.x, 0.0, 1.0), forward ? 1.0 : -1.0, command.root + (forward ? 67 : 55)));
            break;
        }
        default: break;
    }
}
} // namespace kinetara
