/*
 * Links SoundEngine to the voice pool, the MIDI note slots and the note selection functions,
 * handing them the engine's state where they need it.
 */
#include "sound/SoundEngine.h"

namespace kinetara
{
void SoundEngine::startVoice (const SoundEvent& event, int note, float level) noexcept
{
    // The context is refreshed for each event, so a voice starts with the scene and motion of that
    // moment.
    voiceContext.particleLabActive = particleLabActive();
    voiceContext.experimentsActive = experimentsActive;
    voiceContext.scene = world.scene;
    voiceContext.motion = motionRamp.current;
    // The namespace is spelled out because a plain startVoice would find this member and hide the
    // free function.
    kinetara::startVoice (pool, event, note, level, voiceParameters, voiceContext);
}

void SoundEngine::sendMidiNote (int note, float level, int channel, int sampleOffset, double lengthSeconds) noexcept
{
    midiNotes.sendMidiNote (midiOut != nullptr ? *midiOut : fallbackMidi, samplesRendered, rate, note, level,
                            channel, sampleOffset, lengthSeconds);
}

void SoundEngine::releaseDueMidiNotes (int sampleOffset, bool all) noexcept
{
    // Without a block's buffer (prepareToPlay) the note-offs have nowhere to go; the slots still end.
    auto& out = midiOut != nullptr ? *midiOut : fallbackMidi;
    midiNotes.releaseDueMidiNotes (out, samplesRendered, sampleOffset, all);
    // Comparing addresses tells which buffer the reference picked. The fallback is emptied here so
    // that unsent messages don't pile up in it.
    if (&out == &fallbackMidi)
        fallbackMidi.clear();
}

int SoundEngine::noteForEvent (const SoundEvent& event) noexcept
{
    return kinetara::noteForEvent (event, noteParameters);
}

std::uint16_t SoundEngine::allowedPitchClasses (bool useHeld) const noexcept
{
    return kinetara::allowedPitchClasses (useHeld, heldPitchClasses (heldNotes), noteParameters);
}

int SoundEngine::nearestAllowed (int note, std::uint16_t mask) const noexcept
{
    return nearestAllowedNote (note, mask);
}

void SoundEngine::clearVoices() noexcept
{
    pool.clearAll();
}

void SoundEngine::renderVoices (bool normalise, float limit, StereoPair& dry, StereoPair& reverbIn) noexcept
{
    const auto mix = pool.renderSample (normalise, limit);
    // The mix is added, so whatever the caller already put in both pairs is kept.
    dry.left += mix.left;
    dry.right += mix.right;
    reverbIn.left += mix.sendLeft;
    reverbIn.right += mix.sendRight;
}
} // namespace kinetara
