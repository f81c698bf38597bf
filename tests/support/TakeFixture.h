#pragma once

// Drives a processor through a take the way a host and an editor do: Record, blocks with the
// performer's notes, commands, parameter changes and automation, Stop, then Replay at any host
// block size. Collects what the take's span sounded and sent, for a bit-for-bit comparison.

#include "processor/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace kinetara::test
{
struct TakeOutput
{
    std::vector<float> audio;   // left and right, interleaved
    struct Midi
    {
        std::int64_t sample = 0;   // since the first block of the take
        std::array<std::uint8_t, 3> bytes {};
        bool operator== (const Midi&) const = default;
    };
    std::vector<Midi> midi;
};

// What the performer does before recorded block `index`: post commands, change parameters, add
// automation points (the block's automation window is open) and MIDI to `midiIn`.
using Performance = std::function<void (Processor&, int index, juce::MidiBuffer& midiIn)>;

class TakeDriver
{
public:
    explicit TakeDriver (Processor& processor) : p (processor) {}

    // One host block; its first `keep` samples and the MIDI among them go to `out`.
    void block (int n, juce::MidiBuffer& midi, TakeOutput* out = nullptr, int keep = 0, std::int64_t at = 0)
    {
        buffer.setSize (2, n, false, false, true);
        p.processBlock (buffer, midi);
        p.endAutomationBlock();
        if (out == nullptr)
            return;
        for (int i = 0; i < keep; ++i)
        {
            out->audio.push_back (buffer.getSample (0, i));
            out->audio.push_back (buffer.getSample (1, i));
        }
        for (const auto m : midi)
            if (m.samplePosition < keep && m.numBytes >= 1)
                out->midi.push_back ({ at + m.samplePosition, { m.data[0], m.numBytes > 1 ? m.data[1] : (std::uint8_t) 0,
                                                                 m.numBytes > 2 ? m.data[2] : (std::uint8_t) 0 } });
    }

    void idle (int n = 512)
    {
        juce::MidiBuffer midi;
        p.beginAutomationBlock (n);
        block (n, midi);
    }

    // Record, `blocks` performed host blocks of `size`, then Stop (applied by one more block).
    TakeOutput record (int blocks, int size, const Performance& perform)
    {
        TakeOutput out;
        p.postTakeCommand (1);
        juce::MidiBuffer midi;
        std::int64_t at = 0;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            p.beginAutomationBlock (size);
            if (perform)
                perform (p, b, midi);
            block (size, midi, &out, size, at);
            at += size;
        }
        p.postTakeCommand (3);
        idle (size);
        return out;
    }

    // Replay, and host blocks of `size` until `length` samples of the take have come out.
    TakeOutput replay (int size, std::int64_t length)
    {
        TakeOutput out;
        p.postTakeCommand (2);
        juce::MidiBuffer midi;
        for (std::int64_t at = 0; at < length; at += size)
        {
            midi.clear();
            p.beginAutomationBlock (size);
            block (size, midi, &out, (int) std::min<std::int64_t> (size, length - at), at);
        }
        return out;
    }

    Processor& p;
    juce::AudioBuffer<float> buffer { 2, 512 };
};

// Bit for bit the same sound; the same MIDI but for the note-offs and note-ons a replay sends
// at its start.
inline void expectSameTake (const TakeOutput& recorded, const TakeOutput& replayed, const char* what)
{
    ASSERT_EQ (recorded.audio.size(), replayed.audio.size()) << what;
    const auto differs = std::mismatch (recorded.audio.begin(), recorded.audio.end(), replayed.audio.begin(),
                                        [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; });
    EXPECT_TRUE (differs.first == recorded.audio.end())
        << what << ": first difference at sample " << (differs.first - recorded.audio.begin()) / 2;

    using Midi = TakeOutput::Midi;
    auto split = [] (const TakeOutput& o, std::vector<Midi>& start, std::vector<Midi>& rest)
    {
        for (const auto& m : o.midi)
            (m.sample == 0 && (m.bytes[0] & 0xe0) == 0x80 ? start : rest).push_back (m);
    };
    std::vector<Midi> recordedStart, recordedRest, replayedStart, replayedRest;
    split (recorded, recordedStart, recordedRest);
    split (replayed, replayedStart, replayedRest);
    EXPECT_EQ (recordedRest, replayedRest) << what;
    for (const auto& m : recordedStart)
        EXPECT_NE (std::find (replayedStart.begin(), replayedStart.end(), m), replayedStart.end()) << what;
}
// What a save may read of a take: its complete blocks and what they reference, consistent with
// each other. Copied into a take that can be loaded again.
inline std::unique_ptr<TakeRecording> copyForSave (Processor& processor, bool& consistent)
{
    std::unique_ptr<TakeRecording> copy;
    processor.readTakeForSave ([&] (const TakeRecording& recording, int complete)
    {
        const auto& t = recording.take;
        copy = std::make_unique<TakeRecording>();
        auto& c = copy->take;
        c.blocks.assign (t.blocks.data(), t.blocks.data() + complete);
        size_t changes = 0, commands = 0;
        std::int32_t midiEnd = 0, pointEnd = 0;
        for (const auto& block : c.blocks)
        {
            consistent = consistent && block.samples > 0 && block.midiEnd >= midiEnd && block.pointEnd >= pointEnd;
            changes += block.changes;
            commands += block.commands;
            midiEnd = block.midiEnd;
            pointEnd = block.pointEnd;
            c.lengthSamples += block.samples;
        }
        consistent = consistent && c.blocks.front().changes > 0;
        c.changes.assign (t.changes.data(), t.changes.data() + changes);
        c.commands.assign (t.commands.data(), t.commands.data() + commands);
        c.midi.assign (t.midi.data(), t.midi.data() + midiEnd);
        c.points.assign (t.points.data(), t.points.data() + pointEnd);
        *copy->start = *recording.start;
        *copy->ring = *recording.ring;
        copy->rate = recording.rate;
    });
    return copy;
}
} // namespace kinetara::test
