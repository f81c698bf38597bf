#include "EditorDriver.h"

#include "PluginLibrary.h"
#include "WindowInput.h"
#include "../common/CommandLine.h"
#include "editor/EditorGeometry.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/resource.h>
#endif

#include <cstdio>
#include <ctime>
#include <deque>
#include <unordered_set>

namespace kinetara::host
{
namespace
{
    // A run that cannot go on for a reason other than its command line: exit code 1.
    struct Failure : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    void print (const juce::String& text)
    {
        std::fputs (text.toRawUTF8(), stdout);
        std::fputc ('\n', stdout);
        std::fflush (stdout);
    }

   #if JUCE_WINDOWS
    double fileTimeSeconds (const FILETIME& t)
    {
        return (double) ((juce::uint64) t.dwHighDateTime << 32 | t.dwLowDateTime) * 1.0e-7;
    }
   #endif

    // User and system time of every thread of this process so far.
    double processCpuSeconds()
    {
       #if JUCE_WINDOWS
        FILETIME created, exited, kernel, user;
        if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
            return 0.0;
        return fileTimeSeconds (kernel) + fileTimeSeconds (user);
       #else
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
       #endif
    }

    // User and system time of the calling thread so far.
    double threadCpuSeconds()
    {
       #if JUCE_WINDOWS
        FILETIME created, exited, kernel, user;
        if (! GetThreadTimes (GetCurrentThread(), &created, &exited, &kernel, &user))
            return 0.0;
        return fileTimeSeconds (kernel) + fileTimeSeconds (user);
       #else
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
       #endif
    }

    // The host's audio thread: one block each time its turn comes on the wall clock.
    class BlockThread final : public juce::Thread
    {
    public:
        BlockThread (juce::AudioPluginInstance& p, double sampleRate, int blockSize, const juce::MidiMessageSequence& input)
            : juce::Thread ("kinetara-host blocks"), plugin (p), rate (sampleRate), block (blockSize), notes (input)
        {
        }

        void run() override
        {
            juce::AudioBuffer<float> buffer (juce::jmax (1, plugin.getTotalNumOutputChannels()), block);
            juce::MidiBuffer midi;
            const double started = juce::Time::getMillisecondCounterHiRes();
            int nextNote = 0;
            for (juce::int64 n = 0; ! threadShouldExit(); ++n)
            {
                const double blockStart = (double) (n * block) / rate;
                const double wait = started + 1000.0 * blockStart - juce::Time::getMillisecondCounterHiRes();
                if (wait > 1.0)
                    juce::Thread::wait ((int) wait);
                if (threadShouldExit())
                    break;

                buffer.clear();
                midi.clear();
                const double blockEnd = (double) ((n + 1) * block) / rate;
                while (nextNote < notes.getNumEvents())
                {
                    const auto& message = notes.getEventPointer (nextNote)->message;
                    if (message.getTimeStamp() >= blockEnd)
                        break;
                    midi.addEvent (message, juce::jlimit (0, block - 1, (int) std::floor (message.getTimeStamp() * rate) - (int) (n * block)));
                    ++nextNote;
                }
                plugin.processBlock (buffer, midi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, block));
                for (const auto metadata : midi)
                    noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
                ++blocks;
            }
            cpuSeconds = threadCpuSeconds();
        }

        // What the plug-in gave back, read once the thread has stopped.
        juce::int64 blocks = 0;
        float peak = 0.0f;
        int noteOns = 0;
        double cpuSeconds = 0.0;

    private:
        juce::AudioPluginInstance& plugin;
        const double rate;
        const int block;
        const juce::MidiMessageSequence notes;
    };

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

    juce::String captureTo (juce::ComponentPeer& peer, const juce::File& file)
    {
       #if JUCE_WINDOWS
        return captureWindow (peer.getNativeHandle(), file) ? juce::String() : "capture failed: " + file.getFullPathName();
       #else
        // The hosted editor lives in the plug-in's own X window inside ours; capture from the server.
        const auto windowId = juce::String::toHexString ((juce::pointer_sized_int) peer.getNativeHandle());
        juce::ChildProcess capture;
        const juce::StringArray command { "import", "-window", "0x" + windowId, file.getFullPathName() };
        if (! capture.start (command) || ! capture.waitForProcessToFinish (20000) || capture.getExitCode() != 0
            || ! file.existsAsFile())
            return "capture failed: " + command.joinIntoString (" ") + "\n" + capture.readAllProcessOutput();
        return {};
       #endif
    }

