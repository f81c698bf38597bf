/*
 * Supplies the shared drawing helpers for the experiment views: palette, fitted text, glowing
 * marks, tightly clipped shapes, panel backdrops, readout rows and stretched cell pictures. Text
 * is measured and drawn with the same font function, so layout decisions match what appears.
 * Shapes are drawn under a clip close to their own bounds. PanelBackdrop keeps a rendered picture
 * until its bounds, scale or frame change, and the image stretch keeps its work buffers between
 * calls, which ties it to a single thread.
 */
#include "experiment_view/DrawingKit.h"
#include "ui/WideLanes.h"
#include "ui/WindowContext.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kinetara
{
const juce::Colour ExperimentColours::ink { 0xfff7ece4 };
const juce::Colour ExperimentColours::caption { 0xffa6adbc };
const juce::Colour ExperimentColours::gold { 0xfff3c592 };
const juce::Colour ExperimentColours::violet { 0xffc3b0ff };
const juce::Colour ExperimentColours::teal { 0xff8de5e1 };
// Copies gold, teal and violet while static objects are being initialised. Within one source file
// that happens in order of definition, so the single colours have to stay above the arrays that
// use them.
const std::array<juce::Colour, 4> ExperimentColours::ringColours { gold, teal, violet, juce::Colour (0xffe899aa) };
const std::array<juce::Colour, 2> ExperimentColours::speciesColours { juce::Colour (0xff7adfd9), juce::Colour (0xfffa9ac5) };
const std::array<juce::Colour, 3> ExperimentColours::ionColours { teal, gold, violet };
const std::array<juce::Colour, 3> ExperimentColours::sourceColours { teal, gold, violet };
// Runs parallel to wavelengthStops: wavelengthToColour uses one index for both, so a stop added or
// removed there needs the same change here.
const std::array<juce::Colour, 9> ExperimentColours::wavelengthRamp {
    juce::Colour (0xff503598), juce::Colour (0xff8c57ec), juce::Colour (0xff606dff), juce::Colour (0xff52adff),
    juce::Colour (0xff65dec4), juce::Colour (0xffa5e76e), juce::Colour (0xfff1db62), juce::Colour (0xffff935e),
    juce::Colour (0xffbd4f64)
};

juce::Colour wavelengthToColour (double nanometres) noexcept
{
    const auto& ramp = ExperimentColours::wavelengthRamp;
    // Binary search for the first stop not below the wavelength, which requires ascending stops.
    // Values at or below the first stop take the first colour, and so does NaN, since no stop
    // compares less than it.
    const auto at = std::lower_bound (wavelengthStops.begin(), wavelengthStops.end(), nanometres);
    if (at == wavelengthStops.begin())
        return ramp.front();
    if (at == wavelengthStops.end())
        return ramp.back();
    // Past the two early returns i is at least 1 and within the ramp, so i - 1 is valid. Between
    // stops of, say, 400 and 440, a wavelength of 410 gives t = 0.25; one equal to a stop gives t
    // = 1 and thus that stop's exact colour.
    const auto i = (std::size_t) (at - wavelengthStops.begin());
    const double t = (nanometres - wavelengthStops[i - 1]) / (wavelengthStops[i] - wavelengthStops[i - 1]);
    return ramp[i - 1].interpolatedWith (ramp[i], (float) t);
}

juce::Font fittedTextFont (float height, bool bold)
{
    // JUCE 7 has no FontOptions: this constructor gives the default sans-serif face and clamps
    // the height itself.
    juce::Font font (height, bold ? juce::Font::bold : juce::Font::plain);
    // Small bold text is spaced out by a tenth of its height. This widens it, so anything
    // measuring text has to get its font here or its boxes come out too narrow.
    if (bold && height < 14.0f)
        font.setExtraKerningFactor (0.1f);
    return font;
}

void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                     float height, bool bold, juce::Justification justification)
{
    // Position and size are rounded separately. A width of 0.4 becomes 0 and the text is then
    // skipped, even though the original area was not empty.
    const juce::Rectangle<int> pixels { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                        juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
    if (text.isEmpty() || pixels.isEmpty())
        return;
    g.setFont (fittedTextFont (height, bold));
    g.setColour (colour);
    // One line at most: JUCE squeezes text that is too wide and, past its limit, shortens it with
    // an ellipsis.
    g.drawFittedText (text, pixels, justification, 1);
}

juce::Rectangle<float> fittedTextBox (const juce::String& text, juce::Rectangle<float> area, float height, bool bold,
                                      juce::Justification justification)
{
    const auto font = fittedTextFont (height, bold);
    // Capped at the area, because drawing squeezes longer text into it; the box then covers the
    // area's full width.
    const juce::Rectangle<float> box { juce::jmin (area.getWidth(), font.getStringWidthFloat (text)), juce::jmin (area.getHeight(), font.getHeight()) };
    return justification.appliedToRectangle (box, area);
}

// Tries the places in the order given, so callers list the preferred one first. The first whose
// text box, grown by the gap, meets none of the taken rectangles wins.
LabelPlace clearLabelPlace (const juce::String& text, std::span<const LabelPlace> places, std::span<const juce::Rectangle<float>> taken,
                            float height, bool bold, float gap)
{
    for (const auto& place : places)
    {
        const auto box = fittedTextBox (text, place.area, height, bold, place.justification).expanded (gap);
        if (std::none_of (taken.begin(), taken.end(), [&] (const auto& t) { return t.intersects (box); }))
            return place;
    }
    // With no clear place the first is used despite the overlap, so a label is still drawn. An
    // empty list gives a default place.
    return places.empty() ? LabelPlace {} : places.front();
}

juce::Point<float> fittedTextSize (const juce::String& text, float height, bool bold)
{
    const auto font = fittedTextFont (height, bold);
    // Whole pixels and one to spare: drawFittedText rounds its box and squeezes what overflows it.
    return { std::ceil (font.getStringWidthFloat (text)) + 1.0f, std::ceil (font.getHeight()) };
}

// Puts a box beside an anchor so that clearance is left between them along the direction, which
// has to be of unit length. For a 40 by 10 box, direction (1, 0) and clearance 5, reach is 20, the
// centre lies 25 to the right and the near edge 5.
juce::Rectangle<float> boxBeyond (juce::Point<float> anchor, juce::Point<float> direction, float clearance, juce::Point<float> size) noexcept
{
    // How far the box reaches from its centre along the direction.
    const float reach = 0.5f * (std::abs (direction.x) * size.x + std::abs (direction.y) * size.y);
    return juce::Rectangle<float> (size.x, size.y).withCentre (anchor + direction * (clearance + reach));
}

void drawGlowDot (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, float radius)
{
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (! (radius > 0.0f))
        return;
    const float halo = 2.25f * radius;
    const ScopedTightClip clip (g, centredSquare (centre, halo));
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.38f), centre, colour.withAlpha (0.0f),
                                             { centre.x + halo, centre.y }, true));
    g.fillEllipse (centredSquare (centre, halo));

    // The body goes over the halo. Its light centre sits up and left of the middle and the dark
    // end at the lower right, which makes the flat disc look like a lit ball.
    g.setGradientFill (juce::ColourGradient (ExperimentColours::ink.interpolatedWith (colour, 0.32f),
                                             { centre.x - 0.4f * radius, centre.y - 0.5f * radius },
                                             colour.darker (0.65f), { centre.x + radius, centre.y + radius }, true));
    g.fillEllipse (centredSquare (centre, radius));
}

void drawGlowStroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float alphaScale)
{
    struct Pass
    {
        float width, alpha;
    };
    // Sized for the widest pass: 4 * 9 + 1 = 37 pixels on each side, the same allowance that
    // strokePathTightly makes for mitred corners. A wider pass below needs a wider margin here.
    const ScopedTightClip clip (g, path.getBounds().expanded (4.0f * 9.0f + 1.0f));
    // Widest and faintest first, so the narrow bright core ends up on top of its glow.
    for (const auto pass : { Pass { 9.0f, 0.08f }, Pass { 3.0f, 0.23f }, Pass { 1.1f, 0.88f } })
    {
        // withAlpha replaces the colour's own alpha, so transparency already in the colour is
        // lost; fading is done through alphaScale, which should keep the product within 0 to 1.
        g.setColour (colour.withAlpha (pass.alpha * alphaScale));
        g.strokePath (path, juce::PathStrokeType (pass.width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void drawLineTightly (juce::Graphics& g, juce::Line<float> line)
{
    // The margin also matters for horizontal and vertical lines, whose bare bounds have no height
    // or width.
    const ScopedTightClip clip (g, juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (1.0f));
    g.drawLine (line);
}

void drawLineTightly (juce::Graphics& g, juce::Line<float> line, float thickness)
{
    const ScopedTightClip clip (g, juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (juce::jmax (1.0f, thickness)));
    // juce::Graphics::drawLine's shape, in a scratch path.
    juce::Path own;
    auto& shape = scratchPath (own);
    shape.addLineSegment (line, thickness);
    g.fillPath (shape);
}

void drawLineTightly (juce::Graphics& g, float x1, float y1, float x2, float y2)
{
    drawLineTightly (g, { x1, y1, x2, y2 });
}

void drawLineTightly (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    drawLineTightly (g, { x1, y1, x2, y2 }, thickness);
}

// Expects at least one length and a positive sum: the index wraps by the count, and the walk along
// the line ends only once the lengths have covered it.
void drawDashedLineTightly (juce::Graphics& g, juce::Line<float> line, const float* dashLengths, int numDashLengths, float thickness)
{
    // The dashes as juce::Graphics::drawDashedLine lays them out, from the first length.
    const juce::Point<double> delta ((line.getEnd() - line.getStart()).toDouble());
    const double totalLength = delta.getDistanceFromOrigin();
    // Too short to show, and returning here also keeps the division below away from zero.
    if (totalLength < 0.1)
        return;
    // Dashes at least two pixels apart share no pixel, so one fill of them all blends each pixel
    // as a fill per dash would, for one edge table instead of hundreds.
    bool apart = numDashLengths % 2 == 0;
    // The odd entries are the gaps, so only these need to be wide enough.
    for (int i = 1; i < numDashLengths; i += 2)
        apart = apart && dashLengths[i] >= 2.0f;
    juce::Path dashes;
    const double perPixel = 1.0 / totalLength;
    int n = 0;
    // alpha is the fraction of the line covered so far. With lengths {4, 3} on a 10 pixel line,
    // dashes run from 0 to 4 and from 7 to 10, the second being cut at the line's end by the jmin.
    for (double alpha = 0.0; alpha < 1.0;)
    {
        const double lastAlpha = alpha;
        alpha += dashLengths[n] * perPixel;
        n = (n + 1) % numDashLengths;
        // n has already moved on, so an even n means that the length just passed was a gap, or
        // that the list wrapped around.
        if ((n & 1) == 0)
            continue;
        const juce::Line<float> dash (line.getStart() + (delta * lastAlpha).toFloat(), line.getStart() + (delta * juce::jmin (1.0, alpha)).toFloat());
        // Dashes that might share a pixel are drawn one by one, since a joint fill would blend
        // such a pixel once instead of once per dash.
        if (apart)
            dashes.addLineSegment (dash, thickness);
        else if (thickness != 1.0f)
            drawLineTightly (g, dash, thickness);
        else
            drawLineTightly (g, dash);
    }
    if (apart)
    {
        const ScopedTightClip clip (g, juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (juce::jmax (1.0f, thickness)));
        g.fillPath (dashes);
    }
}

void drawEllipseTightly (juce::Graphics& g, juce::Rectangle<float> area, float thickness)
{
    const ScopedTightClip clip (g, area.expanded (juce::jmax (1.0f, thickness)));
    if (area.getWidth() != area.getHeight())
        return g.drawEllipse (area, thickness);
    // juce::Graphics::drawEllipse's shape for a circle, in a scratch path.
    juce::Path own;
    auto& shape = scratchPath (own);
    // Two circles half a thickness outside and inside the outline. With the even-odd rule set
    // below, the inner one becomes a hole: a 20 pixel circle with thickness 2 fills the ring
    // between diameters 22 and 18. Nonzero winding would fill the whole disc.
    shape.addEllipse (area.expanded (thickness * 0.5f));
    shape.addEllipse (area.reduced (thickness * 0.5f));
    shape.setUsingNonZeroWinding (false);
    g.fillPath (shape);
}

void strokePathTightly (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    // Mitred joints reach at most three widths beyond a corner.
    const ScopedTightClip clip (g, path.getBounds().expanded (4.0f * stroke.getStrokeThickness() + 1.0f));
    g.strokePath (path, stroke);
}

void fillPathTightly (juce::Graphics& g, const juce::Path& path)
{
    // A fill stays within its path's bounds, so unlike the strokes above it needs no margin.
    const ScopedTightClip clip (g, path.getBounds());
    g.fillPath (path);
}

void fillEllipseTightly (juce::Graphics& g, juce::Rectangle<float> area)
{
    const ScopedTightClip clip (g, area);
    g.fillEllipse (area);
}

void fillRoundedRectangleTightly (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const ScopedTightClip clip (g, area);
    g.fillRoundedRectangle (area, cornerSize);
}

juce::Point<float> turnFractionToVector (double turn, float radius) noexcept
{
    // Turn 0 points straight up and, with y growing downwards, turns run clockwise: 0.25 gives
    // (radius, 0), pointing right.
    const float angle = (float) (turn - 0.25) * juce::MathConstants<float>::twoPi;
    return { std::cos (angle) * radius, std::sin (angle) * radius };
}

float vectorToTurnFraction (juce::Point<float> offset) noexcept
{
    // The inverse of turnFractionToVector. Straight left is atan2 = pi, so 0.5 + 0.25 = 0.75;
    // angles that come out negative are wrapped into 0 to 1 by the floor. The length of the offset
    // plays no part.
    const float a = std::atan2 (offset.y, offset.x) / juce::MathConstants<float>::twoPi + 0.25f;
    const float f = a - std::floor (a);
    // A tiny negative a rounds up to exactly 1 in single precision.
    return f < 1.0f ? f : 0.0f;
}

juce::String midiNoteName (int note)
{
    if (note < 0 || note > 127)
        return {};
    // Sharps, with the octave, counting middle C as octave 4: note 60 reads C4 and 61 reads C#4.
    // Numbers outside the MIDI range give an empty string above.
    return juce::MidiMessage::getMidiNoteName (note, true, true, 4);
}

void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelFrame& frame)
{
    g.setGradientFill (juce::ColourGradient (frame.inner, frame.glowCentre, frame.outer, frame.outerPoint, true));
    g.fillRoundedRectangle (bounds, panelCorner);
    // A negative inset is the way to ask for no border; zero still draws one along the edge.
    if (frame.borderInset < 0.0f)
        return;
    const float inset = frame.borderInset;
    // The inset comes off both sides, so bounds 100 wide with inset 2 leave 96. The clamp keeps a
    // panel smaller than its insets from getting a negative size.
    const juce::Rectangle<float> line { bounds.getX() + inset, bounds.getY() + inset,
                                        juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
                                        juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset) };
    g.setColour (frame.border);
    g.drawRoundedRectangle (line, panelCorner, 1.0f);
}

// Renders the frame and its fixed layer into an image once, then copies that image on later calls.
void PanelBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> bounds, const PanelFrame& frame)
{
    const float pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (bounds.isEmpty())
        return;
    // A vector device records what is drawn, so it gets the drawing, never a picture of it.
    if (g.isVectorDevice())
    {
        drawPanelFrame (g, bounds.toFloat(), frame);
        if (frame.fixedLayer != nullptr)
            frame.fixedLayer (g, bounds.toFloat(), frame.variant);
        return;
    }
    const int w = bounds.getWidth(), h = bounds.getHeight(), x = bounds.getX(), y = bounds.getY();
    // These comparisons are the whole cache key. A fixed layer that drew anything not settled by
    // the bounds, scale and frame would keep showing its old picture. Position counts too, because
    // the frame is drawn in the coordinates of the bounds.
    if (image.isNull() || size != bounds || scale != pixelScale || ! (drawn == frame))
    {
        // One pixel more each way: JUCE shades a shape's edge short of opaque where it meets the
        // image's edge, which inside the editor's window it never does.
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) w * pixelScale) + 1,
                             juce::roundToInt ((float) h * pixelScale) + 1, true);
        {
            // The extra scope ends this Graphics before the finished pixels are split into rows
            // below.
            juce::Graphics cache (image);
            // Moves first, then scales, so the panel's corner lands on pixel (0, 0). With x = 10
            // and scale 2, a point at 15 lands on pixel 10.
            cache.addTransform (juce::AffineTransform::translation ((float) -x, (float) -y).scaled (pixelScale));
            drawPanelFrame (cache, bounds.toFloat(), frame);
            if (frame.fixedLayer != nullptr)
                frame.fixedLayer (cache, bounds.toFloat(), frame.variant);
        }
        size = bounds;
        scale = pixelScale;
        drawn = frame;
        // Split rows serve only the unscaled case. Otherwise they are cleared, so that rows of an
        // earlier picture cannot be drawn in place of this one.
        if (pixelScale == 1.0f)
            rows.split (image, w, h, (int) std::ceil (panelCorner) + 2, true);
        else
            rows.clear();
    }
    // When the rows do not handle the drawing, the image is scaled back to the panel's size. The
    // source leaves out the spare pixel: at scale 1.5 a 300 wide panel has a 451 wide image, of
    // which 450 are used.
    if (! rows.draw (g, image, x, y))
    {
        g.drawImage (image, x, y, w, h, 0, 0, juce::roundToInt ((float) w * pixelScale),
                     juce::roundToInt ((float) h * pixelScale));
    }
}

