/*
 * Checks how a table of rows becomes laid out and bound controls. Rows are described with small
 * builder functions; layoutRows then cuts them from the top of a rectangle, which it shrinks as it
 * goes, while buildControls creates the captions, tooltips, callbacks and parameter bindings that
 * the entries name. The first two tests lay out bare components, the third builds and then lays
 * out, and the last two look only at what building leaves on the controls. Expected bounds are
 * worked out by hand from the row heights, gaps and metrics.
 */
#include "editor/EditorFixture.h"
#include "ui/ControlTable.h"

namespace kinetara::test
{
namespace
{
    constexpr RowMetrics metrics { 20, 29, 19, 91, 2, 2 };

    class ControlTable : public ::testing::Test
    {
    protected:
        // Members are destroyed in reverse order: the attachments go first, then the binder, then
        // the parent and the processor the binder was built on. JUCE has to be initialised before
        // any of them and shut down after them.
        juce::ScopedJuceInitialiser_GUI gui;
        Processor processor;
        juce::Component parent;
        ControlBinder binder { processor.getParameterTree(), parent };
        ButtonAttachments attachments;
    };
} // namespace

TEST_F (ControlTable, RowsAreCutInOrderSplitAsNamedAndSkippedWhenTheirConditionFails)
{
    std::array<juce::Component, 3> a, b, c, d, e;
    juce::Component skipped;
    // From y 100, the first row and its 5 px end at 125, the pair at 145, the gap at 152, the next
    // two rows at 172 and 192, and the thirds with their 3 px at 215. The skipped row takes none
    // of its 30 px.
    const std::vector<ControlRow> rows {
        row (20, placed (a[0])).then (5),
        row (30, placed (skipped)).onlyWhen ([] { return false; }),
        pair (20, 8, placed (b[0]), placed (b[1])),
        gapRow (7),
        leading (20, 30, 6, placed (c[0]), placed (c[1])),
        trailing (20, 30, 5, placed (d[0]), placed (d[1])),
        thirds (20, 5, placed (e[0]), placed (e[1]), placed (e[2])).then (3),
    };
    // addChildComponent leaves a component hidden, so the visibility checked below can come only
    // from layoutRows.
    for (auto* component : { &a[0], &b[0], &b[1], &c[0], &c[1], &d[0], &d[1], &e[0], &e[1], &e[2], &skipped })
        parent.addChildComponent (component);

    juce::Rectangle<int> area (10, 100, 100, 200);
    layoutRows (area, rows, metrics);

    struct Case { juce::Component* component; juce::Rectangle<int> bounds; };
    // The pair shares 100 - 8 px as 46 each. Leading gives its first component 30 px at the left,
    // trailing gives it 30 px at the right, and the second gets the rest less the gap: 64 and 65
    // px. Thirds are (100 - 2 * 5) / 3 = 30.
    const Case cases[] {
        { &a[0], { 10, 100, 100, 20 } },
        { &b[0], { 10, 125, 46, 20 } }, { &b[1], { 64, 125, 46, 20 } },
        { &c[0], { 10, 152, 30, 20 } }, { &c[1], { 46, 152, 64, 20 } },
        { &d[0], { 80, 172, 30, 20 } }, { &d[1], { 10, 172, 65, 20 } },
        { &e[0], { 10, 192, 30, 20 } }, { &e[1], { 45, 192, 30, 20 } }, { &e[2], { 80, 192, 30, 20 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_TRUE (c.component->isVisible());
    }
    EXPECT_FALSE (skipped.isVisible());
    EXPECT_EQ (area, juce::Rectangle<int> (10, 215, 100, 85));

    // A column too short gives the last rows what is left, down to nothing.
    juce::Rectangle<int> shortArea (0, 0, 100, 30);
    // The first row and its gap use 25 of the 30 px, which leaves the pair 5.
    layoutRows (shortArea, rows, metrics);
    EXPECT_EQ (b[0].getHeight(), 5);
    EXPECT_EQ (e[0].getHeight(), 0);
}

TEST_F (ControlTable, SlotsAndTabsShareTheRowAcross)
{
    // Four preset slots across 237 px: even shares of what is left, each less 4 px at its right.
    std::array<juce::Component, 4> preset, tab;
    std::array<juce::Component, 2> lastTwo;
    const std::vector<ControlRow> rows {
        slots (24, 4, { placed (preset[0]), placed (preset[1]), placed (preset[2]), placed (preset[3]) }).then (5),
        tabs (25, 5, { placed (tab[0]), placed (tab[1]), placed (tab[2]), placed (tab[3]) }),
        tabs (25, 5, { placed (lastTwo[0]), placed (lastTwo[1]) }),
    };
    juce::Rectangle<int> area (0, 0, 237, 200);
    layoutRows (area, rows, metrics);

    struct Case { juce::Component* component; juce::Rectangle<int> bounds; };
    // A slot's share is the width left over the slots left: 237 / 4, 178 / 3 and 119 / 2 all give
    // 59, and the last gets 60, each less 4. Tabs divide what the gaps leave, (237 - 15) / 4 = 55,
    // and the last runs to the edge with 57.
    const Case cases[] {
        { &preset[0], { 0, 0, 55, 24 } }, { &preset[1], { 59, 0, 55, 24 } },
        { &preset[2], { 118, 0, 55, 24 } }, { &preset[3], { 177, 0, 56, 24 } },
        { &tab[0], { 0, 29, 55, 25 } }, { &tab[1], { 60, 29, 55, 25 } },
        { &tab[2], { 120, 29, 55, 25 } }, { &tab[3], { 180, 29, 57, 25 } },
        { &lastTwo[0], { 0, 54, 116, 25 } }, { &lastTwo[1], { 121, 54, 116, 25 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds);

    // A row too narrow for its gaps leaves its tabs no width, never a negative one.
    juce::Rectangle<int> narrow (0, 0, 10, 100);
    // Three gaps of 5 px already exceed the 10 px of width, so the plain division would go below
    // zero.
    layoutRows (narrow, rows, metrics);
    EXPECT_EQ (tab[0].getWidth(), 0);
    EXPECT_GE (tab[3].getWidth(), 0);
}

TEST_F (ControlTable, CompositesFillTheirCellsByTheMetrics)
{
    Fader f;
    Chooser full, boxOnly;
    const std::vector<ControlRow> rows {
        row (43, fader (f, param::bounce, "Bounce")),
        row (50, chooser (full, param::shape, "Geometry")),
        row (27, chooserBox (boxOnly, param::poseSlot, "Pose slot")),
    };
    buildControls (binder, rows, attachments);
    // Everything is hidden after building, so a control visible later was placed by a row. That is
    // how the caption of the box-only chooser is shown to be left out.
    for (auto* c : parent.getChildren())
        c->setVisible (false);

    juce::Rectangle<int> area (0, 0, 237, 400);
    layoutRows (area, rows, metrics);
    // The readout takes its 91 px from the right and the caption keeps 146. The slider starts 2 px
    // under the 19 px caption and fills the rest of the 43 px row, 22 px.
    EXPECT_EQ (f.caption.getBounds(), juce::Rectangle<int> (0, 0, 146, 19));
    EXPECT_EQ (f.readout.getBounds(), juce::Rectangle<int> (146, 0, 91, 19));
    EXPECT_EQ (f.slider.getBounds(), juce::Rectangle<int> (0, 21, 237, 22));
    EXPECT_EQ (full.caption.getBounds(), juce::Rectangle<int> (0, 43, 237, 20));
    EXPECT_EQ (full.box.getBounds(), juce::Rectangle<int> (0, 63, 237, 29));
    EXPECT_EQ (boxOnly.box.getBounds(), juce::Rectangle<int> (0, 93, 237, 27));
    EXPECT_FALSE (boxOnly.caption.isVisible());

    // A row with metrics of its own keeps them; the others keep the column's.
    Fader narrow;
    const std::vector<ControlRow> own {
        row (36, placed (narrow)).withMetrics ({ 17, 28, 17, 43, 1, 0 }),
        row (43, placed (f)),
    };
    juce::Rectangle<int> column (0, 0, 100, 400);
    layoutRows (column, own, metrics);
    // The row's own metrics give a 43 px readout and no gap above the slider, 36 - 17 = 19 px. The
    // second row uses the column's metrics again, but in a column of 100 px its readout gets 50 px
    // instead of 91.
    EXPECT_EQ (narrow.readout.getBounds(), juce::Rectangle<int> (57, 0, 43, 17));
    EXPECT_EQ (narrow.slider.getBounds(), juce::Rectangle<int> (0, 17, 100, 19));
    EXPECT_EQ (f.readout.getBounds(), juce::Rectangle<int> (50, 36, 50, 19));
}

TEST_F (ControlTable, EachKindIsMadeAndBoundAsItsEntrySays)
{
    Fader scaled, note;
    Chooser box;
    juce::TextButton plain, flip, bound;
    int clicks = 0;
    // The attachments hold listeners on these controls: they go before the controls do.
    const juce::ScopeGuard detach { [this] { attachments.clear(); } };
    const std::vector<ControlRow> rows {
        pair (43, 8, fader (scaled, param::windWidth, "Width", "Own tooltip.", 2.0), noteFader (note, param::bodyEditNote, "Sphere note")),
        row (50, chooser (box, param::shape, "Geometry")),
        thirds (28, 5, button (plain, "Clear").clicked ([&clicks] { ++clicks; }), toggle (flip, "Draw", "Draw a barrier."), boundToggle (bound, "Buoyancy", param::buoyancy)),
    };
    buildControls (binder, rows, attachments);

    EXPECT_EQ (scaled.slider.getTooltip(), "Own tooltip.");
    EXPECT_EQ (scaled.readout.displayScale, 2.0);
    // Without a tooltip of its own, a control gets one made from its caption, as the plain button
    // does below.
    EXPECT_EQ (note.slider.getTooltip(), "Drag to adjust Sphere note. Click the value to type it.");
    EXPECT_NE (note.slider.onValueChange, nullptr);   // the note name readout
    EXPECT_EQ (box.box.getNumItems(), processor.getParameterTree().getParameter ("shape")->getAllValueStrings().size());

    EXPECT_EQ (plain.getTooltip(), "Select Clear.");
    EXPECT_FALSE (plain.getClickingTogglesState());
    // Calling an empty std::function throws, so the test stops here if no handler was set.
    ASSERT_NE (plain.onClick, nullptr);
    plain.onClick();
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (flip.onClick, nullptr);
    EXPECT_EQ (flip.getTooltip(), "Draw a barrier.");
    EXPECT_TRUE (flip.getClickingTogglesState());
    // Of all these controls only the bound toggle adds an attachment; the plain toggle has no
    // parameter.
    ASSERT_EQ (attachments.size(), 1u);
    auto* buoyancy = processor.getParameterTree().getParameter ("buoyancy");
    // The binding is tried both ways. The parameter goes to 1 first, so that switching the button
    // off afterwards is a real change and sends a notification.
    buoyancy->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (bound.getToggleState());
    bound.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (buoyancy->getValue(), 0.0f);

    const auto& ids = binder.boundParameterIds();
    for (const char* id : { "windWidth", "bodyEditNote", "shape", "buoyancy" })
        EXPECT_TRUE (ids.contains (id)) << id;
    // Two faders of three components each, a chooser of two and three buttons.
    EXPECT_EQ (parent.getNumChildComponents(), 2 * 3 + 2 + 3);
}
// Captions and button texts are UTF-8, whatever the kind: a unit or a dash reads as written.
TEST_F (ControlTable, EveryKindReadsItsTextAsUtf8)
{
    Fader slider, note;
    Chooser box;
    juce::TextButton plain, bound;
    const juce::ScopeGuard detach { [this] { attachments.clear(); } };
    const std::vector<ControlRow> rows {
        pair (43, 8, fader (slider, param::windWidth, "Width (\xc2\xb5m)"), noteFader (note, param::bodyEditNote, "Note \xe2\x99\xa9")),
        row (50, chooser (box, param::shape, "Geometry \xe2\x80\x93 shape")),
        pair (28, 5, button (plain, "Clear \xe2\x86\x92"), boundToggle (bound, "Buoyancy \xce\x94", param::buoyancy)),
    };
    buildControls (binder, rows, attachments);
    // The bytes are written as hex escapes, so the result does not hang on the source file's
    // encoding. An escape runs on through any hex digit after it: the m behind \xb5 ends it, but a
    // letter from a to f would not.
    const std::pair<juce::String, const char*> shown[] {
        { slider.caption.getText(), "Width (\xc2\xb5m)" },   { note.caption.getText(), "Note \xe2\x99\xa9" },
        { box.caption.getText(), "Geometry \xe2\x80\x93 shape" }, { box.box.getName(), "Geometry \xe2\x80\x93 shape" },
        { plain.getButtonText(), "Clear \xe2\x86\x92" },     { bound.getButtonText(), "Buoyancy \xce\x94" },
    };
    for (const auto& [text, utf8] : shown)
        EXPECT_EQ (text, juce::String::fromUTF8 (utf8));
}
} // namespace kinetara::test
