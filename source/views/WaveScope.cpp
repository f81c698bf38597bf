/*
 * Plots the displacement of four pickups against simulation time, with event ticks, a legend and a
 * readout under the mouse. Samples are addressed by age: 0 is the newest, at the plot's right
 * edge, and larger ages lie further left. The toggles, `pickupMask` and the window box decide what
 * is shown; the shown traces share one height range taken from their common peak. Mouse handlers
 * only store `hoverX` and ask for a repaint, and `paint` turns it into a sample age. The parts
 * that don't depend on samples are kept as an image in `layer`, over which `paint` draws the rest.
 */
#include "views/WaveScope.h"

#include "core/EventKind.h"
#include "parameters/ParameterIds.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace
{
    // Ties a bit of a sample's `events` to its colour and legend entry. The table's order sets
    // both the legend's order and the height of the tick in the plot. `paint` first tests the
    // events against 15, the sum of the four bits, so a further marker needs that mask widened
    // too.
    struct EventMarker
    {
        std::uint32_t bit;
        int kind;
        const char* name;
        int legendWidth;
    };
    constexpr std::array<EventMarker, 4> scopeEventMarkers { {
        { 1, kindNumber (EventKind::drop), "Excitation", 80 },
        { 2, kindNumber (EventKind::reflect), "Reflection", 85 },
        { 4, kindNumber (EventKind::overlap), "Reinforcement", 105 },
        { 8, kindNumber (EventKind::cancel), "Cancellation", 90 },
    } };

    constexpr float panelCorner = 11.0f;
} // namespace

std::unique_ptr<WaveScope> makeWaveScope()
{
    return std::make_unique<WaveScope>();
}

WaveScope::WaveScope()
{
    setName ("Pickup displacement");
    setTooltip ("Signed displacement at each pickup. Sweep the graph to inspect time and height. "
                "Time is measured in simulation seconds.");

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& toggle = toggles[i];
        // The sixth character of a pickup's id is its letter; the readout in `paint` takes it from
        // the same place.
        const juce::String letter (pickupIds[i][5]);
        toggle.setButtonText (letter);
        toggle.setTitle ("Pickup " + letter);
        toggle.setTooltip ("Show the measured displacement at pickup " + letter + ".");
        toggle.setClickingTogglesState (true);
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.setColour (juce::TextButton::buttonOnColourId, pickupColour ((int) i));
        toggle.setColour (juce::TextButton::textColourOnId, pickupColour ((int) i));
        // A disabled toggle keeps its on state, and `traceShown` reads that state together with
        // `pickupMask`, not whether the toggle is enabled.
        toggle.setEnabled (false);
        toggle.onClick = [this] { repaint(); };
        addAndMakeVisible (toggle);
    }

    // The item id is the number of seconds itself, which `windowSeconds` reads back directly.
    for (const int seconds : { 1, 2, 4, 8 })
        windowBox.addItem (juce::String (seconds) + " s", seconds);
    windowBox.setSelectedId (2, juce::dontSendNotification);
    windowBox.setName ("Simulation time window");
    windowBox.setTooltip ("Set the time window in simulation seconds. It stays accurate when the global time scale changes.");
    windowBox.onChange = [this]
    {
        // The same x would mean another age in the new window, so the readout goes until the mouse
        // moves again.
        hoverX = -1.0f;
        repaint();
    };
    addAndMakeVisible (windowBox);
}

// Leaves 52 px on the left for height labels, 43 above for the title and controls, 30 on the
// right, and 43 below for time labels and the footer. A 400 x 200 view gives a plot of 318 x 114
// at (52, 43). Sizes stop at zero, and callers test for an empty plot.
juce::Rectangle<float> WaveScope::plotArea() const noexcept
{
    const auto b = getLocalBounds().toFloat();
    return { b.getX() + 52.0f, b.getY() + 43.0f, juce::jmax (juce::jmax (b.getWidth() - 52.0f, 0.0f) - 30.0f, 0.0f),
             juce::jmax (juce::jmax (b.getHeight() - 43.0f, 0.0f) - 43.0f, 0.0f) };
}

int WaveScope::windowSeconds() const noexcept
{
    // The selected id is 0 when nothing is chosen; the window is then one second.
    return juce::jmax (windowBox.getSelectedId(), 1);
}

// Places the controls from the right edge inwards, so the toggles go last to first to read in
// order. In a view 400 wide the box spans 322 to 387 and the first toggle 170 to 202.
// `paintStatic` ends the title 8 px before that first toggle.
void WaveScope::resized()
{
    const auto b = getLocalBounds();
    auto row = juce::Rectangle<int> (b.getX() + 13, b.getY() + 9, juce::jmax (b.getWidth() - 26, 0),
                                     juce::jmin (juce::jmax (b.getHeight() - 18, 0), 26));
    windowBox.setBounds (row.removeFromRight (65));
    row.removeFromRight (9);
    for (int i = 3; i >= 0; --i)
    {
        toggles[(size_t) i].setBounds (row.removeFromRight (32));
        row.removeFromRight (5);
    }
}

