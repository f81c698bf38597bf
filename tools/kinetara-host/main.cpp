// kinetara-host: loads Kinetara.vst3 the way a VST3 host does and reports, renders or round-trips
// its state without a display, or shows its editor on one.
#include "EditorDriver.h"
#include "HostSession.h"
#include "PluginLibrary.h"
#include "TakeCommand.h"
#include "../common/CommandLine.h"
#include "../common/Files.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/ScenePresets.h"
#include "core/Take.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>

using namespace kinetara::host;
namespace cli = kinetara::cli;

namespace
{
const char* const toolName = "kinetara-host";
// Whole numbers that a double holds exactly, so sampleRate can compare them with ==.
constexpr double acceptedRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

// The one table of commands: main looks the name up in it and hands the entry to the argument
// parser, and the usage and help texts come from it too. Options that end in a plain true are
// those read with args.all or args.inOrder, which give back every occurrence. A new option needs
// its entry here and its reading in readSettings or readEditorRun.
std::vector<cli::Command> commands()
{
    const cli::Option rate { "rate", "R", "sample rate: 44100, 48000, 88200, 96000, 176400 or 192000 (default 48000)" };
    const cli::Option block { "block", "N", "block size in samples, 1 to 8192 (default 512)" };
    const cli::Option plugin { "plugin", "PATH", "the bundle, in place of BUNDLE" };
    const cli::Option set { "set", "ID=VALUE", "a parameter's plain value, inside its range", true };
    const std::vector<std::string> bundle { "BUNDLE" };
    // Taken from the editor's own range, so the help and the --size error in readEditorRun quote
    // the same bounds.
    const auto sizes = editorSizeRange();
    return {
        { toolName, "info", bundle, "Prints the plug-in's identity, buses, latency and tail.", { rate, block, plugin } },
        { toolName, "params", bundle, "Prints each parameter: index, ID, name, default (normalised) and default text.",
          { rate, block, plugin } },
        { toolName, "render", bundle, "Renders the plug-in to a 24-bit WAV file, with the MIDI it produced if asked.",
          { { "out", "F.wav", "the audio (default kinetara-render.wav)" },
            { "midi-out", "F.mid", "the MIDI notes the plug-in produced" },
            { "seconds", "S", "length, 0.01 to 3600 (default 4)" },
            { "notes", "LIST", "notes to play, NOTE@SECONDS[:LENGTH],... such as 60@0:0.5,64@1" },
            { "midi", "IN.mid", "a MIDI file to play, in place of --notes" },
            set,
            { "tempo", "BPM", "host transport playing at this tempo, 0 to 999 (default 0: stopped)" },
            { "bypass", "ON@S,OFF@S,...", "the host's bypass on and off by turns, through the plug-in's bypass parameter" },
            { "scene", "N", "Particle Lab scene 0 to 15, chosen through the state" },
            { "room", "N", "experiment room 0 to 43: the Experiments laboratory on, the room chosen as its chooser does" },
            rate, block, plugin } },
        { toolName, "state", bundle,
          "Saves the state, loads it into a fresh instance, renders a block and compares the two.",
          { { "from", "F", "start from state F: the plug-in's own state, or one that --file wrote" },
            { "file", "F", "also write the saved state (the host's form) to F" },
            rate, block, plugin } },
        { toolName, "take", bundle,
          "Records a take in the plug-in's processor, replays it at each block size and after a reload, and round-trips it "
          "through the bundle.",
          { { "seconds", "S", "how long to play while recording, 0.01 to 3600 (a take holds at most 300 s)" },
            { "notes", "LIST", "notes to play, NOTE@SECONDS[:LENGTH],... such as 60@0.5:1,64@1" },
            { "set", "ID=VALUE[@SECONDS]", "a parameter's plain value, from the first block or from SECONDS on", true },
            { "bypass", "ON@S,OFF@S,...", "the host's bypass on and off by turns while recording (a bypass ends the recording)" },
            rate, block,
            { "replay-blocks", "N,...", "the replays' block sizes, 1 to 8192 each (default: --block)" },
            { "replay-rate", "R", "the replays' sample rate (default: --rate)" },
            { "out", "F.wav", "the recording over the take's span, 32-bit float (required)" },
            { "midi-out", "F.mid", "the MIDI the plug-in produced over the take's span" },
            { "replay-out", "F.wav", "the last replay over the take's span, 32-bit float" },
            { "state-out", "F", "the plug-in's own state holding the take" },
            plugin } },
        { toolName, "editor", bundle,
          "Opens the editor in a window while blocks run in real time, performs the steps as real input and captures "
          "it (needs an X display).",
          { { "out", "F.png", "the last capture (default kinetara-editor.png)", false, "png" },
            { "size", "WxH", "the editor's size, " + sizes + " (default: its own first size)" },
            { "seconds", "S", "how long the editor runs before the first step, 0 to 600 (default 1)" },
            { "script", "FILE", "the steps, one a line; blank lines and lines starting with # are skipped" },
            { "step", "STEP", "click X Y [shift|ctrl|alt], drag X1 Y1 X2 Y2 [MS], key NAME, type TEXT, wait MS, size W H, "
                              "capture F.png or press NAME", true },
            { "page", "NAME", "the step press NAME: a click on the button or tab of that text", true },
            { "capture", "F.png", "the step capture F.png", true },
            { "key", "NAME", "the step key NAME (Return, Escape, Up, ctrl+f, ...)", true },
            { "type", "TEXT", "the step type TEXT", true },
            { "wait", "MS", "the step wait MS", true },
            { "params-out", "F", "every parameter's index, ID, name, value and text after the run" },
            { "notes", "LIST", "notes to play from the first block, NOTE@SECONDS[:LENGTH],..." },
            { "scene", "N", "load Particle Lab scene N, 0 to 15, as the scene chooser loads it" },
            { "room", "N", "show experiment room N, 0 to 43: the Experiments laboratory on and the room parameters as the "
                           "Room chooser writes them" },
            { "from", "F", "a state loaded before the window opens (then --scene or --room, and --set): the plug-in's own, or one "
                           "that state --file wrote" },
            set, rate, block, plugin } },
    };
}

// The stream tells the two uses apart: stdout when help was asked for, stderr when the command is
// missing.
void printUsage (std::FILE* stream)
{
    std::fputs ("usage: kinetara-host COMMAND BUNDLE [options]   (BUNDLE: PATH/Kinetara.vst3)\n", stream);
    for (const auto& c : commands())
        std::fprintf (stream, "  %-8s %s\n", c.name.c_str(), c.summary.c_str());
    std::fputs ("kinetara-host COMMAND --help lists a command's options.\n", stream);
}

// Everything the command line asks for, read and checked before any work starts.
struct Settings
{
    juce::String command;
    juce::File bundle;
    double rate = 48000.0;
    int block = 512;

