/*
 * Drives the sound guide view with synthetic mouse events, box selections and ticks, then reads
 * back its zoom, cursors, spectrum, dragged item and pulse time, the parameters it wrote and the
 * commands it posted. Settings, the trace and the published capture reach the view through a tick,
 * so a test changes them first, ticks, and only then checks. The tube tests also paint before they
 * use positions on the tube. "None" has a value of its own: -1 for the trace cursor, the dragged
 * item and the pulse time, 0 for the spectrum cursor and for a panel that is not placed.
 */
#include "editor/SoundViewsFixture.h"

#include <algorithm>
#include <cmath>

namespace kinetara::test
{
namespace
{
// Counts the gestures begun and ended on the guide's four drag parameters.
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    // The conditional yields the counter itself, not a copy, so the increment lands in begun or
    // ended.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};
} // namespace

TEST_F (SoundViewsTest, ANewTraceWindowResetsZoomPanAndCursorUnlessFrozen)
{
    tick (defaultSoundSettings(), true);
    // The first argument is an item id of the zoom box, not a factor: 1 is 1x, 2 is 2x and 3 is
    // 4x. The second says where along the trace to zoom, 1 being its right end, so the visible
    // part no longer starts at 0.
    guide->setZoom (3, 1.0f);
    guide->mouseDown (mouseAt (*guide, guide->plot().getCentre(), leftButton()));
    // Zoom, pan and cursor must all be away from their defaults here, or the reset checked at the
    // end would prove nothing.
    ASSERT_EQ (guide->zoomFactor(), 4);
    ASSERT_GT (guide->visibleStart(), 0.0f);
    ASSERT_GE (guide->traceCursor(), 0.0f);

    trace.window = 40.0f;   // unchanged
    tick (defaultSoundSettings(), true);
    EXPECT_EQ (guide->zoomFactor(), 4);

    guide->freeze().setToggleState (true, juce::sendNotificationSync);
    trace.window = 80.0f;
    tick (defaultSoundSettings(), true);
    EXPECT_EQ (guide->zoomFactor(), 4);   // the held frame keeps its view
    EXPECT_EQ (guide->heldTrace().window, 40.0f);

    guide->freeze().setToggleState (false, juce::sendNotificationSync);
    // The held trace still has the 40 ms window, so the 80 ms one counts as new only on this first
    // tick after the release, and the reset happens now.
    tick (defaultSoundSettings(), true);
    EXPECT_EQ (guide->zoomFactor(), 1);
    EXPECT_EQ (guide->visibleStart(), 0.0f);
    EXPECT_EQ (guide->traceCursor(), -1.0f);
    EXPECT_EQ (guide->zoomBox().getSelectedId(), 1);
    EXPECT_EQ (guide->heldTrace().window, 80.0f);
}

TEST_F (SoundViewsTest, ASweepFreezesTheScopeAndResumeEndsIt)
{
    tick (defaultSoundSettings(), true);
    guide->setZoom (2, 1.0f);   // the second half
    // Item 2 is the 0.1x sweep and item 1 is no sweep. Choosing a sweep presses the freeze button
    // too, which is why its text changes.
    guide->sweepBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (guide->freeze().getToggleState());
    EXPECT_EQ (guide->freeze().getButtonText(), "Resume");
    EXPECT_FLOAT_EQ (guide->traceCursor(), 0.5f);   // the left edge of what is shown

    // At 0.1x a 40 ms trace is crossed in 400 ms of real time: 100 ms moves it a quarter.
    const float start = guide->traceCursor();
    // Six ticks at 60 a second are the 100 ms: 10 ms of trace at 0.1x, and 10 / 40 = 0.25.
    for (int k = 0; k < 6; ++k)
        tick (defaultSoundSettings(), true);
    EXPECT_NEAR (guide->traceCursor() - start, 0.25f, 1e-3f);
    // With these, 24 ticks move the cursor one whole trace length, twice across the visible half.
    // It ends next to an edge where rounding picks the side, so both bounds below are inclusive.
    for (int k = 0; k < 18; ++k)
        tick (defaultSoundSettings(), true);   // wraps within the visible half
    EXPECT_GE (guide->traceCursor(), 0.5f);
    EXPECT_LE (guide->traceCursor(), 1.0f);

    guide->freeze().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (guide->sweepBox().getSelectedId(), 1);
    EXPECT_EQ (guide->freeze().getButtonText(), "Freeze");
}

TEST_F (SoundViewsTest, TheWheelZoomsAtThePointer)
{
    tick (defaultSoundSettings(), true);
    const auto plot = guide->plot();
    juce::MouseWheelDetails up {};
    up.deltaY = 1.0f;
    // A JUCE rectangle does not contain its own right edge, hence the pointer a hundredth of a
    // pixel inside it. The trace's end stays under the pointer, so at 2x the view covers 0.5 to 1.
    guide->mouseWheelMove (mouseAt (*guide, { plot.getRight() - 0.01f, plot.getCentreY() }, {}), up);
    EXPECT_EQ (guide->zoomFactor(), 2);
    EXPECT_NEAR (guide->visibleStart(), 0.5f, 1e-4f);
    EXPECT_EQ (guide->zoomBox().getSelectedId(), 2);

    auto down = up;
    down.deltaY = -1.0f;
    // Keeping the point at 0.5 under the pointer would make the 1x view run from 0.5 to 1.5, so
    // the start has to be pulled back to 0.
    guide->mouseWheelMove (mouseAt (*guide, { plot.getX(), plot.getCentreY() }, {}), down);
    EXPECT_EQ (guide->zoomFactor(), 1);
    EXPECT_EQ (guide->visibleStart(), 0.0f);
    guide->mouseWheelMove (mouseAt (*guide, { plot.getX(), plot.getCentreY() }, {}), down);
    EXPECT_EQ (guide->zoomFactor(), 1);   // no zoom below 1x

    guide->mouseWheelMove (mouseAt (*guide, { 5.0f, 5.0f }, {}), up);   // outside the plot
    EXPECT_EQ (guide->zoomFactor(), 1);
    // The wheel zooms the trace only; over the spectrum the same turn leaves the factor alone.
    guide->viewBox().setSelectedId (SoundGuideView::spectrumView, juce::sendNotificationSync);
    guide->mouseWheelMove (mouseAt (*guide, plot.getCentre(), {}), up);
    EXPECT_EQ (guide->zoomFactor(), 1);
}

TEST_F (SoundViewsTest, TimeViewClicksMeasureAndPanButTheXYViewIgnoresThem)
{
    tick (defaultSoundSettings(), true);
    const auto plot = guide->plot();
    const juce::Point<float> middle = plot.getCentre();
    guide->mouseDown (mouseAt (*guide, middle, leftButton()));
    EXPECT_NEAR (guide->traceCursor(), 0.5f, 1e-3f);
    guide->mouseDown (mouseAt (*guide, middle, rightButton()));
    EXPECT_EQ (guide->traceCursor(), -1.0f);

    // Zoomed in, a drag pans the trace with the pointer.
    guide->setZoom (3, 0.0f);
    guide->mouseDown (mouseAt (*guide, middle, leftButton()));
    // At 4x the plot spans a quarter of the trace, so half its width to the left moves the start
    // from 0 to 0.5 / 4 = 0.125.
    guide->mouseDrag (dragFrom (*guide, middle, middle - juce::Point<float> (plot.getWidth() / 2.0f, 0.0f), leftButton()));
    EXPECT_NEAR (guide->visibleStart(), 0.125f, 1e-3f);

    guide->mouseDoubleClick (mouseAt (*guide, middle, leftButton(), 2));
    EXPECT_EQ (guide->zoomFactor(), 1);
    EXPECT_EQ (guide->traceCursor(), -1.0f);

    guide->viewBox().setSelectedId (SoundGuideView::xyView, juce::sendNotificationSync);
    EXPECT_FALSE (guide->sweepBox().isEnabled());
    guide->mouseDown (mouseAt (*guide, middle, leftButton()));
    guide->mouseDrag (mouseAt (*guide, middle, leftButton()));
    EXPECT_EQ (guide->traceCursor(), -1.0f);
    // A disabled box still accepts a selection made from code and notifies, so the view itself has
    // to refuse the sweep here; otherwise the freeze button would go down.
    guide->sweepBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (guide->freeze().getToggleState());
    juce::MouseWheelDetails up {};
    up.deltaY = 1.0f;
    guide->mouseWheelMove (mouseAt (*guide, middle, {}), up);
    EXPECT_EQ (guide->zoomFactor(), 2);
}

TEST_F (SoundViewsTest, SpectrumClicksMapTheAxisUpToNyquist)
{
    link.published->sampleRate = 8000.0;
    // The view tells a new capture by its version, so the changed rate needs a new number before
    // the tick.
    ++link.published->version;
    guide->viewBox().setSelectedId (SoundGuideView::spectrumView, juce::sendNotificationSync);
    tick (defaultSoundSettings(), true);   // pulls the capture
    guide->rangeBox().setSelectedId (4, juce::sendNotificationSync);   // 2-20 kHz

    // The width and the left edge repeat the view's own spectrum layout as plain numbers; a change
    // of its margins must be made here too.
    const float w = (float) (soundViewWidth - 44 - 56);
    const float left = 68.0f, y = 300.0f;
    EXPECT_NEAR (guide->spectrumFrequencyAt (left, y), 2000.0f, 0.5f);
    // The range asks for 20 kHz, but at 8000 samples a second the axis ends at half of that, 4000
    // Hz.
    EXPECT_NEAR (guide->spectrumFrequencyAt (left + w - 0.001f, y), 4000.0f, 0.5f);
    EXPECT_EQ (guide->spectrumFrequencyAt (left - 1.0f, y), 0.0f);

    guide->mouseDown (mouseAt (*guide, { left + w / 2.0f, y }, leftButton()));
    // The axis is logarithmic, so its middle is the geometric mean: the root of 2000 x 4000, about
    // 2828 Hz, not 3000.
    EXPECT_NEAR (guide->spectrumCursor(), 2000.0f * std::sqrt (2.0f), 1.0f);
    guide->mouseDown (mouseAt (*guide, { left + w / 2.0f, y }, rightButton()));
    EXPECT_EQ (guide->spectrumCursor(), 0.0f);
    guide->mouseDown (mouseAt (*guide, { left + 10.0f, y }, leftButton()));
    guide->mouseDoubleClick (mouseAt (*guide, { left + 10.0f, y }, leftButton(), 2));
    EXPECT_EQ (guide->rangeBox().getSelectedId(), 1);
    EXPECT_EQ (guide->spectrumCursor(), 0.0f);
}

TEST_F (SoundViewsTest, DoubleClickingTheTubeAddsAPanelAndFiresOnePulse)
{
    tick (defaultSoundSettings(), false);
    paintOf (*guide);
    const auto tube = guide->tube();
    // Each click position below is a fraction of this rectangle, so an empty one would make the
    // cases meaningless.
    ASSERT_FALSE (tube.isEmpty());
    const auto at = [&] (float u) { return juce::Point<float> (tube.getX() + u * tube.getWidth(), tube.getCentreY()); };

    struct Case { float u, obstacleA, obstacleB; const char* expectA; float wantA, wantB; int pulses; };
    const Case cases[] {
        { 0.6f, 0.0f, 0.0f, "A takes the first free slot", 0.6f, 0.0f, 1 },
        { 0.1f, 0.6f, 0.0f, "B, kept inside 0.25..0.95", 0.6f, 0.25f, 1 },
        { 0.7f, 0.6f, 0.8f, "both placed: nothing", 0.6f, 0.8f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectA);
        // The view writes the parameters but is shown the settings, so both must hold the row's
        // panels before the click.
        setPlain ("soundObstacleA", c.obstacleA);
        setPlain ("soundObstacleB", c.obstacleB);
        auto s = defaultSoundSettings();
        s.obstacleA = c.obstacleA;
        s.obstacleB = c.obstacleB;
        tick (s, false);
        paintOf (*guide);
        // Drops what earlier rows and this tick posted, so that the count below belongs to the
        // double-click alone.
        link.posted.clear();
        guide->mouseDoubleClick (mouseAt (*guide, at (c.u), leftButton(), 2));
        EXPECT_NEAR (plain ("soundObstacleA"), c.wantA, 1e-3f);
        EXPECT_NEAR (plain ("soundObstacleB"), c.wantB, 1e-3f);
        ASSERT_EQ ((int) link.posted.size(), c.pulses);
        if (c.pulses > 0)
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::guidePulse);
            EXPECT_EQ (link.posted[0].x, 0.0f);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }
}

