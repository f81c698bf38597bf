#include "ui/WindowContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kinetara::test
{
namespace
{
    juce::Image noise (juce::Image::PixelFormat format, int w, int h, int seed)
    {
        juce::Image image (format, w, h, false);
        juce::Random random (seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
        return image;
    }

    bool sameBytes (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) != 0)
                return false;
        return true;
    }
} // namespace

// A copy through the window's context must leave what JUCE's own drawImageAt leaves, whatever
// state the paint is in; where it declines, the caller's drawImageAt does the work.
TEST (WindowContext, CopiesAnOpaquePictureAsJuceDrawsItOrDeclines)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> state;
        bool copies;
        bool inLayer = false;
    };
    const std::vector<Case> cases {
        { "whole window", [] (juce::Graphics&) {}, true },
        { "moved origin and a rectangle",
          [] (juce::Graphics& g)
          {
              g.setOrigin ({ 7, -3 });
              g.reduceClipRegion (5, 4, 40, 23);
          },
          true },
        { "a hole", [] (juce::Graphics& g) { g.excludeClipRegion ({ 20, 10, 17, 9 }); }, true },
        { "rows",
          [] (juce::Graphics& g)
          {
              juce::RectangleList<int> rows;
              rows.add ({ 0, 3, 90, 4 });
              rows.add ({ 12, 20, 30, 11 });
              rows.add ({ 60, 40, 25, 30 });
              g.reduceClipRegion (rows);
          },
          true },
        { "a layer",
          [] (juce::Graphics& g)
          {
              g.reduceClipRegion (10, 10, 50, 40);
              g.beginTransparencyLayer (1.0f);
          },
          true, true },
        { "nothing left to paint", [] (juce::Graphics& g) { g.reduceClipRegion (0, 0, 0, 0); }, true },
        { "an opacity", [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
        { "a scale", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, false },
        { "half a pixel", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.0f)); }, false },
        { "a shaped clip",
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (10.0f, 10.0f, 50.0f, 40.0f);
              g.reduceClipRegion (p);
          },
          false },
    };
    const auto picture = noise (juce::Image::RGB, 61, 47, 1);
    const juce::Rectangle<int> source { 3, 2, 55, 44 };
    // As a window's peer asks: parts of its picture, in the picture.
    juce::RectangleList<int> region ({ 0, 0, 90, 72 });
    region.subtract (juce::Rectangle<int> (70, 0, 20, 30));

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto at : { juce::Point<int> (9, 6), juce::Point<int> (-8, 50) })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.name) + (format == juce::Image::ARGB ? " into ARGB at " : " into RGB at ") + at.toString());
                auto expected = noise (format, 90, 72, 2), actual = expected.createCopy();
                {
                    juce::LowLevelGraphicsSoftwareRenderer context (expected, { -4, -2 }, region);
                    juce::Graphics g (context);
                    c.state (g);
                    g.drawImageAt (picture.getClippedImage (source), at.x, at.y);
                    if (c.inLayer)
                        g.endTransparencyLayer();
                }
                {
                    WindowContext context (actual, { -4, -2 }, region);
                    juce::Graphics g (context);
                    c.state (g);
                    const bool copied = WindowContext::copyOpaque (g, picture, source, at);
                    EXPECT_EQ (copied, c.copies);
                    if (! copied)
                        g.drawImageAt (picture.getClippedImage (source), at.x, at.y);
                    if (c.inLayer)
                        g.endTransparencyLayer();
                }
                EXPECT_TRUE (sameBytes (expected, actual));
            }

    // Any other graphics, such as a picture's own, is left to JUCE.
    auto image = noise (juce::Image::ARGB, 20, 20, 3);
    juce::Graphics g (image);
    EXPECT_FALSE (WindowContext::copyOpaque (g, picture, source, {}));
}
} // namespace kinetara::test
