// kinetara-host: loads Kinetara.vst3 the way a VST3 host does and reports, renders or round-trips
// its state without a display, or shows its editor on one.
#include "HostSession.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

#include <cstdio>
#include <map>
#include <set>

using namespace kinetara::host;

namespace
{
struct Arguments
{
    juce::String command;
    std::map<juce::String, juce::StringArray> options;

    juce::String get (const juce::String& name, const juce::String& fallback = {}) const
    {
        const auto it = options.find (name);
        return it == options.end() || it->second.isEmpty() ? fallback : it->second[it->second.size() - 1];
    }

    juce::StringArray all (const juce::String& name) const
    {
        const auto it = options.find (name);
        return it == options.end() ? juce::StringArray() : it->second;
    }
};

Arguments parse (int argc, char** argv)
{
    Arguments args;
    if (argc > 1)
        args.command = argv[1];

    for (int i = 2; i < argc; ++i)
    {
        juce::String word (argv[i]);
        if (! word.startsWith ("--"))
        {
            args.options["plugin"].add (word);
            continue;
        }
        const auto name = word.substring (2);
        if (i + 1 < argc && ! juce::String (argv[i + 1]).startsWith ("--"))
            args.options[name].add (argv[++i]);
        else
            args.options[name].add ("1");
    }
    return args;
}

void print (const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stdout);
    std::fputc ('\n', stdout);
}

int fail (const juce::String& text)
{
    std::fprintf (stderr, "kinetara-host: %s\n", text.toRawUTF8());
    return 1;
}

int usage()
{
    std::fputs ("usage: kinetara-host COMMAND [options] [--plugin] PATH/Kinetara.vst3\n"
                "  info                       identity, buses, latency and tail\n"
                "  params                     index, ID, name, default (normalised) and default text\n"
                "  render --out F.wav [--midi-out F.mid] [--seconds S] [--rate R] [--block N]\n"
                "         [--midi IN.mid | --notes 60@0:0.5,64@1] [--set id=value ...] [--tempo BPM]\n"
                "         [--scene 0-15]\n"
                "  state  [--from F] [--file F]  start from plug-in state F; save, load into a fresh\n"
                "                             instance, render a block, compare\n"
                "  editor --out F.png [--wait MS] [--set id=value ...]\n"
                "                             open the editor in a window, let it paint, capture it (needs X)\n",
                stderr);
    return 2;
}

std::unique_ptr<HostSession> open (const Arguments& args, juce::String& error)
{
    const auto path = args.get ("plugin");
    if (path.isEmpty())
    {
        error = "no plug-in given";
        return nullptr;
    }
    const auto rate = args.get ("rate", "48000").getDoubleValue();
    const auto block = args.get ("block", "512").getIntValue();
    return HostSession::load (juce::File::getCurrentWorkingDirectory().getChildFile (path), rate, juce::jmax (1, block), error);
}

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
        const auto defaultValue = own.parameter->getDefaultValue();
        print (juce::String (own.hostIndex) + "\t" + own.id + "\t" + own.parameter->getName (256) + "\t"
               + juce::String (defaultValue, 6) + "\t" + own.parameter->getText (defaultValue, 256));
    }
    return 0;
}

