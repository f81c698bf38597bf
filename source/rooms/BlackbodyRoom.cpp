/*
 * Computes the thermal spectrum of a grey emitter and turns single photons or a probe reading into
 * sound events. Notes, commands and the streaming tick end in emitPhoton or readProbe, and both
 * build their event through axisEvent, which ties wavelength to position and pitch. The random
 * state, the photon counts and the stream's fraction live in State, which restart resets; the
 * spectrum functions depend on their arguments alone.
 */
#include "rooms/BlackbodyRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double radianceFactor = 1.1910429723971884e-25;   // 2hc² per nm of wavelength
    // The header's c2 in metres instead of nanometres; the two must stay equal, or the drawn
    // photons and the radiance curve would follow different spectra.
    constexpr double c2Metres = 0.014387768775039337;           // m K
    constexpr double stefanBoltzmann = 5.670374419e-8;
    // π⁴: the integral of x³ / (eˣ - 1) from 0 to infinity is π⁴ / 15, which bandFraction divides
    // by.
    constexpr double pi4 = 97.40909103400242;
    constexpr double zeta3Partial = 1.2019367252957787;          // the last entry of the photon table

    // Entry n - 1: the sum of 1/k³ for k = 1..n. The photon-number spectrum x² / (eˣ - 1) is the
    // sum over n of x² e^(-nx), so n is drawn with weight 1/n³ and x then from a gamma of rate n.
    constexpr auto photonTable = []
    {
        // The first entry is 1 and the last about 1.202, so n = 1 is drawn about 83 % of the time.
        std::array<double, 64> table {};
        double sum = 0.0;
        for (int k = 1; k <= 64; ++k)
        {
            sum += 1.0 / ((double) k * k * k);
            table[(size_t) k - 1] = sum;
        }
        return table;
    }();

    // Indexed by PhotonClass, so the order must follow that enum.
    constexpr EventKind classKinds[] { EventKind::blackbodyUV, EventKind::blackbodyVisible, EventKind::blackbodyIR,
                                       EventKind::blackbodyBlocked };

    SoundEvent axisEvent (EventKind kind, double wavelength, float energy, int noteBase) noexcept
    {
        // The axis 0..1 becomes x = -4.2..4.2, the room's bounds, and the note falls by 46
        // semitones along it. 500 nm lies at 0.317: x is about -1.54 and the note is noteBase + 88
        // - 15.
        const double a = BlackbodyRoom::wavelengthToAxis (wavelength);
        auto e = makeRoomEvent (kind, (float) ((a - 0.5) * 8.4), 0.0f, energy, noteBase + 88 - (int) std::lround (46.0 * a));
        e.speed = energy;
        return e;
    }

    // s1 and s2 multiply the distance, so they are inverse widths: a larger value makes that side
    // steeper.
    double asymmetricGaussian (double lambda, double m, double s1, double s2) noexcept
    {
        const double t = (lambda - m) * (lambda < m ? s1 : s2);
        return std::exp (-t * t / 2.0);
    }

    double srgbEncoded (double c) noexcept
    {
        return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow (c, 1.0 / 2.4) - 0.055;
    }
} // namespace

double BlackbodyRoom::spectralRadiance (double wavelength, double T, double emissivity) noexcept
{
    const double l = wavelength * 1e-9;
    const double x = c2Metres / (l * T);
    // Written as a negation so that NaN also gives 0. The limit keeps expm1 from overflowing: 100
    // nm at 200 K has x = 719 and returns 0.
    if (! (x <= 700.0))
        return 0.0;
    return emissivity * radianceFactor / (std::pow (l, 5.0) * std::expm1 (x));
}

double BlackbodyRoom::totalExitance (double T, double emissivity) noexcept
{
    return emissivity * stefanBoltzmann * T * T * T * T;
}

