#pragma once

// The processor's side of a running host for the on-screen tests, and where their pictures go.

#include "processor/Processor.h"
#include "support/OnScreen.h"

#include <functional>
#include <iostream>
#include <utility>

namespace kinetara::test
{
// Blocks at 48 kHz, then the optional tick (a view's own pull, as the editor's would be), then the
// message loop.
struct OnScreenHost
{
    explicit OnScreenHost (Processor& p, std::function<void()> t = {}) : processor (p), tick (std::move (t)) {}

    Processor& processor;
    std::function<void()> tick;
    juce::AudioBuffer<float> buffer { 2, 480 };
    juce::MidiBuffer midi;

    void run (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            if (tick)
                tick();
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            juce::Thread::sleep (5);
        }
    }
};

// Into KINETARA_CAPTURE_DIR, else the temporary folder.
inline void writePng (const juce::Image& image, const juce::String& name)
{
    auto dir = juce::File (juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {}));
    if (dir.getFullPathName().isEmpty())
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << "captured " << file.getFullPathName() << std::endl;
}
} // namespace kinetara::test
