/*
 * Solves how much pump light a crystal turns into its second harmonic and plays the result as
 * pulses crossing it. Firing a pulse solves the conversion once and stores the fractions and
 * points it needs in the pulse. The tick then only moves pulses along and compares positions,
 * without reading the current parameters. Reading the probe instead solves the present parameters
 * directly and leaves the pulses alone.
 */
#include "rooms/CrystalRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double degree = std::numbers::pi / 180.0;
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // Events lie along the crystal, at fraction s of its length.
    SoundEvent crystalEvent (EventKind kind, double s, double strength, int note) noexcept
    {
        // Strength 0 still gives 2.1, 0.25 gives 3.7 and 1 gives 5.3; the square root lifts weak
        // conversions into hearing.
        const auto energy = (float) (3.2 * std::sqrt (std::clamp (strength, 0.0, 1.0)) + 2.1);
        auto e = makeRoomEvent (kind, (float) ((s - 0.5) * 7.4), 0.0f, energy, std::clamp (note, 0, 127));
        e.speed = energy;
        e.impulse = 0.0f;
        return e;
    }
} // namespace

CrystalRoom::Indices CrystalRoom::bboIndices (double wavelength) noexcept
{
    // The formula takes micrometres squared, hence the factor from nm. The results are squared
    // indices, so callers take the root where they need the index itself.
    const double l2 = (wavelength * 0.001) * (wavelength * 0.001);
    return { 2.7359 + 0.01878 / (l2 - 0.01822) - 0.01354 * l2, 2.3753 + 0.01224 / (l2 - 0.01667) - 0.01516 * l2 };
}

double CrystalRoom::phaseMatchingAngle (double wavelength) noexcept
{
    const auto F = bboIndices (wavelength), H = bboIndices (wavelength / 2.0);
    // Solves for the angle at which the harmonic's index equals the pump's ordinary index. At 1064
    // nm the ratio is about 0.15, which gives 22.78 degrees. The clamp keeps asin valid where no
    // angle matches.
    const double s2 = std::clamp ((1.0 / F.no2 - 1.0 / H.no2) / (1.0 / H.ne2 - 1.0 / H.no2), 0.0, 1.0);
    return std::asin (std::sqrt (s2)) / degree;
}

CrystalRoom::Conversion CrystalRoom::solveConversion (const Parameters& p) noexcept
{
    Conversion c;
    const double lambda = p.wavelength, theta = (double) p.angle * degree;
    const auto F = bboIndices (lambda), H = bboIndices (lambda / 2.0);
    const double sin2 = std::sin (theta) * std::sin (theta), cos2 = std::cos (theta) * std::cos (theta);
    const double nH = 1.0 / std::sqrt (sin2 / H.ne2 + cos2 / H.no2);
    const double nF = std::sqrt (F.no2);
    const double omega = 1883651567.3088531 / (lambda * 1e-9);
    // The sign of dk survives here for callers; the solution below uses its magnitude.
    c.dk = (nH - nF) * omega * 0.002 / 299792458.0;
    const double cp = std::cos ((double) p.polarization * degree);
    c.P = cp * cp;
    const double deff = 0.1 * std::sin (theta) + 2.15 * std::cos (theta);   // pm/V
    c.kappa = std::sqrt ((double) p.irradiance * 1e13 * c.P * 2.0 / (nF * nF * 238567257993630.53 * nH)) * deff * 1e-12 * omega * 0.001;
    // Written as a negation so that a kappa that is not a number also lands here. The maximum
    // stays 0, which harmonicFraction takes as no conversion at all.
    if (! (c.kappa >= 1e-10))
    {
        c.kappa = 0.0;
        return c;
    }

    const double adk = std::abs (c.dk);
    // These keep m S^2 equal to kappa^2, so a short crystal grows like the undepleted curve. With
    // dk = 3 and kappa = 1, o is 8, S is 2 and m is 0.25.
    const double o = std::hypot (adk, 4.0 * c.kappa) + adk;
    c.S = o / 4.0;
    c.m = (4.0 * c.kappa / o) * (4.0 * c.kappa / o);
    c.maximum = c.m * c.P;
    // The quarter period grows without bound as m nears 1; the infinite K tells harmonicFraction
    // to use tanh.
    if (c.m >= 0.99999999999)
    {
        c.K = c.quarterLength = infinity;
        return c;
    }

    // Arithmetic-geometric mean of 1 and sqrt(1 - m). Each pass stores the ratio that
    // harmonicFraction later needs to walk back. For m = 0.25, K comes to about 1.686, and S = 2
    // then puts the first peak at about 0.843 mm.
    double t = std::sqrt (1.0 - c.m), v = 1.0;
    while (c.landenCount < landenCapacity && v - t > 1e-14)
    {
        const double a = (t + v) / 2.0;
        c.landen[(size_t) c.landenCount++] = (v - t) / (2.0 * a);
        t = std::sqrt (t * v);
        v = a;
    }
    c.K = (std::numbers::pi / 2.0) / v;
    c.quarterLength = c.K / c.S;
    return c;
}

