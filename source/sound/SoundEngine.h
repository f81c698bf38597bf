#pragma once

#include "processor/engine/TakeBlock.h"
#include "processor/engine/UiCommand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <span>

namespace kinetara
{
// The sound engine as the processor drives it: the control step at the start of every piece of a
// block, the per-sample render of the piece, and the end-of-block publishing. The processor owns
// one and calls it only from the audio thread (prepareToPlay aside).
//
// The simulation and voice code arrives in stages; until a stage lands its part of the render
// stays silent rather than faking sound.
class SoundEngine
{
public:
    SoundEngine() = default;

    // Puts every engine block into its idle state for this sample rate.
    void prepareToPlay (double sampleRate) noexcept;

    // Control step: settings from the parameters, the reset, then the block's editor commands
    // (first live piece only) in their order.
    void prepareSubBlock (const TakeBlock& context, int startOffset, bool firstLivePiece,
                          std::span<const UiCommand> commands) noexcept;

    // Renders [startOffset, startOffset + length) of the host buffer; MIDI produced goes to midiOut.
    void renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                         juce::MidiBuffer& midiOut, int startOffset, int length, bool replaying) noexcept;

    // End of block: publishes the display snapshot when something visible changed.
    void publishSnapshot() noexcept;

    // Note-offs for MIDI notes whose time has come, or for all of them.
    void releaseDueMidiNotes (juce::MidiBuffer& midiOut, int sampleOffset, bool all) noexcept;

    double sampleRate() const noexcept { return rate; }
    int64_t sampleCounter() const noexcept { return samplesRendered; }
    int64_t resetsApplied() const noexcept { return resets; }
    int64_t commandsApplied() const noexcept { return commandCount; }

    bool sceneDirty = true;

private:
    void resetSimulation() noexcept;
    void handleUiCommand (const UiCommand& command, int sampleOffset) noexcept;

    double rate = 48000.0;
    double ticksPerSample = 360.0 / 48000.0;
    int64_t samplesRendered = 0;
    int64_t resets = 0;
    int64_t commandCount = 0;
};
} // namespace kinetara
