#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/RelativityPanel.h"

namespace kinetara::test
{
TEST (RelativityPanelTexts, PhaseFollowsTheJourney)
{
    const struct
    {
        double t;
        bool running;
        const char* phase;
    } cases[] {
        { 0.0, false, "AT THE STATION" },
        { 2.0, true, "OUTBOUND" },
        { 4.0, true, "OUTBOUND" },
        { 4.01, true, "RETURN LEG" },
        { 8.0 - 1e-10, true, "REUNITED" },
        { 8.0, false, "REUNITED" },   // whether or not it still runs
        { 3.0, false, "AT THE STATION" },
    };
    for (const auto& c : cases)
    {
        RoomSection<RelativityRoom> room;
        room.state.t = c.t;
        room.state.running = c.running ? 1 : 0;
        EXPECT_EQ (relativity_panel::phaseText (room), juce::String (c.phase)) << c.t;
    }
}

class RelativityPanelTest : public ViewTest
{
protected:
    LabModel model;

    RelativityPanelTest()
    {
        model.room = RelativityRoom::index;
        show (model);
    }

    const RelativityRoom::Parameters& parameters() const { return model.section<RelativityRoom>().parameters; }
    juce::Point<float> at (double x, double t) const
    {
        return relativity_panel::toScreen (view->getLocalBounds().toFloat(), parameters(), x, t);
    }
    float speed()
    {
        auto* p = processor.getParameterTree().getParameter ("relativitySpeed");
        return p->convertFrom0to1 (p->getValue());
    }
};

// The turnaround keeps its grab offset and sets the speed from its distance at the turn; the
// departure marker starts the clocks; elsewhere a press does nothing.
TEST_F (RelativityPanelTest, TheTurnaroundSetsTheSpeedAndTheDepartureStartsTheClocks)
{
    const auto& p = parameters();
    const auto turn = at (RelativityRoom::shipDistance (p, p.T), p.T);
    const float grab = 10.0f;
    view->mouseDown (press (turn + juce::Point<float> (grab, 5.0f), left()));
    EXPECT_EQ (view->dragState().dragId, relativity_panel::turnaroundDrag);
    EXPECT_TRUE (link.posted.empty());

    const struct
    {
        float speed;   // where the handle is taken to, as a speed
        float expected;
    } drags[] { { 0.5f, 0.5f }, { 0.25f, 0.25f }, { 1.4f, 0.95f }, { -0.3f, 0.0f } };
    for (const auto& d : drags)
    {
        view->mouseDrag (press (at (d.speed * p.T, p.T) + juce::Point<float> (grab, 0.0f), left()));
        EXPECT_NEAR (speed(), d.expected, 0.001f) << d.speed;
    }
    view->mouseUp (press (turn, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());

    const auto departure = at (0.0, 0.0);
    for (const auto& [offset, posts] : { std::pair { 18.0f, true }, std::pair { 19.0f, false } })
    {
        link.posted.clear();
        view->mouseDown (press (departure + juce::Point<float> (0.0f, offset), left()));
        view->mouseUp (press (departure, left()));
        EXPECT_EQ (link.posted.size(), posts ? 1u : 0u) << offset;
        if (posts && ! link.posted.empty())
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }
    EXPECT_TRUE (view->getTooltip().startsWith ("Click the departure marker"));
}

// The pulses and the light clock's photon move with the journey; a small view still draws.
TEST_F (RelativityPanelTest, TheJourneyRedrawsTheDiagramAndSmallViewsStillDraw)
{
    auto flown = model;
    auto& room = flown.section<RelativityRoom>();
    RelativityRoom::launchJourney (room.state);
    for (int i = 0; i < 3 * 360; ++i)
        RelativityRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
    const auto idle = paintView (*view, now);
    show (flown);
    const auto moving = paintView (*view, now);
    const auto diagram = relativity_panel::diagramArea (view->getLocalBounds().toFloat()).toNearestInt();
    EXPECT_FALSE (samePixels (idle, moving, diagram));

    for (const auto size : { juce::Point<int> (80, 740), juce::Point<int> (1184, 120), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
// The grid's labels are kept with the frame's picture: after the leg's length changes, the view
// draws what a view that never showed the old length does.
TEST_F (RelativityPanelTest, AChangedLegRedrawsTheKeptGrid)
{
    const auto before = paintView (*view, now);
    model.section<RelativityRoom>().parameters.T = 6.5f;
    show (model);
    const auto after = paintView (*view, now);

    const auto expected = paintedFresh (model);
    EXPECT_TRUE (samePixels (after, expected, expected.getBounds()));
    const auto diagram = relativity_panel::diagramArea (view->getLocalBounds().toFloat()).getSmallestIntegerContainer();
    EXPECT_FALSE (samePixels (before, after, diagram.withX (diagram.getX() - 4).withWidth (32)));   // the time labels
}
} // namespace kinetara::test