namespace
{
    constexpr float readoutGap = 6.0f;

    struct ReadoutWidths
    {
        float caption, value;
    };
    ReadoutWidths measuredWidths (const juce::String& caption, const juce::String& value, const ReadoutRowStyle& style)
    {
        // Plain for the caption and bold for the value, matching how drawMeasuredRow draws them; a
        // different weight on either side would make the fit test wrong.
        return { fittedTextFont (style.captionFontHeight, false).getStringWidthFloat (caption),
                 fittedTextFont (style.valueFontHeight, true).getStringWidthFloat (value) };
    }
} // namespace

namespace
{
    bool sharesLine (ReadoutWidths w, float width, const ReadoutRowStyle& style)
    {
        // Once valueUnder is set this stays false whatever the widths, which lets one row's result
        // carry over to the rest of a card.
        return ! style.valueUnder && w.caption + readoutGap + w.value <= width;
    }

    void drawMeasuredRow (juce::Graphics& g, juce::Rectangle<float>& column, const juce::String& caption, const juce::String& value,
                          juce::Colour valueColour, const ReadoutRowStyle& style, ReadoutWidths w)
    {
        const float h = juce::jmin (column.getHeight(), style.rowHeight);
        // Takes the row off the caller's column, so successive calls stack downwards. When the
        // column runs out, rows shrink to nothing instead of spilling over.
        const auto row = column.removeFromTop (juce::jmax (0.0f, h));
        // Without a share both areas are the full row, and the text is kept apart by its left and
        // right alignment alone.
        auto captionArea = style.captionShare > 0.0f ? row.withWidth (row.getWidth() * style.captionShare) : row;
        auto valueArea = style.captionShare > 0.0f ? row.withTrimmedLeft (captionArea.getWidth()) : row;
        // Measured, so that a long caption never runs into its value: it gives up the share its value
        // needs, and when the two cannot share one line the value goes under the caption.
        const bool fitsItsShare = style.captionShare > 0.0f ? w.caption <= captionArea.getWidth() && w.value <= valueArea.getWidth()
                                                            : w.caption + readoutGap + w.value <= row.getWidth();
        if (style.valueUnder || ! fitsItsShare)
        {
            // A row too short for two lines squeezes the caption beside its value instead.
            const bool twoLines = row.getHeight() >= style.captionFontHeight + 3.0f + style.valueFontHeight;
            // Both texts may still fit side by side after missing their shares. In a 200 wide row
            // with a 0.4 share, a 100 wide caption overflows its 80, but 100 + 6 + 60 for the
            // value is 166, so the caption gets 200 - 66 = 134 and one line is enough.
            if (! twoLines || sharesLine (w, row.getWidth(), style))
            {
                captionArea = row.withTrimmedRight (juce::jmin (row.getWidth(), w.value + readoutGap));
                valueArea = row;
            }
            else
            {
                // Caption on top, value in what remains. With font heights 12 and 14 this takes a
                // row at least 12 + 3 + 14 = 29 high.
                captionArea = row.withHeight (juce::jmin (row.getHeight(), style.captionFontHeight + 3.0f));
                valueArea = row.withTrimmedTop (captionArea.getHeight());
            }
        }
        drawFittedText (g, caption, captionArea, ExperimentColours::caption, style.captionFontHeight, false,
                        juce::Justification::centredLeft);
        drawFittedText (g, value, valueArea, valueColour, style.valueFontHeight, true, juce::Justification::centredRight);
        if (! style.separator.isTransparent())
        {
            g.setColour (style.separator);
            // Lies in the row's last pixel line, so it adds no height.
            g.fillRect (row.withTop (row.getBottom() - 1.0f));
        }
    }
} // namespace

