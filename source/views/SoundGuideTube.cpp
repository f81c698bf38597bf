// The waveguide's tube mode: the tube with its two lanes of pressure, panels and markers, and the
// arrivals at the microphone below it, all computed at paint time from the live settings.

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"
#include "views/SoundGuideView.h"

#include <cmath>

namespace kinetara
{
using namespace soundview;

// The wide, faint stroke goes first so that the sharp line lies on top of it. withAlpha() replaces
// the alpha of the given colour for the glow, while the line keeps it.
void SoundGuideView::strokeWithGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour) const
{
    g.setColour (colour.withAlpha (0.17f));
    g.strokePath (path, juce::PathStrokeType (7.0f));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.8f));
}

// `y` is the top of the label's box, not its baseline. The left edge comes from tubeBounds, so
// paintTube() has to set that first.
void SoundGuideView::drawLaneLabel (juce::Graphics& g, float y, const juce::String& label, juce::Colour colour) const
{
    text (g, label, { rounded (tubeBounds.getX()) + 13.0f, rounded (y), 190.0f, 18.0f }, makeHeadingFont (11.0f), colour,
          juce::Justification::centredLeft);
}

// Index 0 puts the dot on the tube's top edge and the pill above it; otherwise both go to the
// bottom, with the pill in the legend strip. It also stores the handle's rectangle, so the handle
// matches the pill as last painted, including any shift away from the tube's ends.
void SoundGuideView::drawMarker (juce::Graphics& g, float position, int index, const juce::String& name, juce::Colour colour,
                                 float legendTop)
{
    const auto& t = tubeBounds;
    const float px = t.getX() + position * t.getWidth();
    g.setColour (colour.withAlpha (0.33f));
    g.drawLine (rounded (px), t.getY(), rounded (px), t.getBottom());
    g.setColour (colour);
    fillCircle (g, { px, index == 0 ? t.getY() : t.getBottom() }, 10.0f);

    // The pill is 106 px wide, so its centre stays 53 px from either end. In a tube from 20 to 620
    // the centre runs from 73 to 567, and a marker at position 0 has its line at 20 but its pill
    // centred on 73. If the tube is narrower than the pill, the left limit wins.
    const int lowest = (int) t.getX() + 53, highest = (int) (t.getX() + t.getWidth()) - 53;
    const int centre = juce::jmax (lowest, juce::jmin (highest, juce::roundToInt (px)));
    const int left = centre - 53;
    const int top = index == 0 ? (int) t.getY() - 20 : (int) legendTop + 5;
    const juce::Rectangle<int> pill { left, top, 106, 18 };
    g.setColour (EditorPalette::control);
    g.fillRoundedRectangle (pill.toFloat(), 4.0f);
    // Positions are fractions of a tube 3 m long, so 0.5 reads 1.50 m.
    text (g, name + "  " + fixedNumber (position * 3.0f, 2) + " m", pill.toFloat(), makeFont (11.0f, juce::Font::bold), colour,
          juce::Justification::centred);
    // The handle is the pill and 5 px above and below it.
    handleBounds[(size_t) index] = { left, top - 5, 106, 28 };
}

namespace
{
// The arrivals' plot between their heading and their time axis.
juce::Rectangle<float> arrivalsPlot (juce::Rectangle<float> area)
{
    // The heading and axis heights have to match those in drawArrivals(). An area 80 px high
    // leaves 39 px for the plot. The pulse's line in paintTube() uses this rectangle too, which
    // keeps it in line with the bars.
    const float h = area.getHeight();
    const float hh = juce::jmin (21.0f, h);
    const float ft = juce::jmin (18.0f, h - hh);
    return { area.getX() + 2.0f, area.getY() + hh + 1.0f, juce::jmax (0.0f, area.getWidth() - 4.0f), juce::jmax (0.0f, h - hh - ft - 2.0f) };
}
} // namespace

// The time shown by the arrivals' axis, in seconds. It is 1.09 times the longest delay, so the
// last bar stands at about 92% of the width. A path of 6.86 m at 343 m/s takes 20 ms and gives
// 21.8 ms. The 1 ms floor keeps the span above zero when no path counts.
double SoundGuideView::arrivalsSpan (const GuidePaths& paths) const noexcept
{
    const double speed = speedOfSound * (double) liveSettings.timeScale;
    double longest = 0.001;
    // The same threshold as in drawArrivals(), so a path too weak to be drawn does not stretch the
    // axis.
    for (const auto& path : paths)
        if (std::abs (path.gain) > 1e-4f)
            longest = juce::jmax (longest, (double) path.length / speed);
    return 1.09 * longest;
}

