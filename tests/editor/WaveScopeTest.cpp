/*
 * Checks a wave scope from its helper functions up to painted pixels, then the engine feed behind
 * it. Most tests write heights into the scope's history by hand and read back ranges, paths, hover
 * ages or pixels, so a failure points at the scope alone. The last one runs the engine block by
 * block, compares the history with the water surface, then hands that history to a scope and looks
 * for the traces' colours. Mask, toggles and samples have to be in place before a peak or a path
 * is read.
 */
#include "editor/BusyTankScene.h"
#include "editor/StageFixture.h"
#include "sound/EngineFixture.h"
#include "support/PixelProbe.h"
#include "ui/DrawingHelpers.h"
#include "views/WaveScope.h"

namespace kinetara::test
{
namespace
{
    class WaveScopeTest : public ::testing::Test
    {
    protected:
        // Declared before the scope, so JUCE is up when the component is built and still up when
        // it is destroyed.
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<WaveScope> scope = makeWaveScope();

        WaveScopeTest()
        {
            scope->setBounds (0, 0, 682, 200);   // a plot 600 px wide
            scope->pickupMask = 15;
        }

        void move (float x, float y)
        {
            // The handler is called directly with a made-up event, so no real pointer is involved;
            // the position is in the scope's own coordinates.
            const juce::Point<float> p { x, y };
            scope->mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                scope.get(), scope.get(), juce::Time (0), p, juce::Time (0), 1, false });
        }

        juce::Image paintImage()
        {
            // The image starts transparent, so a pixel with alpha must come from the scope's
            // painting. The width stays at least 1 because one test shrinks the scope to nothing.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, scope->getWidth()), scope->getHeight(), true);
            juce::Graphics g (image);
            scope->paintEntireComponent (g, false);
            return image;
        }
    };
} // namespace

TEST (WaveScopeRange, OneTwoOrFiveTimesAPowerOfTenAtLeastTheLowest)
{
    struct Case { float peak, range; };
    // 0.011 goes up to 0.02, and 0.7 passes 0.5 and reaches the next decade's 1.0. A peak already
    // on a step, such as 0.05, must stay there and not jump to 0.1 through float rounding.
    for (const auto& c : { Case { 0.0f, 0.01f }, Case { 0.03f, 0.05f }, Case { 0.3f, 0.5f }, Case { 0.011f, 0.02f },
                           Case { 0.05f, 0.05f }, Case { 0.12f, 0.2f }, Case { 1.2f, 2.0f }, Case { 0.7f, 1.0f }, Case { 0.1f, 0.1f }, Case { 0.5f, 0.5f } })
        EXPECT_NEAR (WaveScope::axisRange (c.peak), c.range, c.range * 1.0e-5f) << c.peak;
}

TEST (WaveScopeTime, TheOneSecondWindowLabelsItsMiddleWithADecimal)
{
    struct Case { int seconds, k; const char* label; };
    // k counts quarters from the left edge: 8 s at k = 2 gives 8 * (4 - 2) / 4 = 4 s ago, and k =
    // 4 is the present.
    for (const auto& c : { Case { 1, 0, "-1 s" }, Case { 1, 2, "-0.5 s" }, Case { 2, 0, "-2 s" }, Case { 2, 2, "-1 s" },
                           Case { 8, 2, "-4 s" }, Case { 4, 4, "Now" } })
        EXPECT_EQ (WaveScope::timeLabel (c.seconds, c.k), c.label) << c.seconds << " " << c.k;
}

