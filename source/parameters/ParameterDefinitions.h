#pragma once

#include "parameters/ParameterTables.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kinetara
{

// One parameter of the layout with everything needed to build it. For a choice, minimum is 0,
// maximum the last index and defaultValue the default index; for a switch 0 or 1.
struct ParameterDefinition
{
    juce::String id;
    juce::String name;
    ParameterKind kind = ParameterKind::floating;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
    juce::StringArray choices;
    juce::String unit;
};

inline constexpr int layoutParameterCount = 2026;

// All parameters of the layout in layout order, expanded once from the constant tables.
const std::vector<ParameterDefinition>& parameterDefinitions();

// The single-parameter row of an ID, or null for family members and unknown IDs.
const ParameterRow* findParameterRow (const juce::String& id) noexcept;

// The 17 MIDI channel texts ("Off", "1" to "16") and the 8 instrument texts of an event kind.
juce::StringArray eventChannelChoices();
juce::StringArray eventInstrumentChoices();

// Default channel index of an event kind: 0 ("Off") for the Wave Tank kinds, else 1.
int defaultEventChannel (int kind) noexcept;

} // namespace kinetara