// Draws one bar per path, placed by its delay and as high as its gain is strong. The sign of the
// gain is not shown.
void SoundGuideView::drawArrivals (juce::Graphics& g, juce::Rectangle<float> area, const GuidePaths& paths) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float hh = juce::jmin (21.0f, h);
    text (g, "MICROPHONE ARRIVALS", { x, y, w, hh }, makeHeadingFont (10.0f), EditorPalette::text, juce::Justification::centredLeft);
    auto legend = juce::Rectangle<float> (x, y, w, hh);
    const auto legendFont = makeFont (10.5f, 0);
    // The labels are cut off from the right, so they read in the opposite order: Direct, First,
    // Repeated.
    for (const auto& [label, colour] : { std::pair { "Repeated", EditorPalette::peach }, std::pair { "First", EditorPalette::lavender },
                                         std::pair { "Direct", EditorPalette::cyan } })
        text (g, label, legend.removeFromRight (juce::jmin (60.0f, legend.getWidth())), legendFont, colour,
              juce::Justification::centredRight);

    const float ft = juce::jmin (18.0f, h - hh);
    const auto plotArea = arrivalsPlot (area);
    g.setColour (EditorPalette::background.withAlpha (0.8f));
    g.fillRoundedRectangle (plotArea, 5.0f);

    const double speed = speedOfSound * (double) liveSettings.timeScale;
    const double span = arrivalsSpan (paths);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const auto& path = paths[i];
        if (! (std::abs (path.gain) > 1e-4f))
            continue;
        const float xi = plotArea.getX() + (float) ((double) path.length / speed / span) * plotArea.getWidth();
        // The 4 px base keeps weak arrivals visible. In a plot 39 px high, a gain of 0.5 gives 19
        // px and a gain of 1 gives 34 px.
        const float hb = std::abs (path.gain) * (plotArea.getHeight() - 9.0f) + 4.0f;
        // The colour depends only on the place in the list: path 0 is the direct sound, 1 and 2
        // are the first reflections and the rest are repeated ones. A new order in
        // buildGuidePaths() would have to be followed here.
        g.setColour (i == 0 ? EditorPalette::cyan : i <= 2 ? EditorPalette::lavender : EditorPalette::peach);
        g.fillRoundedRectangle (xi - 1.5f, plotArea.getBottom() - 3.0f - hb, 3.0f, hb, 1.0f);
    }

    const juce::Rectangle<float> footer { x, y + h - ft, w, ft };
    const auto font = makeFont (11.0f, 0);
    text (g, "0 ms", footer, font, EditorPalette::mutedText, juce::Justification::centredLeft);
    // Half the span in milliseconds, the seconds times 1000 and divided by two.
    text (g, fixedNumber (span * 500.0, 2) + " ms", footer, font, EditorPalette::mutedText, juce::Justification::centred);
    text (g, fixedNumber (span * 1000.0, 2) + " ms", footer, font, EditorPalette::mutedText, juce::Justification::centredRight);
}

