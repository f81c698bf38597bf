/*
 * Keeps an image the way a window peer does, painting only what each frame asked for, and compares
 * it pixel by pixel with a whole paint of the same frame. The view sends its drawing through
 * ChangedArea both when painting and when stepping a frame, and the recorder gathers the areas
 * that step asks to repaint. Frames must run in order, because each is compared with the picture
 * before it. The last test hands two images straight to the comparison, with no component.
 */
#include "support/PixelProbe.h"
#include "support/RepaintRecorder.h"
#include "ui/ChangedArea.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
    // A view drawn as the rooms are: a rounded panel, opaque inside its corners, over its parent;
    // a dot and a bar that move, and a mark on the panel's rim in frame 9 only.
    struct MovingView : juce::Component
    {
        int frame = 0;
        ChangedArea changed;

        // The panel's edge is inset by 1.5 and its corner radius is 11, so an inset of 12 leaves
        // out the rounded corners; outside it the parent can show through.
        juce::Rectangle<int> opaque() const { return getLocalBounds().reduced (12); }
        void draw (juce::Graphics& g) const
        {
            g.setColour (juce::Colour (0xff202838));
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.5f), 11.0f);
            g.setColour (juce::Colours::orange.withAlpha (0.8f));
            g.fillEllipse (30.0f + 7.3f * (float) frame, 40.0f + 3.1f * (float) frame, 17.5f, 17.5f);
            g.setColour (juce::Colours::lightblue);
            g.fillRect (juce::Rectangle<float> (20.0f, 150.0f, 5.5f + 9.25f * (float) frame, 12.0f));
            // The mark covers pixels 4 to 8, outside opaque(), which starts at 12, so a comparison
            // of the opaque part alone would miss it.
            if (frame == 9)
            {
                g.setColour (juce::Colours::white);
                g.fillRect (4, 4, 5, 5);
            }
        }
        void paint (juce::Graphics& g) override { changed.paint (g, [this] (juce::Graphics& own) { draw (own); }); }
        void nextFrame()
        {
            // The frame advances first because the lambda below draws whichever frame is current.
            ++frame;
            changed.repaintChanged (*this, [this] (juce::Graphics& g) { draw (g); }, [this] { return opaque(); });
        }
    };

    struct Window : juce::Component
    {
        Window()
        {
            view.setBounds (20, 10, 300, 200);
            addAndMakeVisible (view);
            setSize (340, 230);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101014)); }
        MovingView view;
    };

    // The window painted whole, without the view's pictures.
    juce::Image paintedWhole (Window& window)
    {
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (image);
        window.paint (g);
        g.setOrigin (window.view.getPosition());
        // Calling draw instead of paint keeps `changed` out of the reference, so making it does
        // not disturb the frames that follow.
        window.view.draw (g);
        return image;
    }

    juce::RectangleList<int> differingArea (const juce::Image& a, const juce::Image& b)
    {
        juce::RectangleList<int> differing;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    differing.add ({ x, y, 1, 1 });
        return differing;
    }
} // namespace

// The window as a peer keeps it: each frame clears what was asked for and paints only there. What
// it shows must be what a whole paint shows, frame after frame, while it repaints only what moved.
TEST (ChangedArea, TheWindowShowsWhatAWholePaintShowsWhileOnlyWhatChangedIsRepainted)
{
    Window window;
    window.setVisible (true);
    auto& recorder = RepaintRecorder::watch (window);
    juce::Image shown (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    const auto frame = [&]
    {
        // Clearing first leaves only this frame's requests in the recorder, so old areas cannot
        // hide a missing one.
        recorder.clear();
        window.view.nextFrame();
        const auto asked = recorder.asked();
        paintAsTheWindowDoes (shown, asked, [&] (juce::Graphics& g) { window.paintEntireComponent (g, true); });
        return asked;
    };

    {
        juce::Graphics g (shown);
        window.paintEntireComponent (g, true);
    }
    const auto viewArea = window.view.getBounds();
    EXPECT_TRUE (frame().containsRectangle (viewArea)) << "the first frame has nothing to compare with";
    EXPECT_TRUE (differingArea (shown, paintedWhole (window)).isEmpty());
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE ("frame " + juce::String (window.view.frame + 1));
        const auto asked = frame();
        const auto differing = differingArea (shown, paintedWhole (window));
        EXPECT_TRUE (differing.isEmpty()) << differing.getBounds().toString();
        EXPECT_FALSE (asked.isEmpty());
        if (window.view.frame == 9 || window.view.frame == 10)
            EXPECT_TRUE (asked.containsRectangle (viewArea)) << "the mark on the rim comes and goes";
        else
        {
            long long askedPixels = 0;
            for (const auto& r : asked)
                askedPixels += (long long) r.getWidth() * r.getHeight();
            // 300 x 200 pixels make 60000, and a twentieth is 3000: the dot and the bar must cost
            // less than that together.
            EXPECT_LT (askedPixels, viewArea.getWidth() * viewArea.getHeight() / 20) << asked.getBounds().toString();
        }
    }

    // A paint the view did not ask for leaves the window showing something the picture may not.
    {
        juce::Graphics g (shown);
        // The patch is in window coordinates and lies within the view at (20, 10) to (320, 210),
        // so the view's paint runs without a request.
        g.reduceClipRegion ({ 100, 60, 30, 30 });
        window.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (frame().containsRectangle (viewArea));
    EXPECT_TRUE (differingArea (shown, paintedWhole (window)).isEmpty());
}

TEST (ChangedArea, FindsTheChangedRowBandsAndNothingWhenNothingChanged)
{
    juce::Image before (juce::Image::RGB, 64, 48, true);
    auto after = before.createCopy();
    EXPECT_TRUE (ChangedArea::changedRectangles (before, after).isEmpty());

    after.setPixelAt (5, 3, juce::Colours::red);
    after.setPixelAt (60, 4, juce::Colours::red);
    after.setPixelAt (20, 40, juce::Colours::blue);
    const auto changed = ChangedArea::changedRectangles (before, after);
    // Rows 3 and 4 touch and form one band from x 5 to 60, so 60 - 5 + 1 = 56 wide and 2 high; row
    // 40 stands apart as the second.
    ASSERT_EQ (changed.getNumRectangles(), 2);
    EXPECT_EQ (changed.getRectangle (0), juce::Rectangle<int> (5, 3, 56, 2));
    EXPECT_EQ (changed.getRectangle (1), juce::Rectangle<int> (20, 40, 1, 1));
    // Images of different sizes cannot be matched, so the whole of the new one counts as changed.
    EXPECT_EQ (ChangedArea::changedRectangles (before, juce::Image (juce::Image::RGB, 10, 10, true)).getBounds(),
               juce::Rectangle<int> (0, 0, 10, 10));
}
} // namespace kinetara::test