void WaveScope::mouseMove (const juce::MouseEvent& e)
{
    const auto plot = plotArea();
    const bool inside = e.position.x >= plot.getX() && e.position.x < plot.getRight() && e.position.y >= plot.getY()
                        && e.position.y < plot.getBottom();
    // -1 lies left of any plot, so `hoveredAge` takes it as no hover.
    hoverX = inside ? e.position.x : -1.0f;
    repaint();
}

void WaveScope::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1.0f;
    repaint();
}

bool WaveScope::traceShown (int pickup) const noexcept
{
    return ((pickupMask >> pickup) & 1) != 0 && toggles[(size_t) pickup].getToggleState();
}

// Covers only the traces shown, so hiding a tall one lets the others grow. Both ends of the window
// count, and the result is 0 when there is no valid sample.
float WaveScope::peakHeight() const noexcept
{
    float peak = 0.0f;
    const int window = windowSamples();
    for (int i = 0; i < 4; ++i)
    {
        if (! traceShown (i))
            continue;
        for (int age = window; age >= 0; --age)
            if (sampleValid (i, age))
                peak = juce::jmax (peak, std::abs (sampleAt (age).heights[(size_t) i]));
    }
    return peak;
}

// Rounds the peak up to 1, 2 or 5 times a power of ten, so the scale changes in steps and not with
// every sample. A peak of 0.3 has p = 0.1 and gives 0.5; a peak of 7 passes all three steps and
// gives 10. The floor of 0.05 keeps zero out of the logarithm and makes 0.01 the smallest range,
// so divisions by the range are sound.
float WaveScope::axisRange (float peak) noexcept
{
    const float v = juce::jmax (peak, 0.05f);
    const float p = std::pow (10.0f, std::floor (std::log10 (v)));
    // Powers of ten are not exact in floats: a peak on a step within rounding takes that step.
    const float reach = peak * (1.0f - 1.0e-6f);
    for (const float step : { 1.0f, 2.0f, 5.0f })
        if (step * p >= reach)
            return step * p;
    return 10.0f * p;
}

// `k` counts the grid lines from 0 at the left to 4 at the right. `paintStatic` labels only the
// even ones, where the time is whole except in the middle of the one-second window, which reads
// "-0.5 s".
juce::String WaveScope::timeLabel (int seconds, int k)
{
    if (k >= 4)
        return "Now";
    const double t = (double) ((4 - k) * seconds) / 4.0;
    return "-" + (seconds == 1 && k == 2 ? fixedNumber (t, 1) : juce::String (juce::roundToInt (t))) + " s";
}

float WaveScope::ageToX (juce::Rectangle<float> plot, int age) const noexcept
{
    return plot.getRight() - (float) age * plot.getWidth() / (float) windowSamples();
}

// The factor 0.46 keeps a height equal to `range` 4% of the plot's height inside its edge. `paint`
// places the axis labels with the same factor, so the two must change together.
float WaveScope::heightToY (juce::Rectangle<float> plot, float height, float range) const noexcept
{
    return plot.getCentreY() - height * 0.46f * plot.getHeight() / range;
}

// Empty for a hidden or unknown pickup. The range is worked out from the same samples as in
// `paint`, so the line agrees with the labels and dots there. Invalid samples between valid ones
// are bridged by a straight line.
juce::Path WaveScope::tracePath (int pickup) const
{
    juce::Path path;
    if (pickup < 0 || pickup > 3 || ! traceShown (pickup))
        return path;
    const auto plot = plotArea();
    const float range = axisRange (peakHeight());
    bool started = false;
    // Samples from before the pickup was last placed are skipped, so a new trace grows from the right.
    for (int age = windowSamples(); age >= 0; --age)
    {
        if (! sampleValid (pickup, age))
            continue;
        const juce::Point<float> p { ageToX (plot, age), heightToY (plot, sampleAt (age).heights[(size_t) pickup], range) };
        if (started)
            path.lineTo (p);
        else
            path.startNewSubPath (p);
        started = true;
    }
    return path;
}

// The inverse of `ageToX`, rounded to the nearest sample, or -1 when there is none to read. With
// 100 samples over 300 px, a mouse 10 px from the right edge gives age 3.
int WaveScope::hoveredAge() const noexcept
{
    const auto plot = plotArea();
    if (plot.isEmpty() || ! (hoverX >= plot.getX() && hoverX <= plot.getRight()))
        return -1;
    const int age = juce::roundToInt ((plot.getRight() - hoverX) * (float) windowSamples() / plot.getWidth());
    return age <= newestAgeLimit && sampleExists (age) ? age : -1;
}