int render (HostSession& session, const Arguments& args)
{
    RenderRequest request;
    request.seconds = args.get ("seconds", "4").getDoubleValue();
    request.tempo = args.get ("tempo", "0").getDoubleValue();

    if (const auto midiPath = args.get ("midi"); midiPath.isNotEmpty())
    {
        juce::FileInputStream in (juce::File::getCurrentWorkingDirectory().getChildFile (midiPath));
        juce::MidiFile file;
        if (! in.openedOk() || ! file.readFrom (in))
            return fail ("cannot read MIDI file " + midiPath);
        file.convertTimestampTicksToSeconds();
        for (int t = 0; t < file.getNumTracks(); ++t)
            request.input.addSequence (*file.getTrack (t), 0.0);
        request.input.sort();
    }
    else if (const auto notes = args.get ("notes"); notes.isNotEmpty())
    {
        request.input = toSequence (parseNoteList (notes));
    }

    // A scene is chosen as a host chooses one: through the plug-in's state, then a reset.
    if (const auto scene = args.get ("scene"); scene.isNotEmpty())
    {
        const auto current = session.savePluginState();
        auto tree = juce::AudioProcessor::getXmlFromBinary (current.getData(), (int) current.getSize());
        if (tree == nullptr)
            return fail ("the plug-in wrote no state to choose a scene in");
        tree->setAttribute ("scene", scene.getIntValue());
        juce::MemoryBlock chosen;
        juce::AudioProcessor::copyXmlToBinary (*tree, chosen);
        session.loadPluginState (chosen);
    }

    for (const auto& assignment : args.all ("set"))
        request.plainValues.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                                          assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());

    const auto result = session.render (request);
    if (! result.ok)
        return fail (result.error);

    const auto outPath = args.get ("out", "kinetara-render.wav");
    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    if (! writeWav (outFile, result.audio, session.sampleRate()))
        return fail ("cannot write " + outPath);

    if (const auto midiOut = args.get ("midi-out"); midiOut.isNotEmpty())
        if (! writeMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (midiOut), result.midi, request.tempo))
            return fail ("cannot write " + midiOut);

    float peak = 0.0f;
    bool finite = true;
    for (int ch = 0; ch < result.audio.getNumChannels(); ++ch)
    {
        peak = juce::jmax (peak, result.audio.getMagnitude (ch, 0, result.audio.getNumSamples()));
        for (int i = 0; i < result.audio.getNumSamples(); ++i)
            finite = finite && std::isfinite (result.audio.getSample (ch, i));
    }

    int noteOns = 0;
    for (const auto* event : result.midi)
        noteOns += event->message.isNoteOn() ? 1 : 0;

    print ("rendered\t" + juce::String (request.seconds, 3) + " s\t" + juce::String (result.audio.getNumChannels()) + " channels");
    print ("peak\t" + juce::String (peak, 6) + (finite ? "" : "\tNON-FINITE"));
    print ("midi notes\t" + juce::String (noteOns));
    print ("wall time\t" + juce::String (result.wallSeconds, 4) + " s");
    print ("real-time factor\t" + juce::String (result.realTimeFactor, 2) + "x");
    print ("wrote\t" + outFile.getFullPathName());
    return finite ? 0 : 1;
}

void renderOneBlock (HostSession& session)
{
    RenderRequest request;
    request.seconds = session.blockSize() / session.sampleRate();
    session.render (request);
}

int state (HostSession& session, const Arguments& args)
{
    // A plug-in state to start from, such as a project with barriers and poses.
    if (const auto from = args.get ("from"); from.isNotEmpty())
    {
        juce::MemoryBlock pluginState;
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (from).loadFileAsData (pluginState))
            return fail ("cannot read " + from);
        session.loadPluginState (pluginState);
        renderOneBlock (session);
    }

    auto own = session.ownParameters();

    // Move a few parameters off their defaults so that the round trip proves something.
    int changed = 0;
    for (size_t i = 0; i < own.size() && changed < 8; i += own.size() / 8 + 1, ++changed)
    {
        auto* p = own[i].parameter;
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.75f : 0.25f);
    }

    const auto saved = session.saveState();
    if (const auto file = args.get ("file"); file.isNotEmpty())
        juce::File::getCurrentWorkingDirectory().getChildFile (file).replaceWithData (saved.getData(), saved.getSize());

    juce::String error;
    auto fresh = HostSession::load (session.description().fileOrIdentifier, session.sampleRate(), session.blockSize(), error);
    if (fresh == nullptr)
        return fail (error);
    fresh->loadState (saved);
    renderOneBlock (*fresh); // what the first block applies is what a save then writes

    // Compare plain values as each instance's own state reports them.
    const auto before = parameterValuesInState (saved);
    const auto after = parameterValuesInState (fresh->saveState());
    int mismatches = before.size() == after.size() && ! before.empty() ? 0 : 1;
    for (const auto& [id, value] : before)
    {
        const auto it = after.find (id);
        if (it == after.end() || it->second != value)
            if (++mismatches <= 10)
                print ("mismatch\t" + id);
    }

    const auto reloadedState = fresh->saveState();
    for (const auto* tag : { "LAB_PROJECT", "WAVE_POSES" })
    {
        const auto before = pluginStateChild (saved, tag);
        const auto after = pluginStateChild (reloadedState, tag);
        const bool same = before == nullptr ? after == nullptr : after != nullptr && before->isEquivalentTo (after.get(), false);
        print (juce::String (tag) + "\t" + (before == nullptr ? "absent" : "present") + "\t" + (same ? "ok" : "FAILED"));
        mismatches += same ? 0 : 1;
    }

    print ("state bytes\t" + juce::String ((juce::int64) saved.getSize()));
    print ("parameters\t" + juce::String ((int) own.size()));
    print ("round trip\t" + juce::String (mismatches == 0 ? "ok" : "FAILED"));
    return mismatches == 0 ? 0 : 1;
}

