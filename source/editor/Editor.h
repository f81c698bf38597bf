#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kinetara
{
class Processor;

// The plug-in window.
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (Processor& processor);
    ~Editor() override;

    void paint (juce::Graphics& g) override;

private:
    Processor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace kinetara
