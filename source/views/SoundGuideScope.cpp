// The waveguide's scope mode: the microphone (input) against the effect's output over the held
// trace, as stacked, overlaid, difference and XY plots, and as a spectrum over the held capture.

#include "parameters/ParameterTables.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"
#include "views/ChordNaming.h"
#include "views/SoundGuideView.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
using namespace soundview;

namespace
{
// This fill is shared by the time plots, through drawPlotFrame(), and by the spectrum's plot. The
// tube picture uses the same colour as a literal of its own, so a change here does not reach it.
const juce::Colour plotFill { 0xff101923 };

// The sign is taken from the unrounded value and the digits from its magnitude. Zero therefore
// shows a plus, and -0.0004 with three decimals still shows a minus in front of 0.000.
juce::String signedText (float v, int decimals)
{
    return juce::String (v < 0.0f ? juce::CharPointer_UTF8 ("\xe2\x88\x92") : juce::CharPointer_UTF8 ("+")) + juce::String (std::abs (v), decimals);
}

// Anything at or below -100 dB, the floor of the plotted scale, becomes one fixed limit text.
// Values above it get a sign and one decimal.
juce::String levelText (float db)
{
    return db <= -100.0f ? juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa4\xe2\x88\x92" "100")) : signedText (db, 1);
}

// Channel 0 is the input, 1 the output and any other number the output minus the input.
// drawTraceChannel() picks its envelope by the same numbering, so the two have to change together.
float channelFirst (const SoundTracePoint& p, int channel)
{
    return channel == 0 ? p.firstA : channel == 1 ? p.firstB : p.firstB - p.firstA;
}
} // namespace

// The unit and the decimals are chosen before rounding: 440 gives "440 Hz", 1234 gives "1.23 kHz"
// and 12000 gives "12.0 kHz", while 999.6 stays below the limit and reads "1000 Hz".
juce::String formatFrequency (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, hz >= 10000.0 ? 1 : 2) + " kHz";
    return (hz < 100.0 ? fixedNumber (hz, 1) : juce::String (juce::roundToInt (hz))) + " Hz";
}

// The grid cuts the frame into eight columns and four rows. Its lines stop 3 px short of the
// edges, inside the rounded outline.
void drawPlotFrame (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (plotFill);
    g.fillRoundedRectangle (r, 7.0f);
    drawPanelOutline (g, r, 7.0f);
    g.setColour (EditorPalette::outline.withAlpha (0.8f));
    for (int i = 1; i <= 7; ++i)
    {
        const float x = rounded (r.getX() + r.getWidth() * (float) i / 8.0f);
        g.drawLine (x, r.getY() + 3.0f, x, r.getBottom() - 3.0f);
        // Only i = 2, 4 and 6 get a horizontal line, at a quarter, half and three quarters of the
        // height.
        if (i % 2 == 0)
        {
            const float y = rounded (r.getY() + r.getHeight() * (float) i / 8.0f);
            g.drawLine (r.getX() + 3.0f, y, r.getRight() - 3.0f, y);
        }
    }
}

// Returns the plot area first and the axis strip below it second. Each strip takes at most the
// height that is left, so a short body gives empty rectangles instead of negative ones. A body 300
// px high gives up 60 px at the top and 27 px at the bottom, which leaves 213 px for the plots.
std::pair<juce::Rectangle<float>, juce::Rectangle<float>> SoundGuideView::scopePlotArea (juce::Rectangle<float> body) noexcept
{
    auto rest = body;
    rest.removeFromTop (juce::jmin (23.0f, rest.getHeight()));   // the MIDI line
    rest.removeFromTop (juce::jmin (37.0f, rest.getHeight()));   // the control row
    const auto axis = rest.removeFromBottom (juce::jmin (27.0f, rest.getHeight()));
    return { rest, axis };
}