#if JUCE_WINDOWS
// Writes the window's client area as the screen shows it (the plug-in's child window included) to a PNG.
bool captureWindow (void* nativeHandle, const juce::File& file)
{
    const auto window = static_cast<HWND> (nativeHandle);
    RECT area {};
    if (! GetClientRect (window, &area) || area.right <= 0 || area.bottom <= 0)
        return false;

    POINT origin {};
    ClientToScreen (window, &origin);
    const int width = area.right, height = area.bottom;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const auto screen = GetDC (nullptr);
    const auto memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    juce::Image image (juce::Image::RGB, width, height, false);

    if (bitmap != nullptr)
    {
        const auto previous = SelectObject (memory, bitmap);
        copied = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
        GdiFlush();

        if (copied)
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
            {
                const auto* row = static_cast<const juce::uint8*> (bits) + (size_t) y * (size_t) width * 4;
                for (int x = 0; x < width; ++x)
                    pixels.setPixelColour (x, y, juce::Colour (row[4 * x + 2], row[4 * x + 1], row[4 * x]));
            }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    if (! copied)
        return false;

    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
#endif
} // namespace

// The editor command runs as a JUCE application: JUCE installs its X error handlers only for one,
// and without them the first window on a display without a window manager ends the process.
class EditorApplication final : public juce::JUCEApplicationBase,
                                private juce::Timer
{
public:
    static inline const Arguments* arguments = nullptr;

    const juce::String getApplicationName() override { return "kinetara-host"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String&) override
    {
        const auto& args = *arguments;
        juce::String error;
        session = open (args, error);
        if (session == nullptr)
            return finish (fail (error));

        for (const auto& assignment : args.all ("set"))
            if (! session->setPlainValue (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                                          assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue()))
                return finish (fail ("no parameter " + assignment));

        auto* editor = session->plugin().createEditorIfNeeded();
        if (editor == nullptr)
            return finish (fail ("the plug-in made no editor"));

        window = std::make_unique<juce::Component> ("Kinetara editor");
        window->setOpaque (true);
        window->addAndMakeVisible (editor);
        window->setBounds (0, 0, editor->getWidth(), editor->getHeight());
        window->addToDesktop (0);
        window->setVisible (true);

        outFile = juce::File::getCurrentWorkingDirectory().getChildFile (args.get ("out", "kinetara-editor.png"));
        startTimer (juce::jmax (100, args.get ("wait", "1500").getIntValue()));
    }

    void shutdown() override
    {
        window.reset();
        session.reset();
    }

private:
    void timerCallback() override
    {
        stopTimer();
        auto* editor = session->plugin().getActiveEditor();
        auto* peer = window->getPeer();
        if (editor == nullptr || peer == nullptr)
            return finish (fail ("the editor window did not open"));

       #if JUCE_WINDOWS
        if (! captureWindow (peer->getNativeHandle(), outFile))
            return finish (fail ("capture failed: " + outFile.getFullPathName()));
       #else
        // The hosted editor lives in the plug-in's own X window inside ours; capture from the server.
        const auto windowId = juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle());
        juce::ChildProcess capture;
        const juce::StringArray command { "import", "-window", "0x" + windowId, outFile.getFullPathName() };
        if (! capture.start (command) || ! capture.waitForProcessToFinish (20000) || capture.getExitCode() != 0
            || ! outFile.existsAsFile())
            return finish (fail ("capture failed: " + command.joinIntoString (" ") + "\n" + capture.readAllProcessOutput()));
       #endif

        // A painted editor fills the window and shows more than its background colour.
        const auto image = juce::ImageFileFormat::loadFrom (outFile);
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                colours.insert (image.getPixelAt (x, y).getARGB());

        print ("editor size\t" + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));
        print ("image size\t" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()));
        print ("colours\t" + juce::String ((int) colours.size()));
        print ("wrote\t" + outFile.getFullPathName());
        const bool painted = image.getWidth() == editor->getWidth() && image.getHeight() == editor->getHeight()
                             && colours.size() > 8;
        finish (painted ? 0 : fail ("the captured window is not the painted editor"));
    }

    void finish (int code)
    {
        setApplicationReturnValue (code);
        quit();
    }

    std::unique_ptr<HostSession> session;
    std::unique_ptr<juce::Component> window;
    juce::File outFile;
};

int main (int argc, char** argv)
{
    const auto args = parse (argc, argv);
    if (args.command.isEmpty() || args.command == "--help" || args.command == "help")
        return usage();

    if (args.command == "editor")
    {
        EditorApplication::arguments = &args;
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new EditorApplication(); };
       #if JUCE_WINDOWS
        return juce::JUCEApplicationBase::main(); // JUCE reads the Windows command line itself
       #else
        return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
       #endif
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    auto session = open (args, error);
    if (session == nullptr)
        return fail (error);

    if (args.command == "info")   return info (*session);
    if (args.command == "params") return params (*session);
    if (args.command == "render") return render (*session, args);
    if (args.command == "state")  return state (*session, args);
    return usage();
}