TEST_F (WaveScopeTest, OnlySamplesSinceAPickupWasPlacedAreDrawnAndCounted)
{
    for (int n = 0; n < 100; ++n)
        scope->history.write ({ 0.02f, n < 60 ? 0.9f : 0.03f, 0.0f, 0.0f });
    // The samples before 60 hold 0.9 for R; if they counted, the peak would be 0.9 instead of
    // 0.03.
    scope->history.validFrom[1] = 60;
    for (auto& t : scope->toggles)
        t.setEnabled (true);

    EXPECT_FLOAT_EQ (scope->peakHeight(), 0.03f);
    const auto plot = scope->plotArea();
    ASSERT_EQ (plot.getWidth(), 600.0f);
    // That is 4.1667 px a sample, so R's trace starts 162.5 px from the right edge and L's 412.5
    // px.
    const float perSample = 600.0f / 144.0f;   // the 2 s window
    // R's trace starts at its sample 60, age 39; L's at its first, age 99.
    EXPECT_NEAR (scope->tracePath (1).getBounds().getX(), plot.getRight() - 39.0f * perSample, 1.0e-3f);
    EXPECT_NEAR (scope->tracePath (0).getBounds().getX(), plot.getRight() - 99.0f * perSample, 1.0e-3f);

    // A toggle that is off hides its trace and leaves the range to the others.
    scope->toggles[1].setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (scope->tracePath (1).isEmpty());
    EXPECT_FLOAT_EQ (scope->peakHeight(), 0.02f);
    // L's toggle is still on, so the mask alone has to remove its 0.02; with no trace left the
    // range falls to its lowest value.
    scope->pickupMask = 0;
    EXPECT_EQ (WaveScope::axisRange (scope->peakHeight()), 0.01f);
}

TEST_F (WaveScopeTest, HoverOverTimeWithoutSamplesShowsTheLegend)
{
    for (int n = 0; n < 10; ++n)
        scope->history.write ({ 0.1f, 0.0f, 0.0f, 0.0f });
    const auto plot = scope->plotArea();
    // One pixel is about a quarter of a sample here, so the position still belongs to the newest
    // one.
    move (plot.getRight() - 1.0f, plot.getCentreY());
    EXPECT_EQ (scope->hoveredAge(), 0);
    move (plot.getRight() - 9.0f * 600.0f / 144.0f, plot.getCentreY());
    EXPECT_EQ (scope->hoveredAge(), 9);
    move (plot.getX() + 1.0f, plot.getCentreY());
    EXPECT_GT (scope->hoverPosition(), 0.0f);
    EXPECT_EQ (scope->hoveredAge(), -1);   // only 10 samples exist

    // Leaving the plot or changing the window clears the hover.
    move (plot.getRight() - 1.0f, plot.getCentreY());
    move (plot.getRight() - 1.0f, plot.getY() - 2.0f);
    EXPECT_EQ (scope->hoverPosition(), -1.0f);
    move (plot.getRight() - 1.0f, plot.getCentreY());
    // The synchronous notification runs the box's handler before the next check. At 72 samples a
    // second, 8 s are 576 samples.
    scope->windowBox.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (scope->hoverPosition(), -1.0f);
    EXPECT_EQ (scope->windowSamples(), 576);
}

