#include "processor/ParameterLayout.h"

namespace kinetara
{
namespace
{

// Reports exactly 0 or 1, so a host or attachment that writes a fraction reads back a clean state.
class SwitchParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

} // namespace

juce::ParameterID makeParameterId (const juce::String& id)
{
    return juce::ParameterID { id, 1 };
}

void addFloatParameter (Layout& layout, const juce::String& id, const juce::String& name, float minimum, float maximum,
                        float step, float defaultValue, float skew, const juce::String& unit)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (makeParameterId (id), name,
                                                             juce::NormalisableRange<float> (minimum, maximum, step, skew, false),
                                                             defaultValue, juce::AudioParameterFloatAttributes().withLabel (unit)));
}

void addSwitchParameter (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    layout.add (std::make_unique<SwitchParameter> (makeParameterId (id), name, defaultValue, juce::AudioParameterBoolAttributes()));
}

void addIntParameter (Layout& layout, const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (makeParameterId (id), name, minimum, maximum, defaultValue,
                                                           juce::AudioParameterIntAttributes()));
}

void addChoiceParameter (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices,
                         int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (makeParameterId (id), name, choices, defaultIndex,
                                                              juce::AudioParameterChoiceAttributes()));
}

void addNoteParameter (Layout& layout, const juce::String& id, const juce::String& name, int minimum)
{
    addIntParameter (layout, id, name, minimum, 127, -1);
}

void addEventRouteParameters (Layout& layout, const EventType& row)
{
    const auto name = juce::String::fromUTF8 (row.name);
    addSwitchParameter (layout, row.id, name, row.onByDefault);
    addChoiceParameter (layout, juce::String (row.id) + "Channel", name + " MIDI channel", eventChannelChoices(),
                        defaultEventChannel (row.index));
    addChoiceParameter (layout, juce::String (row.id) + "Instrument", name + " instrument", eventInstrumentChoices(), 0);
}

void addDefinition (Layout& layout, const ParameterDefinition& d)
{
    switch (d.kind)
    {
        case ParameterKind::floating:
            addFloatParameter (layout, d.id, d.name, d.minimum, d.maximum, d.step, d.defaultValue, d.skew, d.unit);
            break;
        case ParameterKind::choice:
            addChoiceParameter (layout, d.id, d.name, d.choices, juce::roundToInt (d.defaultValue));
            break;
        case ParameterKind::integer:
            addIntParameter (layout, d.id, d.name, juce::roundToInt (d.minimum), juce::roundToInt (d.maximum),
                             juce::roundToInt (d.defaultValue));
            break;
        case ParameterKind::toggle:
            addSwitchParameter (layout, d.id, d.name, d.defaultValue >= 0.5f);
            break;
    }
}

Layout createParameterLayout()
{
    Layout layout;
    for (const auto& definition : parameterDefinitions())
        addDefinition (layout, definition);
    return layout;
}

bool isSwitchParameter (const juce::AudioProcessorParameter& parameter) noexcept
{
    return dynamic_cast<const SwitchParameter*> (&parameter) != nullptr;
}

std::unique_ptr<juce::AudioParameterBool> makeSwitchParameter (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<SwitchParameter> (makeParameterId (id), name, defaultValue, juce::AudioParameterBoolAttributes());
}

} // namespace kinetara