    // An output that was not asked for stays unset; code that writes an optional one tests isSet()
    // first.
    cli::OutputPath out, midiOut, stateFile;
    juce::File from;
    juce::MemoryBlock fromData;      // the state --from names, read whole
    int lateNotes = 0;               // --midi notes that start after the render
    double seconds = 4.0;
    double tempo = 0.0;
    // -1 means none chosen, because 0 is a valid scene and a valid room.
    int scene = -1;
    int room = -1;
    juce::MidiMessageSequence input;
    std::vector<BypassChange> bypass;
    struct Assignment
    {
        // Kept so that checkAssignments can quote the setting as it was typed, long after parsing.
        std::string word; // as given: "gravity=4.5"
        juce::String id;
        // Held as a double, so the range check sees the number as given; it is narrowed to float
        // when it goes to the plug-in.
        double value = 0.0;
        double seconds = 0.0; // take: from when it applies
    };
    std::vector<Assignment> assignments;
    // Filled for the editor command; run by EditorDriver.
    EditorRun editor;
    // Filled for the take command except for its timed values, which main adds from the
    // assignments once the plug-in has accepted them.
    TakeRun take;
};

// The plain values that show experiment room `room` with the Experiments laboratory on, in the
// order the Room chooser writes them.
std::vector<std::pair<juce::String, float>> roomParameterValues (int room)
{
    std::vector<std::pair<juce::String, float>> values { { "workshopActive", 1.0f } };
    const auto choice = kinetara::roomChoiceWrites (room);
    for (int i = 0; i < choice.count; ++i)
    {
        // A write names its parameter by registration index; registeredParameterIds turns that
        // into the ID that setPlainValue takes. Entries from choice.count on are not part of the
        // choice.
        const auto& write = choice.writes[(size_t) i];
        values.emplace_back (kinetara::registeredParameterIds[write.parameter], write.value);
    }
    return values;
}

// A relative word is taken from the working directory; JUCE's getChildFile returns an absolute one
// as it is.
juce::File pathOf (const std::string& word) { return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (word)); }

// The library the bundle holds is read by the run as its other inputs are.
cli::InputPath bundleInput (const juce::File& bundle) { return { "the plug-in library", moduleOf (bundle) }; }

// Checks where an output would go without opening it. Callers pass an empty fallback only after
// args.has has shown the option to be there, so an empty name never becomes a path.
cli::OutputPath outputFile (const cli::Arguments& args, const std::string& option, const std::string& fallback)
{
    return cli::OutputPath::check (option, pathOf (args.text (option, fallback)));
}

// The bounds of what the tool reads. A state holds at most the take's text (the 64 MiB take,
// compressed, in base 64), inside the host's base-64 wrapper, and the parameters and the project.
constexpr juce::int64 maxStateBytes = 192 * cli::mebibyte;
// Base 64 writes 4 characters for 3 bytes. Leaving 16 MiB for the rest, 176 MiB remain for the
// take, which is 132 MiB of take text; a larger maxTakeTextChars stops the build here instead of
// making the tool refuse states it wrote.
static_assert (maxStateBytes >= (juce::int64) kinetara::maxTakeTextChars / 3 * 4 + 16 * cli::mebibyte);
constexpr juce::int64 maxMidiFileBytes = 64 * cli::mebibyte;
constexpr juce::int64 maxScriptBytes = cli::mebibyte;

// Gives back the path through file, for messages, and the bytes as the result, so that nothing
// reads the file again once the plug-in runs.
juce::MemoryBlock readStateFile (const cli::Arguments& args, juce::File& file)
{
    file = pathOf (args.text ("from"));
    return cli::readInput ("from", file, maxStateBytes, "a state");
}

// The steps in order, the last capture to --out, and the whole checked against the window's size
// when --size gives it (else once the display tells the editor's first size).
void readEditorRun (const cli::Arguments& args, EditorRun& run)
{
    // Rounded to whole milliseconds: 1.5 becomes 1500, and the upper limit of 600 gives 600000.
    run.millisecondsBeforeFirstStep = (int) std::lround (1000.0 * args.number ("seconds", 1.0, 0.0, 600.0, "a number of seconds"));

    if (args.has ("size"))
    {
        const auto word = args.text ("size");
        // "800x600" splits at index 3 into 800 and 600; a word without an x is refused before the
        // substrings are taken.
        const auto x = word.find ('x');
        long long w = 0, h = 0;
        if (x == std::string::npos || ! cli::parseWholeNumber (word.substr (0, x), w) || ! cli::parseWholeNumber (word.substr (x + 1), h)
            || ! editorAllowsSize ((int) w, (int) h))
            throw cli::UsageError ("--size: expected WIDTHxHEIGHT from " + editorSizeRange() + ", got " + cli::inQuotes (word));
        run.size = juce::Point<int> ((int) w, (int) h);
    }

    // The outputs first, so that none is an input read below or by the run.
    if (! pathOf (args.text ("out", "kinetara-editor.png")).hasFileExtension ("png"))
        throw cli::UsageError ("--out: expected F.png, a PNG file to write, got " + cli::inQuotes (args.text ("out")));
    const auto out = outputFile (args, "out", "kinetara-editor.png");
    // Stays unset without --params-out, and is passed to the checks below either way.
    cli::OutputPath paramsOut;
    if (args.has ("params-out"))
    {
        paramsOut = outputFile (args, "params-out", {});
        cli::refuseSharedOutputs ({ &out, &paramsOut });
        run.paramsOut = paramsOut.file();
    }
    // An input that was not given stands in the list as an empty juce::File. The list is kept
    // because the capture steps further down are held against it as well.
    const std::vector<cli::InputPath> inputs { { "--script", args.has ("script") ? pathOf (args.text ("script")) : juce::File() },
                                               { "--from", args.has ("from") ? pathOf (args.text ("from")) : juce::File() },
                                               bundleInput (run.bundle) };
    cli::refuseInputsAsOutputs ({ &out, &paramsOut }, inputs);

    const std::vector<std::string> stepOptions { "step", "page", "capture", "key", "type", "wait" };
    // Keeps the command line's order across different options: --page A --wait 500 --capture b.png
    // gives press, wait, capture.
    const auto given = args.inOrder (stepOptions);
    if (args.has ("script"))
    {
        // Mixing both is refused because there would be no telling whether the options come before
        // or after the script's steps.
        if (! given.empty())
            throw cli::UsageError ("--script and --" + given.front().option + ": give the steps in the script or as options, not both");
        const auto file = pathOf (args.text ("script"));
        // Applies the 1 MiB bound before the script is parsed; the bytes it returns are not used,
        // as readEditorScript takes the file.
        cli::readInput ("script", file, maxScriptBytes, "a script");
        run.steps = readEditorScript (file, args.text ("script"));
    }
    // Empty when a script was given, so nothing is added to the script's steps.
    for (const auto& [option, value] : given)
    {
        // The options other than --step are the step of their name; --page is press.
        const auto text = option == "step" ? value : (option == "page" ? "press" : option) + " " + value;
        // The second argument labels the step as the user wrote it: --wait 500 is parsed as "wait
        // 500" and labelled --wait with the quoted 500, so an error points at the option and not
        // at the text built from it.
        run.steps.push_back (parseEditorStep (text, "--" + option + " " + cli::inQuotes (value)));
    }

    // Appended even when no step was given, so the list is never empty and the run ends with a
    // picture.
    EditorStep last;
    last.kind = EditorStep::Kind::capture;
    last.label = "--out " + cli::inQuotes (out.file().getFullPathName().toStdString());
    last.file = out.file();
    run.steps.push_back (last);

    // A capture the steps name may not replace an input either.
    for (const auto& step : run.steps)
        if (step.kind == EditorStep::Kind::capture && step.file != out.file())
        {
            // Captures that go to the --out file are skipped, since that path was held against the
            // same inputs above.
            const auto capture = cli::OutputPath::check ("capture", step.file);
            cli::refuseInputsAsOutputs ({ &capture }, inputs);
        }
    if (args.has ("notes"))
    {
        juce::String error;
        // The limit is 3600 seconds and not --seconds, which for the editor is just the wait
        // before the first step.
        run.notes = toSequence (parseNoteList (args.text ("notes"), 3600.0, error));
        if (error.isNotEmpty())
            throw cli::UsageError ("--notes: " + error.toStdString());
    }
    // Without --size the same check waits for EditorApplication::initialise, where the display is
    // open and the editor's first size can be asked for.
    if (run.size.has_value())
        checkEditorSteps (run.steps, run.size->x, run.size->y);
}

