/*
 * Connects on-screen controls to the parameters of an AudioProcessorValueTreeState and keeps their
 * texts in step. ControlBinder looks a parameter up through findParameter, which records the ID,
 * then names the control, adds it to the parent and attaches it; most binding functions stop short
 * of attaching when the lookup fails. A combined chooser shows two choice parameters as one list,
 * and a Fader pairs a slider with a readout that can be typed into. The handlers capture controls
 * by reference, so these must stay in place while bound.
 */
#include "ui/Controls.h"

#include "parameters/RegistrationOrder.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/Theme.h"

#include <sstream>

namespace kinetara
{
namespace
{
    using APVTS = juce::AudioProcessorValueTreeState;

    // One submenu of a combined chooser. Its entries are combined indexes, and an index that no
    // group lists gets no item in the submenus.
    struct MenuGroup
    {
        const char* name;
        std::initializer_list<int> entries;
    };

    // The effect types by family, as combined indexes of the effect Chooser.
    const MenuGroup effectMenuGroups[] {
        { "Time & space", { 1, 2, 19 } },
        { "Distortion", { 3, 4, 5, 9, 10, 11, 12, 13 } },
        { "Digital & lo-fi", { 14, 15, 16 } },
        { "Modulation", { 6, 7, 8, 17, 18 } },
        { "Filter & dynamics", { 20, 21 } },
    };

    // Scope windows in ascending milliseconds, as combined indexes.
    constexpr int scopeWindowOrder[] { 5, 6, 7, 0, 8, 1, 9, 2, 10, 3, 11, 4 };

    // The two negative values are special settings; the others are named with sharps and with
    // middle C as octave 4, so 60 reads "C4" and 61 "C#4".
    juce::String noteReadoutText (int note)
    {
        if (note == -2)
            return "Off";
        if (note == -1)
            return "Auto";
        return juce::MidiMessage::getMidiNoteName (note, true, true, 4);
    }

    // Captions are UTF-8: some carry units beyond ASCII.
    void captionChooser (Chooser& chooser, const char* utf8Caption)
    {
        // Decoded once, so the label, the box's name and its tooltip all carry the same text.
        const auto caption = juce::String::fromUTF8 (utf8Caption);
        chooser.caption.setText (caption, juce::dontSendNotification);
        chooser.caption.setFont (makeFont (Theme::captionSize, juce::Font::plain));
        chooser.box.setName (caption);
        chooser.box.setTooltip ("Choose " + caption + " for this experiment.");
    }
} // namespace

// Puts the linked control's tooltip before the label's own, so hovering over a readout explains
// the slider first and then the typing. An empty part is left out together with the joining space.
juce::String HelpLabel::getTooltip()
{
    const auto own = juce::Label::getTooltip();
    const auto linked = tooltipSource != nullptr ? tooltipSource->getTooltip() : juce::String();
    if (linked.isEmpty())
        return own;
    if (own.isEmpty())
        return linked;
    return linked + " " + own;
}

// Goes through the whole tree below root, but not root itself. It reaches only the children
// present at the call, so controls added later need another one.
void keepClicksFromTakingFocus (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            child->setMouseClickGrabsKeyboardFocus (false);
        keepClicksFromTakingFocus (*child);
    }
}