    int countColours (const juce::Image& image)
    {
        std::unordered_set<juce::uint32> colours;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (pixels.getPixelColour (x, y).getARGB());
        return (int) colours.size();
    }

    const char* const laboratoryNames[] { "Particle Lab", "Wave Tank", "Sound Waves", "Experiments" };
} // namespace

juce::Point<int> expectedEditorSize()
{
    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = display->userArea;
    return initialEditorSize (userArea);
}

struct EditorDriver::Impl final : private juce::Timer
{
    using Kind = EditorStep::Kind;

    struct Action
    {
        std::function<void()> run;
        int pauseAfterMs = 0;
        std::function<bool()> ready;   // when set, the action waits at the front of the queue until it holds
    };

    Impl (HostSession& s, EditorRun r, std::function<void (int)> f) : session (s), run (std::move (r)), finished (std::move (f)) {}

    ~Impl() override
    {
        stopTimer();
        stopBlocks();
        window.reset();
    }

    void start()
    {
        try
        {
            editor = session.plugin().createEditorIfNeeded();
            if (editor == nullptr)
                throw Failure ("the plug-in made no editor");

            window = std::make_unique<juce::Component> ("Kinetara editor");
            window->setOpaque (true);
            window->addAndMakeVisible (editor);
            window->setBounds (0, 0, editor->getWidth(), editor->getHeight());
            window->addToDesktop (0);
            window->setVisible (true);
            auto* peer = window->getPeer();
            if (peer == nullptr)
                throw Failure ("the editor window did not open");
            if (run.size.has_value())
                resize (*run.size);

            if (std::any_of (run.steps.begin(), run.steps.end(), [] (const auto& s) { return s.isInput(); }))
            {
                std::string error;
                input = WindowInput::open (peer->getNativeHandle(), error);
                if (input == nullptr)
                    throw Failure (error);
            }

            auto& plugin = session.plugin();
            plugin.setPlayHead (nullptr);
            plugin.setNonRealtime (false);
            plugin.prepareToPlay (session.sampleRate(), session.blockSize());
            blocks = std::make_unique<BlockThread> (plugin, session.sampleRate(), session.blockSize(), run.notes);
            blocks->startThread();

            runStarted = now();
            cpuAtStart = processCpuSeconds();
            due = now() + run.millisecondsBeforeFirstStep;
            startTimer (4);
        }
        catch (const Failure& e)
        {
            end (1, e.what());
        }
    }

private:
    static double now() { return juce::Time::getMillisecondCounterHiRes(); }

    void timerCallback() override
    {
        try
        {
            while (now() >= due)
            {
                if (actions.empty())
                {
                    if (nextStep == run.steps.size())
                        return finishRun();
                    expand (run.steps[nextStep++]);
                    continue;
                }
                if (const auto& ready = actions.front().ready; ready && ! ready())
                    return;
                auto action = std::move (actions.front());
                actions.pop_front();
                action.run();
                due = now() + action.pauseAfterMs;
            }
        }
        catch (const cli::UsageError& e)
        {
            end (cli::usageExitCode, e.what());
        }
        catch (const Failure& e)
        {
            end (1, e.what());
        }
    }

    // ---------------------------------------------------------------------------------------------
    bool parameterOn (const char* id)
    {
        auto* p = session.parameterById (id);
        return p != nullptr && p->getValue() >= 0.5f;
    }

    bool parameterAboveFirst (const char* id)
    {
        auto* p = session.parameterById (id);
        return p != nullptr && p->getValue() > 0.0f;
    }

