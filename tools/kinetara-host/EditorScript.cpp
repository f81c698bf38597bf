/*
 * Turns the text of scripted editor steps into checked EditorStep values and refuses what does not
 * fit by throwing. readEditorScript sends each line that holds a step through parseEditorStep,
 * which splits it into words, picks the kind from the first and checks the rest against that
 * kind's form. The finished list then goes to checkEditorSteps, since points can be judged only
 * once the window's size is known. Problems on the way leave through stepError, so a step needs
 * its label before its first check.
 */
#include "EditorScript.h"

#include "WindowInput.h"
#include "../common/CommandLine.h"
#include "editor/EditorGeometry.h"

#include <cstdlib>
#include <sstream>

namespace kinetara::host
{
namespace
{
    // In milliseconds: a wait lasts ten minutes at most and a drag ten seconds.
    constexpr int longestWaitMs = 600000, longestDragMs = 10000, defaultDragMs = 250;

    // Same order as the kinds table in parseEditorStep, whose row number picks the form here. A
    // step added to one list needs its row at the same place in the other, or messages show the
    // wrong form.
    const char* const forms[] {
        "click X Y [shift|ctrl|alt]", "drag X1 Y1 X2 Y2 [MS]", "key NAME", "type TEXT", "wait MS", "size W H",
        "capture F.png", "press NAME",
    };