// The fallback is returned without being held against the list, which lets the take command pass 0
// for "the recording's rate".
double sampleRate (const cli::Arguments& args, const std::string& option, double fallback)
{
    if (! args.has (option))
        return fallback;
    double rate = 0.0;
    const auto word = args.text (option);
    // The word must be a number and equal one of the list: 48000 passes, 22050 is a number and is
    // still refused.
    const bool accepted = cli::parseNumber (word, rate)
                          && std::find (std::begin (acceptedRates), std::end (acceptedRates), rate) != std::end (acceptedRates);
    if (! accepted)
        throw cli::UsageError ("--" + option + ": expected one of the sample rates 44100, 48000, 88200, 96000, 176400 or 192000, got "
                               + cli::inQuotes (word));
    return rate;
}

// --set ID=VALUE, and for a take ID=VALUE@SECONDS with SECONDS inside the take's seconds.
Settings::Assignment readAssignment (const std::string& word, double takeSeconds)
{
    // The first '=' separates the two: "gravity=4.5" has it at 7, giving the ID gravity and the
    // value 4.5. At position 0 there would be no ID.
    const auto equals = word.find ('=');
    if (equals == std::string::npos || equals == 0)
        throw cli::UsageError ("--set " + word + ": expected ID=VALUE, such as gravity=4.5");
    auto valueText = word.substr (equals + 1);
    double value = 0.0, seconds = 0.0;
    // Render and editor pass 0 for takeSeconds, so for them an '@' stays in the value text and
    // goes to the number check. In a take of 4 seconds, "4.5@2" becomes the value 4.5 from second
    // 2 on.
    if (const auto at = valueText.find ('@'); takeSeconds > 0.0 && at != std::string::npos)
    {
        const auto secondsText = valueText.substr (at + 1);
        valueText = valueText.substr (0, at);
        // The end is excluded: in a take of 4 seconds, 3.9 is accepted and 4 is not, as no block
        // starts there.
        if (! cli::parseNumber (secondsText, seconds) || seconds < 0.0 || seconds >= takeSeconds)
            throw cli::UsageError ("--set " + word + ": the time " + cli::inQuotes (secondsText) + " is not a number of seconds from 0 to below "
                                   + cli::formatNumber (takeSeconds) + " (--seconds)");
    }
    // Only the form is settled here. Whether the parameter exists and takes the value is for
    // checkAssignments, which needs the loaded plug-in.
    if (! cli::parseNumber (valueText, value))
        throw cli::UsageError ("--set " + word + ": the value " + cli::inQuotes (valueText)
                               + " of " + word.substr (0, equals) + " is not a number");
    return { word, juce::String (word.substr (0, equals)), value, seconds };
}

// A list of block sizes such as "64,500,1024".
std::vector<int> readBlockSizes (const cli::Arguments& args, const std::string& option)
{
    std::vector<int> sizes;
    const auto word = args.text (option);
    for (const auto& item : juce::StringArray::fromTokens (juce::String (word), ",", ""))
    {
        long long size = 0;
        // One bad item refuses the whole list. The range is tested on the long long, so the
        // narrowing below cannot change the number.
        if (! cli::parseWholeNumber (item.toStdString(), size) || size < 1 || size > 8192)
            throw cli::UsageError ("--" + option + ": expected block sizes from 1 to 8192 separated by commas, got " + cli::inQuotes (word));
        // Order and duplicates are kept, so "64,64" asks for two replays at 64.
        sizes.push_back ((int) size);
    }
    return sizes;
}