namespace
{
// A trace box's plot frame below its title.
juce::Rectangle<float> boxFrame (juce::Rectangle<float> r)
{
    // The 20 px title strip is the same height as the one paintScope() writes the box titles into.
    // A box no taller than that leaves a frame of zero height.
    const float t = juce::jmin (20.0f, r.getHeight());
    return { r.getX(), r.getY() + t, r.getWidth(), r.getHeight() - t };
}

// Splits the area into two equal boxes with 8 px between them: a height of 200 gives 96, 8 and 96.
std::pair<juce::Rectangle<float>, juce::Rectangle<float>> stackedBoxes (juce::Rectangle<float> P)
{
    const float U = juce::jmin (P.getHeight(), P.getHeight() / 2.0f - 4.0f);
    const float gap = juce::jmin (8.0f, P.getHeight() - U);
    auto area = P;
    const auto upper = area.removeFromTop (U);
    area.removeFromTop (gap);
    return { upper, area };
}

// The side is the smaller of the width and the height below the 20 px title, less 4 px. An area of
// 300 by 220 gives a square of 196, centred below the title. With no room left the result is an
// empty rectangle, which paintScope() tests before drawing.
juce::Rectangle<float> xySquare (juce::Rectangle<float> P)
{
    auto area = P;
    area.removeFromTop (juce::jmin (20.0f, area.getHeight()));
    const float S = juce::jmin (area.getHeight(), P.getWidth()) - 4.0f;
    return S > 0.0f ? juce::Rectangle<float> (S, S).withCentre (area.getCentre()) : juce::Rectangle<float>();
}
} // namespace

// Gives the frames from the same helpers that the painting uses, so both agree on where a plot
// lies. Views with one plot leave the second rectangle empty. Every id not named here is treated
// as the stacked view, with the input's frame first and the output's second.
std::array<juce::Rectangle<float>, 2> SoundGuideView::timeViewFrames (int id, juce::Rectangle<float> P) noexcept
{
    switch (id)
    {
        case overlayView:
        case differenceView: return { boxFrame (P), {} };
        case xyView: return { xySquare (P), {} };
        default:
        {
            const auto [upper, lower] = stackedBoxes (P);
            return { boxFrame (upper), boxFrame (lower) };
        }
    }
}

// Index 0 is the point at writeIndex, and higher indices run on from there around the ring. With
// 512 points and writeIndex 500, index 0 reads slot 500 and index 20 reads slot 8. The modulo
// needs a pointCount above zero, so callers check traceDrawable() first.
const SoundTracePoint& SoundGuideView::tracePoint (int i) const noexcept
{
    return trace.points[(size_t) ((i + trace.writeIndex % trace.pointCount + trace.pointCount) % trace.pointCount)];
}

// Turns a fraction of the whole trace, not of the zoomed view, into milliseconds. With a window of
// 40, a fraction of 0.25 is -30 ms on a live trace and 10 ms on a pulse capture. The choice
// depends on trace.frozen, not on the Freeze button.
double SoundGuideView::traceTimeMs (double fraction) const noexcept
{
    // A live trace ends now, at 0 ms; a pulse capture starts at the pulse.
    return (trace.frozen ? fraction : fraction - 1.0) * (double) trace.window;
}

// Draws the envelope bars while it collects the line, then strokes the line over them. The path is
// the member `curve`, which the XY plot and the spectrum also use, so it has to be stroked before
// anything else fills it.
void SoundGuideView::drawTraceChannel (juce::Graphics& g, const TraceBox& box, int channel, juce::Colour colour)
{
    const int N = trace.pointCount;
    TracePathBuilder line (curve);
    // Set before the loop because the envelope bars are filled inside it.
    g.setColour (colour.withAlpha (0.22f));
    for (int i = box.first; i <= box.last; ++i)
    {
        const auto& p = tracePoint (i);
        const float lo = channel == 0 ? p.minA : channel == 1 ? p.minB : p.minDifference;
        const float hi = channel == 0 ? p.maxA : channel == 1 ? p.maxB : p.maxDifference;
        // The point's fraction of the trace is shifted by the view's left edge and stretched by
        // the zoom. At zoom 4 and viewStart 0.5, a point at 0.625 lands halfway across. N has to
        // be at least 2 for the division.
        const float x = ((float) i / (float) (N - 1) - viewStart) * box.inner.getWidth() * (float) zoom + box.inner.getX();
        // The line follows the middle between the point's minimum and maximum. The value is
        // subtracted because y grows downwards.
        line.add ({ x, box.centre - (lo + hi) / 2.0f * box.scale });
        // The envelope of what the point spans; one small fill each costs less than one of them all.
        if (hi - lo > 1e-4f)
            g.fillRect (juce::Rectangle<float> (x - 0.5f, box.centre - box.scale * hi, 1.0f, box.scale * (hi - lo)));
    }
    // The path is stroked while the builder is still alive, so the line is finished explicitly
    // first.
    line.finish();
    g.setColour (colour.withAlpha (0.15f));
    g.strokePath (curve, juce::PathStrokeType (4.0f));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.4f));
}