bool readoutRowSharesLine (const juce::String& caption, const juce::String& value, float width, const ReadoutRowStyle& style)
{
    return sharesLine (measuredWidths (caption, value, style), width, style);
}

void drawReadoutRow (juce::Graphics& g, juce::Rectangle<float>& column, const juce::String& caption,
                     const juce::String& value, juce::Colour valueColour, const ReadoutRowStyle& style)
{
    if (! style.stacked)
        return drawMeasuredRow (g, column, caption, value, valueColour, style, measuredWidths (caption, value, style));
    const float h = juce::jmin (column.getHeight(), style.rowHeight);
    // Stacked rows put the value below the caption, both aligned left, and need no width
    // measurement.
    const auto row = column.removeFromTop (juce::jmax (0.0f, h));
    auto rest = row;
    const auto top = rest.removeFromTop (juce::jmin (rest.getHeight(), style.captionHeight));
    // A value height of zero or less lets the value use all that is left under the caption.
    if (style.valueHeight > 0.0f)
        rest = rest.withHeight (juce::jmin (rest.getHeight(), style.valueHeight));
    drawFittedText (g, caption, top, ExperimentColours::caption, style.captionFontHeight, style.boldCaption,
                    juce::Justification::centredLeft);
    drawFittedText (g, value, rest, valueColour, style.valueFontHeight, true, juce::Justification::centredLeft);
}

