/*
 * Builds the still part of the stage once and copies it into each frame. prepareBackground keeps
 * two images: the floor alone, and a copy of it with the leading field groups painted in.
 * makeFieldKey writes down the values a group is drawn from, and comparing these keys with earlier
 * ones decides how many groups can be cached and when the copy is redrawn. drawBackground then
 * copies that picture, so prepareBackground has to run first in a frame. makeFieldKey and
 * paintFieldGroups must change together: a value that is painted but missing from the key leaves
 * an old picture on screen.
 */
#include "views/Stage.h"

#include "views/StagePainting.h"

#include <cmath>
#include <cstring>

namespace kinetara
{
using namespace stage;

namespace
{
    // The angle is in degrees and the result has the length of the strength; a negative strength
    // turns it round. Direction 90 with strength 2 gives about (0, 2).
    Vec2 windDirection (const WindZone& zone) noexcept
    {
        const float a = juce::degreesToRadians (zone.direction);
        return Vec2 { std::cos (a), std::sin (a) } * zone.strength;
    }

    // Appends at n and moves n on, so several calls fill one key in sequence. The array has room
    // for two flags and an x and y for each grid node, which is what the arrows group writes;
    // values past the end would be dropped without a sign.
    void putFloats (std::array<float, 2 + 2 * LabSnapshot::gridRows * LabSnapshot::gridColumns>& key, size_t& n,
                    std::initializer_list<float> values) noexcept
    {
        for (const float v : values)
            if (n < key.size())
                key[n++] = v;
    }
} // namespace

// prepareFrame calls this after it has set frameChamber, frameOutline and frameScale, because the
// painters used here read them.
void Stage::prepareBackground()
{
    // The panel, the floor, the grid and the rings of the central fields change only with the size,
    // the chamber and the field; they are drawn
    // once into an image at the screen's pixel density and copied in each frame.
    const float scale = juce::jmax (1.0f, frameScale);
    const auto& chamber = frameChamber;
    const auto size = getLocalBounds();
    // Exact float comparison is enough here, as unchanged inputs come back bit for bit. The rings
    // are kept as a yes or no, not as the field, so going from the spring to the orbital field
    // does not redraw the floor.
    if (background.image.isNull() || background.size != size || background.scale != scale
        || background.shape != snapshot.shape || background.radius != chamber.radius
        || background.centreRings != (snapshot.field == springField || snapshot.field == orbitalField))
    {
        // A view of 400 by 300 points at scale 1.5 gets 600 by 450 pixels. The lower limit of 1
        // keeps an empty view from asking for an image without pixels. The image starts
        // transparent, so the corners outside the rounded panel stay so.
        background.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale)),
                                        juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale)), true);
        background.size = size;
        background.scale = scale;
        background.shape = snapshot.shape;
        background.radius = chamber.radius;
        background.centreRings = snapshot.field == springField || snapshot.field == orbitalField;

        juce::Graphics cache (background.image);
        // The painters work in points; this transform takes them to the image's pixels.
        cache.addTransform (juce::AffineTransform::scale (scale));
        paintFloor (cache);
        // The field picture starts as a copy of this image, so it is out of date even if no field
        // key has changed.
        fieldCache.rebuild = true;
    }

    // The leading field groups that held still since the last frame join the background; the
    // first one that moves and all after it are drawn live, so the paint order stays the same.
    int held = 0;
    // Stays false from the first changed group on. If groups 0 and 1 match and 2 does not, held
    // ends at 2, whatever the later groups do.
    bool holding = true;
    for (int group = 0; group < fieldGroupCount; ++group)
    {
        makeFieldKey (group, scratchKey);
        auto& last = lastFieldKeys[(size_t) group];
        // Bytes are compared, not numbers: 0 and -0 count as a change, which costs a redraw but
        // cannot leave an old picture.
        holding = holding && std::memcmp (scratchKey.data(), last.data(), sizeof (FieldKey)) == 0;
        if (holding)
            ++held;
        // Stored for a changed group too, so that the next frame compares with this one and a
        // group that comes to rest can be cached again.
        last = scratchKey;
    }
    // When nothing moving lies between them, the portals and the rim join the fields in the picture too.
    const float rimScale = held == fieldGroupCount && onlyStillAfterFields() ? frameScale : 0.0f;
    const std::array<Vec2, 2> portals { snapshot.portalA, snapshot.portalB };
    // A rimScale of 0 stands for portals and rim not being in the picture, so their joining or
    // leaving it makes it stale. The portal positions count only while they are in it. A different
    // number of held groups also forces a redraw, since the picture would have a group too many or
    // too few.
    bool stale = fieldCache.rebuild || fieldCache.groups != held || fieldCache.rimScale != rimScale
                 || (rimScale != 0.0f && std::memcmp (portals.data(), fieldCache.portals.data(), sizeof (portals)) != 0);
    // Being unchanged since the last frame is not the whole condition: the keys must also equal
    // those the picture was drawn with.
    for (int group = 0; group < held && ! stale; ++group)
        stale = std::memcmp (fieldCache.drawn[(size_t) group].data(), lastFieldKeys[(size_t) group].data(), sizeof (FieldKey)) != 0;

    if (stale)
    {
        // A juce::Image shares its pixels when assigned, so a real copy is needed to keep the
        // fields out of the bare floor image, which serves the next rebuild.
        fieldCache.image = background.image.createCopy();
        {
            // The inner block ends this context before the finished image is read by the row split
            // below.
            juce::Graphics cache (fieldCache.image);
            cache.addTransform (juce::AffineTransform::scale (scale));
            // The same clip as in drawScene, so a group looks alike whether it comes from the
            // picture or is drawn live.
            clipToPanelInside (cache, size);
            paintFieldGroups (cache, 0, held);
            if (rimScale != 0.0f)
            {
                paintPortals (cache);
                paintRim (cache);
            }
        }
        // From here on the picture and its description must agree; these keys, the group count,
        // rimScale and portals are what the stale test reads in the next frame.
        for (int group = 0; group < held; ++group)
            fieldCache.drawn[(size_t) group] = lastFieldKeys[(size_t) group];
        fieldCache.groups = held;
        fieldCache.rimScale = rimScale;
        fieldCache.portals = portals;
        fieldCache.rebuild = false;

        // The rows are used only where one image pixel is one point. At other scales they are
        // cleared, so that rows split from an earlier picture do not outlive it.
        if (scale == 1.0f)
            fieldCache.rows.split (fieldCache.image, fieldCache.image.getWidth(), fieldCache.image.getHeight(), panelCorner, false);
        else
            fieldCache.rows.clear();
    }
}

