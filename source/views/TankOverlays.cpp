/*
 * Paints the tank view in layers: a cached panel, the water or bead surface, then pickups,
 * oscillators, event rings, spheres and texts. In the planar view prepareWater first refreshes the
 * cached panel and water picture, redoing just the stages whose inputs changed, and
 * paintPlanarSurface then copies the result to the screen. At scale 1 the walls, stroke, grid and
 * rim can be baked into that picture; otherwise they are drawn live over it, and marksInWater
 * tells which. paintAt ends by recording what was shown, so later repaint decisions can compare
 * against it.
 */
#include "views/Tank.h"

#include "core/EventKind.h"
#include "parameters/ParameterIds.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"
#include "views/TankPainting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetara
{
using namespace tank;

namespace
{
    constexpr float panelCorner = 12.0f;

    // Truncates towards zero and clamps negative sizes to 0, so a very small view gives an empty
    // rectangle rather than an inverted one.
    juce::Rectangle<int> intRect (float x, float y, float w, float h)
    {
        return { (int) x, (int) y, juce::jmax (0, (int) w), juce::jmax (0, (int) h) };
    }

} // namespace

juce::String Tank::headingText() const
{
    const bool plate = geometry == plateGeometry;
    if (beadsView)
        return plate ? "CHLADNI SURFACE" : "WAVE SURFACE";
    return plate ? "PLATE MODES" : "WAVE FIELD";
}

juce::String Tank::noteText() const
{
    // An active peak protection replaces the formula. paintTexts tests the same 0.1 dB threshold
    // for the note's colour, so the two have to change together.
    if (peakProtectionDb >= 0.1f)
        return juce::String::fromUTF8 ("Peak protection  −") + fixedNumber (peakProtectionDb, 1) + " dB";
    return juce::String::fromUTF8 (geometry == plateGeometry ? "f ∝ m² + n²" : "∂²u/∂t² = c²∇²u");
}

juce::String Tank::hintText() const
{
    if (oscillatorMode)
        return "Drag A and B to place the oscillators, then start a burst";
    if (pickupMode)
        return "Double-click water to add a pickup   /   Right-click C or D to remove";
    if (drawingWalls)
        return "Draw a reflecting barrier freehand";
    if (geometry == plateGeometry)
        return "Click to excite the plate";
    if (droppingSpheres)
        return "Click to release a sphere above the water";
    return "Click to excite  /  Shift-click reverses phase";
}

void Tank::paint (juce::Graphics& g)
{
    paintAt (g, juce::Time::getMillisecondCounterHiRes());
}

// Takes the time as an argument so that the moving parts, the event rings and the ringsPainted
// flag all use one instant within a frame.
void Tank::paintAt (juce::Graphics& g, double now)
{
    // What this frame puts on screen, for the next ask to repaint.
    makeStillKey (scratchStillKey);
    // A key that differs from the one held for the shown frames marks their record as unknown
    // before this frame's moving parts are added.
    if (! (scratchStillKey == shownFrames.key))
        shownFrames.unknown = true;
    addMovingParts (now, shownFrames.painted);

    const auto b = getLocalBounds().toFloat();
    const auto area = getTankArea();

    juce::Path outline;
    if (! area.isEmpty())
    {
        // The path is built around the origin in tank units, ten to the area's width, then scaled
        // and moved to its centre. An area 500 px wide gives 50 px per unit.
        outline = tankOutlinePath (shape);
        outline.applyTransform (juce::AffineTransform::scale (area.getWidth() / 10.0f).translated (area.getCentre()));
    }
    const bool planar = ! beadsView && ! area.isEmpty();
    if (planar)
        prepareWater (g, area, outline);
    {
        // The planar water hides the panel where it lies.
        const juce::Graphics::ScopedSaveState state (g);
        // The water has to be prepared before this, because coveredBox depends on its current fit.
        // The saved state ends with the block, so the exclusion doesn't cut the layers drawn
        // later.
        if (planar)
            g.excludeClipRegion (water.coveredBox());
        paintBase (g);
    }

    // A view too small for the tank shows its frame and texts only.
    if (! area.isEmpty())
    {
        if (beadsView)
        {
            // Over the tank floor the base layer holds.
            drawTankBeads (g, area, heights, blocked, shape, grains, tilt, relief, grainsShown, contrast);
            if (geometry == 3)
                paintRefractionLine (g, 0.6f, 1.2f);
            paintStroke (g);
        }
        else
        {
            paintPlanarSurface (g, area, outline);
        }

        paintPickups (g);
        if (oscillatorMode && geometry != plateGeometry)
            drawOscillators (g, outline);
        if (movingSourceRunning)
        {
            const auto m = tankToScreen (movingSource, 0.0f);
            g.setColour (EditorPalette::peach.withAlpha (0.35f));
            strokeCircle (g, m, 20.0f, 1.1f);
            g.setColour (EditorPalette::peach);
            fillCircle (g, m, 6.4f);
        }
        paintEvents (g, now);
        paintFallingSpheres (g);
    }

    paintTexts (g);
    // The frame goes on after everything else, so no layer covers it. The half pixel inset centres
    // the 1 px line on a pixel row at scale 1.
    g.setColour (EditorPalette::outline);
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                            juce::jmax (b.getHeight() - 1.0f, 0.0f), panelCorner, 1.0f);

    // Recorded once the drawing is done, so these describe the frame now on screen. Rings count as
    // painted only if there was an area to draw them in.
    painted = shownNow();
    snapshotChanged = false;
    ringsPainted = ! area.isEmpty() && ringsFading (now);
}