    // What the window shows, as the editor decides it from the same parameters. The tool cannot see
    // a take replaying; the guide is as the width decides until a click on its button opens it, and
    // the waveguide's effects page shows from a click on "Effects" to the next.
    geometry::EditorView currentView()
    {
        using geometry::Laboratory;
        geometry::EditorView view;
        view.width = editor->getWidth();
        view.height = editor->getHeight();
        view.laboratory = parameterOn ("soundWavesActive") ? Laboratory::soundWaves
                          : parameterOn ("workshopActive") ? Laboratory::experiments
                          : parameterOn ("lab")            ? Laboratory::waveTank
                                                           : Laboratory::particleLab;
        view.guideOpen = guideShown.value_or (geometry::guideOpensByDefault (view.width));
        view.running = parameterOn ("run");
        view.soundGuide = parameterOn ("soundGuide");
        view.guideEffectsShown = effectsShown;
        view.guideEffectChosen = parameterAboveFirst ("guideFxType") || parameterAboveFirst ("guideFxAdditional");
        view.playKeys = parameterOn ("soundPlayKeys");
        view.libraryPage = libraryPage;
        view.labPage = labPage;
        view.rulesSection = rulesSection;
        view.motionShown = motionShown;
        view.spherePhysics = spherePhysics;
        view.tankPage = tankPage;
        view.tankRouting = tankRouting;
        view.gravityField = ! parameterAboveFirst ("field");
        return view;
    }

    // A button whose row depends on what the frame geometry cannot know (the room, the scene, a
    // selection): the plug-in's editor says where it shows it.
    std::optional<geometry::Box> shownButton (const EditorStep& step)
    {
        if (library == nullptr)
        {
            library = std::make_unique<InProcessLibrary>();
            if (juce::String error; ! library->open (run.bundle, error))
                throw Failure (step.label + ": " + error.toStdString());
        }
        int32_t box[4] {};
        const int count = library->api->shownButton (step.text.c_str(), box);
        if (count > 1)
            stepError (step, std::to_string (count) + " buttons show " + cli::inQuotes (step.text) + " in the window now");
        if (count == 0)
            return std::nullopt;
        return geometry::Box { box[0], box[1], box[2], box[3] };
    }

    juce::Point<int> checkedPoint (const EditorStep& step, int x, int y)
    {
        const int w = editor->getWidth(), h = editor->getHeight();
        if (x < 0 || y < 0 || x >= w || y >= h)
            stepError (step, "the point " + std::to_string (x) + ", " + std::to_string (y) + " is outside the window ("
                                 + std::to_string (w) + " x " + std::to_string (h) + ")");
        return { x, y };
    }

    void add (std::function<void()> action, int pauseAfterMs) { actions.push_back ({ std::move (action), pauseAfterMs, {} }); }

    // Waits until the window has drawn what the input so far caused. The plug-in reads its X
    // events on this thread between its frames, at worst only with the frame after next, and the
    // editor may show the change on its next tick: the fourth frame drawn after the input shows
    // it, however slowly a loaded machine draws. A window that draws nothing for 10 s has nothing
    // new to show, so the step then goes on rather than fail; a shorter limit let a stall of a
    // second or two on a busy machine capture the window as it was before the click.
    void addSettle (int pauseAfterMs)
    {
        add ([this]
             {
                 inputEnded = now();
                 framesAtInput = input->framesDrawn();
             },
             pauseAfterMs);
        actions.push_back ({ [] {}, 0, [this]
                             {
                                 // A laboratory button's click shows once the plug-in has switched,
                                 // which a slow machine may take longer than a few frames to do.
                                 const bool switched = ! laboratoryAsked || currentView().laboratory == *laboratoryAsked;
                                 const double waited = now() - inputEnded;
                                 return (switched && input->framesDrawn() - framesAtInput >= framesAfterInput)
                                        || waited >= settleLimitMs;
                             } });
    }

    // An input step followed by a capture, or by a press whose button the window's state places,
    // ends once the window shows what it caused; before other steps it keeps its pace (two clicks
    // stay a double-click).
    void addEnd (int pauseAfterMs)
    {
        const auto next = nextStep < run.steps.size() ? run.steps[nextStep].kind : Kind::wait;
        if (next == Kind::capture || next == Kind::press)
            addSettle (pauseAfterMs);
        else
            add ([] {}, pauseAfterMs);
    }

    void addModifiers (const EditorStep& step, bool down)
    {
        for (const auto& m : step.modifiers)
            add ([this, m = m.toStdString(), down] { input->modifier (m, down); }, 0);
    }