void Stage::drawBackground (juce::Graphics& g) const
{
    // The scale the image was made with, which is what its pixels have to be divided by.
    const float scale = background.scale;
    // JUCE applies the current opacity to images too, so a translucent colour set earlier would
    // fade the picture.
    g.setOpacity (1.0f);
    // At scale 1.5 an image 600 pixels wide is drawn at 1/1.5 and covers 400 points. At scale 1
    // the rows are tried first, and the whole image is drawn when they report that they did not
    // draw.
    if (scale != 1.0f)
        g.drawImageTransformed (fieldCache.image, juce::AffineTransform::scale (1.0f / scale));
    else if (! fieldCache.rows.draw (g, fieldCache.image, 0, 0))
        g.drawImageAt (fieldCache.image, 0, 0);
}

// Gives an area only at one pixel per point and while the rows have the view's present size. After
// a resize it is empty until prepareBackground has split a new picture.
juce::Rectangle<int> Stage::opaqueInterior (float pixelScale) const noexcept
{
    const auto& rows = fieldCache.rows;
    return pixelScale == 1.0f && rows.width == getWidth() && rows.height == getHeight() ? rows.middleArea() : juce::Rectangle<int>();
}

// Each case writes the flags that decide whether the group is drawn, then the values it is drawn
// from. Size, chamber shape and radius are left out because a change in them redraws the
// background, which forces the field picture to follow.
void Stage::makeFieldKey (int group, FieldKey& key) const noexcept
{
    const auto& snap = snapshot;
    // The whole key is compared, but a group may write only one or two floats; the rest must be
    // the same in each frame.
    key.fill (0.0f);
    size_t n = 0;
    switch (group)
    {
        case sunsGroup:
            // showVectors belongs to this group as well, since the marks between two suns are
            // drawn only with it on.
            putFloats (key, n, { (float) snap.field, showVectors ? 1.0f : 0.0f });
            // Sun positions and the laser angle are written only where they are drawn, so their
            // changes in another field do not keep this group out of the picture.
            if (snap.field == orbitalField)
            {
                for (size_t i = 0; i < 4; ++i)
                    putFloats (key, n, { snap.sunWeights[i], snap.sunPositions[i].x, snap.sunPositions[i].y });
                putFloats (key, n, { snap.primarySun.x, snap.primarySun.y, snap.laserAngle });
            }
            break;
        case waterGroup:
            // Painting asks only whether buoyancy is zero, so its amount is left out and may
            // change without a redraw. The vortex below is treated the same way.
            putFloats (key, n, { snap.buoyancy != 0 ? 1.0f : 0.0f });
            break;
        case fieldArrowsGroup:
            putFloats (key, n, { showVectors ? 1.0f : 0.0f, snap.field == chargeField ? 1.0f : 0.0f });
            if (showVectors)
                for (int k = 0; k < LabSnapshot::gridRows * LabSnapshot::gridColumns; ++k)
                {
                    // The grid's vectors begin at index sphereVectors, row after row; k here is i
                    // * gridColumns + j in paintFieldGroups.
                    const auto& f = snap.vectors[(size_t) (LabSnapshot::sphereVectors + k)];
                    putFloats (key, n, { f.x, f.y });
                }
            break;
        case windZonesGroup:
            putFloats (key, n, { showWindZones && snap.field == gravityField ? 1.0f : 0.0f });
            if (showWindZones && snap.field == gravityField)
                for (const auto& zone : snap.windZones)
                    putFloats (key, n, { zone.x, zone.y, zone.width, zone.height, zone.direction, zone.strength });
            break;
        case vortexGroup:
            putFloats (key, n, { snap.vortex != 0.0f ? 1.0f : 0.0f });
            break;
        default: break;
    }
}