// Draws the rows in one common layout: if a single value has to go under its caption, all of them
// do. The style is taken by value, so that choice does not leak into the caller's copy.
void drawReadoutCard (juce::Graphics& g, juce::Rectangle<float>& column, std::span<const ReadoutRow> rows, ReadoutRowStyle style)
{
    // Each row measured once, for the card's choice and for its own layout.
    std::array<ReadoutWidths, 12> widths {};
    // The fixed array avoids an allocation. Rows beyond its twelve entries are still handled, but
    // are measured again when drawn.
    const size_t measured = juce::jmin (rows.size(), widths.size());
    for (size_t i = 0; i < measured; ++i)
    {
        widths[i] = measuredWidths (rows[i].caption, rows[i].value, style);
        style.valueUnder = style.valueUnder || ! sharesLine (widths[i], column.getWidth(), style);
    }
    for (size_t i = measured; i < rows.size(); ++i)
        style.valueUnder = style.valueUnder || ! readoutRowSharesLine (rows[i].caption, rows[i].value, column.getWidth(), style);
    for (size_t i = 0; i < rows.size(); ++i)
        if (style.stacked)
            drawReadoutRow (g, column, rows[i].caption, rows[i].value, rows[i].colour, style);
        else
            drawMeasuredRow (g, column, rows[i].caption, rows[i].value, rows[i].colour, style,
                             i < measured ? widths[i] : measuredWidths (rows[i].caption, rows[i].value, style));
}

