#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/FaradayPanel.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    LabModel coilModel()
    {
        LabModel model;
        model.room = FaradayRoom::index;
        return model;
    }
} // namespace

TEST_F (ViewTest, TheRailMappingInvertsAndSpansTwoHundredMillimetresEachWay)
{
    show (coilModel());
    const auto scene = faraday_panel::sceneArea (*view);
    for (const double mm : { -200.0, -37.5, 0.0, 120.0, 200.0 })
        EXPECT_NEAR (faraday_panel::screenToRail (*view, faraday_panel::railToScreen (*view, mm)), mm, 1e-3);
    EXPECT_NEAR (faraday_panel::railToScreen (*view, 200.0) - faraday_panel::railToScreen (*view, -200.0), 0.86f * scene.getWidth(), 1e-3f);
    EXPECT_NEAR (faraday_panel::railToScreen (*view, 0.0), scene.getCentreX(), 1e-3f);
}

// A press in the scene moves the release position under the pointer at once, a drag follows
// within the rail's ends, letting go releases the magnet; presses elsewhere do nothing.
TEST_F (ViewTest, PullingTheMagnetSetsItsOffsetAndLettingGoReleasesIt)
{
    show (coilModel());
    const auto scene = faraday_panel::sceneArea (*view);
    auto* offset = link.findParameter ("faradayRelease");
    const auto written = [offset] { return offset->convertFrom0to1 (offset->getValue()); };
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool takes;
    };
    const Case cases[] { { "on the rail", { faraday_panel::railToScreen (*view, 75.0), scene.getCentreY() }, true },
                         { "inside the margin", { scene.getX() + 4.0f, scene.getCentreY() }, false },
                         { "below the scene", { scene.getCentreX(), scene.getBottom() + 30.0f }, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        offset->setValueNotifyingHost (offset->convertTo0to1 (-120.0f));
        view->mouseDown (press (c.at, left()));
        EXPECT_EQ (view->dragState().dragId, c.takes ? faraday_panel::magnetDrag : 0);
        EXPECT_NEAR (written(), c.takes ? 75.0f : -120.0f, 0.06f);
        if (c.takes)
        {
            view->mouseDrag (press ({ scene.getRight() - 9.0f, scene.getCentreY() }, left()));
            EXPECT_NEAR (written(), 200.0f, 0.06f);
        }
        view->mouseUp (press (c.at, left()));
        ASSERT_EQ (link.posted.size(), c.takes ? 1u : 0u);
        if (c.takes)
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }
}

// Before a release, and while held, the magnet is shown at rest at its release position.
TEST_F (ViewTest, TheHeldOrWaitingMagnetIsShownAtItsReleasePositionAtRest)
{
    auto model = coilModel();
    auto& room = model.section<FaradayRoom>();
    room.parameters.release = 60.0f;
    struct Case
    {
        const char* what;
        bool released, held, open;
        bool atRelease;
    };
    const Case cases[] { { "waiting", false, false, false, true }, { "held", true, true, false, true },
                         { "swinging", true, false, false, false }, { "swinging, open", true, false, true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        room.state = {};
        room.parameters.open = c.open;
        if (c.released)
        {
            FaradayRoom::releaseMagnet (room.state, -150.0, 0);
            for (int i = 0; i < 200; ++i)
                FaradayRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
        }
        room.state.I = 0.02;   // the current shown unless the circuit is open
        const auto shown = faraday_panel::shownValues (room, c.held);
        EXPECT_EQ (shown.state.x == 0.06, c.atRelease);
        EXPECT_EQ (shown.emf == 0.0, c.atRelease);
        EXPECT_EQ (shown.current == 0.0, c.open);
        EXPECT_NEAR (shown.flux, FaradayRoom::fluxAt (room.parameters, shown.state.x).linkage * 1000.0, 1e-12);
    }
}

// The trace takes a sample per new step of a running magnet, empties on a new release or a clock
// that went back, and its scales never fall below 5 mV and 2 mA.
TEST_F (ViewTest, TheCoilTraceRecordsOnlyNewStepsOfTheRunningMagnet)
{
    auto model = coilModel();
    auto& s = model.section<FaradayRoom>().state;
    const auto& trace = view->histories().faradayTrace;
    struct Step
    {
        const char* what;
        std::uint64_t runs, steps;
        bool running;
        int count;
    };
    const Step steps[] { { "at rest", 0, 0, false, 0 },  { "released", 1, 1, true, 1 },   { "the same step", 1, 1, true, 1 },
                         { "moving on", 1, 5, true, 2 }, { "stopped", 1, 6, false, 2 },   { "clock back", 1, 3, true, 1 },
                         { "a new release", 2, 4, true, 1 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        s.runs = step.runs;
        s.steps = step.steps;
        s.running = step.running;
        s.x = -0.01;
        s.v = 0.1;
        show (model);
        EXPECT_EQ (trace.count, step.count);
    }
    EXPECT_NEAR (trace.newest().time, 4.0 / 360.0, 1e-12);
    EXPECT_NEAR (trace.newest().voltage, 1000.0 * FaradayRoom::measure (model.section<FaradayRoom>().parameters, s), 1e-9);

    const auto [vs, is] = faraday_panel::traceScales (*view, faraday_panel::windowSeconds);
    EXPECT_EQ (vs, std::max (5.0, std::abs (trace.newest().voltage)));
    EXPECT_EQ (is, 2.0);
    EXPECT_TRUE (view->getTooltip().contains ("magnet"));
}
} // namespace kinetara::test

namespace kinetara::test
{
// The mode and the turns are drawn once with the backdrop: a change of either shows at the next
// paint as it does in a view that never showed the old setting.
TEST_F (ViewTest, AChangedModeOrTurnCountShowsAtTheNextPaint)
{
    const auto differing = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    const auto scene = faraday_panel::sceneArea (*view).toNearestInt();
    // Where the mode and the turns are written: the header's right-hand block, the scene's top left.
    const juce::Rectangle<int> modeText { panelWidth - 175, 17, 154, 18 }, turnsText { scene.getX() + 10, scene.getY() + 10, 120, 16 };
    struct Case
    {
        const char* what;
        void (*change) (FaradayRoom::Parameters&);
        juce::Rectangle<int> text;
    };
    const Case cases[] { { "open circuit", [] (FaradayRoom::Parameters& p) { p.open = true; }, modeText },
                         { "motor drive", [] (FaradayRoom::Parameters& p) { p.drive = true; }, modeText },
                         { "turns", [] (FaradayRoom::Parameters& p) { p.turns = 300; }, turnsText } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = coilModel();
        show (model);
        const auto before = paintView (*view, now);
        c.change (model.section<FaradayRoom>().parameters);
        show (model);
        const auto after = paintView (*view, now);

        EXPECT_GT (differing (before, after, c.text), 0);
        EXPECT_EQ (differing (after, paintedFresh (model), after.getBounds()), 0);
    }
}
} // namespace kinetara::test
