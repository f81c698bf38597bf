/*
 * Tests throwing a probe, the trail it leaves and how both are drawn. A press in the model area
 * fixes the start, the drag sets the velocity, and the release posts the launch. The trail is fed
 * by show(), which compares the launch and step counts with those seen before, so tests steer it
 * through these counters without running the simulation. Posted launches do not change the shown
 * model here; a test has to show a new one itself.
 */
#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/ProbePanel.h"

namespace kinetara::test
{
namespace
{
    LabModel probeModel (std::int64_t launches, std::int64_t steps, double x)
    {
        LabModel model;
        model.room = ProbeRoom::index;
        auto& s = model.section<ProbeRoom>().state;
        s.launches = launches;
        s.steps = steps;
        s.x = x;
        return model;
    }
} // namespace

TEST_F (ViewTest, AProbeThrowLaunchesFromItsStartWithItsVelocityCappedAt3Point5)
{
    struct Case
    {
        const char* what;
        juce::Point<float> offset;   // px from the press
    };
    // The last case releases where it pressed: that is still a launch, with zero velocity, and not
    // a cancelled one.
    const Case cases[] { { "short", { 20.0f, -10.0f } }, { "long", { 400.0f, 150.0f } }, { "none", {} } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        show (probeModel (1, 0, 0.8));
        link.posted.clear();
        const auto at = view->getModelArea().getCentre() + juce::Point<float> (60.0f, 30.0f);
        view->mouseDown (press (at, left()));
        EXPECT_EQ (view->dragState().dragId, probe_panel::launchDrag);
        EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
        view->mouseDrag (press (at + c.offset, left()));
        EXPECT_TRUE (link.posted.empty());   // the probe is thrown only at the release
        view->mouseUp (press (at + c.offset, left()));
        EXPECT_TRUE (view->dragState().idle());

        ASSERT_EQ (link.posted.size(), 1u);
        const auto& launch = link.posted[0];
        EXPECT_EQ (launch.type, UiCommandType::probeLaunch);
        // The start comes from the press point, not from the release or from the probe's present
        // position at x = 0.8.
        const auto start = ProbeRoom::fromView ({ view->screenToModel (at).x, view->screenToModel (at).y });
        EXPECT_NEAR (launch.x, start.x, 1e-5);
        EXPECT_NEAR (launch.y, start.y, 1e-5);

        // Screen pixels to frame units: a tenth of the model area's width per view unit, 3.05 view
        // units per frame unit, y upwards.
        const float perPixel = 10.0f / view->getModelArea().getWidth() / 3.05f;
        // The velocity is the drag in frame units times 2.3. The cap is reached at 3.5 / 2.3 =
        // 1.52 frame units, or 4.64 view units, which is about 0.46 of the model area's width.
        juce::Point<float> v { c.offset.x * perPixel * 2.3f, -c.offset.y * perPixel * 2.3f };
        if (v.getDistanceFromOrigin() > 3.5f)
            v *= 3.5f / v.getDistanceFromOrigin();
        EXPECT_NEAR (launch.x2, v.x, 1e-4);
        EXPECT_NEAR (launch.y2, v.y, 1e-4);
    }
    // A drag of 100 would give 230 without the cap.
    EXPECT_NEAR (probe_panel::throwVelocity ({}, { 100.0f, 0.0f }).x, 3.5f, 1e-6);
}

TEST_F (ViewTest, AProbePressOutsideTheModelAreaStartsNothing)
{
    show (probeModel (1, 0, 0.8));
    const auto area = view->getModelArea();
    view->mouseDown (press ({ area.getX() - 3.0f, area.getCentreY() }, left()));
    EXPECT_TRUE (view->dragState().idle());
    // A press in the middle of the area isolates the button: the place is valid, so the right
    // button alone is why nothing starts.
    view->mouseDown (press (area.getCentre(), right()));
    EXPECT_TRUE (view->dragState().idle());
    view->mouseUp (press (area.getCentre(), right()));
    EXPECT_TRUE (link.posted.empty());
}

TEST_F (ViewTest, TheProbeTrailGrowsWithTheStepsAndClearsOnALaunchOrAClockGoneBack)
{
    const auto& trail = view->histories().probeTrail;
    struct Step
    {
        const char* what;
        std::int64_t launches, steps;
        int count;
    };
    // A sample is added when the step count rises. A different launch count clears the trail even
    // at an unchanged step, as from 12 to 12, and so does a step count that falls, as from 18 to
    // 3. The sample just shown is then stored, which makes the count 1.
    const Step steps[] {
        { "first sample", 1, 0, 1 },
        { "same step", 1, 0, 1 },
        { "a step on", 1, 6, 2 },
        { "another", 1, 12, 3 },
        { "a new launch", 2, 12, 1 },
        { "a step on", 2, 18, 2 },
        { "the clock went back", 2, 3, 1 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        show (probeModel (s.launches, s.steps, 0.8 + 0.01 * (double) s.steps));
        EXPECT_EQ (trail.count, s.count);
        // The newest sample must match the model just shown, also after a clear.
        EXPECT_DOUBLE_EQ (trail.newest().x, 0.8 + 0.01 * (double) s.steps);
    }

    // The trail is drawn through its samples.
    auto model = probeModel (3, 0, -0.6);
    model.section<ProbeRoom>().state.y = 0.4;
    show (model);
    // Painted with the probe at -0.6 and a trail of one sample, as the reference for the pixel
    // checked below.
    const auto alone = paintView (*view, now);
    for (int step = 1; step <= 20; ++step)
    {
        model.section<ProbeRoom>().state.steps = step;
        model.section<ProbeRoom>().state.x = -0.6 + 0.05 * step;
        show (model);
    }
    // The probe goes back to where it was in the first picture, so a change halfway along comes
    // from the trail and not from the probe itself. The checked point, x = -0.1, was passed at
    // step 10: -0.6 + 10 * 0.05.
    model.section<ProbeRoom>().state.x = -0.6;
    model.section<ProbeRoom>().state.steps = 21;
    show (model);
    const auto midway = probe_panel::toScreen (*view, { -0.1, 0.4 }).roundToInt();
    EXPECT_NE (paintView (*view, now).getPixelAt (midway.x, midway.y), alone.getPixelAt (midway.x, midway.y));
}

// The arrow shows only while the throw is dragged; a stopped probe is drawn in its own colour.
TEST_F (ViewTest, TheProbePanelDrawsTheThrowAndTheStoppedProbe)
{
    auto model = probeModel (1, 0, 0.8);
    show (model);
    const auto idle = paintView (*view, now);

    const auto at = view->getModelArea().getCentre() + juce::Point<float> (-200.0f, 90.0f);
    view->mouseDown (press (at, left()));
    view->mouseDrag (press (at + juce::Point<float> (80.0f, -40.0f), left()));
    const auto dragging = paintView (*view, now);
    // The drag goes 80 px right and 40 px up; the rectangle surrounds it with 8 px to spare on
    // every side.
    const juce::Rectangle<int> arrow { (int) at.x - 8, (int) at.y - 48, 96, 56 };
    EXPECT_FALSE (samePixels (idle, dragging, arrow));
    view->mouseUp (press (at + juce::Point<float> (80.0f, -40.0f), left()));
    // The whole view is compared, so no part of the arrow may remain after the release.
    EXPECT_TRUE (samePixels (idle, paintView (*view, now), idle.getBounds()));

    // Gold while running, a coral red (0xffef9075) once stopped.
    const auto probe = probe_panel::toScreen (*view, { 0.8, 0.0 }).roundToInt();
    const auto running = idle.getPixelAt (probe.x, probe.y);
    model.section<ProbeRoom>().state.running = 0;
    show (model);
    const auto stopped = paintView (*view, now).getPixelAt (probe.x, probe.y);
    // Green less blue separates the two colours: the coral has 0x90 - 0x75 = 27, and gold has far
    // less blue than green. Comparing the differences leaves room for shading at that pixel.
    EXPECT_LT (stopped.getGreen() - stopped.getBlue(), running.getGreen() - running.getBlue());
    EXPECT_TRUE (view->getTooltip().contains ("launch position"));
}
} // namespace kinetara::test