// Lays the strips out from the bottom up, draws the still parts into backdrop bands, then draws
// the waves, panels and markers over them. tubeBounds has to be set before the labels and markers,
// which read it.
void SoundGuideView::paintTube (juce::Graphics& g, juce::Rectangle<float> titleRow, juce::Rectangle<float> body)
{
    const float X = body.getX(), W = body.getWidth(), T = body.getY(), R = body.getHeight();
    const auto& settings = liveSettings;
    const auto& layerA = settings.layers[0];
    const double f = SoundOscillator::effectiveHz (layerA, settings);

    backdrop.band (g, titleBand, band (titleRow), key.clear().add (f), [&] (juce::Graphics& bg)
    {
        text (bg, "Acoustic waveguide", titleRow, makeFont (24.0f, juce::Font::bold), EditorPalette::text, juce::Justification::centredLeft);
        if (f > 0.0)
        {
            // The nearest semitone, counted from 69 at 440 Hz: 261.6 Hz gives 60, and 450 Hz still
            // gives 69. The check above keeps zero and negative frequencies out of the logarithm.
            const int note = (int) std::lround (12.0 * std::log2 (f / 440.0) + 69.0);
            text (bg, juce::MidiMessage::getMidiNoteName (note, true, true, 4) + "  /  " + fixedNumber (f, 1) + " Hz", titleRow,
                  makeFont (15.0f, juce::Font::bold), EditorPalette::peach, juce::Justification::centredRight);
        }
    });

    // Each strip takes at most what the ones below it left, so the tube is the first to shrink. A
    // body 400 px high gives 22 for the hint, 20 for the scale, 80 for the arrivals and 31 for the
    // legend. The 22 px above the tube then leave it 225.
    const float hs = juce::jmin (22.0f, R);
    const float ls = juce::jmin (20.0f, R - hs);
    const juce::Rectangle<float> hint { X, T + R - hs, W, hs };
    const juce::Rectangle<float> scaleStrip { X, T + R - hs - ls, W, ls };
    // The key holds only whether a pulse is shown, not its time, so it stays the same while the
    // pulse runs. A negative pulseTime means no pulse.
    backdrop.band (g, captionBand, band (scaleStrip.getUnion (hint)), key.clear().add (pulseTime >= 0.0), [&] (juce::Graphics& bg)
    {
        text (bg, "Drag source, mic or panels  /  Double-click to add  /  Right-click a panel to remove", hint, makeFont (11.5f, 0),
              EditorPalette::mutedText, juce::Justification::centredLeft);
        text (bg, "3 m  /  343 m/s at 1x", scaleStrip, makeFont (11.0f, 0), EditorPalette::mutedText, juce::Justification::centredRight);
        if (pulseTime >= 0.0)
            text (bg, "Pulse shown in slow motion", scaleStrip, makeFont (11.0f, 0), EditorPalette::text, juce::Justification::centred);
    });

    const float aboveCaptions = R - hs - ls;
    const float ah = juce::jmin (80.0f, aboveCaptions);
    const juce::Rectangle<float> arrivals { X, T + aboveCaptions - ah, W, ah };
    const float aboveArrivals = aboveCaptions - ah;
    const float lh = juce::jmin (31.0f, aboveArrivals);
    const float legendTop = T + aboveArrivals - lh;
    // The 22 px kept free above the tube hold the source's pill, which starts 20 px above the
    // edge.
    tubeBounds = { X, T + 22.0f, W, juce::jmax (0.0f, aboveArrivals - lh - 22.0f) };
    // Cleared on each paint, so that no old handle remains when the tube is too small for markers.
    handleBounds = {};

    // Worked out once and passed to every buildGuidePaths() call below, which runs for each pixel
    // column.
    const auto coefficients = obstacleCoefficients (settings);
    GuidePaths atMicrophone;
    if (! arrivals.isEmpty())
    {
        buildGuidePaths (atMicrophone, settings, settings.listeningPoint, coefficients);
        // The bars and the axis depend on the time scale and on each path's length and gain, so
        // all of these form the key.
        key.clear().add (settings.timeScale);
        for (const auto& path : atMicrophone)
            key.add (path.length).add (path.gain);
        backdrop.band (g, arrivalsBand, band (arrivals), key, [&] (juce::Graphics& bg) { drawArrivals (bg, arrivals, atMicrophone); });
    }

    const auto& t = tubeBounds;
    const float h = t.getHeight();
    if (! t.isEmpty())
        backdrop.band (g, tubeBand, band (t.expanded (1.0f)), key.clear(), [&] (juce::Graphics& bg)
        {
            bg.setColour (juce::Colour (0xff101923));
            bg.fillRoundedRectangle (t, 10.0f);
            drawPanelOutline (bg, t, 10.0f);

            drawLaneLabel (bg, t.getY() + 6.0f, "DIRECT & TRANSMITTED", EditorPalette::cyan);
            drawLaneLabel (bg, t.getY() + h / 2.0f + 6.0f, "REFLECTED", EditorPalette::lavender);

            bg.setColour (EditorPalette::outline.withAlpha (0.63f));
            // Eleven lines make twelve parts of 0.25 m each.
            for (int k = 1; k <= 11; ++k)
            {
                const float x = rounded (t.getX() + t.getWidth() * (float) k / 12.0f);
                bg.drawLine (x, t.getY() + 6.0f, x, t.getBottom() - 6.0f);
            }
            bg.setColour (EditorPalette::outline);
            // 0.32 and 0.77 are the zero lines of the two waves drawn below and have to match the
            // factors there. 0.5 separates the lanes.
            for (const float level : { 0.32f, 0.5f, 0.77f })
            {
                const float y = rounded (t.getY() + level * h);
                bg.drawLine (t.getX(), y, t.getRight(), y);
            }
        });
    backdrop.end (g);

    // The waves, panels and markers move with the simulation and the mouse.
    if (! t.isEmpty())
    {
        // The steady wave gives way to the pulse while one is shown.
        const double dt = f / settings.sampleRate;
        const float steady = pulseTime >= 0.0 ? 0.0f : 1.0f;
        // About one step per pixel, and at least two so that a very narrow tube still gives a line
        // and the division by n holds.
        const int n = juce::jmax (2, juce::roundToInt (t.getWidth()));
        GuidePaths paths;
        TracePathBuilder upper (upperWave), lower (lowerWave);
        // Each column is treated as a listening point of its own. Its paths are rebuilt there,
        // path 0 goes to the upper lane and the sum of the others to the lower one.
        for (int p = 0; p <= n; ++p)
        {
            const float u = (float) p / (float) n;
            buildGuidePaths (paths, settings, u, coefficients);
            const float direct = pathPressure (paths[0], settings, wavePhase, dt, pulseTime, steady);
            float reflected = 0.0f;
            for (size_t i = 1; i < paths.size(); ++i)
                reflected += pathPressure (paths[i], settings, wavePhase, dt, pulseTime, steady);
            const float x = t.getX() + u * t.getWidth();
            // One unit of pressure is 14.5% of the tube's height, about 33 px at 225, with
            // positive values going up. The direct wave would cross the middle line only above
            // about 1.24.
            upper.add ({ x, t.getY() + 0.32f * h - direct * 0.145f * h });
            lower.add ({ x, t.getY() + 0.77f * h - reflected * 0.145f * h });
        }
        upper.finish();
        lower.finish();
        strokeWithGlow (g, upperWave, EditorPalette::cyan);
        strokeWithGlow (g, lowerWave, EditorPalette::lavender);

        const std::array<float, 2> positions { settings.obstacleA, settings.obstacleB };
        const std::array<int, 2> materials { settings.obstacleMaterialA, settings.obstacleMaterialB };
        for (int i = 0; i < 2; ++i)
        {
            const float p = positions[(size_t) i];
            // A position of zero or less means that the panel is absent, and the negated test
            // skips a NaN as well.
            if (! (p > 0.0f))
                continue;
            // The clamped number is used for both the colour table and the reflection, so the two
            // agree.
            const int material = juce::jlimit (0, obstacleMaterialCount - 1, materials[(size_t) i]);
            const auto c = panelColours[(size_t) material];
            const float x = t.getX() + p * t.getWidth();
            g.setColour (c.withAlpha (0.19f));
            g.fillRoundedRectangle (x - 5.0f, t.getY() + 6.0f, 10.0f, h - 12.0f, 3.0f);
            g.setColour (c);
            g.fillRoundedRectangle (x - 1.35f, t.getY() + 6.0f, 2.7f, h - 12.0f, 1.0f);

            const float r = obstacleReflection (material, settings.reflection);
            // Keeps the 53 px pill 3 px inside the tube at either end.
            const int left = juce::jmax ((int) t.getX() + 3, juce::jmin ((int) t.getRight() - 56, juce::roundToInt (x) - 26));
            // B's pill sits 20 px below A's and each is 18 px high, so they do not overlap even
            // when the panels stand together.
            const juce::Rectangle<float> pill { (float) left, (float) ((int) t.getY() + 25 + 20 * i), 53.0f, 18.0f };
            g.setColour (EditorPalette::background);
            g.fillRoundedRectangle (pill, 4.0f);
            // Shows the square of the reflection coefficient, the share of energy thrown back: 0.7
            // and -0.7 both read 49%.
            text (g, juce::String (i == 0 ? "A" : "B") + "  " + juce::String (juce::roundToInt (100.0f * r * r)) + "%", pill,
                  makeFont (10.5f, juce::Font::bold), c, juce::Justification::centred);
        }

        // The markers come last so that they lie over the waves and panels.
        drawMarker (g, settings.source, 0, "Source", EditorPalette::cyan, legendTop);
        drawMarker (g, settings.listeningPoint, 1, "Mic", EditorPalette::lavender, legendTop);
    }

    // Uses the same span and plot as the bars, so the line meets each bar when the pulse arrives
    // along that path, and it disappears once the span has passed. It is drawn outside the band
    // because it moves while the arrivals stay the same.
    if (const double span = arrivalsSpan (atMicrophone); ! arrivals.isEmpty() && pulseTime >= 0.0 && pulseTime <= span)
    {
        const auto plotArea = arrivalsPlot (arrivals);
        const float px = rounded (plotArea.getX() + (float) (pulseTime / span) * plotArea.getWidth());
        g.setColour (EditorPalette::text.withAlpha (0.75f));
        g.drawLine (px, plotArea.getY(), px, plotArea.getBottom());
    }
}
} // namespace kinetara
