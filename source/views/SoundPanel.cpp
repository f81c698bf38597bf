#include "views/SoundPanel.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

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
// The rows between the rounded ends as RGB, when every pixel there is opaque; else nothing.
juce::Image opaqueRows (const juce::Image& panel)
{
    const int w = panel.getWidth(), h = panel.getHeight() - 2 * endRows;
    const juce::Image::BitmapData pixels (panel, 0, endRows, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 255)
                return {};
    juce::Image rows (juce::Image::RGB, w, h, false);
    juce::Graphics g (rows);
    g.drawImageAt (panel, 0, -endRows);
    return rows;
}
} // namespace

void SoundPanelBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture, int key)
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = bounds.getWidth(), h = bounds.getHeight();
    if (bounds.isEmpty() || pixelScale != 1.0f || h <= 2 * endRows)
    {
        drawPanel (g, bounds.toFloat(), top);
        if (furniture)
            furniture (g);
        return;
    }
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
        middle = opaqueRows (image);
        size = bounds;
        scale = pixelScale;
        drawnKey = key;
    }
    const int x = bounds.getX(), y = bounds.getY();
    if (middle.isNull())
    {
        g.drawImageAt (image, x, y);
        return;
    }
    g.drawImage (image, x, y, w, endRows, 0, 0, w, endRows);
    g.drawImageAt (middle, x, y + endRows);
    g.drawImage (image, x, y + h - endRows, w, endRows, 0, h - endRows, w, endRows);
}
} // namespace kinetara
