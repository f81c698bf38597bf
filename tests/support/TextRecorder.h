#pragma once

// A graphics context that paints into an image as the software renderer does and records every
// glyph it draws: the character, its font and where its ink falls on the image. Glyphs drawn one
// after another on one baseline in one font, with nothing else drawn between them, form a run,
// which is what one drawText call gives. It reports itself a vector device, so that drawing code
// that keeps pictures between frames draws straight through it instead of copying a picture whose
// text it could not see.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kinetara::test
{
struct RecordedGlyph
{
    juce::juce_wchar character = 0;
    juce::Font font;
    // The glyph's pixels with any ink, on the image; empty for a glyph with no ink (a space).
    juce::Rectangle<int> ink;
    // The clip it was drawn under, on the image: ink outside it never shows.
    juce::Rectangle<int> clip;
};

struct RecordedRun
{
    juce::String text;           // what it drew: spaces, which draw nothing, are not in it
    juce::Font font;
    juce::Rectangle<int> ink;    // the union of its glyphs' ink
    juce::Rectangle<int> clip;   // the clip of its first glyph
    std::vector<RecordedGlyph> glyphs;

    // What of it the clip lets show.
    juce::Rectangle<int> visibleInk() const { return ink.getIntersection (clip); }
};

class TextRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit TextRecorder (const juce::Image& image) : LowLevelGraphicsSoftwareRenderer (image) {}

    bool isVectorDevice() const override { return true; }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        const auto font = getFont();
        const auto toImage = stack->transform.getTransformWith (t);
        RecordedGlyph recorded { (juce::juce_wchar) glyph, font, inkOf (font, glyph, toImage), clipOnImage() };
        const float baseline = toImage.getTranslationY();
        if (open && runs.back().font == font && std::abs (baseline - runBaseline) < 0.01f && toImage.getTranslationX() >= runRight)
        {
            auto& run = runs.back();
            run.text += juce::String::charToString (recorded.character);
            run.ink = run.ink.isEmpty() ? recorded.ink : recorded.ink.isEmpty() ? run.ink : run.ink.getUnion (recorded.ink);
            run.glyphs.push_back (recorded);
        }
        else
        {
            runs.push_back ({ juce::String::charToString (recorded.character), font, recorded.ink, recorded.clip, { recorded } });
            open = true;
            runBaseline = baseline;
        }
        runRight = toImage.getTranslationX();
        glyphs.push_back (std::move (recorded));
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    // Anything else drawn ends the run; a change of font or state between glyphs does not.
    void setFill (const juce::FillType& f) override { close(); LowLevelGraphicsSoftwareRenderer::setFill (f); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { close(); LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { close(); LowLevelGraphicsSoftwareRenderer::fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { close(); LowLevelGraphicsSoftwareRenderer::fillRectList (list); }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override { close(); LowLevelGraphicsSoftwareRenderer::fillPath (path, t); }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override { close(); LowLevelGraphicsSoftwareRenderer::drawImage (image, t); }
    void drawLine (const juce::Line<float>& line) override { close(); LowLevelGraphicsSoftwareRenderer::drawLine (line); }
    void setOrigin (juce::Point<int> o) override { close(); LowLevelGraphicsSoftwareRenderer::setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { close(); LowLevelGraphicsSoftwareRenderer::addTransform (t); }

    std::vector<RecordedGlyph> glyphs;
    std::vector<RecordedRun> runs;

private:
    void close() noexcept { open = false; }

    juce::Rectangle<int> clipOnImage() const
    {
        return stack->clip == nullptr ? juce::Rectangle<int>() : stack->clip->getClipBounds();
    }

    // The pixels the glyph's edge table covers, as the renderer will fill them.
    static juce::Rectangle<int> inkOf (const juce::Font& font, int glyph, const juce::AffineTransform& toImage)
    {
        const float h = font.getHeight();
        const auto placed = juce::AffineTransform::scale (h * font.getHorizontalScale(), h).followedBy (toImage);
        if (toImage.isOnlyTranslation())
        {
            // As the glyph cache draws it: made at the origin, moved to a whole row.
            const std::unique_ptr<juce::EdgeTable> table (font.getTypefacePtr()->getEdgeTableForGlyph (
                glyph, juce::AffineTransform::scale (h * font.getHorizontalScale(), h), h));
            if (table == nullptr)
                return {};
            const auto ink = inkOf (*table);
            const float x = toImage.getTranslationX();
            const int y = juce::roundToInt (toImage.getTranslationY());
            return ink.isEmpty() ? ink : juce::Rectangle<int>::leftTopRightBottom ((int) std::floor ((float) ink.getX() + x), ink.getY() + y,
                                                                                   (int) std::ceil ((float) ink.getRight() + x), ink.getBottom() + y);
        }
        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
        return outline.isEmpty() ? juce::Rectangle<int>() : outline.getBoundsTransformed (placed).getSmallestIntegerContainer();
    }

    static juce::Rectangle<int> inkOf (const juce::EdgeTable& table)
    {
        struct Bounds
        {
            int y = 0, left = 0, top = 0, right = 0, bottom = 0;
            bool any = false;
            void setEdgeTableYPos (int row) noexcept { y = row; }
            void add (int x, int width) noexcept
            {
                if (width <= 0)
                    return;
                if (! any)
                {
                    left = x, right = x + width, top = y, bottom = y + 1, any = true;
                    return;
                }
                left = juce::jmin (left, x), right = juce::jmax (right, x + width);
                top = juce::jmin (top, y), bottom = juce::jmax (bottom, y + 1);
            }
            void handleEdgeTablePixel (int x, int alpha) noexcept { if (alpha > 0) add (x, 1); }
            void handleEdgeTablePixelFull (int x) noexcept { add (x, 1); }
            void handleEdgeTableLine (int x, int width, int alpha) noexcept { if (alpha > 0) add (x, width); }
            void handleEdgeTableLineFull (int x, int width) noexcept { add (x, width); }
            void handleEdgeTableRectangle (int x, int yy, int width, int height, int alpha) noexcept
            {
                for (int row = yy; row < yy + height; ++row) { y = row; handleEdgeTableLine (x, width, alpha); }
            }
            void handleEdgeTableRectangleFull (int x, int yy, int width, int height) noexcept
            {
                for (int row = yy; row < yy + height; ++row) { y = row; handleEdgeTableLineFull (x, width); }
            }
        } bounds;
        table.iterate (bounds);
        return bounds.any ? juce::Rectangle<int>::leftTopRightBottom (bounds.left, bounds.top, bounds.right, bounds.bottom)
                          : juce::Rectangle<int>();
    }

    bool open = false;
    float runBaseline = 0.0f, runRight = 0.0f;
};
} // namespace kinetara::test
