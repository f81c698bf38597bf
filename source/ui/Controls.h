#pragma once

#include "parameters/LayoutParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace kinetara
{
// A caption whose tooltip also shows the tooltip of the control it names.
class HelpLabel : public juce::Label
{
public:
    HelpLabel() : juce::Label ({}, {}) {}
    juce::String getTooltip() override;

    juce::TooltipClient* tooltipSource = nullptr;
};

// Buttons and boxes under `root` take the keyboard focus from Tab only, never from a click: a
// clicked button would otherwise wear a focus ring and answer the next Return.
void keepClicksFromTakingFocus (juce::Component& root);

// A number as a stream prints it: six significant digits, no trailing zeros (73.5, 50).
juce::String streamNumber (double value);

// A control whose captions go off with it: switched off, a control looks off from its caption on.
template <typename Control>
class CaptionedControl : public Control
{
public:
    void enablementChanged() override
    {
        Control::enablementChanged();
        for (auto* label : captions)
            if (label != nullptr)
                label->setEnabled (this->isEnabled());
    }

    std::array<juce::Label*, 2> captions {};
};

// Caption, click-to-type value readout and horizontal slider bound to one parameter.
class Fader
{
public:
    class Readout : public HelpLabel
    {
    public:
        double displayScale = 1.0;   // readout number = parameter value x displayScale
        double editScale = 1.0;      // the scale of the edit in progress
        bool plainNumber = false;    // "%" is the parameter's own unit, not a x100 display
    };

    Fader();

    // Shows the text unless the user is typing into the readout.
    void showReadout (const juce::String& text);

    HelpLabel caption;
    Readout readout;
    CaptionedControl<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// Caption over a ComboBox bound to one choice parameter.
struct Chooser
{
    Chooser()
    {
        caption.tooltipSource = &box;
        box.captions = { &caption, nullptr };
    }

    HelpLabel caption;
    CaptionedControl<juce::ComboBox> box;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};

// The controls of one Sound Waves oscillator layer.
struct LayerControls
{
    Chooser waveform;
    Fader frequency, amplitude, phase, pulseWidth;
};

// The two parameters behind one combined Chooser.
struct CombinedChoiceAttachments
{
    std::unique_ptr<juce::ParameterAttachment> primary, secondary;
};

// Binds the composites of one window to the parameter set: every control bound to a parameter goes
// through one of these, so all of them get the same fonts, names, tooltip sentences and attachments.
// Bound controls are added to the parent, visible.
class ControlBinder
{
public:
    ControlBinder (juce::AudioProcessorValueTreeState& parameters, juce::Component& parent);

    void bindChooser (Chooser& chooser, LayoutParameter parameter, const char* caption);
    // One box over two choice parameters: the primary's choices, then the secondary's beyond its first.
    void bindCombinedChooser (Chooser& chooser, LayoutParameter primary, LayoutParameter secondary, const char* caption,
                              CombinedChoiceAttachments& pair);
    void bindFader (Fader& fader, LayoutParameter parameter, const juce::String& caption);
    void bindNoteFader (Fader& fader, LayoutParameter parameter, const char* caption);
    static void addButton (juce::Component& owner, juce::Button& button, const juce::String& text);
    // Ties the Fader's slider (again) to a parameter, leaving its names alone.
    void attachFader (Fader& fader, LayoutParameter parameter);
    // A button's attachment to a boolean parameter; null when the layout lacks it.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachButton (juce::Button& button, LayoutParameter parameter);

    // The parameter; records its ID and asserts when the layout lacks it.
    juce::RangedAudioParameter* findParameter (LayoutParameter parameter);
    // The plain value of a parameter as the audio thread reads it.
    float rawValue (LayoutParameter parameter) const;
    // Every parameter ID that a binder or callback was given, in binding order.
    const juce::StringArray& boundParameterIds() const noexcept { return boundIds; }

    // The three ways a callback writes a parameter (plain values).
    void setParameterThroughAttachment (LayoutParameter parameter, float value);
    void setBoolParameterIfChanged (LayoutParameter parameter, bool on);
    void setParameterAsGesture (LayoutParameter parameter, float value);

    juce::AudioProcessorValueTreeState& parameters;
    juce::Component& parent;

private:
    mutable juce::StringArray boundIds;
    // Every parameter's value by its layout index: the editor reads some of them every frame.
    std::vector<std::atomic<float>*> rawValues;
};
} // namespace kinetara
