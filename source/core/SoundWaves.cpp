/*
 * Computes the layer waveforms, the sounding pitches and the pressure at a point of a guide with
 * up to two obstacles. Material rows give reflection and transmission coefficients,
 * buildGuidePaths turns these into path lengths and signed gains, and pressureAt sums the first
 * layer's waveform over the paths, each delayed by its length. Results depend only on the
 * arguments, so the caller advances the phase and the pulse clock and rebuilds the paths when the
 * settings or the listening point change.
 */
#include "core/SoundWaves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
const std::array<ObstacleMaterial, obstacleMaterialCount> obstacleMaterials { {
    { "Custom", 0.0f, 0.0f },
    { "Steel", 0.94f, 0.008f },
    { "Glass", 0.83f, 0.022f },
    { "Wood", 0.56f, 0.13f },
    { "Felt", 0.28f, 0.44f },
    { "Acoustic foam", 0.12f, 0.74f },
} };

namespace
{
const ObstacleMaterial& materialRow (int material) noexcept
{
    return obstacleMaterials[(size_t) std::clamp (material, 0, obstacleMaterialCount - 1)];
}

double fraction (double p) noexcept { return p - std::floor (p); }
} // namespace

float obstacleReflection (int material, float customReflection) noexcept
{
    return std::clamp (material, 0, obstacleMaterialCount - 1) == 0 ? customReflection : materialRow (material).reflection;
}

float obstacleTransmission (int material, float customReflection) noexcept
{
    const float r = obstacleReflection (material, customReflection);
    // Steel gives sqrt (1 - 0.008 - 0.94^2), about 0.33. The max keeps the root real when a custom
    // reflection is too large for the row's absorption.
    return std::sqrt (std::max (0.0f, 1.0f - materialRow (material).absorption - r * r));
}

// Smooths a downward jump of 2 at t = 0 over one sample on either side: it runs to 1 just before
// the wrap and starts at -1 just after it. With dt 0 neither branch is taken for t in [0, 1), so
// nothing divides by zero.
double polyBlepResidual (double t, double dt) noexcept
{
    if (t < dt)
    {
        const double u = t / dt;
        return 2.0 * u - u * u - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double u = (t - 1.0) / dt;
        return u * u + 2.0 * u + 1.0;
    }
    return 0.0;
}

float SoundOscillator::sampleAt (const SoundLayer& layer, double phase, double dt) noexcept
{
    if (! layer.on)
        return 0.0f;

    constexpr double pi = std::numbers::pi;
    // Also folds negative phases, which pathPressure passes for delayed waves, into [0, 1).
    const double f = fraction (phase + (double) layer.phase / 360.0);
    double v = 0.0;
    switch (layer.shape)
    {
        case 1:
            // Low pitches use the plain triangle; higher ones sum harmonics so that none folds
            // back. At dt 0.1 only k = 1 and 3 remain, as 5 * 0.1 is not below 0.5. Both forms are
            // -1 at f = 0, so the switch keeps the phase; from dt 0.5 on the layer is silent.
            if (dt < 1.0 / 64.0)
            {
                v = 1.0 - 4.0 * std::abs (f - 0.5);
            }
            else if (dt < 0.5)
            {
                // Odd harmonics while they stay below half the sample rate.
                double sum = 0.0;
                for (int k = 1; k == 1 || k * dt < 0.5; k += 2)
                    sum += std::cos (2.0 * pi * k * f) / (double) (k * k);
                v = -8.0 / (pi * pi) * sum;
            }
            break;
        case 2:
        case 5:
        {
            const double e = layer.shape == 2 ? 0.5 : (double) layer.duty;
            const double g = fraction (f - e);
            // The levels 1 - e and -e keep the mean at zero: duty 0.25 gives 0.75 and -0.25. The
            // swing is 1, not 2, hence the halved residuals, one for the rise at f = 0 and one for
            // the fall at e.
            v = (polyBlepResidual (f, dt) - polyBlepResidual (g, dt)) * 0.5 + (f < e ? 1.0 - e : -e);
            break;
        }
        case 3:
        case 4:
        {
            // Subtracting the residual brings both sides of the wrap to 0, halfway through the
            // fall from 1 to -1.
            const double s = 2.0 * f - 1.0 - polyBlepResidual (f, dt);
            v = layer.shape == 3 ? s : -s;
            break;
        }
        default:
            v = std::sin (2.0 * pi * f);
            break;
    }
    return (float) (v * (double) layer.level);
}

double SoundOscillator::effectiveHz (const SoundLayer& layer, const SoundWaveSettings& settings) noexcept
{
    const bool keyHeld = settings.heldKey >= 0;
    // With layer A at 220 Hz, key 69 gives ratio 2, so a layer at 330 Hz sounds at 660 Hz.
    const double ratio = keyHeld ? 440.0 * std::exp2 ((settings.heldKey - 69) / 12.0) / (double) settings.layers[0].frequency : 1.0;
    const double scale = settings.pitchLock && keyHeld ? 1.0 : (double) settings.timeScale;
    return std::min (0.45 * settings.sampleRate, (double) layer.frequency * scale * ratio);
}

double keyPitchHz (int note, const SoundWaveSettings& settings) noexcept
{
    const double scale = settings.pitchLock ? 1.0 : (double) settings.timeScale;
    // The same cap as effectiveHz keeps the phase step below half a cycle per sample. Key 69 at
    // time scale 0.5 without pitch lock gives 220 Hz.
    return std::min (0.45 * settings.sampleRate, 440.0 * std::exp2 ((note - 69) / 12.0) * scale);
}

