// kinetara-host's command line run as a user runs it, its files read back.
#include "support/AudioCompare.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/resource.h>
 #include <sys/wait.h>

extern char** environ;
#endif

namespace
{
#ifdef KINETARA_HOST_TOOL
// The bundle holds the module at Contents/<architecture>/.
juce::File bundle() { return juce::File (KINETARA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory(); }
#endif

struct Rendered
{
    bool ok = false;
    juce::String output;
    juce::AudioBuffer<float> audio;
    std::multiset<int> noteOns;
    juce::MidiMessageSequence midi; // timestamps in seconds
};

// kinetara-host render BUNDLE ARGS --out F.wav --midi-out F.mid, then both files read back.
Rendered renderWithTool (const juce::StringArray& args)
{
    Rendered r;
#ifdef KINETARA_HOST_TOOL
    const juce::TemporaryFile wav (".wav"), mid (".mid");
    juce::StringArray command { KINETARA_HOST_TOOL, "render", bundle().getFullPathName() };
    command.addArray (args);
    command.addArray ({ "--out", wav.getFile().getFullPathName(), "--midi-out", mid.getFile().getFullPathName() });

    juce::ChildProcess child;
    if (! child.start (command))
        return r;
    r.output = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return r;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.getFile().createInputStream().release(), true));
    if (reader == nullptr)
        return r;
    r.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&r.audio, 0, (int) reader->lengthInSamples, 0, true, true);

    juce::FileInputStream in (mid.getFile());
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        return r;
    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        r.midi.addSequence (*midi.getTrack (t), 0.0);
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* event : *midi.getTrack (t))
            if (event->message.isNoteOn())
                r.noteOns.insert (event->message.getNoteNumber());
    r.ok = true;
#else
    juce::ignoreUnused (args);
#endif
    return r;
}

float peakOf (const juce::AudioBuffer<float>& audio, bool& finite)
{
    float peak = 0.0f;
    finite = true;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float s = audio.getSample (ch, i);
            finite = finite && std::isfinite (s);
            peak = std::max (peak, std::abs (s));
        }
    return peak;
}
} // namespace

// The RLC Circuit room: each note releases the capacitor (note 55) and the strong zero crossings
// sound falling (60) and rising (67), all at root 0; with no note the room stays silent.
TEST (HostTool, RendersTheCircuitRoomFromNotes)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const auto played = renderWithTool ({ "--room", "5", "--seconds", "6", "--notes", "60@0.5,64@3" });
    ASSERT_TRUE (played.ok) << played.output;
    bool finite = false;
    const float peak = peakOf (played.audio, finite);
    EXPECT_TRUE (finite);
    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 0.94f + 1.0e-5f);
    EXPECT_EQ (played.noteOns.count (55), 2u);
    EXPECT_GT (played.noteOns.count (60), 0u);
    EXPECT_GT (played.noteOns.count (67), 0u);
    for (const int note : played.noteOns)
        EXPECT_TRUE (note == 55 || note == 60 || note == 67) << note;

    const auto idle = renderWithTool ({ "--room", "5", "--seconds", "6" });
    ASSERT_TRUE (idle.ok) << idle.output;
    EXPECT_EQ (peakOf (idle.audio, finite), 0.0f);
    EXPECT_TRUE (idle.noteOns.empty());
}

// The host's bypass through the plug-in's bypass parameter, from the block that holds 0.6 s to the one
// that holds 2 s: its first block closes the two notes the room sounds (55 and 60, started by the
// note at 0.5 s), nothing else comes out while bypassed, and the room plays on afterwards with
// every note it starts closed.
TEST (HostTool, BypassClosesTheSoundingNotesAndPassesNothing)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const auto played = renderWithTool ({ "--room", "5", "--seconds", "6", "--notes", "60@0.5:3,64@1.2", "--bypass", "ON@0.6,OFF@2" });
    ASSERT_TRUE (played.ok) << played.output;
    const int from = 28800 / 512 * 512, to = 96000 / 512 * 512;
    const double tick = 0.5 / 960; // the MIDI file's resolution: 960 ticks a quarter at 120 BPM
    const double start = from / 48000.0, end = to / 48000.0;

    std::map<std::pair<int, int>, int> open;
    std::multiset<int> closedAtBypass;
    int laterNotes = 0;
    for (const auto* event : played.midi)
    {
        const auto& m = event->message;
        if (! m.isNoteOnOrOff())
            continue;
        const double t = m.getTimeStamp();
        open[{ m.getChannel(), m.getNoteNumber() }] += m.isNoteOn() ? 1 : -1;
        if (t > start - tick && t < end - tick)
        {
            EXPECT_TRUE (m.isNoteOff() && std::abs (t - start) < tick) << m.getDescription() << " at " << t << " s";
            closedAtBypass.insert (m.getNoteNumber());
        }
        laterNotes += t >= end - tick && m.isNoteOn() ? 1 : 0;
    }
    EXPECT_EQ (closedAtBypass, (std::multiset<int> { 55, 60 }));
    EXPECT_GT (laterNotes, 0);
    for (const auto& [note, count] : open)
        EXPECT_EQ (count, 0) << "channel " << note.first << " note " << note.second;

    EXPECT_GT (played.audio.getMagnitude (0, from), 0.0f);
    EXPECT_EQ (played.audio.getMagnitude (from, to - from), 0.0f);

    // Malformed lists are refused, naming the entry.
    for (const char* list : { "ON@1,ON@2", "OFF@1", "ON@2,OFF@1", "ON@7", "ON" })
        EXPECT_FALSE (renderWithTool ({ "--seconds", "6", "--bypass", list }).ok) << list;
}