// Paints from back to front: panel, chamber, grid, axes, rings. The clip set on the way is not
// restored, so the context passed in should not be needed for drawing outside it afterwards.
void Stage::paintFloor (juce::Graphics& g) const
{
    const auto& outline = frameOutline;
    const auto b = getLocalBounds().toFloat();
    const auto R = worldBounds();
    const float s = worldScale();
    const auto c = worldToView ({});

    // A radial gradient around the world origin; on a panel 400 points wide it reaches the outer
    // colour 268 points away.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232027), c, juce::Colour (0xff111116),
                                             { c.x + 0.67f * b.getWidth(), c.y }, true));
    g.fillRoundedRectangle (b, 12.0f);

    // One point smaller than the panel on each side, so the grid stays off its edge. The limits at
    // 0 keep a tiny view from giving negative sizes.
    juce::Path clip;
    clip.addRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (0.0f, b.getWidth() - 2.0f),
                              juce::jmax (0.0f, b.getHeight() - 2.0f), 12.0f);
    g.reduceClipRegion (clip);

    g.setColour (juce::Colour (0xff19191f));
    g.fillPath (outline);

    // Grid through the world origin every half unit.
    const float spacing = s * 0.5f;
    // Besides hiding a grid too dense to read, this keeps a spacing of 0 out of the loops, which
    // would divide by it and then never advance.
    if (spacing >= 2.0f)
    {
        g.setColour (juce::Colour (0xff3c3842).withAlpha (0.57f));
        // Steps back from the origin by as many whole spacings as fit, so that a line falls on the
        // origin. With the origin at 200, the edge at 0 and a spacing of 30, six fit and the first
        // line is at 20.
        for (float x = c.x - std::floor ((c.x - b.getX()) / spacing) * spacing; x <= b.getRight(); x += spacing)
            g.drawVerticalLine ((int) x, b.getY(), b.getBottom());
        for (float y = c.y - std::floor ((c.y - b.getY()) / spacing) * spacing; y <= b.getBottom(); y += spacing)
            g.drawHorizontalLine ((int) y, b.getX(), b.getRight());
    }

    g.setColour (juce::Colour (0xff5a4e55).withAlpha (0.75f));
    g.drawLine (c.x, R.getY(), c.x, R.getBottom(), 1.0f);
    g.drawLine (R.getX(), c.y, R.getRight(), c.y, 1.0f);

    // The same condition as centreRings in prepareBackground; if only one of them changed, the
    // rings would appear or vanish late.
    if (snapshot.field == springField || snapshot.field == orbitalField)
    {
        g.setColour (EditorPalette::lavender.withAlpha (0.2f));
        for (const float r : { 0.75f, 1.5f, 2.25f })
            strokeCircle (g, c, 2.0f * r * s, 1.0f);
        g.setColour (EditorPalette::lavender.withAlpha (0.8f));
        fillCircle (g, c, 4.0f);
    }
}