// Draws one trace box in three layers: the frame, the curve or curves, then the cursor with its
// dots. `m` is the amplitude that fills the plot, and paintScope() hands the same one to both
// stacked boxes so that their heights can be compared. With `overlay` the output is added over the
// given channel on the same scale.
void SoundGuideView::drawTraceBox (juce::Graphics& g, juce::Rectangle<float> r, int channel, juce::Colour colour, float m, int first,
                                   int last, bool overlay)
{
    const auto frame = boxFrame (r);
    // With framesInBackdrop set, the frame is left out here and only the curves and the cursor are
    // drawn.
    if (! framesInBackdrop)
        drawPlotFrame (g, frame);
    TraceBox box;
    box.inner = { frame.getX() + 3.0f, frame.getY(), juce::jmax (0.0f, frame.getWidth() - 6.0f), juce::jmax (0.0f, frame.getHeight()) };
    box.centre = box.inner.getY() + box.inner.getHeight() / 2.0f;
    // An amplitude of m reaches 44% of the height from the centre, which leaves 6% free at the top
    // and the bottom. In a box 200 px high with m = 0.5 the scale is 176, so a peak of 0.5 lies 88
    // px from the centre line.
    box.scale = box.inner.getHeight() * 0.44f / m;
    box.first = first;
    box.last = last;
    if (! traceDrawable())
        return;   // an empty trace, or one point: no curve

    juce::Graphics::ScopedSaveState clipped (g);
    // Sizes below one pixel become zero, so a tiny frame gets an empty clip region and not a
    // negative one.
    const int cw = (int) (frame.getWidth() - 4.0f), ch = (int) (frame.getHeight() - 4.0f);
    g.reduceClipRegion ((int) (frame.getX() + 2.0f), (int) (frame.getY() + 2.0f), cw < 1 ? 0 : cw, ch < 1 ? 0 : ch);
    drawTraceChannel (g, box, channel, colour);
    if (overlay)
        drawTraceChannel (g, box, 1, EditorPalette::peach);

    // The cursor is a fraction of the whole trace, like viewStart. At zoom 4 and viewStart 0.5 it
    // shows only between 0.5 and 0.75.
    if (cursor >= viewStart && cursor <= viewStart + 1.0f / (float) zoom)
    {
        const float x = (cursor - viewStart) * box.inner.getWidth() * (float) zoom + box.inner.getX();
        g.setColour (EditorPalette::lavender.withAlpha (0.8f));
        g.drawLine (rounded (x), frame.getY() + 4.0f, rounded (x), frame.getBottom() - 4.0f);
        // The line stays at the exact cursor position while the values come from the nearest
        // point: with 512 points, a cursor at 0.3 is 153.3 and reads point 153. The dots use the
        // point's first sample, so they can sit off the curve, which follows the middle of the
        // envelope.
        const auto& p = tracePoint (juce::roundToInt (cursor * (float) (trace.pointCount - 1)));
        g.setColour (colour);
        fillCircle (g, { x, box.centre - box.scale * channelFirst (p, channel) }, 6.0f);
        if (overlay)
        {
            g.setColour (EditorPalette::peach);
            fillCircle (g, { x, box.centre - box.scale * p.firstB }, 6.0f);
        }
    }
}