    void addClick (const EditorStep& step, juce::Point<int> p)
    {
        // A click on the guide's button opens the guide and one on its "Hide" closes it: the frame
        // then lays out as the user chose.
        const auto view = currentView();
        if (const auto guide = geometry::findNamedControl ("Guide")->bounds (view); guide.has_value() && guide->contains (p))
            guideShown = true;
        if (const auto hide = geometry::findNamedControl ("Hide")->bounds (view); hide.has_value() && hide->contains (p))
            guideShown = false;
        if (const auto effects = geometry::findNamedControl ("Effects")->bounds (view); effects.has_value() && effects->contains (p))
            effectsShown = ! effectsShown;
        // The page and section buttons open their pages, whose own buttons the names then find.
        const auto on = [&] (const char* name)
        {
            const auto box = geometry::findNamedControl (name)->bounds (view);
            return box.has_value() && box->contains (p);
        };
        for (int i = 0; i < (int) std::size (laboratoryNames); ++i)
            if (on (laboratoryNames[i]))
                laboratoryAsked = (geometry::Laboratory) i;
        using LabPage = geometry::EditorView::LabPage;
        const bool particleLab = view.laboratory == geometry::Laboratory::particleLab;
        for (const auto& [name, page] : { std::pair { "Physics", LabPage::physics }, std::pair { "Rules", LabPage::rules },
                                          std::pair { "Sound", LabPage::sound }, std::pair { "Routing", LabPage::routing } })
            if (particleLab && on (name))
                labPage = page;
        for (const auto* name : { "Tank", "Surface", "Osc.", "Pickups", "Sound", "Routing" })
            if (view.laboratory == geometry::Laboratory::waveTank && on (name))
            {
                tankPage = juce::String (name) == "Tank";
                tankRouting = juce::String (name) == "Routing";
            }
        int section = 0;
        for (const auto* name : { "Environment", "Particles", "Wind", "Collisions" })
        {
            if (on (name))
                rulesSection = section;
            ++section;
        }
        if (on ("Motion / sphere") || on ("Event routing"))
            motionShown = ! motionShown;
        if (on ("Sphere physics") || on ("Motion routing"))
            spherePhysics = ! spherePhysics;
        // The browser opens over the editor from its buttons and closes from its own.
        for (const auto& [name, page] : { std::pair { "Browse", 0 }, std::pair { "About", 1 }, std::pair { "Close", -1 }, std::pair { "Open", -1 } })
            if (const auto box = geometry::findNamedControl (name)->bounds (view); box.has_value() && box->contains (p))
                libraryPage = page;

        pointerInWindow = true;
        add ([this, p] { input->moveTo (p.x, p.y); }, 15);
        addModifiers (step, true);
        add ([this] { input->leftButton (true); }, 25);
        add ([this] { input->leftButton (false); }, 0);
        addModifiers (step, false);
        addEnd (60);
    }

