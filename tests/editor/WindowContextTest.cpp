/*
 * Compares drawing through the window's own graphics context with JUCE's software renderer, byte
 * for byte. Each combination of picture format, place, paint state and drawing starts from two
 * equal noise images: one is painted by JUCE, the other through the context, with JUCE's call as
 * the fallback when the context declines. Both the pixels and the choice to draw or decline are
 * checked. At the end the same kinds of call on an ordinary image's graphics must decline.
 */
#include "ui/CarriedTypeface.h"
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
        // The seed makes the picture the same on each run, and random pixels let a shifted or
        // wrongly blended one show up.
        juce::Random random (seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
        return image;
    }

    bool sameBytes (const juce::Image& a, const juce::Image& b)
    {
        // Rows are compared one at a time, because lines may carry padding that is no part of the
        // picture. Width and stride come from the first image, so both must share size and format.
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) != 0)
                return false;
        return true;
    }
} // namespace

// A copy, a fill or a text through the window's context must leave what JUCE's own drawing leaves,
// whatever state the paint is in; where it declines, the caller's JUCE drawing does the work.
TEST (WindowContext, DrawsAsJuceDrawsOrDeclines)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> state;
        // Whether the context itself is expected to do the copy or the fill; with false it
        // declines and JUCE draws.
        bool copies, fills;
        // Set when the state opens a transparency layer, which the painting then has to close.
        bool inLayer = false;
    };
    const std::vector<Case> cases {
        { "whole window", [] (juce::Graphics&) {}, true, true },
        { "moved origin and a rectangle",
          [] (juce::Graphics& g)
          {
              g.setOrigin ({ 7, -3 });
              g.reduceClipRegion (5, 4, 40, 23);
          },
          true, true },
        { "a hole", [] (juce::Graphics& g) { g.excludeClipRegion ({ 20, 10, 17, 9 }); }, true, true },
        { "rows",
          [] (juce::Graphics& g)
          {
              juce::RectangleList<int> rows;
              rows.add ({ 0, 3, 90, 4 });
              rows.add ({ 12, 20, 30, 11 });
              rows.add ({ 60, 40, 25, 30 });
              g.reduceClipRegion (rows);
          },
          true, true },
        { "a layer",
          [] (juce::Graphics& g)
          {
              g.reduceClipRegion (10, 10, 50, 40);
              g.beginTransparencyLayer (1.0f);
          },
          true, true, true },
        { "nothing left to paint", [] (juce::Graphics& g) { g.reduceClipRegion (0, 0, 0, 0); }, true, true },
        { "an opacity", [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false, true },
        { "a gradient",
          [] (juce::Graphics& g) { g.setGradientFill ({ juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 50.0f, 9.0f, false }); },
          true, false },
        { "a scale", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, false, false },
        { "half a pixel", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.0f)); }, false, false },
        { "a shaped clip",
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (10.0f, 10.0f, 50.0f, 40.0f);
              g.reduceClipRegion (p);
          },
          false, false },
    };
    // RGB has no alpha, so the picture is opaque, and the 55 by 44 source lies inside its 61 by 47
    // pixels.
    const auto picture = noise (juce::Image::RGB, 61, 47, 1);
    const juce::Rectangle<int> source { 3, 2, 55, 44 };
    // As a window's peer asks: parts of its picture, in the picture.
    juce::RectangleList<int> region ({ 0, 0, 90, 72 });
    // Cutting out the top right corner leaves a region that one rectangle cannot describe.
    region.subtract (juce::Rectangle<int> (70, 0, 20, 30));

    struct Drawing
    {
        const char* name;
        juce::Colour colour;
        std::function<void (juce::Graphics&, juce::Point<int>)> juce;
        std::function<bool (juce::Graphics&, juce::Point<int>)> ours;
        bool Case::*drawsIn;   // the cases ours draws in; none: all of them
        bool needsAlpha;
    };
    std::vector<Drawing> drawings {
        { "copy", juce::Colours::black, [&] (juce::Graphics& g, juce::Point<int> at) { g.drawImageAt (picture.getClippedImage (source), at.x, at.y); },
          [&] (juce::Graphics& g, juce::Point<int> at) { return WindowContext::copyOpaque (g, picture, source, at); }, &Case::copies, false },
    };
    // A veil of each alpha, even none, and an opaque fill.
    const auto area = [] (juce::Point<int> at) { return juce::Rectangle<int> (at.x, at.y, 55, 43); };
    for (const auto colour : { 0xb0000000u, 0x7f2060c0u, 0x00000000u, 0xff80a040u })
        drawings.push_back ({ "fill", juce::Colour (colour), [=] (juce::Graphics& g, juce::Point<int> at) { g.fillRect (area (at)); },
                              [=] (juce::Graphics& g, juce::Point<int> at) { return WindowContext::fillRect (g, area (at)); }, &Case::fills, true });
    // Texts, whose glyphs the window's context keeps: the same glyphs at other sizes and places,
    // drawn twice so that the second comes from what the first kept.
    const auto texts = [] (juce::Graphics& g, juce::Point<int> at)
    {
        for (int pass = 0; pass < 2; ++pass)
            for (const float height : { 9.5f, 13.0f, 13.0f * 1.5f })
            {
                g.setFont (juce::Font (carriedTypeface (pass == 1)).withHeight (height));
                // The offsets scale with the height, 2.85 px at 9.5 and 3.9 px at 13, so the texts
                // start on different fractions of a pixel.
                g.drawText ("Reynolds 110.0 / -0.638", juce::Rectangle<float> ((float) at.x + 0.3f * height, (float) at.y + 2.0f * height, 80.0f, 20.0f),
                            juce::Justification::centredLeft, false);
            }
    };
    drawings.push_back ({ "text", juce::Colour (0xffe0f0ff), texts, [=] (juce::Graphics& g, juce::Point<int> at)
                          {
                              // The text goes through the ordinary Graphics calls, and the context
                              // behind them does the work. There is nothing to decline, so it
                              // counts as drawn in all the cases.
                              texts (g, at);
                              return true;
                          },
                          nullptr, false });

    // At (-8, 50) the copy and the fills run over the left and bottom edges of the image, which
    // puts the clipping to work.
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto at : { juce::Point<int> (9, 6), juce::Point<int> (-8, 50) })
            for (const auto& c : cases)
                for (const auto& d : drawings)
                {
                    SCOPED_TRACE (juce::String (c.name) + ", " + d.name + (format == juce::Image::ARGB ? " into ARGB at " : " into RGB at ")
                                  + at.toString());
                    // Both start from the same noise in separate pixels, so a write outside the
                    // clip shows up as well as a wrong one inside it.
                    auto expected = noise (format, 90, 72, 2), actual = expected.createCopy();
                    bool drew = false;
                    const auto paint = [&] (juce::Graphics& g, bool ours)
                    {
                        // The colour goes in before the state, since the opacity and gradient
                        // cases change or replace it.
                        g.setColour (d.colour);
                        c.state (g);
                        // drew is assigned only when the context is tried. A refusal leads to
                        // JUCE's call in the same state, so the bytes must match either way.
                        if (! ours || ! (drew = d.ours (g, at)))
                            d.juce (g, at);
                        if (c.inLayer)
                            g.endTransparencyLayer();
                    };
                    {
                        juce::LowLevelGraphicsSoftwareRenderer context (expected, { -4, -2 }, region);
                        juce::Graphics g (context);
                        paint (g, false);
                    }
                    {
                        WindowContext context (actual, { -4, -2 }, region);
                        juce::Graphics g (context);
                        paint (g, true);
                    }
                    // A fill needs alpha in its target: straight into RGB it is declined, yet
                    // inside a layer it is drawn, whatever the format below.
                    EXPECT_EQ (drew, d.drawsIn == nullptr || (c.*d.drawsIn && (! d.needsAlpha || format == juce::Image::ARGB || c.inLayer)));
                    EXPECT_TRUE (sameBytes (expected, actual));
                }

    // Any other graphics, such as a picture's own, is left to JUCE.
    auto image = noise (juce::Image::ARGB, 20, 20, 3);
    juce::Graphics g (image);
    // The picture and source are the ones the context copies above; here only the kind of graphics
    // differs.
    EXPECT_FALSE (WindowContext::copyOpaque (g, picture, source, {}));
    EXPECT_FALSE (WindowContext::fillRect (g, { 2, 2, 9, 9 }));
}
} // namespace kinetara::test
