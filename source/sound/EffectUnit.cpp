/*
 * Runs a mono signal through one selectable effect, a sample at a time, and blends the result with
 * the dry input. Memory is laid out first for a sample rate; then configure stores the parameters
 * and derive turns them into coefficients, which processSample reads while it advances the running
 * state. The delay-based effects share one block of memory split into ring buffers, and the same
 * few state variables mean different things from type to type, so a change of type clears them. A
 * restored scene brings back the running state but not the coefficients, so configure has to run
 * again before processing goes on.
 */
#include "sound/EffectUnit.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

// The reverb's comb lengths at room scale 1; the largest room stretches them by 1.7.
constexpr std::array<float, 4> combSeconds { 0.0297f, 0.0371f, 0.0411f, 0.0533f };
// Matches the top of the room formula in derive: a size of 100 gives 100 * 0.014 + 0.3 = 1.7.
// Raising that formula without this constant would ask for combs longer than their lines.
constexpr float largestRoom = 1.7f;

// The order matters: isDistortion tests the range diode to rectifier, and processSample takes
// bypass and compressor as the ends of the valid range.
enum Type
{
    bypass = 0, delay = 1, reverb = 2, softClip = 3, hardClip = 4, foldback = 5, chorus = 6, flanger = 7,
    tremolo = 8, diode = 9, fuzz = 10, tape = 11, sineShaper = 12, rectifier = 13, bitcrush = 14,
    rateReducer = 15, slew = 16, ring = 17, phaser = 18, comb = 19, lowpass = 20, compressor = 21
};

// The types accepted here get their tone filter derived at four times the rate, and processSample
// sends them to distort through its default case.
bool isDistortion (int type) noexcept
{
    return type == softClip || type == hardClip || type == foldback || (type >= diode && type <= rectifier);
}

// Coefficient for the step y += (x - y) * a. At 12 Hz and 48000 it is about 0.00157; higher
// cutoffs bring it closer to 1, where y simply follows x.
float onePole (double hz, double rate) noexcept { return (float) (1.0 - std::exp (-twoPi * hz / rate)); }
float decibels (float db) noexcept { return std::pow (10.0f, db / 20.0f); }
float sign (float v) noexcept { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
} // namespace

// At 48000 the first line has 48004 samples and the first comb ceil (48000 * 1.7 * 0.0297) + 4 =
// 2428.
std::array<int, EffectUnit::lineCount> EffectUnit::lineLengths (double sampleRate) noexcept
{
    std::array<int, lineCount> lengths {};
    lengths[0] = (int) std::ceil (sampleRate) + 4;
    for (size_t k = 0; k < combSeconds.size(); ++k)
        lengths[k + 1] = (int) std::ceil (sampleRate * (double) (largestRoom * combSeconds[k])) + 4;
    return lengths;
}

int EffectUnit::memorySize (double sampleRate) noexcept
{
    int total = 0;
    for (int length : lineLengths (sampleRate))
        total += length;
    return total;
}

// Parameter values survive this call, but the type goes back to bypass, so the next configure with
// a real effect counts as a type change and derives its coefficients for the new rate.
void EffectUnit::allocate (double sampleRate)
{
    rate = sampleRate;
    lineLength = lineLengths (sampleRate);
    lineStart[0] = 0;
    // Each line starts where the one before it ends; at 48000 the first three start at 0, 48004
    // and 50432.
    for (int k = 1; k < lineCount; ++k)
        lineStart[(size_t) k] = lineStart[(size_t) k - 1] + lineLength[(size_t) k - 1];
    memory.assign ((size_t) memorySize (sampleRate), 0.0f);

    clearRunningState();
    smoothedLengths = {};
    currentType = bypass;
    // An 18 ms time constant: at 48000 a smoothed value covers about 63% of a step in 864 samples.
    smoothing = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.018)));
    // Derived at the plain rate because distort updates its DC follower once per input sample,
    // outside the oversampled loop.
    dcBlocker = onePole (12.0, sampleRate);
}

// A write index must lie strictly below the length, since writeLine stores before it wraps; a fill
// may equal the length, which means a full line.
bool EffectUnit::fitsSampleRate (const State& unit, double sampleRate) noexcept
{
    const auto lengths = lineLengths (sampleRate);
    for (size_t k = 0; k < (size_t) lineCount; ++k)
        if (unit.writeIndex[k] < 0 || unit.writeIndex[k] >= lengths[k] || unit.fill[k] < 0 || unit.fill[k] > lengths[k])
            return false;
    return true;
}