// Paints in two stages. The texts go first into keyed backdrop bands, then backdrop.end() is
// called and the traces are drawn straight onto `g` above them. The spectrum view shares the MIDI
// line and the title, then leaves for paintSpectrum().
void SoundGuideView::paintScope (juce::Graphics& g, juce::Rectangle<float> titleRow, juce::Rectangle<float> body)
{
    const float W = body.getWidth();
    const int id = viewId();

    // The keys: the five voices of the guide's keyboard, or the last note.
    auto rest = body;
    const auto midiLine = rest.removeFromTop (juce::jmin (23.0f, rest.getHeight()));
    const bool voices = scopeSettings.guideKeys != 0;
    // A chord has five slots and -1 marks an unused one. The last note alone fills slot 0. The
    // code below takes a negative slot 0 to mean that there is nothing to name.
    const HeldNotes notes = voices ? scopeSettings.chordKeys : HeldNotes { scopeSettings.heldKey, -1, -1, -1, -1 };
    // The key gathers the values that the band's drawing reads. Anything new that the drawing
    // comes to depend on has to be added to it as well, here and in the other bands.
    backdrop.band (g, midiBand, band (midiLine), key.clear().add (voices).add (notes), [&] (juce::Graphics& bg)
    {
        if (notes[0] < 0)
            text (bg, voices ? "MIDI  /  5 voices" : "MIDI  /  Last note", midiLine, makeHeadingFont (10.5f), EditorPalette::mutedText,
                  juce::Justification::centredLeft);
        else
        {
            // The chord's name takes a third of the width up to 145 px: 100 px of 300, but 145 px
            // of 600. The notes get the rest.
            const float c = juce::jmin (W, 145.0f, W / 3.0f);
            auto line = midiLine;
            text (bg, describeChord (notes), line.removeFromRight (c), makeFont (15.0f, juce::Font::bold), EditorPalette::lavender,
                  juce::Justification::centredRight);
            text (bg, "MIDI  " + describeNotes (notes), line, makeHeadingFont (10.5f), EditorPalette::text,
                  juce::Justification::centredLeft);
        }
    });

    // A computed spectrum is titled with the effect type kept in the ring, which may differ from
    // the current one. The time views, and a spectrum still waiting for data, show the current
    // type.
    const int shownType = id == spectrumView && spectrumComputed ? ring.effectType : effectType;
    backdrop.band (g, titleBand, band (titleRow), key.clear().add (id == spectrumView).add (shownType), [&] (juce::Graphics& bg)
    {
        text (bg, id == spectrumView ? "Effect spectrum" : "Effect oscilloscope", titleRow, makeFont (23.0f, juce::Font::bold),
              EditorPalette::text, juce::Justification::centredLeft);
        // The clamp keeps an out-of-range type inside the name table, where it shows the first or
        // the last name.
        text (bg, juce::String::fromUTF8 (effectTypes[(size_t) juce::jlimit (0, effectTypeCount - 1, shownType)].name), titleRow,
              makeFont (17.0f, juce::Font::bold), EditorPalette::peach, juce::Justification::centredRight);
    });

    const auto plotArea = scopePlotArea (body);
    const auto P = plotArea.first, axis = plotArea.second;   // not a structured binding: clang 14 cannot capture one

    // Returning here leaves no band open, because paintSpectrum() calls backdrop.end() itself.
    if (id == spectrumView)
    {
        paintSpectrum (g, P, axis);
        return;
    }

    const bool drawable = traceDrawable();
    // Two stands in for a missing trace, so that the limits below stay in order and N - 1 is never
    // zero. No point is read in that case.
    const int N = drawable ? trace.pointCount : 2;
    // Rounding outwards takes in the points just beyond both edges, so the line runs to the sides
    // of the plot. With 512 points, zoom 4 and viewStart 0.5 the range is 255 to 384. The limits
    // also guarantee at least two points.
    const int first = juce::jlimit (0, N - 2, (int) std::floor ((float) (N - 1) * viewStart));
    const int last = juce::jmax (first + 1, juce::jmin (N - 1, (int) std::ceil ((1.0f / (float) zoom + viewStart) * (float) (N - 1))));
    // The floor stops near silence from being blown up to full height: a peak of 0.005 uses only a
    // quarter of the range.
    float m = 0.02f;
    if (drawable)
        for (int i = first; i <= last; ++i)
        {
            const auto& p = tracePoint (i);
            m = std::max ({ m, std::abs (p.minA), std::abs (p.maxA), std::abs (p.minB), std::abs (p.maxB) });
            // The difference can exceed both signals, as 0.5 against -0.5 gives 1.0, so its view
            // has to count it too. The signals still count there, so a small difference looks
            // small beside them.
            if (id == differenceView)
                m = juce::jmax (m, std::abs (p.minDifference), std::abs (p.maxDifference));
        }

    // The box titles over their frames.
    const auto title = [&] (int index, juce::Rectangle<float> r, const char* name, juce::Colour colour)
    {
        const auto strip = r.withHeight (juce::jmin (20.0f, r.getHeight()));
        // The view's id is the key because the same upper band carries a different title in each
        // view.
        backdrop.band (g, index, band (strip), key.clear().add (id), [&] (juce::Graphics& bg)
        {
            text (bg, name, strip, makeHeadingFont (10.5f), colour, juce::Justification::centredLeft);
        });
    };
    // The structured binding works here because both boxes are passed to title() as arguments and
    // not captured by it.
    const auto [upper, lower] = stackedBoxes (P);
    switch (id)
    {
        case overlayView: title (upperTitleBand, P, "INPUT (CYAN)   /   OUTPUT (GOLD)", EditorPalette::cyan); break;
        case differenceView: title (upperTitleBand, P, "OUTPUT MINUS INPUT", EditorPalette::lavender); break;
        case xyView: title (upperTitleBand, P, "INPUT X   /   OUTPUT Y", EditorPalette::lavender); break;
        default:
            title (upperTitleBand, upper, "MICROPHONE INPUT", EditorPalette::cyan);
            title (lowerTitleBand, lower, "EFFECT OUTPUT", EditorPalette::peach);
            break;
    }

    const bool xy = id == xyView;
    const bool frozen = freezeButton.getToggleState();
    // The comparison relies on the numeric order of the view ids. The chooser's first item, and no
    // selection at all, count as no sweep.
    const bool sweeping = id <= differenceView && sweepChooser.getSelectedId() > 1;
    const auto from = xy ? juce::String ("INPUT  /  X") : fixedNumber (traceTimeMs (viewStart), 2) + " ms";
    // The right edge lies 1 / zoom further along the trace. A live window of 40 at zoom 2 and
    // viewStart 0.25 is labelled -30.00 ms to -10.00 ms.
    const auto to = xy ? juce::String ("OUTPUT  /  Y") : fixedNumber (traceTimeMs (viewStart + 1.0 / zoom), 2) + " ms";
    // One text wins the middle of the strip. The cursor's reading comes first, then the slow
    // sweep, then the Freeze button, then a pulse capture, and the live span if none of these
    // applies.
    juce::String status;
    if (! xy && drawable && cursor >= viewStart && cursor <= viewStart + 1.0f / (float) zoom)
    {
        const int index = juce::roundToInt (cursor * (float) (N - 1));
        const auto& p = tracePoint (index);
        // The time is worked out from the point's index and not from the cursor, so the time and
        // the three values belong to the same point.
        status << juce::String (traceTimeMs ((double) index / (N - 1)), 2) << " ms   In " << signedText (p.firstA, 3) << "   Out "
               << signedText (p.firstB, 3) << "   Delta " << signedText (p.firstB - p.firstA, 3);
    }
    else if (! sweeping)
        status = frozen ? "FROZEN" : trace.frozen ? "PULSE CAPTURE" : "LIVE   /   " + fixedNumber (trace.window / (float) zoom, 2) + " ms";
    else
        status = "SLOW SWEEP";
    const bool held = frozen || trace.frozen;
    // The finished strings serve as the key, so it changes when the shown text does and not with
    // each capture.
    backdrop.band (g, axisBand, band (axis), key.clear().add (from).add (to).add (status).add (held), [&] (juce::Graphics& bg)
    {
        auto strip = axis;
        const auto font = makeFont (11.0f, 0);
        text (bg, from, strip.removeFromLeft (juce::jmin (100.0f, strip.getWidth())), font, EditorPalette::mutedText,
              juce::Justification::centredLeft);
        text (bg, to, strip.removeFromRight (juce::jmin (100.0f, strip.getWidth())), font, EditorPalette::mutedText,
              juce::Justification::centredRight);
        text (bg, status, strip, makeFont (11.0f, juce::Font::bold), held ? EditorPalette::peach : EditorPalette::mutedText,
              juce::Justification::centred);
    });
    // All bands have to come before this call, and the traces after it, so that they lie on top.
    backdrop.end (g);

    // The traces change with every capture.
    switch (id)
    {
        case overlayView: drawTraceBox (g, P, 0, EditorPalette::cyan, m, first, last, true); break;
        case differenceView: drawTraceBox (g, P, 2, EditorPalette::lavender, m, first, last, false); break;
        case xyView:
        {
            // The same square that timeViewFrames() reports, so a frame drawn from there fits this
            // curve.
            const auto square = xySquare (P);
            if (! square.isEmpty())
            {
                const float S = square.getWidth();
                if (! framesInBackdrop)
                    drawPlotFrame (g, square);
                if (drawable)
                {
                    // One scale serves both axes, so an output equal to its input draws a diagonal
                    // rising to the right. With a side of 196 and m = 0.5, the point (0.5, 0.5)
                    // lies about 86 px right of the centre and 86 px above it.
                    const float k = 0.44f * S / m;
                    const auto c = square.getCentre();
                    // The path is shared and may still hold an earlier curve.
                    curve.clear();
                    for (int i = first; i <= last; ++i)
                    {
                        const auto& p = tracePoint (i);
                        const juce::Point<float> point { c.x + k * p.firstA, c.y - k * p.firstB };
                        i == first ? curve.startNewSubPath (point) : curve.lineTo (point);
                    }
                    g.setColour (EditorPalette::lavender);
                    g.strokePath (curve, juce::PathStrokeType (1.4f));
                }
            }
            break;
        }
        default:
            drawTraceBox (g, upper, 0, EditorPalette::cyan, m, first, last, false);
            drawTraceBox (g, lower, 1, EditorPalette::peach, m, first, last, false);
            break;
    }
}