// Rebuilds the cached panel image when its size, scale or view kind changed and returns whether it
// did. prepareWater needs that answer to copy the new panel around the water.
bool Tank::updateBase (float scale)
{
    const auto size = getLocalBounds();
    // Shape, tilt and walls count only in the bead view, where the tank floor is part of this
    // layer. The planar panel doesn't depend on them, so a new wall leaves it cached.
    const bool stale = base.size != size || base.scale != scale || base.beads != beadsView
                    || (beadsView && (base.shape != shape || base.tilt != tilt || base.blocked != blocked));
    if (stale)
    {
        // Stores the new key along with the reset contents, so the next call with the same state
        // finds the layer current.
        base = { {}, {}, size, scale, beadsView, shape, tilt, blocked };
        // The image is made in device pixels: a view 400 wide at scale 1.5 gives 600. At least one
        // pixel is kept each way, since an image with no size is invalid.
        base.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale)),
                                  juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale)), true);
        {
            juce::Graphics layer (base.image);
            // Lets the drawing below keep using view units whatever the scale of the image.
            layer.addTransform (juce::AffineTransform::scale (scale));
            const auto b = size.toFloat();
            layer.setGradientFill ({ juce::Colour (0xff192939), b.getCentre(), juce::Colour (0xff0a0f19), b.getTopLeft(), true });
            layer.fillRoundedRectangle (b, panelCorner);
            const auto area = getTankArea();
            if (beadsView && ! area.isEmpty())
                drawTankBeadBase (layer, area, shape, tilt, blocked);
        }
        // The split rows serve the unscaled case only. At other scales they stay as reset above.
        if (scale == 1.0f)
            base.rows.split (base.image, base.image.getWidth(), base.image.getHeight(), (int) panelCorner, false);
    }
    return stale;
}

void Tank::paintBase (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    updateBase (scale);
    // When the rows can't do the drawing, the whole image is drawn, scaled back from device pixels
    // to view units.
    if (! base.rows.draw (g, base.image, 0, 0))
        g.drawImageTransformed (base.image, juce::AffineTransform::scale (1.0f / scale));
}

// Answers only for a cached panel that matches the current size and the given scale. A stale one
// gives an empty rectangle, so no area is claimed opaque on old data.
juce::Rectangle<int> Tank::opaqueInterior (float pixelScale) const noexcept
{
    return base.size == getLocalBounds() && base.scale == pixelScale ? base.rows.middleArea() : juce::Rectangle<int>();
}