// The delay memory is left as it is: with fill at 0, readLine returns silence until new samples
// are written, so there is no need to wipe a second of audio on the audio path.
void EffectUnit::clearRunningState() noexcept
{
    writeIndex = {};
    fill = {};
    filterStates = {};
    feedbackState = toneState = secondState = previousInput = smoothedMix = 0.0f;
    lfoPhase = 0.0;
}

void EffectUnit::configure (int type, float wetMix, const std::array<float, 4>& parameters) noexcept
{
    const bool typeChanged = type != currentType;
    if (! typeChanged && wetMix == wetMixValue && parameters == parameterValues)
        return;

    if (typeChanged)
    {
        // The new effect fades in from silence over the old memory, which reads as unfilled.
        currentType = type;
        clearRunningState();
    }
    wetMixValue = wetMix;
    parameterValues = parameters;
    derive();
    // Must follow derive, which sets the targets. A new delay then starts at its proper length
    // instead of gliding there from the old one.
    if (typeChanged)
        smoothedLengths = targetLengths;
}

void EffectUnit::derive() noexcept
{
    // Without a rate the coefficients would divide by zero. The values stay stored, and allocate
    // forces a fresh derivation later.
    if (rate <= 0.0)
        return;

    const auto& p = parameterValues;
    const double sr = rate;

    if (currentType == delay || currentType == reverb || currentType == bitcrush || currentType == slew || currentType == comb)
        tone = onePole (p[2], sr);
    if (currentType == delay || currentType == comb)
        targetLengths[0] = (float) (p[0] * sr * 0.001);
    if (currentType == reverb)
    {
        const float room = p[0] * 0.014f + 0.3f;
        for (size_t k = 0; k < combSeconds.size(); ++k)
        {
            targetLengths[k] = (float) (sr * room * combSeconds[k]);
            // A longer loop gets a smaller gain, so the four combs fade at the same pace. With
            // room scale 1 and a 2 s decay, the 0.0297 s comb gets 0.001 ^ 0.01485, about 0.90.
            combGains[k] = std::pow (0.001f, room * combSeconds[k] / p[1]);   // 60 dB down after the decay time
        }
    }
    if (isDistortion (currentType))
    {
        // These run at four times the rate.
        tone = onePole (p[2], 4.0 * sr);
        driveGain = decibels (p[0]);
        if (currentType == tape)
            typeCoefficients[0] = onePole (175.0, 4.0 * sr);
    }
    if (currentType == bitcrush)
    {
        driveGain = decibels (p[1]);
        // std::clamp would let a NaN through, so non-finite values fall back to 2 bits. 8 bits
        // give 2 ^ 7 = 128 levels on each side of zero.
        const float bits = std::isfinite (p[0]) ? std::clamp (std::round (p[0]), 2.0f, 16.0f) : 2.0f;
        typeCoefficients[0] = std::exp2 (bits - 1.0f);
    }
    if (currentType == rateReducer)
    {
        // The first filter, at 0.42 of the reduced rate, sits below half of it and runs before the
        // sampling; the second smooths the held steps afterwards.
        const double r = std::min ((double) p[0], sr);
        typeCoefficients[0] = onePole (0.42 * r, sr);
        typeCoefficients[1] = onePole (0.68 * r, sr);
    }
    if (currentType == lowpass)
    {
        // The cap keeps the tangent's argument below pi / 2, where it would blow up.
        typeCoefficients[0] = (float) std::tan (pi * std::min ((double) p[0], 0.46 * sr) / sr);
        typeCoefficients[1] = 1.0f / p[1];
        driveGain = decibels (p[2]);
    }
    if (currentType == compressor)
    {
        typeCoefficients[0] = (float) (1.0 - std::exp (-1000.0 / (p[2] * sr)));
        typeCoefficients[1] = (float) (1.0 - std::exp (-1000.0 / (p[3] * sr)));
        // For the compressor this holds the threshold as a linear level, not a gain: -20 dB
        // becomes 0.1.
        driveGain = decibels (p[0]);
    }
    // Computed for each type, though the reverb, chorus, flanger, phaser and compressor use the
    // fourth parameter for something else and never read this gain.
    outputGain = decibels (p[3]);
}

