#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/DecayPanel.h"

namespace kinetara::test
{
TEST (DecayPanelTexts, DaughterHalfLifeBelowAMillisecondInMicroseconds)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] {
        { 0.0, "0.000 us" },
        { 1.294e-6, "1.294 us" },
        { 0.000999, "999.000 us" },
        { 0.001, "0.001 s" },
        { 0.72, "0.720 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decay_panel::halfLifeText (c.seconds), juce::String (c.text)) << c.seconds;
}

// A ring sample per 0.055 s or per changed count; a new run, a clock that went back or entering
// the room starts the ring again.
TEST (DecayPanelHistory, SamplesOnTimeOrCountAndClearsOnRestart)
{
    decay_panel::Memory memory;
    DecayRoom::State s;
    s.runs = 1;
    const struct
    {
        const char* what;
        double clock;
        int parents;
        std::int64_t runs;
        bool entered;
        int count;
    } steps[] {
        { "first sample", 0.0, 128, 1, true, 1 },
        { "too soon, same counts", 0.05, 128, 1, false, 1 },
        { "a decay", 0.051, 127, 1, false, 2 },
        { "0.055 s later", 0.106, 127, 1, false, 3 },
        { "the clock went back", 0.01, 127, 1, false, 1 },
        { "a new run", 0.5, 128, 2, false, 1 },
        { "entering again", 0.6, 128, 2, true, 1 },
    };
    for (const auto& step : steps)
    {
        s.labClock = step.clock;
        s.parentCount = step.parents;
        s.runs = step.runs;
        decay_panel::record (memory, s, step.entered);
        EXPECT_EQ (memory.history.count, step.count) << step.what;
    }
}

class DecayPanelTest : public ViewTest
{
protected:
    DecayPanelTest()
    {
        model.room = DecayRoom::index;
        auto& room = model.section<DecayRoom>();
        room.parameters.counting = DecayRoom::configure (room.parameters);
        DecayRoom::restart (room.state, room.parameters);
        show (model);
    }

    juce::Rectangle<float> scene() const { return decay_panel::sceneArea (view->getLocalBounds().toFloat()); }

    LabModel model;
};

TEST_F (DecayPanelTest, DetectorPositionsMapBackToDistances)
{
    for (const float d : { 0.8f, 3.4f, 10.0f, 32.0f })
        EXPECT_NEAR (decay_panel::distanceAt (scene(), decay_panel::detectorPoint (scene(), d).x), d, 1e-3f * d) << d;
    EXPECT_FLOAT_EQ (decay_panel::distanceAt (scene(), scene().getX()), 0.8f);
    EXPECT_FLOAT_EQ (decay_panel::distanceAt (scene(), scene().getRight()), 32.0f);
}

// The detector jumps to a press on it and follows the rail; the sample loads on a left click and
// clears on a right one; a press elsewhere does nothing.
TEST_F (DecayPanelTest, DetectorDragAndSampleClicks)
{
    const auto S = scene();
    const auto P = decay_panel::detectorPoint (S, 3.4f);
    const auto pressAt = P + juce::Point<float> (15.0f, 50.0f);
    view->mouseDown (press (pressAt, left()));
    EXPECT_EQ (view->dragState().dragId, decay_panel::detectorDrag);
    EXPECT_NEAR (plain ("decayDistance"), decay_panel::distanceAt (S, pressAt.x), 0.05f);
    view->mouseDrag (press ({ S.getRight(), P.y }, left()));
    EXPECT_NEAR (plain ("decayDistance"), 32.0f, 1e-3f);
    view->mouseDrag (press ({ S.getX(), P.y }, left()));
    EXPECT_NEAR (plain ("decayDistance"), 0.8f, 1e-3f);
    view->mouseUp (press ({ S.getX(), P.y }, left()));
    EXPECT_TRUE (link.posted.empty());

    // A right press on the detector is not a drag.
    view->mouseDown (press (P, right()));
    EXPECT_EQ (view->dragState().dragId, 0);

    const auto sample = decay_panel::sampleArea (S).getCentre();
    view->mouseDown (press (sample, left()));
    view->mouseUp (press (sample, left()));
    view->mouseDown (press (sample, right()));
    view->mouseUp (press (sample, right()));
    view->mouseDown (press ({ S.getX() + 2.0f, S.getY() + 2.0f }, left()));
    ASSERT_EQ (link.posted.size(), 2u);
    EXPECT_EQ (link.posted[0].code, 50);
    EXPECT_EQ (link.posted[1].code, 51);
    EXPECT_TRUE (view->getTooltip().startsWith ("Click the sample cabinet"));
}

// A shield shows only with a material and a thickness; an empty sample and a tiny view still draw.
TEST_F (DecayPanelTest, ShieldEmptySampleAndSmallViews)
{
    const auto S = scene();
    const auto clear = paintView (*view, now);
    auto& p = model.section<DecayRoom>().parameters;
    p.material = DecayRoom::lead;
    show (model);
    EXPECT_TRUE (samePixels (clear, paintView (*view, now), S.toNearestInt()));
    p.thickness = 20.0f;
    show (model);
    EXPECT_FALSE (samePixels (clear, paintView (*view, now), S.toNearestInt()));

    auto& s = model.section<DecayRoom>().state;
    s.parentCount = 0;
    show (model);
    const auto empty = paintView (*view, now);
    EXPECT_FALSE (samePixels (clear, empty, decay_panel::sampleArea (S).toNearestInt()));
    for (const auto size : { juce::Point<int> (300, 200), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
// Into the view's own picture the sample's dots come from a kept picture: after the counts change
// the view shows what a view opened on them shows.
TEST_F (DecayPanelTest, KeptNucleiFollowTheCounts)
{
    const auto sample = decay_panel::sampleArea (scene()).toNearestInt();
    const auto before = paintOwnPicture (*view, now);
    auto& s = model.section<DecayRoom>().state;
    ASSERT_GT (s.parentCount, 40);
    s.parentCount -= 40;
    s.daughterCount += 40;
    show (model);
    const auto after = paintOwnPicture (*view, now);

    EXPECT_TRUE (samePixels (after, paintOwnPicture (*freshView (model), now), sample));
    EXPECT_FALSE (samePixels (before, after, sample));
}
} // namespace kinetara::test
