// kinetara-host's command line run as a user runs it, its files read back.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// The bundle holds the module at Contents/<architecture>/.
juce::File bundle() { return juce::File (KINETARA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory(); }

struct Rendered
{
    bool ok = false;
    juce::String output;
    juce::AudioBuffer<float> audio;
    std::multiset<int> noteOns;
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
