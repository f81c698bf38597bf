/*
 * Drives the editor's faders, choosers and caption labels and reads back their text, tooltips and
 * parameter values. A control is bound to its parameter, then a slider or box is set with a
 * synchronous notification, or text goes in through typeInto, and plain() reads the result in the
 * parameter's own units. GestureCount shows whether an edit began and ended, and its counts add up
 * over a test.
 */
#include "editor/EditorFixture.h"
#include "parameters/TestProcessor.h"
#include "support/GestureCount.h"

namespace kinetara::test
{
namespace
{
    // Opens the readout's text field, types into it and commits the text.
    juce::String typeInto (Editor::Fader& fader, const juce::String& text)
    {
        fader.readout.showEditor();
        auto* field = fader.readout.getCurrentTextEditor();
        if (field == nullptr)
            return "<no editor>";
        // Read before the typing replaces it, so callers can check which number the field offers
        // for editing.
        const auto shown = field->getText();
        field->setText (text, false);
        // false keeps the field's contents, so hiding it commits the text instead of discarding
        // it.
        fader.readout.hideEditor (false);
        return shown;
    }
} // namespace

class Composites : public EditorTest
{
protected:
    float plain (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        // getValue() is normalised to 0 to 1, so it is converted back to the parameter's range.
        // The ID must exist in the tree.
        return p->convertFrom0to1 (p->getValue());
    }
};

TEST_F (Composites, CaptionTooltipsShowTheControlsSentenceFirst)
{
    Editor::HelpLabel label;
    juce::TextButton control;
    label.setTooltip ("X");
    EXPECT_EQ (label.getTooltip(), "X");

    label.tooltipSource = &control;
    control.setTooltip ("Y");
    EXPECT_EQ (label.getTooltip(), "Y X");
    label.setTooltip ({});
    EXPECT_EQ (label.getTooltip(), "Y");
}

TEST_F (Composites, FaderBindsNamesTooltipsAndTheParameter)
{
    Editor::Fader fader;
    setPlain ("waveDamp", 0.4f);
    editor->bindFader (fader, param::waveDamp, "Damping");
    EXPECT_EQ (fader.slider.getName(), "Damping");
    EXPECT_EQ (fader.readout.getName(), "Damping value");
    EXPECT_EQ (fader.slider.getTooltip(), "Drag to adjust Damping. Click the value to type it.");
    EXPECT_EQ (fader.caption.getTooltip(), fader.slider.getTooltip());
    EXPECT_EQ (fader.readout.getTooltip(), fader.slider.getTooltip() + " Click to type the value and press Enter.");
    EXPECT_NEAR (fader.slider.getValue(), 0.4, 1.0e-6);
    EXPECT_TRUE (editor->boundParameterIds().contains ("waveDamp"));
}

TEST_F (Composites, TypedReadoutValuesFollowTheReadoutsScale)
{
    Editor::Fader fader;
    editor->bindFader (fader, param::waveDamp, "Damping");
    auto& parameter = *processor.getParameterTree().getParameter ("waveDamp");

    // A percentage readout edits in percent.
    fader.slider.setValue (0.25, juce::sendNotificationSync);
    // The "%" in the shown text makes the field edit in percent: 0.25 is offered as 25, and a
    // typed 30 is stored as 30 / 100 = 0.3.
    fader.readout.setText ("25%", juce::dontSendNotification);
    GestureCount gestures (parameter);
    EXPECT_EQ (typeInto (fader, "30"), "25");
    EXPECT_NEAR (plain ("waveDamp"), 0.3f, 1.0e-6f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // The parameter's own "%": the value itself, typing not divided by 100.
    fader.readout.plainNumber = true;
    fader.readout.setText ("30%", juce::dontSendNotification);
    EXPECT_EQ (typeInto (fader, "0.5"), "0.3");
    EXPECT_NEAR (plain ("waveDamp"), 0.5f, 1.0e-6f);

    // Bad text is ignored: no value and no gesture reach the host.
    struct Case { const char* typed; float expected; bool written; };
    fader.readout.plainNumber = false;
    // The cases run in order: the two bad texts must leave the 0.75 that the first case wrote. A
    // comma counts as a decimal point, and spaces around the number are ignored.
    const Case cases[] { { "0,75", 0.75f, true }, { "1.2.3", 0.75f, false }, { "abc", 0.75f, false }, { " 0.2 ", 0.2f, true } };
    for (const auto& c : cases)
    {
        // Without a "%" in the readout the typed number is taken as it stands, so "0,75" gives
        // 0.75 and not 0.0075.
        fader.readout.setText ("x", juce::dontSendNotification);
        const int before = gestures.begins;
        typeInto (fader, c.typed);
        EXPECT_NEAR (plain ("waveDamp"), c.expected, 1.0e-6f) << c.typed;
        EXPECT_EQ (gestures.begins - before, c.written ? 1 : 0) << c.typed;
    }

    // A disabled slider takes no typing.
    fader.slider.setEnabled (false);
    // The parameter still holds 0.2 from the last case, so an accepted 0.9 would show.
    typeInto (fader, "0.9");
    EXPECT_NEAR (plain ("waveDamp"), 0.2f, 1.0e-6f);
}

TEST_F (Composites, DisplayScaleAppliesBothWays)
{
    Editor::Fader fader;
    editor->bindFader (fader, param::gravity, "Gravity");
    fader.readout.displayScale = 2.0;
    fader.slider.setValue (4.0, juce::sendNotificationSync);
    fader.readout.setText ("8.00 m", juce::dontSendNotification);
    // The readout shows twice the slider's value, 4 x 2 = 8, so a typed 3 is halved to 1.5 on its
    // way to the parameter.
    EXPECT_EQ (typeInto (fader, "3"), "8");
    EXPECT_NEAR (plain ("gravity"), 1.5f, 1.0e-4f);
}

TEST_F (Composites, NoteFaderNamesTheNote)
{
    Editor::Fader fader;
    editor->bindNoteFader (fader, param::evtWallNote, "Event note");
    EXPECT_EQ (fader.readout.getTooltip(), fader.slider.getTooltip() + " Enter a MIDI note number. Use -1 for Auto.");
    struct Case { double value; const char* text; };
    for (const auto& c : { Case { -1.0, "Auto" }, Case { 60.0, "C4" }, Case { 61.0, "C#4" }, Case { 127.0, "G9" } })
    {
        fader.slider.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (fader.readout.getText(), c.text) << c.value;
    }
}

TEST_F (Composites, ChooserListsTheChoicesAndFollowsTheParameter)
{
    Editor::Chooser chooser;
    setPlain ("guideFxType", 2.0f);
    editor->bindChooser (chooser, param::guideFxType, "Effect");
    EXPECT_EQ (chooser.box.getName(), "Effect");
    EXPECT_EQ (chooser.box.getTooltip(), "Choose Effect for this experiment.");
    EXPECT_EQ (chooser.caption.getTooltip(), chooser.box.getTooltip());
    EXPECT_EQ (chooser.box.getNumItems(), 9);
    EXPECT_EQ (chooser.box.getItemText (0), "Bypass");
    // Item IDs start at 1, since a combo box keeps 0 for no selection, so choice index 2 has ID 3.
    EXPECT_EQ (chooser.box.getSelectedId(), 3);
}

TEST_F (Composites, CombinedEffectChooserSpansBothParameters)
{
    Editor::Chooser chooser;
    Editor::CombinedChoiceAttachments pair;
    editor->bindCombinedChooser (chooser, param::guideFxType, param::guideFxAdditional, "Effect", pair);

    setPlain ("guideFxType", 3.0f);
    // The nine primary effects have IDs 1 to 9 and extension n has ID 9 + n, so 20 sets the
    // extension to 11 and leaves the primary at 3.
    chooser.box.setSelectedId (20, juce::sendNotificationSync);   // "Comb filter", an extended entry
    EXPECT_EQ (plain ("guideFxType"), 3.0f);
    EXPECT_EQ (plain ("guideFxAdditional"), 11.0f);
    EXPECT_EQ (chooser.box.getText(), "Comb filter");

    chooser.box.setSelectedId (2, juce::sendNotificationSync);    // "Delay"
    EXPECT_EQ (plain ("guideFxType"), 1.0f);
    // Picking a primary effect must reset the extension to 0, or the box would go on showing the
    // extension.
    EXPECT_EQ (plain ("guideFxAdditional"), 0.0f);

    // A set extension shows whatever the primary holds.
    setPlain ("guideFxType", 5.0f);
    setPlain ("guideFxAdditional", 2.0f);
    EXPECT_EQ (chooser.box.getSelectedId(), 9 + 2);
    EXPECT_EQ (chooser.box.getText(), "Gated fuzz");
}

TEST_F (Composites, ScopeWindowChooserRunsFromOneToTwoThousandMilliseconds)
{
    Editor::Chooser chooser;
    Editor::CombinedChoiceAttachments pair;
    editor->bindCombinedChooser (chooser, param::guideFxWindow, param::guideFxTimebase, "Scope window", pair);
    const auto& box = chooser.box;
    ASSERT_EQ (box.getNumItems(), 12);
    EXPECT_EQ (box.getItemText (0), "1 ms");
    EXPECT_EQ (box.getItemText (3), "10 ms");
    EXPECT_EQ (box.getItemText (11), "2000 ms");
    // This is an item ID, not a position in the list like the indices above.
    EXPECT_EQ (box.getSelectedId(), 2);   // the default 40 ms
}

TEST_F (Composites, ParameterWritesRecordOnlyRealChanges)
{
    auto& parameter = *processor.getParameterTree().getParameter ("waveDamp");
    GestureCount gestures (parameter);
    editor->setParameterThroughAttachment (param::waveDamp, plain ("waveDamp"));
    EXPECT_EQ (gestures.begins, 0);
    // The count rises only if the default differs from 0.5, as writing an unchanged value opens no
    // gesture here.
    editor->setParameterThroughAttachment (param::waveDamp, 0.5f);
    EXPECT_EQ (gestures.begins, 1);
    // The value is already 0.5, yet this call opens and closes a gesture of its own, unlike
    // setParameterThroughAttachment.
    editor->setParameterAsGesture (param::waveDamp, 0.5f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}
} // namespace kinetara::test

namespace kinetara::test
{
// A binder over a parameter set that lacks the parameter it is given leaves the control unbound,
// and the ID list names it, so the test of the bound IDs fails instead of a host crashing.
TEST_F (Composites, ParameterMissingFromTheSetIsRecordedAndNeverDereferenced)
{
#if JUCE_DEBUG
    GTEST_SKIP() << "the binders assert on a missing parameter in debug builds";
#else
    TestProcessor empty { juce::AudioProcessorValueTreeState::ParameterLayout {} };
    juce::Component parent;
    ControlBinder binder (empty.tree, parent);
    Editor::Fader fader;
    Editor::Chooser chooser;
    binder.bindFader (fader, param::waveDamp, "Missing");
    binder.bindChooser (chooser, param::guideFxType, "Missing");
    // A null attachment marks a control left unbound. Its ID is still listed below, because the
    // list holds what was asked for, not only what was bound.
    EXPECT_EQ (fader.attachment, nullptr);
    EXPECT_EQ (chooser.attachment, nullptr);
    EXPECT_TRUE (binder.boundParameterIds().contains ("waveDamp"));
    EXPECT_TRUE (binder.boundParameterIds().contains ("guideFxType"));
#endif
}
} // namespace kinetara::test
