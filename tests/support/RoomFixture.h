#pragma once

// The shared room fixture: the sound engine at its parameter defaults, bound to a plain parameter
// snapshot, with the Experiments area on and a room chosen the way the Room chooser chooses it,
// driven block by block the way the processor drives it. Notes and commands come at given times;
// it collects the events the room produced, what the audio did, and the laboratory's digest.
// Free of any test framework, so that the simulator and the benchmarks use it too.

#include "parameters/ParameterDefinitions.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "sound/SoundEngine.h"
#include "state/StateDigest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace kinetara::test
{
struct RoomEventRecord
{
    int kind = 0;
    float x = 0.0f, y = 0.0f, energy = 0.0f;
    int note = -1;
    std::int64_t sample = 0;   // since the fixture's first block
    bool finite = true;        // every float field of the event

    bool operator== (const RoomEventRecord&) const = default;
};

struct TimedNote
{
    int note = 60;
    double seconds = 0.0;
    int velocity = 100;   // MIDI velocity 1..127
};

// A room command (UI command type 24); it applies with the first block that starts at or after
// its time, so times on multiples of every block size give the same run at every size.
struct TimedCommand
{
    int code = 0;
    double seconds = 0.0;
    float x = 0.0f, y = 0.0f;
};

struct RoomRun
{
    std::vector<RoomEventRecord> events;
    std::uint64_t digest = 0;
    bool audioFinite = true;
    float peak = 0.0f;
};

class RoomFixture : private RoomEventListener
{
public:
    static constexpr double rate = 48000.0;

    explicit RoomFixture (int room, int blockSize = 512) : size (std::clamp (blockSize, 1, maxBlock))
    {
        std::map<juce::String, float> defaults;
        for (const auto& d : parameterDefinitions())
            defaults[d.id] = d.defaultValue;
        for (size_t i = 0; i < snapshot.size(); ++i)
            if (const auto found = defaults.find (registeredParameterIds[i]); found != defaults.end())
                snapshot[i] = found->second;

        set (param::workshopActive, 1.0f);
        choose (room);

        engine->bindParameters (snapshot);
        engine->prepareToPlay (rate, snapshot[param::quantize]);
        engine->experimentRooms().setEventListener (this);
        midiOut.ensureSize (32768);
        buffer.setSize (2, maxBlock);
    }

    RoomFixture (const RoomFixture&) = delete;
    RoomFixture& operator= (const RoomFixture&) = delete;

    // A parameter in real units, at its registry index.
    void set (ParameterIndex index, float value) { snapshot[index] = value; }
    float get (ParameterIndex index) const { return snapshot[index]; }

    // The chooser's writes for a room, in its order.
    void choose (int room)
    {
        const auto choice = roomChoiceWrites (room);
        for (int i = 0; i < choice.count; ++i)
            set (choice.writes[(size_t) i].parameter, choice.writes[(size_t) i].value);
    }

    // Runs on from where the last run stopped; note and command times count from the fixture's
    // first block.
    RoomRun run (double seconds, std::span<const TimedNote> notes = {}, std::span<const TimedCommand> commands = {})
    {
        RoomRun result;
        events = &result.events;
        const auto end = position + (std::int64_t) std::llround (seconds * rate);
        std::vector<bool> applied (commands.size(), false);
        std::vector<UiCommand> due;
        juce::MidiBuffer midi;

        while (position < end)
        {
            const int n = (int) std::min<std::int64_t> (size, end - position);
            midi.clear();
            for (const auto& note : notes)
            {
                const auto at = sampleOf (note.seconds);
                if (at >= position && at < position + n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note.note, (juce::uint8) std::clamp (note.velocity, 1, 127)),
                                   (int) (at - position));
            }
            due.clear();
            for (size_t c = 0; c < commands.size(); ++c)
                if (! applied[c] && sampleOf (commands[c].seconds) <= position)
                {
                    applied[c] = true;
                    UiCommand command;
                    command.type = UiCommandType::roomCommand;
                    command.code = commands[c].code;
                    command.x = commands[c].x;
                    command.y = commands[c].y;
                    due.push_back (command);
                }

            block (n, midi, due);
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < n; ++i)
                {
                    const float v = buffer.getSample (channel, i);
                    result.audioFinite = result.audioFinite && std::isfinite (v);
                    result.peak = std::max (result.peak, std::abs (v));
                }
        }
        events = nullptr;
        result.digest = digest();
        return result;
    }

    // One block of n samples (at most 4096) as the processor runs it: control step with the
    // block's commands, render, and the publish when the scene changed. Allocates nothing of its
    // own.
    void block (int n, const juce::MidiBuffer& midi = {}, std::span<const UiCommand> commands = {})
    {
        n = std::clamp (n, 1, maxBlock);
        TakeBlock context;
        context.samples = n;
        context.quarterNotesPerSample = tempo / (60.0 * rate);
        context.position = hostStart + (double) position * context.quarterNotesPerSample;
        context.quarterNotesPerBar = 4.0;
        if (tempo > 0.0)
        {
            context.barCount = std::floor (context.position / 4.0);
            context.lastBarStart = 4.0 * context.barCount;
        }
        context.reset = resetPending ? 1 : 0;
        resetPending = false;
        midiOut.clear();
        engine->beginBlock (midiOut);
        engine->prepareSubBlock (context, 0, true, commands);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        engine->renderSubBlock (buffer, midi, 0, n, false);
        if (engine->changes().sceneDirty)
            engine->publishSnapshot();
        position += n;
    }

    // A playing host at this tempo (0: stopped, the default), in bars of four quarter notes, its
    // position counted from `startQuarterNotes` (negative in a pre-roll).
    void setTempo (double bpm, double startQuarterNotes = 0.0) noexcept
    {
        tempo = bpm;
        hostStart = startQuarterNotes;
    }

    std::uint64_t digest() const { return laboratoryDigest (laboratory()); }

    SoundEngine& soundEngine() noexcept { return *engine; }
    const Laboratory& laboratory() const noexcept { return engine->experimentRooms().laboratory(); }
    Laboratory& laboratory() noexcept { return engine->experimentRooms().laboratory(); }
    const LabModel& publishedModel() const noexcept { return engine->workingSnapshot().labModel; }
    const juce::MidiBuffer& midiOutput() const noexcept { return midiOut; }
    const juce::AudioBuffer<float>& audio() const noexcept { return buffer; }
    std::int64_t samplesRun() const noexcept { return position; }

    static constexpr int maxBlock = 4096;

private:
    // Only a run collects; a bare block, which must not allocate, has no list.
    void roomEvent (const SoundEvent& e, int sampleOffset) noexcept override
    {
        if (events == nullptr)
            return;
        bool finite = true;
        for (const float v : { e.x, e.y, e.energy, e.speed, e.impulse, e.glancing, e.radius, e.mass })
            finite = finite && std::isfinite (v);
        events->push_back ({ e.kind, e.x, e.y, e.energy, e.note, position + sampleOffset, finite });
    }

    std::int64_t sampleOf (double seconds) const { return (std::int64_t) std::llround (seconds * rate); }

    int size;
    ParameterSnapshot snapshot { (size_t) registeredParameterCount };
    std::unique_ptr<SoundEngine> engine = std::make_unique<SoundEngine>();
    juce::MidiBuffer midiOut;
    juce::AudioBuffer<float> buffer;
    std::int64_t position = 0;
    bool resetPending = true;
    double tempo = 0.0;
    double hostStart = 0.0;
    std::vector<RoomEventRecord>* events = nullptr;
};
} // namespace kinetara::test
