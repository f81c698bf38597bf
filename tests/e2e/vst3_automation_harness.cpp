// Drives the built VST3 module the way a host does, with automation points inside blocks, and
// checks from the plug-in's own output that each point takes effect at its sample offset.
//
// Usage: vst3_automation_harness <module .so or .vst3 bundle>
// Exit codes: 0 passed, 1 failed, 77 skipped (the plug-in stayed silent, so nothing is observable).

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include "support/Vst3PointQueue.h"

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Loads the plug-in module, runs checks on a probe instance, then measures automation by comparing
// rendered samples. Each measurement builds a fresh instance, feeds it the same notes up to a
// chosen block and sends parameter points in that block alone, so the first sample that differs
// from a run without points shows where the automation took effect. main first searches for a
// block that sounds in both halves, because silence would hide a change. The comparison is exact,
// so it rests on two instances with the same input rendering the same samples.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr int maxPrerollBlocks = 1200; // about 12.8 s of host time
constexpr int exitSkipped = 77;

// Host-side objects live on the stack; their reference counts are not used.
#define HARNESS_UNKNOWN(Interface)                                                                  \
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override                          \
    {                                                                                               \
        if (FUnknownPrivate::iidEqual (iid, Interface##_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid)) \
        {                                                                                           \
            *obj = this;                                                                            \
            return kResultOk;                                                                       \
        }                                                                                           \
        *obj = nullptr;                                                                             \
        return kNoInterface;                                                                        \
    }                                                                                               \
    uint32 PLUGIN_API addRef() override { return 1; }                                               \
    uint32 PLUGIN_API release() override { return 1; }

using kinetara::test::PointQueue;
using Changes = kinetara::test::PointQueues;

// What the plug-in reports back (JUCE's component adds its changed parameters here).
class OutputChanges final : public IParameterChanges
{
public:
    HARNESS_UNKNOWN (IParameterChanges)

    int32 PLUGIN_API getParameterCount() override { return 0; }
    IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    // Hands out no queue, so whatever the plug-in wants to report is dropped. The index is still
    // written, so the caller does not read an unset variable.
    IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

// Holds the notes of a single block. The harness pushes straight into the vector and the plug-in
// reads it through getEvent, in the order of insertion.
class Events final : public IEventList
{
public:
    HARNESS_UNKNOWN (IEventList)

    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }
    tresult PLUGIN_API getEvent (int32 index, Event& e) override
    {
        // An index outside the list leaves `e` as it was, and kResultFalse is the only sign of it.
        if (index < 0 || index >= getEventCount())
            return kResultFalse;

        e = events[(size_t) index];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent (Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    std::vector<Event> events;
};

Event noteOn (int pitch)
{
    // Zeroing the event clears the fields not set below, such as the note's length and tuning. The
    // note starts on the first sample of its block, and an ID of -1 tells the plug-in that the
    // host assigned none. The harness sends no matching note-off.
    Event e {};
    e.busIndex = 0;
    e.sampleOffset = 0;
    e.flags = Event::kIsLive;
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = 0;
    e.noteOn.pitch = (int16) pitch;
    e.noteOn.velocity = 0.8f;
    e.noteOn.noteId = -1;
    return e;
}

std::string narrow (const String128 text)
{
    std::string s;

    // A String128 holds 128 UTF-16 units, so the bound ends the loop even if the text has no
    // terminating zero. Each unit outside ASCII becomes one question mark, which means a character
    // stored as a surrogate pair prints as two.
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += text[i] < 128 ? (char) text[i] : '?';

    return s;
}

// JUCE's component names a parameter by the hash of its string ID, without the sign bit.
ParamID juceHostId (const char* id)
{
    int32 hash = 0;

    // Each step multiplies by 31 and adds the next byte. The sum runs in uint32 because it may
    // wrap, which signed arithmetic must not do. For "audio" the steps give 97, 3124, 96944,
    // 3005369 and 93166550, which is 0x058d9bd6; its top bit is clear, so the mask below leaves it
    // alone.
    for (const char* c = id; *c != 0; ++c)
        hash = (int32) (31u * (uint32) hash + (uint32) (unsigned char) *c);

    return (ParamID) hash & 0x7fffffffu;
}

struct Module
{
    // Holds the loaded library and one reference to its factory. main declares its Module before
    // it creates an Instance, so the instances are destroyed first, while the module is still
    // initialised.
    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
    bool (*exitModule)() = nullptr;

    // Finds the binary, maps it, calls the module's entry function and only then asks for the
    // factory, since a VST3 module has to be initialised before its factory is used. `factory` may
    // be used only after this has returned true.
    bool load (std::filesystem::path path)
    {
       #ifdef _WIN32
        // On Windows the binary inside a bundle carries the bundle's full name, extension
        // included. A path that is not a directory is loaded as given.
        if (std::filesystem::is_directory (path))
            path = path / "Contents" / "x86_64-win" / path.filename();

        const auto module = LoadLibraryW (path.c_str());

        if (module == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: error %lu\n", path.string().c_str(), GetLastError());
            return false;
        }

        handle = module;
        auto entry = (bool (PLUGIN_API*) ()) (void*) GetProcAddress (module, "InitDll");
        exitModule = (bool (*)()) (void*) GetProcAddress (module, "ExitDll");
        auto getFactory = (IPluginFactory* (PLUGIN_API*) ()) (void*) GetProcAddress (module, "GetPluginFactory");

        if (entry == nullptr || getFactory == nullptr || ! entry())
            return false;
       #else
        // On Linux the inner binary takes the bundle's stem with .so, so Kinetara.vst3 leads to
        // Kinetara.vst3/Contents/x86_64-linux/Kinetara.so.
        if (std::filesystem::is_directory (path))
            path = path / "Contents" / "x86_64-linux" / (path.stem().string() + ".so");

        // RTLD_NOW resolves the symbols at once, so an undefined function fails here, where
        // dlerror can name it, and not in the middle of a later call. RTLD_LOCAL keeps the
        // module's symbols out of the lookup for libraries loaded afterwards.
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            return false;
        }

        auto entry = (bool (*) (void*)) dlsym (handle, "ModuleEntry");
        exitModule = (bool (*)()) dlsym (handle, "ModuleExit");
        auto getFactory = (IPluginFactory* (PLUGIN_API*) ()) dlsym (handle, "GetPluginFactory");

        // Unlike InitDll on Windows, ModuleEntry takes the library handle as its argument. A
        // missing ModuleExit is tolerated, as the destructor tests for it.
        if (entry == nullptr || getFactory == nullptr || ! entry (handle))
            return false;
       #endif

        factory = getFactory();
        return factory != nullptr;
    }

    ~Module()
    {
        // The factory is code and data of the module, so its reference goes back before the exit
        // function tears the module down.
        if (factory != nullptr)
            factory->release();

        if (exitModule != nullptr)
            exitModule();

        // The module stays mapped: JUCE's message thread may still be winding down.
    }
};

// One fresh plug-in instance, set up and processing.
struct Instance
{
    // Each of these pointers holds a reference of its own, even where several interfaces belong to
    // one object. They start as null so that the destructor can tell how far create() got.
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IConnectionPoint* componentPoint = nullptr;
    IConnectionPoint* controllerPoint = nullptr;

    // Follows the VST3 call order: create and initialise the component, attach the controller,
    // switch on the buses, set up processing, then activate and start. It returns false if the
    // component, its processor interface or the setup fails. A missing controller does not fail
    // it; findParameter reports that later by returning false.
    bool create (IPluginFactory& factory)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};

            // A factory can list controller classes as well, so the category picks out the audio
            // effects. The first one found is used: the loop either breaks after creating it or
            // gives up if that fails.
            if (factory.getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
                continue;

            if (factory.createInstance (info.cid, IComponent_iid, (void**) &component) != kResultOk || component == nullptr)
                return false;

            break;
        }

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return false;

        if (component->queryInterface (IAudioProcessor_iid, (void**) &processor) != kResultOk || processor == nullptr)
            return false;

        TUID controllerId {};

        // The component names the class of its controller, and the factory creates it as a second
        // object. The short-circuit order matters, because the ID is valid only once the first
        // call has succeeded.
        if (component->getControllerClassId (controllerId) == kResultOk
            && factory.createInstance (controllerId, IEditController_iid, (void**) &controller) == kResultOk
            && controller != nullptr)
        {
            controller->initialize (nullptr);

            // As a host does: the two halves learn of each other through their connection points.
            if (component->queryInterface (IConnectionPoint_iid, (void**) &componentPoint) == kResultOk
                && controller->queryInterface (IConnectionPoint_iid, (void**) &controllerPoint) == kResultOk)
            {
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);
            }
        }

        // In VST3 the host switches buses on, and does so while the component is still inactive.
        // These two are the ones process() relies on: one stereo output and the event input that
        // carries the notes.
        component->activateBus (kAudio, kOutput, 0, true);
        component->activateBus (kEvent, kInput, 0, true);

        // The block size given here is the largest the plug-in has to expect, and process()
        // renders exactly that many samples. VST3 allows setupProcessing only while the component
        // is inactive, so it comes before setActive.
        ProcessSetup setup { kRealtime, kSample32, blockSize, sampleRate };

        if (processor->setupProcessing (setup) != kResultOk)
            return false;

        component->setActive (true);
        processor->setProcessing (true);
        return true;
    }

    ~Instance()
    {
        // The points were connected only if both queries succeeded, so they are disconnected under
        // the same condition. Each one found is then released on its own, as the first query may
        // have succeeded without the second.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        if (componentPoint != nullptr)
            componentPoint->release();

        if (controllerPoint != nullptr)
            controllerPoint->release();

        if (processor != nullptr)
        {
            // Processing stops before the component is deactivated, the reverse of the order at
            // the end of create().
            processor->setProcessing (false);
            processor->release();
        }

        if (component != nullptr)
        {
            component->setActive (false);
            component->terminate();
            component->release();
        }

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
    }

    // The ID and title the controller gives the parameter that JUCE names after `id`.
    bool findParameter (const char* id, ParamID& found, std::string& title) const
    {
        // The controller is searched by hashed ID rather than by title or index. `found` and
        // `title` are written only on a match, so after a false result the caller still has its
        // old values.
        const auto wanted = juceHostId (id);

        if (controller == nullptr)
            return false;

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            ParameterInfo info {};

            if (controller->getParameterInfo (i, info) == kResultOk && info.id == wanted)
            {
                found = info.id;
                title = narrow (info.title);
                return true;
            }
        }

        return false;
    }

    // Renders one block and returns it as two channels of blockSize samples. Either argument may
    // be null, which sends an empty list in its place, so the plug-in gets a valid pointer in both
    // cases.
    std::array<std::vector<float>, 2> process (Changes* changes, Events* events)
    {
        // The vectors start at zero, so a channel the plug-in leaves unwritten counts as silence.
        std::array<std::vector<float>, 2> out { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        float* channels[2] { out[0].data(), out[1].data() };

        AudioBusBuffers bus {};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;

        // Apart from the sample rate the context stays zero: no transport or tempo flag is set and
        // the position does not advance from block to block. Runs therefore cannot differ through
        // host time.
        ProcessContext context {};
        context.sampleRate = sampleRate;

        // These stand in for null arguments and must live until the call below returns, because
        // ProcessData holds only pointers.
        Events noEvents;
        Changes noChanges;
        OutputChanges reported;

        ProcessData data {};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = blockSize;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputParameterChanges = changes != nullptr ? changes : &noChanges;
        data.outputParameterChanges = &reported;
        data.inputEvents = events != nullptr ? events : &noEvents;
        data.processContext = &context;

        processor->process (data);
        return out;
    }
};