// Turns the arguments into Settings and throws cli::UsageError at the first problem, which main
// catches before a plug-in is loaded. The bundle, rate and block are read for each command; after
// that the blocks for the chosen command run and the fields of the others keep their defaults.
Settings readSettings (const cli::Command& command, const cli::Arguments& args)
{
    Settings s;
    s.command = command.name;

    // An empty --plugin counts as not given, so a script may pass an unset variable and still use
    // BUNDLE.
    if (args.has ("plugin") && args.text ("plugin").size() > 0)
        s.bundle = pathOf (args.text ("plugin"));
    else
        s.bundle = pathOf (args.positional (0));
    if (! s.bundle.exists())
        throw cli::UsageError ("there is no plug-in bundle " + s.bundle.getFullPathName().toStdString());
    // Looks at the library inside the bundle now, so a bundle without a usable one ends as a usage
    // error and not as a failed load later.
    if (const auto problem = moduleProblem (moduleOf (s.bundle)); problem.isNotEmpty())
        throw cli::UsageError ("the plug-in bundle " + s.bundle.getFullPathName().toStdString() + ": " + problem.toStdString());

    s.rate = sampleRate (args, "rate", 48000.0);
    s.block = args.integer ("block", 512, 1, 8192, "a block size in samples");

    if (command.name == "render")
    {
        // Read first because the late notes, the note list and the bypass list below are measured
        // against it.
        s.seconds = args.number ("seconds", 4.0, 0.01, 3600.0, "a number of seconds");
        s.tempo = args.number ("tempo", 0.0, 0.0, 999.0, "a tempo in beats per minute");
        // The default -1 lies outside the accepted range, so a result of 0 or more means the
        // option was given.
        s.scene = args.integer ("scene", -1, 0, 15, "a Particle Lab scene");
        s.room = args.integer ("room", -1, 0, kinetara::roomCount - 1, "an experiment room");
        if (s.scene >= 0 && s.room >= 0)
            throw cli::UsageError ("--scene and --room: a scene is of the Particle Lab, a room of the Experiments laboratory; give one of them");
        s.out = outputFile (args, "out", "kinetara-render.wav");
        if (args.has ("midi-out"))
            s.midiOut = outputFile (args, "midi-out", {});
        // Two outputs on one path would replace each other when they are put in place; an unset
        // --midi-out goes in as it is.
        cli::refuseSharedOutputs ({ &s.out, &s.midiOut });

        if (args.has ("midi") && args.has ("notes"))
            throw cli::UsageError ("--midi and --notes: give one of them");
        const auto midiFile = args.has ("midi") ? pathOf (args.text ("midi")) : juce::File();
        // Comes before the MIDI file is read and long before anything is opened for writing, so a
        // mistyped --out cannot cost the user the input.
        cli::refuseInputsAsOutputs ({ &s.out, &s.midiOut }, { { "--midi", midiFile }, bundleInput (s.bundle) });
        if (args.has ("midi"))
        {
            const auto& file = midiFile;
            juce::String error;
            s.input = readMidiFile (cli::readInput ("midi", file, maxMidiFileBytes, "a MIDI file"), error);
            if (error.isNotEmpty())
                throw cli::UsageError ("--midi: " + file.getFullPathName().toStdString() + " " + error.toStdString());
            // Counts the note-ons that fall at or after the end: with 4 seconds, one at 4.0 counts
            // and one at 3.999 does not. They are not an error; render mentions them once it is
            // done.
            for (const auto* event : s.input)
                s.lateNotes += event->message.isNoteOn() && event->message.getTimeStamp() >= s.seconds ? 1 : 0;
        }
        if (args.has ("notes"))
        {
            juce::String error;
            // The render's length goes to the parser, so a typed list is judged against it here,
            // unlike the notes of a MIDI file, which are merely counted when late.
            const auto notes = parseNoteList (args.text ("notes"), s.seconds, error);
            if (error.isNotEmpty())
                throw cli::UsageError ("--notes: " + error.toStdString());
            s.input = toSequence (notes);
        }
    }

    if (command.name == "take")
    {
        auto& take = s.take;
        take.bundle = s.bundle;
        take.rate = s.rate;
        take.block = s.block;
        // Stored twice: runTake reads the copy in take, while the --bypass and --set parsing below
        // reads s.seconds.
        take.seconds = s.seconds = args.number ("seconds", 4.0, 0.01, 3600.0, "a number of seconds");
        // Left empty without the option, which TakeRun reads as the recording's own block size.
        if (args.has ("replay-blocks"))
            take.replayBlocks = readBlockSizes (args, "replay-blocks");
        take.replayRate = sampleRate (args, "replay-rate", 0.0);
        // Unlike render, a take has no default file name, so leaving the option out is an error.
        if (! args.has ("out"))
            throw cli::UsageError ("--out: take needs F.wav, the file the recording goes to");
        take.out = outputFile (args, "out", {});
        if (args.has ("midi-out"))
            take.midiOut = outputFile (args, "midi-out", {});
        if (args.has ("replay-out"))
            take.replayOut = outputFile (args, "replay-out", {});
        if (args.has ("state-out"))
            take.stateOut = outputFile (args, "state-out", {});
        // All four go in together, since any pair of them could name the same file.
        cli::refuseSharedOutputs ({ &take.out, &take.midiOut, &take.replayOut, &take.stateOut });
        cli::refuseInputsAsOutputs ({ &take.out, &take.midiOut, &take.replayOut, &take.stateOut }, { bundleInput (s.bundle) });
        if (args.has ("notes"))
        {
            juce::String error;
            const auto notes = parseNoteList (args.text ("notes"), take.seconds, error);
            if (error.isNotEmpty())
                throw cli::UsageError ("--notes: " + error.toStdString());
            take.input = toSequence (notes);
        }
    }

    if ((command.name == "render" || command.name == "take") && args.has ("bypass"))
    {
        juce::String error;
        // Render reads the list from Settings and the take from TakeRun, so one parse fills both.
        // On an error the throw below drops them.
        s.bypass = s.take.bypass = parseBypassList (args.text ("bypass"), s.seconds, error);
        if (error.isNotEmpty())
            throw cli::UsageError ("--bypass: " + error.toStdString());
    }

    // Stands after the take block because the times in ID=VALUE@SECONDS are checked against
    // s.seconds, which that block sets. The 0.0 passed for the other commands turns the @SECONDS
    // form off.
    if (command.name == "render" || command.name == "editor" || command.name == "take")
        for (const auto& word : args.all ("set"))
            s.assignments.push_back (readAssignment (word, command.name == "take" ? s.seconds : 0.0));

    if (command.name == "state")
    {
        if (args.has ("file"))
            s.stateFile = outputFile (args, "file", {});
        // Starting from a state file and writing the new state over it is refused, so the file a
        // user starts from survives the run.
        cli::refuseInputsAsOutputs ({ &s.stateFile }, { { "--from", args.has ("from") ? pathOf (args.text ("from")) : juce::File() },
                                                         bundleInput (s.bundle) });
        if (args.has ("from"))
            s.fromData = readStateFile (args, s.from);
    }

    if (command.name == "editor")
    {
        // Must be set before readEditorRun, which puts run.bundle among the inputs that no output
        // may replace.
        s.editor.bundle = s.bundle;
        readEditorRun (args, s.editor);
        s.scene = args.integer ("scene", -1, 0, 15, "a Particle Lab scene");
        s.room = args.integer ("room", -1, 0, kinetara::roomCount - 1, "an experiment room");
        if (s.scene >= 0 && s.room >= 0)
            throw cli::UsageError ("--scene and --room: a scene is of the Particle Lab, a room of the Experiments laboratory; give one of them");
        // Allowed together with a scene or a room: the state is loaded first and the choice is
        // applied over it in EditorApplication::initialise.
        if (args.has ("from"))
            s.fromData = readStateFile (args, s.from);
    }
    return s;
}

// Returns the code and does not exit, so the caller unwinds and its destructors run. The code sets
// a wrong command line apart from a failed run, for which fail returns 1.
int usageError (const std::string& text)
{
    std::fprintf (stderr, "%s: %s\n", toolName, text.c_str());
    return cli::usageExitCode;
}

