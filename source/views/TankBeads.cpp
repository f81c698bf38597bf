/*
 * Draws the tank as an oblique field of beads, in two passes that share one projection: area width
 * / 10 pixels per tank unit, depth shortened by the cosine of the tilt, height lifted by its sine.
 * The base pass draws what no water height changes, the body and the shadows, and the bead pass
 * goes on top with the beads and grains. Both walk the cells through the same outline test, so
 * each bead has its shadow. Nothing is kept between calls.
 */
#include "views/TankPainting.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

#include <algorithm>
#include <cmath>

namespace kinetara::tank
{
namespace
{
    // Corners lie on an ellipse around the origin, so rx is reached only if a corner points
    // sideways. With six corners and rx 3.2 the second corner is at -30 degrees, x = 2.77, which
    // is the widest the hexagon gets.
    void addPolygon (juce::Path& path, int corners, float rx, float ry)
    {
        for (int k = 0; k < corners; ++k)
        {
            // The first corner straight up.
            const float angle = ((float) k / (float) corners - 0.25f) * twoPi;
            const juce::Point<float> p { std::cos (angle) * rx, std::sin (angle) * ry };
            if (k == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        path.closeSubPath();
    }

    // Calls visit (centre, cell index) for every cell inside the outline, row by row.
    template <class Visit>
    void forEachBeadCell (int shape, Visit&& visit)
    {
        // The index must stay row * columns + column, since callers use it to read heights and
        // blocked. At most cellCount visits happen, which the bead array relies on.
        for (int row = 0; row < WaveTank::rows; ++row)
            for (int column = 0; column < WaveTank::columns; ++column)
                if (const auto c = WaveTank::cellCentre (column, row); WaveTank::insideOutline (shape, c))
                    visit (c, (size_t) (row * WaveTank::columns + column));
    }

    struct Bead
    {
        // x and y are view pixels with the lift included; h is the height before limiting, for the
        // colour.
        float x = 0.0f, y = 0.0f, h = 0.0f;
        bool blocked = false;
    };
} // namespace

juce::Path tankOutlinePath (int shape)
{
    juce::Path path;
    switch (shape)
    {
        case 0: path.addRectangle (-2.94f, -2.94f, 5.88f, 5.88f); break;
        case 1: path.addEllipse (-2.98f, -2.98f, 5.96f, 5.96f); break;
        case 2: path.addEllipse (-4.62f, -2.8f, 9.24f, 5.6f); break;
        case 3: addPolygon (path, 5, 3.02f, 3.02f); break;
        // Any shape value other than 0 to 3 ends up as the hexagon.
        default: addPolygon (path, 6, 3.2f, 3.02f); break;
    }
    return path;
}

void drawTankBeadBase (juce::Graphics& g, juce::Rectangle<float> area, int shape, float tiltDegrees,
                       const std::array<std::uint8_t, WaveTank::cellCount>& blocked)
{
    // The widest outline, 9.24 units, leaves 0.38 units free at each side.
    const float s = area.getWidth() / 10.0f;
    const auto centre = area.getCentre();
    auto outline = tankOutlinePath (shape);
    // Scaled around the origin first and moved afterwards; the other order would scale the centre
    // too.
    outline.applyTransform (juce::AffineTransform::scale (s, std::cos (tiltDegrees * twoPi / 360.0f) * s).translated (centre));
    auto rim = outline;
    // The copy 12 px lower is painted first, so the outline covers it except for a strip at the
    // front that reads as the tank's thickness.
    rim.applyTransform (juce::AffineTransform::translation (0.0f, 12.0f));

    g.setColour (juce::Colour (0xff070c16));
    g.strokePath (rim, juce::PathStrokeType (10.0f));
    g.setGradientFill ({ juce::Colour (0xff365369), area.getTopLeft(), juce::Colour (0xff132334), area.getBottomRight(), false });
    g.fillPath (rim);
    g.setGradientFill ({ juce::Colour (0xff183a4b), centre, juce::Colour (0xff0a1729), area.getTopLeft(), true });
    g.fillPath (outline);
    g.setGradientFill ({ juce::Colour (0xffc2eef4), area.getTopLeft(), juce::Colour (0xff385970), area.getBottomRight(), false });
    g.strokePath (outline, juce::PathStrokeType (2.4f));

    // The beads' shadows lie where the still surface holds them, apart from each other, so one
    // fill draws them all.
    const float e = area.getWidth() / 42.0f;
    const float cosA = std::cos (tiltDegrees * twoPi / 360.0f);
    juce::Path shadows;
    forEachBeadCell (shape, [&] (TankPoint c, size_t k)
    {
        const float x = area.getX() + area.getWidth() * 0.5f + s * c.x;
        const float flatY = area.getY() + area.getHeight() * 0.5f + cosA * c.y * s;
        const float b = (blocked[k] != 0 ? 0.3f : 0.19f) * e;
        shadows.addEllipse (x - 1.35f * b, flatY + 2.8f - 0.625f * b, 2.7f * b, 1.25f * b);
    });
    g.setColour (juce::Colour (0xff08131f).withAlpha (0.55f));
    g.fillPath (shadows);
}

void drawTankBeads (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, WaveTank::cellCount>& heights,
                    const std::array<std::uint8_t, WaveTank::cellCount>& blocked, int shape, const TankGrains& grains,
                    float tiltDegrees, float relief, bool grainsShown, float contrast)
{
    const float s = area.getWidth() / 10.0f;
    const float e = area.getWidth() / 42.0f;
    const float a = tiltDegrees * twoPi / 360.0f;
    const float cosA = std::cos (a), sinA = std::sin (a);
    const auto centre = area.getCentre();

    std::array<Bead, WaveTank::cellCount> beads;
    int count = 0;
    forEachBeadCell (shape, [&] (TankPoint c, size_t k)
    {
        const bool wall = blocked[k] != 0;
        const float h = wall ? 0.0f : heights[k];
        // Only the position is limited; colour and size still follow the full height.
        const float hc = juce::jlimit (-maxDrawnHeight, maxDrawnHeight, h);
        const float x = area.getX() + area.getWidth() * 0.5f + s * c.x;
        // View y grows downwards, so a crest is subtracted. At 700 px width, tilt 37 and relief
        // 0.95, a drawn height of 0.5 lifts a bead by about 20 px.
        const float y = area.getY() + area.getHeight() * 0.5f + (cosA * c.y - relief * hc * sinA) * s;
        beads[(size_t) count++] = { x, y, h, wall };
    });

    // Farther rows first.
    std::sort (beads.begin(), beads.begin() + count, [] (const Bead& p, const Bead& q) { return p.y < q.y; });
    const juce::Colour wallBead (0xff9f8054), waterBead (0xff244658), highlight (0xffd7faff);
    for (int i = 0; i < count; ++i)
    {
        const auto& bead = beads[(size_t) i];
        float G = std::abs (bead.h) * contrast;
        // Brings any height into 0 up to 1 without a hard stop: at contrast 1, 0.16 gives 0.5 and
        // 0.48 gives 0.75.
        G = G / (G + 0.16f);
        const auto colour = (bead.blocked ? wallBead : waterBead)
                                .interpolatedWith (bead.h >= 0.0f ? crestColour : troughColour, 0.17f + 0.83f * G);
        // Beads grow with the height in either direction, for water from 0.2 e when still towards
        // 0.36 e.
        const float r = (0.2f + 0.16f * G + (bead.blocked ? 0.045f : 0.0f)) * e;
        g.setColour (colour.darker (0.62f));
        fillCircle (g, { bead.x, bead.y }, 2.0f * r);
        g.setColour (colour);
        fillCircle (g, { bead.x - 0.11f * r, bead.y - 0.14f * r }, 1.58f * r);
        g.setColour (highlight.withAlpha (0.19f + 0.62f * G));
        fillCircle (g, { bead.x - 0.33f * r, bead.y - 0.38f * r }, 0.58f * r);
    }

    // Grains come after the whole bead loop, so they cover beads regardless of depth.
    if (! grainsShown)
        return;
    const int grainCount = juce::jlimit (0, TankGrains::capacity, grains.grainCount);
    for (int i = 0; i < grainCount; ++i)
    {
        const auto& grain = grains.grains[(size_t) i];
        const bool settled = grain.settle >= 10;
        const float x = centre.x + s * grain.x;
        // Grains sit at a fixed height of 0.02 and do not ride the waves.
        const float y = centre.y + (cosA * grain.y - relief * 0.02f * sinA) * s;
        g.setColour (settled ? juce::Colour (0xfff7ece4) : juce::Colour (0xfff3c592).withAlpha (0.74f));
        fillCircle (g, { x, y }, 2.0f * (settled ? 0.15f : 0.1f) * e);
    }
}

void drawLegendItem (juce::Graphics& g, const juce::String& caption, juce::Colour colour, juce::Rectangle<int>& area)
{
    // This shortens the caller's rectangle, which afterwards holds just the caption's part.
    const auto dot = area.removeFromLeft (juce::jmin (area.getWidth(), 13));
    g.setColour (colour);
    fillCircle (g, { (float) dot.getX() + (float) dot.getWidth() * 0.5f, (float) area.getCentreY() }, 6.0f);
    drawTextIn (g, caption, area, makeFont (11.5f, juce::Font::plain), EditorPalette::mutedText,
                juce::Justification::centredLeft);
}
} // namespace kinetara::tank
