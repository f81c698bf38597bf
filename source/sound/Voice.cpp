/*
 * Renders one sample of a voice, from its piano playback or the sum of its resonator modes, and
 * brings the voice one sample closer to being free.
 */
#include "sound/Voice.h"

#include <algorithm>

namespace kinetara
{

VoiceSample Voice::renderSample (float weightScale) noexcept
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
            // The new x waits in a local because y must turn from the old x.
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
    // The weight fades out over the last 18 ms: at 48 kHz, 432 samples left cap it at half.
    out.weight = std::min ((float) samplesLeft * weightScale, envelope) * level;
    lastOutput = { out.left, out.right };

    level *= decayFactor;
    if (--samplesLeft <= 0)
        lastOutput = {};
    return out;
}

} // namespace kinetara
