/*
 * Builds small recorded takes for tests, both as stored bytes and as the recording held in memory.
 * RawTake::empty() and sample() give a starting point, the test then edits the public lists or
 * calls the helpers that keep indices consistent, and bytes() or recording() produces the result.
 * bytes() stores even lists that contradict each other, while recording() returns null for them.
 * Both use the same engine snapshot and history, built once per program and handed out as const.
 */
#pragma once

#include "sound/SceneSnapshot.h"
#include "sound/SnapshotRecords.h"
#include "sound/TakeState.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kinetara::testing
{

// Seven parameters, among them the ones a take completes with values of their own.
inline TakeParameters smallParameterSet()
{
    // The order matches the IDs in RawTake::empty(), so a row's position is also the index that
    // changes and points use.
    const struct
    {
        const char* id;
        float start, end;
        bool discrete;
        float defaultNormalised;
    } rows[] = {
        { "gain", 0.0f, 2.0f, false, 0.25f },
        { "mode", 0.0f, 3.0f, true, 0.0f },
        { "soundPlayKeys", 0.0f, 1.0f, true, 1.0f },
        { "soundGuideKeys", 0.0f, 1.0f, true, 1.0f },
        { "workshopCueDensity", 0.0f, 1.0f, false, 0.5f },
        { "echoFieldPitch", -12.0f, 12.0f, false, 0.5f },
        { "echoKeyboardMode", 0.0f, 2.0f, true, 0.0f },
    };

    TakeParameters set;
    // The mapping captures its row by value because it outlives the local table.
    for (const auto& r : rows)
        set.push_back ({ r.id, r.start, r.end, r.discrete, r.defaultNormalised, [r] (float x) {
                            // Maps 0..1 linearly onto the range: echoFieldPitch at 0.375 gives -12
                            // + 24 * 0.375 = -3. A discrete parameter is rounded, so mode at 0.5
                            // gives 1.5 and then 2.
                            const float value = r.start + (r.end - r.start) * x;
                            return r.discrete ? std::round (value) : value;
                        } });
    return set;
}

// The engine state a take of the fixtures starts from: as constructed, with the effect memory of
// the rate the fixtures record at.
inline const SceneSnapshot& fixtureSnapshot()
{
    static const auto snapshot = [] {
        auto s = std::make_unique<SceneSnapshot>();
        // Sized for 48000 Hz whatever RawTake::rate says, so a test that changes the rate keeps
        // this memory length.
        s->effect.memory.assign ((size_t) EffectUnit::memorySize (48000.0), 0.0f);
        return s;
    }();
    return *snapshot;
}

// A history as constructed, shared like the snapshot. recording() copies both, so changing a
// recording does not reach other tests.
inline const WorldHistory& fixtureRing()
{
    static const auto ring = std::make_unique<WorldHistory>();
    return *ring;
}

// A take laid out field by field as it is stored, without the writer's checks, so that a test can
// store exactly the damage it means.
struct RawTake
{
    // bytes() writes this number and also uses it to choose the layout of the blocks.
    int version = 62;
    double rate = 48000.0;
    std::vector<juce::String> ids;
    // Blocks divide the lists below in two ways. changes and commands are counts per block, while
    // midiEnd and pointEnd are running ends into the whole list.
    std::vector<TakeBlock> blocks;
    std::vector<TakeParameterChange> changes;
    std::vector<UiCommand> commands;
    std::vector<TakeMidiEvent> midi;
    std::vector<AutomationPoint> points;
    std::optional<std::int64_t> length;    // the blocks' sum unless set
    bool trailingByte = false;

    // Has no blocks, so recording() returns null for it, while bytes() still writes a take with
    // empty lists and length 0.
    static RawTake empty()
    {
        RawTake t;
        t.ids = { "gain", "mode", "soundPlayKeys", "soundGuideKeys", "workshopCueDensity", "echoFieldPitch", "echoKeyboardMode" };
        return t;
    }

    // Two blocks: every parameter, a command, a note and an all-notes-off, three automation points.
    static RawTake sample()
    {
        auto t = empty();
        TakeBlock first;
        first.position = 1.0;
        first.quarterNotesPerSample = 0.001;
        first.lastBarStart = 0.0;
        first.samples = 512;
        first.scene = 3;
        first.changes = 7;
        first.commands = 1;
        first.midiEnd = 2;
        first.pointEnd = 3;

        // Fields not set again keep the first block's value. pointEnd stays 3, which means that
        // the second block has no points of its own.
        TakeBlock second = first;
        // The first block's 512 samples at 0.001 quarter notes each lead from 1.0 to 1.512.
        second.position = 1.512;
        second.samples = 256;
        second.reset = 1;
        second.changes = 1;
        second.commands = 0;
        second.midiEnd = 3;
        t.blocks = { first, second };

        // Values in each parameter's own range, not normalised, in the order of ids.
        const float values[] = { 1.0f, 2.0f, 1.0f, 0.0f, 0.5f, -3.0f, 1.0f };
        for (std::uint16_t i = 0; i < 7; ++i)
            t.changes.push_back (change (i, values[i]));
        // The eighth change is the one the second block counts: gain moves from 1 to 2.
        t.changes.push_back (change (0, 2.0f));

        t.commands.push_back ({ UiCommandType::dropSphere, 0.1f, 0.2f, 0, 0.0f, 0.0f });
        // Offsets count from the start of a block. The third event lies past the first block's
        // midiEnd of 2, so its offset of 10 belongs to the second block and may be smaller than
        // the 300 before it.
        t.midi = { midiEvent (0, 0x90, 60, 100), midiEvent (300, 0x80, 60, 0), midiEvent (10, 0xb0, 123, 0) };
        // Grouped by parameter: two ramped points for gain, then one for mode, with offsets rising
        // within a group.
        t.points = { point (10, 0, 0.2f, 1), point (20, 0, 0.4f, 1), point (5, 1, 0.5f, 0) };
        return t;
    }

    // The index is not compared with ids, so a test can refer to a parameter that does not exist.
    static TakeParameterChange change (std::uint16_t index, float value)
    {
        TakeParameterChange c;
        c.index = index;
        c.value = value;
        return c;
    }

    // The casts keep the low 8 bits, so 300 would be stored as 44.
    static TakeMidiEvent midiEvent (std::int32_t offset, int status, int data1, int data2)
    {
        TakeMidiEvent m;
        m.offset = offset;
        m.status = (std::uint8_t) status;
        m.data1 = (std::uint8_t) data1;
        m.data2 = (std::uint8_t) data2;
        return m;
    }

    static AutomationPoint point (std::int32_t offset, std::uint16_t index, float value, std::uint8_t ramp)
    {
        AutomationPoint p;
        p.offset = offset;
        p.index = index;
        p.value = value;
        p.ramp = ramp;
        return p;
    }

    // 768 for the sample. Summed in 64 bits, as a long take can exceed the 32-bit range of a
    // single block's length.
    std::int64_t sampleSum() const
    {
        std::int64_t sum = 0;
        for (const auto& b : blocks)
            sum += b.samples;
        return sum;
    }

    // Changes the length of one block.
    void resizeBlock (size_t index, std::int32_t samples) { blocks[index].samples = samples; }

    // Adds silent blocks after the sample's until the take is n samples long.
    void setLength (std::int64_t n)
    {
        // The copy keeps midiEnd and pointEnd, which as running ends must stay at the list sizes.
        // The per-block counts are cleared, or the filler would claim changes and commands that
        // are not there. Needs at least one block.
        auto filler = blocks.back();
        filler.changes = 0;
        filler.commands = 0;
        filler.reset = 0;
        // For the sample and n = 2000000, 1999232 samples are left and become blocks of 1048576
        // and 950656. An n at or below the present sum adds nothing and does not shorten the take.
        for (auto left = n - sampleSum(); left > 0; left -= filler.samples)
        {
            filler.samples = (std::int32_t) std::min<std::int64_t> (left, 0x100000);
            blocks.push_back (filler);
        }
    }

    void reverseIds()
    {
        std::reverse (ids.begin(), ids.end());
        const auto last = (std::uint16_t) (ids.size() - 1);
        // With seven IDs, index 0 becomes 6 and 5 becomes 1, so each entry still names the same
        // parameter.
        for (auto& c : changes)
            c.index = (std::uint16_t) (last - c.index);
        for (auto& p : points)
            p.index = (std::uint16_t) (last - p.index);
        // The first block lists its parameters in stored order.
        std::reverse (changes.begin(), changes.begin() + blocks[0].changes);
    }

    // Drops a parameter the take then did not know (not one with points).
    void removeParameter (const juce::String& id)
    {
        // The index also serves as position in changes, which holds while the first block lists
        // every parameter in stored order. The ID must be present, and must have no change in a
        // later block, since only the first block's entry is erased.
        const auto index = (std::uint16_t) (std::find (ids.begin(), ids.end(), id) - ids.begin());
        ids.erase (ids.begin() + index);
        changes.erase (changes.begin() + index);
        blocks[0].changes = (std::uint16_t) (blocks[0].changes - 1);
        // Later parameters move down by one: without index 5, 6 becomes 5 and 0 to 4 stay.
        for (auto& c : changes)
            c.index = (std::uint16_t) (c.index > index ? c.index - 1 : c.index);
        for (auto& p : points)
            p.index = (std::uint16_t) (p.index > index ? p.index - 1 : p.index);
    }

    // The parameters of `current` in this take's stored order; empty when an ID is unknown or repeated.
    TakeParameters parameterSetInStoredOrder (const TakeParameters& current) const
    {
        TakeParameters set;
        for (const auto& id : ids)
        {
            // Parameters of current that the take does not list are passed over without an error,
            // so after removeParameter() the result is one shorter.
            const auto found = std::find_if (current.begin(), current.end(), [&] (const TakeParameter& p) { return p.id == id; });
            if (found == current.end() || std::count (ids.begin(), ids.end(), id) > 1)
                return {};
            set.push_back (*found);
        }
        return set;
    }

    // The take as the recorder would hold it, or null when its lists disagree with its blocks (the
    // writer takes its counts from the blocks, so it cannot store such a take).
    std::unique_ptr<TakeRecording> recording() const
    {
        std::int64_t c = 0, u = 0;
        for (const auto& b : blocks)
        {
            c += b.changes;
            u += b.commands;
        }
        // The empty check has to come first because back() needs a block. For the sample the
        // counts are 7 + 1 changes and 1 + 0 commands, and the last block ends at 3 events and 3
        // points.
        if (blocks.empty() || (length.has_value() && *length != sampleSum()) || c != (std::int64_t) changes.size()
            || u != (std::int64_t) commands.size() || blocks.back().midiEnd != (std::int32_t) midi.size()
            || blocks.back().pointEnd != (std::int32_t) points.size())
            return nullptr;

        // The caller owns the result and its copies. version, ids and trailingByte have no place
        // in it and affect bytes() alone.
        auto r = std::make_unique<TakeRecording>();
        r->take.blocks = blocks;
        r->take.changes = changes;
        r->take.commands = commands;
        r->take.midi = midi;
        r->take.points = points;
        r->take.lengthSamples = sampleSum();
        r->start = std::make_unique<SceneSnapshot> (fixtureSnapshot());
        r->ring = std::make_unique<WorldHistory> (fixtureRing());
        r->rate = rate;
        return r;
    }

    juce::MemoryBlock bytes() const
    {
        StateWriter w;
        w.version = version;
        w.writeInt64 (version);
        w.writeDouble (rate);
        w.writeInt64 ((std::int64_t) ids.size());
        for (const auto& id : ids)
            w.writeString (id);
        writeSceneSnapshot (w, fixtureSnapshot(), fixtureRing(), rate);

        // These counts come from the lists, not from the blocks, so a take whose blocks promise
        // more or less than the lists hold can be stored as it is.
        for (const auto n : { blocks.size(), changes.size(), commands.size(), midi.size(), points.size() })
            w.writeInt64 ((std::int64_t) n);
        w.writeInt64 (length.value_or (sampleSum()));
        for (const auto& b : blocks)
        {
            // Goes to the stream directly, past the writer's own writeDouble, so that a value such
            // as NaN placed by a test ends up in the bytes.
            for (const double d : { b.position, b.quarterNotesPerSample, b.quarterNotesPerBar, b.lastBarStart })
                w.stream.writeDouble (d);
            for (const std::int64_t i : { (std::int64_t) b.samples, (std::int64_t) b.scene })
                w.writeInt64 (i);
            w.writeBool (b.reset != 0);
            w.writeBool (b.continued != 0);
            for (const std::int64_t i : { (std::int64_t) b.changes, (std::int64_t) b.commands, (std::int64_t) b.midiEnd, (std::int64_t) b.pointEnd })
                w.writeInt64 (i);
            // Earlier versions have no bar count, so their blocks are 8 bytes shorter.
            if (version >= 5)
                w.stream.writeDouble (b.barCount);
        }
        for (const auto& c : changes)
        {
            w.writeInt64 (c.index);
            w.stream.writeFloat (c.value);
        }
        for (const auto& c : commands)
        {
            w.writeInt64 (c.type);
            w.writeInt64 (c.code);
            for (const float f : { c.x, c.y, c.x2, c.y2 })
                w.stream.writeFloat (f);
        }
        for (const auto& m : midi)
            for (const std::int64_t i : { (std::int64_t) m.offset, (std::int64_t) m.status, (std::int64_t) m.data1, (std::int64_t) m.data2 })
                w.writeInt64 (i);
        for (const auto& p : points)
        {
            w.writeInt64 (p.offset);
            w.writeInt64 (p.index);
            w.stream.writeFloat (p.value);
            w.writeBool (p.ramp != 0);
        }
        // Leaves one byte over after an otherwise complete take.
        if (trailingByte)
            w.writeBool (false);
        return w.getData();
    }
};

} // namespace kinetara::testing
