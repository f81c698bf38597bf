/*
 * Paints a rounded gradient panel from cached images and lets a view keep the bands it draws over
 * it from frame to frame. begin() either draws straight onto g or makes sure the cached image is
 * current. bandToDraw() then hands out a graphics for the bands whose key or area changed, and
 * end() puts the frame on screen. The calls must come in that order, since begin() sets the flags
 * that the other two rely on.
 */
#include "views/SoundPanel.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/WindowContext.h"

namespace kinetara
{
namespace
{
constexpr float corner = 12.0f;
constexpr int endRows = 14;   // the corner's rows and the anti-aliased outline

void drawPanel (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour top)
{
    const float cx = b.getX() + b.getWidth() / 2.0f;
    g.setGradientFill (juce::ColourGradient (top, cx, 0.0f, EditorPalette::background, cx, b.getBottom(), false));
    g.fillRoundedRectangle (b, corner);
    drawPanelOutline (g, b, corner);
}
} // namespace

void SoundPanelBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture, int key)
{
    begin (g, bounds, furniture, key);
    end (g);
}

void SoundPanelBackdrop::begin (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture, int key, bool keepBands)
{
    pictureGraphics.reset();
    kept = pictured = false;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At 28 rows or fewer the two 14-row ends would meet, leaving no middle rows to copy.
    const int w = bounds.getWidth(), h = bounds.getHeight();
    // A vector device records what is drawn, so it gets the drawing, never a picture of it.
    if (bounds.isEmpty() || pixelScale != 1.0f || h <= 2 * endRows || g.isVectorDevice())
    {
        drawPanel (g, bounds.toFloat(), top);
        if (furniture)
            furniture (g);
        return;
    }
    // The comparison covers the position as well as the size, so moving the panel also rebuilds
    // the image.
    if (image.isNull() || size != bounds || scale != pixelScale || drawnKey != key)
    {
        image = juce::Image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics cache (image);
            cache.addTransform (juce::AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY()));
            drawPanel (cache, bounds.toFloat(), top);
            if (furniture)
                furniture (cache);
        }
        rows.split (image, w, h, endRows, true);
        size = bounds;
        scale = pixelScale;
        drawnKey = key;
        // juce::Image shares its pixels on assignment. The bands need a real copy, because
        // restore() reads the untouched panel from rows.middle.
        picture = rows.middle.isNull() ? juce::Image() : rows.middle.createCopy();
        bands.clear();
    }
    pictured = true;
    kept = keepBands && picture.isValid();
    const int x = bounds.getX(), y = bounds.getY();
    // With kept bands nothing reaches g here; end() draws the whole panel.
    if (! kept && ! rows.draw (g, image, x, y))
        g.drawImageAt (image, x, y);
}

juce::Graphics* SoundPanelBackdrop::bandToDraw (int index, juce::Rectangle<int> area, const BandKey& key)
{
    if ((size_t) index >= bands.size())
        bands.resize ((size_t) index + 1);
    auto& band = bands[(size_t) index];
    band.drawn = true;
    if (band.area == area && band.key == key && ! area.isEmpty())
        return nullptr;
    // The old area is wiped in case the band moved, the new one because translucent drawing would
    // otherwise build up on the last frame's pixels.
    restore (band.area);
    restore (area);
    band.area = area;
    band.key = key;
    if (! pictureGraphics.has_value())
    {
        pictureGraphics.emplace (picture);
        // Row 0 of the picture is the panel's row 14: for a panel at y = 10, a band at y = 24
        // lands on row 0.
        pictureGraphics->addTransform (juce::AffineTransform::translation ((float) -size.getX(), (float) (-size.getY() - endRows)));
    }
    return &*pictureGraphics;
}

// Puts the panel's own pixels back into an area of the picture.
void SoundPanelBackdrop::restore (juce::Rectangle<int> area)
{
    // The intersection drops whatever part of a band reaches into the rounded ends, which the
    // picture does not hold.
    const auto r = area.translated (-size.getX(), -size.getY() - endRows).getIntersection (picture.getBounds());
    if (r.isEmpty())
        return;
    const juce::Image::BitmapData from (rows.middle, r.getX(), r.getY(), r.getWidth(), r.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (picture, r.getX(), r.getY(), r.getWidth(), r.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < r.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (r.getWidth() * from.pixelStride));
}

void SoundPanelBackdrop::end (juce::Graphics& g)
{
    // The graphics goes first, before restore() writes to the picture's pixels directly.
    pictureGraphics.reset();
    if (! kept)
        return;
    // A band this frame did not draw is gone from the picture.
    for (auto& band : bands)
    {
        if (! band.drawn)
        {
            restore (band.area);
            band = {};
        }
        band.drawn = false;
    }
    const int x = size.getX(), y = size.getY(), w = size.getWidth(), h = size.getHeight();
    g.drawImage (image, x, y, w, endRows, 0, 0, w, endRows);
    if (! WindowContext::copyOpaque (g, picture, picture.getBounds(), { x, y + endRows }))
        g.drawImageAt (picture, x, y + endRows);
    g.drawImage (image, x, y + h - endRows, w, endRows, 0, h - endRows, w, endRows);
    kept = false;
}
} // namespace kinetara
