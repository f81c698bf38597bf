#pragma once

#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kinetara
{
// The master gain "gain" (dB, silent at -100) and "audio" ask for.
inline float masterGainOf (const EngineParameters& p) noexcept
{
    const float gainDb = p.gain.get();
    return (gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f) * p.audio.get();
}

// What the output carries from sample to sample.
struct OutputStageState
{
    std::vector<std::array<float, 4>> lookaheadRing;   // one frame per sample of the lookahead
    size_t lookaheadPosition = 0;
    LinearRamp masterGain, motionRamp;
    StereoPair lowPass;
    float outputLimiterGain = 1.0f;
};

// The end of the render's sample: the lookahead ring of the Nearest modes, the reverb, the master
// gain and motion control, and the limiter into the host's channels.
class OutputStage : private OutputStageState
{
public:
    OutputStage() { lookaheadRing.assign (1, {}); }

    // Allocates the ring of `lookahead` samples.
    void prepare (double sampleRate, int lookahead, float gain);

    void setGainTarget (float gain) noexcept { masterGain.retarget (gain); }
    void setMotionTarget (float q) noexcept { motionRamp.retarget (q); }
    const LinearRamp& motion() const noexcept { return motionRamp; }
    float limiterGain() const noexcept { return outputLimiterGain; }

    void resetReverb() noexcept { reverb.reset(); }
    void resetLimiter() noexcept { outputLimiterGain = 1.0f; }
    // A jump of the host's position: what the ring held belongs to the old place.
    void clearLookahead() noexcept
    {
        for (auto& frame : lookaheadRing)
            frame = {};
        lookaheadPosition = 0;
    }

    // Per sample: the wind pads and the tone pair pass the ring; the Nearest modes hear them half a
    // second late, in step with the delayed events.
    std::array<float, 4> passLookahead (std::array<float, 4> sources, bool nearest) noexcept
    {
        auto& frame = lookaheadRing[lookaheadPosition];
        if (nearest)
            std::swap (frame, sources);
        else
            frame = sources;
        if (++lookaheadPosition >= lookaheadRing.size())
            lookaheadPosition = 0;
        return sources;
    }

    // Per sample: reverb, output control and limiter; writes sample i of the host's channels.
    void write (juce::AudioBuffer<float>& buffer, int i, StereoPair dry, StereoPair reverbIn,
                const SubBlockControls& controls, double rate) noexcept
    {
        constexpr double twoPi = 6.283185307179586;
        constexpr float limiterCeiling = 0.94f;

        float wetLeft = reverbIn.left, wetRight = reverbIn.right;
        reverb.processStereo (&wetLeft, &wetRight, 1);

        // Output control
        const int motionMode = controls.motionMode;
        const float depth = controls.depth;
        const float q = motionRamp.step();
        const float ambience = motionMode == 2 ? depth * (2.3f * q + 0.35f) : depth;
        const float modeFactor = motionMode == 1 ? q + 0.25f : 1.0f;
        const float level = modeFactor * masterGain.step();
        float left = level * (dry.left + wetLeft * ambience);
        float right = level * (dry.right + wetRight * ambience);
        if (motionMode == 4)
        {
            const float pole = (float) std::exp (-twoPi * 180.0 * std::exp2 (5.75 * q) / rate);
            lowPass.left += (left - lowPass.left) * (1.0f - pole);
            lowPass.right += (right - lowPass.right) * (1.0f - pole);
            left = lowPass.left;
            right = lowPass.right;
        }
        else
        {
            lowPass = { left, right };
        }

        // Limiter. A non-finite sample would poison the gain and the reverb for good: it is
        // written as silence and the reverb starts over.
        const int channels = buffer.getNumChannels();
        const bool mono = channels == 1;
        float folded = (left + right) * 0.70710677f;
        const float peak = mono ? std::abs (folded) : std::max (std::abs (left), std::abs (right));
        if (std::isfinite (peak))
        {
            const float target = limiterCeiling / std::max (peak, limiterCeiling);
            outputLimiterGain = std::min (outputLimiterGain + (1.0f - outputLimiterGain) * limiterRelease, target);
            if (target == 1.0f && outputLimiterGain > 0.99999f)
                outputLimiterGain = 1.0f;
        }
        else
        {
            left = right = folded = 0.0f;
            lowPass = {};
            reverb.reset();
        }

        if (channels >= 1)
            buffer.setSample (0, i, (mono ? folded : left) * outputLimiterGain);
        if (channels >= 2)
            buffer.setSample (1, i, right * outputLimiterGain);
    }

    // Scene snapshots. The destination's ring is reserved to this ring's length beforehand, so the
    // copy does not allocate. A stored ring of another length leaves this one silent; the reverb
    // starts over either way.
    void capture (OutputStageState& s) const noexcept;
    void restore (const OutputStageState& s) noexcept;

private:
    juce::Reverb reverb;
    float limiterRelease = 0.0f;
};
} // namespace kinetara
