/*
 * Checks the drawing helpers on plain data and on images in memory, without a window. The stroke
 * and colour tests compare returned values, and the arrow test looks for painted pixels. The panel
 * test draws one picture twice, once by its rows and once as an ordinary image copy, and requires
 * the two results to be equal pixel for pixel.
 */
#include "ui/DrawingHelpers.h"
#include "ui/WindowContext.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace kinetara::test
{
TEST (StrokeRecorder, SkipsShortMovesAndHalvesAFullStroke)
{
    // The stroke starts with one point already in it, the one the first short moves are measured
    // from.
    StrokeBuffer points {};
    int count = 1;
    points[0] = { 0.0f, 0.0f };

    appendStrokePoint (points, count, { 0.2f, 0.0f });
    appendStrokePoint (points, count, { 0.0f, 0.2f });
    EXPECT_EQ (count, 1);

    // The loop ends only if steps of 0.25 are accepted, so the smallest recorded move lies above
    // 0.2 and no higher than 0.25.
    for (int i = 1; count < maxStrokePoints; ++i)
        appendStrokePoint (points, count, { 0.25f * (float) i, 0.0f });
    ASSERT_EQ (count, 97);

    // On a full buffer every second point is kept, 0, 2 and so on to 96, which makes 49, and the
    // new one becomes the 50th. Point 48 is then the old point 96, at x 24.
    appendStrokePoint (points, count, { 100.0f, 0.0f });
    ASSERT_EQ (count, 50);
    for (int i = 0; i < 49; ++i)
        EXPECT_FLOAT_EQ (points[(size_t) i].x, 0.25f * (float) (2 * i)) << i;
    EXPECT_FLOAT_EQ (points[49].x, 100.0f);
}

TEST (ColourTables, MapIdsAndKindsToTheirColours)
{
    EXPECT_EQ (sphereColour (1).getARGB(), 0xffffbd83u);
    EXPECT_EQ (sphereColour (7).getARGB(), 0xffffbd83u);
    EXPECT_EQ (sphereColour (4).getARGB(), 0xfff9a29eu);
    EXPECT_EQ (eventKindColour (3).getARGB(), 0xffffbd83u);
    EXPECT_EQ (eventKindColour (2).getARGB(), 0xffc4acf5u);
    EXPECT_EQ (eventKindColour (1).getARGB(), 0xff92d8e9u);
    // Events 19 and 20 stand on either side of a change of colour.
    EXPECT_EQ (tankEventColour (20).getARGB(), 0xffa6a8cfu);
    EXPECT_EQ (tankEventColour (19).getARGB(), 0xffc4acf5u);
    EXPECT_EQ (pickupColour (3).getARGB(), 0xff86bcffu);
    EXPECT_EQ (pitchClassName (0), "C");
    EXPECT_EQ (pitchClassName (1), "C#");
    EXPECT_EQ (pitchClassName (11), "B");
}

TEST (VectorArrow, DrawsNothingBelowHalfAPixel)
{
    // The image starts fully transparent, so any alpha above zero was drawn by the arrow, here 0.4
    // px long.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        drawVectorArrow (g, { 10.0f, 10.0f }, { 10.4f, 10.0f }, juce::Colours::white);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    {
        juce::Graphics g (image);
        drawVectorArrow (g, { 5.0f, 20.0f }, { 35.0f, 20.0f }, juce::Colours::white);
    }
    // The long arrow proves that the empty image above is due to the length and not to a helper
    // that draws nothing.
    EXPECT_GT (image.getPixelAt (20, 20).getAlpha(), 0);
}

// A kept panel picture drawn by rows, with its largest plain rectangle filled instead of copied,
// gives the bytes of copying the whole picture: at an offset, under a clip with a hole, with a
// stray pixel in the plain area and with no plain area at all.
TEST (PanelRows, FillsThePlainRectangleWithTheBytesOfACopy)
{
    constexpr int w = 520, h = 380, ends = 12;
    const juce::Rectangle<int> plain { 140, 60, 300, 240 };
    struct Case
    {
        const char* name;
        std::optional<juce::Point<int>> stray;
        bool gradientOnly;
        juce::Rectangle<int> expected;
    };
    // The stray pixel at y 200 leaves 140 full rows above it, 300 x 140 = 42000 px. That beats the
    // 99 rows below it and the 160 px wide strip to its left, 160 x 240 = 38400.
    const Case cases[] {
        { "plain block", std::nullopt, false, plain },
        { "stray pixel in its lower half", juce::Point<int> { 300, 200 }, false, plain.withHeight (140) },
        { "nothing plain", std::nullopt, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A column more, as the views keep theirs: JUCE shades a shape short of opaque at the image's edge.
        juce::Image picture (juce::Image::ARGB, w + 1, h, true);
        {
            juce::Graphics g (picture);
            g.setGradientFill ({ juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff405060), (float) w, (float) h, false });
            g.fillRoundedRectangle (picture.getBounds().toFloat(), 10.0f);
            if (! c.gradientOnly)
            {
                g.setColour (juce::Colour (0xff0b1a29));
                g.fillRect (plain);
            }
        }
        // One step of blue away from the plain colour, so a search that allowed for near matches
        // would fail. It is set before the split, which has to see it.
        if (c.stray.has_value())
            picture.setPixelAt (c.stray->x, c.stray->y, juce::Colour (0xff0b1a2a));

        PanelRows rows;
        rows.split (picture, w, h, ends, true);
        ASSERT_FALSE (rows.middle.isNull());
        EXPECT_EQ (rows.plain, c.expected);
        if (! c.expected.isEmpty())
        {
            EXPECT_EQ (rows.plainColour, juce::Colour (0xff0b1a29));
        }

        // Through the window's context the opaque spans of the ends are copied too, and only the
        // corners blend; onto a window (with alpha) and onto a view's picture (without).
        for (const bool windowContext : { false, true })
            for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            {
                SCOPED_TRACE (juce::String (windowContext ? "window context, " : "plain context, ") + (format == juce::Image::RGB ? "RGB" : "ARGB"));
                // Both targets get the same opaque background and a margin round the picture, so a
                // wrongly blended corner or a pixel drawn past the edge shows as a difference.
                juce::Image byRows (format, w + 30, h + 20, true), copied = byRows.createCopy();
                byRows.clear (byRows.getBounds(), juce::Colour (0xff5a3c1e));
                copied.clear (copied.getBounds(), juce::Colour (0xff5a3c1e));
                for (auto* target : { &byRows, &copied })
                {
                    // Only the rows go through the window's context; the copy keeps the ordinary
                    // one in every pass and serves as the reference.
                    const auto context = windowContext && target == &byRows
                                           ? std::make_unique<WindowContext> (*target, juce::Point<int>(), juce::RectangleList<int> (target->getBounds()))
                                           : target->createLowLevelContext();
                    juce::Graphics g (*context);
                    // The clip is in target coordinates. With the picture at 13, 7 the first hole
                    // falls inside the plain rectangle, and the second takes a piece out of the
                    // picture's top two rows.
                    g.excludeClipRegion ({ 250, 150, 40, 40 });
                    g.excludeClipRegion ({ 40, 0, 30, 9 });
                    if (target == &byRows)
                        ASSERT_TRUE (rows.draw (g, picture, 13, 7));
                    else
                        g.drawImage (picture, 13, 7, w, h, 0, 0, w, h);
                }
                EXPECT_EQ (differingPixels (byRows, copied), 0);
            }
    }
}
} // namespace kinetara::test
