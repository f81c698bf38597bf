#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/ElectricPanel.h"

namespace kinetara::test
{
class ElectricPanelTest : public ViewTest
{
protected:
    ElectricPanelTest() { show (bench); }

    juce::Rectangle<float> area() const { return electric_panel::fieldArea (view->getLocalBounds().toFloat()); }
    juce::Point<float> screen (float x, float y) const { return electric_panel::fieldToScreen (area(), { x, y }); }
    const electric_panel::Memory& memory() { return view->panelMemory<electric_panel::Memory>(); }

    LabModel bench = []
    {
        LabModel m;
        m.room = ElectricRoom::index;
        return m;
    }();
};

TEST_F (ElectricPanelTest, BenchPointsRoundTrip)
{
    for (const auto p : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (-4.7f, -2.65f), juce::Point<float> (4.7f, 2.55f) })
    {
        const auto back = electric_panel::screenToField (area(), electric_panel::fieldToScreen (area(), p));
        EXPECT_NEAR (back.x, p.x, 1e-4f);
        EXPECT_NEAR (back.y, p.y, 1e-4f);
    }
    EXPECT_NEAR (area().getWidth() / area().getHeight(), 9.4f / 5.2f, 1e-4f);
}

TEST_F (ElectricPanelTest, PressesTakeTheNearestHandle)
{
    const struct
    {
        const char* what;
        juce::Point<float> at;
        const char* x;
        int clicks;
        bool releases;
    } cases[] {
        { "beside A", screen (-1.45f, -0.6f), "electricAX", 1, false },
        { "midway between A and B, both out of reach: the probe", screen (0.0f, -0.65f), "electricMeterX", 1, false },
        { "a double-click on empty field", screen (2.5f, 1.5f), "electricMeterX", 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.at, left(), c.clicks));
        EXPECT_EQ (view->dragState().dragId, electric_panel::handleDrag);
        EXPECT_EQ (view->dragState().heldParameters[0], processor.getParameterTree().getParameter (c.x));
        view->mouseUp (press (c.at, left(), c.clicks));
        EXPECT_EQ (link.posted.size(), c.releases ? 1u : 0u);
    }
    EXPECT_NEAR (plain ("electricMeterX"), 2.5f, 0.01f);
    EXPECT_NEAR (plain ("electricMeterY"), 1.5f, 0.01f);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);

    // Equally near A and B, with both within reach: B.
    auto near = bench;
    near.section<ElectricRoom>().parameters.charges[0].x = -0.1f;
    near.section<ElectricRoom>().parameters.charges[1].x = 0.1f;
    show (near);
    view->mouseDown (press (screen (0.0f, -0.65f), left()));
    EXPECT_EQ (view->dragState().heldParameters[0], processor.getParameterTree().getParameter ("electricBX"));
    view->mouseUp (press (screen (0.0f, -0.65f), left()));
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag A, B or C"));
}

// A Shift-drag throws: 3 units of drag at 2.2 per unit is capped at speed 4.
TEST_F (ElectricPanelTest, AShiftDragThrowsATracer)
{
    const auto from = screen (-3.0f, 1.0f), to = screen (0.0f, 1.0f);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    view->mouseDown (press (from, shift));
    EXPECT_EQ (view->dragState().dragId, electric_panel::throwDrag);
    view->mouseDrag (press (to, shift));
    const auto before = paintView (*view, now);
    view->mouseUp (press (to, shift));
    ASSERT_EQ (link.posted.size(), 1u);
    const auto& c = link.posted[0];
    EXPECT_EQ (c.type, UiCommandType::tracer);
    EXPECT_NEAR (c.x, -3.0f, 1e-3f);
    EXPECT_NEAR (c.y, 1.0f, 1e-3f);
    EXPECT_NEAR (c.x2, 4.0f, 1e-3f);
    EXPECT_NEAR (c.y2, 0.0f, 1e-3f);
    EXPECT_FALSE (samePixels (before, paintView (*view, now), juce::Rectangle<float> (from, to).expanded (8.0f).toNearestInt()));
    EXPECT_NEAR (plain ("electricMeterX"), 0.0f, 1e-4f);   // a throw moves no probe
}

// The field map is traced again only when the charges or its settings change; the trail starts
// again with each launch.
TEST_F (ElectricPanelTest, RecordersFollowOnlyTheirInputs)
{
    const int first = memory().rebuilds;
    auto model = bench;
    auto& room = model.section<ElectricRoom>();
    room.parameters.meterX = 1.0f;
    room.state.steps = 3;
    show (model);
    EXPECT_EQ (memory().rebuilds, first);

    room.parameters.gate = 0.55f;   // one of the fixed levels: drawn as the gate's only
    show (model);
    EXPECT_EQ (memory().rebuilds, first + 1);
    EXPECT_FALSE (memory().paths[3].isEmpty());

    // With no positive charge the lines start from the negative ones; with no charge there are none.
    room.parameters.charges[0].q = 0.0f;
    show (model);
    EXPECT_FALSE (memory().paths[0].isEmpty());
    EXPECT_TRUE (memory().paths[0].getBounds().expanded (0.01f).contains (room.parameters.charges[1].x + 0.285f, room.parameters.charges[1].y));
    for (auto& c : room.parameters.charges)
        c.q = 0.0f;
    show (model);
    EXPECT_TRUE (memory().paths[0].isEmpty());

    room.parameters = {};
    ElectricRoom::launchTracer (room.state, room.parameters, { 1.0, 0.0 }, 0);
    show (model);
    for (int i = 0; i < 5; ++i)
    {
        ElectricRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
        show (model);
    }
    EXPECT_EQ (memory().trail.count, 6);
    show (model);   // no step: nothing recorded
    EXPECT_EQ (memory().trail.count, 6);
    ElectricRoom::launchTracer (room.state, room.parameters, { 0.0, 1.0 }, 0);
    show (model);
    EXPECT_EQ (memory().trail.count, 1);
}

// Once the map stands still it comes from a kept picture: after a charge moves and the map stands
// again the view shows what a view opened there shows.
TEST_F (ElectricPanelTest, KeptMapFollowsAMovedCharge)
{
    const auto map = area().getSmallestIntegerContainer();
    paintOwnPicture (*view, now);
    const auto before = paintOwnPicture (*view, now);
    auto model = bench;
    model.section<ElectricRoom>().parameters.charges[0].x += 0.6f;
    show (model);
    paintOwnPicture (*view, now);
    const auto after = paintOwnPicture (*view, now);

    EXPECT_TRUE (samePixels (after, paintOwnPicture (*freshView (model), now), map));
    EXPECT_FALSE (samePixels (before, after, map));
}
} // namespace kinetara::test
