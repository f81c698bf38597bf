#pragma once

#include "parameters/ParameterDefinitions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kinetara
{

// The complete parameter set, in the processor's parameter-list order. Reads only constant
// tables, so every call returns the same layout.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::ParameterID makeParameterId (const juce::String& id);

void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, float minimum, float maximum, float step, float defaultValue,
                        float skew, const juce::String& unit = {});
void addSwitchParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, bool defaultValue);
void addIntParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                      const juce::String& name, int minimum, int maximum, int defaultValue);
void addChoiceParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, const juce::StringArray& choices, int defaultIndex);
// A note override: the maximum is always 127 and the default -1 (no override).
void addNoteParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                       const juce::String& name, int minimum);
// Switch, MIDI channel and instrument of one event kind.
void addEventRouteParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const EventType& row);

void addDefinition (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const ParameterDefinition& definition);

// juce::StringArray from the first N texts of a constant table.
template <int N>
juce::StringArray makeStringArray (const char* const* table)
{
    return juce::StringArray (table, N);
}

// True when the parameter is of the program's on/off class.
bool isSwitchParameter (const juce::AudioProcessorParameter& parameter) noexcept;

// Makes one on/off parameter of the program's class (for hosts of single parameters, such as tests).
std::unique_ptr<juce::AudioParameterBool> makeSwitchParameter (const juce::String& id, const juce::String& name, bool defaultValue);

} // namespace kinetara
