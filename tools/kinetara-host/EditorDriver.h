#pragma once

#include "EditorScript.h"
#include "HostSession.h"

#include <functional>
#include <memory>
#include <optional>

namespace kinetara::host
{
struct EditorRun
{
    std::vector<EditorStep> steps;          // the last one captures the window to --out
    int millisecondsBeforeFirstStep = 1000;
    juce::MidiMessageSequence notes;        // played from the first block, timestamps in seconds
    std::optional<juce::Point<int>> size;   // --size, else the editor's own first size
    juce::File paramsOut;
    juce::File bundle;                      // its library finds the buttons the frame geometry cannot place
};

// Shows the plug-in's editor in a window while blocks run at real-time pace on their own thread,
// performs the steps in order as real input to the window, and captures it. Every file it writes
// stays beside its target until the whole run has succeeded; a failed run leaves none.
class EditorDriver
{
public:
    // finished gets the exit code once the run ended; the message was printed by then.
    EditorDriver (HostSession& session, EditorRun run, std::function<void (int)> finished);
    ~EditorDriver();

    // Opens the window and starts the blocks and the steps.
    void start();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The editor's first size on this display, as the editor itself computes it.
juce::Point<int> expectedEditorSize();
} // namespace kinetara::host
