// What one editor tick repaints: nothing when nothing changed, and the view whose snapshot moved.

#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "support/RepaintRecorder.h"
#include "views/SoundGuideView.h"
#include "views/Stage.h"
#include "views/Tank.h"

namespace kinetara::test
{
class EditorFrame : public EditorTest
{
protected:
    // Each area as the user opens it: a laboratory's button, the waveguide's switch, a room.
    static constexpr const char* areas[] { "Particle Lab", "Wave Tank", "Sound Waves oscilloscope", "Sound Waves waveguide",
                                           "room 0", "room 13", "room 29", "room 43" };
    void open (int area)
    {
        constexpr int rooms[] { 0, 13, 29, 43 };
        if (area < 4)
        {
            access.labButton (juce::jmin (area, 2)).onClick();
            setPlain ("soundGuide", area == 3 ? 1.0f : 0.0f);
        }
        else
        {
            access.labButton (3).onClick();
            access.experimentPages().roomChooser.box.setSelectedId (rooms[area - 4] + 1, juce::sendNotificationSync);
        }
    }

    // One audio block: the processor publishes its snapshot as it does in a host.
    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    juce::Component& shownView()
    {
        if (access.experiments())
            return access.experimentView();
        if (access.waveTank())
            return access.tank();
        return access.stage();
    }

    // One frame as the window makes it: the tick, then a paint of what it asked to repaint.
    void frame (RepaintRecorder& recorder)
    {
        recorder.clear();
        editor->syncWithProcessor();
        if (recorder.asked().isEmpty())
            return;
        juce::Graphics g (window);
        g.reduceClipRegion (recorder.asked());
        editor->paintEntireComponent (g, true);
    }

    juce::Image window { juce::Image::ARGB, 1184, 740, true };
};

TEST_F (EditorFrame, ATickWithNothingNewRepaintsNothing)
{
    processor.prepareToPlay (48000.0, 512);
    // Paused, so that no trail or flash fades on the clock between snapshots.
    setPlain ("run", 0.0f);
    editor->setSize (1184, 740);
    // Repaints reach no further than the first hidden component.
    editor->setVisible (true);
    auto& recorder = RepaintRecorder::watch (*editor);
    for (int area = 0; area < (int) std::size (areas); ++area)
    {
        SCOPED_TRACE (areas[area]);
        open (area);
        // The frames a page needs to settle: the area switch, its layout and its first snapshots.
        for (int i = 0; i < 4; ++i)
        {
            runBlock();
            frame (recorder);
        }
        frame (recorder);

        if (area == 3)
        {
            EXPECT_TRUE (access.soundGuideView().isVisible());
        }
        for (int i = 0; i < 3; ++i)
        {
            frame (recorder);
            EXPECT_TRUE (recorder.asked().isEmpty()) << "asked " << recorder.asked().getBounds().toString();
        }

        // A new snapshot that moved repaints the view that shows it; the Sound Waves views follow their settings.
        // A room's view repaints only where its pixels changed: there the room runs on a little.
        if (access.experiments())
        {
            setPlain ("run", 1.0f);
            for (int i = 0; i < 6; ++i)
                runBlock();
            setPlain ("run", 0.0f);
        }
        processor.getSoundEngine().editPublishedSnapshot ([] (LabSnapshot& s, PickupHistory&) { s.tank.heights[0] += 0.25f; });
        recorder.clear();
        editor->syncWithProcessor();
        if (access.soundWaves())
            continue;
        auto& view = shownView();
        const auto viewArea = editor->getLocalArea (&view, view.getLocalBounds());
        EXPECT_TRUE (view.isVisible());
        // The Stage, the Tank and the rooms ask for what moved, inside their view; room 13 shows
        // nothing that moves on its own.
        if (area != 5)
        {
            EXPECT_FALSE (recorder.asked().isEmpty());
        }
        EXPECT_TRUE (recorder.asked().isEmpty() || viewArea.contains (recorder.asked().getBounds()))
            << "asked " << recorder.asked().getBounds().toString() << ", view " << viewArea.toString();
    }
    processor.releaseResources();
}

// The editor leaves to the shown view what its last paint covered; a paint after a resize or at
// another pixel scale must still cover every pixel of the window, the view's old box included,
// and so must the paint after it, which the view's opaque rows spare the editor.
TEST_F (EditorFrame, EveryPaintCoversTheWholeWindow)
{
    processor.prepareToPlay (48000.0, 512);
    editor->setVisible (true);
    constexpr std::pair<int, int> sizes[] { { 1184, 740 }, { 1610, 1000 }, { 940, 708 }, { 1184, 740 } };
    for (const int area : { 0, 1, 2, 3, 4, 6 })
    {
        SCOPED_TRACE (areas[area]);
        open (area);
        for (const float scale : { 1.0f, 2.0f, 1.0f })
            for (const auto& [w, h] : sizes)
            {
                SCOPED_TRACE (juce::String (w) + "x" + juce::String (h) + " at " + juce::String (scale));
                editor->setSize (w, h);
                // The first paint at a size, and one that follows it.
                for (int paint = 0; paint < 2; ++paint)
                {
                    runBlock();
                    editor->syncWithProcessor();
                    juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
                    {
                        juce::Graphics g (picture);
                        g.addTransform (juce::AffineTransform::scale (scale));
                        editor->paintEntireComponent (g, true);
                    }
                    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
                    int unpainted = 0;
                    for (int y = 0; y < picture.getHeight(); ++y)
                        for (int x = 0; x < picture.getWidth(); ++x)
                            unpainted += pixels.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
                    EXPECT_EQ (unpainted, 0) << "paint " << paint;
                }
            }
    }
    processor.releaseResources();
}
} // namespace kinetara::test
