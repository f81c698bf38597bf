// The module as a VST3 host sees it before any JUCE code of the host is involved: its exports
// and its factory's class entries, read through the SDK's own interfaces.
#include <juce_core/juce_core.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "processor/InProcessHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
using GetFactoryProc = IPluginFactory* (PLUGIN_API*) ();
using EntryProc = bool (PLUGIN_API*) (void*);
using ExitProc = bool (PLUGIN_API*) ();

// Brings the module up in its constructor and takes it down in its destructor, so a test gets the
// whole sequence by declaring one local. If the file doesn't open or has no GetPluginFactory
// export, factory stays null, which a test has to check before using it.
struct LoadedModule
{
    juce::DynamicLibrary library;
    IPluginFactory* factory = nullptr;

    LoadedModule()
    {
        if (! library.open (KINETARA_VST3_MODULE))
            return;
       #if JUCE_WINDOWS
        if (auto init = (ExitProc) library.getFunction ("InitDll"))
            init();
       #else
        if (auto entry = (EntryProc) library.getFunction ("ModuleEntry"))
            entry (nullptr);
       #endif
        // Fetched only after the platform's entry function has run. The pointer comes with a
        // reference that the destructor gives back.
        if (auto get = (GetFactoryProc) library.getFunction ("GetPluginFactory"))
            factory = get();
    }

    ~LoadedModule()
    {
        // The factory's code lives in the module, so its reference goes before the exit function
        // runs. The library member is destroyed after this body and closes last.
        if (factory != nullptr)
            factory->release();
       #if JUCE_WINDOWS
        if (auto exit = (ExitProc) library.getFunction ("ExitDll"))
            exit();
       #else
        if (auto exit = (ExitProc) library.getFunction ("ModuleExit"))
            exit();
       #endif
    }
};

// Array parameters decay to pointers, so the size is taken from the type: sizeof (TUID) is 16
// bytes, where sizeof (a) would be the size of a pointer.
bool sameId (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }
} // namespace

// Only looks the exports up and calls none of them, so a missing name is reported by itself, apart
// from any failure while starting the module.
TEST (Module, ExportsTheFactoryAndItsEntryPoints)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (KINETARA_VST3_MODULE)) << KINETARA_VST3_MODULE;
    EXPECT_NE (library.getFunction ("GetPluginFactory"), nullptr);
   #if JUCE_WINDOWS
    EXPECT_NE (library.getFunction ("InitDll"), nullptr);
    EXPECT_NE (library.getFunction ("ExitDll"), nullptr);
   #else
    EXPECT_NE (library.getFunction ("ModuleEntry"), nullptr);
    EXPECT_NE (library.getFunction ("ModuleExit"), nullptr);
   #endif
}

// The one entry through which a host in the same process (kinetara-host take) runs a processor
// and presses Record.
TEST (Module, ExportsTheInProcessEntryThatRunsAProcessor)
{
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (KINETARA_VST3_MODULE)) << KINETARA_VST3_MODULE;
    const auto entry = (KinetaraInProcessHostEntry) library.getFunction (KINETARA_IN_PROCESS_HOST_ENTRY);
    ASSERT_NE (entry, nullptr);
    const auto* api = entry();
    ASSERT_NE (api, nullptr);
    // Checked before any function of the table is called, since the calls below rely on the layout
    // this header declares.
    ASSERT_EQ (api->version, kinetaraInProcessHostVersion);

    void* processor = api->create();
    // Fatal on a mismatch because the process calls below hand over exactly two channel buffers.
    ASSERT_EQ (api->outputChannels (processor), 2);
    api->prepare (processor, 48000.0, 256);
    // An unknown parameter id returns 0 and a known one 1.
    EXPECT_EQ (api->setParameter (processor, "nothing", 1.0f), 0);
    EXPECT_EQ (api->setParameter (processor, "gravity", 4.0f), 1);
    // Posted before the first block, so all four blocks count towards the take's length.
    api->postTakeCommand (processor, 1);
    // Each buffer holds 256 samples, the block size given to prepare and to every process call;
    // these sizes must change together.
    std::vector<float> left (256), right (256);
    float* channels[] { left.data(), right.data() };
    const KinetaraMidiEvent note { 10, 3, { 0x90, 60, 100 } };
    KinetaraMidiEvent out[64];
    // The event count is 1 for the first block and 0 afterwards, so the note is delivered once.
    for (int i = 0; i < 4; ++i)
        EXPECT_GE (api->process (processor, channels, 2, 256, &note, i == 0 ? 1 : 0, out, 64), 0);

    KinetaraTakeView view;
    api->readTakeStatus (processor, &view);
    EXPECT_EQ (view.state, 1);
    EXPECT_EQ (view.rateMatches, 1);
    // Four blocks of 256 make 1024 samples, about 0.021 s at 48 kHz, which is why the bar still
    // shows 0:00.
    EXPECT_DOUBLE_EQ (view.lengthSeconds, 1024 / 48000.0);
    EXPECT_STREQ (view.bar, "0:00");
    int64_t size = 0;
    EXPECT_NE (api->saveState (processor, &size), nullptr);
    EXPECT_GT (size, 0);
    api->destroy (processor);
}

TEST (Module, FactoryNamesTheVendorAndTwoClasses)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Talquen Audio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (module.factory->countClasses(), 2);

    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference of its own, released at the end of the test before the
    // module's destructor runs.
    ASSERT_EQ (module.factory->queryInterface (IPluginFactory2_iid, (void**) &factory2), kResultOk);

    // The class IDs end in the manufacturer and plug-in codes, as four-character words.
    constexpr auto code = [] (const char (&c)[5]) { return (uint32) c[0] << 24 | (uint32) c[1] << 16 | (uint32) c[2] << 8 | (uint32) c[3]; };
    struct Expected { TUID cid; const char* category; };
    // In the order of the factory's class indices. The IDs differ only in their second word; code
    // ("TlqN") puts the first character in the top byte, giving 0x546C714E.
    const Expected expected[] = {
        { INLINE_UID (0xABCDEF01, 0x9182FAEB, code ("TlqN"), code ("KntR")), "Audio Module Class" },
        { INLINE_UID (0xABCDEF01, 0x1234ABCD, code ("TlqN"), code ("KntR")), "Component Controller Class" },
    };

    // Asked twice, the entries are the same.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < 2; ++i)
        {
            // Zeroed anew for each query, so no field left from the previous class or pass can
            // satisfy a check.
            PClassInfo2 c {};
            ASSERT_EQ (factory2->getClassInfo2 (i, &c), kResultOk);
            EXPECT_TRUE (sameId (c.cid, expected[i].cid)) << "class " << i;
            EXPECT_STREQ (c.category, expected[i].category);
            EXPECT_STREQ (c.name, "Kinetara");
            EXPECT_EQ (c.cardinality, 0x7FFFFFFF);
            EXPECT_STREQ (c.subCategories, "Instrument|Synth");
            EXPECT_STREQ (c.vendor, "Talquen Audio");
            EXPECT_STREQ (c.version, "5.2.0");
            EXPECT_STREQ (c.sdkVersion, "VST 3.8.0");
        }
    }
    factory2->release();
}