// The legend and the hover readout take turns in this strip.
juce::Rectangle<int> WaveScope::footerArea() const noexcept
{
    const auto b = getLocalBounds();
    return { b.getX() + 14, b.getBottom() - 23, juce::jmax (b.getWidth() - 28, 0), 23 };
}

// Draws what `paint` keeps in `layer`. Whatever this reads must be fixed or part of the layer's
// key (size, scale, window, legend), or the kept image would go stale.
void WaveScope::paintStatic (juce::Graphics& g, bool legend) const
{
    const auto b = getLocalBounds().toFloat();
    g.setGradientFill ({ juce::Colour (0xff162637), b.getTopLeft(), juce::Colour (0xff101721), b.getBottomRight(), false });
    g.fillRoundedRectangle (b, panelCorner);
    g.setColour (EditorPalette::outline);
    // Half a pixel inwards, the 1 px stroke covers whole pixels and stays inside the view.
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                            juce::jmax (b.getHeight() - 1.0f, 0.0f), panelCorner, 1.0f);

    const int titleLeft = (int) b.getX() + 14;
    drawTextIn (g, "PICKUP DISPLACEMENT",
                { titleLeft, (int) b.getY() + 9, juce::jmax (toggles[0].getX() - 8 - titleLeft, 0),
                  juce::jmax (juce::jmin ((int) b.getHeight() - 18, 26), 0) },
                makeHeadingFont (10.5f), EditorPalette::cyan, juce::Justification::centredLeft);

    const auto plot = plotArea();
    if (! plot.isEmpty())
    {
        const int W = windowSeconds(), S = windowSamples();
        const float right = plot.getRight(), top = plot.getY(), bottom = plot.getBottom();

        g.setColour (juce::Colour (0xff0a111d));
        g.fillRoundedRectangle (plot, 5.0f);

        const auto small = makeFont (10.5f, juce::Font::plain);
        for (int k = 0; k <= 4; ++k)
        {
            // The integer division puts each line exactly on a sample's age: with S = 50 and k = 1
            // it is 37, not 37.5.
            const float x = right - (float) (S * (4 - k) / 4) * plot.getWidth() / (float) S;
            g.setColour (EditorPalette::cyan.withAlpha (0.12f));
            g.drawLine (x, top, x, bottom, 1.0f);
            if (k % 2 == 0)
                drawTextIn (g, timeLabel (W, k), { juce::roundToInt (x) - 25, juce::roundToInt (bottom) + 1, 50, 17 }, small,
                            EditorPalette::mutedText, juce::Justification::centred);
        }
        g.setColour (EditorPalette::cyan.withAlpha (0.24f));
        g.drawHorizontalLine (juce::roundToInt (plot.getCentreY()), plot.getX(), right);
    }

    if (legend)
        paintLegend (g);
}

void WaveScope::paintLegend (juce::Graphics& g) const
{
    auto footer = footerArea();
    const auto font = makeFont (11.5f, juce::Font::plain);
    for (const auto& marker : scopeEventMarkers)
    {
        // Each entry is cut from the footer's left, and the caption after the loop gets what
        // remains.
        auto item = footer.removeFromLeft (marker.legendWidth);
        const auto dot = item.removeFromLeft (juce::jmin (12, item.getWidth()));
        g.setColour (tankEventColour (marker.kind));
        fillCircle (g, { (float) dot.getX() + (float) dot.getWidth() * 0.5f, (float) footer.getCentreY() }, 5.0f);
        drawTextIn (g, juce::String::fromUTF8 (marker.name), item, font, EditorPalette::mutedText, juce::Justification::centredLeft);
    }
    drawTextIn (g, "Simulation time", footer, makeFont (11.0f, juce::Font::plain), EditorPalette::mutedText,
                juce::Justification::centredRight);
}

