#include "sound/SoundEngine.h"

namespace kinetara
{
void SoundEngine::prepareToPlay (double sampleRate) noexcept
{
    rate = sampleRate;
    ticksPerSample = 360.0 / sampleRate;
    samplesRendered = 0;
}

void SoundEngine::prepareSubBlock (const TakeBlock& context, int, bool firstLivePiece,
                                   std::span<const UiCommand> commands) noexcept
{
    if (context.reset != 0)
        resetSimulation();

    if (firstLivePiece)
        for (const auto& command : commands)
            handleUiCommand (command, 0);
}

void SoundEngine::renderSubBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&, juce::MidiBuffer&,
                                  int, int length, bool) noexcept
{
    samplesRendered += length;
}

void SoundEngine::publishSnapshot() noexcept
{
    sceneDirty = false;
}

void SoundEngine::releaseDueMidiNotes (juce::MidiBuffer&, int, bool) noexcept {}

void SoundEngine::resetSimulation() noexcept
{
    ++resets;
    sceneDirty = true;
}

void SoundEngine::handleUiCommand (const UiCommand& command, int) noexcept
{
    if (command.type < 0 || command.type > UiCommandType::last)
        return;

    ++commandCount;
    sceneDirty = true;
}
} // namespace kinetara