// Integrates over x = c2 / (λT), which falls as wavelength rises, so lambda2 gives the lower
// limit. At 5772 K, 380..780 nm becomes x = 3.20..6.56. Beyond x = 50 the integrand is negligible.
double BlackbodyRoom::bandFraction (double T, double lambda1, double lambda2) noexcept
{
    const double x1 = std::clamp (c2 / (T * lambda2), 0.0, 50.0);
    const double x2 = std::clamp (c2 / (T * lambda1), 0.0, 50.0);
    if (! (x1 < x2))
        return 0.0;
    // Near 0, x³ / (eˣ - 1) approaches x²; using that avoids 0 / 0 at x = 0.
    const auto f = [] (double x) { return x < 1e-8 ? x * x : x * x * x / std::expm1 (x); };
    // Simpson's rule, with inner weights 4 and 2 in turn, needs an even number of intervals.
    constexpr int intervals = 160;
    const double h = (x2 - x1) / intervals;
    double sum = f (x1) + f (x2);
    for (int i = 1; i < intervals; ++i)
        sum += (i % 2 == 1 ? 4.0 : 2.0) * f (x1 + i * h);
    return std::clamp (sum * h / 3.0 * 15.0 / pi4, 0.0, 1.0);
}

// Logarithmic: 100 nm is 0 and 16000 nm is 1. Wavelengths beyond either end stick to it, and a
// negative one, whose logarithm is NaN, gives 0.
double BlackbodyRoom::wavelengthToAxis (double wavelength) noexcept
{
    const double a = std::log (wavelength / 100.0) / std::log (160.0);
    return std::isnan (a) ? 0.0 : std::clamp (a, 0.0, 1.0);
}

// The inverse within 0..1: the middle, 0.5, is 100 * √160, about 1265 nm.
double BlackbodyRoom::axisToWavelength (double a) noexcept
{
    return 100.0 * std::pow (160.0, std::clamp (a, 0.0, 1.0));
}

// Weights the spectrum with fitted eye-response curves, converts XYZ to linear sRGB and scales by
// the largest component. That scaling cancels the 5 nm step, so the sums leave it out.
BlackbodyRoom::Colour BlackbodyRoom::colourOf (double T) noexcept
{
    double X = 0.0, Y = 0.0, Z = 0.0;
    for (int lambdaNm = 380; lambdaNm <= 780; lambdaNm += 5)
    {
        const double l = lambdaNm;
        const double B = spectralRadiance (l, T, 1.0);
        X += B * (1.056 * asymmetricGaussian (l, 599.8, 0.0264, 0.0323) + 0.362 * asymmetricGaussian (l, 442.0, 0.0624, 0.0374)
                  - 0.065 * asymmetricGaussian (l, 501.1, 0.049, 0.0382));
        Y += B * (0.821 * asymmetricGaussian (l, 568.8, 0.0213, 0.0247) + 0.286 * asymmetricGaussian (l, 530.9, 0.0613, 0.0322));
        Z += B * (1.217 * asymmetricGaussian (l, 437.0, 0.0845, 0.0278) + 0.681 * asymmetricGaussian (l, 459.0, 0.0385, 0.0725));
    }
    const double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
    const double g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
    const double b = 0.0557 * X - 0.204 * Y + 1.057 * Z;
    // The floor prevents division by zero when all samples are 0, as at 20 K; the colour is then
    // black.
    const double largest = std::max ({ 1e-30, r, g, b });
    const auto encode = [largest] (double c) { return srgbEncoded (std::clamp (c / largest, 0.0, 1.0)); };
    return { encode (r), encode (g), encode (b) };
}

BlackbodyRoom::PhotonClass BlackbodyRoom::classify (double wavelength, const Parameters& p) noexcept
{
    // The filter is tested before the band, so with edges 500 and 600 a visible 450 nm photon
    // counts as filteredOut. Both edges pass.
    if (p.filter && (wavelength < (double) p.filterLow || wavelength > (double) p.filterHigh))
        return filteredOut;
    if (wavelength < 380.0)
        return ultraviolet;
    return wavelength <= 780.0 ? visible : infrared;
}

