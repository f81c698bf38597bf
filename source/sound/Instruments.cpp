/*
 * Supplies the voice pool, the note choice and the MIDI note table with the engine state they
 * need, read through the references in `in`. MIDI goes to the buffer given to beginBlock(), or to
 * fallbackMidi while there is none.
 */
#include "sound/Instruments.h"

#include "sound/MidiInput.h"

#include <algorithm>

namespace kinetara
{
void Instruments::startVoice (const SoundEvent& event, int note, float level) noexcept
{
    // Refreshed at each voice start, so a voice begins with the area, scene and motion of that
    // moment.
    voiceContext.particleLabActive = in.areas.particleLabActive();
    voiceContext.experimentsActive = in.areas.experimentsActive;
    voiceContext.scene = in.world.scene;
    voiceContext.motion = in.motion.current;
    kinetara::startVoice (voices, event, note, level, in.voiceParameters, voiceContext);
}

void Instruments::sendMidiNote (int note, float level, int channel, int sampleOffset, double lengthSeconds) noexcept
{
    midiNotes.sendMidiNote (midiOut != nullptr ? *midiOut : fallbackMidi, in.clock.samplesRendered, in.clock.rate, note,
                            level, channel, sampleOffset, lengthSeconds);
}

void Instruments::releaseDueMidiNotes (int sampleOffset, bool all) noexcept
{
    // Without a block's buffer (prepareToPlay) the note-offs have nowhere to go; the slots still end.
    auto& out = midiOut != nullptr ? *midiOut : fallbackMidi;
    midiNotes.releaseDueMidiNotes (out, in.clock.samplesRendered, sampleOffset, all);
    // Messages in the fallback buffer are discarded here so that they do not pile up.
    if (&out == &fallbackMidi)
        fallbackMidi.clear();
}

void Instruments::resendSoundingNotes (int sampleOffset) noexcept
{
    if (midiOut == nullptr)
        return;
    const auto now = in.clock.samplesRendered;
    for (int slot = 0; slot < MidiNoteTable::slotCount; ++slot)
    {
        const auto& s = midiNotes.slots[(size_t) slot];
        // Notes already due are left out, and velocity 0 is skipped because MIDI reads such a
        // note-on as a note-off. The slot number holds channel and note: with 128 notes per
        // channel, slot 1212 is channel 10, note 60.
        if (s.end > now && s.velocity != 0)
            midiOut->addEvent (juce::MidiMessage::noteOn (slot / MidiNoteTable::noteCount + 1, slot % MidiNoteTable::noteCount,
                                                          (juce::uint8) std::min<int> (s.velocity, 127)),
                               sampleOffset);
    }
}

int Instruments::noteForEvent (const SoundEvent& event) const noexcept
{
    return kinetara::noteForEvent (event, in.noteParameters);
}

PitchClassMask Instruments::allowedPitchClasses (bool useHeld) const noexcept
{
    return kinetara::allowedPitchClasses (useHeld, in.midiInput.heldPitchClasses(), in.noteParameters);
}
} // namespace kinetara