namespace
{
    // The rim's widest stroke, 9.5 px, reaches 4.75 px beyond the outline; its shaded edge a pixel more.
    constexpr int rimReach = 7;

    // Shared by recordRim and paintRim so that the baked rim and the live one get the same
    // colours.
    juce::ColourGradient rimGradient (juce::Rectangle<float> area)
    {
        return { juce::Colour (0xffc1eef2), area.getTopLeft(), juce::Colour (0xff35556b), area.getBottomRight(), false };
    }
    const juce::Colour rimShadow { 0xff090f17 };
    juce::Colour rimLine() { return EditorPalette::cyan.withAlpha (0.35f); }
} // namespace

// Compares the stroke only up to its count, so points left behind by an earlier, longer stroke
// don't cause a redraw.
bool Tank::WaterMarks::operator== (const WaterMarks& other) const noexcept
{
    // Bitwise, so that a NaN that stays counts as no change.
    return geometry == other.geometry && blocked == other.blocked && stroke == other.stroke && strokeCount == other.strokeCount
        && std::memcmp (strokePoints.data(), other.strokePoints.data(), sizeof (StrokePoint) * (size_t) strokeCount) == 0;
}

// Captures everything that paintOverWater draws and that can change without a new fit. A stroke
// below two points counts as none, as in paintStroke, and the clamped count keeps the copy within
// the array.
void Tank::makeWaterMarks (WaterMarks& marks) const noexcept
{
    marks.geometry = geometry;
    marks.blocked = blocked;
    marks.stroke = stroke.active && stroke.count >= 2;
    marks.strokeCount = marks.stroke ? juce::jlimit (0, maxStrokePoints, stroke.count) : 0;
    std::copy_n (stroke.points.begin(), marks.strokeCount, marks.strokePoints.begin());
}

// Brings the water picture up to date in dependent stages: panel, fit, field, marks, render,
// surround. Each stage relies on the ones before it, so the order matters.
void Tank::prepareWater (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Comes first because surround copies from the panel image. The paintBase call later in the
    // frame then finds that image current.
    const bool newPanel = updateBase (scale);
    // Other taps read other field pixels: the field is made again for them.
    const bool newTaps = water.fit (area, outline, shape, scale, (int) std::ceil ((float) rimReach * scale));
    // Marks are baked only at scale 1 and only if the rim could be recorded. Decided anew at each
    // fit, since the recorded rim depends on the outline and the picture's origin.
    if (newTaps)
        marksInWater = scale == 1.0f && recordRim (area, outline);
    if (fieldDirty || newTaps)
    {
        // The field rows come from the fit, so the field is rendered after it.
        renderTankField (fieldImage, heights, contrast, contours, &water.fieldRows());
        fieldDirty = false;
        waterStale = true;
    }
    if (marksInWater)
    {
        makeWaterMarks (scratchWaterMarks);
        if (! (scratchWaterMarks == waterMarks))
        {
            // Swapping keeps the new marks without copying the arrays. The old ones become scratch
            // space, which the next makeWaterMarks overwrites.
            std::swap (waterMarks, scratchWaterMarks);
            waterStale = true;
        }
    }
    if (waterStale)
    {
        // Works from the field image alone, so the baked marks and the rim have to follow after
        // every render, even when only the waves moved.
        water.render (fieldImage);
        if (marksInWater)
        {
            {
                juce::Graphics over (water.picture());
                // Shifts view coordinates to the picture's own: with an origin of (30, 40), the
                // view point (30, 40) lands on pixel (0, 0).
                over.setOrigin (-water.origin());
                paintOverWater (over, area, outline);
            }
            rim.drawOnto (water.picture(), water.fieldSpans(), false);
        }
        waterStale = false;
    }
    // The panel around the outline changes only with the fit or the panel itself, so wave frames
    // skip this. The rim is drawn here with the opposite flag from the one used after a render.
    if (newTaps || newPanel)
    {
        water.surround (base.image);
        if (marksInWater)
            rim.drawOnto (water.picture(), water.fieldSpans(), true);
    }
}

