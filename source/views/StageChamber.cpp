/*
 * Builds and paints the chamber's furniture: barriers, the active stroke, the spring, gates,
 * portals, pegs and the rim. updateStrokedShapes and prepareBarriers keep stroked paths and peg
 * sprites in members and redo them only when their inputs change; drawChamberAndFields is const
 * and paints what they left, so both have to run before it. They share scratchPath, which each
 * clears before use, so they must not run at the same time. frameScale, frameOutline and
 * frameChamber have to be up to date before either is called. The two bool queries tell whether
 * the painted parts keep clear of the rim.
 */
#include "views/Stage.h"

#include "views/StagePainting.h"

#include <cmath>

namespace kinetara
{
using namespace stage;

namespace
{
    // A barrier kind (not an event kind): peg bars of this kind bounce like a trampoline.
    constexpr int trampolineBarrier = 2;

    // Seconds since a hit on barrier `index` while its ripple lasts (0.4 s), otherwise negative.
    float rippleAge (const Stage::StageEventStamp& stamp, int index, double now) noexcept
    {
        // The tag alone ties an event to a barrier; its kind is not looked at. An event stamped
        // later than now comes out negative below and causes no ripple.
        if (stamp.event.sequence == 0 || stamp.event.tag != index)
            return -1.0f;
        const float a = (float) ((now - stamp.time) / 1000.0);
        return a >= 0.0f && a <= 0.4f ? a : -1.0f;
    }
} // namespace

bool Stage::barrierRipples (int index, double now) const noexcept
{
    for (const auto& stamp : recentEvents)
        if (rippleAge (stamp, index, now) >= 0.0f)
            return true;
    return false;
}

// Gives the sideways offset, in world units, of the point at share t of the barrier's length.
// prepareBarriers applies it along the unit normal.
float Stage::barrierBend (const Barrier& barrier, int index, float t, double now) const noexcept
{
    const Vec2 d = barrier.end() - barrier.start();
    const float l2 = lengthSquared (d);
    float ripple = 0.0f;
    // A barrier without length would divide by zero below, so it keeps a ripple of zero.
    if (l2 > 0.0f)
    {
        const float l = std::sqrt (l2);
        for (const auto& stamp : recentEvents)
        {
            const float a = rippleAge (stamp, index, now);
            if (a < 0.0f)
                continue;
            // The hit point is projected onto the barrier as a share of its length. It is not
            // limited to 0..1, so a hit just past an end still sends its wave in from there.
            const float along = dot (Vec2 { stamp.event.x, stamp.event.y } - barrier.start(), d) / l2;
            const float u = std::abs (t - along) * l;
            // A wave that runs outwards from the hit at 71 / 13, about 5.5 units a second, and
            // fades with time and distance. When rippleAge ends it at 0.4 s, exp (-3.2) has left
            // about 4 % of it, so the cut hardly shows. Waves of several hits add up.
            ripple += std::exp (-8.0f * a - 4.0f * u) * stamp.event.level * 0.065f * std::sin (71.0f * a - 13.0f * u);
        }
    }
    // The sine holds both ends in place and gives the middle the full bend: a deflection of 0.2
    // moves the point at t = 0.25 by about 0.14.
    return std::sin (pi * t) * (barrier.deflection + ripple);
}

void Stage::prepareBarriers (double now)
{
    const auto& snap = snapshot;
    const float pixelScale = frameScale;

    // Each barrier is stroked on its own; barriers whose pixels touch an earlier one's are drawn
    // in a later layer, the rest of a layer shares one fill per colour, so overlaps keep the order.
    // One that neither moved nor rippled since the last frame keeps its strokes.
    const int barrierCount = juce::jlimit (0, SphereWorld::maxBarriers, snap.barrierCount);
    const auto size = getLocalBounds();
    int layers = 0;
    for (int j = 0; j < barrierCount; ++j)
    {
        // -1 marks a barrier that is not drawn. It matches no layer, so the searches below pass
        // over it and its old area and strokes are not read.
        barrierLayers[(size_t) j] = -1;
        const auto& barrier = snap.barriers[(size_t) j];
        const Vec2 d = barrier.end() - barrier.start();
        const float l = length (d);
        // Written as a negated test so that a length that is not a number is skipped as well.
        if (! (l > 0.0f))
            continue;   // no direction to bend along

        auto& stroked = barrierStrokes[(size_t) j];
        const bool rippling = barrierRipples (j, now);
        // stroked.rippled forces one more stroke after a ripple has ended; without it the barrier
        // would stay frozen in its last rippled shape. The kind is not compared, since it only
        // picks the batch and not the outline.
        if (rippling || stroked.rippled || ! stroked.valid || stroked.size != size || stroked.scale != pixelScale
            || stroked.x != barrier.x || stroked.y != barrier.y || stroked.endX != barrier.endX
            || stroked.endY != barrier.endY || stroked.deflection != barrier.deflection)
        {
            const Vec2 n { -d.y / l, d.x / l };
            auto& path = scratchPath;
            path.clear();
            for (int k = 0; k <= 16; ++k)
            {
                const float t = (float) k / 16.0f;
                const auto v = worldToView (barrier.start() + d * t + n * barrierBend (barrier, j, t, now));
                if (k == 0)
                    path.startNewSubPath (v);
                else
                    path.lineTo (v);
            }
            auto& glow = barrierGlows[(size_t) j];
            auto& line = barrierLines[(size_t) j];
            glow.clear();
            line.clear();
            juce::PathStrokeType (7.0f).createStrokedPath (glow, path, {}, pixelScale);
            juce::PathStrokeType (1.65f).createStrokedPath (line, path, {}, pixelScale);
            // Rounded outwards with a pixel to spare, so that two barriers whose soft edges share
            // a pixel count as touching.
            barrierAreas[(size_t) j] = glow.getBounds().getUnion (line.getBounds()).expanded (1.0f).getSmallestIntegerContainer();
            stroked = { true, rippling, size, pixelScale, barrier.x, barrier.y, barrier.endX, barrier.endY, barrier.deflection };
        }
        const auto area = barrierAreas[(size_t) j];
        // The layer ends up one above the highest layer among the earlier barriers this one
        // touches. If 1 touches 0 and 2 touches only 1, they get layers 0, 1 and 2; a barrier that
        // touches only 0 shares layer 1.
        int layer = 0;
        for (int i = 0; i < j; ++i)
            if (barrierLayers[(size_t) i] >= layer && barrierAreas[(size_t) i].intersects (area))
                layer = barrierLayers[(size_t) i] + 1;
        barrierLayers[(size_t) j] = layer;
        layers = juce::jmax (layers, layer + 1);
    }
    barrierLayerCount = layers;
    for (int layer = 0; layer < layers; ++layer)
    {
        auto& batch = barrierBatches[(size_t) layer];
        for (auto& path : batch)
            path.clear();
        for (int j = 0; j < barrierCount; ++j)
            if (barrierLayers[(size_t) j] == layer)
            {
                // Even slots hold the glows and odd slots the lines of a kind. A kind out of range
                // is held at the nearest known one, which keeps the index inside the batch.
                const int kind = juce::jlimit (0, barrierKinds - 1, snap.barriers[(size_t) j].kind);
                batch[(size_t) (2 * kind)].addPath (barrierGlows[(size_t) j]);
                batch[(size_t) (2 * kind + 1)].addPath (barrierLines[(size_t) j]);
            }
        // The glow's bounds serve for the line too, as both follow the same path and the glow is
        // the wider.
        for (int kind = 0; kind < barrierKinds; ++kind)
            barrierBatchBounds[(size_t) layer][(size_t) kind] = batch[(size_t) (2 * kind)].getBounds();
    }
}

void Stage::drawChamberAndFields (juce::Graphics& g) const
{
    const auto c = worldToView ({});
    const auto& snap = snapshot;
    const float pixelScale = frameScale;

    // A negative group count is raised to 0 before it is passed on.
    paintFieldGroups (g, juce::jmax (0, fieldCache.groups), fieldGroupCount);

    const auto area = g.getClipBounds().toFloat();
    for (int layer = 0; layer < barrierLayerCount; ++layer)
    {
        const auto& batch = barrierBatches[(size_t) layer];
        for (int kind = 0; kind < barrierKinds; ++kind)
        {
            const auto& bounds = barrierBatchBounds[(size_t) layer][(size_t) kind];
            // Glow and line are added together, so an empty glow means there is no line either.
            if (batch[(size_t) (2 * kind)].isEmpty() || ! bounds.intersects (area))
                continue;
            const auto colour = barrierColours[kind];
            const ScopedTightClip clip (g, bounds);
            g.setColour (colour.withAlpha (0.16f));
            g.fillPath (batch[(size_t) (2 * kind)]);
            g.setColour (colour);
            g.fillPath (batch[(size_t) (2 * kind + 1)]);
        }
    }

    if (stroke.active)
    {
        g.setColour (EditorPalette::lavender.withAlpha (0.86f));
        for (int i = 1; i < stroke.count; ++i)
        {
            const auto& a = stroke.points[(size_t) i - 1];
            const auto& e = stroke.points[(size_t) i];
            g.drawLine ({ worldToView ({ a.x, a.y }), worldToView ({ e.x, e.y }) }, 1.4f);
        }
    }

    if (snap.scene == coupledSpringsScene && snap.sphereCount >= 2)
    {
        const auto from = worldToView (snap.spheres[0].position());
        const auto to = worldToView (snap.spheres[1].position());
        juce::Path spring;
        spring.startNewSubPath (from);
        // The 23 inner points swing 7 px down and up by turns, straight up and down on screen
        // whatever the spring's direction. The first and last points have no swing, so the spring
        // meets both centres.
        for (int k = 1; k <= 23; ++k)
            spring.lineTo (from + (to - from) * ((float) k / 24.0f) + juce::Point<float> (0.0f, (k % 2 == 1) ? 7.0f : -7.0f));
        spring.lineTo (to);
        g.setColour (EditorPalette::lavender.withAlpha (0.78f));
        g.strokePath (spring, juce::PathStrokeType (1.5f));
    }

    if (snap.scene == escapeArenaScene)
    {
        for (int k = 0; k < 3; ++k)
        {
            // The gates are stroked unturned and rotated only here, so a turning gate needs no new
            // stroke.
            const auto turn = juce::AffineTransform::rotation (snap.gateAngles[(size_t) k], c.x, c.y);
            g.setColour (zoneColours[k].withAlpha (0.19f));
            g.fillPath (stroked.gates[(size_t) (2 * k)], turn);
            g.setColour (zoneColours[k].withAlpha (0.88f));
            g.fillPath (stroked.gates[(size_t) (2 * k + 1)], turn);
        }
    }

    // A rimScale of exactly 0 makes this method paint portals and rim itself; any other value
    // leaves both out. The portals come before the pegs and the rim comes last, which fixes what
    // covers what.
    const bool stillIsLive = fieldCache.rimScale == 0.0f;
    if (stillIsLive)
        paintPortals (g);

    if (snap.pegsOn != 0)
    {
        for (const auto& segment : snap.pegSegments)
        {
            const auto from = worldToView (segment.start()), to = worldToView (segment.end());
            const ScopedTightClip clip (g, juce::Rectangle<float> (from, to).expanded (2.0f));
            g.setColour ((segment.kind == trampolineBarrier ? EditorPalette::cyan : EditorPalette::peach).withAlpha (0.75f));
            g.drawLine ({ from, to }, 2.2f);
        }
        // Without this the sprites would take on the 0.75 alpha of the last bar's colour.
        g.setOpacity (1.0f);
        for (size_t k = 0; k < stroked.pegs.size(); ++k)
        {
            const auto& sprite = stroked.pegs[k];
            if (! sprite.isValid())
                continue;
            const auto at = stroked.pegOrigins[k];
            // Has to be the density updateStrokedShapes used, as the origins are in device pixels:
            // at density 2 an origin of (40, 60) lands at (20, 30) in the view.
            const float density = juce::jmax (1.0f, pixelScale);
            if (density == 1.0f)
                g.drawImageAt (sprite, at.x, at.y);
            else
                g.drawImageTransformed (sprite, juce::AffineTransform::translation ((float) at.x, (float) at.y).scaled (1.0f / density));
        }
    }

    if (stillIsLive)
        paintRim (g);
}

bool Stage::onlyStillAfterFields() const noexcept
{
    // Any drawn barrier or an active stroke rules it out at once, without a look at where it lies.
    return barrierLayerCount == 0 && ! stroke.active && movingPartsClearOfRim();
}

bool Stage::movingPartsClearOfRim() const noexcept
{
    // What moves must keep its pixels, with the rim's glow and the pixels at both edges, apart
    // from the rim's, or drawing the rim first would change where they meet.
    const auto& snap = snapshot;
    const float s = worldScale();
    // Pixel margins are divided by the scale below, so without a positive scale the answer is the
    // cautious one.
    if (! (s > 0.0f))
        return false;
    const float apart = 12.0f / s;
    const auto chamber = currentChamber();
    if (snap.pegsOn != 0)
    {
        // A peg that does not fit with its own radius gets no sprite and cannot meet the rim. One
        // that fits needs 3 px and the gap on top: at 100 px per unit that is 0.145 + 0.03 + 0.12
        // = 0.295.
        for (const auto& peg : pegPositions())
            if (chamber.contains (peg, 0.145f) && ! chamber.contains (peg, 0.145f + 3.0f / s + apart))
                return false;
        // 1.1 px is half the bar's width. Testing the two ends covers the whole bar only as long
        // as the chamber has no dents.
        for (const auto& segment : snap.pegSegments)
            if (! chamber.contains (segment.start(), 1.1f / s + apart) || ! chamber.contains (segment.end(), 1.1f / s + apart))
                return false;
    }
    // 9 px takes in the 7 px swing of the zigzag and leaves room for its stroke.
    if (snap.scene == coupledSpringsScene && snap.sphereCount >= 2)
        for (int i = 0; i < 2; ++i)
            if (! chamber.contains (snap.spheres[(size_t) i].position(), 9.0f / s + apart))
                return false;
    if (snap.scene != escapeArenaScene)
        return true;

    // Turning, the gates sweep the circle of the outer ring.
    const float reach = gateRingRadii[2] + apart;
    if (chamber.isCircle())
        return chamber.radius >= reach;
    if (chamber.vertexCount < 3)
        return false;
    // With unit normals that point inwards, this is the distance from the origin, where the gates
    // turn, to each side. A vertex at (0, -3) with the normal (0, 1) gives 3.
    for (int i = 0; i < juce::jmin (chamber.vertexCount, ChamberShape::maxVertices); ++i)
        if (dot (-chamber.vertices[(size_t) i], chamber.normals[(size_t) i]) < reach)
            return false;
    return true;
}

void Stage::paintPortals (juce::Graphics& g) const
{
    const auto& snap = snapshot;
    if (snap.scene != wormholeScene)
        return;
    // At 50 px per unit the portal is 42 px across, its glow 54 px and the inner ring 32 px. The
    // background disc covers the middle of the glow, so the order of the fills matters.
    const float diameter = 0.84f * worldScale();
    const std::pair<Vec2, juce::Colour> portals[] { { snap.portalA, EditorPalette::cyan }, { snap.portalB, EditorPalette::lavender } };
    for (const auto& [position, colour] : portals)
    {
        const auto v = worldToView (position);
        g.setColour (colour.withAlpha (0.17f));
        fillCircle (g, v, diameter + 12.0f);
        g.setColour (EditorPalette::background);
        fillCircle (g, v, diameter);
        g.setColour (colour);
        strokeCircle (g, v, diameter, 1.55f);
        strokeCircle (g, v, juce::jmax (0.0f, diameter - 10.0f), 0.9f);
    }
}

void Stage::paintRim (juce::Graphics& g) const
{
    // These pair by index with the widths in updateStrokedShapes: the widest stroke is the
    // faintest and goes first, the thin bright one last. A further rim stroke needs an entry in
    // both.
    const float rimAlphas[] { 0.075f, 0.18f, 0.75f };
    for (size_t k = 0; k < stroked.rim.size(); ++k)
    {
        g.setColour (EditorPalette::peach.withAlpha (rimAlphas[k]));
        g.fillPath (stroked.rim[k]);
    }
}

void Stage::updateStrokedShapes()
{
    const auto& chamber = frameChamber;
    const auto& outline = frameOutline;
    const float pixelScale = frameScale;
    const auto& snap = snapshot;
    const auto size = getLocalBounds();
    const float s = worldScale();
    const auto c = worldToView ({});
    // The outline itself is not compared, only size, scale, shape and radius, so whatever else
    // might change it has to be added here. Gates and pegs depend on the same values and are
    // marked stale with it, then rebuilt when they are next needed.
    if (stroked.size != size || stroked.scale != pixelScale || stroked.shape != snap.shape || stroked.radius != chamber.radius)
    {
        stroked.size = size;
        stroked.scale = pixelScale;
        stroked.shape = snap.shape;
        stroked.radius = chamber.radius;
        stroked.gatesValid = false;
        stroked.pegsValid = false;
        const float widths[] { 9.0f, 4.0f, 1.15f };
        for (size_t k = 0; k < stroked.rim.size(); ++k)
        {
            stroked.rim[k].clear();
            juce::PathStrokeType (widths[k]).createStrokedPath (stroked.rim[k], outline, {}, pixelScale);
        }
    }

    if (snap.scene == escapeArenaScene && (! stroked.gatesValid || stroked.gap != snap.ringGap || stroked.polygon != snap.polygonRings))
    {
        stroked.gatesValid = true;
        stroked.gap = snap.ringGap;
        stroked.polygon = snap.polygonRings;
        const float gap = snap.ringGap;
        for (int k = 0; k < 3; ++k)
        {
            auto& ring = scratchPath;
            ring.clear();
            for (int l = 0; l <= 90; ++l)
            {
                // Leaves an opening of twice the gap, centred on angle 0: a gap of 0.3 runs the
                // ring from 0.3 to about 5.98.
                const float angle = gap + (2.0f * pi - 2.0f * gap) * (float) l / 90.0f;
                const float r = hexagonRadiusAt (gateRingRadii[k], angle, snap.polygonRings != 0) * s;
                const juce::Point<float> v (c.x + r * std::cos (angle), c.y + r * std::sin (angle));
                if (l == 0)
                    ring.startNewSubPath (v);
                else
                    ring.lineTo (v);
            }
            for (int layer = 0; layer < 2; ++layer)
            {
                auto& path = stroked.gates[(size_t) (2 * k + layer)];
                path.clear();
                juce::PathStrokeType (layer == 0 ? 7.0f : 1.65f).createStrokedPath (path, ring, {}, pixelScale);
            }
        }
    }

    // Peg positions are not part of the check, so this relies on pegPositions() giving the same
    // points until size, scale, shape or radius changes.
    if (snap.pegsOn != 0 && ! stroked.pegsValid)
    {
        stroked.pegsValid = true;
        const auto& pegs = pegPositions();
        const float density = juce::jmax (1.0f, pixelScale);
        const float diameter = 2.0f * 0.145f * s;
        const float half = 0.5f * diameter + 3.0f;
        for (size_t k = 0; k < pegs.size(); ++k)
        {
            auto& sprite = stroked.pegs[k];
            // Emptied first, so a peg outside the chamber keeps an invalid image and is skipped
            // when drawing.
            sprite = {};
            if (! chamber.contains (pegs[k], 0.145f))
                continue;
            const auto v = worldToView (pegs[k]);
            // Rounding down to a device pixel can move the corner by almost one pixel, which the 2
            // added to side makes up for. With v.x = 100.3, half = 17.5 and density 1 the sprite
            // starts at 82 and is 37 wide, reaching past 117.8.
            const juce::Point<int> origin ((int) std::floor ((v.x - half) * density), (int) std::floor ((v.y - half) * density));
            const int side = (int) std::ceil (2.0f * half * density) + 2;
            stroked.pegOrigins[k] = origin;
            sprite = juce::Image (juce::Image::ARGB, side, side, true);
            juce::Graphics pg (sprite);
            // Maps view coordinates onto the sprite, so the peg is drawn at its true position and
            // keeps its fraction of a pixel although the image sits on whole ones.
            pg.addTransform (juce::AffineTransform::scale (density).translated ((float) -origin.x, (float) -origin.y));
            pg.setColour (EditorPalette::cyan.withAlpha (0.16f));
            fillCircle (pg, v, diameter);
            pg.setColour (EditorPalette::cyan.withAlpha (0.82f));
            strokeCircle (pg, v, diameter, 1.0f);
            fillCircle (pg, v, 2.4f);
        }
    }
}
} // namespace kinetara
