#pragma once

// What a test needs to open real windows on an X display and feed them through the message loop.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// JUCE's own per-message step of its dispatch loop; the build forbids modal loops, which rules out
// MessageManager::runDispatchLoopUntil.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kinetara::test
{
// JUCE installs its X error handlers only when it runs as an application; without them the first
// window on a display without a window manager ends the process with BadAtom. No application
// instance is ever made from this.
inline const bool onScreenRunsAsApplication = []
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();

inline bool haveDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Lets the message loop run, so that the window system and the timers deliver their events.
inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Without a display, runs the tests of `filter` again in this binary on a private X server and
// returns true: the calling test then only reports that run. With a display returns false.
inline bool rerunOnPrivateDisplay (const char* filter)
{
    if (haveDisplay())
        return false;

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto wrapper = juce::File (KINETARA_SOURCE_DIR).getChildFile ("tests/editor/with_display.sh");
    juce::ChildProcess child;
    if (! child.start (juce::StringArray { "/bin/sh", wrapper.getFullPathName(), self.getFullPathName(),
                                           juce::String ("--gtest_filter=") + filter }))
    {
        ADD_FAILURE() << "cannot start " << wrapper.getFullPathName();
        return true;
    }
    const auto output = child.readAllProcessOutput();
    const auto code = child.getExitCode();
    if (code == 77)
        [] { GTEST_SKIP() << "no X server available"; }();
    else
        EXPECT_EQ (code, 0u) << output;
    return true;
}
} // namespace kinetara::test