double energy (const std::array<std::vector<float>, 2>& block, int from, int to)
{
    // Sums the squares of both channels over the half-open range from `from` up to but not
    // including `to`. An empty range gives 0, which is what main gets when two blocks are
    // identical and it measures from blockSize on.
    double sum = 0.0;

    for (const auto& channel : block)
        for (int i = from; i < to; ++i)
            sum += (double) channel[(size_t) i] * channel[(size_t) i];

    return sum;
}

int firstDifference (const std::array<std::vector<float>, 2>& a, const std::array<std::vector<float>, 2>& b)
{
    // Goes through the samples in time order and looks at both channels before moving on, so the
    // result is the earliest offset at which either one differs. The comparison has no tolerance.
    // Identical blocks give blockSize, one past the last valid offset. Both blocks must be full
    // length, so a failed run must not get this far.
    for (int i = 0; i < blockSize; ++i)
        for (size_t c = 0; c < 2; ++c)
            if (a[c][(size_t) i] != b[c][(size_t) i])
                return i;

    return blockSize;
}

// The same input to every instance: a few notes, then the measured block.
std::array<std::vector<float>, 2> run (IPluginFactory& factory, int measuredBlock, Changes* measured, bool& ok)
{
    // The instance lives for this run only, so no note tail or parameter value carries over from
    // another case.
    Instance instance;
    ok = instance.create (factory);

    // The empty result has channels of length zero. Callers have to test `ok` before they index
    // into it.
    if (! ok)
        return {};

    std::array<std::vector<float>, 2> last;

    // The measured block is included and is the last one rendered. With measuredBlock at 70, for
    // example, 71 blocks run, the notes are sent in blocks 0 and 64, and the changes arrive only
    // in block 70.
    for (int b = 0; b <= measuredBlock; ++b)
    {
        Events events;

        // This schedule has to match the one in main's search loop, because the block chosen there
        // is known to sound only under the same notes. At 512 samples and 48 kHz, 64 blocks are
        // about 0.68 s.
        if (b % 64 == 0)
            for (int pitch : { 60, 64, 67 })
                events.events.push_back (noteOn (pitch));

        last = instance.process (b == measuredBlock ? measured : nullptr, &events);
    }

    return last;
}

