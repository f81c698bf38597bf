#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kinetara
{
// The context a window is painted with, and a view's picture of itself. JUCE copies a picture
// without alpha into a window's image (which has alpha) one pixel at a time, which at the
// editor's sizes costs a tenth of a core; through this context such copies go a row at a time.
class WindowContext final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // What `g.drawImageAt (picture.getClippedImage (source), at.x, at.y)` draws, for a picture
    // without alpha. False, having drawn nothing, when `g` is not painting through this context
    // or its state needs JUCE's own drawing: a transform beyond whole-pixel moves, a clip that
    // is not made of rectangles, an opacity, or pixel formats it does not copy.
    static bool copyOpaque (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Point<int> at);

    // What `g.fillRect (area)` draws in the current plain colour, four pixels at a time, into an
    // image with alpha: a dimming veil over a window is a tenth of a core the JUCE way. False,
    // having drawn nothing, as copyOpaque declines, for a fill that is not a colour, or into an
    // image without alpha.
    static bool fillRect (juce::Graphics& g, juce::Rectangle<int> area);

    // Glyphs as JUCE draws them, from shapes kept by font and glyph. JUCE keeps only as many as
    // one screen of text has needed before, so a window of texts made them again every frame.
    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override;
};
} // namespace kinetara
