/*
 * Prepares the shapes of trails, hit flashes and spheres, and paints them. The prepare methods
 * write paths, bounds, colours and sprite pointers into members; drawBodies is const and reads
 * them back, so one preparation can serve several strips or clip areas. prepareSpheres has to run
 * before prepareTrails, which looks in frameSprites for the bodies that hide trail segments, and
 * prepareEvents needs frameOutline and frameScale to be set. Painting goes from trails to flashes
 * to spheres, so that a body covers the gap left in its own trail. Sphere sprites live in a cache
 * that outlasts the frame.
 */
#include "views/Stage.h"

#include "views/StagePainting.h"

#include <cmath>

namespace kinetara
{
using namespace stage;

namespace
{
    // The outline that juce::Path::addLineSegment gives a line, with the line's length taken once
    // instead of four times; every point comes out the same to the last bit.
    std::array<juce::Point<float>, 4> lineSegmentCorners (juce::Point<float> start, juce::Point<float> end, float lineThickness)
    {
        // The corners run round the perimeter. From (0, 0) to (10, 0) at thickness 2, t is 1 and
        // they are (0, 1), (0, -1), (10, -1), (10, 1). The products are float and the division is
        // double; regrouping the terms or changing a type could alter the last bits.
        const float t = lineThickness * 0.5f;
        const float dx = end.x - start.x, dy = end.y - start.y;
        const float rx = start.x - end.x, ry = start.y - end.y;
        const double length = std::hypot ((double) dx, (double) dy);
        // A segment without length has no direction to offset along, so it collapses to its end
        // points instead of dividing by zero.
        if (length <= 0)
            return { start, start, end, end };
        return { juce::Point<float> { start.x + (float) ((dx * 0.0f - dy * t) / length), start.y + (float) ((dy * 0.0f + dx * t) / length) },
                 juce::Point<float> { start.x + (float) ((dx * 0.0f - dy * -t) / length), start.y + (float) ((dy * 0.0f + dx * -t) / length) },
                 juce::Point<float> { end.x + (float) ((rx * 0.0f - ry * t) / length), end.y + (float) ((ry * 0.0f + rx * t) / length) },
                 juce::Point<float> { end.x + (float) ((rx * 0.0f - ry * -t) / length), end.y + (float) ((ry * 0.0f + rx * -t) / length) } };
    }

    // Outlines from lineSegmentCorners turn the same way whatever the segment's direction, so
    // where several overlap in one path their windings add up and the fill covers the overlap
    // once, without darkening it.
    void addOutline (juce::Path& path, const std::array<juce::Point<float>, 4>& corners)
    {
        path.startNewSubPath (corners[0]);
        path.lineTo (corners[1]);
        path.lineTo (corners[2]);
        path.lineTo (corners[3]);
        path.closeSubPath();
    }

    // Where the acceleration and velocity arrows of a sphere end, in world units.
    Vec2 accelerationTip (const Sphere& sphere, Vec2 a) noexcept
    {
        // The arrow's length is 0.74 * |a| / (|a| + 5.5): it is 0.37 at |a| = 5.5 and stays below
        // 0.74 however strong the acceleration. The 5.5 also keeps the divisor above zero for a
        // resting sphere.
        return sphere.position() + a * (0.74f / (length (a) + 5.5f));
    }

    Vec2 velocityTip (const Sphere& sphere) noexcept
    {
        // Unlike the acceleration arrow this one grows in proportion, without a limit: a speed of
        // 2 gives 0.34 world units.
        return sphere.position() + sphere.velocity() * 0.17f;
    }

