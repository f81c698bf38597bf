/*
 * Builds the processor's parameter layout from the table of definitions, using parameter classes
 * that ignore values that are not finite. createParameterLayout passes each definition to
 * addDefinition, which picks the add function for its kind. Those functions create FiniteParameter
 * types, whose setValue replaces JUCE's and writes the private value through the PrivateMember
 * templates. Switches have their own type, so that they read back as exactly 0 or 1 and
 * isSwitchParameter can recognise them.
 */
#include "processor/ParameterLayout.h"

#include <cmath>
#include <type_traits>

namespace kinetara
{
namespace
{

// JUCE 7's parameter classes keep their setters and values private, and a host's value that is
// not finite reaches the setter through either VST3 door (setParamNormalized, the last point of an
// automation queue). The guard below stands in for each class's own setter and does exactly what
// it does, for finite values only. It reaches the value through an explicit instantiation, the one
// place where access is not checked.
template <class Tag, auto member>
struct PrivateMember
{
    // Instantiating the template defines this friend function, which returns the member pointer
    // given as template argument. Each tag can be instantiated once; a second member for the same
    // tag would define the function twice.
    friend constexpr auto privateMember (Tag) noexcept { return member; }
};

// Declaring the friend inside the tag lets a call with that tag find it by argument-dependent
// lookup. Its return type is deduced, so the instantiations below must come before the first use.
struct FloatValue { friend constexpr auto privateMember (FloatValue) noexcept; };
struct IntValue { friend constexpr auto privateMember (IntValue) noexcept; };
struct ChoiceValue { friend constexpr auto privateMember (ChoiceValue) noexcept; };
struct BoolValue { friend constexpr auto privateMember (BoolValue) noexcept; };

template struct PrivateMember<FloatValue, &juce::AudioParameterFloat::value>;
template struct PrivateMember<IntValue, &juce::AudioParameterInt::value>;
template struct PrivateMember<ChoiceValue, &juce::AudioParameterChoice::value>;
template struct PrivateMember<BoolValue, &juce::AudioParameterBool::value>;

// A value that is not finite leaves the parameter as it was.
template <class Base, class ValueTag>
class FiniteParameter : public Base
{
public:
    using Base::Base;

private:
    // JUCE passes the normalised value here, so it has to be converted to the parameter's range
    // before it is stored, except for a bool.
    void setValue (float newValue) override
    {
        // NaN and both infinities stop here, before the value is written or valueChanged is
        // called.
        if (! std::isfinite (newValue))
            return;

        auto& value = this->*privateMember (ValueTag {});
        if constexpr (std::is_same_v<Base, juce::AudioParameterBool>)
        {
            // The number is stored as it came, fraction included, and get() compares it with one
            // half: 0.7 is kept as 0.7 and reported to valueChanged as true.
            value = newValue;
            this->valueChanged (this->get());
        }
        else if constexpr (std::is_same_v<Base, juce::AudioParameterChoice>)
        {
            // With five choices the range runs from 0 to 4, so 0.5 becomes index 2. A choice
            // reports its index through getIndex, which is why it has a branch of its own.
            value = this->convertFrom0to1 (newValue);
            this->valueChanged (this->getIndex());
        }
        else
        {
            value = this->convertFrom0to1 (newValue);
            this->valueChanged (this->get());
        }
    }
};

using FloatParameter = FiniteParameter<juce::AudioParameterFloat, FloatValue>;
using IntParameter = FiniteParameter<juce::AudioParameterInt, IntValue>;
using ChoiceParameter = FiniteParameter<juce::AudioParameterChoice, ChoiceValue>;

// Reports exactly 0 or 1, so a host or attachment that writes a fraction reads back a clean state.
class SwitchParameter final : public FiniteParameter<juce::AudioParameterBool, BoolValue>
{
public:
    using FiniteParameter::FiniteParameter;

    // Hides the fraction that setValue may have stored: after 0.7 is written, the host reads 1.
    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

} // namespace

juce::ParameterID makeParameterId (const juce::String& id)
{
    // The 1 is JUCE's version hint. Audio Unit builds order parameters by it, so changing it for
    // existing IDs can change the order those hosts see.
    return juce::ParameterID { id, 1 };
}

void addFloatParameter (Layout& layout, const juce::String& id, const juce::String& name, float minimum, float maximum,
                        float step, float defaultValue, float skew, const juce::String& unit)
{
    // The range takes the step before the skew, unlike the arguments of this function, where the
    // default value stands between them. The final false measures the skew from the minimum, not
    // from the centre: for 0 to 100 with skew 0.5, a normalised 0.5 becomes 0.5 squared, or 25.
    layout.add (std::make_unique<FloatParameter> (makeParameterId (id), name,
                                                             juce::NormalisableRange<float> (minimum, maximum, step, skew, false),
                                                             defaultValue, juce::AudioParameterFloatAttributes().withLabel (unit)));
}

void addSwitchParameter (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    layout.add (std::make_unique<SwitchParameter> (makeParameterId (id), name, defaultValue, juce::AudioParameterBoolAttributes()));
}

void addIntParameter (Layout& layout, const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue)
{
    layout.add (std::make_unique<IntParameter> (makeParameterId (id), name, minimum, maximum, defaultValue,
                                                           juce::AudioParameterIntAttributes()));
}

void addChoiceParameter (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices,
                         int defaultIndex)
{
    layout.add (std::make_unique<ChoiceParameter> (makeParameterId (id), name, choices, defaultIndex,
                                                              juce::AudioParameterChoiceAttributes()));
}

void addNoteParameter (Layout& layout, const juce::String& id, const juce::String& name, int minimum)
{
    // The default of -1 lies below the MIDI notes 0 to 127, so the minimum must be -1 or lower for
    // the range to contain it.
    addIntParameter (layout, id, name, minimum, 127, -1);
}

void addEventRouteParameters (Layout& layout, const EventType& row)
{
    // One event row yields a switch under the bare ID plus two choices whose IDs add an ending.
    // Processor::resetEventRoutes goes by the same endings, so the two have to change together.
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
            // Definitions hold their numbers as floating point whatever the kind; for a choice the
            // default is the index, rounded to the nearest integer.
            addChoiceParameter (layout, d.id, d.name, d.choices, juce::roundToInt (d.defaultValue));
            break;
        case ParameterKind::integer:
            // Rounding keeps a limit stored as 2.9999 at 3, where a plain cast would cut it to 2.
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
    // The order of the definitions becomes the order of the parameters. With JUCE's legacy IDs the
    // position is the host's ID, so inserting a definition would shift the ones after it.
    for (const auto& definition : parameterDefinitions())
        addDefinition (layout, definition);
    return layout;
}

bool isSwitchParameter (const juce::AudioProcessorParameter& parameter) noexcept
{
    // Tests for the class made here, so a plain juce::AudioParameterBool gives false.
    return dynamic_cast<const SwitchParameter*> (&parameter) != nullptr;
}

std::unique_ptr<juce::AudioParameterBool> makeSwitchParameter (const juce::String& id, const juce::String& name, bool defaultValue)
{
    // Makes the same type as addSwitchParameter but gives ownership to the caller, for a switch
    // that is not added to a layout here.
    return std::make_unique<SwitchParameter> (makeParameterId (id), name, defaultValue, juce::AudioParameterBoolAttributes());
}

} // namespace kinetara