// Results go to stdout, one per line with tabs between the fields; errors and warnings go to
// stderr, so the output can be piped.
void print (const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stdout);
    std::fputc ('\n', stdout);
}

int fail (const juce::String& text)
{
    std::fprintf (stderr, "%s: %s\n", toolName, text.toRawUTF8());
    return 1;
}

// Loads the bundle at the rate and block size from the command line. The result is null on
// failure, with the reason in error, and both callers test it before use.
std::unique_ptr<HostSession> open (const Settings& settings, juce::String& error)
{
    return HostSession::load (settings.bundle, settings.rate, settings.block, error);
}

// The parameters named by --set exist and take their values; checked before anything is rendered.
void checkAssignments (HostSession& session, const Settings& settings)
{
    // Stops at the first setting that fails. The exception is caught in main, or in
    // EditorApplication::initialise for the editor, and ends as a usage error.
    for (const auto& assignment : settings.assignments)
    {
        const auto setting = "--set " + assignment.word;
        const auto* own = session.ownParameterById (assignment.id);
        if (own == nullptr)
            throw cli::UsageError (setting + ": the plug-in has no parameter " + cli::inQuotes (assignment.id.toStdString())
                                   + " (kinetara-host params BUNDLE lists them)");
        // Gets the double as it was typed; the narrowing to float comes later, where the value is
        // set.
        if (const auto problem = session.checkPlainValue (*own, assignment.value); problem.isNotEmpty())
            throw cli::UsageError (setting + ": " + problem.toStdString());
    }
}

// Prints one fact per line as a tab-separated name and value, all asked of the loaded plug-in and
// its description; no audio is rendered.
int info (HostSession& session)
{
    const auto& d = session.description();
    auto& p = session.plugin();
    print ("name\t" + d.name);
    print ("vendor\t" + d.manufacturerName);
    print ("version\t" + d.version);
    print ("category\t" + d.category);
    print ("instrument\t" + juce::String (d.isInstrument ? "yes" : "no"));
    print ("format\t" + d.pluginFormatName);
    print ("identifier\t" + d.createIdentifierString());
    print ("inputs\t" + juce::String (p.getBusCount (true)));
    print ("outputs\t" + juce::String (p.getBusCount (false)));
    // getBus returns a pointer that may be null, so such a bus is left out while the others keep
    // their own index.
    for (int i = 0; i < p.getBusCount (false); ++i)
        if (auto* bus = p.getBus (false, i))
            print ("output bus\t" + juce::String (i) + "\t" + bus->getName() + "\t" + bus->getCurrentLayout().getDescription());
    print ("accepts midi\t" + juce::String (p.acceptsMidi() ? "yes" : "no"));
    print ("produces midi\t" + juce::String (p.producesMidi() ? "yes" : "no"));
    print ("latency\t" + juce::String (p.getLatencySamples()));
    print ("tail\t" + juce::String (p.getTailLengthSeconds()));

    juce::StringArray accepted;
    const std::pair<const char*, juce::AudioChannelSet> layouts[] = {
        { "mono", juce::AudioChannelSet::mono() },
        { "stereo", juce::AudioChannelSet::stereo() },
        { "5.1", juce::AudioChannelSet::create5point1() },
    };
    for (const auto& [name, set] : layouts)
    {
        // Asks about one output bus and no input. JUCE refuses a layout whose bus counts differ
        // from the processor's, so the answers are about an instrument with that arrangement.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        print ("layout " + juce::String (name) + "\t" + (p.checkBusesLayoutSupported (layout) ? "accepted" : "refused"));
    }
    return 0;
}

int params (HostSession& session)
{
    for (const auto& own : session.ownParameters())
    {
        // The normalised default is printed with six decimals and again as the text the parameter
        // makes of it, so both columns describe the same value.
        const auto defaultValue = own.parameter->getDefaultValue();
        print (juce::String (own.hostIndex) + "\t" + own.id + "\t" + own.parameter->getName (256) + "\t"
               + juce::String (defaultValue, 6) + "\t" + own.parameter->getText (defaultValue, 256));
    }
    return 0;
}

// The scene, and a gravity reference when given, written into the plug-in's state, which it
// loads with a reset to that scene. False when the plug-in wrote no state.
bool chooseSceneInState (HostSession& session, int scene, std::optional<int> gravityReference)
{
    // Starts from the state the plug-in has now, so whatever the two attributes below do not touch
    // goes back in as it came out.
    const auto current = session.savePluginState();
    // Null when the bytes are not XML in JUCE's binary form, as with an empty state.
    auto tree = juce::AudioProcessor::getXmlFromBinary (current.getData(), (int) current.getSize());
    if (tree == nullptr)
        return false;
    tree->setAttribute ("scene", scene);
    // Without a reference the attribute keeps what the saved state said; render relies on this by
    // passing nullopt.
    if (gravityReference.has_value())
        tree->setAttribute ("gravityReference", *gravityReference);
    juce::MemoryBlock chosen;
    juce::AudioProcessor::copyXmlToBinary (*tree, chosen);
    session.loadPluginState (chosen);
    return true;
}

// A scene loaded as the scene chooser loads it: the scene's parameter values, then the scene
// itself, which the plug-in takes only through its state.
bool loadSceneAsTheChooserDoes (HostSession& session, int scene)
{
    const auto choice = kinetara::sceneChoice (scene);
    for (const auto& write : choice.writes)
        session.setPlainValue (kinetara::registeredParameterIds[write.parameter], write.value);
    // Passes on the gravity reference that belongs to the scene's choice, which render leaves
    // alone.
    return chooseSceneInState (session, scene, choice.gravityReference);
}