    // Splits at any run of white space, so no word is empty. Quotes mean nothing here: press "A B"
    // gives three words, which is why steps with free text use restOf instead.
    std::vector<std::string> wordsOf (const std::string& text)
    {
        std::istringstream in (text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back (w);
        return words;
    }

    // What follows the step's first word, without the space after it and surrounding quotes.
    std::string restOf (const std::string& text)
    {
        // Works on the raw text, so the spacing inside the rest survives. Quotes also keep spaces
        // at the ends: type "  hi " gives two spaces, hi and one space.
        const auto trimmed = juce::String (text).trim();
        auto rest = trimmed.fromFirstOccurrenceOf (" ", false, false).trimStart();
        // The length test leaves a lone quote character as text; a pair with nothing between
        // becomes empty, which the callers refuse.
        if (rest.length() >= 2 && rest.startsWithChar ('"') && rest.endsWithChar ('"'))
            rest = rest.substring (1, rest.length() - 1);
        return rest.toStdString();
    }

    // Both limits are allowed values. The comparison is done in long long, so the cast at the end
    // cannot lose anything.
    int whole (const EditorStep& step, const std::string& word, const char* what, int low, int high)
    {
        long long value = 0;
        if (! cli::parseWholeNumber (word, value) || value < low || value > high)
            stepError (step, "expected " + std::string (what) + " from " + std::to_string (low) + " to " + std::to_string (high)
                                 + ", got " + cli::inQuotes (word));
        return (int) value;
    }

    // Any whole number: whether the point is inside the window is checked with the window's size.
    int coordinate (const EditorStep& step, const std::string& word, const char* form)
    {
        long long value = 0;
        // The limit of a million keeps the narrowing to int exact; negative numbers pass here and
        // fail later as points.
        if (! cli::parseWholeNumber (word, value) || std::abs (value) > 1000000)
            stepError (step, "expected " + std::string (form) + ", got " + cli::inQuotes (word) + " for a coordinate");
        return (int) value;
    }

    std::string controlNames()
    {
        std::string names;
        for (const auto& control : geometry::namedControls())
            names += (names.empty() ? "" : ", ") + std::string (control.name);
        return names;
    }
} // namespace

void stepError (const EditorStep& step, const std::string& problem)
{
    throw cli::UsageError (step.label + ": " + problem);
}

// The limits themselves are allowed sizes.
bool editorAllowsSize (int width, int height) noexcept
{
    return width >= minimumEditorWidth && width <= maximumEditorWidth && height >= minimumEditorHeight
           && height <= maximumEditorHeight;
}

std::string editorSizeRange()
{
    return std::to_string (minimumEditorWidth) + " x " + std::to_string (minimumEditorHeight) + " to "
           + std::to_string (maximumEditorWidth) + " x " + std::to_string (maximumEditorHeight);
}

bool editorInputAvailable() noexcept
{
    return WindowInput::available();
}

// Besides the text, the result depends on the machine at this moment: the working folder and
// target folder of a capture, and whether input can be sent. Points are not compared with a window
// here.
EditorStep parseEditorStep (const std::string& text, const std::string& label)
{
    using Kind = EditorStep::Kind;
    EditorStep step;
    step.label = label;
    const auto words = wordsOf (text);
    // Text of nothing but white space stops here, so words[0] exists below.
    if (words.empty())
        stepError (step, "an empty step");

    const std::string& name = words[0];
    const std::pair<const char*, Kind> kinds[] {
        { "click", Kind::click }, { "drag", Kind::drag }, { "key", Kind::key }, { "type", Kind::type },
        { "wait", Kind::wait }, { "size", Kind::size }, { "capture", Kind::capture }, { "press", Kind::press },
    };
    // The match is exact, case included: "Click" is an unknown step.
    const auto* found = std::find_if (std::begin (kinds), std::end (kinds), [&] (const auto& k) { return name == k.first; });
    if (found == std::end (kinds))
        stepError (step, "unknown step " + cli::inQuotes (name) + " (click, drag, key, type, wait, size, capture or press)");
    step.kind = found->second;
    const char* form = forms[found - std::begin (kinds)];
    // The step's name does not count: "click 10 20 shift" has four words and three arguments.
    const auto args = words.size() - 1;
    // Does not return, because stepError throws. Each case can therefore index words freely after
    // its count check.
    const auto expectForm = [&] { stepError (step, "expected " + std::string (form)); };

    switch (step.kind)
    {
        case Kind::click:
            if (args < 2 || args > 3)
                expectForm();
            step.x = coordinate (step, words[1], form);
            step.y = coordinate (step, words[2], form);
            if (args == 3)
            {
                // A click takes one modifier at most, while a key can have several.
                if (words[3] != "shift" && words[3] != "ctrl" && words[3] != "alt")
                    stepError (step, "expected " + std::string (form) + ", got the modifier " + cli::inQuotes (words[3]));
                step.modifiers.add (words[3]);
            }
            break;

        case Kind::drag:
            if (args < 4 || args > 5)
                expectForm();
            step.x = coordinate (step, words[1], form);
            step.y = coordinate (step, words[2], form);
            step.x2 = coordinate (step, words[3], form);
            step.y2 = coordinate (step, words[4], form);
            step.milliseconds = args == 5 ? whole (step, words[5], "a drag time in milliseconds", 1, longestDragMs) : defaultDragMs;
            break;

        case Kind::key:
        {
            if (args != 1)
                expectForm();
            // Modifiers lead: "ctrl+f", "shift+Tab", "ctrl+shift+z".
            auto parts = juce::StringArray::fromTokens (juce::String (words[1]), "+", "");
            // "ctrl+shift+z" splits into ctrl, shift and z. The name has to be taken before the
            // last part is removed, which leaves just the modifiers.
            const auto keyName = parts.strings.getLast().toStdString();
            parts.remove (parts.size() - 1);
            for (const auto& m : parts)
            {
                if (m != "shift" && m != "ctrl" && m != "alt")
                    stepError (step, "expected key [shift+|ctrl+|alt+]NAME, got the modifier " + cli::inQuotes (m.toStdString()));
                step.modifiers.add (m);
            }
            // Without input support the name goes unchecked, and the step is refused after the
            // switch for the real reason.
            if (WindowInput::available() && ! WindowInput::knowsKey (keyName))
                stepError (step, "unknown key " + cli::inQuotes (keyName)
                                     + " (X key names: Return, Escape, Tab, BackSpace, Delete, Up, Down, Left, Right, Home, End, F1, a, ...)");
            step.key = keyName;
            break;
        }

        case Kind::type:
            // The number of words is free here, since the text may contain spaces.
            step.text = restOf (text);
            if (step.text.empty())
                expectForm();
            // Bytes of a non-ASCII character fail whether char is signed (they are below 0x20) or
            // unsigned (above 0x7e).
            for (const char c : step.text)
                if (c < 0x20 || c > 0x7e)
                    stepError (step, "type takes printable ASCII characters only");
            break;

        case Kind::wait:
            if (args != 1)
                expectForm();
            step.milliseconds = whole (step, words[1], "a time in milliseconds", 0, longestWaitMs);
            break;

        case Kind::size:
            if (args != 2)
                expectForm();
            // Width and height travel in x and y; the range check that matters follows.
            step.x = coordinate (step, words[1], form);
            step.y = coordinate (step, words[2], form);
            if (! editorAllowsSize (step.x, step.y))
                stepError (step, "the editor takes sizes from " + editorSizeRange() + ", not " + words[1] + " x " + words[2]);
            break;

        case Kind::capture:
        {
            const auto path = restOf (text);
            if (path.empty() || ! juce::String (path).endsWithIgnoreCase (".png"))
                stepError (step, "expected capture F.png, a PNG file to write");
            // A relative path is resolved against the working directory now, at parsing; an
            // absolute path stays as it is.
            step.file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
            if (step.file.isDirectory())
                stepError (step, step.file.getFullPathName().toStdString() + " is a folder");
            if (! step.file.getParentDirectory().isDirectory())
                stepError (step, "there is no folder " + step.file.getParentDirectory().getFullPathName().toStdString());
            break;
        }

        case Kind::press:
            step.text = restOf (text);
            if (step.text.empty())
                expectForm();
            // Looks the name up just to refuse an unknown one; the step keeps the name, not the
            // control.
            if (geometry::findNamedControl (step.text) == nullptr)
                stepError (step, "no button or tab is named " + cli::inQuotes (step.text) + " (the names: " + controlNames() + ")");
            break;
    }

    // Comes after the switch, so a malformed step is reported as malformed on every build. Steps
    // of kind wait, size and capture pass without input support.
    if (step.isInput() && ! WindowInput::available())
        stepError (step, "this build sends no input to windows: scripted input steps need Linux and the X test extension");
    return step;
}

std::vector<EditorStep> readEditorScript (const juce::File& file, const std::string& shownName)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    std::vector<EditorStep> steps;
    for (int i = 0; i < lines.size(); ++i)
    {
        // Trimmed first, so an indented # also starts a comment. A # later in the line belongs to
        // the step.
        const auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        steps.push_back (parseEditorStep (line.toStdString(), "--script " + shownName + " line " + std::to_string (i + 1) + " "
                                                                  + cli::inQuotes (line.toStdString())));
    }
    return steps;
}

// width and height are copies that hold the window's size as of the current step.
void checkEditorSteps (const std::vector<EditorStep>& steps, int width, int height)
{
    using Kind = EditorStep::Kind;
    const auto inside = [&] (const EditorStep& step, int x, int y)
    {
        // The far edges are outside: in a window 800 wide the last x is 799.
        if (x < 0 || y < 0 || x >= width || y >= height)
            stepError (step, "the point " + std::to_string (x) + ", " + std::to_string (y) + " is outside the window ("
                                 + std::to_string (width) + " x " + std::to_string (height) + ")");
    };
    for (const auto& step : steps)
    {
        if (step.kind == Kind::click || step.kind == Kind::drag)
            inside (step, step.x, step.y);
        if (step.kind == Kind::drag)
            inside (step, step.x2, step.y2);
        // Changes the size for the steps after this one; a click before it was judged by the old
        // size.
        if (step.kind == Kind::size)
        {
            width = step.x;
            height = step.y;
        }
    }
}
} // namespace kinetara::host