// The write index points at the next free slot, so a delay of 1 is the newest sample. A delay of
// 2.25 blends 0.75 of the sample 2 back with 0.25 of the one 3 back.
float EffectUnit::readLine (int line, float delay) const noexcept
{
    const auto k = (size_t) line;
    const int length = lineLength[k];
    // Written so that a NaN fails the test and becomes 1. The upper limit leaves room for the
    // neighbour at n + 1.
    const float d = delay >= 1.0f ? std::min (delay, (float) (length - 2)) : 1.0f;
    const int n = (int) d;
    const auto behind = [&] (int samples) noexcept
    {
        if (samples > fill[k])
            return 0.0f;
        int at = writeIndex[k] - samples;
        if (at < 0)
            at += length;
        return memory[(size_t) (lineStart[k] + at)];
    };
    const float a = behind (n);
    return a + (behind (n + 1) - a) * (d - (float) n);
}

void EffectUnit::writeLine (int line, float value) noexcept
{
    const auto k = (size_t) line;
    memory[(size_t) (lineStart[k] + writeIndex[k])] = value;
    if (++writeIndex[k] >= lineLength[k])
        writeIndex[k] = 0;
    fill[k] = std::min (fill[k] + 1, lineLength[k]);
}

// Four substeps shape the signal and filter it at the higher rate; the filter's value after the
// last one is the decimated output. The second parameter, as a fraction b, sets bias or character
// depending on the type.
float EffectUnit::distort (float x) noexcept
{
    const float b = parameterValues[1] * 0.01f;
    for (int i = 1; i <= 4; ++i)
    {
        // A linear ramp from the last input stands in for upsampling.
        const float v = previousInput + (x - previousInput) * (float) i * 0.25f;
        const float g = driveGain * 3.0f * v;
        float h = 0.0f;
        switch (currentType)
        {
            case softClip: h = std::tanh (g + b); break;
            case hardClip: h = std::clamp (g + b, -0.75f, 0.75f); break;
            case foldback:
            {
                // A triangle wave over the driven signal: 1 comes out as 1, 1.5 folds back to 0.5,
                // and 3 reaches -1.
                const float u = (g + b + 1.0f) * 0.25f;
                h = 1.0f - std::abs ((u - std::floor (u)) * 4.0f - 2.0f);
                break;
            }
            case sineShaper: h = std::sin (g + b); break;
            case diode:
            {
                // The two halves saturate at different heights: with b = 1 the knee is 0.47 above
                // zero and 1.19 below.
                const float knee = g >= 0.0f ? 0.95f - 0.48f * b : 0.95f + 0.24f * b;
                h = std::tanh (g / knee) * knee;
                break;
            }
            // Inputs smaller than 0.22 * b fall in a dead zone and give silence.
            case fuzz: h = sign (v) * (1.0f - std::exp (-6.0f * driveGain * std::max (std::abs (v) - 0.22f * b, 0.0f))); break;
            case tape:
                h = std::tanh (0.9f * b * feedbackState + 0.7f * g);
                feedbackState += (h - feedbackState) * typeCoefficients[0];
                break;
            case rectifier:
                // With b = 0 the negative half is dropped; with b = 1 it is mirrored upwards in
                // full.
                h = std::tanh (g);
                if (h < 0.0f)
                    h = -b * h;
                break;
            default: break;
        }
        toneState += (h - toneState) * tone;
    }
    previousInput = x;
    // Bias and rectification leave a constant offset; this slow follower tracks it so that it can
    // be subtracted.
    secondState += (toneState - secondState) * dcBlocker;
    return (toneState - secondState) * outputGain * 0.39f;
}