    void expand (const EditorStep& step)
    {
        switch (step.kind)
        {
            case Kind::click:
                addClick (step, checkedPoint (step, step.x, step.y));
                break;

            case Kind::press:
            {
                const auto view = currentView();
                const auto* control = geometry::findNamedControl (step.text);
                const auto box = control->bounds != nullptr ? control->bounds (view) : shownButton (step);
                if (! box.has_value())
                    stepError (step, cli::inQuotes (step.text) + " is not shown in the window now (the "
                                         + laboratoryNames[(int) view.laboratory] + " is)");
                addClick (step, checkedPoint (step, box->getCentreX(), box->getCentreY()));
                break;
            }

            case Kind::drag:
            {
                const auto from = checkedPoint (step, step.x, step.y);
                const auto to = checkedPoint (step, step.x2, step.y2);
                pointerInWindow = true;
                add ([this, from] { input->moveTo (from.x, from.y); }, 15);
                add ([this] { input->leftButton (true); }, 30);
                // Moves every 16 ms, as a mouse reports them, and the release right after the last:
                // the pointer is let go while it moves.
                const int moves = juce::jmax (1, step.milliseconds / 16);
                for (int i = 1; i <= moves; ++i)
                {
                    const auto p = from + ((to - from).toFloat() * ((float) i / (float) moves)).roundToInt();
                    add ([this, p] { input->moveTo (p.x, p.y); }, i < moves ? step.milliseconds / moves : 0);
                }
                add ([this] { input->leftButton (false); }, 0);
                addEnd (60);
                break;
            }

            case Kind::key:
                if (juce::String (step.key).equalsIgnoreCase ("escape"))
                    libraryPage = -1;
                else if (juce::String (step.key).equalsIgnoreCase ("f") && ! step.modifiers.isEmpty())
                    libraryPage = 0;
                // The key goes to the focused control, or to the editor when none has the focus.
                // Without a window manager X sends keys to the window under the pointer.
                if (! pointerInWindow)
                    add ([this] { input->moveTo (editor->getWidth() - 2, editor->getHeight() - 2); }, 15);
                pointerInWindow = true;
                add ([this]
                     {
                         if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
                             editor->grabKeyboardFocus();
                     },
                     15);
                addModifiers (step, true);
                add ([this, key = step.key] { input->key (key, true); }, 20);
                add ([this, key = step.key] { input->key (key, false); }, 0);
                addModifiers (step, false);
                addEnd (60);
                break;

            case Kind::type:
                for (const char c : step.text)
                    add ([this, c, &step]
                         {
                             if (! input->character (c))
                                 stepError (step, "the keyboard has no key for " + cli::inQuotes (std::string (1, c)));
                         },
                         25);
                addEnd (60);
                break;

            case Kind::wait:
                add ([] {}, step.milliseconds);
                break;

            case Kind::size:
                add ([this, &step] { resize ({ step.x, step.y }); }, 300);
                add ([this, &step]
                     {
                         if (editor->getWidth() != step.x || editor->getHeight() != step.y)
                             throw Failure (step.label + ": the editor took " + std::to_string (editor->getWidth()) + " x "
                                            + std::to_string (editor->getHeight()) + " instead");
                     },
                     0);
                break;

            case Kind::capture:
                add ([this, &step] { capture (step); }, 30);
                break;
        }
    }

    void resize (juce::Point<int> size)
    {
        // The host's side of the plug-in's view hands the size to the plug-in, which may adjust it.
        editor->setSize (size.x, size.y);
        window->setSize (editor->getWidth(), editor->getHeight());
    }

    void capture (const EditorStep& step)
    {
        auto* peer = window->getPeer();
        if (peer == nullptr)
            throw Failure (step.label + ": the editor window is gone");

        // Captured apart and kept; written to the target once the whole run has succeeded.
        auto temporary = std::make_unique<juce::TemporaryFile> (".png");
        if (const auto problem = captureTo (*peer, temporary->getFile()); problem.isNotEmpty())
            throw Failure (step.label + ": " + problem.toStdString());

        // A painted editor fills the window and shows more than its background colour.
        const auto image = juce::ImageFileFormat::loadFrom (temporary->getFile());
        const int colours = image.isValid() ? countColours (image) : 0;
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        if (! screen.contains (window->getScreenBounds()))
            throw Failure (step.label + ": the window (" + std::to_string (editor->getWidth()) + " x "
                           + std::to_string (editor->getHeight()) + ") does not fit on the screen ("
                           + std::to_string (screen.getWidth()) + " x " + std::to_string (screen.getHeight())
                           + "); give the display a larger screen, such as xvfb-run -s \"-screen 0 1920x1080x24\"");
        if (image.getWidth() != editor->getWidth() || image.getHeight() != editor->getHeight() || colours <= 8)
            throw Failure (step.label + ": the captured window is not the painted editor ("
                           + std::to_string (image.getWidth()) + " x " + std::to_string (image.getHeight()) + ", "
                           + std::to_string (colours) + " colours); nothing written");

        print ("capture\t" + step.file.getFullPathName() + "\t" + juce::String (image.getWidth()) + " x "
               + juce::String (image.getHeight()) + "\t" + juce::String (colours) + " colours");
        juce::MemoryBlock png;
        if (! temporary->getFile().loadFileAsData (png))
            throw Failure (step.label + ": the capture cannot be read back");
        stage ("capture", step.file, std::move (png));
    }