    // The faintest fade step of a trail rounds to no alpha at all: it is neither made nor drawn.
    juce::Colour trailStepColour (juce::uint32 colour, float fade) noexcept
    {
        return juce::Colour (colour).withAlpha (0.58f * fade * fade);
    }
} // namespace

// Sorts the segments of each trail into paths by strip, bucket and fade step, then records the
// bounds that drawBodies uses to skip work. The paths hold view coordinates, so they have to be
// made again when the view or the snapshot changes.
void Stage::prepareTrails (double now)
{
    // One fill per trail and fade step instead of one per segment: the fade runs in steps of
    // 1/16, finer than the eye can follow on a moving trail. A segment touches only the rows of
    // its own outline, so it joins the strips of those rows, with a row to spare either side.
    const auto centre = worldBounds().getCentre();
    const float s = worldScale();
    const int spheres = juce::jlimit (0, SphereWorld::maxSpheres, snapshot.sphereCount);
    int bucket = 0;
    for (const auto& trail : trails)
    {
        // A single point makes no segment. Skipped trails take no bucket, so a bucket number is
        // not an index into trails; that is why the colour is stored by bucket.
        if (trail.count <= 1)
            continue;
        trailPathColours[(size_t) bucket] = sphereColour (trail.id).getARGB();
        // The newest segments lie under the sphere's body, whose sprite pixels are opaque and
        // replace whatever was drawn there: those wholly inside it, by a margin for the sprite's
        // rounding to whole pixels and the pixels a segment's edge touches, are left out.
        juce::Point<float> body;
        // A negative value means that nothing is hidden. It stays so when no body matches, and a
        // body of 3 px radius or less also ends at or below zero; a radius of 20 px gives 17.
        float hiddenWithin = -1.0f;
        // Only a sprite of scale 1 counts, the case in which drawSphere copies pixels without
        // resampling them.
        for (int i = 0; i < spheres; ++i)
            if (const auto* sprite = frameSprites[(size_t) i];
                snapshot.spheres[(size_t) i].id == trail.id && sprite != nullptr && sprite->scale == 1.0f)
            {
                body = worldToView (snapshot.spheres[(size_t) i].position());
                hiddenWithin = s * snapshot.spheres[(size_t) i].radius - 3.0f;
                break;
            }
        const auto hidden = [&body, hiddenWithin] (const std::array<juce::Point<float>, 4>& corners)
        {
            if (hiddenWithin <= 0.0f)
                return false;
            // A disc is convex, so a segment's outline lies inside it as soon as its four corners
            // do.
            for (const auto& p : corners)
                if (p.getDistanceSquaredFrom (body) > hiddenWithin * hiddenWithin)
                    return false;
            return true;
        };
        // addOutline only appends, so what the last frame left in this bucket must go first.
        // Buckets past the final trailBuckets may keep old paths, but drawBodies does not reach
        // them.
        for (int strip = 0; strip < stripCount; ++strip)
            for (int step = 0; step < trailSteps; ++step)
                trailPaths[trailPathIndex (strip, bucket, step)].clear();

        walkTrail (trail, now, trailFade(), [&] (const TrailPoint& older, const TrailPoint& newer, float m)
        {
            // With 16 steps, m = 0.5 falls in step 8, while m = 1 would give 16 and is held at 15.
            const int step = juce::jlimit (0, trailSteps - 1, (int) (m * (float) trailSteps));
            // The test can use white for any trail, because trailStepColour replaces the alpha and
            // leaves the rest of the colour out of it.
            if (trailStepColour (0xffffffff, trailStepFade (step)).isTransparent())
                return;
            const auto corners = lineSegmentCorners ({ centre.x + older.x * s, centre.y + older.y * s },
                                                     { centre.x + newer.x * s, centre.y + newer.y * s },
                                                     2.0f * trailStepFade (step) + 1.0f);
            if (hidden (corners))
                return;
            float top = corners[0].y, bottom = corners[0].y;
            for (const auto& p : corners)
            {
                top = juce::jmin (top, p.y);
                bottom = juce::jmax (bottom, p.y);
            }
            // The outline goes whole into each strip it touches instead of being cut at the
            // border, so neighbouring strips fill the same shape and their halves meet without a
            // seam.
            const int last = stripOf (bottom + 1.0f);
            for (int strip = stripOf (top - 1.0f); strip <= last; ++strip)
                addOutline (trailPaths[trailPathIndex (strip, bucket, step)], corners);
        });
        for (int strip = 0; strip < stripCount; ++strip)
        {
            // One rectangle per strip and bucket lets drawBodies drop a whole trail with one test.
            // It is reset here because the union below would otherwise start from the last frame's
            // bounds.
            auto& whole = trailBucketBounds[(size_t) (strip * trailSlots + bucket)];
            whole = {};
            for (int step = 0; step < trailSteps; ++step)
            {
                const auto k = trailPathIndex (strip, bucket, step);
                trailBounds[k] = trailPaths[k].getBounds();
                if (! trailPaths[k].isEmpty())
                    whole = whole.isEmpty() ? trailBounds[k] : whole.getUnion (trailBounds[k]);
            }
        }
        ++bucket;
    }
    // Set last, as the number of buckets filled above; drawBodies loops up to it.
    trailBuckets = bucket;
}

void Stage::prepareEvents (double now)
{
    // A wall or barrier hit lights the rim around it: the outline stroked at the flash's width.
    for (size_t k = 0; k < recentEvents.size(); ++k)
    {
        // eventRims runs parallel to recentEvents. The rim is cleared before the tests, so an
        // event that is unused, over or without a side leaves an empty path.
        const auto& stamp = recentEvents[k];
        auto& rim = eventRims[k];
        rim.clear();
        // The flash's age as a share of eventFlashMs: 0 at the hit, 1 when it is over. A stamp
        // later than now counts as just hit.
        const float o = (float) juce::jmax (0.0, (now - stamp.time) / eventFlashMs);
        if (stamp.event.sequence == 0 || o >= 1.0f || stamp.event.side < 0)
            continue;
        // The width shrinks with age: at level 1 it is 6 px at the hit, 4.5 px halfway and close
        // to 3 px at the end. The width is fixed here while drawBodies works out the fade, so both
        // should get the same now.
        juce::PathStrokeType ((1.0f - o) * stamp.event.level * 3.0f + 3.0f).createStrokedPath (rim, frameOutline, {}, frameScale);
    }
}

// Settles colour, sprite, path dots and extent for each sphere, stored under its index in the
// snapshot. frameSprites points into the sprite cache, so the pointers stay right only while the
// cache has a slot for each different colour and size in the frame; with fewer, a later sphere
// would overwrite an earlier one's image.
void Stage::prepareSpheres()
{
    const float scale = juce::jmax (1.0f, frameScale);
    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snapshot.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = snapshot.spheres[(size_t) i];
        juce::Colour colour;
        switch (sphere.material)
        {
            case 0: colour = EditorPalette::peach; break;
            case 1: colour = EditorPalette::cyan; break;
            case 2: colour = juce::Colour (0xffe1e3ed); break;
            case 3: colour = EditorPalette::lavender; break;
            default:
                // In these two fields the colour shows the sign of the charge. Zero falls on the
                // cyan side, matching drawSphere, which gives it the bar without the upright
                // stroke.
                if (snapshot.field == chargeField || snapshot.field == magneticField)
                    colour = sphere.charge > 0.0f ? EditorPalette::peach : EditorPalette::cyan;
                else
                    colour = sphereColour (sphere.id);
                break;
        }
        if (sphere.ghosts > 0 || sphere.dormant)
            colour = colour.withMultipliedSaturation (0.35f).darker (0.36f);
        frameBodyColours[(size_t) i] = colour;

        const float r = worldScale() * sphere.radius;
        // A sphere without a positive radius on screen gets a null sprite, and drawBodies then
        // leaves out its body but still draws its tether and arrows.
        const auto* sprite = r > 0.0f ? &sphereSprite (colour, r, scale) : nullptr;
        frameSprites[(size_t) i] = sprite;

        // Everything drawn for the sphere lies in its extent: body and rings, tether, arrows and
        // the predicted path.
        const auto centre = worldToView (sphere.position());
        // The extra 1 covers the shift when drawSphere rounds the sprite to whole device pixels.
        // With r = 20 and scale 1 the sprite is 64 px wide, so half is 33 and outweighs r + 7 =
        // 27.
        const float half = sprite != nullptr ? (float) sprite->image.getWidth() * 0.5f / scale + 1.0f : 0.0f;
        auto extent = juce::Rectangle<float> (centre, centre).expanded (juce::jmax (half, r + 7.0f));
        const auto include = [&extent] (juce::Point<float> p, float margin)
        {
            extent = extent.getUnion (juce::Rectangle<float> (2.0f * margin, 2.0f * margin).withCentre (p));
        };
        // A rectangle that holds both the centre and the pivot also holds the straight tether
        // between them, so only the end point needs adding. The same goes for the arrows below.
        if (sphere.tether > 0.0f)
            include (worldToView ({ sphere.pivotX, sphere.pivotY }), 4.0f);
        auto& dots = sphereDots[(size_t) i];
        dots.clear();
        if (showVectors)
        {
            include (worldToView (accelerationTip (sphere, snapshot.vectors[(size_t) i])), 8.0f);
            include (worldToView (velocityTip (sphere)), 8.0f);
            const auto& path = snapshot.paths[(size_t) i];
            const int points = juce::jlimit (0, (int) path.points.size(), path.pointCount);
            // Point 0 is left out of the dots. The margin of 6 leaves room for the 8 px ring that
            // drawBodies puts round the last point of a path that hits something.
            for (int k = 1; k < points; ++k)
            {
                const auto p = worldToView (path.points[(size_t) k]);
                addCircle (dots, p, 1.0f);
                include (p, 6.0f);
            }
        }
        sphereExtents[(size_t) i] = extent;
    }
}