// `A` holds the legend, the plot and its scales, and `S` is the strip below. The static parts and
// the readings go into bands, the curves and the cursor are drawn afterwards on every paint.
void SoundGuideView::paintSpectrum (juce::Graphics& g, juce::Rectangle<float> A, juce::Rectangle<float> S)
{
    // Leaves 46 px on the left for the level labels, 10 px on the right, and 22 px each above for
    // the legend and below for the frequency labels.
    const juce::Rectangle<float> Q { A.getX() + 46.0f, A.getY() + 22.0f, juce::jmax (0.0f, A.getWidth() - 56.0f),
                                     juce::jmax (0.0f, A.getHeight() - 44.0f) };
    const auto range = shownRange();
    const double span = std::log ((double) range.high / (double) range.low);
    // Pixels per unit of natural logarithm. For 20 Hz to 20 kHz the span is about 6.91, so a plot
    // 691 px wide gives 100 and puts 200 Hz about 230 px from the left. A span that is not
    // positive gives 0, which puts everything at the left edge.
    const double px = span > 0.0 ? (double) Q.getWidth() / span : 0.0;
    auto xOf = [&] (double f) { return Q.getX() + (float) (std::log (f / (double) range.low) * px); };
    // Levels are held to -100 to 6 dB, so 0 dB lies at 100/106 of the height. buildSpectrumCurve()
    // repeats this formula, and the grid and the dots fit the curves only while both are the same.
    auto yOf = [&] (float level) { return Q.getBottom() - (juce::jlimit (-100.0f, 6.0f, level) + 100.0f) / 106.0f * Q.getHeight(); };

    auto legend = juce::Rectangle<float> (A.getX() + 46.0f, A.getY(), juce::jmax (0.0f, A.getWidth() - 46.0f), juce::jmin (19.0f, A.getHeight()));
    backdrop.band (g, legendBand, band (legend), key.clear(), [&] (juce::Graphics& bg)
    {
        auto strip = legend;
        text (bg, "MICROPHONE INPUT", strip.removeFromLeft (juce::jmin (147.0f, strip.getWidth())), makeHeadingFont (10.5f),
              EditorPalette::cyan, juce::Justification::centredLeft);
        text (bg, "EFFECT OUTPUT", strip, makeHeadingFont (10.5f), EditorPalette::peach, juce::Justification::centredLeft);
    });

    // The plot, its grid and its scales, which move only with the range.
    backdrop.band (g, spectrumPlotBand, band (A.withTrimmedTop (legend.getHeight())), key.clear().add (range.low).add (range.high),
                   [&] (juce::Graphics& bg)
    {
        bg.setColour (plotFill);
        bg.fillRoundedRectangle (Q, 7.0f);
        drawPanelOutline (bg, Q, 7.0f);

        const auto small = makeFont (10.0f, 0);
        for (int level = 0; level >= -100; level -= 20)
        {
            const float y = rounded (yOf ((float) level));
            bg.setColour (EditorPalette::outline.withAlpha (level == 0 ? 1.0f : 0.7f));
            bg.drawLine (Q.getX() + 1.0f, y, Q.getRight() - 1.0f, y);
            text (bg, juce::String (level), { A.getX(), y - 8.0f, 39.0f, 16.0f }, small, EditorPalette::mutedText,
                  juce::Justification::centredRight);
        }
        // The flag lets the first label through wherever it falls. With lastLabel at 0 alone, a
        // first line left of 58 px would lose its label.
        bool labelled = false;
        float lastLabel = 0.0f;
        for (const double f : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
        {
            if (f < (double) range.low || f > (double) range.high)
                continue;
            const float x = rounded (xOf (f));
            bg.setColour (EditorPalette::outline.withAlpha (0.7f));
            bg.drawLine (x, Q.getY(), x, Q.getBottom());
            // Every frequency in range keeps its grid line, but a label needs 58 px from the last
            // one written. At 70 px per log unit, 100 Hz follows 50 Hz by about 49 px and goes
            // unlabelled, while 200 Hz is labelled again.
            if (labelled && x < lastLabel + 58.0f)
                continue;
            labelled = true;
            lastLabel = x;
            // The label is centred on its line, except near the right edge, where it is shifted
            // left so that its centre stays 11 px inside the plot.
            text (bg, formatFrequency (f), { juce::jmin (x - 30.0f, rounded (Q.getRight()) - 41.0f), rounded (Q.getBottom()) + 6.0f, 60.0f, 15.0f },
                  small, EditorPalette::mutedText, juce::Justification::centred);
        }
    });

    // The axis strip: the level unit, then whether the capture is held and the cursor's reading.
    const bool computed = spectrumComputed && spectrum.binCount > 0;
    const bool frozen = freezeButton.getToggleState();
    const double binWidth = spectrum.binWidth;
    // Requires a positive bin width before the next line divides by it, and a cursor inside the
    // shown range.
    const bool measuring = computed && spectrumCursorHz >= range.low && spectrumCursorHz <= range.high && binWidth > 0.0;
    // Takes the nearest bin, held inside the data. With bins of 11.72 Hz, a cursor at 1000 Hz
    // picks bin 85 and the reading says 996 Hz, the bin's own frequency. The 0 used otherwise is
    // never read.
    const int K = measuring ? juce::jlimit (0, spectrum.binCount - 1, (int) std::lround (spectrumCursorHz / binWidth)) : 0;
    juce::String reading;
    if (! computed)
        reading = "Waiting for a full FFT window";
    else if (measuring)
        reading = formatFrequency (K * binWidth) + "   In " + levelText (spectrum.left[(size_t) K]) + "   Out "
                  + levelText (spectrum.right[(size_t) K]);
    else
        reading = fixedNumber (binWidth, 1) + juce::String (juce::CharPointer_UTF8 (" Hz / bin   \xc2\xb7   ")) + fixedNumber (1000.0 / binWidth, 1)
                  + " ms window";
    backdrop.band (g, axisBand, band (S), key.clear().add (computed).add (frozen).add (measuring).add (reading), [&] (juce::Graphics& bg)
    {
        auto strip = S;
        text (bg, "dBFS", strip.removeFromLeft (juce::jmin (55.0f, strip.getWidth())), makeFont (11.0f, 0), EditorPalette::mutedText,
              juce::Justification::centredLeft);
        // This return leaves only the band's drawing, so the FROZEN or LIVE mark is left out until
        // there is a spectrum.
        if (! computed)
        {
            text (bg, reading, strip, makeFont (11.0f, 0), EditorPalette::mutedText, juce::Justification::centred);
            return;
        }
        text (bg, frozen ? "FROZEN" : "LIVE", strip.removeFromRight (juce::jmin (57.0f, strip.getWidth())), makeFont (11.0f, juce::Font::bold),
              frozen ? EditorPalette::peach : EditorPalette::mutedText, juce::Justification::centredRight);
        text (bg, reading, strip, makeFont (11.0f, measuring ? juce::Font::bold : 0), measuring ? EditorPalette::text : EditorPalette::mutedText,
              juce::Justification::centred);
    });
    // Called before the early return, so the backdrop is ended with or without a spectrum.
    backdrop.end (g);
    if (! computed)
        return;

    // The curves and the cursor follow every capture.
    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion ((int) (Q.getX() + 1.0f), (int) (Q.getY() + 1.0f), juce::jmax (0, (int) (Q.getWidth() - 2.0f)),
                            juce::jmax (0, (int) (Q.getHeight() - 2.0f)));
        // The input goes first, and the output above it is slightly transparent so that the input
        // shows through.
        drawSpectrumCurve (g, Q, spectrum.left.data(), EditorPalette::cyan);
        drawSpectrumCurve (g, Q, spectrum.right.data(), EditorPalette::peach.withAlpha (0.85f));
    }
    // Drawn after the clip has been restored, so dots near the border are not cut off. Their
    // height is that of bin K while x follows the cursor, so they can sit a little off the curve.
    if (measuring)
    {
        const float x = xOf (spectrumCursorHz);
        g.setColour (EditorPalette::lavender.withAlpha (0.8f));
        g.drawLine (rounded (x), Q.getY() + 2.0f, rounded (x), Q.getBottom() - 1.0f);
        g.setColour (EditorPalette::cyan);
        fillCircle (g, { x, yOf (spectrum.left[(size_t) K]) }, 5.6f);
        g.setColour (EditorPalette::peach);
        fillCircle (g, { x, yOf (spectrum.right[(size_t) K]) }, 5.6f);
    }
}

