/*
 * Models two chambers, each with a neck to the open air and optionally joined by a link, as two
 * independent decaying modes. bind has configure derive the modes from the geometry;
 * resonatorCoefficients turns them into one complex factor per sample step. excite adds a strike
 * to the two phasors in State, and renderSample turns and shrinks them and mixes them into chamber
 * pressures. Index 0 is the lower mode and 1 the upper throughout. responseAt gives the spectrum
 * of the same sound in closed form.
 */
#include "rooms/HelmholtzRoom.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double rho = 1.204, rhoC2 = 141814.63296;   // air density; its bulk modulus at 343.2 m/s
    constexpr double neckEnd = 1.45, bridgeEnd = 1.66;    // end corrections, in radii
    constexpr double mutedAbove = 2.764601535159018;      // 0.88 pi radians per sample
    constexpr double silent = 1e-10, heard = 0.025;

    double conductance (double radiusMm, double lengthMm, double endCorrection) noexcept
    {
        const double r = radiusMm * 0.001, L = lengthMm * 0.001;
        // Area over density times effective length, the inverse of the air plug's inertance. The
        // end correction lengthens the plug by a multiple of its radius.
        return pi * r * r / (rho * (L + endCorrection * r));
    }

    bool geometryDiffers (const HelmholtzRoom::Parameters& a, const HelmholtzRoom::Parameters& b) noexcept
    {
        // Quality is left out because it does not enter configure; bind tests it separately.
        return a.volumeA != b.volumeA || a.volumeB != b.volumeB || a.radius != b.radius || a.length != b.length || a.linkRadius != b.linkRadius
            || a.linkLength != b.linkLength || a.connected != b.connected;
    }

    HelmholtzRoom::Pole pole (const HelmholtzRoom::Mode& mode, double quality, double step) noexcept
    {
        const double s = mode.w / (2.0 * quality);
        // The maximum keeps the root real when quality is 0.5 or less.
        const double wd = std::sqrt (std::max (mode.w * mode.w - s * s, 0.0));
        const double decay = std::exp (-s * step);
        // A mode too near half the sample rate is marked invalid; at 48 kHz the limit is 21.12
        // kHz.
        return { decay * std::cos (wd * step), decay * std::sin (wd * step), wd * step < mutedAbove };
    }

    SoundEvent strikeEvent (EventKind kind, float x, double size, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, (float) (0.8 + 7.2 * std::clamp (size, 0.0, 1.0)), std::clamp (note, 0, 127));
        e.speed = 0.0f;
        return e;
    }

    int modeNote (const HelmholtzRoom::Mode& mode, int root) noexcept
    {
        const double f = mode.w / (2.0 * pi);
        // Semitones from 440 Hz on top of root + 69, so 220 Hz gives root + 57. The test keeps 0
        // out of the logarithm.
        return f > 0.0 ? root + 69 + (int) std::lround (12.0 * std::log2 (f / 440.0)) : 0;
    }
} // namespace

HelmholtzRoom::Modes HelmholtzRoom::configure (const Parameters& p) noexcept
{
    const double gN = conductance (p.radius, p.length, neckEnd);
    const double gB = p.connected ? conductance (p.linkRadius, p.linkLength, bridgeEnd) : 0.0;
    const double CA = (double) p.volumeA * 0.001 / rhoC2, CB = (double) p.volumeB * 0.001 / rhoC2;
    // Scaling each pressure by the root of its compliance makes the stiffness matrix symmetric,
    // with -k off the diagonal, so one angle h describes both modes.
    const double K11 = (gN + gB) / CA, K22 = (gN + gB) / CB, k = gB / std::sqrt (CA * CB);
    const double h = std::atan2 (2.0 * k, K22 - K11) / 2.0;
    // Taking the lower eigenvalue from the determinant avoids subtracting two nearly equal
    // numbers. Equal chambers with gB = gN have eigenvalues gN / C and 3 gN / C, a frequency ratio
    // of 1.73.
    const double U = (K11 + K22 + std::hypot (K11 - K22, 2.0 * k)) / 2.0;
    const double lower = gN * (gN + 2.0 * gB) / (CA * CB) / U;   // the determinant over the upper eigenvalue
    Modes m;
    // h lies between 0 and a quarter turn, so the chambers swing together in the lower mode and
    // against each other in the upper. Without a link each mode belongs to one chamber.
    m.lower = { std::sqrt (lower), std::cos (h), std::sin (h) };
    m.upper = { std::sqrt (U), std::sin (h), -std::cos (h) };
    const double C = std::min (CA, CB);
    // Undoes the compliance scaling, with 1 for the smaller chamber: if A has four times the
    // volume of B, ratioA is 0.5.
    m.ratioA = std::sqrt (C / CA);
    m.ratioB = std::sqrt (C / CB);
    m.bridge = gB;
    return m;
}