float EffectUnit::modulate (float x) noexcept
{
    const auto& p = parameterValues;
    const float s = (float) std::sin (lfoPhase);
    float c = 0.0f;
    switch (currentType)
    {
        case tremolo:
        {
            // The arcsine of a sine is a triangle of the same phase, so the third parameter can
            // fade between the two shapes.
            const float triangle = std::asin (s) * (float) (2.0 / pi);
            const float w = s + (triangle - s) * p[2] * 0.01f;
            // The gain swings from 1 down to 1 - p[1] / 100, so a depth of 50 dips to 0.5 and
            // never boosts.
            c = (1.0f - (1.0f - w) * p[1] * 0.005f) * x * outputGain;
            break;
        }
        case ring:
        {
            const float w = s + (sign (s) - s) * p[1] * 0.01f;
            c = ((w - 1.0f) * p[2] * 0.01f + 1.0f) * x * outputGain;
            break;
        }
        case phaser:
        {
            // A depth of 100 sweeps 2.2 octaves either way; the cap keeps the tangent below
            // finite.
            const double hz = std::min ((double) p[1] * std::exp2 ((double) (p[2] * 0.022f * s)), 0.45 * rate);
            const float t = (float) std::tan (pi * hz / rate);
            const float m = (t - 1.0f) / (t + 1.0f);
            float v = x + p[3] * 0.01f * feedbackState;
            // Four first-order all-passes in series, each feeding the next. The last output
            // returns to the input one sample later.
            for (auto& state : filterStates)
            {
                const float o = m * v + state;
                state = v - o * m;
                v = o;
            }
            feedbackState = v;
            c = v;
            break;
        }
        case chorus:
        case flanger:
        {
            const float msToSamples = (float) (rate * 0.001);
            float y = readLine (0, std::max (p[1] * s + p[2], 0.15f) * msToSamples);
            if (currentType == chorus)
            {
                // The second tap follows the cosine, a quarter turn away from the first, so the
                // two do not move together.
                const float y2 = readLine (0, std::max (p[1] * (float) std::cos (lfoPhase) + p[2], 0.15f) * msToSamples);
                y = 0.52f * y2 + 0.58f * y;
            }
            writeLine (0, x + p[3] * 0.01f * y);
            c = y;
            break;
        }
        default: break;
    }
    lfoPhase += twoPi * p[0] / rate;
    if (lfoPhase >= twoPi)
        lfoPhase = std::fmod (lfoPhase, twoPi);
    return c;
}

float EffectUnit::processSample (float x) noexcept
{
    // Also keeps unknown type numbers away from the default case below, which would distort them.
    if (currentType <= bypass || currentType > compressor || memory.empty())
        return x;

    const auto& p = parameterValues;
    float c = 0.0f;
    switch (currentType)
    {
        case delay:
        case comb:
        {
            // The length glides to its target, since a jump in the read position would click.
            smoothedLengths[0] += (targetLengths[0] - smoothedLengths[0]) * smoothing;
            const float y = readLine (0, smoothedLengths[0]);
            // Damping applies to the recirculated signal, so repeats grow duller while the first
            // echo leaves unfiltered.
            feedbackState += (y - feedbackState) * tone;
            writeLine (0, x + feedbackState * p[1] * 0.01f);
            c = y * outputGain;
            break;
        }
        case reverb:
        {
            const float pre = p[3] >= 0.5f ? readLine (0, (float) (rate * 0.001 * p[3])) : x;
            // Written even when the pre-delay is off, so that turning it up finds recent input
            // already in the line.
            writeLine (0, x);
            float sum = 0.0f;
            // The combs are all read before any is written, because each write needs the sum of
            // the four. If one holds 1 and the rest 0, the exchange gives 0.5 and three times
            // -0.5, whose squares still add up to 1.
            for (int k = 0; k < 4; ++k)
            {
                auto& length = smoothedLengths[(size_t) k];
                length += (targetLengths[(size_t) k] - length) * smoothing;
                auto& damped = filterStates[(size_t) k];
                damped += (readLine (k + 1, length) - damped) * tone;
                sum += damped;
            }
            // Four combs fed back through I - 0.5: energy is exchanged between them, not gained.
            for (int k = 0; k < 4; ++k)
                writeLine (k + 1, (filterStates[(size_t) k] - sum * 0.5f) * combGains[(size_t) k] + pre * 0.36f);
            c = sum * 0.57f;
            break;
        }
        case bitcrush:
        {
            const float levels = typeCoefficients[0];
            const float u = std::clamp (3.0f * driveGain * x, -1.0f, 1.0f);
            // One code fewer above zero than below: 2 bits allow -2, -1, 0 and 1.
            const float q = std::clamp (std::round (levels * u), -levels, levels - 1.0f);
            toneState += (q / (3.0f * levels) - toneState) * tone;
            c = toneState * outputGain;
            break;
        }
        case rateReducer:
        {
            feedbackState += (x - feedbackState) * typeCoefficients[0];
            // Here the phase counts hold periods from 0 to 1, not radians: 12000 at a rate of
            // 48000 adds 0.25, so a new value is taken each fourth sample. The tolerance below
            // catches sums that land just short of 1.
            lfoPhase += std::min ((double) p[0] / rate, 1.0);
            if (lfoPhase + 1e-9 >= 1.0)
            {
                previousInput = x + (feedbackState - x) * p[1] * 0.01f;
                lfoPhase = std::max (lfoPhase - 1.0, 0.0);
            }
            const float held = previousInput;
            secondState += (held - secondState) * typeCoefficients[1];
            c = (held + (secondState - held) * p[2] * 0.01f) * outputGain;
            break;
        }
        case slew:
        {
            // The first two parameters are the largest rise and fall per second; a rise of 480 at
            // 48000 allows 0.01 per sample.
            feedbackState += std::clamp (x - feedbackState, (float) (-p[1] / rate), (float) (p[0] / rate));
            toneState += (feedbackState - toneState) * tone;
            c = toneState * outputGain;
            break;
        }
        case lowpass:
        {
            // State-variable filter in trapezoidal form.
            const float g = typeCoefficients[0];
            const float k = typeCoefficients[1];
            auto& s1 = filterStates[0];
            auto& s2 = filterStates[1];
            const float v = x * driveGain;
            // Solves the feedback loop for the current sample, so no extra delay creeps in. The
            // two integrator states must be updated after band and low are known.
            const float high = (v - (k + g) * s1 - s2) / (1.0f + g * (k + g));
            const float band = g * high + s1;
            const float low = g * band + s2;
            s1 = 2.0f * band - s1;
            s2 = 2.0f * low - s2;
            c = low * outputGain;
            break;
        }
        case compressor:
        {
            const float level = std::abs (x);
            feedbackState += (level - feedbackState) * typeCoefficients[level > feedbackState ? 0 : 1];
            // Below the threshold r stays 1 and the gain is unity. With a threshold of 0.1, an
            // envelope of 0.4 and a ratio of 4, the gain is 0.25 ^ 0.75, about 0.35. The floor
            // avoids dividing by zero in silence.
            const float r = std::clamp (driveGain / std::max (feedbackState, 1e-8f), 0.0f, 1.0f);
            c = x * std::pow (r, 1.0f - 1.0f / p[1]);
            break;
        }
        case chorus:
        case flanger:
        case tremolo:
        case ring:
        case phaser: c = modulate (x); break;
        default: c = distort (x); break;
    }

    // Starts from 0 after a type change, which produces the fade-in.
    smoothedMix += (wetMixValue - smoothedMix) * smoothing;
    if (currentType == delay || currentType == flanger)
        c *= 0.76f;
    return x + (c - x) * smoothedMix;
}