// Checks the --set values, chooses the scene or the room, opens the outputs, and then lets
// session.render push each block through onBlock, which measures it and writes it out. No more
// than a block of audio is kept at a time, so an hour's render needs no more memory here than a
// second's. The files are put in place at the end, and an early return leaves the targets as they
// were.
int render (HostSession& session, const Settings& settings)
{
    checkAssignments (session, settings);

    RenderRequest request;
    request.seconds = settings.seconds;
    request.tempo = settings.tempo;
    request.input = settings.input;
    request.bypass = settings.bypass;

    // A scene is chosen as a host chooses one: through the plug-in's state, then a reset.
    if (settings.scene >= 0 && ! chooseSceneInState (session, settings.scene, std::nullopt))
        return fail ("the plug-in wrote no state to choose a scene in");

    // A room is chosen as the Room chooser chooses it; --set values apply after it.
    if (settings.room >= 0)
    {
        // The values go into one list in this order: the laboratory switch, the room's own writes,
        // then the --set values.
        request.plainValues.emplace_back (kinetara::registeredParameterIds[kinetara::param::workshopActive], 1.0f);
        const auto choice = kinetara::roomChoiceWrites (settings.room);
        for (int i = 0; i < choice.count; ++i)
        {
            const auto& write = choice.writes[(std::size_t) i];
            request.plainValues.emplace_back (kinetara::registeredParameterIds[write.parameter], write.value);
        }
    }

    for (const auto& assignment : settings.assignments)
        request.plainValues.emplace_back (assignment.id, (float) assignment.value);

    // The WAV and the MIDI are written as the blocks come, each into its own writer, and put in
    // place only when the whole render succeeded.
    cli::OutputWriter wavOut (settings.out), midiOut (settings.midiOut);
    // Both outputs are opened before the first block, so a path that cannot be written fails at
    // once and not after a long render.
    if (! wavOut.open())
        return fail (wavOut.error());
    if (settings.midiOut.isSet() && ! midiOut.open())
        return fail (midiOut.error());
    // At least one channel, so the WAV header stays valid for a plug-in that reports no outputs.
    const int channels = juce::jmax (1, session.plugin().getTotalNumOutputChannels());
    // The last argument is the length in sample frames, rounded to the nearest: 4 seconds at 48000
    // give 192000, and 0.01 seconds at 44100 give 441.
    WavStream wav (wavOut, session.sampleRate(), channels, 24, (juce::int64) std::llround (request.seconds * session.sampleRate()));
    if (wav.error().isNotEmpty())
        return fail ("cannot write " + settings.out.written().getFullPathName() + ": " + wav.error());
    // Exists only when --midi-out was given; the callback and the commit below test it before
    // using it.
    std::optional<MidiFileStream> midi;
    if (settings.midiOut.isSet())
        midi.emplace (midiOut.output(), midiOut.seekable(), request.tempo);

    // The callback changes these through its captured references, so they and the streams have to
    // outlive the session.render call below.
    float peak = 0.0f;
    int noteOns = 0;
    // Runs for a block of the render, with start as the position of its first sample in the whole.
    // It reports a problem by filling error and returning false.
    request.onBlock = [&] (const juce::AudioBuffer<float>& audio, juce::int64 start, const juce::MidiBuffer& produced, juce::String& error)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            peak = juce::jmax (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));
            // Looks at each sample before the block is written, since one NaN or infinity makes
            // the file useless and could pass unseen in the peak.
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                {
                    // The position counts from the start of the render: sample 0 of a block
                    // starting at 24000 is at 0.500 s for a rate of 48000. The text can say that
                    // nothing was written because the commit below is not reached.
                    error = "the plug-in produced non-finite samples at " + juce::String ((double) (start + i) / session.sampleRate(), 3)
                            + " s; nothing written";
                    return false;
                }
        }
        for (const auto metadata : produced)
        {
            noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
            // Event positions are relative to their block, so start is added: position 2400 in the
            // block at 48000, at a rate of 48000, is 1.05 s.
            if (midi.has_value())
                midi->add (metadata.data, metadata.numBytes, (double) (start + metadata.samplePosition) / session.sampleRate());
        }
        if (! wav.write (audio, 0, audio.getNumSamples()))
        {
            // The writer's own reason is preferred; the general text covers a failure for which it
            // gives none.
            error = wavOut.error().isNotEmpty() ? wavOut.error() : "cannot write " + settings.out.written().getFullPathName();
            return false;
        }
        return true;
    };

    const auto result = session.render (request);
    if (! result.ok)
        return fail (result.error);

    // The stream must be finished before its file is put in place, and the || leaves the commit
    // out when finishing failed.
    if (! wav.finish() || ! wavOut.commit())
        return fail (wavOut.error());
    if (midi.has_value() && (! midi->finish() || ! midiOut.commit()))
    {
        wavOut.abandon();
        return fail (midiOut.error());
    }

    print ("rendered\t" + juce::String (request.seconds, 3) + " s\t" + juce::String (channels) + " channels");
    print ("peak\t" + juce::String (peak, 6));
    print ("midi notes\t" + juce::String (noteOns));
    print ("wall time\t" + juce::String (result.wallSeconds, 4) + " s");
    print ("real-time factor\t" + juce::String (result.realTimeFactor, 2) + "x");
    print ("wrote\t" + settings.out.shown());
    // A remark on stderr and not a failure: the render is complete and the exit code stays 0.
    if (settings.lateNotes > 0)
        std::fprintf (stderr, "%s: --midi: %d note%s after the render and %s not played\n", toolName, settings.lateNotes,
                      settings.lateNotes == 1 ? " starts" : "s start", settings.lateNotes == 1 ? "was" : "were");
    return 0;
}

// Lets the plug-in process one block so that it applies what was just loaded; a state saved before
// that could still show the old values. The result is dropped because the audio is of no interest.
void renderOneBlock (HostSession& session)
{
    RenderRequest request;
    // The length of exactly one block: 512 samples at 48000 are about 0.01067 s.
    request.seconds = session.blockSize() / session.sampleRate();
    session.render (request);
}

// Hands the file to the plug-in as a host would. A state the tool does not recognise is handed
// over too, and the report says what the plug-in made of it.
int loadStartingState (HostSession& session, const juce::File& from, const juce::MemoryBlock& data)
{
    // Taken before the file is loaded, as the baseline for counting what an unrecognised state
    // changed.
    const auto defaults = parameterValuesInState (session.saveState());
    // Decides the way in: the host's form goes through loadState, while the plug-in's own form and
    // anything unrecognised go to the plug-in directly.
    const auto kind = classifyState (data, session.pluginStateTag());
    if (kind == StateKind::hostState)
        session.loadState (data);
    else
        session.loadPluginState (data);
    renderOneBlock (session);

    // Recognised here means the file has a known form. Parts of it that the plug-in may have
    // refused are looked for later, in state.
    if (kind != StateKind::unrecognised)
        return 0;

    const auto after = parameterValuesInState (session.saveState());
    int changed = 0;
    // Counts a parameter that is new or whose value differs. Exact comparison fits, since both
    // sides are read the same way from saved states.
    for (const auto& [id, value] : after)
        changed += defaults.count (id) == 0 || defaults.at (id) != value ? 1 : 0;

    const auto what = data.isEmpty() ? juce::String ("is empty")
                                     : "holds " + juce::String ((juce::int64) data.getSize()) + " bytes that are not a Kinetara state";
    // An unrecognised file ends the command with 1 whether or not the plug-in took something from
    // it; the text tells which it was.
    return fail (from.getFullPathName() + " " + what + ": the state was not recognised; "
                 + (changed == 0 ? juce::String ("the plug-in kept its defaults")
                                 : "the plug-in changed " + juce::String (changed) + " parameters from their defaults"));
}

