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
        rows.split (image, w, h, endRows, true);
        size = bounds;
        scale = pixelScale;
        drawnKey = key;
    }
    const int x = bounds.getX(), y = bounds.getY();
    if (! rows.draw (g, image, x, y))
        g.drawImageAt (image, x, y);
}
} // namespace kinetara