// What a host reads of each parameter before it offers automation: every parameter of the
// plug-in's own must be automatable, writable, visible and neither a program change nor the bypass;
// the adapter adds one bypass and its MIDI-controller stand-ins.
bool checkParameterFlags (IEditController& controller)
{
    // The IDs left out of the check form one run of 16 times 130, or 2080, from 0x6d636d00 to
    // 0x6d63751f.
    constexpr ParamID midiControllerFirst = 0x6d636d00u, midiControllerCount = 16u * 130u;
    // The count must match exactly, so adding or removing a parameter fails the check until this
    // number is changed with it.
    constexpr int expectedOwn = 2026;
    int own = 0, bypass = 0, wrong = 0;

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info {};
        if (controller.getParameterInfo (i, info) != kResultOk)
        {
            std::fprintf (stderr, "FAIL: no parameter info at index %d\n", i);
            return false;
        }
        if (info.id >= midiControllerFirst && info.id < midiControllerFirst + midiControllerCount)
            continue;
        // The bypass is counted and then skipped, so its other flags are not examined. The final
        // condition asks for exactly one.
        if ((info.flags & ParameterInfo::kIsBypass) != 0)
        {
            ++bypass;
            continue;
        }

        ++own;
        const auto unwanted = ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden | ParameterInfo::kIsProgramChange;
        // The increment sits inside the inner condition, so `wrong` counts all offending
        // parameters while only the first ten are printed.
        if ((info.flags & ParameterInfo::kCanAutomate) == 0 || (info.flags & unwanted) != 0)
            if (++wrong <= 10)
                std::fprintf (stderr, "FAIL: parameter %d \"%s\" has flags 0x%x\n", i, narrow (info.title).c_str(), (unsigned) info.flags);
    }

    std::printf ("%s: %d parameters of the plug-in's own, %d of them not automatable, %d bypass\n",
                 own == expectedOwn && wrong == 0 && bypass == 1 ? "PASS" : "FAIL", own, wrong, bypass);
    return own == expectedOwn && wrong == 0 && bypass == 1;
}