    void stage (const std::string& option, const juce::File& target, juce::MemoryBlock data)
    {
        // A later capture to the same file replaces the earlier one.
        staged.erase (std::remove_if (staged.begin(), staged.end(), [&] (const auto& s) { return s.first.file() == target; }),
                      staged.end());
        try
        {
            staged.emplace_back (cli::OutputPath::check (option, target), std::move (data));
        }
        catch (const cli::UsageError& e)
        {
            throw Failure (e.what());
        }
    }

    void writeParameters()
    {
        juce::String text;
        for (const auto& own : session.ownParameters())
        {
            const auto value = own.parameter->getValue();
            text << own.hostIndex << "\t" << own.id << "\t" << own.parameter->getName (256) << "\t" << juce::String (value, 6)
                 << "\t" << own.parameter->getText (value, 256) << "\n";
        }
        const auto bytes = text.toStdString();
        stage ("params-out", run.paramsOut, juce::MemoryBlock (bytes.data(), bytes.size()));
    }

    void finishRun()
    {
        stopTimer();
        stopBlocks (true);
        if (run.paramsOut != juce::File())
            writeParameters();
        for (auto& [target, data] : staged)
        {
            juce::String error;
            if (! cli::writeData (target, data, error))
                throw Failure (error.toStdString());
            print ("wrote\t" + target.shown());
        }
        staged.clear();
        finished (0);
    }

    void end (int code, const std::string& message)
    {
        stopTimer();
        stopBlocks();
        staged.clear();   // nothing was written yet
        std::fprintf (stderr, "kinetara-host: %s\n", message.c_str());
        finished (code);
    }

    // With report, prints what the plug-in played, as render does.
    void stopBlocks (bool report = false)
    {
        if (blocks == nullptr)
            return;
        blocks->stopThread (5000);
        if (report)
        {
            print ("blocks\t" + juce::String (blocks->blocks) + "\t"
                   + juce::String ((double) blocks->blocks * session.blockSize() / session.sampleRate(), 2) + " s");
            print ("peak\t" + juce::String (blocks->peak, 6));
            print ("midi notes\t" + juce::String (blocks->noteOns));
            // Every thread of the process over the window's run but the blocks' own.
            const double wallSeconds = (now() - runStarted) / 1000.0;
            const auto share = [wallSeconds] (double seconds) { return juce::String (juce::roundToInt (100.0 * seconds / wallSeconds)); };
            if (wallSeconds > 0.0)
            {
                print ("editor cpu " + share (processCpuSeconds() - cpuAtStart - blocks->cpuSeconds) + "% of one core");
                print ("audio cpu " + share (blocks->cpuSeconds) + "% of one core");
            }
        }
        blocks.reset();
        session.plugin().releaseResources();
    }

    HostSession& session;
    EditorRun run;
    std::function<void (int)> finished;
    juce::AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<BlockThread> blocks;
    std::unique_ptr<WindowInput> input;
    std::unique_ptr<InProcessLibrary> library;
    size_t nextStep = 0;
    std::deque<Action> actions;
    double due = 0.0;
    double runStarted = 0.0, cpuAtStart = 0.0;
    std::optional<bool> guideShown;   // as the width decides until the user opens or hides it
    bool effectsShown = false;
    int libraryPage = -1;   // the experiment browser: -1 hidden, 0 search, 1 about card
    // The pages as the clicks opened them.
    geometry::EditorView::LabPage labPage = geometry::EditorView::LabPage::physics;
    int rulesSection = 0;
    bool motionShown = false, spherePhysics = false, tankPage = true, tankRouting = false;
    bool pointerInWindow = false;
    // When the last input was sent and how many frames the window had drawn by then.
    static constexpr int framesAfterInput = 4, settleLimitMs = 10000;
    std::optional<geometry::Laboratory> laboratoryAsked;   // by the last click on a laboratory's button
    double inputEnded = 0.0;
    int framesAtInput = 0;
    std::vector<std::pair<cli::OutputPath, juce::MemoryBlock>> staged;

    friend class EditorDriver;
};

EditorDriver::EditorDriver (HostSession& session, EditorRun run, std::function<void (int)> finished)
    : impl (std::make_unique<Impl> (session, std::move (run), std::move (finished)))
{
}

EditorDriver::~EditorDriver() = default;

void EditorDriver::start()
{
    impl->start();
}
} // namespace kinetara::host
