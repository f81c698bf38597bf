#pragma once

// The steps of a scripted editor run: read from a script file or the command line, checked
// whole before a window opens. A step that does not fit is a UsageError naming it.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace kinetara::host
{
struct EditorStep
{
    enum class Kind
    {
        click,
        drag,
        key,
        type,
        wait,
        size,
        capture,
        press
    };

    Kind kind = Kind::wait;
    std::string label;   // where it came from, for messages: --step "click 10 20", steps.txt line 3 "..."
    int x = 0, y = 0, x2 = 0, y2 = 0;   // window coordinates; size: width and height in x and y
    int milliseconds = 0;               // wait, and how long a drag takes
    juce::StringArray modifiers;        // "shift", "ctrl", "alt"
    std::string key;                    // key: the key's name without its modifiers
    std::string text;                   // type: the text; press: the control's name
    juce::File file;                    // capture

    bool isInput() const noexcept { return kind == Kind::click || kind == Kind::drag || kind == Kind::key || kind == Kind::type || kind == Kind::press; }
};

// One step from its text ("click 10 20 shift"); label names it in errors.
EditorStep parseEditorStep (const std::string& text, const std::string& label);

// A script file's steps, one a line; blank lines and lines starting with # are skipped.
std::vector<EditorStep> readEditorScript (const juce::File& file, const std::string& shownName);

// The step's message prefix and what went wrong, as a UsageError.
[[noreturn]] void stepError (const EditorStep& step, const std::string& problem);

// "W x H" limits of the editor, and whether a size is inside them.
bool editorAllowsSize (int width, int height) noexcept;
std::string editorSizeRange();

// Checks the steps in order against the window's size as the size steps change it: every point
// inside the window. Throws a UsageError naming the first step that does not fit.
void checkEditorSteps (const std::vector<EditorStep>& steps, int width, int height);

// Whether this build can send input to a window (the X test extension on Linux).
bool editorInputAvailable() noexcept;
} // namespace kinetara::host