HelmholtzRoom::Resonators HelmholtzRoom::resonatorCoefficients (const Modes& modes, double quality, double step) noexcept
{
    return { pole (modes.lower, quality, step), pole (modes.upper, quality, step) };
}

HelmholtzRoom::Pressures HelmholtzRoom::renderSample (State& s, const Modes& modes, const Resonators& resonators, double step) noexcept
{
    Pressures out;
    s.sinceStrike = std::min (s.sinceStrike + step, 10.0);
    const Pole* poles[] { &resonators.lower, &resonators.upper };
    for (int i = 0; i < 2; ++i)
    {
        auto& z = s.phasors[(size_t) i];
        // Ends the tail at exactly zero instead of letting it decay into ever smaller numbers.
        if (std::abs (z[0]) + std::abs (z[1]) < silent)
        {
            z = {};
            continue;
        }
        const auto& q = *poles[i];
        // One complex multiplication turns and shrinks the phasor. A muted mode goes through it as
        // well and only stays out of the sum.
        z = { z[0] * q.re - z[1] * q.im, z[0] * q.im + z[1] * q.re };
        if (q.valid)
        {
            const auto& mode = modeOf (modes, i);
            // The imaginary part is heard while excite pushes the real part, so a strike from rest
            // starts as a sine from zero, without a jump.
            out.a += z[1] * mode.a * modes.ratioA;
            out.b += z[1] * mode.b * modes.ratioB;
        }
    }
    return out;
}

double HelmholtzRoom::microphoneMix (Pressures pressures, double balance) noexcept
{
    // Balance -1 hears chamber A alone, 1 chamber B alone and 0 half of each.
    const double a = (balance + 1.0) / 2.0;
    return (1.0 - a) * pressures.a + a * pressures.b;
}

double HelmholtzRoom::driveWeight (const Modes& modes, int drive, int mode) noexcept
{
    switch (drive)
    {
        // A strike on a chamber reaches each mode by that chamber's share in it, sign included; a
        // mode drive reaches its own mode only.
        case chamberA: return modeOf (modes, mode).a;
        case chamberB: return modeOf (modes, mode).b;
        case lowerMode: return mode == 0 ? 1.0 : 0.0;
        case upperMode: return mode == 1 ? 1.0 : 0.0;
        default: return 0.0;   // no drive yet: a flat response
    }
}

EventBatch HelmholtzRoom::excite (State& s, const Modes& modes, int drive, float strength, int root) noexcept
{
    EventBatch batch;
    s.lastDrive = drive;
    s.sinceStrike = 0.0;
    if (drive == chamberA || drive == chamberB)
        append (batch, strikeEvent (drive == chamberA ? EventKind::helmholtzA : EventKind::helmholtzB, drive == chamberA ? -2.1f : 2.1f,
                                    (double) strength, root + (drive == chamberA ? 60 : 67)));

    double difference = 0.0;
    for (int i = 0; i < 2; ++i)
    {
        const auto& mode = modeOf (modes, i);
        const double d = (double) strength * driveWeight (modes, drive, i);
        auto& z = s.phasors[(size_t) i];
        z[0] += d;
        // Repeated strikes add up; scaling both parts together limits the size but keeps the
        // phase.
        if (const double m = std::hypot (z[0], z[1]); m > amplitudeCap)
            z = { z[0] * amplitudeCap / m, z[1] * amplitudeCap / m };
        if (std::abs (d) > heard)
            append (batch, strikeEvent (i == 0 ? EventKind::helmholtzLow : EventKind::helmholtzHigh, i == 0 ? -1.15f : 1.15f, std::abs (d),
                                        modeNote (mode, root)));
        // Sums the modes' pressure differences with their signs. Equal linked chambers struck in A
        // at strength 1 give 0 for the lower mode and 1 for the upper.
        difference += (mode.a * modes.ratioA - mode.b * modes.ratioB) * d;
    }
    // The bridge sounds by the size of the pressure difference, whichever chamber was struck.
    if (modes.bridge > 0.0 && std::abs (difference) > heard)
        append (batch, strikeEvent (EventKind::helmholtzExchange, 0.0f, std::abs (difference), root + 72));
    return batch;
}

