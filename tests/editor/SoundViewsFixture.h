/*
 * Supplies the fixture and helpers with which tests drive the sound views without an editor
 * window. Settings reach the waveguide through tick, which moves a simulated clock, while mouse
 * events are built by hand and passed straight to a view. paintOf turns a view into an image, one
 * pixel per unit, so that a test can compare frames or look up pixels by component coordinates.
 */
#pragma once

// The Sound Waves views on their own, with the mouse events their tests hand them.

#include "editor/BusySoundViews.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
{
    // A default juce::Time is the epoch, not the current time, so events are the same in every run
    // and press and event times are equal.
    const juce::Time now;
    return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, p, now, clicks, false };
}

// A drag that was pressed at `from` and is now at `to`.
inline juce::MouseEvent dragFrom (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods)
{
    const juce::Time now;
    return { juce::Desktop::getInstance().getMainMouseSource(), to, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, from, now, 1, true };
}

inline juce::ModifierKeys leftButton() { return juce::ModifierKeys::leftButtonModifier; }
inline juce::ModifierKeys rightButton() { return juce::ModifierKeys::rightButtonModifier; }

// With KINETARA_CAPTURE_DIR set, keeps a picture for a person to look at.
inline void keepCapture (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {});
    if (dir.isEmpty())
        return;
    juce::File file (juce::File (dir).getChildFile (name));
    // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

class SoundViewsTest : public ::testing::Test
{
protected:
    // Members are built from top to bottom and destroyed in reverse: JUCE is up before the
    // processor and views and goes down after them, and the link outlives the views made from it.
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    SoundLink link { processor };
    std::unique_ptr<SoundScope> scope = makeSoundScope (link);
    std::unique_ptr<SoundGuideView> guide = makeSoundGuideView (link);
    SoundTrace trace {};
    double now = 1.0e6;

    SoundViewsTest()
    {
        scope->setBounds (0, 0, soundViewWidth, soundViewHeight);
        guide->setBounds (0, 0, soundViewWidth, soundViewHeight);
    }

    // One 60 Hz tick of the editor's sync.
    void tick (const SoundWaveSettings& s, bool effects, bool interactive = true, int effect = 0)
    {
        // The clock is in milliseconds, about 16.67 a tick, so 300 ticks make five seconds
        // whatever the real speed of the test.
        now += 1000.0 / 60.0;
        guide->updateAt (s, true, interactive, effects, trace, effect, now);
    }

    float plain (const char* id)
    {
        // The id must name an existing parameter, as the pointer is used at once. The host side
        // stores 0 to 1; the conversion gives the parameter's own range.
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void setPlain (const char* id, float value)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};
} // namespace kinetara::test