double CrystalRoom::harmonicFraction (const Conversion& c, double z) noexcept
{
    if (c.maximum == 0.0)
        return 0.0;
    if (std::isinf (c.K))
    {
        const double t = std::tanh (c.kappa * z);
        return t * t * c.P;
    }
    // sn^2 is even and repeats every 2 K, so the argument can be folded into -K to K before it is
    // scaled up.
    const double u = std::remainder (z * c.S, 2.0 * c.K);
    double phi = u * std::numbers::pi / (2.0 * c.K) * std::ldexp (1.0, c.landenCount);
    // Must run from the last stored ratio to the first, undoing the passes of solveConversion. At
    // the quarter length phi ends at pi/2, which returns exactly the peak m P.
    for (int i = c.landenCount - 1; i >= 0; --i)
        phi = (phi + std::asin (c.landen[(size_t) i] * std::sin (phi))) / 2.0;
    const double s = std::sin (phi);
    return s * s * c.m * c.P;
}

double CrystalRoom::undepletedFraction (double dk, double kappa, double P, double z) noexcept
{
    const double a = dk * z / 2.0;
    // The limit value avoids 0 / 0 at perfect phase matching or at z = 0.
    const double sinc = std::abs (a) < 1e-9 ? 1.0 : std::sin (a) / a;
    const double r = kappa * z * sinc;
    return r * r * P;
}

double CrystalRoom::coherenceLength (double dk) noexcept
{
    return std::abs (dk) <= 1e-10 ? infinity : std::numbers::pi / std::abs (dk);
}

OptionalEvent CrystalRoom::firePulse (State& state, const Parameters& p, int note, float velocity) noexcept
{
    // A full array refuses the new pulse and leaves those in flight untouched.
    if (p.irradiance <= 0.0f || state.count >= pulseCapacity)
        return {};
    auto scaled = p;
    // Velocity 0 keeps a tenth of the irradiance, 0.5 gives 0.325 of it and 1 gives all.
    scaled.irradiance = p.irradiance * (0.9f * velocity * velocity + 0.1f);
    const auto c = solveConversion (scaled);
    const double L = p.length;

    auto& pulse = state.pulses[(size_t) state.count];
    pulse = Pulse {};
    pulse.travel = p.travel;
    pulse.probe = p.position;
    // The turning point counts only if the peak lies before the exit and is strong enough to
    // sound. An infinite quarter length fails the last test, so a phase-matched pulse has none.
    const bool backInside = c.maximum >= (double) p.threshold && c.quarterLength > 0.0 && c.quarterLength < L;
    pulse.back = backInside ? (float) (c.quarterLength / L) : 0.0f;
    pulse.probeFraction = (float) harmonicFraction (c, (double) p.position * L);
    pulse.exitFraction = (float) harmonicFraction (c, L);
    pulse.maximum = (float) c.maximum;
    pulse.threshold = p.threshold;
    pulse.note = note;
    ++state.count;
    ++state.fired;
    return { crystalEvent (EventKind::crystalPulse, 0.0, velocity, note), true };
}

SoundEvent CrystalRoom::readProbe (const Parameters& p, int noteBase) noexcept
{
    const double h = harmonicFraction (solveConversion (p), (double) p.position * (double) p.length);
    return crystalEvent (EventKind::crystalProbe, p.position, h, noteBase + 7);
}

EventBatch CrystalRoom::tick (State& state, const Parameters&, float dt, int) noexcept
{
    EventBatch batch;
    int kept = 0;
    for (int i = 0; i < state.count; ++i)
    {
        auto pulse = state.pulses[(size_t) i];
        // Points are tested on the interval from s, excluded, to next, included, so a point shared
        // by two steps sounds once. A back of 0 never passes. travel must not be zero.
        const float s = pulse.position, next = s + dt / pulse.travel;
        if (s < pulse.probe && pulse.probe <= next)
            append (batch, crystalEvent (EventKind::crystalProbe, pulse.probe, pulse.probeFraction, pulse.note + 7));
        if (s < pulse.back && pulse.back <= next)
            append (batch, crystalEvent (EventKind::crystalBackConversion, pulse.back, pulse.maximum, pulse.note - 7));
        if (next < 1.0f)
        {
            pulse.position = next;
            // kept never exceeds i, so survivors move down in place without overwriting a pulse
            // still to be read.
            state.pulses[(size_t) kept++] = pulse;
            continue;
        }
        // Both outputs can sound: with a threshold of 0.01, an exit fraction of 0.3 sounds both,
        // 0.005 only the pump.
        if (1.0f - pulse.exitFraction >= pulse.threshold)
            append (batch, crystalEvent (EventKind::crystalFundamental, 1.0, 1.0 - pulse.exitFraction, pulse.note));
        if (pulse.exitFraction >= pulse.threshold)
            append (batch, crystalEvent (EventKind::crystalHarmonic, 1.0, pulse.exitFraction, pulse.note + 12));
    }
    for (int i = kept; i < state.count; ++i)
        state.pulses[(size_t) i] = Pulse {};
    state.count = kept;
    return batch;
}

bool CrystalRoom::bind (RoomRefs<CrystalRoom>, const Parameters&, BindingCall call) noexcept
{
    // True asks for a restart; changed parameters alone leave the pulses in flight.
    return call.entered && ! call.keepState;
}

void CrystalRoom::restart (RoomRefs<CrystalRoom> room) noexcept
{
    room.state = State {};
}

void CrystalRoom::onNote (RoomRefs<CrystalRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    append (out, firePulse (room.state, room.parameters, std::clamp (note + root, 0, 127), velocity));
}

void CrystalRoom::onCommand (RoomRefs<CrystalRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        append (out, firePulse (room.state, room.parameters, std::clamp (command.root + 60, 0, 127), 1.0f));
    else if (command.code == 30)
        append (out, readProbe (room.parameters, command.root + 60));
}
} // namespace kinetara