// Adds one point per pixel column on a logarithmic frequency axis. Where bins are wider than a
// column it interpolates between two of them, and where many share a column it keeps the loudest.
// `levels` has to hold at least binCount values.
void buildSpectrumCurve (juce::Path& path, juce::Rectangle<float> q, float low, float high, const float* levels, int binCount,
                         double binWidth)
{
    TracePathBuilder line (path);
    const double span = std::log ((double) high / (double) low);
    const int lastBin = binCount - 1;
    // Written as negated comparisons so that a NaN is turned away along with zero and negative
    // values. No point is added in these cases.
    if (lastBin < 0 || ! (span > 0.0) || ! (binWidth > 0.0) || q.getWidth() <= 0.0f)
        return;
    const double px = (double) q.getWidth() / span;
    auto yOf = [&] (float level) { return q.getBottom() - (juce::jlimit (-100.0f, 6.0f, level) + 100.0f) / 106.0f * q.getHeight(); };

    const int columns = juce::roundToInt (q.getWidth());
    for (int j = 0; j <= columns; ++j)
    {
        // The column's frequency as a fractional bin number. With low = 20, px = 100 and bins of
        // 10 Hz, column 230 is about 199.5 Hz or bin 19.95, so it takes 5% of bin 19 and 95% of
        // bin 20. Beyond the data the last bin's level repeats.
        const double b = juce::jlimit (0.0, (double) lastBin, (double) low * std::exp ((double) j / px) / binWidth);
        const int below = (int) b;
        // The last bin has no neighbour above it: it is its own value.
        float v = below < lastBin ? levels[below] + (float) (b - below) * (levels[below + 1] - levels[below]) : levels[below];
        // Looks back to the previous column so that a narrow peak between two columns is not lost.
        // In the same example, column 650 reaches bin 1330.3 and column 649 bin 1317.0, so bins
        // 1318 to 1330 are compared. At low frequencies the loop usually has nothing to do. Bin 0
        // is left out and counts only through the interpolation.
        const double previous = (double) low * std::exp ((double) (j - 1) / px) / binWidth;
        for (int k = juce::jmax (1, (int) std::ceil (previous)); k <= below; ++k)
            v = juce::jmax (v, levels[k]);
        line.add ({ q.getX() + (float) j, yOf (v) });
    }
}

void SoundGuideView::drawSpectrumCurve (juce::Graphics& g, juce::Rectangle<float> Q, const float* levels, juce::Colour colour)
{
    const auto range = shownRange();
    // The count is capped at maxBins, so a larger binCount cannot carry the reading past that many
    // levels.
    buildSpectrumCurve (curve, Q, range.low, range.high, levels, juce::jmin (spectrum.binCount, ScopeSpectrum::maxBins), spectrum.binWidth);
    // Scales the colour's own alpha instead of replacing it, so the output's glow stays fainter
    // than the input's, in step with its line.
    g.setColour (colour.withMultipliedAlpha (0.17f));
    g.strokePath (curve, juce::PathStrokeType (5.0f));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.35f));
}
} // namespace kinetara