// Default stream formatting gives up to six significant digits and no trailing zeros: 0.5 stays
// "0.5", while 1234567 becomes "1.23457e+06".
juce::String streamNumber (double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Leaves the text alone while the user is typing. It sends no notification, because onTextChange
// would take the text for typed input and write it back to the slider.
void Fader::showReadout (const juce::String& text)
{
    if (! readout.isBeingEdited())
        readout.setText (text, juce::dontSendNotification);
}

// These pointers lead to members of this same object, so a Fader can't be moved elsewhere once
// made.
Fader::Fader()
{
    caption.tooltipSource = &slider;
    readout.tooltipSource = &slider;
    slider.captions = { &caption, &readout };
}

ControlBinder::ControlBinder (juce::AudioProcessorValueTreeState& state, juce::Component& parentComponent)
    : parameters (state), parent (parentComponent)
{
    // In layout order: the registered parameters, then the display settings.
    for (const char* id : registeredParameterIds)
        rawValues.push_back (parameters.getRawParameterValue (id));
    // rawValue uses a parameter's index() as the position in rawValues, so the order of the two
    // loops matters. An unknown ID still adds its null pointer, which keeps the later positions
    // right.
    for (const char* id : displayOnlyParameterIds)
        rawValues.push_back (parameters.getRawParameterValue (id));
}

// The ID is recorded before the lookup, so a missing one is recorded too. Returns null in that
// case, which callers have to check.
juce::RangedAudioParameter* ControlBinder::findParameter (LayoutParameter bound)
{
    const juce::String id (bound.id());
    boundIds.addIfNotAlreadyThere (id);
    auto* parameter = parameters.getParameter (id);
    // Every ID the editor names exists in the layout; a test checks the recorded IDs.
    jassert (parameter != nullptr);
    return parameter;
}

float ControlBinder::rawValue (LayoutParameter parameter) const
{
    const auto* value = rawValues[(size_t) parameter.index()];
    if (value == nullptr)
    {
        // Recorded so that the test of the bound IDs names it.
        boundIds.addIfNotAlreadyThere (parameter.id());
        jassertfalse;
        return 0.0f;
    }
    // Relaxed order is enough for a single number; it promises nothing about the order in which
    // changes to several parameters are seen.
    return value->load (std::memory_order_relaxed);
}

// Sets a general tooltip; a caller with a better one sets it afterwards.
void ControlBinder::addButton (juce::Component& owner, juce::Button& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setName (text);
    button.setTooltip ("Select " + text + ".");
    owner.addAndMakeVisible (button);
}

void ControlBinder::attachFader (Fader& fader, LayoutParameter parameter)
{
    // The old attachment goes before the new one is made, so that two never listen to the slider
    // at once. If the parameter is missing, the slider stays unattached.
    fader.attachment.reset();
    if (findParameter (parameter) != nullptr)
        fader.attachment = std::make_unique<APVTS::SliderAttachment> (parameters, parameter.id(), fader.slider);
}

// The caller owns the result and must keep it as long as the button should follow the parameter;
// null means that the parameter wasn't found.
std::unique_ptr<APVTS::ButtonAttachment> ControlBinder::attachButton (juce::Button& button, LayoutParameter parameter)
{
    if (findParameter (parameter) == nullptr)
        return {};
    return std::make_unique<APVTS::ButtonAttachment> (parameters, parameter.id(), button);
}

void ControlBinder::bindChooser (Chooser& chooser, LayoutParameter bound, const char* caption)
{
    captionChooser (chooser, caption);

    auto* parameter = findParameter (bound);
    if (parameter == nullptr)
        return;

    // IDs start at 1 because a ComboBox uses 0 for "nothing selected".
    chooser.box.addItemList (parameter->getAllValueStrings(), 1);
    parent.addAndMakeVisible (chooser.caption);
    parent.addAndMakeVisible (chooser.box);

    // Made after the items are in, since the attachment selects the current value among the items
    // that the box already has.
    auto attachment = std::make_unique<APVTS::ComboBoxAttachment> (parameters, bound.id(), chooser.box);
    chooser.attachment = std::move (attachment);
}

// Shows two choice parameters as one list. Combined indexes run through the primary's choices,
// then the secondary's from its choice 1 on; the secondary's choice 0 means that the primary
// counts. `pair` is captured by reference and must live as long as the box can change.
void ControlBinder::bindCombinedChooser (Chooser& chooser, LayoutParameter primaryParameter, LayoutParameter secondaryParameter,
                                         const char* caption, CombinedChoiceAttachments& pair)
{
    captionChooser (chooser, caption);

    auto* primary = findParameter (primaryParameter);
    auto* secondary = findParameter (secondaryParameter);
    if (primary == nullptr || secondary == nullptr)
        return;

    const auto primaryChoices = primary->getAllValueStrings();
    const auto secondaryChoices = secondary->getAllValueStrings();
    const int p = primaryChoices.size();
    // With p = 5, index 4 is the primary's choice 4 and index 5 the secondary's choice 1. Item IDs
    // are the combined index plus 1.
    const auto textOf = [&] (int k) { return k < p ? primaryChoices[k] : secondaryChoices[k - p + 1]; };
    // One less than the two lists together, as the secondary's choice 0 has no item: 5 and 8
    // choices make 12.
    const int combinedCount = p + juce::jmax (0, secondaryChoices.size() - 1);

    auto& box = chooser.box;
    if (primaryParameter == param::guideFxWindow)
    {
        for (const int k : scopeWindowOrder)
            if (k < combinedCount)
                box.addItem (textOf (k), k + 1);
    }
    else if (primaryParameter == param::guideFxType)
    {
        // Index 0 belongs to no group, so it stands alone above the submenus.
        box.addItem (textOf (0), 1);
        box.addSeparator();
        auto* root = box.getRootMenu();
        for (const auto& group : effectMenuGroups)
        {
            juce::PopupMenu sub;
            for (const int k : group.entries)
                if (k < combinedCount)
                    sub.addItem (k + 1, textOf (k));
            root->addSubMenu (juce::String::fromUTF8 (group.name), sub);
        }
    }
    else
    {
        for (int k = 0; k < p; ++k)
            box.addItem (textOf (k), k + 1);
        box.addSeparator();
        for (int k = p; k < combinedCount; ++k)
            box.addItem (textOf (k), k + 1);
    }

    // Runs when either parameter changes and reads both, so the value passed in isn't needed.
    const auto showSelection = [this, &box, primary, secondary, p] (float)
    {
        const int a = juce::roundToInt (primary->convertFrom0to1 (primary->getValue()));
        const int b = juce::roundToInt (secondary->convertFrom0to1 (secondary->getValue()));
        // The secondary wins when it is 1 or more: with p = 5 and b = 3 the ID is 8, whatever a
        // is. Without a notification, onChange isn't called and can't write the selection back.
        box.setSelectedId ((b < 1 ? a : p + b - 1) + 1, juce::dontSendNotification);
        // Before the parent has a size, as while it is being built, there is nothing to lay out
        // again.
        if (parent.getWidth() > 0)
        {
            parent.resized();
            parent.repaint();
        }
    };
    pair.primary = std::make_unique<juce::ParameterAttachment> (*primary, showSelection, nullptr);
    pair.secondary = std::make_unique<juce::ParameterAttachment> (*secondary, showSelection, nullptr);

    box.onChange = [&box, &pair, p]
    {
        // Taken before any parameter is set: setting the primary runs showSelection, which may
        // select another item while the secondary still has its old choice.
        const int s = box.getSelectedId() - 1;
        if (s < 0)
            return;
        if (s < p)
            pair.primary->setValueAsCompleteGesture ((float) s);
        // With p = 5, item index 7 sets the secondary to 3 and leaves the primary as it was; index
        // 2 sets the primary to 2 and the secondary to 0.
        pair.secondary->setValueAsCompleteGesture (s < p ? 0.0f : (float) (s - p + 1));
    };

    parent.addAndMakeVisible (chooser.caption);
    parent.addAndMakeVisible (box);
    // The attachments report only changes, so the first selection is made by hand.
    showSelection (0.0f);
}

void ControlBinder::bindFader (Fader& fader, LayoutParameter parameter, const juce::String& caption)
{
    fader.caption.setText (caption, juce::dontSendNotification);
    fader.caption.setFont (makeFont (Theme::captionSize, juce::Font::plain));

    auto& readout = fader.readout;
    readout.setFont (makeFont (12.0f, juce::Font::bold));
    readout.setColour (juce::Label::textColourId, EditorPalette::text);
    readout.setJustificationType (juce::Justification::centredRight);

    auto& slider = fader.slider;
    slider.setName (caption);
    slider.setTooltip ("Drag to adjust " + caption + ". Click the value to type it.");
    readout.setName (caption + " value");
    readout.setTooltip ("Click to type the value and press Enter.");
    // A single click opens the editor, and leaving it by losing focus keeps what was typed.
    readout.setEditable (true, false, false);

    readout.onEditorShow = [&readout, &slider]
    {
        auto* editor = readout.getCurrentTextEditor();
        if (editor == nullptr)
            return;
        // A readout ending in "%" is edited in percent, so 0.25 opens as 25. The scale is kept in
        // the readout because the typed text no longer has the sign when onTextChange divides by
        // it.
        readout.editScale = readout.getText().endsWith ("%") && ! readout.plainNumber ? 100.0 : readout.displayScale;
        editor->setInputRestrictions (18, "0123456789.-+,");
        auto text = juce::String (slider.getValue() * readout.editScale, 5);
        // Two steps, because trimming both characters at once would turn "50.00000" into "5"
        // instead of "50".
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        editor->setText (text, false);
        editor->selectAll();
        editor->setEnabled (slider.isEnabled());
    };
    readout.onTextChange = [&readout, &slider]
    {
        // A decimal comma counts as a point, so "1,5" is 1.5. Two of them, as in "1,234.5", fail
        // the test below and the slider keeps its value; text with none passes, as both searches
        // give -1.
        const auto t = readout.getText().trim().replaceCharacter (',', '.');
        const bool hasDigit = t.containsAnyOf ("0123456789");
        const bool oneDot = t.indexOfChar ('.') == t.lastIndexOfChar ('.');
        if (! slider.isEnabled() || ! hasDigit || ! oneDot)
            return;
        // Brackets the change like a drag, so the host sees one complete gesture. The synchronous
        // notification makes the parameter change before the gesture ends.
        const juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (t.getDoubleValue() / readout.editScale, juce::sendNotificationSync);
    };

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    parent.addAndMakeVisible (fader.caption);
    parent.addAndMakeVisible (readout);
    parent.addAndMakeVisible (slider);

    // Gives the slider the parameter's range and current value.
    attachFader (fader, parameter);
}

void ControlBinder::bindNoteFader (Fader& fader, LayoutParameter parameter, const char* caption)
{
    bindFader (fader, parameter, juce::String::fromUTF8 (caption));
    // Replaces the text that bindFader has just set.
    fader.readout.setTooltip ("Enter a MIDI note number. Use -1 for Auto.");
    // The readout shows a name such as "C4", but its editor opens with the slider's number, 60.
    fader.slider.onValueChange = [&fader]
    {
        if (! fader.readout.isBeingEdited())
            fader.readout.setText (noteReadoutText (juce::roundToInt (fader.slider.getValue())), juce::dontSendNotification);
    };
    // bindFader set the slider's first value before this handler existed, so the first text is
    // written here.
    fader.slider.onValueChange();
}

// Takes the value in the parameter's own units. The attachment lives only for this call, hence the
// empty callback, and sends nothing if the parameter already has the value.
void ControlBinder::setParameterThroughAttachment (LayoutParameter bound, float value)
{
    if (auto* parameter = findParameter (bound))
    {
        juce::ParameterAttachment attachment (*parameter, [] (float) {}, nullptr);
        attachment.setValueAsCompleteGesture (value);
    }
}

// Compares the normalised value with exactly 0 or 1; an equal one causes no gesture.
void ControlBinder::setBoolParameterIfChanged (LayoutParameter bound, bool on)
{
    if (auto* parameter = findParameter (bound))
        if (parameter->getValue() != (on ? 1.0f : 0.0f))
            setParameterThroughAttachment (bound, on ? 1.0f : 0.0f);
}


// Unlike the attachment route, this sends the gesture and the value to the host even when nothing
// changes. The value is in the parameter's own units and is normalised here.
void ControlBinder::setParameterAsGesture (LayoutParameter bound, float value)
{
    if (auto* parameter = findParameter (bound))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}
} // namespace kinetara
