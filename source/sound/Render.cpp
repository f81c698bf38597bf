/*
 * Renders one sub-block sample by sample, feeding in MIDI at its own sample position.
 * renderSubBlock() fixes what holds for the whole stretch, such as voice normalising and the tone
 * setting, and finds the first MIDI event due. renderSample() then moves the simulations on,
 * releases due notes, gathers the sources into a dry and a reverb pair and hands both to the
 * output stage. Simulations run before the voices, so a note they start can sound in the same
 * sample.
 */
#include "sound/SoundEngine.h"

#include "core/Take.h"

namespace kinetara
{
void SoundEngine::renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                                  int startOffset, int length, bool replaying,
                                  const ReplayPiece& replay) noexcept
{
    tankHub.setTimeScale (control.controls().timeScale);

    // Among the rooms only the Doppler room normalises.
    const auto& areas = control.areas();
    const bool doppler = areas.experimentsActive && rooms.activeRoomIndex() == DopplerRoom::index;
    const bool normaliseVoices = areas.particleLabActive() || areas.waveTankActive || doppler;
    const float normaliseLimit = areas.waveTankActive ? 4.25f : 3.4f;
    const auto toneSetting = rooms.toneSetting (areas.experimentsActive);

    // A replay piece that continues an earlier one skips this, as its sub-block has already begun.
    if (areas.soundWavesActive && ! (replaying && replay.continues))
        soundWaves.beginSubBlock (control.controls().running);

    if (areas.experimentsActive)
        rooms.beginAudioRateSubBlock();

    if (buffer.getNumChannels() > 0)
        buffer.setNotClear();

    // A replayed take brings its own MIDI, each event at its recorded place in its block.
    auto& cursor = hostMidiCursor;
    // Resumes where the previous sub-block stopped instead of searching again: one that rendered
    // samples 0 to 63 leaves endOffset 64, which matches a start at 64. Offset 0 forces a search,
    // since the host may reuse the same buffer for its next block. The data pointer and size
    // reveal a buffer changed in between.
    const bool continues = startOffset > 0 && cursor.buffer == &hostMidi && cursor.data == hostMidi.data.begin()
                           && cursor.size == hostMidi.data.size() && cursor.endOffset == startOffset;
    auto next = continues ? cursor.next : hostMidi.findNextSamplePosition (startOffset);
    const auto end = hostMidi.cend();
    const auto replayMidi = replay.midi;
    const int blockStart = replay.blockStart;
    size_t nextReplayed = 0;
    // Recorded offsets count from blockStart: with blockStart 128, offset 10 falls on sample 138.
    // Events before this sub-block are passed over unplayed.
    while (nextReplayed < replayMidi.size() && blockStart + replayMidi[nextReplayed].offset < startOffset)
        ++nextReplayed;

    for (int i = startOffset; i < startOffset + length; ++i)
    {
        if (! replaying)
        {
            for (; next != end && (*next).samplePosition <= i; ++next)
            {
                const auto event = *next;
                // Messages of one or two bytes, such as program changes, are dropped here.
                if (event.numBytes > 2)
                    midiIn.handle (event.data, event.numBytes, i);
            }
        }
        else
        {
            for (; nextReplayed < replayMidi.size() && blockStart + replayMidi[nextReplayed].offset <= i; ++nextReplayed)
            {
                const auto& e = replayMidi[nextReplayed];
                const juce::uint8 data[3] { e.status, e.data1, e.data2 };
                midiIn.handle (data, 3, i);
            }
        }
        renderSample (buffer, i, normaliseVoices, normaliseLimit, toneSetting);
    }
    // Only live rendering moves the cursor, because a replay does not read the host's events.
    if (! replaying)
        cursor = { &hostMidi, hostMidi.data.begin(), hostMidi.data.size(), startOffset + length, next };
}

void SoundEngine::renderSample (juce::AudioBuffer<float>& buffer, int i, bool normaliseVoices, float normaliseLimit,
                                const ExperimentRooms::ToneSetting& toneSetting) noexcept
{
    const auto& areas = control.areas();
    const auto& controls = control.controls();

    if (areas.experimentsActive)
        rooms.advance (i, controls.running, controls.midiLive);

    // Rewinding goes on while the simulation is stopped.
    if ((controls.running || particleLab.isRewinding()) && areas.particleLabActive())
        particleLab.advance (i);

    if (areas.waveTankActive && controls.running)
        tankHub.advance (i);

    const StereoPair audioRate = areas.experimentsActive ? rooms.renderAudioRateSample (i, controls.midiLive) : StereoPair {};

    routing.releaseDue (i, controls.midiLive);

    if (voiceBank.hasDueMidiNotes())
        voiceBank.releaseDueMidiNotes (i, false);

    // The voice pool adds the declick carry with the voices.
    StereoPair dry {};

    // The audio-rate rooms join the mix here.
    dry.left += audioRate.left;
    dry.right += audioRate.right;
    if (areas.soundWavesActive)
    {
        const float wave = soundWaves.renderSample();
        dry.left += wave;
        dry.right += wave;
    }

    const StereoPair wind = (areas.particleLabActive() || areas.waveTankActive) ? helpers.renderWindPads() : StereoPair {};
    StereoPair tone = rooms.renderTone (toneSetting, [this] { return voiceBank.allowedPitchClasses (isOn (p.chord)); });

    // While the tank runs, its own sound replaces the tone pair just rendered.
    if (areas.waveTankActive && controls.running)
        tone = tankHub.listen();

    // Called for every sample, silent or not, so that the ring's position keeps pace with time.
    // The audio-rate rooms and the sound waves have already joined the dry mix and are not
    // delayed.
    const auto heard = output.passLookahead ({ wind.left, wind.right, tone.left, tone.right }, control.grid().nearest());
    const StereoPair heardWind { heard[0], heard[1] };
    const StereoPair heardTone { heard[2], heard[3] };

    // Of the sources mixed so far only the wind feeds the reverb, at 0.55; the voices add their
    // share below.
    StereoPair reverbIn { 0.55f * heardWind.left, 0.55f * heardWind.right };
    dry.left += heardWind.left + heardTone.left;
    dry.right += heardWind.right + heardTone.right;

    voiceBank.renderVoices (normaliseVoices, normaliseLimit, dry, reverbIn);

    output.write (buffer, i, dry, reverbIn, controls, clock.rate);

    // Counted last, so that everything above sees the number of samples finished before this one.
    ++clock.samplesRendered;
}
} // namespace kinetara
