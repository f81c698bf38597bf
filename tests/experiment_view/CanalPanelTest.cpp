#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/CanalPanel.h"

namespace kinetara::test
{
namespace
{
    RoomSection<CanalRoom> sectionWith (std::vector<std::pair<double, double>> waves, bool reference)
    {
        RoomSection<CanalRoom> room;
        auto& p = room.parameters;
        p.count = (int) waves.size();
        for (size_t i = 0; i < waves.size(); ++i)
        {
            p.heights[i] = waves[i].first;
            p.starts[i] = waves[i].second;
        }
        p.reference = reference;
        p.solution = CanalRoom::configure (p);
        CanalRoom::restart (room.state, p, true);
        CanalRoom::display (p, room.state, room.view);
        return room;
    }
} // namespace

TEST (CanalPanelGeometry, AreasAtTheLargeWindow)
{
    const juce::Rectangle<float> b { 0, 0, 1184, 740 };
    // e = 1136, the column 0.32 e = 363.52 held at 255.
    EXPECT_EQ (canal_panel::sceneArea (b), (juce::Rectangle<float> { 24, 61, 1136 - 269, 740 - 61 - 161 }));
    EXPECT_EQ (canal_panel::waterArea (b), (juce::Rectangle<float> { 40, 89, 867 - 32, 518 - 28 - 65 }));
    const auto plot = canal_panel::plotArea (b);
    EXPECT_FLOAT_EQ (plot.getY(), 61 + 518 + 31);
    EXPECT_FLOAT_EQ (plot.getBottom(), 740 - 31);
    // A view too small for a canal has empty areas, not negative ones.
    for (const auto& small : { juce::Rectangle<float> { 0, 0, 40, 30 }, juce::Rectangle<float> { 0, 0, 300, 200 } })
    {
        EXPECT_GE (canal_panel::waterArea (small).getWidth(), 0.0f);
        EXPECT_GE (canal_panel::waterArea (small).getHeight(), 0.0f);
        EXPECT_GE (canal_panel::plotArea (small).getHeight(), 0.0f);
    }
}

// The scale stays at 0.34 without the overlay whatever the heights; with it the water fits the
// summed free profiles, and an inactive (coincident) soliton adds nothing.
TEST (CanalPanelGeometry, HeightScaleFollowsTheOverlay)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<double, double>> waves;
        bool reference;
        double scale;
    } cases[] {
        { "overlay off, tall waves", { { 0.27, -10.0 }, { 0.2, 5.0 } }, false, 0.34 },
        { "overlay on, small waves", { { 0.1, -10.0 }, { 0.05, 5.0 } }, true, 0.34 },
        { "overlay on, tall waves", { { 0.27, -10.0 }, { 0.2, 5.0 } }, true, 1.06 * 0.47 },
        { "overlay on, a coincident third", { { 0.27, -10.0 }, { 0.2, 5.0 }, { 0.2, 15.0 } }, true, 1.06 * 0.47 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto room = sectionWith (c.waves, c.reference);
        EXPECT_NEAR (canal_panel::heightScale (room), c.scale, 1e-6);
    }
}

