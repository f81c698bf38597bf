#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/JetPanel.h"

namespace kinetara::test
{
namespace
{
    using Room = JetRoom;

    LabModel jetModel (int mode = 2, double length = 28.0)
    {
        LabModel model;
        model.room = Room::index;
        auto& room = model.section<Room>();
        room.parameters.length = length;
        room.parameters.scales = Room::configure (room.parameters);
        Room::seedWave (room.heap, room.parameters, mode, false);
        Room::display (room.parameters, room.state, room.heap, room.view);
        return model;
    }

    juce::Rectangle<float> bounds() { return { 0.0f, 0.0f, (float) panelWidth, (float) panelHeight }; }
} // namespace

TEST (JetPanelGeometry, AreasAtTheLargeWindow)
{
    const auto b = bounds();
    // e = 1136, the column 0.327 e = 371.5 held at 264.
    EXPECT_EQ (jet_panel::sceneArea (b), (juce::Rectangle<float> { 24, 62, 1136 - 278, 740 - 62 - 157 }));
    EXPECT_EQ (jet_panel::plotArea (b), (juce::Rectangle<float> { 24, 62 + 521 + 26, 858, 740 - 33 - (62 + 521 + 26) }));
    EXPECT_EQ (jet_panel::columnArea (b), (juce::Rectangle<float> { 896, 62, 264, 740 - 33 - 62 }));
    EXPECT_EQ (jet_panel::dispersionChart (b), (juce::Rectangle<float> { 910, 90, 236, 158 }));
    EXPECT_FLOAT_EQ (jet_panel::radiusScale (b), 0.225f * 521.0f);

    const Room::Parameters p;
    const float ya = 62 + 521 / 2.0f, s = 0.225f * 521.0f;
    EXPECT_EQ (jet_panel::probeTab (b, p, true), (juce::Point<float> (44.0f + 0.24f * 818.0f, 583.0f - 20.0f)));
    EXPECT_EQ (jet_panel::probeTab (b, p, false), (juce::Point<float> (44.0f + 0.69f * 818.0f, 583.0f - 38.0f)));
    EXPECT_EQ (jet_panel::gateTab (b, p, true), (juce::Point<float> (44.0f, ya - s * 0.76f)));
    EXPECT_EQ (jet_panel::gateTab (b, p, false), (juce::Point<float> (44.0f + 818.0f, ya - s * 1.26f)));

    // A view too small for a jet has empty areas, not negative ones.
    for (const auto& small : { juce::Rectangle<float> { 0, 0, 40, 30 }, juce::Rectangle<float> { 0, 0, 300, 200 } })
    {
        SCOPED_TRACE (small.toString());
        for (const auto& area : { jet_panel::sceneArea (small), jet_panel::plotArea (small), jet_panel::columnArea (small), jet_panel::dispersionChart (small) })
        {
            EXPECT_GE (area.getWidth(), 0.0f);
            EXPECT_GE (area.getHeight(), 0.0f);
        }
    }
}

// The status line by the run's state and the seeded mode's wave number; the readouts in the
// column's order.
TEST (JetPanelTexts, StatusAndReadouts)
{
    const struct
    {
        int mode, stop;
        double length;
        const char* text;
    } cases[] {
        { 2, 0, 28.0, "LONG WAVE  /  GROWTH REGION" },         // kR = 2 pi 3 / 28 = 0.67
        { 4, 0, 28.0, "SHORT WAVE  /  OSCILLATION REGION" },   // kR = 1.35
        { 6, 0, 20.0, "SHORT WAVE  /  OSCILLATION REGION" },
        { 0, 1, 28.0, "NECK LIMIT REACHED" },
        { 6, 2, 20.0, "NUMERICAL HOLD" },
    };
    for (const auto& c : cases)
    {
        auto model = jetModel (c.mode, c.length);
        model.section<Room>().heap.stop = c.stop;
        EXPECT_EQ (jet_panel::statusText (model.section<Room>()), c.text) << c.mode;
    }

    auto model = jetModel();
    auto& room = model.section<Room>();
    room.heap.time = 10.0;
    Room::display (room.parameters, room.state, room.heap, room.view);
    const auto values = jet_panel::readoutValues (room);
    const juce::String expected[] { "9.33 R", "0.0042", juce::String (std::sqrt (0.95) * 0.8, 3) + " mm", "", "", "26.64 ms", "0.0250 R", "1.00000" };
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE (expected[i].isEmpty() || values[i] == expected[i]) << i << ": " << values[i];
    EXPECT_TRUE (values[3].endsWith (" mm"));
}

// The inviscid curve is cached once: zero at kR 0 and 1, its peak near 0.7, nothing past 1.
TEST (JetPanelTexts, RayleighTableAndModePicking)
{
    const auto& table = jet_panel::rayleighTable();
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_NEAR (table[30], 0.0f, 1e-6f);   // kR = 1
    EXPECT_NEAR (table[21], std::sqrt (0.1178f), 2e-3f);   // kR = 0.7
    EXPECT_EQ (table[60], 0.0f);
    EXPECT_EQ (&table, &jet_panel::rayleighTable());

    const Room::Parameters p;   // a 28-radius cell: kR = 2 pi n / 28
    const struct
    {
        double kR;
        int mode;
    } picks[] { { 0.0, 0 }, { 0.224, 0 }, { 0.5, 1 }, { 0.673, 2 }, { 1.0, 3 }, { 1.2, 4 }, { 3.0, 6 }, { 4.0, 6 } };
    for (const auto& pick : picks)
        EXPECT_EQ (jet_panel::nearestMode (p, pick.kR), pick.mode) << pick.kR;
    // Halfway between one wave (0.224) and two (0.449) keeps the fewer.
    EXPECT_EQ (jet_panel::nearestMode (p, 0.5 * (jet_panel::modeWaveNumber (p, 0) + jet_panel::modeWaveNumber (p, 1))), 0);
}

// The probe and gate tabs start their drags; a press in the chart picks a mode; a press in the
// liquid pulses it forward with the left button and backward with the right.
TEST_F (ViewTest, JetPressesDragTabsPickModesAndPulse)
{
    const auto b = bounds();
    const Room::Parameters p;
    const struct
    {
        juce::Point<float> at;
        std::int32_t id;
        const char* parameter;
        juce::Point<float> to;
        float value;
    } tabs[] {
        { jet_panel::probeTab (b, p, true), jet_panel::probeDragA, "jetProbeA", { 44.0f + 0.5f * 818.0f, 300.0f }, 0.5f },
        { jet_panel::probeTab (b, p, false), jet_panel::probeDragB, "jetProbeB", { 1000.0f, 300.0f }, 1.0f },
        { jet_panel::gateTab (b, p, true), jet_panel::neckDrag, "jetNeck", { 300.0f, 322.5f + 0.5f * 117.225f }, 0.5f },
        { jet_panel::gateTab (b, p, false), jet_panel::bulgeDrag, "jetBulge", { 300.0f, 322.5f - 3.0f * 117.225f }, 1.58f },
    };
    for (const auto& tab : tabs)
    {
        SCOPED_TRACE (tab.parameter);
        show (jetModel());
        view->mouseDown (press (tab.at + juce::Point<float> (4.0f, 4.0f), left()));
        EXPECT_EQ (view->dragState().dragId, tab.id);
        view->mouseDrag (press (tab.to, left()));
        EXPECT_NEAR (plain (tab.parameter), tab.value, 2e-3);
        view->mouseUp (press (tab.to, left()));
    }

    show (jetModel());
    const auto chart = jet_panel::dispersionChart (b);
    view->mouseDown (press ({ chart.getX() + 0.95f * chart.getWidth() / 4.0f, chart.getCentreY() }, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_EQ (plain ("jetMode"), 3.0f);   // four waves, kR 0.90
    view->mouseDown (press ({ chart.getX(), chart.getY() + 2.0f }, left()));
    EXPECT_EQ (plain ("jetMode"), 0.0f);

    const auto scene = jet_panel::sceneArea (b);
    link.posted.clear();
    view->mouseDown (press ({ 44.0f + 0.25f * 818.0f, scene.getY() + 40.0f }, left()));
    view->mouseDown (press ({ 44.0f + 0.75f * 818.0f, scene.getBottom() - 1.0f }, right()));
    view->mouseDown (press ({ 43.0f, scene.getCentreY() }, left()));   // left of the cell
    ASSERT_EQ (link.posted.size(), 2u);
    EXPECT_EQ (link.posted[0].code, 130);
    EXPECT_NEAR (link.posted[0].x, 0.25f, 1e-5f);
    EXPECT_EQ (link.posted[0].y, 0.0f);
    EXPECT_EQ (link.posted[1].code, 131);
    EXPECT_NEAR (link.posted[1].x, 0.75f, 1e-5f);
    EXPECT_TRUE (view->dragState().idle());
}

// A scene with no width or height has no mapping: the drags write nothing and a press posts nothing.
TEST_F (ViewTest, JetDragsWithoutAScaleWriteNothing)
{
    view->setBounds (0, 0, 60, 180);   // the scene is 0 wide and 0 high
    show (jetModel());
    link.posted.clear();
    const float before = plain ("jetProbeA");
    view->mouseDown (press (jet_panel::probeTab (view->getLocalBounds().toFloat(), {}, true), left()));
    EXPECT_EQ (view->dragState().dragId, jet_panel::probeDragA);
    view->mouseDrag (press ({ 50.0f, 100.0f }, left()));
    EXPECT_EQ (plain ("jetProbeA"), before);
    view->mouseUp (press ({ 50.0f, 100.0f }, left()));
    view->mouseDown (press ({ 24.0f, 62.0f }, right()));
    EXPECT_TRUE (link.posted.empty());
    view->setBounds (0, 0, panelWidth, panelHeight);
}

// The history restarts with a new run or a clock gone back, grows while the time moves and
// while a probe moves with the time standing still, and stands still otherwise.
TEST_F (ViewTest, JetHistoryFollowsRunsTimeAndProbes)
{
    RoomRun run (Room::index);
    const auto count = [&] {
        const auto* memory = view->findPanelMemory<jet_panel::Memory>();
        return memory == nullptr ? 0 : memory->history.count;
    };
    for (int i = 0; i < 10; ++i)
    {
        run.advance (6);
        show (run.model);
    }
    EXPECT_EQ (count(), 10);
    show (run.model);
    EXPECT_EQ (count(), 10);
    auto& room = run.model.section<Room>();
    room.parameters.probeB = 0.1;
    Room::display (room.parameters, room.state, room.heap, room.view);
    show (run.model);
    EXPECT_EQ (count(), 11);

    const auto window = jet_panel::timeWindow (room, view->findPanelMemory<jet_panel::Memory>());
    EXPECT_EQ (window.second, std::max (room.heap.time, 14.0));
    EXPECT_LE (window.first, window.second - 12.0);

    room.heap.time -= 0.01;
    show (run.model);
    EXPECT_EQ (count(), 1);
    run.advance (6);
    show (run.model);
    EXPECT_EQ (count(), 2);
    Room::seedWave (room.heap, room.parameters, 2, false);
    Room::display (room.parameters, room.state, room.heap, room.view);
    show (run.model);
    EXPECT_EQ (count(), 1);

    // An empty history spans [0, max (time, 14)].
    EXPECT_EQ (jet_panel::timeWindow (room, nullptr), (std::pair<double, double> { 0.0, 14.0 }));
}

// The scene's ground under the liquid and the liquid's row colours are kept for the view's size:
// after a resize the liquid is drawn over the new ground in the new colours, as a view that
// never had the old size draws it.
TEST_F (ViewTest, JetKeptLiquidFollowsTheViewsSize)
{
    RoomRun run (Room::index);
    run.advance (60);
    show (run.model);
    for (const auto size : { juce::Point<int> { panelWidth, panelHeight }, juce::Point<int> { 1400, 900 }, juce::Point<int> { 1000, 620 } })
    {
        view->setBounds (0, 0, size.x, size.y);
        const auto shown = paintView (*view, now);
        const auto expected = paintedFresh (run.model);
        EXPECT_TRUE (samePixels (shown, expected, expected.getBounds())) << size.x;
        EXPECT_TRUE (samePixels (paintOwnPicture (*view, now), paintOwnPicture (*freshView (run.model), now), expected.getBounds())) << size.x;
    }
    view->setBounds (0, 0, panelWidth, panelHeight);
}

// The growth chart is kept between paints: after the Ohnesorge number, the span or the seeded
// mode changes, the chart shows what a view that never showed the old ones does.
TEST_F (ViewTest, JetKeptChartFollowsTheSettings)
{
    RoomRun run (Room::index);
    run.advance (6);
    auto& room = run.model.section<Room>();
    const auto chart = jet_panel::dispersionChart (bounds()).getSmallestIntegerContainer();
    juce::Image last;
    for (int step = 0; step < 4; ++step)
    {
        if (step == 1)
        {
            room.parameters.viscosity = 40.0;
            room.parameters.scales = Room::configure (room.parameters);
        }
        if (step == 2)
            room.parameters.length = 16.0;
        if (step == 3)
            room.heap.mode = 5;
        show (run.model);
        const auto shown = paintView (*view, now);
        EXPECT_TRUE (samePixels (shown, paintedFresh (run.model), chart)) << step;
        if (last.isValid())
        {
            EXPECT_FALSE (samePixels (shown, last, chart)) << step;
        }
        last = shown;
    }
}
} // namespace kinetara::test