// What the component saves, kept in memory.
class MemoryStream final : public IBStream
{
public:
    HARNESS_UNKNOWN (IBStream)

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamps the request to what is left and treats a negative size as zero. With 10 bytes
        // stored and the position at 8, a request for 4 yields 2. Reading at the end returns
        // kResultOk with a count of 0, so the caller has to look at the count. The subtraction
        // cannot wrap, because seek keeps the position within the stored bytes.
        const auto n = (int32) std::min<size_t> ((size_t) std::max (numBytes, 0), bytes.size() - position);
        std::memcpy (buffer, bytes.data() + position, (size_t) n);
        position += (size_t) n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Grows the buffer only when the write passes its end; otherwise the bytes are overwritten
        // in place. With 10 bytes stored and the position at 8, writing 4 leaves 12.
        if (position + (size_t) numBytes > bytes.size())
            bytes.resize (position + (size_t) numBytes);
        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += (size_t) numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end. The target is clamped between 0
        // and the stored size, so seeking past the end cannot open a gap.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) bytes.size();
        position = (size_t) std::clamp<int64> (base + pos, 0, (int64) bytes.size());
        if (result != nullptr)
            *result = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

    // A std::string can hold zero bytes like any others, which lets savedValue search the raw
    // state as text even if binary data surrounds it.
    std::string bytes;
    size_t position = 0;
};

