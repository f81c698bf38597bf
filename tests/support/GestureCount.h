/*
 * Listens to the parameter from construction to destruction and tallies its callbacks, so the
 * parameter must outlive the counter.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kinetara::test
{
// Counts the change gestures and value changes of one parameter.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    // While a gesture begun under this listener is still open, begins is ahead of ends.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};
} // namespace kinetara::test
