#include "ui/DrawingHelpers.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
TEST (StrokeRecorder, SkipsShortMovesAndHalvesAFullStroke)
{
    StrokeBuffer points {};
    int count = 1;
    points[0] = { 0.0f, 0.0f };

    appendStrokePoint (points, count, { 0.2f, 0.0f });
    appendStrokePoint (points, count, { 0.0f, 0.2f });
    EXPECT_EQ (count, 1);

    for (int i = 1; count < maxStrokePoints; ++i)
        appendStrokePoint (points, count, { 0.25f * (float) i, 0.0f });
    ASSERT_EQ (count, 97);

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
    EXPECT_EQ (tankEventColour (20).getARGB(), 0xffa6a8cfu);
    EXPECT_EQ (tankEventColour (19).getARGB(), 0xffc4acf5u);
    EXPECT_EQ (pickupColour (3).getARGB(), 0xff86bcffu);
    EXPECT_EQ (pitchClassName (0), "C");
    EXPECT_EQ (pitchClassName (1), "C#");
    EXPECT_EQ (pitchClassName (11), "B");
}

TEST (VectorArrow, DrawsNothingBelowHalfAPixel)
{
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
    EXPECT_GT (image.getPixelAt (20, 20).getAlpha(), 0);
}
} // namespace kinetara::test