// Paints the groups from first up to but not including end, in index order, so equal bounds paint
// nothing. A later group lies over an earlier one, which is why only a leading run can be cached.
void Stage::paintFieldGroups (juce::Graphics& g, int first, int end) const
{
    const auto& chamber = frameChamber;
    const auto R = worldBounds();
    const float s = worldScale();
    const auto& snap = snapshot;

    for (int group = first; group < end; ++group)
    {
        switch (group)
        {
            case sunsGroup:
                if (snap.field == orbitalField)
                {
                    for (int i = 0; i < 4; ++i)
                    {
                        const float w = snap.sunWeights[(size_t) i];
                        if (w == 0.0f)
                            continue;
                        // The sign of the weight picks the colour; a weight of exactly 0 means the
                        // slot has no sun to draw.
                        const auto colour = w > 0.0f ? EditorPalette::peach : EditorPalette::cyan;
                        const auto v = worldToView (snap.sunPositions[(size_t) i]);
                        g.setColour (colour.withAlpha (0.85f));
                        fillCircle (g, v, 10.0f);
                        // The letter follows the slot, not the number of suns drawn: with the
                        // second slot empty, the third is still C.
                        drawLabel (g, juce::String::charToString ((juce::juce_wchar) ('A' + i)), { (int) v.x + 8, (int) v.y - 10, 18, 20 },
                                    makeFont (12.0f, juce::Font::bold), colour, juce::Justification::centredLeft);
                    }

                    const auto& w = snap.sunWeights;
                    // Only for two attracting suns in the first two slots and none elsewhere. The
                    // positive weights also keep the divisions below away from zero.
                    if (showVectors && w[0] > 0.0f && w[1] > 0.0f && w[2] == 0.0f && w[3] == 0.0f)
                    {
                        const Vec2 a = snap.sunPositions[0], bSun = snap.sunPositions[1];
                        g.setColour (EditorPalette::cyan);
                        // The weighted mean of the two positions: weights 3 and 1 at x = 0 and x =
                        // 4 put the circle at x = 1.
                        strokeCircle (g, worldToView ((a * w[0] + bSun * w[1]) / (w[0] + w[1])), 8.0f, 1.0f);
                        // Suns closer than about 0.03 units are left without Lagrange points, as
                        // their connecting line has hardly a direction.
                        if (lengthSquared (a - bSun) > 0.001f)
                        {
                            const auto points = lagrangePoints (a, bSun, w[1] * 0.63f / w[0]);
                            for (int k = 0; k < 5; ++k)
                            {
                                const auto v = worldToView (points.points[(size_t) k]);
                                g.setColour (EditorPalette::peach.withAlpha (0.86f));
                                strokeCircle (g, v, 6.0f, 1.0f);
                                drawLabel (g, "L" + juce::String (k + 1),
                                            { juce::roundToInt (v.x) + 6, juce::roundToInt (v.y) - 10, 22, 21 },
                                            makeFont (12.0f, juce::Font::bold), EditorPalette::peach,
                                            juce::Justification::centredLeft);
                            }
                        }
                    }

                    const Vec2 direction { std::cos (snap.laserAngle), std::sin (snap.laserAngle) };
                    g.setColour (EditorPalette::lavender.withAlpha (0.45f));
                    g.drawLine ({ worldToView (snap.primarySun), worldToView (chamber.castRay (snap.primarySun, direction)) }, 1.1f);
                }
                break;
            case waterGroup:
                if (snap.buoyancy != 0)
                {
                    // The surface lies at world y 0.58 and the fill goes from there down to the
                    // lower edge of the world, with height 0 if the surface is below it.
                    const float w = worldToView ({ 0.0f, 0.58f }).y;
                    g.setColour (EditorPalette::cyan.withAlpha (0.082f));
                    g.fillRect (R.getX(), w, R.getWidth(), juce::jmax (0.0f, R.getBottom() - w));
                    g.setColour (EditorPalette::cyan.withAlpha (0.32f));
                    g.drawLine (R.getX(), w, R.getRight(), w, 1.0f);
                }
                break;
            case fieldArrowsGroup:
                if (showVectors)
                {
                    const auto arrowColour = snap.field == chargeField ? EditorPalette::lavender : EditorPalette::cyan;
                    for (int i = 0; i < LabSnapshot::gridRows; ++i)
                        for (int j = 0; j < LabSnapshot::gridColumns; ++j)
                        {
                            // The vectors carry no positions, so the node is worked out from its
                            // row and column. Row 0, column 0 is at (-4.3, -2.666); row 4, column
                            // 6 is the origin.
                            const Vec2 q { ((float) j / 12.0f - 0.5f) * 0.86f * 10.0f, ((float) i * 0.125f - 0.5f) * 0.86f * 6.2f };
                            if (! chamber.contains (q, 0.09f))
                                continue;
                            const Vec2 f = snap.vectors[(size_t) (LabSnapshot::sphereVectors + i * LabSnapshot::gridColumns + j)];
                            const float m = length (f);
                            // Very weak vectors get no arrow. The length is 0.37 * m / (m + 3): a
                            // magnitude of 3 gives 0.185 units, and however strong the field, it
                            // stays below 0.37.
                            if (m > 0.05f)
                                drawVectorArrow (g, worldToView (q), worldToView (q + f * (0.37f / (m + 3.0f))), arrowColour);
                        }
                }
                break;
            case windZonesGroup:
                if (showWindZones && snap.field == gravityField)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        const auto& zone = snap.windZones[(size_t) k];
                        if (zone.strength == 0.0f)
                            continue;
                        const auto colour = zoneColours[k];
                        // A zone's width and height are measured from its centre to its edge, so
                        // the drawn area is twice as large each way.
                        const auto topLeft = worldToView ({ zone.x - zone.width, zone.y - zone.height });
                        const juce::Rectangle<float> area (topLeft.x, topLeft.y, 2.0f * zone.width * s, 2.0f * zone.height * s);

                        g.saveState();
                        // Cuts off arrows and label at the edge of a small zone; restoreState
                        // below lifts the clip before the next zone is drawn.
                        g.reduceClipRegion (juce::Rectangle<int> (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                                                  juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight())));
                        g.setColour (colour.withAlpha (0.09f));
                        g.fillRect (area);
                        g.setColour (colour.withAlpha (0.4f));
                        g.drawRect (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                    juce::jmax (0.0f, area.getHeight() - 1.0f), 1.0f);

                        // Dividing by the strength leaves only the direction and its sign, so each
                        // arrow is 0.44 units long. Strength -2 at direction 0 gives (-2, 0) *
                        // 0.11 = (-0.22, 0), half an arrow pointing left. Zones of strength 0 were
                        // skipped above, so nothing is divided by zero.
                        const Vec2 h = windDirection (zone) * (0.44f / std::abs (zone.strength) * 0.5f);
                        for (const float o : { -0.62f, 0.0f, 0.62f })
                        {
                            const Vec2 mid { zone.x, zone.y + o * zone.height };
                            drawVectorArrow (g, worldToView (mid - h), worldToView (mid + h), colour);
                        }
                        drawLabel (g, juce::String::charToString ((juce::juce_wchar) ('A' + k)),
                                    intRect (area.getX() + 5.0f, area.getY() + 5.0f, area.getWidth() - 10.0f, area.getHeight() - 10.0f),
                                    makeFont (12.0f, juce::Font::bold), colour, juce::Justification::topLeft);
                        g.restoreState();
                    }
                }
                break;
            case vortexGroup:
                if (snap.vortex != 0.0f)
                {
                    g.setColour (EditorPalette::lavender.withAlpha (0.2f));
                    const auto v = worldToView ({ 1.45f, 0.36f });
                    for (const float r : { 0.47f, 0.94f, 1.5f })
                        strokeCircle (g, v, 2.0f * s * r, 1.0f);
                }
                break;
            default: break;
        }
    }
}
} // namespace kinetara
