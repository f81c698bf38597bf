#pragma once

#include "sound/SampleBank.h"

#include <algorithm>
#include <array>

namespace kinetara
{

// One decaying resonator partial: a phasor (x, y) turned each sample by (s, k) = r (sin w, cos w).
struct ResonatorMode
{
    float x = 0.0f;
    float y = 0.0f;
    float s = 0.0f;
    float k = 0.0f;
};

// What one voice gives in one sample: its output pair, its reverb send pair and its weight in
// the level normalisation.
struct VoiceSample
{
    float left = 0.0f;
    float right = 0.0f;
    float sendLeft = 0.0f;
    float sendRight = 0.0f;
    float weight = 0.0f;
};

// One instrument voice: a piano playback or five resonator modes (drum voices use the modes too).
// A plain record that copies by value; free when no samples are left.
struct Voice
{
    static constexpr int modeCount = 5;

    std::array<ResonatorMode, modeCount> modes {};
    std::array<float, 2> pan {};          // left, right gains
    float level = 0.0f;                   // piano gain, else the weight in the normalisation
    float decayFactor = 1.0f;             // level *= decayFactor per sample
    float envelope = 0.0f;                // attack ramp 0..1
    float attackIncrement = 0.0f;
    float reverbSend = 0.0f;
    SamplePlayback piano {};              // a piano voice when active
    std::array<float, 2> lastOutput {};
    int samplesLeft = 0;                  // 0 = free

    bool isFree() const noexcept { return samplesLeft <= 0; }
    bool isPiano() const noexcept { return piano.isActive(); }

    // One sample of a sounding voice; weightScale is 1 / (0.018 x sample rate). Advances the
    // envelope, the modes or the playback, the level and the remaining count; a free voice gives
    // silence and stays unchanged.
    VoiceSample renderSample (float weightScale) noexcept;
};

// Inline, like SamplePlayback::nextSample: the pool renders every voice in every sample.
inline VoiceSample Voice::renderSample (float weightScale) noexcept
{
    if (samplesLeft <= 0)
        return {};

    float raw = 0.0f;
    if (piano.isActive())
    {
        raw = piano.nextSample() * level;
    }
    else
    {
        for (auto& mode : modes)
        {
            const auto x = mode.s * mode.y + mode.k * mode.x;
            mode.y = mode.k * mode.y - mode.s * mode.x;
            mode.x = x;
            raw += x;
        }
    }

    envelope = std::min (1.0f, envelope + attackIncrement);

    VoiceSample out;
    out.left = pan[0] * envelope * raw;
    out.right = pan[1] * envelope * raw;
    out.sendLeft = out.left * reverbSend;
    out.sendRight = out.right * reverbSend;
    out.weight = std::min ((float) samplesLeft * weightScale, envelope) * level;
    lastOutput = { out.left, out.right };

    level *= decayFactor;
    if (--samplesLeft <= 0)
        lastOutput = {};
    return out;
}

} // namespace kinetara
