/*
 * Sizes and resets what the output carries from sample to sample, and copies that state to and
 * from scene snapshots. prepare() has to run before the render: limiterRelease starts at 0, and
 * with that value a lowered limiter gain could not climb back.
 */
#include "sound/OutputStage.h"

namespace kinetara
{
void OutputStage::prepare (double sampleRate, int lookahead, float gain)
{
    outputLimiterGain = 1.0f;
    // One-pole step with a time constant of 0.14 s: at 48 kHz, 1 - exp (-1 / 6720) closes about
    // 0.000149 of the remaining distance per sample.
    limiterRelease = (float) -std::expm1 (-1.0 / (0.14 * sampleRate));

    juce::Reverb::Parameters reverbParameters;
    reverbParameters.roomSize = 0.5f;
    reverbParameters.damping = 0.66f;
    reverbParameters.wetLevel = 0.43f;
    reverbParameters.dryLevel = 0.0f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;
    reverb.setParameters (reverbParameters);
    reverb.setSampleRate (sampleRate);
    reverb.reset();

    // At least one frame, because passLookahead() indexes the ring before it tests for the end.
    lookaheadRing.assign ((size_t) std::max (1, lookahead), {});
    lookaheadPosition = 0;

    masterGain.length = std::max (1, (int) (0.02 * sampleRate));
    motionRamp.length = std::max (1, (int) (0.045 * sampleRate));
    masterGain.jump (gain);
    motionRamp.jump (0.0f);
    lowPass = {};
}

void OutputStage::capture (OutputStageState& s) const noexcept
{
    s = *this;
}

void OutputStage::restore (const OutputStageState& s) noexcept
{
    const auto length = lookaheadRing.size();
    if (s.lookaheadRing.size() == length && s.lookaheadPosition < length)
    {
        std::copy (s.lookaheadRing.begin(), s.lookaheadRing.end(), lookaheadRing.begin());
        lookaheadPosition = s.lookaheadPosition;
    }
    else
    {
        clearLookahead();
    }
    masterGain = s.masterGain;
    motionRamp = s.motionRamp;
    lowPass = s.lowPass;
    outputLimiterGain = s.outputLimiterGain;
    reverb.reset();
}
} // namespace kinetara