// Paints one strip from the prepared members. The strip has to match the clip of g: trails are
// looked up by strip, while flashes and spheres are chosen by the clip alone.
void Stage::drawBodies (juce::Graphics& g, double now, int strip) const
{
    const auto& snap = snapshot;
    // Work for what lies outside this half or strip is skipped before any shape is made.
    const auto area = g.getClipBounds().toFloat();
    for (int bucket = 0; bucket < trailBuckets; ++bucket)
    {
        // One clip around a short trail serves all its steps; a long one's steps get their own.
        const auto& whole = trailBucketBounds[(size_t) (strip * trailSlots + bucket)];
        if (whole.isEmpty() || ! whole.intersects (area))
            continue;
        const ScopedTightClip trailClip (g, whole);
        for (int step = 0; step < trailSteps; ++step)
        {
            const auto k = trailPathIndex (strip, bucket, step);
            const auto& path = trailPaths[k];
            if (! trailBounds[k].intersects (area) || path.isEmpty())
                continue;
            const ScopedTightClip clip (g, trailBounds[k]);
            g.setColour (trailStepColour (trailPathColours[(size_t) bucket], trailStepFade (step)));
            g.fillPath (path);
        }
    }

    for (size_t e = 0; e < recentEvents.size(); ++e)
    {
        const auto& stamp = recentEvents[e];
        if (stamp.event.sequence == 0)
            continue;
        const float o = (float) juce::jmax (0.0, (now - stamp.time) / eventFlashMs);
        if (o >= 1.0f)
            continue;
        const float f = 1.0f - o;
        const float intensity = stamp.event.level;
        const auto v = worldToView ({ stamp.event.x, stamp.event.y });
        // At intensity 1 the ring grows from 3 px through 31.5 px halfway towards 60 px. reach
        // then takes the largest of ring, disc and rim glow, so that the test against the area
        // drops no event that still shows inside it.
        const float ringRadius = (33.0f * intensity + 24.0f) * o + 3.0f;
        const float reach = juce::jmax (ringRadius + 1.0f, 3.0f * intensity + 3.0f, stamp.event.side >= 0 ? 72.0f * o + 38.0f : 0.0f);
        if (! juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (v).intersects (area))
            continue;

        if (stamp.event.side >= 0)
        {
            // The gradient is transparent beyond its radius, so only that square of the rim is stroked.
            const float radius = 72.0f * o + 38.0f;
            g.saveState();
            g.reduceClipRegion (juce::Rectangle<float> (v.x - radius, v.y - radius, 2.0f * radius, 2.0f * radius)
                                    .getSmallestIntegerContainer());
            g.setGradientFill (juce::ColourGradient (EditorPalette::peach.withAlpha (f * intensity * 0.85f), v,
                                                     EditorPalette::peach.withAlpha (0.0f), { v.x + radius, v.y }, true));
            g.fillPath (eventRims[e]);
            g.restoreState();
        }
        const auto colour = eventKindColour (stamp.event.kind);
        g.setColour (colour.withAlpha ((0.44f * intensity + 0.44f) * f));
        strokeCircle (g, v, 2.0f * ringRadius, 1.3f);
        g.setColour (colour.withAlpha (0.56f * f));
        fillCircle (g, v, 2.0f * (3.0f * intensity + 2.0f));
    }

    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snap.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        if (! sphereExtents[(size_t) i].intersects (area))
            continue;
        const auto& sphere = snap.spheres[(size_t) i];
        const auto centre = worldToView (sphere.position());
        // Tether and predicted path keep the sphere's own colour, while the body uses
        // frameBodyColours, which material, charge or the dormant state may have changed.
        const auto colour = sphereColour (sphere.id);

        if (sphere.tether > 0.0f)
        {
            const auto pivot = worldToView ({ sphere.pivotX, sphere.pivotY });
            g.setColour (colour.withAlpha (0.4f));
            {
                const ScopedTightClip clip (g, juce::Rectangle<float> (pivot, centre).expanded (1.0f));
                g.drawLine ({ pivot, centre }, 1.1f);
            }
            fillCircle (g, pivot, 4.6f);
        }

        if (showVectors)
        {
            const Vec2 a = snap.vectors[(size_t) i];
            const float am = length (a);
            // Below these limits an arrow would be too short to have a clear direction. The second
            // compares the squared speed, so 0.02 means a speed of about 0.14.
            if (am > 0.001f)
                drawVectorArrow (g, centre, worldToView (accelerationTip (sphere, a)), EditorPalette::peach);
            if (lengthSquared (sphere.velocity()) > 0.02f)
                drawVectorArrow (g, centre, worldToView (velocityTip (sphere)), EditorPalette::cyan);

            const auto& path = snap.paths[(size_t) i];
            const int points = juce::jlimit (0, (int) path.points.size(), path.pointCount);
            g.setColour (colour.withAlpha (0.65f));
            if (! sphereDots[(size_t) i].isEmpty())
            {
                const ScopedTightClip clip (g, sphereDots[(size_t) i].getBounds());
                g.fillPath (sphereDots[(size_t) i]);
            }
            if (path.hit && points > 1)
                strokeCircle (g, worldToView (path.points[(size_t) points - 1]), 8.0f, 1.0f);
        }

        // The body comes after tether and arrows and hides their starts at the centre.
        if (frameSprites[(size_t) i] != nullptr)
            drawSphere (g, sphere, *frameSprites[(size_t) i], frameBodyColours[(size_t) i]);
    }
}