namespace
{
juce::StringArray soundWaves (const juce::StringArray& more)
{
    juce::StringArray args { "--seconds", "2", "--set", "soundWavesActive=1" };
    args.addArray (more);
    return args;
}

// Rising zero crossings of the left channel from `from` to `to` seconds, as a frequency.
double frequencyOf (const juce::AudioBuffer<float>& audio, double from, double to, double rate = 48000.0)
{
    const auto* x = audio.getReadPointer (0);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = (int) (from * rate) + 1; i < (int) (to * rate) && i < audio.getNumSamples(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = i - 1 + (double) (-x[i - 1] / (x[i] - x[i - 1]));
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

double rmsOf (const juce::AudioBuffer<float>& audio, double from, double to, double rate = 48000.0)
{
    const int start = (int) (from * rate);
    return audio.getRMSLevel (0, start, (int) (to * rate) - start);
}

} // namespace

// Sound Waves: silent without Listen or a key; Listen sounds layer A at its frequency times the
// time scale; a key plays its own voice at its pitch and falls silent soon after its release.
TEST (HostTool, SoundWavesLayersAndKeys)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    bool finite = false;
    const auto idle = renderWithTool (soundWaves ({}));
    ASSERT_TRUE (idle.ok) << idle.output;
    EXPECT_EQ (peakOf (idle.audio, finite), 0.0f);

    struct Case
    {
        juce::StringArray args;
        double hz;
    };
    for (const auto& c : { Case { { "--set", "soundListen=1" }, 220.0 }, Case { { "--set", "soundListen=1", "--set", "globalTime=0.5" }, 110.0 } })
    {
        const auto heard = renderWithTool (soundWaves (c.args));
        ASSERT_TRUE (heard.ok) << heard.output;
        const float peak = peakOf (heard.audio, finite);
        EXPECT_TRUE (finite);
        EXPECT_GT (peak, 0.01f);
        EXPECT_LE (peak, 0.94f);
        EXPECT_NEAR (frequencyOf (heard.audio, 0.5, 2.0), c.hz, 0.1) << c.args.joinIntoString (" ");
        EXPECT_TRUE (heard.noteOns.empty());
    }

    const auto key = renderWithTool (soundWaves ({ "--notes", "69@0.2:1" }));
    ASSERT_TRUE (key.ok) << key.output;
    EXPECT_NEAR (frequencyOf (key.audio, 0.3, 1.15), 440.0, 0.2);
    EXPECT_GT (rmsOf (key.audio, 0.3, 1.15), 0.01);
    EXPECT_EQ (key.audio.getMagnitude (0, (int) (1.3 * 48000), (int) (0.7 * 48000)), 0.0f);
    EXPECT_TRUE (key.noteOns.empty());
}

// The waveguide: the tone reaches the microphone; with echo only and no panel it is silent, and a
// Custom panel beyond the microphone sends back 0.64 of the direct level.
TEST (HostTool, SoundWavesWaveguide)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::StringArray guide { "--set", "soundGuide=1", "--set", "soundListen=1" };
    auto with = [&guide] (const juce::StringArray& more)
    {
        auto args = guide;
        args.addArray (more);
        return renderWithTool (soundWaves (args));
    };

    const auto direct = with ({});
    ASSERT_TRUE (direct.ok) << direct.output;
    EXPECT_NEAR (frequencyOf (direct.audio, 0.5, 2.0), 220.0, 0.1);
    const double directLevel = rmsOf (direct.audio, 1.0, 2.0);
    EXPECT_GT (directLevel, 0.01);

    const auto none = with ({ "--set", "soundEchoOnly=1" });
    ASSERT_TRUE (none.ok) << none.output;
    bool finite = false;
    EXPECT_EQ (peakOf (none.audio, finite), 0.0f);

    const auto echo = with ({ "--set", "soundEchoOnly=1", "--set", "soundObstacleA=0.5" });
    ASSERT_TRUE (echo.ok) << echo.output;
    EXPECT_NEAR (rmsOf (echo.audio, 1.0, 2.0) / directLevel, 0.64, 0.005);
}