// The part `tag` as the plug-in gives it back after loading `pluginState` without that part.
std::unique_ptr<juce::XmlElement> partWithoutIt (const HostSession& like, const juce::XmlElement& pluginState, const char* tag,
                                                 juce::String& error)
{
    // Works on a copy, because the caller goes on to look for other parts in the same element.
    juce::XmlElement stripped (pluginState);
    stripped.deleteAllChildElementsWithTagName (tag);
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (stripped, data);
    // A separate instance, so the session under test keeps its state. It gets the same rate and
    // block size, to leave the missing part as the sole difference.
    auto other = HostSession::load (like.description().fileOrIdentifier, like.sampleRate(), like.blockSize(), error);
    if (other == nullptr)
        return nullptr;
    other->loadPluginState (data);
    renderOneBlock (*other);
    // Null both when the plug-in gives no such part and, above, when no instance could be loaded;
    // the caller takes either as no proof of a refusal.
    return pluginStateChild (other->saveState(), tag);
}

// Optionally loads a file, moves some parameters, saves, loads the result into a second instance
// and compares what the two report. Parameters are compared one by one and the larger parts as
// XML. Parts of the file that the plug-in did not take are reported apart from the round trip, and
// either kind of trouble makes the exit code 1.
int state (HostSession& session, const Settings& settings)
{
    // A state to start from, such as a project with barriers and poses.
    if (settings.from != juce::File())
        if (const int status = loadStartingState (session, settings.from, settings.fromData); status != 0)
            return status;

    // What the plug-in kept of the file's parts is what it gives back once it has them.
    const auto loaded = session.saveState();
    // Null without --from, which switches off the search for refused parts below.
    const auto fileState = settings.from == juce::File() ? nullptr : pluginStateOf (settings.fromData, session.pluginStateTag());

    auto own = session.ownParameters();

    // Move a few parameters off their defaults so that the round trip proves something.
    int changed = 0;
    // The stride spreads up to 8 changes over the whole list: 43 parameters give 43 / 8 + 1 = 6,
    // so 0, 6, 12 and so on to 42. With fewer than 8 the stride is 1 and each one is moved.
    for (size_t i = 0; i < own.size() && changed < 8; i += own.size() / 8 + 1, ++changed)
    {
        auto* p = own[i].parameter;
        // Picks the far side, so the new value is at least 0.25 from the default: 0.2 goes to
        // 0.75, 0.5 goes to 0.25.
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.75f : 0.25f);
    }

    // These same bytes are written to --file, loaded into the second instance and used as the
    // expected side of the comparison.
    const auto saved = session.saveState();
    juce::String error;
    if (settings.stateFile.isSet() && ! writeData (settings.stateFile, saved, error))
        return fail (error);

    // A second instance starts from its defaults, so values can match only by having travelled
    // through the saved bytes.
    auto fresh = HostSession::load (session.description().fileOrIdentifier, session.sampleRate(), session.blockSize(), error);
    if (fresh == nullptr)
        return fail (error);
    fresh->loadState (saved);
    renderOneBlock (*fresh); // what the first block applies is what a save then writes

    // Compare plain values as each instance's own state reports them.
    const auto before = parameterValuesInState (saved);
    const auto after = parameterValuesInState (fresh->saveState());
    // Starts at 1 when the counts differ or there are no values at all. The loop below walks the
    // IDs of before, so an ID that exists only in after shows up through the count.
    int mismatches = before.size() == after.size() && ! before.empty() ? 0 : 1;
    for (const auto& [id, value] : before)
    {
        const auto it = after.find (id);
        // Values must match exactly. The increment runs for each mismatch while the printing stops
        // after ten, so the verdict counts them all.
        if (it == after.end() || it->second != value)
            if (++mismatches <= 10)
                print ("mismatch\t" + id);
    }

    const auto reloadedState = fresh->saveState();
    juce::StringArray refused;
    for (const auto* tag : { "LAB_PROJECT", "WAVE_POSES", "PERFORMANCE_TAKE" })
    {
        // A part the file held was refused when the plug-in gives none back, or gives back what
        // it gives for the same file without that part (the plug-in writes a project of its own).
        const auto* held = fileState != nullptr ? fileState->getChildByName (tag) : nullptr;
        // Taken from the state saved before the parameters were moved, so that those moves cannot
        // pass for a refusal.
        const auto kept = pluginStateChild (loaded, tag);
        // Dereferences both held and kept, so it may be called only after both were found
        // non-null, as the condition below does. It comes last there also because it may load
        // another instance of the plug-in.
        const auto discarded = [&]
        {
            // With false the order of attributes counts as well, so an unchanged part must come
            // back in the same form.
            if (kept->isEquivalentTo (held, false))
                return false;
            // A part that differs from the file's may just have been rewritten. It counts as
            // discarded when the plug-in gives the very same part for a file that never had one.
            const auto without = partWithoutIt (session, *fileState, tag, error);
            return without != nullptr && kept->isEquivalentTo (without.get(), false);
        };
        // An element with neither children nor attributes holds nothing, so losing it is no
        // refusal.
        if (held != nullptr && (held->getNumChildElements() > 0 || held->getNumAttributes() > 0)
            && (kept == nullptr || discarded()))
        {
            print (juce::String (tag) + "\tpresent\trefused");
            // Kept apart from mismatches: the round trip can still be "ok" while the file was not
            // loaded in full, and the round trip of this part is not judged.
            refused.add (tag);
            continue;
        }
        const auto beforeChild = pluginStateChild (saved, tag);
        const auto afterChild = pluginStateChild (reloadedState, tag);
        // Absent on both sides is fine and absent on one side is a failure; when both are there,
        // their content decides.
        const bool same = beforeChild == nullptr ? afterChild == nullptr
                                                 : afterChild != nullptr && beforeChild->isEquivalentTo (afterChild.get(), false);
        print (juce::String (tag) + "\t" + (beforeChild == nullptr ? "absent" : "present") + "\t" + (same ? "ok" : "FAILED"));
        mismatches += same ? 0 : 1;
    }

    print ("state bytes\t" + juce::String ((juce::int64) saved.getSize()));
    print ("parameters\t" + juce::String ((int) own.size()));
    print ("round trip\t" + juce::String (mismatches == 0 ? "ok" : "FAILED"));
    // Comes after the summary lines, so the round trip's result is printed even when a refused
    // part decides the exit code.
    if (! refused.isEmpty())
        return fail (settings.from.getFullPathName() + ": the plug-in refused its " + refused.joinIntoString (", ")
                     + " and loaded the rest");
    return mismatches == 0 ? 0 : 1;
}

