// Small text stays legible in the carried typeface: the dot of an "i" or a "j" never runs into its
// stem, and a caption's subscript is drawn no smaller than the smallest caption.

#include "support/TextRecorder.h"
#include "ui/DrawingHelpers.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kinetara::test
{
namespace
{
    // The alpha of the strongest pixel of each row of the box.
    std::vector<int> rowPeaks (const juce::Image& image, juce::Rectangle<int> box)
    {
        std::vector<int> peaks;
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            int peak = 0;
            for (int x = box.getX(); x < box.getRight(); ++x)
                peak = juce::jmax (peak, (int) image.getPixelAt (x, y).getAlpha());
            peaks.push_back (peak);
        }
        return peaks;
    }

    // The column of the box with the most ink.
    int stemColumn (const juce::Image& image, juce::Rectangle<int> box)
    {
        int best = box.getX(), most = -1;
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            int sum = 0;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                sum += image.getPixelAt (x, y).getAlpha();
            if (sum > most)
                most = sum, best = x;
        }
        return best;
    }

    // Whether ink, then a row with next to none, then ink again, runs down the box.
    bool inkGapInk (const std::vector<int>& peaks)
    {
        constexpr int faint = 64;
        int phase = 0;
        for (const int peak : peaks)
        {
            if (phase == 0 && peak > faint)
                phase = 1;
            else if (phase == 1 && peak <= faint)
                phase = 2;
            else if (phase == 2 && peak > faint)
                return true;
        }
        return false;
    }
} // namespace

TEST (SmallText, TheDotsOfIAndJStayClearOfTheirStemsAtEverySmallSize)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (float size = 8.0f; size <= 24.0f; size += 0.5f)
        for (const int style : { juce::Font::plain, juce::Font::bold })
        {
            juce::Image image (juce::Image::ARGB, 200, 40, true);
            TextRecorder recorder (image);
            {
                juce::Graphics g (recorder);
                drawTextIn (g, "radii Minimum j", { 4, 4, 190, 32 }, makeFont (size, style), juce::Colours::white,
                            juce::Justification::centredLeft);
            }
            int checked = 0;
            for (const auto& glyph : recorder.glyphs)
            {
                if (glyph.character != 'i' && glyph.character != 'j')
                    continue;
                ++checked;
                // Down the stem's strongest column only: a neighbour's edge must not fill the gap.
                const auto box = glyph.ink.withX (stemColumn (image, glyph.ink)).withWidth (1);
                EXPECT_TRUE (inkGapInk (rowPeaks (image, box)))
                    << juce::String::charToString (glyph.character) << " at " << size << (style == juce::Font::bold ? " bold" : "")
                    << ", ink " << glyph.ink.toString();
            }
            EXPECT_EQ (checked, 5);
        }
}

// Room 16's "Effective mass (mₑ)": the subscript is an "e" no smaller than the smallest caption's,
// below the baseline of its "m" and inside the caption's box, at either caption size.
TEST (SmallText, ACaptionsSubscriptIsDrawnNoSmallerThanTheSmallestCaption)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto theme = makeTheme();
    const auto inkOfE = []
    {
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            drawTextIn (g, "e", { 4, 4, 30, 20 }, makeFont (Theme::smallCaptionSize, juce::Font::plain), juce::Colours::white,
                        juce::Justification::centredLeft);
        }
        return recorder.glyphs.at (0).ink;
    }();
    for (const float size : { Theme::captionSize, Theme::smallCaptionSize })
    {
        SCOPED_TRACE (size);
        juce::Label caption ({}, juce::String::fromUTF8 ("Effective mass (m\xe2\x82\x91)"));
        caption.setLookAndFeel (theme.get());
        caption.setFont (makeFont (size, juce::Font::plain));
        caption.setBounds (0, 0, 160, 16);
        juce::Image image (juce::Image::ARGB, 160, 16, true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            caption.paintEntireComponent (g, false);
        }
        const auto& glyphs = recorder.glyphs;
        const auto m = std::find_if (glyphs.begin(), glyphs.end(), [] (const auto& glyph) { return glyph.character == '('; }) + 1;
        ASSERT_LT (m + 2, glyphs.end());
        const auto& sub = *(m + 1);
        EXPECT_EQ (m->character, 'm');
        EXPECT_EQ (sub.character, 'e');
        EXPECT_EQ ((m + 2)->character, ')');
        EXPECT_GE (sub.font.getHeight(), Theme::smallCaptionSize);
        EXPECT_GE (sub.ink.getHeight(), inkOfE.getHeight());
        EXPECT_GT (sub.ink.getBottom(), m->ink.getBottom());
        EXPECT_GT (sub.ink.getY(), m->ink.getY());
        EXPECT_TRUE (caption.getLocalBounds().contains (sub.ink)) << sub.ink.toString();
        caption.setLookAndFeel (nullptr);
    }
}
} // namespace kinetara::test