// The 21 effects on the microphone: each finite, limited and audibly unlike the bypass.
TEST (HostTool, SoundWavesEffects)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::StringArray guide { "--set", "soundGuide=1", "--set", "soundListen=1", "--set", "soundMultiReflect=1",
                                    "--set", "soundObstacleA=0.4", "--set", "soundObstacleB=0.9" };
    auto args = guide;
    const auto bypass = renderWithTool (soundWaves (args));
    ASSERT_TRUE (bypass.ok) << bypass.output;

    int unlike = 0, types = 0;
    for (const juce::String setting : { "guideFxType", "guideFxAdditional" })
        for (int value = 1; value <= (setting == "guideFxType" ? 8 : 13); ++value)
        {
            args = guide;
            args.addArray ({ "--set", setting + "=" + juce::String (value) });
            const auto r = renderWithTool (soundWaves (args));
            ASSERT_TRUE (r.ok) << r.output;
            bool finite = false;
            const float peak = peakOf (r.audio, finite);
            EXPECT_TRUE (finite) << setting << " " << value;
            EXPECT_LE (peak, 0.94f) << setting << " " << value;
            const double difference = [&]
            {
                juce::AudioBuffer<float> d (r.audio);
                d.addFrom (0, 0, bypass.audio, 0, 0, d.getNumSamples(), -1.0f);
                return rmsOf (d, 0.5, 2.0) / rmsOf (bypass.audio, 0.5, 2.0);
            }();
            ++types;
            unlike += difference > 0.05 ? 1 : 0;
        }
    EXPECT_EQ (unlike, types);
}

// Every Sound Waves render is the same across runs and block sizes.
TEST (HostTool, SoundWavesRendersRepeatAcrossBlockSizes)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::StringArray cases[] = {
        { "--set", "soundListen=1", "--set", "soundBOn=1", "--set", "soundBShape=5", "--notes", "60@0.3:0.5,64@0.6:1" },
        { "--set", "soundGuide=1", "--set", "soundListen=1", "--set", "soundObstacleA=0.3", "--set", "soundObstacleB=0.7",
          "--set", "soundMultiReflect=1", "--set", "guideFxType=2", "--notes", "57@0.1:0.4,69@0.5:1" },
        { "--set", "soundGuide=1", "--set", "guideFxAdditional=7", "--set", "guideFxMix=100", "--notes", "48@0:1.5,55@0.2:1" },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> first;
        for (const char* block : { "512", "512", "128" })
        {
            auto args = soundWaves (c);
            args.addArray ({ "--block", block });
            const auto r = renderWithTool (args);
            ASSERT_TRUE (r.ok) << r.output;
            if (first.getNumSamples() == 0)
                first.makeCopyOf (r.audio);
            else
                EXPECT_TRUE (kinetara::test::identical (first, r.audio)) << c.joinIntoString (" ") << " --block " << block;
        }
        EXPECT_GT (first.getMagnitude (0, 0, first.getNumSamples()), 0.001f) << c.joinIntoString (" ");
    }
}

#if defined(KINETARA_HOST_TOOL) && JUCE_LINUX
// A long render is written as it goes: the tool's peak resident memory stays far below the audio
// it writes (15 minutes of stereo floats are 345 MB; held whole, the render peaked above it).
TEST (HostTool, LongRenderStaysInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory and quarantine dwarf what the tool itself holds";
#endif
    const juce::TemporaryFile wav (".wav"), mid (".mid");
    const std::string tool = KINETARA_HOST_TOOL, bundlePath = bundle().getFullPathName().toStdString(),
                      wavPath = wav.getFile().getFullPathName().toStdString(), midPath = mid.getFile().getFullPathName().toStdString();
    std::vector<std::string> words { tool, "render", bundlePath, "--seconds", "900", "--block", "4096", "--notes", "60@1,64@450",
                                     "--out", wavPath, "--midi-out", midPath };
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ (posix_spawn (&child, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy (&actions);
    int status = 0;
    rusage usage {};
    ASSERT_EQ (wait4 (child, &status, 0, &usage), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    EXPECT_LT (usage.ru_maxrss, 150 * 1024) << "peak resident memory in KiB";
    const auto expectedBytes = 900 * 48000 * 2 * 3;
    EXPECT_GT (wav.getFile().getSize(), expectedBytes);
    EXPECT_GT (mid.getFile().getSize(), 0);
}
#endif

// A project saved with a gravity that is not a number loads the default and saves it back: before,
// the plug-in kept the NaN, lost its spheres' positions and wrote "nan" again.
TEST (HostTool, StateFromANanGravityProjectSavesTheDefault)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#else
    const juce::TemporaryFile saved (".state");
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { KINETARA_HOST_TOOL, "state", bundle().getFullPathName(), "--from",
                                                  KINETARA_NAN_GRAVITY_STATE,
                                                  "--file", saved.getFile().getFullPathName() }));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("round trip\tok")) << output;

    // The host's file wraps the plug-in's own state.
    juce::MemoryBlock data, component;
    ASSERT_TRUE (saved.getFile().loadFileAsData (data));
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    ASSERT_NE (wrapper, nullptr);
    ASSERT_NE (wrapper->getChildByName ("IComponent"), nullptr);
    ASSERT_TRUE (component.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText()));
    const auto own = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    ASSERT_NE (own, nullptr);
    const auto* gravity = own->getChildByAttribute ("id", "gravity");
    ASSERT_NE (gravity, nullptr);
    EXPECT_FLOAT_EQ (gravity->getStringAttribute ("value").getFloatValue(), 9.81f) << gravity->getStringAttribute ("value");
#endif
}