void Stage::drawSphere (juce::Graphics& g, const Sphere& sphere, const SphereSprite& sprite, juce::Colour colour) const
{
    const auto v = worldToView (sphere.position());
    const float r = worldScale() * sphere.radius;
    const auto& text = EditorPalette::text;

    // Halo, body, highlight and rim depend only on the colour and the size: they are drawn once
    // into a sprite and copied, placed to the nearest device pixel.
    const float scale = sprite.scale;
    const float half = (float) sprite.image.getWidth() * 0.5f / scale;
    // The corner snaps to the device grid so that the sprite is not smeared between pixels. With
    // v.x = 100.3 and half = 32 it lands on 68 at scale 1, and on 68.5 at scale 2, which is device
    // pixel 137.
    const float px = std::round ((v.x - half) * scale) / scale, py = std::round ((v.y - half) * scale) / scale;
    g.setOpacity (1.0f);   // images are drawn at the current colour's opacity
    if (scale == 1.0f)
        g.drawImageAt (sprite.image, (int) px, (int) py);
    else
        g.drawImageTransformed (sprite.image, juce::AffineTransform::scale (1.0f / scale).translated (px, py));

    if (snapshot.field == chargeField || snapshot.field == magneticField)
    {
        g.setColour (EditorPalette::background.withAlpha (0.76f));
        g.drawLine (v.x - 3.4f, v.y, v.x + 3.4f, v.y, 1.25f);
        if (sphere.charge > 0.0f)
            g.drawLine (v.x, v.y - 3.4f, v.x, v.y + 3.4f, 1.25f);
    }

    if (std::abs (sphere.spin) > 0.08f)
    {
        g.setColour (text.withAlpha (0.58f));
        fillCircle (g, v + juce::Point<float> (std::cos (sphere.rotation), std::sin (sphere.rotation)) * (0.67f * r), 2.6f);
    }

    const bool grabbed = sphere.id == snapshot.grabbedId;
    if (grabbed || sphere.parked)
    {
        // A parked sphere keeps the faint ring even while it is grabbed; only a grabbed sphere
        // that is not parked gets the strong one.
        g.setColour (colour.withAlpha (grabbed && ! sphere.parked ? 0.95f : 0.42f));
        strokeCircle (g, v, 2.0f * (r + 5.5f), 1.0f);
    }
}