TEST (CanalPanelTexts, CrestsShiftsAndTime)
{
    EXPECT_EQ (canal_panel::crestText (1), "1 CREST");
    EXPECT_EQ (canal_panel::crestText (0), "0 CRESTS");
    EXPECT_EQ (canal_panel::crestText (2), "2 CRESTS");

    const auto room = sectionWith ({ { 0.24, -15.0 }, { 0.075, 2.5 }, { 0.075, 16.0 } }, true);
    const auto& p = room.parameters;
    const auto& s = p.solution.solitons;
    const struct
    {
        const char* what;
        juce::String text, expected;
    } cases[] {
        { "the faster moves ahead", canal_panel::shiftText (p, s[0]), "+" + juce::String (s[0].shift * p.depth, 3) + " m" },
        { "the slower falls back", canal_panel::shiftText (p, s[1]), juce::String (s[1].shift * p.depth, 3) + " m" },
        { "a coincident height", canal_panel::shiftText (p, s[2]), "Coincident speed" },
        { "no shift at all", canal_panel::shiftText (p, CanalRoom::Soliton { .active = true }), "0.000 m" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected) << c.what;
    EXPECT_TRUE (canal_panel::shiftText (p, s[1]).startsWith ("-"));

    CanalRoom::State at;
    at.time = 100.0;
    // 100 time units of 0.8 m at 2.8 m/s, and the 52-depth span in metres.
    EXPECT_EQ (canal_panel::timeText (p, at), juce::String (100.0 * p.depth / p.solution.waveSpeed, 2) + " s   /   41.6 m");
}

TEST (CanalPanelWaterfall, RowColoursFollowTheBands)
{
    EXPECT_EQ (canal_panel::waterfallColour (0.0f), juce::Colour (0xff0b1520));
    EXPECT_EQ (canal_panel::waterfallColour (-0.1f), juce::Colour (0xff0b1520));
    EXPECT_EQ (canal_panel::waterfallColour (0.28f), juce::Colour (0xfff6d59c));
    EXPECT_EQ (canal_panel::waterfallColour (1.0f), juce::Colour (0xfff6d59c));
    // sqrt (u) = 0.4 and 0.83 at the band edges.
    EXPECT_EQ (canal_panel::waterfallColour (0.28f * 0.16f), juce::Colour (0xff215a83));
    EXPECT_EQ (canal_panel::waterfallColour (0.28f * 0.83f * 0.83f), juce::Colour (0xff74e9d3));
}

class CanalPanelTest : public ViewTest
{
protected:
    LabModel model;

    CanalPanelTest()
    {
        model.room = CanalRoom::index;
        model.section<CanalRoom>() = sectionWith ({ { 0.24, -15.0 }, { 0.075, 2.5 } }, true);
        show (model);
    }

    RoomSection<CanalRoom>& room() { return model.section<CanalRoom>(); }
    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    const canal_panel::Memory* memory() const { return view->findPanelMemory<canal_panel::Memory>(); }

    void advance (double units)
    {
        auto& r = room();
        r.state.time += units;
        CanalRoom::display (r.parameters, r.state, r.view);
        show (model);
    }
};

// Each handle, tab and the level by its own id; the pointer's place across the canal sets the
// value, the level maps the pointer's height through the height scale.
TEST_F (CanalPanelTest, HandlesTabsAndLevelFollowThePointer)
{
    const auto b = bounds();
    const auto S = canal_panel::sceneArea (b);
    const auto W = canal_panel::waterArea (b);
    const float Hw = W.getHeight();
    const double scale = canal_panel::heightScale (room());
    const float atQuarter = S.getX() + 16.0f + 0.25f * (S.getWidth() - 32.0f);
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        float afterDrag;
    } cases[] {
        { "start B to a quarter", canal_panel::sourceHandle (b, room(), 1), { atQuarter, 700.0f }, canal_panel::startDrag, "canalStartB", -0.25f * 52.0f },
        { "start A past the left end", canal_panel::sourceHandle (b, room(), 0) + juce::Point<float> { 12.0f, 0.0f }, { 0.0f, 0.0f }, canal_panel::startDrag,
          "canalStartA", -26.0f },
        { "gauge A to a quarter", canal_panel::gaugeTab (b, room(), true), { atQuarter, 0.0f }, canal_panel::gaugeDragA, "canalGateA", 0.25f },
        { "gauge B past the right end", canal_panel::gaugeTab (b, room(), false), { 1184.0f, 0.0f }, canal_panel::gaugeDragB, "canalGateB", 1.0f },
        { "level to 0.1", canal_panel::levelTab (b, room()), { 0.0f, W.getBottom() - (float) (0.1 / scale) * Hw }, canal_panel::levelDrag,
          "canalThreshold", 0.1f },
        { "level to the floor", canal_panel::levelTab (b, room()), { 0.0f, 739.0f }, canal_panel::levelDrag, "canalThreshold", 0.015f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const float before = plain (c.parameter);
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        EXPECT_EQ (plain (c.parameter), before);   // no jump at the press
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
        auto* p = processor.getParameterTree().getParameter (c.parameter);
        p->setValueNotifyingHost (p->getDefaultValue());
    }
    EXPECT_TRUE (link.posted.empty());
}

// A start handle reaches ±span/2 at the canal's ends, limited to ±42 for the widest span.
TEST_F (CanalPanelTest, StartHandlesStopAtTheCanalEndsAndTheLimit)
{
    for (const double span : { 52.0, 85.0 })
    {
        SCOPED_TRACE (span);
        room().parameters.span = span;
        show (model);
        view->mouseDown (press (canal_panel::sourceHandle (bounds(), room(), 0), left()));
        view->mouseDrag (press ({ 1184.0f, 700.0f }, left()));
        EXPECT_NEAR (plain ("canalStartA"), std::min (span / 2.0, 42.0), 0.01);
        view->mouseUp (press ({ 1184.0f, 700.0f }, left()));
    }
}

// Only the right button, a missing handle or a miss leave everything alone; no press posts.
TEST_F (CanalPanelTest, PressesThatTakeNothing)
{
    const auto b = bounds();
    auto third = sectionWith ({ { 0.24, -15.0 }, { 0.075, 2.5 }, { 0.038, 16.0 } }, true);
    const auto cHandle = canal_panel::sourceHandle (b, third, 2);
    const struct
    {
        const char* what;
        juce::Point<float> at;
        juce::ModifierKeys mods;
    } cases[] {
        { "the right button on gauge A", canal_panel::gaugeTab (b, room(), true), right() },
        { "soliton C's place with two waves", cHandle, left() },
        { "14 px from the level tab", canal_panel::levelTab (b, room()) + juce::Point<float> { 0.0f, 14.0f }, left() },
        { "open water", canal_panel::waterArea (b).getCentre(), left() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->mouseDown (press (c.at, c.mods));
        EXPECT_TRUE (view->dragState().idle());
        view->mouseUp (press (c.at, c.mods));
    }
    EXPECT_TRUE (link.posted.empty());

    // 13 px away still takes the level (inclusive).
    view->mouseDown (press (canal_panel::levelTab (b, room()) + juce::Point<float> { 13.0f, 0.0f }, left()));
    EXPECT_EQ (view->dragState().dragId, canal_panel::levelDrag);
    view->mouseUp (press ({}, left()));
}

// In a view too small to have a canal the mappings' divisors are zero: a drag writes nothing.
TEST_F (CanalPanelTest, ADragWithoutACanalWritesNothing)
{
    view->setBounds (0, 0, 60, 190);
    show (model);
    const auto b = bounds();
    for (const auto& [at, parameter] : { std::pair { canal_panel::levelTab (b, room()), "canalThreshold" },
                                         std::pair { canal_panel::gaugeTab (b, room(), true), "canalGateA" } })
    {
        SCOPED_TRACE (parameter);
        const float before = plain (parameter);
        view->mouseDown (press (at, left()));
        ASSERT_NE (view->dragState().dragId, 0);
        view->mouseDrag (press (at + juce::Point<float> { 0.0f, -30.0f }, left()));
        view->mouseDrag (press (at + juce::Point<float> { 30.0f, 0.0f }, left()));
        EXPECT_EQ (plain (parameter), before);
        view->mouseUp (press (at, left()));
    }
}

// One row per change of the room time; a restart, a clock that went back, a change of span or a
// visit to another room starts the image again.
TEST_F (CanalPanelTest, TheWaterfallGrowsAndStartsAgain)
{
    ASSERT_NE (memory(), nullptr);
    EXPECT_EQ (memory()->rows, 1);
    show (model);   // the same time again: no row
    EXPECT_EQ (memory()->rows, 1);
    for (int i = 0; i < 200; ++i)
        advance (1.0);
    EXPECT_EQ (memory()->rows, canal_panel::waterfallRows);
    EXPECT_EQ (memory()->head, 201 % canal_panel::waterfallRows);

    const struct
    {
        const char* what;
        void (*change) (LabModel&);
    } cases[] {
        { "a new run", [] (LabModel& m) { ++m.section<CanalRoom>().state.runs; } },
        { "the clock went back", [] (LabModel& m) { m.section<CanalRoom>().state.time -= 10.0; } },
        { "a new span", [] (LabModel& m) { m.section<CanalRoom>().parameters.span += 1.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (int i = 0; i < 5; ++i)
            advance (1.0);
        ASSERT_GT (memory()->rows, 1);
        c.change (model);
        show (model);
        EXPECT_EQ (memory()->rows, 1);
        EXPECT_EQ (memory()->head, 1);
    }
    // A change of threshold leaves it.
    advance (1.0);
    room().parameters.threshold = 0.1;
    advance (1.0);
    EXPECT_EQ (memory()->rows, 3);

    LabModel other;
    other.room = CircuitRoom::index;
    show (other);
    show (model);
    EXPECT_EQ (memory()->rows, 1);
}

// The status readouts follow the record: a crossed gauge lights its tab, the overlay is drawn only
// when switched on, and the wrapped ring still paints (two pieces, no gap).
TEST_F (CanalPanelTest, StatusShowsInThePicture)
{
    const auto b = bounds();
    const auto tabArea = [&] (bool isA) { return juce::Rectangle<float> (17.0f, 14.0f).withCentre (canal_panel::gaugeTab (b, room(), isA)).toNearestInt(); };
    const auto before = paintView (*view, now);
    room().state.gaugeA = 1;
    show (model);
    const auto lit = paintView (*view, now);
    EXPECT_FALSE (samePixels (before, lit, tabArea (true)));
    EXPECT_TRUE (samePixels (before, lit, tabArea (false)));

    const auto water = canal_panel::waterArea (b).toNearestInt();
    room().parameters.reference = false;
    show (model);
    room().parameters.reference = true;
    const auto withoutOverlay = paintView (*view, now);
    EXPECT_FALSE (samePixels (lit, withoutOverlay, water));

    for (int i = 0; i < 250; ++i)
        advance (1.0);
    ASSERT_NE (memory()->head, 0);
    const auto plot = canal_panel::plotArea (b).toNearestInt().reduced (16, 7);
    const auto wrapped = paintView (*view, now);
    EXPECT_GT (distinctColours (wrapped.getClippedImage (plot)), 8);
}

// A full history covers the frame beneath it, which is then not drawn there; a history still
// growing leaves the frame to show above it. Either way nothing of what lay under the view shows.
TEST_F (CanalPanelTest, TheFrameShowsWhereTheHistoryDoesNotCover)
{
    const auto plot = canal_panel::plotArea (bounds()).getSmallestIntegerContainer();
    const auto marker = juce::Colour (0xffff00ff);
    for (const int steps : { 40, 250 })
    {
        SCOPED_TRACE (steps);
        for (int i = 0; i < steps; ++i)
            advance (1.0);
        juce::Image image (juce::Image::ARGB, view->getWidth(), view->getHeight(), false);
        image.clear (image.getBounds(), marker);
        {
            juce::Graphics g (image);
            view->paintAt (g, now);
        }
        int shown = 0;
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
            for (int x = plot.getX(); x < plot.getRight(); ++x)
                shown += image.getPixelAt (x, y) == marker ? 1 : 0;
        EXPECT_EQ (shown, 0);
    }
}

TEST_F (CanalPanelTest, TooltipNamesTheDrags)
{
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag the source handles"));
}
} // namespace kinetara::test