TEST_F (SoundViewsTest, TubeDragsClampAndEveryBegunGestureEnds)
{
    GestureCounter gestures;
    const char* ids[] { "soundSourceX", "soundMicrophoneX", "soundObstacleA", "soundObstacleB" };
    for (const auto* id : ids)
        processor.getParameterTree().getParameter (id)->addListener (&gestures);

    setPlain ("soundObstacleA", 0.5f);
    auto s = defaultSoundSettings();
    s.obstacleA = 0.5f;
    s.source = 0.3f;
    s.listeningPoint = 0.7f;
    tick (s, false);
    paintOf (*guide);
    const auto tube = guide->tube();
    const auto pointOnTube = [&] (float u) { return juce::Point<float> (tube.getX() + u * tube.getWidth(), tube.getCentreY()); };
    const auto handleOf = [&] (int i) { return guide->handle (i).toFloat().getCentre(); };

    // How each item ends up after a drag far past either end, and how the gesture is ended.
    struct Case { const char* id; int item; float past, want; int ending; };   // 0 mouse up, 1 hidden, 2 replay starts
    // The drag distance is in tube widths. The source and the microphone stop 0.01 short of the
    // ends, a panel at 0.25 and 0.95.
    const Case cases[] {
        { "soundSourceX", 0, 2.0f, 0.99f, 0 },
        { "soundSourceX", 0, -2.0f, 0.01f, 1 },
        { "soundMicrophoneX", 1, -2.0f, 0.01f, 2 },
        { "soundObstacleA", 2, -2.0f, 0.25f, 0 },
        { "soundObstacleA", 2, 2.0f, 0.95f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Each row starts where the one before left the items: the second source row begins at
        // 0.99. The settings must follow the parameters, or the press would miss the handle.
        s.source = plain ("soundSourceX");
        s.listeningPoint = plain ("soundMicrophoneX");
        s.obstacleA = plain ("soundObstacleA");
        tick (s, false);
        paintOf (*guide);
        const auto press = c.item < 2 ? handleOf (c.item) : pointOnTube (s.obstacleA);
        ASSERT_EQ (guide->hitTest (press), c.item);
        // The counters run on through the whole test, so each row compares differences.
        const int begunBefore = gestures.begun, endedBefore = gestures.ended;
        guide->mouseDown (mouseAt (*guide, press, leftButton()));
        EXPECT_EQ (guide->draggedItem(), c.item);
        guide->mouseDrag (mouseAt (*guide, press + juce::Point<float> (c.past * tube.getWidth(), 0.0f), leftButton()));
        EXPECT_NEAR (plain (c.id), c.want, 1e-3f);
        if (c.ending == 0)
            guide->mouseUp (mouseAt (*guide, press, {}));
        else if (c.ending == 1)
        {
            // JUCE reports a visibility change only when the flag really changes, so the view is
            // shown first to make the hiding count. It is shown again for the rows that follow.
            guide->setVisible (true);
            guide->setVisible (false);
            guide->setVisible (true);
        }
        else
            tick (s, false, false);
        EXPECT_EQ (guide->draggedItem(), -1);
        EXPECT_EQ (gestures.begun - begunBefore, 1);
        EXPECT_EQ (gestures.ended - endedBefore, 1);
    }

    // Right-click: a panel goes, the source stays.
    s.obstacleA = plain ("soundObstacleA");
    tick (s, false);
    paintOf (*guide);
    const int begun = gestures.begun;
    // A right press on the source neither starts a drag nor opens a gesture; the gesture count
    // below covers this press as well as the one on the panel.
    guide->mouseDown (mouseAt (*guide, handleOf (0), rightButton()));
    EXPECT_EQ (guide->draggedItem(), -1);
    guide->mouseDown (mouseAt (*guide, pointOnTube (s.obstacleA), rightButton()));
    EXPECT_EQ (plain ("soundObstacleA"), 0.0f);
    EXPECT_EQ (plain ("soundSourceX"), s.source);
    EXPECT_EQ (gestures.begun - begun, 1);   // the removal's own complete gesture
    EXPECT_EQ (gestures.begun, gestures.ended);

    // While a take replays the tube takes no input.
    tick (s, false, false);
    guide->mouseDown (mouseAt (*guide, handleOf (0), leftButton()));
    EXPECT_EQ (guide->draggedItem(), -1);

    // A drag still running when the view goes ends its gesture.
    tick (s, false);
    guide->mouseDown (mouseAt (*guide, handleOf (1), leftButton()));
    // Destroys the view in the middle of a drag. The counter is still listening, so it sees the
    // closing gesture; the guide is null from here on.
    guide.reset();
    EXPECT_EQ (gestures.begun, gestures.ended);
    // The parameters hold plain pointers to the counter, a local that goes before the fixture's
    // processor, so it must be taken off them.
    for (const auto* id : ids)
        processor.getParameterTree().getParameter (id)->removeListener (&gestures);
}

TEST_F (SoundViewsTest, APulseRunsInSlowMotionAndEndsByItself)
{
    auto s = defaultSoundSettings();
    tick (s, false);
    EXPECT_EQ (guide->shownPulseTime(), -1.0);
    // A changed count starts the pulse. The same count on later ticks does not start it again, or
    // the time would never pass the first frame's.
    s.pulseCount = 1;
    tick (s, false);   // starts, and runs one frame at 1/40 speed
    EXPECT_NEAR (guide->shownPulseTime(), 1.0 / 60.0 / 40.0, 1e-6);
    tick (s, false);
    EXPECT_NEAR (guide->shownPulseTime(), 2.0 / 60.0 / 40.0, 1e-6);
    // 6 m of tube and back at 343 m/s, plus the burst: about 3.7 s of real time at 1/40 speed.
    for (int k = 0; k < 60 * 4 && guide->shownPulseTime() >= 0.0; ++k)
        tick (s, false);
    // The loop stops after 240 ticks, 4 s, where the pulse needs about 222. One that never ended
    // would fail here and not hang the test.
    EXPECT_EQ (guide->shownPulseTime(), -1.0);
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST_F (SoundViewsTest, TheSpectrumFollowsTheCaptureUnlessFrozenAndItsSizeUsesTheHeldCapture)
{
    link.published->fill = 3000;   // not enough for the default 4096 points
    link.published->version = 1;
    guide->viewBox().setSelectedId (SoundGuideView::spectrumView, juce::sendNotificationSync);
    tick (defaultSoundSettings(), true);
    EXPECT_EQ (guide->shownSpectrum().binCount, 0);   // "Waiting for a full FFT window"
    // No tick follows: the new size is applied at once to the 3000 samples already held. A
    // transform of n points gives n / 2 + 1 bins, here 1025.
    guide->fftSizeBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (guide->shownSpectrum().binCount, 1025);   // 2048 points fit the held capture

    fillBusyRing (*link.published, 44100.0);
    tick (defaultSoundSettings(), true);
    EXPECT_EQ (guide->shownSpectrum().binCount, 1025);
    EXPECT_NEAR (guide->shownSpectrum().binWidth, 44100.0 / 2048.0, 1e-9);

    guide->freeze().setToggleState (true, juce::sendNotificationSync);   // pulls the newest first
    // The bin width is the sample rate over the size, so a second rate shows which capture is on
    // display.
    fillBusyRing (*link.published, 48000.0);
    tick (defaultSoundSettings(), true);
    EXPECT_NEAR (guide->shownSpectrum().binWidth, 44100.0 / 2048.0, 1e-9);   // the frozen capture stays
    // At 8192 points the frozen capture gives bins of 5.38 Hz; the newer one would give 5.86 Hz,
    // which appears only after the release and a tick.
    guide->fftSizeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (guide->shownSpectrum().binCount, 4097);
    EXPECT_NEAR (guide->shownSpectrum().binWidth, 44100.0 / 8192.0, 1e-9);

    guide->freeze().setToggleState (false, juce::sendNotificationSync);
    tick (defaultSoundSettings(), true);
    EXPECT_NEAR (guide->shownSpectrum().binWidth, 48000.0 / 8192.0, 1e-9);
}
} // namespace kinetara::test
