/*
 * Paints the oscilloscope and the waveguide in their different modes and compares whole frames:
 * busy against default, and a long-used view against a newly made one. Views are painted once
 * before a click is sent to them, because painting places the plot that the click is measured
 * against. Further tests feed the drawing helpers directly, checking the spectrum curve, frequency
 * labels, the cached panel and the thinned trace paths against values worked out in the test.
 */
#include "editor/SoundViewsFixture.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

#include <cmath>
#include <set>

namespace kinetara::test
{
namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Only a's bounds are walked, so the two images must have the same size for true to mean
    // equal.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Something besides the panel: more than the few colours of its gradient's first row.
bool nonBlank (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    // Samples every third pixel of the middle half, leaving out the title and the bottom edge: a
    // height of 740 gives rows 185 to 554.
    for (int y = image.getHeight() / 4; y < image.getHeight() * 3 / 4; y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return colours.size() > 8;
}

// After `show` brings the view to a step, what it paints from what it kept is what a new view
// paints there.
template <typename View, typename Make, typename Show, typename Step>
void expectKeptFrameIsNew (View& view, Make&& make, Show&& show, const Step& step)
{
    SCOPED_TRACE (step.name);
    // view still carries everything drawn in earlier steps, while the new view below sees this
    // step alone. A part that view failed to draw again would show up as a differing pixel.
    show (view, step);
    const auto kept = paintOf (view);
    auto fresh = make();
    fresh->setBounds (view.getBounds());
    paintOf (*fresh);   // places the plot for a click
    show (*fresh, step);
    EXPECT_TRUE (samePixels (kept, paintOf (*fresh)));
}

SoundTrace traceOfCount (int count)
{
    auto t = busyTrace();
    // The count may be out of range on purpose; the points themselves stay those of the busy
    // trace.
    t.pointCount = count;
    t.writeIndex = 3;
    return t;
}
} // namespace

TEST_F (SoundViewsTest, TheOscilloscopePaintsEveryModeFromDefaultsAndBusy)
{
    const auto fresh = paintOf (*scope);
    EXPECT_TRUE (nonBlank (fresh));

    struct Case { const char* name; bool keys; int keysHeld; bool overlay, cursor, sumOn; int width, height; };
    const Case cases[] {
        { "five layers, overlay, cursor", false, 0, true, true, true, soundViewWidth, soundViewHeight },
        { "chord of five keys", true, 5, false, true, true, soundViewWidth, soundViewHeight },
        { "one key", true, 1, false, false, true, soundViewWidth, soundViewHeight },
        { "sum off", false, 0, true, false, false, soundViewWidth, soundViewHeight },
        { "too small for a plot", false, 0, true, true, true, 30, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto s = busySoundSettings();
        s.playKeys = c.keys ? 1 : 0;
        // Rows from keysHeld on are emptied with -1, so one key leaves row 0 alone and five keys
        // leave the chord as it is.
        for (int k = c.keysHeld; k < soundLayerCount; ++k)
            s.chordKeys[(size_t) k] = -1;
        if (c.keysHeld == 0)
            s.heldKey = -1;
        s.sumOn = c.sumOn ? 1 : 0;
        scope->overlay = c.overlay;
        scope->setSize (c.width, c.height);
        scope->update (s, 12.5f);
        paintOf (*scope);   // places the plot
        // The scope is shared by all cases, so a case without a cursor has to clear the one an
        // earlier case may have set.
        if (c.cursor)
            scope->mouseDown (mouseAt (*scope, { (float) c.width * 0.4f, 200.0f }, leftButton()));
        else
            scope->mouseDoubleClick (mouseAt (*scope, { 10.0f, 10.0f }, leftButton(), 2));
        const auto busy = paintOf (*scope);
        keepCapture (busy, juce::String ("oscilloscope ") + c.name + ".png");
        // A frame of another size cannot be compared with the default one. For the 30 by 40 case
        // it is enough that painting and clicking run to the end.
        if (c.width == soundViewWidth)
        {
            EXPECT_TRUE (nonBlank (busy));
            EXPECT_FALSE (samePixels (busy, fresh));
        }
    }
}

TEST_F (SoundViewsTest, TheWaveguidePaintsEveryModeFromDefaultsAndAfterFiveSeconds)
{
    // Tube, then the five scope views; the spectrum at every FFT size.
    struct Case { const char* name; bool effects; int view, fftSize; };
    const Case cases[] {
        { "tube", false, 1, 2 },         { "stacked", true, 1, 2 },   { "overlay", true, 2, 2 },
        { "difference", true, 3, 2 },    { "xy", true, 4, 2 },        { "spectrum 2048", true, 5, 1 },
        { "spectrum 4096", true, 5, 2 }, { "spectrum 8192", true, 5, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new view, trace and published ring for each case, so that the default frame holds
        // nothing from the case before.
        guide = makeSoundGuideView (link);
        guide->setBounds (0, 0, soundViewWidth, soundViewHeight);
        trace = {};
        *link.published = {};
        tick (defaultSoundSettings(), c.effects);
        guide->viewBox().setSelectedId (c.view, juce::sendNotificationSync);
        guide->fftSizeBox().setSelectedId (c.fftSize, juce::sendNotificationSync);
        tick (defaultSoundSettings(), c.effects);
        const auto fresh = paintOf (*guide);
        EXPECT_TRUE (nonBlank (fresh));

        // Five seconds of ticks with the busiest settings: a pulse each second, new captures.
        auto s = busySoundSettings();
        trace = busyTrace();
        for (int k = 0; k < 5 * 60; ++k)
        {
            // Pulses fall on ticks 0, 60, 120, 180 and 240. The raised count marks a new pulse,
            // and the ring is filled again along with it.
            if (k % 60 == 0)
            {
                ++s.pulseCount;
                fillBusyRing (*link.published, 44100.0);
            }
            tick (s, c.effects, true, 7);
            // Painting every 20th tick makes 15 frames on the way, so the view also updates what
            // it keeps between paints and not just at the end.
            if (k % 20 == 0)
                paintOf (*guide);
        }
        guide->mouseDown (mouseAt (*guide, guide->plot().getCentre(), leftButton()));   // a measuring cursor
        const auto busy = paintOf (*guide);
        keepCapture (busy, juce::String ("waveguide ") + c.name + ".png");
        EXPECT_TRUE (nonBlank (busy));
        EXPECT_FALSE (samePixels (busy, fresh));
        if (c.view == SoundGuideView::spectrumView)
        {
            EXPECT_GT (guide->shownSpectrum().binCount, 0);
        }
    }
}

// A view keeps what it drew and draws a part again only when what it shows there changed: after
// every step, the kept frame must be the frame a new view paints from the same state.
TEST_F (SoundViewsTest, AKeptFrameIsTheFrameANewViewPaints)
{
    struct ScopeState { const char* name; float phaseA, windowMs; bool keys, overlay; float cursorX; };
    // Most steps change one thing from the step before, so a mismatch points at the part that was
    // not drawn again. The last returns to the first step's state, which must not bring back
    // anything of the keys or the cursor. A cursorX below 0 means no cursor.
    const ScopeState scopeSteps[] {
        { "busy", 0.0f, 24.0f, false, true, -1.0f },      { "layer A moved", 40.0f, 24.0f, false, true, -1.0f },
        { "cursor", 40.0f, 24.0f, false, true, 300.0f },  { "cursor moved", 40.0f, 24.0f, false, true, 500.0f },
        { "window", 40.0f, 12.5f, false, true, 500.0f },  { "no overlay", 40.0f, 12.5f, false, false, 500.0f },
        { "keys", 40.0f, 12.5f, true, false, 500.0f },    { "no cursor", 0.0f, 24.0f, false, true, -1.0f },
    };
    const auto showScope = [] (SoundScope& view, const ScopeState& state)
    {
        auto s = busySoundSettings();
        s.playKeys = state.keys ? 1 : 0;
        s.layers[0].phase = state.phaseA;
        view.overlay = state.overlay;
        view.update (s, state.windowMs);
        if (state.cursorX < 0.0f)
            view.mouseDoubleClick (mouseAt (view, { 10.0f, 10.0f }, leftButton(), 2));
        else
            view.mouseDown (mouseAt (view, { state.cursorX, 200.0f }, leftButton()));
    };
    for (const auto& step : scopeSteps)
        expectKeptFrameIsNew (*scope, [this] { return makeSoundScope (link); }, showScope, step);

    // The waveguide from page to page; paused, so that the waves stand still.
    struct GuideState { const char* name; bool effects; int view, range; float obstacleA; };
    const GuideState guideSteps[] {
        { "tube", false, 1, 1, 0.5f },       { "panel moved", false, 1, 1, 0.7f }, { "stacked", true, 1, 1, 0.7f },
        { "overlay", true, 2, 1, 0.7f },     { "spectrum", true, 5, 1, 0.7f },     { "range", true, 5, 3, 0.7f },
        { "tube again", false, 5, 3, 0.7f }, { "xy", true, 4, 3, 0.7f },           { "difference", true, 3, 3, 0.4f },
    };
    // Filled once before the steps, since the kept view and each new one read the same ring and
    // trace.
    fillBusyRing (*link.published, 48000.0);
    trace = busyTrace();
    const auto showGuide = [this] (SoundGuideView& view, const GuideState& state)
    {
        auto s = busySoundSettings();
        s.obstacleA = state.obstacleA;
        view.viewBox().setSelectedId (state.view, juce::sendNotificationSync);
        view.rangeBox().setSelectedId (state.range, juce::sendNotificationSync);
        // now is passed without moving it on, so both views are updated for the same moment.
        view.updateAt (s, false, true, state.effects, trace, 7, now);
    };
    for (const auto& step : guideSteps)
        expectKeptFrameIsNew (*guide, [this] { return makeSoundGuideView (link); }, showGuide, step);
}

TEST_F (SoundViewsTest, ATraceOfNoUsablePointsOrOnePointDrawsNoCurve)
{
    for (const int view : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE (view);
        guide->viewBox().setSelectedId (view, juce::sendNotificationSync);
        guide->mouseDown (mouseAt (*guide, guide->plot().getCentre(), leftButton()));
        const auto paintCount = [&] (int count)
        {
            trace = traceOfCount (count);
            tick (defaultSoundSettings(), true);
            return paintOf (*guide);
        };
        const auto empty = paintCount (0);
        // One point makes no line, and a count below 0 or above the capacity cannot be used, so
        // each must paint like 0. Two points are the fewest that draw a curve, which the check
        // after the loop confirms; without it, a view that never drew would pass.
        for (const int count : { 1, -4, SoundTrace::capacity + 1 })
            EXPECT_TRUE (samePixels (paintCount (count), empty)) << count;
        EXPECT_FALSE (samePixels (paintCount (2), empty));
    }
}

TEST_F (SoundViewsTest, TheSpectrumCurveReadsNoBinPastTheCount)
{
    // 8192-point transforms: the range's top at or below Nyquist, the curve's last column on the
    // last bin when the two meet.
    struct Case { double sampleRate; float low, high; };
    for (const auto c : { Case { 44100.0, 20.0f, 20000.0f }, Case { 44100.0, 20.0f, 22050.0f }, Case { 32000.0, 20.0f, 16000.0f },
                          Case { 8000.0, 2000.0f, 4000.0f } })
    {
        SCOPED_TRACE (c.sampleRate);
        // A real transform of 8192 points has 4097 bins, 0 to 4096, and the last lies at 4096 *
        // sampleRate / 8192, which is Nyquist.
        const int bins = 8192 / 2 + 1;
        // One level past the count, which a read would carry into the curve.
        std::vector<float> levels ((size_t) bins + 1, -30.0f);
        // NaN spreads through any arithmetic, so blending in this level would leave the curve
        // without finite coordinates. The vector has room for it, so the read itself stays inside
        // the memory.
        levels[(size_t) bins] = std::numeric_limits<float>::quiet_NaN();
        levels[(size_t) bins - 1] = -12.0f;
        juce::Path path;
        buildSpectrumCurve (path, { 68.0f, 180.0f, 1084.0f, 470.0f }, c.low, c.high, levels.data(), bins, c.sampleRate / 8192.0);
        ASSERT_FALSE (path.isEmpty());
        const auto box = path.getBounds();
        EXPECT_TRUE (std::isfinite (box.getY()) && std::isfinite (box.getBottom()));
        if (c.high * 2.0 >= c.sampleRate)   // the range reaches Nyquist: the last bin's level ends the curve
        {
            // The plot's 470 units from y 650 up to 180 cover levels from -100 to 6, a span of
            // 106. The last bin's -12 is 88 above the bottom: 88 / 106 * 470 = 390.19, so the
            // curve ends at y 259.81. The level differs from the -30 of the other bins to show
            // that the last bin was read.
            EXPECT_NEAR (path.getCurrentPosition().y, 180.0f + 470.0f - (-12.0f + 100.0f) / 106.0f * 470.0f, 1e-3f);
        }
    }
}

TEST_F (SoundViewsTest, AWaveguideTooSmallForTheTubeDrawsOnlyItsFrame)
{
    // 34 is the last height that must leave the tube empty. At 60 the tube may have room or not,
    // but its height must not turn negative.
    for (const int height : { 0, 20, 34, 60 })
    {
        SCOPED_TRACE (height);
        guide->setSize (400, height);
        tick (busySoundSettings(), false);
        paintOf (*guide);
        EXPECT_GE (guide->tube().getHeight(), 0.0f);
        if (height < 35)
        {
            EXPECT_TRUE (guide->tube().isEmpty());
        }
    }
}

TEST (SoundGuideFormatting, FrequenciesReadAsTheGridLabelsDo)
{
    struct Case { double hz; const char* text; };
    // The decimals change at 100 Hz, 1 kHz and 10 kHz, and the cases sit on these limits: 99.94
    // keeps one decimal, 100 has none, 1000 becomes kHz with two, and 10000 drops to one.
    for (const auto c : { Case { 20.0, "20.0 Hz" }, Case { 99.94, "99.9 Hz" }, Case { 100.0, "100 Hz" }, Case { 500.4, "500 Hz" },
                          Case { 1000.0, "1.00 kHz" }, Case { 5000.0, "5.00 kHz" }, Case { 10000.0, "10.0 kHz" }, Case { 20000.0, "20.0 kHz" } })
        EXPECT_EQ (formatFrequency (c.hz), juce::String (c.text));
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST (SoundPanelDrawing, ACopiedPanelIsTheDrawnPanel)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // The second panel does not start at the origin, so a cached picture has to land at the
    // panel's own position. Its image is 305 by 47, and the pixels outside the panel are compared
    // too and must stay untouched.
    for (const auto size : { juce::Rectangle<int> (0, 0, 1184, 740), juce::Rectangle<int> (5, 7, 300, 40), juce::Rectangle<int> (0, 0, 60, 20) })
    {
        SCOPED_TRACE (size.toString());
        SoundPanelBackdrop backdrop { juce::Colour (0xff22232c) };
        // Copying a juce::Image shares its pixels; createCopy gives drawn its own, so the two
        // pictures cannot mix.
        juce::Image copied (juce::Image::ARGB, size.getRight(), size.getBottom(), true), drawn = copied.createCopy();
        for (int frame = 0; frame < 2; ++frame)   // drawn into the cache, then copied from it
        {
            // Without clearing, the soft edges of the second frame would blend over those of the
            // first. It also means that the comparison sees only the second frame, the one copied
            // from the cache.
            copied.clear (copied.getBounds());
            juce::Graphics g (copied);
            backdrop.draw (g, size);
        }
        {
            juce::Graphics g (drawn);
            const auto b = size.toFloat();
            // The gradient starts at y 0 of the image, not at the panel's top, so a panel at y 7
            // begins slightly into it.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff22232c), b.getCentreX(), 0.0f, EditorPalette::background,
                                                     b.getCentreX(), b.getBottom(), false));
            g.fillRoundedRectangle (b, 12.0f);
            drawPanelOutline (g, b, 12.0f);
        }
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                ASSERT_EQ (copied.getPixelAt (x, y), drawn.getPixelAt (x, y)) << x << ", " << y;
    }
}

TEST (SoundPanelDrawing, TracePathsDropOnlyPointsALineCanStandIn)
{
    struct Case
    {
        const char* name;
        float (*y) (int);
        bool fewer;   // whether points can go
    };
    const Case cases[] {
        { "flat", [] (int) { return 50.0f; }, true },
        { "smooth wave", [] (int x) { return 50.0f + 30.0f * std::sin ((float) x * 0.03f); }, true },
        { "square steps", [] (int x) { return (x / 40) % 2 == 0 ? 20.0f : 80.0f; }, true },
        { "noise", [] (int x) { return (float) ((((unsigned) x * 1103515245u + 12345u) >> 16) & 15u); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Path path;
        {
            // The builder's scope ends before the path is read, so a point it holds back must be
            // in the path by then, the one at x 600 included.
            TracePathBuilder builder (path);
            for (int x = 0; x <= 600; ++x)
                builder.add ({ (float) x, c.y (x) });
        }
        // Every column's point lies within the tolerance of the line drawn through it.
        std::vector<juce::Point<float>> kept;
        for (juce::Path::Iterator it (path); it.next();)
            kept.push_back ({ it.x1, it.y1 });
        ASSERT_GE (kept.size(), 2u);
        EXPECT_EQ (kept.front(), juce::Point<float> (0.0f, c.y (0)));
        EXPECT_EQ (kept.back(), juce::Point<float> (600.0f, c.y (600)));
        // 601 points go in. Fewer than 300 must be left where points can go, and at least 300 for
        // the noise.
        EXPECT_EQ (kept.size() < 300u, c.fewer) << kept.size();
        size_t segment = 1;
        for (int x = 0; x <= 600; ++x)
        {
            // x only grows, so the segment never has to step back. The last kept point at x 600
            // ends the search, since no x is greater.
            while (kept[segment].x < (float) x)
                ++segment;
            const auto a = kept[segment - 1], b = kept[segment];
            // Two kept points in the same column would divide by zero, so the later one's height
            // is used as it is.
            const float onLine = b.x > a.x ? a.y + (b.y - a.y) * ((float) x - a.x) / (b.x - a.x) : b.y;
            // The small extra allows for rounding in the float interpolation above.
            ASSERT_NEAR (onLine, c.y (x), TracePathBuilder::tolerance + 1e-4f) << x;
        }
    }
}
} // namespace kinetara::test