// The value text the component's saved state holds for a parameter.
std::string savedValue (IComponent& component, const char* id)
{
    MemoryStream stream;
    component.getState (&stream);
    // The match needs the value attribute to follow the id directly, with exactly this spacing and
    // quoting. Including the closing quote of the id prevents a match on a longer ID that begins
    // the same way.
    const auto key = std::string ("<PARAM id=\"") + id + "\" value=\"";
    const auto at = stream.bytes.find (key);
    if (at == std::string::npos)
        return "(absent)";
    // The value runs from just after its opening quote to the next quote. It is returned as text,
    // so the caller compares the saved form exactly and not a rounded number.
    const auto start = at + key.size();
    return stream.bytes.substr (start, stream.bytes.find ('"', start) - start);
}

// A host's value that is not finite, through each door a VST3 host has, changes nothing: the
// parameter keeps the value it had and the output stays finite (an infinity sent with
// setParamNormalized reaches the plug-in clamped, as the range's end). A finite value in each door
// is the control. Returns the number of failed rows.
int checkHostDoor (IPluginFactory& factory)
{
    enum class Door { setParamNormalized, onePoint, afterAFinitePoint };
    const struct { Door door; const char* name; } doors[] = {
        { Door::setParamNormalized, "setParamNormalized" },
        { Door::onePoint, "a queue of one point" },
        { Door::afterAFinitePoint, "a queue ending in it after a finite point" },
    };
    const char* const parameters[] = { "gravity", "innerGateRegister", "ball", "audio" }; // float, int, choice, switch
    // The control row is recognised further down by the "(control)" at the end of its name, and
    // its 0.0 is not what gets sent. Changing that ending would turn the row into a test that
    // expects no change.
    const struct { double value; const char* name; } values[] = {
        { std::numeric_limits<double>::quiet_NaN(), "NaN" },
        { std::numeric_limits<double>::infinity(), "+inf" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
        { 0.0, "a finite value far from the current one (control)" },
    };

    int failures = 0;
    for (const auto& door : doors)
        for (const char* id : parameters)
            for (const auto& v : values)
            {
                // Three doors, four parameters and four values make 48 rows. Each gets its own
                // instance, so a value accepted in one row cannot become the starting point of the
                // next.
                Instance instance;
                ParamID pid = 0;
                std::string title;
                // Ends the whole table at once, and the added 1 makes the result non-zero even if
                // no row had failed before.
                if (! instance.create (factory) || ! instance.findParameter (id, pid, title))
                    return failures + 1;

                Events events;
                events.events.push_back (noteOn (60));
                instance.process (nullptr, &events);
                const auto before = savedValue (*instance.component, id);

                const bool control = std::string (v.name).ends_with ("(control)");
                // The control goes to the far side of the current value: 0.3 leads to 0.9, while
                // 0.5 or more leads to 0.1. The distance is at least 0.4, so the saved text is
                // expected to change for a switch or a choice as well as for a float.
                const double sent = control ? (instance.controller->getParamNormalized (pid) < 0.5 ? 0.9 : 0.1) : v.value;
                // Stays empty for setParamNormalized, which goes through the controller. In the
                // third door a finite 0.5 at offset 0 comes before the tested value at offset 100.
                // A non-finite row still has to end with the value saved beforehand, so that 0.5
                // must not be what remains, unless the parameter already stood there.
                Changes changes;
                if (door.door == Door::setParamNormalized)
                    instance.controller->setParamNormalized (pid, sent);
                else if (door.door == Door::onePoint)
                    changes.queues.emplace_back (pid, std::vector<std::pair<int32, ParamValue>> { { 0, sent } });
                else
                    changes.queues.emplace_back (pid, std::vector<std::pair<int32, ParamValue>> { { 0, 0.5 }, { 100, sent } });

                bool finite = true;
                // Only the first of the four blocks carries the changes. The other three give a
                // bad value held inside the plug-in time to show up in the output before the state
                // is read again.
                for (int b = 0; b < 4; ++b)
                    for (const auto& channel : instance.process (b == 0 ? &changes : nullptr, nullptr))
                        for (const float sample : channel)
                            finite = finite && std::isfinite (sample);
                const auto after = savedValue (*instance.component, id);

                // JUCE's controller clamps what setParamNormalized receives to 0..1 before any of the
                // plug-in's code sees it, so an infinity lands on the range's end there.
                const bool clampedFirst = door.door == Door::setParamNormalized && std::isinf (v.value);
                const bool asExpected = clampedFirst || (control ? after != before : after == before);
                // The saved text has to parse as a finite number, so "nan" or "inf" in the state
                // fails the row. "(absent)" needs its own test because strtod turns it into 0,
                // which is finite.
                const bool passed = finite && asExpected && after != "(absent)" && std::isfinite (std::strtod (after.c_str(), nullptr));
                std::printf ("%s: %s through %s, %s: saved value %s -> %s%s\n", passed ? "PASS" : "FAIL", v.name, door.name, id,
                             before.c_str(), after.c_str(), finite ? "" : ", output not finite");
                failures += passed ? 0 : 1;
            }
    return failures;
}

struct Case
{
    const char* name;
    // main compares this with "audio"; any other text selects the gain parameter.
    const char* parameter;
    std::vector<std::pair<int32, ParamValue>> points; // "start" stands for the block-start value
    bool fromStart;                                   // first point keeps the start value
    // Checked for equality, so a change that comes one sample early fails just like one that comes
    // late.
    int expectedFirstChange;                          // the offset from which the output must differ
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <Kinetara.vst3 or its .so>\n", argv[0]);
        return 1;
    }

    Module module;

    if (! module.load (argv[1]))
        return 1;

    ParamID audioId = 0, gainId = 0;
    ParamValue gainDefault = 0.0;
    {
        // The inner scope destroys the probe before the later tests create their own instances, so
        // the parameter values it receives at the end of this block do not reach them.
        Instance probe;

        if (! probe.create (*module.factory))
        {
            std::fprintf (stderr, "cannot create and set up the plug-in\n");
            return 1;
        }

        std::string audioTitle, gainTitle;

        if (! probe.findParameter ("audio", audioId, audioTitle) || ! probe.findParameter ("gain", gainId, gainTitle))
        {
            std::fprintf (stderr, "the controller does not list the parameters \"audio\" and \"gain\"\n");
            return 1;
        }

        if (! checkParameterFlags (*probe.controller))
            return 1;

        // The value a fresh instance starts from, in the host's 0 to 1 scale. Cases marked
        // fromStart use it for their first point.
        gainDefault = probe.controller->getParamNormalized (gainId);
        std::printf ("parameters: audio = 0x%08x \"%s\", gain = 0x%08x \"%s\" (normalised %.4f)\n",
                     audioId, audioTitle.c_str(), gainId, gainTitle.c_str(), gainDefault);

        // The audio-processor interface must belong to the same object as the component.
        FUnknown* fromComponent = nullptr;
        FUnknown* fromProcessor = nullptr;
        IComponent* componentAgain = nullptr;
        // By the COM identity rule, asking any interface of an object for FUnknown gives the same
        // pointer. Equal pointers therefore show that both interfaces lead to one object, and the
        // third query checks the way back from the processor.
        probe.component->queryInterface (FUnknown_iid, (void**) &fromComponent);
        probe.processor->queryInterface (FUnknown_iid, (void**) &fromProcessor);
        probe.processor->queryInterface (IComponent_iid, (void**) &componentAgain);
        const bool sameObject = fromComponent != nullptr && fromComponent == fromProcessor && componentAgain == probe.component;

        // Each successful query added a reference, so they are returned here, before the result is
        // tested and main may leave.
        for (FUnknown* u : { fromComponent, fromProcessor, (FUnknown*) componentAgain })
            if (u != nullptr)
                u->release();

        if (! sameObject)
        {
            std::fprintf (stderr, "FAIL: the audio-processor interface does not lead back to the component\n");
            return 1;
        }

        // Points of every kind a host sends, including refused ones, in one block.
        Changes changes;
        // Valid offsets in a block run from 0 to 511, so the last point here lies one past the
        // end, and the first point of the next queue lies one before the start.
        changes.queues.emplace_back (gainId, std::vector<std::pair<int32, ParamValue>> { { 0, 0.2 }, { 100, 0.9 }, { blockSize, 0.5 } });
        changes.queues.emplace_back (audioId, std::vector<std::pair<int32, ParamValue>> { { -1, 0.0 }, { 3, 1.0 } });
        changes.queues.emplace_back (0x6d636d00u + 1u, std::vector<std::pair<int32, ParamValue>> { { 5, 0.5 } });
        changes.queues.emplace_back (0x7ffffff0u, std::vector<std::pair<int32, ParamValue>> { { 5, 0.5 } });
        // The output is not examined. This step only asks that the plug-in gets through such a
        // block and returns.
        probe.process (&changes, nullptr);
    }

    if (const int failed = checkHostDoor (*module.factory); failed != 0)
    {
        std::printf ("FAIL: %d rows of the host door\n", failed);
        return 1;
    }

    // Reference run: find a block that sounds in its second half.
    int measuredBlock = -1;
    {
        Instance reference;

        if (! reference.create (*module.factory))
            return 1;

        for (int b = 0; b < maxPrerollBlocks && measuredBlock < 0; ++b)
        {
            Events events;

            if (b % 64 == 0)
                for (int pitch : { 60, 64, 67 })
                    events.events.push_back (noteOn (pitch));

            const auto out = reference.process (nullptr, &events);

            // Both halves must sound because the cases expect changes from offset 0 up to 256, and
            // a change in silence could not be seen. Each half holds 512 values over two channels,
            // so the limit of 1.0e-6 corresponds to an RMS level of about 0.00004. Block 0 is
            // ruled out, so at least one block precedes the measured one.
            if (b > 0 && energy (out, 0, blockSize / 2) > 1.0e-6 && energy (out, blockSize / 2, blockSize) > 1.0e-6)
                measuredBlock = b;
        }
    }

    if (measuredBlock < 0)
    {
        std::printf ("SKIPPED: the plug-in stayed silent for %d blocks; automation has no audible effect to observe\n",
                     maxPrerollBlocks);
        return exitSkipped;
    }

    std::printf ("measuring block %d\n", measuredBlock);

    bool ok = false;
    // Renders the chosen block again through run(), without changes, so the reference and the
    // cases take the same path and differ only in the points sent.
    const auto reference = run (*module.factory, measuredBlock, nullptr, ok);

    if (! ok)
        return 1;

    // The offsets tell apart the ways automation can go wrong. In the second case, applying only
    // the queue's last point would move the first difference to 300, or to 0 if it were applied to
    // the whole block; 100 shows that the one-sample gap is honoured. In the gain case sample 191
    // still has the start value, and the ramp over 209 samples makes 192 the first to differ.
    const Case cases[] {
        // A switch steps at its point: audio output off from sample 256.
        { "audio off at 256", "audio", { { 256, 0.0 } }, false, 256 },
        // Several points in one queue: off at 100, back on at 101, off for good at 300.
        { "audio off, on, off", "audio", { { 100, 0.0 }, { 101, 1.0 }, { 300, 0.0 } }, false, 100 },
        // A continuous level holds its start value up to 191, then ramps to the bottom at 400.
        { "gain held to 191, down by 400", "gain", { { 191, -1.0 }, { 400, 0.0 } }, true, 192 },
        // Control: a change at offset 0 is audible from the first sample.
        { "audio off at 0", "audio", { { 0, 0.0 } }, false, 0 },
    };

    int failures = 0;

    for (const auto& c : cases)
    {
        Changes changes;
        auto points = c.points;

        // Overwrites the -1.0 in the gain case with the value read from the probe. The stretch
        // from the block's start to offset 191 is then flat and must match the reference.
        if (c.fromStart)
            points.front().second = gainDefault;

        changes.queues.emplace_back (std::string (c.parameter) == "audio" ? audioId : gainId, points);
        const auto out = run (*module.factory, measuredBlock, &changes, ok);

        if (! ok)
            return 1;

        // If the points had no effect this is blockSize. Both energies are then 0 and the case
        // fails on each condition.
        const int changed = firstDifference (reference, out);
        const double before = energy (reference, changed, blockSize), after = energy (out, changed, blockSize);
        // The offset alone would also accept a change that makes the output louder. All the cases
        // turn the sound down, so the energy from the change onwards has to fall.
        const bool passed = changed == c.expectedFirstChange && after < before;

        std::printf ("%s: %s (output first differs at %d, expected %d; energy from there %.3g -> %.3g)\n",
                     passed ? "PASS" : "FAIL", c.name, changed, c.expectedFirstChange, before, after);
        failures += passed ? 0 : 1;
    }

    const int total = (int) std::size (cases);
    std::printf ("%d passed, %d failed\n", total - failures, failures);
    return failures == 0 ? 0 : 1;
}
