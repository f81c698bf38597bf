// kinetara-host take as a user runs it: the printed passes and the files it writes.
#include "support/AudioCompare.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
#ifdef KINETARA_HOST_TOOL
juce::File bundle() { return juce::File (KINETARA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory(); }
#endif

struct TakeOutput
{
    int exitCode = -1;
    juce::StringArray lines;

    // The fields after the first of the first line that starts with `name`.
    juce::StringArray fields (const juce::String& name) const
    {
        for (const auto& line : lines)
        {
            auto f = juce::StringArray::fromTokens (line, "\t", "");
            if (f[0] == name)
            {
                f.remove (0);
                return f;
            }
        }
        return {};
    }

    std::vector<juce::StringArray> passes (const juce::String& name) const
    {
        std::vector<juce::StringArray> found;
        for (const auto& line : lines)
            if (auto f = juce::StringArray::fromTokens (line, "\t", ""); f[0] == name)
                found.push_back (f);
        return found;
    }
};

TakeOutput runTake (const juce::StringArray& args)
{
    TakeOutput out;
#ifdef KINETARA_HOST_TOOL
    juce::StringArray command { KINETARA_HOST_TOOL, "take", bundle().getFullPathName() };
    command.addArray (args);
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut))
        return out;
    out.lines = juce::StringArray::fromLines (child.readAllProcessOutput().trim());
    if (child.waitForProcessToFinish (600000))
        out.exitCode = (int) child.getExitCode();
#else
    juce::ignoreUnused (args);
#endif
    return out;
}

struct Wav
{
    juce::AudioBuffer<float> audio;
    unsigned int bits = 0;
    bool floating = false;
    double rate = 0.0;
};

Wav readWav (const juce::File& file)
{
    Wav wav;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return wav;
    wav.bits = reader->bitsPerSample;
    wav.floating = reader->usesFloatingPointData;
    wav.rate = reader->sampleRate;
    wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return wav;
}

} // namespace

// Notes and timed parameter changes recorded at one block size replay bit for bit at others and
// after the state is reloaded; the bundle's VST3 face gives the take back unchanged.
TEST (TakeTool, ReplaysIdenticalAtEveryBlockSizeAndAfterReload)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::TemporaryFile rec (".wav"), rep (".wav"), mid (".mid"), state (".state");
    const auto out = runTake ({ "--seconds", "2", "--notes", "60@0.25:1,64@1", "--set", "gravity=4.5", "--set", "gravity=12@0.7",
                                "--set", "globalTime=2@1.3", "--replay-blocks", "64,500,1024", "--out", rec.getFile().getFullPathName(),
                                "--replay-out", rep.getFile().getFullPathName(), "--midi-out", mid.getFile().getFullPathName(),
                                "--state-out", state.getFile().getFullPathName() });
    EXPECT_EQ (out.exitCode, 0) << out.lines.joinIntoString ("\n");

    const auto record = out.fields ("record");
    ASSERT_EQ (record.size(), 2) << out.lines.joinIntoString ("\n");
    EXPECT_EQ (record[0], "512");
    const auto replays = out.passes ("replay");
    ASSERT_EQ (replays.size(), 3u);
    const char* blocks[] { "64", "500", "1024" };
    for (size_t i = 0; i < replays.size(); ++i)
    {
        EXPECT_EQ (replays[i][1], blocks[i]);
        EXPECT_EQ (replays[i][2], record[1]);
        EXPECT_EQ (replays[i][3], "identical");
    }
    EXPECT_EQ (out.fields ("reloaded").joinIntoString (" "), "512 " + record[1] + " identical");
    EXPECT_EQ (out.fields ("take state")[0], "ready");
    EXPECT_EQ (out.fields ("take length")[1], "96000 samples");
    EXPECT_EQ (out.fields ("rate matches")[0], "yes");
    EXPECT_EQ (out.fields ("take bar")[0], "0:02");
    EXPECT_EQ (out.fields ("take round trip")[0], "ok");

    // The recording and the last replay over exactly the take, as 32-bit floats, and both sound.
    const auto recorded = readWav (rec.getFile()), replayed = readWav (rep.getFile());
    EXPECT_EQ (recorded.bits, 32u);
    EXPECT_TRUE (recorded.floating);
    EXPECT_EQ (recorded.audio.getNumSamples(), 96000);
    EXPECT_GT (recorded.audio.getMagnitude (0, recorded.audio.getNumSamples()), 0.0f);
    EXPECT_TRUE (kinetara::test::identical (recorded.audio, replayed.audio));
    EXPECT_GT (mid.getFile().getSize(), 0);
    EXPECT_GT (state.getFile().getSize(), 0);
}

