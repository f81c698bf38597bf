/*
 * Checks the Zeeman panel's plot and chamber, first as plain geometry and then through a whole
 * view. The geometry test maps detunings and fields between pixels and values, including past the
 * ends and in a collapsed area. The fixture shows the room from one model that its tests alter and
 * show again. Gestures are judged by the parameter after the press and after the drag, and by the
 * codes posted by the release; the painting test compares the chamber's pixels between models.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/ZeemanPanel.h"

namespace kinetara::test
{
TEST (ZeemanPanelGeometry, DetuningsMapBackFromThePlot)
{
    for (const auto& bounds : { juce::Rectangle<float> { 0, 0, 1184, 740 }, juce::Rectangle<float> { 10, 20, 520, 400 } })
    {
        const auto chamber = zeeman_panel::chamberArea (bounds), plot = zeeman_panel::spectrumArea (bounds);
        EXPECT_GT (plot.getY(), chamber.getBottom());
        // The axis runs from -span to span and f is the fraction of it: 0.6 at a span of 18 is a
        // detuning of 10.8. The tolerance grows with the span, to 0.0018 there.
        for (const double span : { 3.0, 18.0, 60.0 })
            for (const double f : { -1.0, -0.25, 0.0, 0.6, 1.0 })
                EXPECT_NEAR (zeeman_panel::xToDetuning (plot, zeeman_panel::detuningToX (plot, f * span, span), span), f * span, 1e-4 * span);
        // Beyond the ends the pointer reads the ends.
        EXPECT_DOUBLE_EQ (zeeman_panel::xToDetuning (plot, plot.getX() - 8.0f, 18.0), -18.0);
        // The chamber's field scale is symmetric: 1.2 at the right edge and zero in the middle.
        EXPECT_DOUBLE_EQ (zeeman_panel::xToField (chamber, chamber.getRight() + 50.0f), 1.2);
        EXPECT_NEAR (zeeman_panel::xToField (chamber, chamber.getCentreX()), 0.0, 1e-6);
    }
    // A collapsed view has empty areas and maps to the middle.
    const juce::Rectangle<float> tiny { 0, 0, 30, 30 };
    // With no width there is nothing to divide by, so the mapping has to answer 0 instead of an
    // infinite or undefined number.
    EXPECT_EQ (zeeman_panel::spectrumArea (tiny).getWidth(), 0.0f);
    EXPECT_EQ (zeeman_panel::xToDetuning (zeeman_panel::spectrumArea (tiny), 5.0f, 18.0), 0.0);
}

class ZeemanPanelTest : public ViewTest
{
protected:
    LabModel model;

    ZeemanPanelTest() { showWith (true); }

    // Changes the fixture's one model and shows it again, so successive calls differ only in the
    // arguments.
    void showWith (bool sublevels, float field = 0.3f)
    {
        model.room = ZeemanRoom::index;
        auto& room = model.section<ZeemanRoom>();
        room.parameters.sublevels = sublevels;
        room.parameters.field = field;
        // The pattern is computed from the parameters, so it must come after both are set;
        // otherwise the view would get the levels of the previous settings.
        room.parameters.pattern = ZeemanRoom::configure (room.parameters);
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }

    // Both calls use the normalised 0 to 1 scale, so the default needs no conversion.
    void restore (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->getDefaultValue());
    }
};

// Press, drag and release on the plot and the chamber: what each leaves in its parameter and posts.
TEST_F (ZeemanPanelTest, TheSlitAndTheFieldFollowThePointer)
{
    const auto plot = zeeman_panel::spectrumArea (bounds()), chamber = zeeman_panel::chamberArea (bounds());
    // Three quarters across the plot is halfway from the centre to the right end: 9 at a span of
    // 18.
    const float quarter = plot.getX() + 0.75f * plot.getWidth();
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        juce::ModifierKeys mods;
        const char* parameter;
        // Plain values, not normalised ones. In the chamber, 0.75 of the width gives -1.2 + 0.75 *
        // 2.4 = 0.6, and 0.25 gives -0.6.
        float afterPress, afterDrag;
        std::vector<std::int32_t> posted;
    } cases[] {
        { "the slit jumps, follows and reads on release", { plot.getCentreX(), plot.getCentreY() }, { quarter, plot.getY() }, left(),
          "zeemanProbe", 0.0f, 9.0f, { 40 } },
        { "the grown margin left of the plot reads the lower end", { plot.getX() - 7.0f, plot.getBottom() + 15.0f },
          { plot.getX() - 7.0f, plot.getBottom() }, left(), "zeemanProbe", -18.0f, -18.0f, { 40 } },
        { "Shift in the chamber sets the field at once", { chamber.getX() + 0.75f * chamber.getWidth(), chamber.getCentreY() },
          { chamber.getX() + 0.25f * chamber.getWidth(), chamber.getCentreY() },
          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier), "zeemanField", 0.6f, -0.6f, {} },
        { "a plain click in the chamber scans and leaves the field", { chamber.getCentreX(), chamber.getCentreY() },
          { chamber.getX() + 5.0f, chamber.getCentreY() }, left(), "zeemanField", 0.3f, 0.3f, { 0 } },
        { "the right button does nothing", { plot.getCentreX(), plot.getCentreY() }, { quarter, plot.getY() }, right(), "zeemanProbe", 0.0f,
          0.0f, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.pressAt, c.mods));
        EXPECT_NEAR (plain (c.parameter), c.afterPress, 0.002f);
        view->mouseDrag (press (c.dragTo, c.mods));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, c.mods));
        // Holds after each gesture, including the right button's, which changed nothing.
        EXPECT_TRUE (view->dragState().idle());
        std::vector<std::int32_t> posted;
        for (const auto& command : link.posted)
        {
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            posted.push_back (command.code);
        }
        EXPECT_EQ (posted, c.posted);
        // The cases share one processor. Without this the plain click would find the field at -0.6
        // from the Shift drag instead of 0.3, and the right button would find the slit at -18.
        restore (c.parameter);
    }
}

// The chamber shows the split levels or the light path, and the field moves the levels.
TEST_F (ZeemanPanelTest, TheChamberShowsTheLevelsOrTheLightPath)
{
    const auto C = zeeman_panel::chamberArea (bounds()).toNearestInt();
    // The reference picture: split levels at a field of 0.3.
    const auto levels = paintView (*view, now);
    showWith (false);
    EXPECT_FALSE (samePixels (levels, paintView (*view, now), C));
    showWith (true, 0.9f);
    EXPECT_FALSE (samePixels (levels, paintView (*view, now), C));
    // Back at the first settings the pixels must match again, which shows that the differences
    // above came from the model and not from one paint to the next.
    showWith (true, 0.3f);
    EXPECT_TRUE (samePixels (levels, paintView (*view, now), C));
}
} // namespace kinetara::test
