/*
 * Draws four texts through a recorder that also renders into an image, then holds each recorded
 * run against the pixels that were really set. The runs are looked up by index, so the order of
 * drawing matters: three texts under different origins and scales, then one cut by a clip.
 */
#include "support/TextRecorder.h"
#include "ui/DrawingHelpers.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
    // The smallest box around the pixels that differ from the ground.
    juce::Rectangle<int> drawnBounds (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starts empty and stays so when nothing was drawn; the first covered pixel replaces it
        // and later ones extend it.
        juce::Rectangle<int> found;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });
        return found;
    }
} // namespace

// The recorder's ink is where the renderer put pixels, through origins, transforms and clips, and
// one drawText is one run.
TEST (TextRecorderTest, InkIsWhereTheTextWasDrawn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    TextRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        g.setColour (juce::Colours::white);
        drawTextIn (g, "radii", { 10, 10, 100, 20 }, makeFont (12.0f, juce::Font::bold), juce::Colours::white,
                    juce::Justification::centredLeft);
        const juce::Graphics::ScopedSaveState kept (g);
        g.setOrigin ({ 150, 0 });
        drawTextIn (g, juce::String::fromUTF8 ("c\xc2\xb2\xe2\x88\x87\xc2\xb2u"), { 0, 10, 100, 20 }, makeFont (14.0f, juce::Font::plain),
                    juce::Colours::white, juce::Justification::centred);
        // The scale acts on top of the moved origin: the box { 0, 40, 90, 20 } lands at (150, 80)
        // with a size of 180 x 40.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        drawTextIn (g, "Minimum", { 0, 40, 90, 20 }, makeFont (12.0f, juce::Font::bold), juce::Colours::white,
                    juce::Justification::centredLeft);
    }
    {
        juce::Graphics g (recorder);
        g.reduceClipRegion (10, 150, 30, 30);
        drawTextIn (g, "Clipped", { 10, 150, 100, 30 }, makeFont (14.0f, juce::Font::plain), juce::Colours::white,
                    juce::Justification::centredLeft);
    }
    ASSERT_EQ (recorder.runs.size(), 4u);
    const auto& clipped = recorder.runs[3];
    EXPECT_EQ (clipped.visibleInk(), drawnBounds (image, { 0, 140, 400, 60 }));
    // The clip is 30 pixels wide, so a wider ink shows that the run keeps its unclipped extent
    // beside the visible one.
    EXPECT_GT (clipped.ink.getWidth(), 30);
    // The areas do not overlap and each holds one text, so the pixels found in one belong to that
    // run alone.
    const juce::Rectangle<int> areas[] { { 0, 0, 140, 40 }, { 140, 0, 260, 60 }, { 140, 60, 260, 140 } };
    const char* texts[] { "radii", "c\xc2\xb2\xe2\x88\x87\xc2\xb2u", "Minimum" };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& run = recorder.runs[i];
        SCOPED_TRACE (run.text);
        EXPECT_EQ (run.text, juce::String::fromUTF8 (texts[i]));
        const auto drawn = drawnBounds (image, areas[i]);
        // Antialiasing may leave a glyph's outermost covered pixel too faint to count.
        EXPECT_TRUE (run.ink.contains (drawn)) << run.ink.toString() << " drawn " << drawn.toString();
        EXPECT_LE (run.ink.getWidth() - drawn.getWidth(), 2);
        EXPECT_LE (run.ink.getHeight() - drawn.getHeight(), 2);
    }
    // Counts characters, not bytes: the second text is nine bytes but five glyphs. The clipped
    // text still counts with all seven.
    EXPECT_EQ (recorder.glyphs.size(), 5u + 5u + 7u + 7u);
}
} // namespace kinetara::test