// Records the three rim strokes as pixel coverage for drawOnto, so that frames needn't stroke the
// outline again. Returns false when the rim can't be baked, and the caller then falls back to
// paintRim.
bool Tank::recordRim (juce::Rectangle<float> area, const juce::Path& outline)
{
    rim.clear();
    // The gradient's colour at each pixel as the renderer makes it in a view drawn from its corner.
    const auto reach = outline.getBounds().getSmallestIntegerContainer().expanded (rimReach + 2);
    // The gradient image starts at the view's corner, so a rim reaching to negative coordinates
    // has no pixels in it.
    if (reach.getX() < 0 || reach.getY() < 0)
        return false;
    // Sized to the far edges of the reach rather than its width, so a view coordinate is also the
    // image coordinate.
    juce::Image gradient (juce::Image::ARGB, reach.getRight(), reach.getBottom(), true);
    {
        juce::Graphics g (gradient);
        g.setGradientFill (rimGradient (area));
        g.fillRect (reach);
    }
    const auto origin = water.origin();
    juce::Path stroke;
    // Strokes are added from widest to narrowest, so each narrower one lies over the last. Widths,
    // order and colours have to match paintRim, or the rim would change its look with the scale.
    juce::PathStrokeType (9.5f).createStrokedPath (stroke, outline);
    rim.addPath (stroke, rimShadow, origin);
    juce::PathStrokeType (3.5f).createStrokedPath (stroke, outline);
    rim.addPath (stroke, gradient, origin);
    juce::PathStrokeType (1.0f).createStrokedPath (stroke, outline);
    rim.addPath (stroke, rimLine(), origin);
    rim.fold();
    return rim.fitsIn (water.picture().getBounds());
}

void Tank::paintPlanarSurface (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline)
{
    // At whole device pixels: a plain copy of the picture and the panel around the outline in it.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The picture already holds one pixel per device pixel, so smoothing would only cost time and
    // blur it.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The direct copy is tried at scale 1 only. Otherwise the picture is drawn scaled, with its
    // origin converted from device pixels to view units: 30 at scale 1.5 becomes 20.
    if (scale != 1.0f || ! WindowContext::copyOpaque (g, water.picture(), water.picture().getBounds(), water.origin()))
        g.drawImageTransformed (water.picture(),
                                juce::AffineTransform::scale (1.0f / scale).translated (water.origin().toFloat() / scale));
    // Live drawing keeps the baked order: marks over the water first, then the rim over their
    // ends.
    if (! marksInWater)
    {
        paintOverWater (g, area, outline);
        paintRim (g, area, outline);
    }

    if (grainsShown)
    {
        // The count is clamped to the array's capacity before it is used as a loop limit.
        const int grainCount = juce::jlimit (0, TankGrains::capacity, grains.grainCount);
        for (int i = 0; i < grainCount; ++i)
        {
            const auto& grain = grains.grains[(size_t) i];
            g.setColour (grain.settle >= 10 ? EditorPalette::text : EditorPalette::peach.withAlpha (0.74f));
            fillCircle (g, tankToScreen ({ grain.x, grain.y }, 0.0f), 3.2f);
        }
    }
}

