#pragma once

#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kinetara::test
{

// Hosts a parameter tree the way the plug-in does, with nothing else.
class TestProcessor final : public juce::AudioProcessor
{
public:
    explicit TestProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout = createParameterLayout())
        : juce::AudioProcessor (BusesProperties()),
          messageManager ((juce::MessageManager::getInstance(), 0)),
          tree (*this, nullptr, "Kinetara", std::move (layout))
    {
    }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // The tree's timer needs a message manager; make sure one exists before the tree.
    int messageManager;
    juce::AudioProcessorValueTreeState tree;
};

// One shared processor with the full layout, built on first use.
inline TestProcessor& fullProcessor()
{
    static TestProcessor processor;
    return processor;
}

} // namespace kinetara::test