// Emissivity decides whether photons are emitted at all, not their spectrum. At 0 the function
// returns before drawing, so the random state and counts stay as they were.
OptionalEvent BlackbodyRoom::emitPhoton (State& state, const Parameters& p, int noteBase, float velocity) noexcept
{
    if (! (p.emissivity > 0.0f))
        return {};
    const double target = uniformOpen (state.random) * zeta3Partial;
    // Finds the first partial sum not below the target: 1.1 lies between 1 and 1.125, so n = 2.
    // The cap keeps n within the table's 64 terms.
    const auto found = std::lower_bound (photonTable.begin(), photonTable.end(), target);
    const int n = 1 + (int) std::min<std::ptrdiff_t> (found - photonTable.begin(), 63);
    const double u1 = uniformOpen (state.random);
    const double u2 = uniformOpen (state.random);
    const double u3 = uniformOpen (state.random);
    // The negative logarithm of three multiplied uniforms is a sum of three exponentials, a gamma
    // of shape 3; dividing by n sets its rate. x = 2.5 at 5772 K then gives about 997 nm.
    const double x = -std::log (u1 * u2 * u3) / n;
    const double wavelength = c2 / (x * (double) p.temperature);

    state.lastWavelength = wavelength;
    const auto photonClass = classify (wavelength, p);
    ++state.counts[(size_t) photonClass];
    const float strength = 0.65f + 0.35f * velocity;
    const float energy = strength * (photonClass == filteredOut ? 2.8f : 4.7f);
    return { axisEvent (classKinds[photonClass], wavelength, energy, noteBase), true };
}

// Compared with the peak of an ideal emitter at the same temperature, so emissivity lowers the
// reading: 0.5 at the peak gives 2.25 + 1.625 = 3.875. The filter plays no part.
SoundEvent BlackbodyRoom::readProbe (const Parameters& p, int root) noexcept
{
    const double T = p.temperature;
    const double peak = spectralRadiance (peakWavelength (T), T, 1.0);
    const double ratio = peak > 0.0 ? spectralRadiance (p.probe, T, p.emissivity) / peak : 0.0;
    return axisEvent (EventKind::blackbodyRead, p.probe, (float) (2.25 + 3.25 * ratio), root);
}

EventBatch BlackbodyRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! p.stream)
        return batch;
    // At rate 4 and dt 0.01 this grows by 0.04, a photon about every 25 calls. Subtracting 1
    // rather than clearing keeps the remainder and so the average rate.
    state.streamAccumulator += dt * p.rate;
    if (state.streamAccumulator >= 1.0f)
    {
        state.streamAccumulator -= 1.0f;
        append (batch, emitPhoton (state, p, root, 1.0f));
    }
    return batch;
}

bool BlackbodyRoom::bind (RoomRefs<BlackbodyRoom>, Parameters& next, BindingCall call) noexcept
{
    // classify relies on sorted edges; with low above high, no wavelength would pass.
    if (next.filterLow > next.filterHigh)
        std::swap (next.filterLow, next.filterHigh);
    return call.entered && ! call.keepState;
}

void BlackbodyRoom::restart (RoomRefs<BlackbodyRoom> room) noexcept
{
    // The seed returns to its fixed start too, so the same parameters and calls give the same
    // photons after each restart.
    room.state = State {};
}

void BlackbodyRoom::onNote (RoomRefs<BlackbodyRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Tested before the transposition, so 48 reads the probe, while 47 and below emit at root -
    // 12. Note 67 emits at root + 7.
    if (note == 48)
        append (out, readProbe (room.parameters, root));
    else
        append (out, emitPhoton (room.state, room.parameters, root + std::clamp (note - 60, -12, 12), velocity));
}

void BlackbodyRoom::onCommand (RoomRefs<BlackbodyRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 24)
        append (out, readProbe (room.parameters, command.root));
    else if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