#if JUCE_LINUX
// JUCE's X code ends the process on a display it cannot open, so ask libX11 first.
juce::String displayProblem()
{
    const char* name = std::getenv ("DISPLAY");
    // An empty DISPLAY is treated like a missing one.
    if (name == nullptr || *name == 0)
        return "DISPLAY is not set";

    bool opened = false;
    // Loaded by name at run time, so this check needs no X headers, whose macros clash with JUCE.
    // If the library or one of its two functions is missing, opened stays false and the display
    // counts as unusable.
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
    {
        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        if (openDisplay != nullptr && closeDisplay != nullptr)
            if (void* display = openDisplay (name))
            {
                // The connection was only a probe; JUCE opens its own later.
                closeDisplay (display);
                opened = true;
            }
        // The function pointers come from this handle, so it is released after their last use.
        dlclose (x11);
    }
    return opened ? juce::String() : "cannot open the display \"" + juce::String (name) + "\"";
}
#endif

} // namespace

// The editor command runs as a JUCE application: JUCE installs its X error handlers only for one,
// and without them the first window on a display without a window manager ends the process.
class EditorApplication final : public juce::JUCEApplicationBase
{
public:
    // JUCE creates the application through a function without arguments, so the settings reach it
    // this way. main sets the pointer before starting JUCE, and the object lives in main until the
    // application has ended.
    static inline const Settings* settings = nullptr;

    const juce::String getApplicationName() override { return "kinetara-host"; }
    const juce::String getApplicationVersion() override { return "1"; }
    // Lets several runs go on side by side; JUCE would otherwise hand the command line to the one
    // already running.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    // Does the work that needs JUCE running: checks the steps and the settings, loads the plug-in,
    // brings it to its starting state and starts the driver. Each failure goes through finish and
    // returns, so no driver is created for a run that cannot begin.
    void initialise (const juce::String&) override
    {
        try
        {
            // Checked whole before anything opens, against the size the editor will open at.
            if (! settings->editor.size.has_value())
            {
                // Not possible while the options are read, as the size depends on the display.
                const auto size = expectedEditorSize();
                checkEditorSteps (settings->editor.steps, size.x, size.y);
            }

            juce::String error;
            session = open (*settings, error);
            if (session == nullptr)
                return finish (fail (error));
            checkAssignments (*session, *settings);
        }
        catch (const cli::UsageError& e)
        {
            // The exception has to be caught here, because main starts JUCE outside its own try
            // blocks.
            return finish (usageError (e.what()));
        }
        // The state first, then the scene or the room, so that a --set of the same parameters has
        // the last word.
        if (settings->from != juce::File())
            if (const int status = loadStartingState (*session, settings->from, settings->fromData); status != 0)
                return finish (status);
        if (settings->scene >= 0 && ! loadSceneAsTheChooserDoes (*session, settings->scene))
            return finish (fail ("the plug-in wrote no state to load a scene in"));
        if (settings->room >= 0)
            for (const auto& [id, value] : roomParameterValues (settings->room))
                session->setPlainValue (id, value);
        for (const auto& assignment : settings->assignments)
            session->setPlainValue (assignment.id, (float) assignment.value);

        // The driver works on the session and calls finish with the exit code when it is done;
        // until then JUCE's message loop keeps the run going.
        driver = std::make_unique<EditorDriver> (*session, settings->editor, [this] (int code) { finish (code); });
        driver->start();
    }

    void shutdown() override
    {
        // The driver was built on *session, so it must be gone before the session is.
        driver.reset();
        session.reset();
    }

private:
    // Sets the code that JUCE's main returns, then asks the message loop to stop. quit() comes
    // back to its caller, so initialise has to return right after calling this.
    void finish (int code)
    {
        setApplicationReturnValue (code);
        quit();
    }

    std::unique_ptr<HostSession> session;
    std::unique_ptr<EditorDriver> driver;
};

// Finds the command, reads all its options and then runs it in one of two ways. The editor runs as
// a JUCE application with its own message loop; the others load a session here and return their
// exit code directly.
int main (int argc, char** argv)
{
    // Comes before any output is opened, so a run stopped by a signal does not leave its temporary
    // files behind.
    cli::removeTemporaryFilesOnSignals();
    if (argc < 2)
    {
        printUsage (stderr);
        return cli::usageExitCode;
    }

    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help")
    {
        printUsage (stdout);
        return 0;
    }

    const auto all = commands();
    const auto command = std::find_if (all.begin(), all.end(), [&] (const auto& c) { return c.name == name; });
    if (command == all.end())
        return usageError ("unknown command " + cli::inQuotes (name) + " (info, params, render, state, take or editor)");

    Settings settings;
    try
    {
        // Skips the program's name and the command, which are argv[0] and argv[1].
        const auto args = cli::Arguments::parse (*command, argc - 2, argv + 2);
        // Answered before readSettings, so a command's help needs no bundle that exists.
        if (args.helpRequested())
        {
            std::fputs (cli::helpText (*command).c_str(), stdout);
            return 0;
        }
        settings = readSettings (*command, args);
    }
    catch (const cli::UsageError& e)
    {
        return usageError (e.what());
    }

    if (settings.command == "editor")
    {
       #if JUCE_LINUX
        // A usage error with a hint is the kinder end, and it comes before JUCE touches X.
        if (const auto problem = displayProblem(); problem.isNotEmpty())
            return usageError ("editor needs an X display; run it under xvfb-run -a (" + problem.toStdString() + ")");
       #endif
        EditorApplication::settings = &settings;
        // JUCE calls this once it is ready and deletes the object itself. createInstance is a
        // plain function pointer, so the lambda may capture nothing, which is why the settings are
        // passed through the static member.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new EditorApplication(); };
       #if JUCE_WINDOWS
        return juce::JUCEApplicationBase::main(); // JUCE reads the Windows command line itself
       #else
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
       #endif
    }

    // JUCE must be running while a plug-in is loaded. Declared before session, it is also shut
    // down after the session has been destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    auto session = open (settings, error);
    if (session == nullptr)
        return fail (error);

    // checkAssignments can still throw a usage error here, once the loaded plug-in has been asked
    // about the --set values.
    try
    {
        if (settings.command == "info")   return info (*session);
        if (settings.command == "params") return params (*session);
        if (settings.command == "render") return render (*session, settings);
        if (settings.command == "take")
        {
            // The take runs in a processor of the bundle's own library; the VST3 face opened here
            // checks --set first and is closed before it, so that the library's message thread is this one.
            checkAssignments (*session, settings);
            // From here on session is null, so nothing below in this branch may use it.
            session.reset();
            auto run = settings.take;
            // Joined to the take now that checkAssignments has passed them. A setting without
            // @SECONDS has time 0 and so applies from the first block.
            for (const auto& assignment : settings.assignments)
                run.values.push_back ({ assignment.id, (float) assignment.value, assignment.seconds });
            return runTake (run);
        }
        // The one command left: the name was found in the table, and the others have returned by
        // now.
        return state (*session, settings);
    }
    catch (const cli::UsageError& e)
    {
        return usageError (e.what());
    }
}