// Parameter values and derived coefficients are not part of the copy.
void EffectUnit::copyTo (State& other) const
{
    other.memory = memory;
    other.writeIndex = writeIndex;
    other.fill = fill;
    other.filterStates = filterStates;
    other.smoothedLengths = smoothedLengths;
    other.currentType = currentType;
    other.feedbackState = feedbackState;
    other.toneState = toneState;
    other.secondState = secondState;
    other.previousInput = previousInput;
    other.smoothedMix = smoothedMix;
    other.lfoPhase = lfoPhase;
}

void EffectUnit::restoreFrom (const State& other) noexcept
{
    // Positions that do not fit this rate's lines would write outside them: treat them as a
    // memory of another length.
    if (other.memory.size() == memory.size() && rate > 0.0 && fitsSampleRate (other, rate))
    {
        // Sizes are equal here, so the copy fills the existing memory without allocating.
        std::copy (other.memory.begin(), other.memory.end(), memory.begin());
        writeIndex = other.writeIndex;
        fill = other.fill;
        filterStates = other.filterStates;
        smoothedLengths = other.smoothedLengths;
        currentType = other.currentType;
        feedbackState = other.feedbackState;
        toneState = other.toneState;
        secondState = other.secondState;
        previousInput = other.previousInput;
        smoothedMix = other.smoothedMix;
        lfoPhase = other.lfoPhase;
    }
    else
    {
        clearRunningState();
        smoothedLengths = {};
        currentType = bypass;
    }
    // No mix of 0 or more equals this, so the next configure cannot return early and derives the
    // coefficients for the restored type. If the type it asks for is the same, the restored delay
    // contents and lengths carry on.
    wetMixValue = -1.0f;
}
} // namespace kinetara