double HelmholtzRoom::dampedFrequency (const Mode& mode, double quality) noexcept
{
    // Needs a quality above 0.5; it is the frequency at which pole turns the phasor.
    return mode.w / (2.0 * pi) * std::sqrt (1.0 - 0.25 / (quality * quality));
}

double HelmholtzRoom::modeAmplitudeAt (const Modes& modes, int mode, double balance) noexcept
{
    const double a = (balance + 1.0) / 2.0;
    const auto& m = modeOf (modes, mode);
    // Can cancel: with equal linked chambers and balance 0 the upper mode vanishes.
    return modes.ratioA * m.a * (1.0 - a) + modes.ratioB * m.b * a;
}

double HelmholtzRoom::responseAt (const Parameters& p, int drive, double frequency) noexcept
{
    const double w = 2.0 * pi * frequency, Q = (double) p.quality;
    const double damping = std::sqrt (1.0 - 1.0 / (4.0 * Q * Q));
    std::complex<double> sum {};
    for (int i = 0; i < 2; ++i)
    {
        const auto& mode = modeOf (p.modes, i);
        // Damping times mode.w is the damped frequency, so each term is the Fourier transform of
        // the decaying sine that renderSample plays. p.modes must already hold the result of
        // configure.
        const double numerator = damping * mode.w * modeAmplitudeAt (p.modes, i, (double) p.pickup) * driveWeight (p.modes, drive, i);
        const std::complex<double> denominator { mode.w * mode.w - w * w, mode.w * w / Q };
        if (numerator != 0.0 && denominator != 0.0)
            sum += numerator / denominator;
    }
    return std::abs (sum);
}

bool HelmholtzRoom::bind (RoomRefs<HelmholtzRoom> room, Parameters& next, BindingCall call) noexcept
{
    // Entry works out the modes even when the state is kept, so kept phasors ring on with modes
    // that match the parameters.
    if (call.entered || geometryDiffers (next, room.parameters))
    {
        next.modes = configure (next);
        next.resonatorStep = 0.0;
    }
    else if (next.quality != room.parameters.quality)
    {
        // Quality changes only decay and damped frequency, so the modes stand; a step of 0 matches
        // no real sample interval.
        next.resonatorStep = 0.0;
    }
    return call.entered && ! call.keepState;
}

void HelmholtzRoom::onNote (RoomRefs<HelmholtzRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Notes 55 and 57 drive a single mode, the rest choose by parity. Adding 2 keeps the remainder
    // at 0 or 1 for negative notes too.
    const int drive = note == 55 ? lowerMode : note == 57 ? upperMode : ((note % 2) + 2) % 2;
    appendAll (out, excite (room.state, room.parameters.modes, drive, 0.2f + 0.8f * std::clamp (velocity, 0.0f, 1.0f), root));
}

void HelmholtzRoom::onCommand (RoomRefs<HelmholtzRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    // Codes 41 to 44 become drives 0 to 3, and code 0 strikes chamber A, all at full strength.
    if (command.code == 0 || (command.code >= 41 && command.code <= 44))
        appendAll (out, excite (room.state, room.parameters.modes, command.code == 0 ? chamberA : command.code - 41, 1.0f, command.root));
}
} // namespace kinetara