// A take cannot hold a bypassed stretch: the host's bypass at 1 s ends the recording at the start of
// the block that holds it, and what was recorded replays bit for bit.
TEST (TakeTool, BypassEndsTheRecording)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::TemporaryFile rec (".wav");
    const auto out = runTake ({ "--seconds", "3", "--notes", "60@0.5:3,64@1.5", "--set", "workshopActive=1", "--bypass", "ON@1,OFF@2",
                                "--out", rec.getFile().getFullPathName() });
    EXPECT_EQ (out.exitCode, 0) << out.lines.joinIntoString ("\n");
    EXPECT_EQ (out.fields ("take length")[1], juce::String (48000 / 512 * 512) + " samples");
    EXPECT_EQ (out.fields ("replay")[2], "identical");
    EXPECT_EQ (out.fields ("reloaded")[2], "identical");
    EXPECT_EQ (readWav (rec.getFile()).audio.getNumSamples(), 48000 / 512 * 512);
}

// A take of 48 kHz is not played at 44.1 kHz: every replay reads "Rate mismatch", which is no
// failure, and no replay file is written.
TEST (TakeTool, ReplayAtAnotherRateReadsRateMismatch)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::TemporaryFile rec (".wav"), rep (".wav");
    const auto out = runTake ({ "--seconds", "0.5", "--notes", "60@0.1", "--replay-rate", "44100", "--replay-blocks", "256,1000",
                                "--out", rec.getFile().getFullPathName(), "--replay-out", rep.getFile().getFullPathName() });
    EXPECT_EQ (out.exitCode, 0) << out.lines.joinIntoString ("\n");
    for (const auto& pass : out.passes ("replay"))
        EXPECT_EQ (pass[2], "Rate mismatch");
    EXPECT_EQ (out.passes ("replay").size(), 2u);
    EXPECT_EQ (out.fields ("reloaded").joinIntoString (" "), "512 Rate mismatch");
    EXPECT_EQ (out.fields ("rate matches")[0], "no");
    EXPECT_EQ (out.fields ("take bar")[0], "Rate mismatch");
    EXPECT_EQ (out.fields ("take round trip")[0], "ok");
    EXPECT_EQ (readWav (rec.getFile()).audio.getNumSamples(), 24000);
    EXPECT_FALSE (rep.getFile().exists());
}

// A take holds 300 s: recording 301 s at 48 kHz and 512 stops full at exactly 300 s, and what it
// holds replays, also after a reload.
TEST (TakeTool, StopsFullAt300SecondsAndStillReplays)
{
#ifndef KINETARA_HOST_TOOL
    GTEST_SKIP() << "the tool runs on the build machine only";
#endif
    const juce::TemporaryFile rec (".wav");
    const auto out = runTake ({ "--seconds", "301", "--notes", "60@0.25:1,67@299.5", "--out", rec.getFile().getFullPathName() });
    EXPECT_EQ (out.exitCode, 0) << out.lines.joinIntoString ("\n");
    EXPECT_EQ (out.fields ("take state")[0], "full");
    EXPECT_EQ (out.fields ("take length")[1], "14400000 samples");
    EXPECT_EQ (out.fields ("take bar")[0], "5:00 / Full");
    EXPECT_EQ (out.fields ("replay")[2], "identical");
    EXPECT_EQ (out.fields ("reloaded")[2], "identical");
    EXPECT_EQ (readWav (rec.getFile()).audio.getNumSamples(), 14400000);
}