// Returns the cached sprite for this colour, radius and scale, or redraws the least recently used
// slot. Radius and scale are compared exactly, so any change of size makes a new image. The
// reference holds this sprite only until the slot is reused.
const Stage::SphereSprite& Stage::sphereSprite (juce::Colour colour, float r, float scale)
{
    ++spriteClock;
    SphereSprite* oldest = &sprites[0];
    for (auto& sprite : sprites)
    {
        if (sprite.colour == colour.getARGB() && sprite.radius == r && sprite.scale == scale && sprite.image.isValid())
        {
            sprite.lastUse = spriteClock;
            return sprite;
        }
        if (sprite.lastUse < oldest->lastUse)
            oldest = &sprite;
    }

    auto& sprite = *oldest;
    sprite.colour = colour.getARGB();
    sprite.radius = r;
    sprite.scale = scale;
    sprite.lastUse = spriteClock;
    // The halo reaches r + 10, so 12 leaves a clear border round it.
    const float half = std::ceil (r + 12.0f);
    const int size = (int) std::ceil (2.0f * half * scale);
    sprite.image = juce::Image (juce::Image::ARGB, size, size, true);

    juce::Graphics g (sprite.image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The centre comes from the rounded size, not from half, because drawSphere places the sprite
    // by its width. At half = 33 and scale 1.25 the size rounds up from 82.5 to 83 and the centre
    // is 33.2.
    const juce::Point<float> v ((float) size * 0.5f / scale, (float) size * 0.5f / scale);
    const auto& text = EditorPalette::text;
    const auto circle = [&] (float radius) { return juce::Rectangle<float> (v.x - radius, v.y - radius, 2.0f * radius, 2.0f * radius); };

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.24f), v, colour.withAlpha (0.0f), { v.x + r + 10.0f, v.y }, true));
    g.fillEllipse (circle (r + 10.0f));

    juce::ColourGradient body (colour.interpolatedWith (text, 0.84f), { v.x - 0.34f * r, v.y - 0.42f * r },
                               colour.darker (0.48f), { v.x + 0.6f * r, v.y + 0.79f * r }, true);
    // The gradient runs about 1.53 r from the highlight to the lower right, so the plain colour
    // sits some 0.86 r from the highlight.
    body.addColour (0.56, colour);
    g.setGradientFill (body);
    g.fillEllipse (circle (r));

    // The clip keeps highlight and arc inside the body. It is lifted again before the edge is
    // stroked, since half of that stroke lies outside the circle.
    g.saveState();
    juce::Path bodyPath;
    bodyPath.addEllipse (circle (r));
    g.reduceClipRegion (bodyPath);
    const juce::Point<float> shine (v.x - 0.3f * r, v.y - 0.42f * r);
    g.setGradientFill (juce::ColourGradient (text.withAlpha (0.88f), shine, text.withAlpha (0.0f), { shine.x + 0.47f * r, shine.y }, true));
    g.fillEllipse (circle (r));
    juce::Path arc;
    // JUCE measures these angles clockwise from the top, so the arc covers about 192 to 268
    // degrees, the lower left, just inside the edge.
    arc.addCentredArc (v.x, v.y, 0.85f * r, 0.85f * r, 0.0f, 3.35f, 4.68f, true);
    g.setColour (text.withAlpha (0.31f));
    g.strokePath (arc, juce::PathStrokeType (juce::jlimit (0.8f, 1.7f, 0.07f * r)));
    g.restoreState();

    g.setColour (colour.interpolatedWith (text, 0.25f).withAlpha (0.9f));
    g.drawEllipse (circle (r), 0.95f);
    return sprite;
}
} // namespace kinetara