void WaveScope::paint (juce::Graphics& g)
{
    const auto plot = plotArea();
    const int hovered = hoveredAge();
    const bool legend = hovered < 0;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto size = getLocalBounds();
    // A vector device records what is drawn, so it gets the drawing, never a picture of it.
    if (g.isVectorDevice())
        paintStatic (g, legend);
    else if (layer.size != size || layer.scale != scale || layer.window != windowSeconds() || layer.legend != legend)
    {
        // Starts with an empty image and empty `rows`; the rows are split only at scale 1, and
        // when they don't draw, the whole image is drawn below.
        layer = { {}, {}, size, scale, windowSeconds(), legend };
        layer.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale)), true);
        {
            // The inner block ends this drawing context before the image is split.
            juce::Graphics drawn (layer.image);
            // `paintStatic` works in view pixels, while the image has device pixels: at scale 1.5
            // a view 400 wide fills 600. Drawing it later at 1 / scale undoes this.
            drawn.addTransform (juce::AffineTransform::scale (scale));
            paintStatic (drawn, legend);
        }
        if (scale == 1.0f)
            layer.rows.split (layer.image, layer.image.getWidth(), layer.image.getHeight(), (int) panelCorner + 1, false);
    }
    if (! g.isVectorDevice() && ! layer.rows.draw (g, layer.image, 0, 0))
        g.drawImageTransformed (layer.image, juce::AffineTransform::scale (1.0f / scale));

    // A scope too small for its plot shows the panel, the title and the legend only.
    if (plot.isEmpty())
        return;

    const int S = windowSamples();
    const float left = plot.getX(), right = plot.getRight(), top = plot.getY(), bottom = plot.getBottom();
    const float zeroY = plot.getCentreY(), half = 0.46f * plot.getHeight();

    const float range = axisRange (peakHeight());
    // Ranges such as 0.05 need the second decimal; from 0.1 up one is enough.
    const int decimals = range < 0.1f ? 2 : 1;
    const auto small = makeFont (10.5f, juce::Font::plain);
    const auto axisLabel = [&] (const juce::String& text, float y)
    {
        drawTextIn (g, text, { 5, juce::roundToInt (y) - 8, 41, 16 }, small, EditorPalette::mutedText,
                    juce::Justification::centredRight);
    };
    axisLabel ("+" + juce::String (range, decimals), zeroY - half);
    axisLabel ("0", zeroY);
    axisLabel ("-" + juce::String (range, decimals), zeroY + half);

    for (int age = S; age >= 0; --age)
    {
        if (! sampleExists (age))
            continue;
        const auto events = sampleAt (age).events;
        if ((events & 15u) == 0)
            continue;
        const float x = ageToX (plot, age);
        g.setColour (EditorPalette::mutedText.withAlpha (0.075f));
        g.drawLine (x, top, x, bottom, 1.0f);
        for (size_t k = 0; k < scopeEventMarkers.size(); ++k)
            if ((events & scopeEventMarkers[k].bit) != 0)
            {
                g.setColour (tankEventColour (scopeEventMarkers[k].kind));
                // Each kind has its own level, 5 px apart and 4 px high, so events of one sample
                // don't cover each other: the third starts 13 px below the top. The clamp keeps
                // ticks at either edge inside the plot.
                g.fillRect (juce::jlimit (left, right - 2.0f, x - 1.0f), top + 3.0f + 5.0f * (float) k, 2.0f, 4.0f);
            }
    }

    for (int i = 0; i < 4; ++i)
    {
        const auto trace = tracePath (i);
        if (trace.isEmpty())
            continue;
        const auto colour = pickupColour (i);
        // A wide faint stroke under the thin one gives the trace a glow.
        g.setColour (colour.withAlpha (0.15f));
        g.strokePath (trace, juce::PathStrokeType (3.8f));
        g.setColour (colour);
        g.strokePath (trace, juce::PathStrokeType (1.4f));
        // The dot marks the value now, so it is left out when the newest sample isn't valid for
        // this pickup.
        if (sampleValid (i, 0))
            fillCircle (g, { right, heightToY (plot, sampleAt (0).heights[(size_t) i], range) }, 4.4f);
    }

    // The footer is free here, because `legend` is false whenever a sample is hovered.
    if (hovered >= 0)
    {
        auto footer = footerArea();
        const float x = ageToX (plot, hovered);
        g.setColour (EditorPalette::text.withAlpha (0.52f));
        g.drawLine (x, top, x, bottom, 1.0f);
        const auto font = makeFont (11.5f, juce::Font::plain);
        drawTextIn (g, hovered == 0 ? juce::String ("Now") : "-" + fixedNumber ((double) hovered / samplesPerSecond, 2) + " s",
                    footer.removeFromLeft (62), font, EditorPalette::mutedText, juce::Justification::centredLeft);
        for (int i = 0; i < 4; ++i)
        {
            // A skipped pickup takes no room, so the remaining values close up to the left.
            if (! traceShown (i) || ! sampleValid (i, hovered))
                continue;
            const float h = sampleAt (hovered).heights[(size_t) i];
            const auto colour = pickupColour (i);
            g.setColour (colour);
            fillCircle (g, { x, heightToY (plot, h, range) }, 5.0f);
            drawTextIn (g, juce::String (pickupIds[(size_t) i][5]) + " " + fixedNumber (h, 3), footer.removeFromLeft (78),
                        font, colour, juce::Justification::centredLeft);
        }
    }
}
} // namespace kinetara