void Tank::paintRim (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline) const
{
    g.setColour (rimShadow);
    g.strokePath (outline, juce::PathStrokeType (9.5f));
    g.setGradientFill (rimGradient (area));
    g.strokePath (outline, juce::PathStrokeType (3.5f));
    g.setColour (rimLine());
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// Draws in view coordinates, either into the water picture through a shifted context or straight
// to the screen. What it shows has to be covered by WaterMarks or by the fit, or the baked picture
// would go stale.
void Tank::paintOverWater (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline) const
{
    // Walls and obstacles: a square per cell with a lit top edge.
    const float z = area.getWidth() / 42.0f + 0.35f;
    // Cells are gathered first and filled together, one fill for the squares and one for the
    // edges. An area 420 px wide gives squares 10.35 px on a side.
    juce::Path squares;
    juce::RectangleList<float> edges;
    for (int row = 0; row < WaveTank::rows; ++row)
        for (int column = 0; column < WaveTank::columns; ++column)
        {
            if (blocked[(size_t) (row * WaveTank::columns + column)] == 0)
                continue;
            const auto c = tankToScreen (WaveTank::cellCentre (column, row), 0.0f);
            const float left = c.x - 0.5f * z, top = c.y - 0.5f * z;
            squares.addRectangle (left, top, z, z);
            // The top is rounded to a whole pixel so that the 1 px line stays sharp at scale 1
            // instead of spreading over two rows.
            edges.addWithoutMerging ({ left, (float) juce::roundToInt (top), z, 1.0f });
        }

    // Through the outline's rows rather than the outline: what they add lies under the rim's opaque
    // stroke, and a clip of rows needs no edge table of the tank's size every frame. A path is cut
    // by every row its bounds cross, so those of the walls are taken first.
    // Between whole device pixels the rows' edges would blend: there the outline clips.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Scales such as 1 and 2 clip by the water's rows, while 1.25 or 1.5 clips by the outline
    // path.
    const bool whole = scale == std::round (scale);
    const auto throughRows = [&] (juce::Rectangle<float> bounds, auto&& draw)
    {
        const juce::Graphics::ScopedSaveState state (g);
        // The extra pixel on each side leaves room for antialiased edges that spill past the
        // bounds.
        g.reduceClipRegion (bounds.getSmallestIntegerContainer().expanded (1));
        if (whole)
            g.reduceClipRegion (water.waterRows());
        else
            g.reduceClipRegion (outline);
        draw();
    };
    const auto all = getLocalBounds().toFloat();

    if (geometry == 3)
        throughRows (all, [&]
    {
        // Starts along the refraction line and closes over the area's right corners, so the tint
        // fills the side to the right. The two end points have to match those in
        // paintRefractionLine.
        juce::Path slower;
        slower.startNewSubPath (tankToScreen ({ -1.53f, -10.0f / 3.0f }, 0.0f));
        slower.lineTo (tankToScreen ({ 1.53f, 10.0f / 3.0f }, 0.0f));
        slower.lineTo (area.getBottomRight());
        slower.lineTo (area.getTopRight());
        slower.closeSubPath();
        g.setColour (EditorPalette::lavender.withAlpha (0.13f));
        g.fillPath (slower);
        paintRefractionLine (g, 0.65f, 1.3f);
    });

    // The edges are included because rounding can lift one above its square: a top of 10.4 puts
    // the edge at 10.
    if (! squares.isEmpty())
        throughRows (squares.getBounds().getUnion (edges.getBounds()), [&]
    {
        g.setColour (juce::Colour (0xff243a49));
        g.fillPath (squares);
        g.setColour (EditorPalette::cyan.withAlpha (0.26f));
        g.fillRectList (edges);
    });

    throughRows (all, [&]
    {
        paintStroke (g);

        g.setColour (EditorPalette::cyan.withAlpha (0.07f));
        const float step = area.getWidth() / 14.0f;
        for (int k = 0; step > 0.0f && area.getX() + (float) k * step < area.getRight(); ++k)
            g.drawVerticalLine ((int) (area.getX() + (float) k * step), area.getY(), area.getBottom());
        for (int k = 0; step > 0.0f && area.getY() + (float) k * step < area.getBottom(); ++k)
            g.drawHorizontalLine ((int) (area.getY() + (float) k * step), area.getX(), area.getRight());
    });
}

void Tank::paintRefractionLine (juce::Graphics& g, float alpha, float width) const
{
    g.setColour (EditorPalette::lavender.withAlpha (alpha));
    g.drawLine ({ tankToScreen ({ -1.53f, -10.0f / 3.0f }, 0.0f), tankToScreen ({ 1.53f, 10.0f / 3.0f }, 0.0f) }, width);
}

// A single point makes no line, so nothing shows until the drag has added a second one.
void Tank::paintStroke (juce::Graphics& g) const
{
    if (! stroke.active || stroke.count < 2)
        return;
    g.setColour (EditorPalette::lavender);
    strokePolyline (g, stroke.count, [this] (int i) { return tankToScreen ({ stroke.points[(size_t) i].x, stroke.points[(size_t) i].y }, 0.0f); },
                    juce::PathStrokeType (1.55f));
}

void Tank::paintPickups (juce::Graphics& g) const
{
    for (int i = 0; i < 4; ++i)
    {
        // Bit i stands for pickup i, the same layout that addPickup tests with 4 and 8.
        if (((pickupMask >> i) & 1) == 0)
            continue;
        const auto position = pickupPositions[(size_t) i];
        // In the bead view the marker rides on the surface at its own position; in the planar view
        // it stays at height 0.
        const auto p = tankToScreen (position, beadsView ? heightAt (position) : 0.0f);
        // The level is scaled by 4 and capped, so 0.25 already gives the full ring. A level of 0.1
        // gives 0.4 and a ring size of 26.6.
        const float a = juce::jlimit (0.0f, 1.0f, 4.0f * std::abs (pickupLevels[(size_t) i]));
        const auto colour = pickupColour (i);
        const bool selected = pickupMode && i == selectedPickup;

        g.setColour (colour.withAlpha (0.11f + 0.32f * a));
        strokeCircle (g, p, 19.0f + 19.0f * a, 1.2f);
        g.setColour (EditorPalette::background.withAlpha (0.92f));
        fillCircle (g, p, 14.0f);
        if (selected)
        {
            g.setColour (EditorPalette::text.withAlpha (0.77f));
            strokeCircle (g, p, 18.4f, 1.0f);
        }
        g.setColour (colour);
        strokeCircle (g, p, 14.0f, selected ? 1.75f : 1.0f);
        fillCircle (g, p, 4.0f);
        const juce::Rectangle<int> label (juce::roundToInt (p.x + 19.0f) - 12, juce::roundToInt (p.y - 4.0f) - 10, 25, 20);
        // The label is the sixth character of the pickup's id, so changing the form of the ids
        // changes the letters shown.
        drawTextIn (g, pickupIds[(size_t) i][5], label, makeFont (12.0f, juce::Font::bold), colour,
                    juce::Justification::centred);
    }
}

void Tank::drawOscillators (juce::Graphics& g, const juce::Path& outline) const
{
    const std::array<TankPoint, 2> positions { oscillatorPosition (0), oscillatorPosition (1) };
    const std::array<juce::Point<float>, 2> projected { tankToScreen (positions[0], 0.0f), tankToScreen (positions[1], 0.0f) };

    if (! beadsView)
    {
        // The clip keeps the dashed line inside the tank. It is restored before the bodies are
        // drawn, so they can overlap the rim uncut.
        g.saveState();
        g.reduceClipRegion (outline);
        juce::Path line, dashed;
        line.startNewSubPath (projected[0]);
        line.lineTo (projected[1]);
        const float dashes[] { 3.0f, 5.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (EditorPalette::peach.withAlpha (0.31f));
        g.fillPath (dashed);
        g.restoreState();
    }

    const juce::Colour placed[] { EditorPalette::peach, juce::Colour (0xfff0a7cf) };
    for (int k = 0; k < 2; ++k)
    {
        const auto p = projected[(size_t) k];
        const float level = rawValue (oscillatorLevels[(size_t) k]);
        // The third colour marks an oscillator that isn't on open water. mouseDrag doesn't write
        // such places, but a position can be set in other ways or its surroundings can change.
        const auto colour = isOpenWater (positions[(size_t) k]) ? placed[k] : juce::Colour (0xfff5a38c);

        // The glow fades outwards to nothing and scales with the level, so a silent oscillator has
        // none and its body is drawn dimmer.
        g.setGradientFill ({ colour.withAlpha (0.38f * level), p, colour.withAlpha (0.0f), p.translated (-18.0f, -18.0f), true });
        fillCircle (g, p, 36.0f);

        const juce::Rectangle<float> body (p.x - 11.0f, p.y - 11.0f, 22.0f, 22.0f);
        g.setColour (EditorPalette::background);
        g.fillRoundedRectangle (body, 5.0f);
        const auto line = colour.withAlpha (level > 0.0f ? 0.95f : 0.33f);
        g.setColour (line);
        g.drawRoundedRectangle (body, 5.0f, draggedOscillator == k ? 2.0f : 1.2f);
        drawTextIn (g, k == 0 ? "A" : "B", body.toNearestInt(), makeFont (13.0f, juce::Font::bold), line,
                    juce::Justification::centred);
    }
}

void Tank::paintEvents (juce::Graphics& g, double now) const
{
    for (const auto& stamp : recentEvents)
    {
        // A sequence of 0 marks a slot that holds no event.
        if (stamp.event.sequence == 0)
            continue;
        // The age runs from 0 to 1 over ringMs. Halfway, the ring has a size of 32 and an alpha of
        // 0.45; from 1 on it is skipped.
        const float t = (float) ((now - stamp.time) / ringMs);
        if (t >= 1.0f)
            continue;
        const auto p = tankToScreen ({ stamp.event.x, stamp.event.y }, 0.0f);
        g.setColour (tankEventColour (stamp.event.kind).withAlpha (0.9f * (1.0f - t)));
        strokeCircle (g, p, 2.0f * (4.0f + 24.0f * t), 1.65f);
        fillCircle (g, p, 4.5f);
    }
}

void Tank::paintFallingSpheres (juce::Graphics& g) const
{
    for (int i = 0; i < fallingSlots; ++i)
    {
        const float h = fallingHeights[(size_t) i];
        // Skips resting slots and NaN heights with the same test as mouseDown, so a sphere can be
        // clicked just when it is visible.
        if (! (h > 0.0f))
            continue;
        const auto p = tankToScreen (fallingPositions[(size_t) i], 0.0f);
        // The 23 px per unit of height has to equal sphereMarkerPxPerUnit in the input code, or
        // clicks would miss the drawn sphere.
        const float top = p.y - 23.0f * h;
        g.setColour (EditorPalette::cyan.withAlpha (0.45f));
        g.drawEllipse (p.x - 7.0f, p.y - 4.0f, 14.0f, 8.0f, 1.0f);
        g.drawLine (p.x, top, p.x, p.y, 1.0f);
        g.setGradientFill ({ EditorPalette::text, { p.x - 2.0f, top - 3.0f }, EditorPalette::peach.darker (0.35f),
                             { p.x + 5.0f, top + 6.0f }, true });
        fillCircle (g, { p.x, top }, 16.0f);
    }
}

void Tank::paintTexts (juce::Graphics& g) const
{
    const auto b = getLocalBounds().toFloat();
    // Heading and note share this one rectangle, aligned to opposite sides. The limits keep it
    // from going negative in a view narrower than its margins.
    const auto header = intRect (b.getX() + 16.0f, b.getY(), juce::jmax (b.getWidth() - 32.0f, 0.0f), juce::jmin (b.getHeight(), 38.0f));
    drawTextIn (g, headingText(), header, makeHeadingFont (11.5f), EditorPalette::cyan, juce::Justification::centredLeft);
    drawTextIn (g, noteText(), header, makeFont (13.0f, juce::Font::plain),
                peakProtectionDb >= 0.1f ? EditorPalette::peach : EditorPalette::mutedText, juce::Justification::centredRight);

    const float hintHeight = juce::jmin (b.getHeight(), 36.0f);
    auto hint = intRect (b.getX() + 16.0f, b.getBottom() - hintHeight, juce::jmax (b.getWidth() - 32.0f, 0.0f), hintHeight);
    drawTextIn (g, hintText(), hint, makeFont (12.5f, juce::Font::plain), EditorPalette::mutedText,
                juce::Justification::centredLeft);

    // The pickup hint gets the whole line, without a legend beside it.
    if (pickupMode)
        return;
    // Cuts 124 px from the right end of the hint line: 61 for the crest, and the remaining 63 for
    // the trough.
    auto legend = hint.removeFromRight (124);
    auto crest = legend.removeFromLeft (61);
    drawLegendItem (g, "Crest", crestColour, crest);
    drawLegendItem (g, "Trough", troughColour, legend);
}
} // namespace kinetara