EventFlash eventFlash (double ageMs, const EventFlashStyle& style) noexcept
{
    // Age as a fraction of the lifetime, which must not be zero; a negative age counts as just
    // begun. At 100 ms of 400, u is 0.25, so the last value has faded to 0.75 of k. From the full
    // lifetime on, the default flash is returned.
    const double u = juce::jmax (0.0, ageMs / style.lifetimeMs);
    if (u >= 1.0)
        return {};
    return { true, 2.0f * (style.a * (float) u + style.b), style.k * (1.0f - (float) u) };
}
void drawKeptArea (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    // drawImage is affected by the current opacity, so a fade left over from earlier drawing would
    // thin the picture.
    g.setOpacity (1.0f);
    // The same area serves as source and destination, so the picture has to share its origin and
    // scale with g. The ordinary draw takes over when the direct copy reports failure.
    if (! WindowContext::copyOpaque (g, picture, area, area.getPosition()))
        g.drawImage (picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

// Fills the table and returns its number of entries. The caller's gradient is changed as well: its
// end points move by half a pixel, and a second call on the same gradient would move them again.
int rendererGradientTable (juce::ColourGradient& gradient, juce::HeapBlock<juce::PixelARGB>& table)
{
    gradient.multiplyOpacity (1.0f);
    const auto half = juce::AffineTransform::translation (-0.5f, -0.5f);
    gradient.point1.applyTransform (half);
    gradient.point2.applyTransform (half);
    return gradient.createLookupTable ({}, table);
}

namespace
{
    // One axis of a centre-aligned linear stretch: for each screen pixel the two cells it
    // lies between and the second one's weight out of 256.
    struct Tap
    {
        int a, b, w;
    };

    // start and step are in cells: where the first pixel's left edge falls, and how far one pixel
    // advances.
    void taps (std::vector<Tap>& out, int count, float start, float step, int cells)
    {
        out.resize ((size_t) count);
        for (int k = 0; k < count; ++k)
        {
            // The halves align pixel centres with cell centres, and the clamp repeats the border
            // cell outside them. Two cells over four pixels, start 0 and step 0.5, give u = 0,
            // 0.25, 0.75 and 1, so the middle two have weights 64 and 192.
            const float u = juce::jlimit (0.0f, (float) (cells - 1), start + ((float) k + 0.5f) * step - 0.5f);
            const int a = juce::jmin ((int) u, cells - 1);
            // At the last cell b equals a, so no cell past the end is read. Rounding can bring the
            // weight up to the full 256, which then means b alone.
            out[(size_t) k] = { a, juce::jmin (a + 1, cells - 1), juce::roundToInt ((u - (float) a) * 256.0f) };
        }
    }

    // A line mixes two stretched cell rows and rounds once: (256 t + (b - t) w + 32768) >> 16, with t
    // and b below 2^16 taken as their high and low bytes so that every term stays below 2^16 too.
    KINETARA_LANES void mixRowsIn (juce::uint8* line, const std::uint16_t* top, const std::uint16_t* bottom, int w, int bytes) noexcept
    {
        // The weights add up to 256. With t = 200 * 256, b = 100 * 256 and w = 64, high is 200 *
        // 192 + 100 * 64 = 44800 and low is 0; adding 128 and shifting gives 175, three quarters
        // of 200 plus a quarter of 100.
        const auto down = (std::uint16_t) w, up = (std::uint16_t) (256 - w);
        for (int k = 0; k < bytes; ++k)
        {
            const std::uint16_t t = top[k], b = bottom[k];
            const auto high = (std::uint16_t) ((t >> 8) * up + (b >> 8) * down);
            const auto low = (std::uint16_t) ((t & 255) * up + (b & 255) * down);
            line[k] = (juce::uint8) ((std::uint16_t) (high + (low >> 8) + 128) >> 8);
        }
    }

   #if KINETARA_WIDE_LANES
    // The same loop compiled for AVX2. It may run only after hasWideLanes has confirmed support,
    // as an older processor would stop on an illegal instruction.
    __attribute__ ((target ("avx2"))) void mixRowsWide (juce::uint8* line, const std::uint16_t* top, const std::uint16_t* bottom, int w, int bytes) noexcept
    {
        mixRowsIn (line, top, bottom, w, bytes);
    }
   #endif

    void mixRows (juce::uint8* line, const std::uint16_t* top, const std::uint16_t* bottom, int w, int bytes) noexcept
    {
       #if KINETARA_WIDE_LANES
        if (hasWideLanes())
            return mixRowsWide (line, top, bottom, w, bytes);
       #endif
        mixRowsIn (line, top, bottom, w, bytes);
    }

    // What a stretch works in, kept from one to the next: the editor stretches a field every frame.
    struct StretchRows
    {
        std::vector<Tap> across, down;
        std::vector<juce::uint8> cells;
        std::vector<std::uint16_t> upper, lower;
    };

    void stretchImage (const juce::Image& field, juce::Image& screen, juce::Rectangle<float> grid, juce::Rectangle<int> area, float scale)
    {
        // Views paint on the message thread only.
        static StretchRows kept;
        auto& across = kept.across;
        auto& down = kept.down;
        auto& cellRow = kept.cells;
        auto& upper = kept.upper;
        auto& lower = kept.lower;
        const int columns = field.getWidth(), rows = field.getHeight(), width = screen.getWidth();
        const float perPixel = 1.0f / scale;
        // Converts the area's corner and the pixel size to cells. With 40 columns on a grid 400
        // wide at x = 100, an area from x = 200 at scale 2 starts at cell 10 and advances 0.05
        // cells per pixel.
        taps (across, width, ((float) area.getX() - grid.getX()) * columns / grid.getWidth(), perPixel * columns / grid.getWidth(), columns);
        taps (down, screen.getHeight(), ((float) area.getY() - grid.getY()) * rows / grid.getHeight(), perPixel * rows / grid.getHeight(), rows);

        // Each cell row stretched across first, in the picture's byte order, the weights kept; a
        // line then mixes two such rows and rounds once. The filter is bilinear, so this is the
        // same sum as mixing down first, and the line's loop runs over plain contiguous values.
        const juce::Image::BitmapData in (field, juce::Image::BitmapData::readOnly);
        // Opened for writing only, so the old contents cannot be relied on; the loop below fills
        // each line over its full width.
        const juce::Image::BitmapData out (screen, juce::Image::BitmapData::writeOnly);
        const int stride = out.pixelStride;
        constexpr std::array<int, 3> order { juce::PixelRGB::indexR, juce::PixelRGB::indexG, juce::PixelRGB::indexB };
        // A cell row's colours, in the picture's byte order.
        cellRow.resize ((size_t) (columns * stride));
        const auto stretchRow = [&] (int j, std::vector<std::uint16_t>& row)
        {
            // Any byte beside the colours stays zero.
            row.assign ((size_t) (width * stride), 0);
            for (int i = 0; i < columns; ++i)
            {
                const auto colour = in.getPixelColour (i, j);
                auto* bytes = cellRow.data() + i * stride;
                bytes[order[0]] = colour.getRed();
                bytes[order[1]] = colour.getGreen();
                bytes[order[2]] = colour.getBlue();
            }
            const auto* cells = cellRow.data();
            auto* to = row.data();
            for (int x = 0; x < width; ++x, to += stride)
            {
                const auto s = across[(size_t) x];
                const auto* left = cells + s.a * stride;
                const auto* right = cells + s.b * stride;
                // Holds the colour times 256, at most 255 * 256 = 65280, so it fits in 16 bits.
                // Left 100, right 200 and weight 64 give 25600 + 6400 = 32000, which is 125 * 256.
                for (const int c : order)
                    to[c] = (std::uint16_t) (left[c] * 256 + (right[c] - left[c]) * s.w);
            }
        };

        // The kept buffers still hold rows of the previous picture, so -1 marks both as unusable
        // until they have been stretched for this one.
        int upperRow = -1, lowerRow = -1;
        const int bytes = width * stride;
        for (int y = 0; y < screen.getHeight(); ++y)
        {
            const auto t = down[(size_t) y];
            // The rows only move down the cells: the lower one of a line is often the next line's upper.
            if (upperRow != t.a)
            {
                // Going from cells 3 and 4 to cells 4 and 5, the stretched row 4 is swapped into
                // place and only row 5 is computed.
                if (lowerRow == t.a)
                {
                    std::swap (upper, lower);
                    std::swap (upperRow, lowerRow);
                }
                else
                {
                    stretchRow (t.a, upper);
                    upperRow = t.a;
                }
            }
            if (lowerRow != t.b)
            {
                // Happens at the bottom border, where both taps name the last row. The upper row
                // has to be settled first, as it is the one copied here.
                if (t.b == upperRow)
                    lower = upper;
                else
                    stretchRow (t.b, lower);
                lowerRow = t.b;
            }
            mixRows (out.getLinePointer (y), upper.data(), lower.data(), t.w, bytes);
        }
    }
} // namespace

void stretchCellImage (const juce::Image& cells, juce::Image& screen, juce::Rectangle<float> grid, juce::Rectangle<int> area, float scale)
{
    // Invalid images, an empty grid or a scale that is not positive leave the screen untouched.
    // This also guards the divisions by the grid's size and by the scale.
    if (cells.isValid() && screen.isValid() && grid.getWidth() > 0.0f && grid.getHeight() > 0.0f && scale > 0.0f)
        stretchImage (cells, screen, grid, area, scale);
}
} // namespace kinetara