// The hover readout of a height just below zero is the one of a height just above it: no sign.
TEST_F (WaveScopeTest, AHeightThatRoundsToZeroReadsWithoutASign)
{
    const auto footerWith = [this] (float height)
    {
        scope->history = {};
        // The second pickup's 0.3 is the larger height in all three calls, so the first one's
        // value does not change the peak.
        for (int n = 0; n < 10; ++n)
            scope->history.write ({ height, 0.3f, 0.0f, 0.0f });
        const auto plot = scope->plotArea();
        move (plot.getRight() - 1.0f, plot.getCentreY());
        EXPECT_EQ (scope->hoveredAge(), 0);
        // Starting 4 px under the plot keeps the traces, which may differ between the calls, out
        // of the comparison.
        const auto below = plot.toNearestInt().getBottom() + 4;
        return paintImage().getClippedImage ({ 0, below, scope->getWidth(), scope->getHeight() - below });
    };
    const auto negative = footerWith (-0.0002f), positive = footerWith (0.0002f), nonZero = footerWith (-0.02f);
    int differing = 0, fromNonZero = 0;
    for (int y = 0; y < negative.getHeight(); ++y)
        for (int x = 0; x < negative.getWidth(); ++x)
        {
            differing += negative.getPixelAt (x, y) != positive.getPixelAt (x, y) ? 1 : 0;
            fromNonZero += negative.getPixelAt (x, y) != nonZero.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (fromNonZero, 0);   // the readout is drawn there at all
}

TEST_F (WaveScopeTest, AScopeWithoutAPlotKeepsNoHoverFromBefore)
{
    fillBusyHistory (scope->history);
    const auto plot = scope->plotArea();
    move (plot.getCentreX(), plot.getCentreY());
    ASSERT_GE (scope->hoveredAge(), 0);

    // At 682 px wide, 82 px lie outside the plot; a width of 70 leaves no plot at all, and the
    // remembered pointer must not yield an age.
    scope->setSize (70, 200);
    EXPECT_TRUE (scope->plotArea().isEmpty());
    EXPECT_EQ (scope->hoveredAge(), -1);
    const auto image = paintImage();
    EXPECT_GT (image.getPixelAt (35, 100).getAlpha(), 0);
    scope->setSize (0, 0);
    paintImage();
}

TEST_F (WaveScopeTest, TogglesSitLeftOfTheWindowBoxAndStartOnButDisabled)
{
    EXPECT_EQ (scope->windowBox.getBounds(), juce::Rectangle<int> (604, 9, 65, 26));
    // The toggles are 32 px wide and 5 px apart; the last ends at 595, 9 px before the window box.
    const int lefts[] { 452, 489, 526, 563 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (scope->toggles[i].getBounds(), juce::Rectangle<int> (lefts[i], 9, 32, 26)) << i;
        EXPECT_TRUE (scope->toggles[i].getToggleState());
        EXPECT_FALSE (scope->toggles[i].isEnabled());
    }
    EXPECT_EQ (scope->toggles[2].getButtonText(), "C");
    EXPECT_EQ (scope->windowSeconds(), 2);
}

// The engine's scope feed: drops at each pickup swing the water under it, and the history follows
// the surface there tick by tick, so each trace leaves the zero line.
class WaveScopeFeed : public EngineFixture
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (WaveScopeFeed, TheHistoryHoldsTheSurfaceUnderEachPickup)
{
    set ("lab", 1.0f);
    set ("pickupMask", 15.0f);
    block (16, 0.0, 0.0, true);
    ASSERT_TRUE (engine->controlStep().areas().waveTankActive);
    const auto& water = engine->tank().waveTank();
    ASSERT_EQ (water.pickupMask, 15u);
    for (const auto& pickup : water.pickups)
        engine->dropIntoTank (pickup, 1.0f, 0, false, -1);

    const auto& history = engine->tank().pickups();
    auto written = history.writeCounter;
    int ticks = 0;
    for (int n = 0; n < 200; ++n)
    {
        // 200 blocks are 120000 samples, about 180 ticks. With at most one tick a block, the
        // surface read below is still the one the newest reading was taken from, so the heights
        // can be compared exactly.
        block (600);   // under one tank tick (666.7 samples at 48 kHz)
        if (history.writeCounter == written)
            continue;
        ASSERT_EQ (history.writeCounter, written + 1);
        written = history.writeCounter;
        ++ticks;
        // The counter keeps growing while the storage wraps round, so the newest reading is at the
        // count less one, modulo the capacity.
        const auto& reading = history.readings[(size_t) ((written - 1) % PickupHistory::capacity)];
        for (size_t k = 0; k < 4; ++k)
            ASSERT_EQ (reading.heights[k], WaveTank::sampleField (water.surface.height, water.pickups[k]))
                << "pickup " << k << " at tick " << ticks;
    }
    // Without this the test would pass even if the tank hardly ticked.
    ASSERT_GT (ticks, 150);

    WaveScope scope;
    scope.setBounds (0, 0, 682, 200);
    scope.history = history;
    scope.pickupMask = 15;
    for (auto& t : scope.toggles)
        t.setEnabled (true);
    juce::Image image (juce::Image::ARGB, 682, 200, true);
    {
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
    }
    writeCapture (image, "wave-scope-feed.png");

    // Away from the zero line: outside its middle fifth, inside the plot.
    const auto plot = scope.plotArea().toNearestInt();
    const int band = plot.getHeight() / 10;
    const auto above = plot.withBottom (plot.getCentreY() - band), below = plot.withTop (plot.getCentreY() + band);
    // Both parts are added up, since a trace may swing to either side of the zero line.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT (pixelsNear (image, above, pickupColour (k), 30) + pixelsNear (image, below, pickupColour (k), 30), 40)
            << "pickup " << k;
}
} // namespace kinetara::test
