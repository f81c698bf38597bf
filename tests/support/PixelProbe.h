#pragma once

// Looking for a drawn colour in a picture.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kinetara::test
{
// The pixels of `box` whose red, green and blue each lie within `tolerance` of the colour's: a
// line drawn in that colour, less what antialiasing and its alpha let the ground show through.
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour, int tolerance = 40)
{
    box = box.getIntersection (image.getBounds());
    int found = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const int d = std::max ({ std::abs ((int) p.getRed() - (int) colour.getRed()), std::abs ((int) p.getGreen() - (int) colour.getGreen()),
                                      std::abs ((int) p.getBlue() - (int) colour.getBlue()) });
            found += d <= tolerance ? 1 : 0;
        }
    return found;
}

// The pixels that differ between two pictures of the same size.
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData p (a, juce::Image::BitmapData::readOnly), q (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += p.getPixelColour (x, y) != q.getPixelColour (x, y) ? 1 : 0;
    return count;
}

// Paints what was asked for into `screen` as a window's peer does: each asked rectangle cleared,
// then the paint clipped to them. Returns how many pixels were asked for.
inline int paintAsTheWindowDoes (juce::Image& screen, const juce::RectangleList<int>& asked,
                                 const std::function<void (juce::Graphics&)>& paint)
{
    int pixels = 0;
    for (const auto& r : asked)
    {
        screen.clear (r);
        pixels += r.getWidth() * r.getHeight();
    }
    juce::Graphics g (screen);
    g.reduceClipRegion (asked);
    paint (g);
    return pixels;
}
} // namespace kinetara::test