ObstacleCoefficients obstacleCoefficients (const SoundWaveSettings& s) noexcept
{
    return { obstacleReflection (s.obstacleMaterialA, s.reflection), obstacleTransmission (s.obstacleMaterialA, s.reflection),
             obstacleReflection (s.obstacleMaterialB, s.reflection), obstacleTransmission (s.obstacleMaterialB, s.reflection) };
}

void buildGuidePaths (GuidePaths& paths, const SoundWaveSettings& settings, float x, const ObstacleCoefficients& c) noexcept
{
    const float source = settings.source;
    const float a = settings.obstacleA;
    const float b = settings.obstacleB;

    auto strictlyBetween = [] (float v, float p, float q) { return v > std::min (p, q) && v < std::max (p, q); };
    // The transmission of every present obstacle strictly between p and q.
    auto through = [&] (float p, float q)
    {
        // Strict comparison leaves out an obstacle at either end of a leg, so the reflector a leg
        // ends on does not also attenuate it as a transmission.
        float t = 1.0f;
        if (a > 0.0f && strictlyBetween (a, p, q))
            t *= c.transmissionA;
        if (b > 0.0f && strictlyBetween (b, p, q))
            t *= c.transmissionB;
        return t;
    };

    // Slots that the chains below skip must read as zero gain, not as paths of an earlier call.
    paths.fill ({});
    paths[0] = { (float) (std::abs (x - source) * guideLengthMetres), through (source, x) };

    // Six bounces per chain fill slots up to 2 * 5 + 2 = 12, the last one. With one obstacle, or
    // two that nearly coincide, there is no gap to bounce in and each chain stops after its first
    // reflection.
    const int bounceLimit = settings.multipleReflections && a > 0.0f && b > 0.0f && std::abs (a - b) > 0.001f ? 6 : 1;

    auto chain = [&] (float first, float other, float firstReflection, float otherReflection, int pathOffset)
    {
        float previous = source, reflector = first, length = 0.0f, gain = 1.0f;
        float reflection = firstReflection;   // of the reflector: the chain alternates first, other, first, ...
        for (int n = 0;; ++n)
        {
            length += std::abs (reflector - previous);
            gain *= through (previous, reflector) * reflection;
            // Heard only if x lies on the side the wave returns to. With source 0.5, A 0.2, B 0.8
            // and x 0.6, the first bounce at A travels 0.3 + 0.4 = 0.7 of the guide, 2.1 m, and
            // the next one, off B, 0.3 + 0.6 + 0.2 = 1.1, or 3.3 m.
            if ((x - reflector) * (reflector - previous) <= 0.0f)
                paths[(size_t) (2 * n + pathOffset)] = { (float) ((std::abs (x - reflector) + length) * guideLengthMetres),
                                                         through (reflector, x) * gain };
            const bool atFirst = n % 2 == 0;
            const float opposite = atFirst ? other : first;
            // The wave now runs back towards previous, so an opposite obstacle on the far side is
            // never met and ends the chain.
            if ((opposite - reflector) * (reflector - previous) >= 0.0f || n + 1 >= bounceLimit)
                return;
            previous = reflector;
            reflector = opposite;
            reflection = atFirst ? otherReflection : firstReflection;
        }
    };

    // An obstacle exactly at the source gives the first leg no direction, which the sign tests in
    // the chain need.
    if (a > 0.0f && a != source)
        chain (a, b, c.reflectionA, c.reflectionB, 1);
    if (b > 0.0f && b != source)
        chain (b, a, c.reflectionB, c.reflectionA, 2);
}

float pathPressure (const GuidePath& path, const SoundWaveSettings& settings, double phase, double dt,
                    double sincePulse, float toneLevel) noexcept
{
    if (std::abs (path.gain) <= 1e-5f)
        return 0.0f;

    const auto& layer = settings.layers[0];
    const double delay = (double) path.length / (speedOfSound * (double) settings.timeScale);
    // dt is cycles per sample, so this is cycles per second, and delay * frequency is the lag in
    // cycles.
    const double frequency = dt * settings.sampleRate;
    double value = toneLevel > 0.0f ? (double) SoundOscillator::sampleAt (layer, phase - delay * frequency, dt) * (double) toneLevel : 0.0;

    // Seconds since the pulse reached the listening point. With no pulse running the clock is -1,
    // which keeps tau negative and the burst off.
    const double tau = sincePulse - delay;
    if (tau > 0.0 && tau < 0.03)
    {
        // Squared below, the half sine rises from 0 to 1 at 0.015 s and returns to 0 at 0.03 s, so
        // the burst starts and ends without a click.
        const double envelope = std::sin (std::numbers::pi * tau / 0.03);
        value += (double) SoundOscillator::sampleAt (layer, tau * frequency, dt) * envelope * envelope;
    }
    return (float) ((double) path.gain * value);
}

GuidePressure SoundWaveSettings::pressureAt (const SoundWaveSettings& settings, const GuidePaths& paths, double phase, double dt,
                                             double sincePulse, float toneLevel) noexcept
{
    GuidePressure p;
    p.direct = pathPressure (paths[0], settings, phase, dt, sincePulse, toneLevel);
    // Gains are signed, so reflections can cancel one another in this sum.
    for (size_t i = 1; i < paths.size(); ++i)
        p.reflected += pathPressure (paths[i], settings, phase, dt, sincePulse, toneLevel);
    return p;
}
} // namespace kinetara
