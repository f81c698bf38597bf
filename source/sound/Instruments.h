#pragma once

#include "core/SoundEvent.h"
#include "sound/EngineRecords.h"
#include "sound/MidiNoteTable.h"
#include "sound/NoteChoice.h"
#include "sound/VoicePool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace kinetara
{
class MidiInput;

// What the instruments carry between samples: the voices with their declick carry, the MIDI notes
// sent and not yet ended, and what a voice start last read of the engine.
struct InstrumentsState
{
    std::array<Voice, VoicePool::voiceCount> voices {};
    std::array<float, 2> declickCarry {};
    MidiNoteTable midiNotes;
    VoiceContext voiceContext;
};

// The engine's instruments as the routing plays them: the 48 voices, the note choice, and the MIDI
// notes sent into the block's buffer.
class Instruments
{
public:
    // What a voice start reads of the running engine, each owned elsewhere.
    struct Context
    {
        const SampleClock& clock;
        const ActiveArea& areas;
        const SphereWorld& world;        // its scene
        const LinearRamp& motion;        // the smoothed motion control
        const MidiInput& midiInput;      // the held notes
        const NoteParameters& noteParameters;
        const VoiceParameters& voiceParameters;
    };

    explicit Instruments (Context context) noexcept : in (context)
    {
        fallbackMidi.ensureSize (4096);
    }

    // The notes sent before (a host that deactivated the plug-in and prepares it again) keep their
    // note-offs, due at once.
    void prepare (double sampleRate) noexcept
    {
        voices.prepare (sampleRate, &SampleBank::instance());
        midiNotes.restartClock();
    }

    // Where this block's MIDI goes; set before the block's first piece.
    void beginBlock (juce::MidiBuffer& midiOutput) noexcept { midiOut = &midiOutput; }
    juce::MidiBuffer* blockMidi() const noexcept { return midiOut; }

    void startVoice (const SoundEvent& event, int note, float level) noexcept;
    void sendMidiNote (int note, float level, int channel, int sampleOffset, double lengthSeconds) noexcept;
    void releaseDueMidiNotes (int sampleOffset, bool all) noexcept;
    bool hasDueMidiNotes() const noexcept { return midiNotes.hasDueNotes (in.clock.samplesRendered); }

    int noteForEvent (const SoundEvent& event) const noexcept;
    PitchClassMask allowedPitchClasses (bool useHeld) const noexcept;

    void clearVoices() noexcept { voices.clearAll(); }
    // Every voice stopped without the declick fade: for output that is silent anyway.
    void silenceVoices() noexcept
    {
        voices.clearAll();
        voices.declickCarry = {};
    }

    // One sample of all voices with the declick carry: adds their outputs to dry and their sends
    // to reverbIn; normalised, the sum is scaled so that piles of voices do not overload the mix.
    void renderVoices (bool normalise, float limit, StereoPair& dry, StereoPair& reverbIn) noexcept
    {
        const auto mix = voices.renderSample (normalise, limit);
        dry.left += mix.left;
        dry.right += mix.right;
        reverbIn.left += mix.sendLeft;
        reverbIn.right += mix.sendRight;
    }

    const VoicePool& pool() const noexcept { return voices; }
    const MidiNoteTable& midiNoteTable() const noexcept { return midiNotes; }

    // Scene snapshots. Piano voices point into the process-wide sample bank, so a captured voice
    // is valid within this process only.
    void capture (InstrumentsState& s) const noexcept
    {
        s.voices = voices.voices;
        s.declickCarry = voices.declickCarry;
        s.midiNotes = midiNotes;
        s.voiceContext = voiceContext;
    }
    void restore (const InstrumentsState& s) noexcept
    {
        voices.voices = s.voices;
        voices.declickCarry = s.declickCarry;
        midiNotes = s.midiNotes;
        voiceContext = s.voiceContext;
    }
    // Note-ons at the offset for every note sounding in the table (a replay's start state).
    void resendSoundingNotes (int sampleOffset) noexcept;
    // Every note slot idle, with no end pending (its note-offs were sent).
    void forgetMidiNotes() noexcept { midiNotes.reset(); }

private:
    Context in;
    VoicePool voices;
    MidiNoteTable midiNotes;
    VoiceContext voiceContext;
    juce::MidiBuffer* midiOut = nullptr;
    juce::MidiBuffer fallbackMidi;
};
} // namespace kinetara
