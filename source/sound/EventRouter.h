#pragma once

#include "core/SoundEvent.h"
#include "parameters/ParameterTables.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <array>
#include <cstdint>

namespace kinetara
{
class Instruments;
class MidiInput;
class TankHub;

// What the routing holds between samples: the queued events and notes, the cue hold-off times per
// event kind, and the views' logs.
struct EventRouterState
{
    EventQueue<DelayedEvent, 512> delayedEvents;
    EventQueue<DelayedNote, 256> delayedNotes;
    std::array<int64_t, eventTypeCount> holdUntil {};
    EventLog seenEvents, playedNotes;
    int lastPlayedNote = -1;
};

// Every sound event on its way to the voices: logged for the views, dropped when its kind is off,
// held back to the host's beat grid or played at once with its note, chord and arpeggio notes.
class EventRouter : private EventRouterState
{
public:
    using EventQueueType = decltype (EventRouterState::delayedEvents);
    using NoteQueueType = decltype (EventRouterState::delayedNotes);

    struct Inputs
    {
        const SampleClock& clock;
        const ActiveArea& areas;
        const SubBlockControls& controls;
        const BeatGrid& grid;
        const EngineParameters& parameters;
    };

    EventRouter (Inputs inputs, ChangeFlags& flags, Instruments& instruments, const MidiInput& midiInput, TankHub& tank) noexcept
        : clock (inputs.clock), areas (inputs.areas), controls (inputs.controls), grid (inputs.grid), p (inputs.parameters),
          flags (flags), instruments (instruments), midiInput (midiInput), tank (tank) {}

    void prepare() noexcept
    {
        delayedEvents.clear();
        delayedNotes.clear();
        holdUntil.fill (0);
    }

    void handleSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept;
    void playSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept;

    template <typename Batch>
    void routeBatch (const Batch& batch, bool midiOutput, int sampleOffset) noexcept
    {
        for (int i = 0; i < batch.count && i < Batch::capacity; ++i)
            handleSoundEvent (batch.events[(size_t) i], midiOutput, sampleOffset);
    }

    // Per sample: the queued events and notes due by now.
    void releaseDue (int i, bool midiOutput) noexcept
    {
        if (delayedEvents.count > 0)
            releaseDueEvents (i, midiOutput);
        if (delayedNotes.count > 0)
            releaseDueNotes (i, midiOutput);
    }

    // Hold an event back, or a chord or arpeggio note, until its due sample; a full queue refuses.
    bool queueEvent (const DelayedEvent& event) noexcept { return delayedEvents.push (event); }
    bool queueNote (const DelayedNote& note) noexcept { return delayedNotes.push (note); }
    void clearDelayedEvents() noexcept { delayedEvents.clear(); }
    void clearQueues() noexcept
    {
        delayedNotes.clear();
        delayedEvents.clear();
    }
    // Experiment cues may sound again at once.
    void clearHolds() noexcept { holdUntil.fill (0); }
    void clearLogs() noexcept
    {
        seenEvents.clear();
        playedNotes.clear();
    }
    void forgetLastNote() noexcept { lastPlayedNote = -1; }

    // What the views show: every event seen, every note played, the last note.
    const EventLog& seen() const noexcept { return seenEvents; }
    const EventLog& played() const noexcept { return playedNotes; }
    int lastNote() const noexcept { return lastPlayedNote; }
    const EventQueueType& eventQueue() const noexcept { return delayedEvents; }
    const NoteQueueType& noteQueue() const noexcept { return delayedNotes; }

    // Scene snapshots: of the queues only the entries in use.
    void capture (EventRouterState& s) const noexcept { copyState (*this, s); }
    void restore (const EventRouterState& s) noexcept { copyState (s, *this); }

private:
    static void copyState (const EventRouterState& from, EventRouterState& to) noexcept;
    void releaseDueEvents (int i, bool midiOutput) noexcept;
    void releaseDueNotes (int i, bool midiOutput) noexcept;
    int noteAbove (int base, int interval) noexcept;
    void playHarmonyNotes (const SoundEvent& event, int note, float level, int channel, bool midiOutput,
                           int sampleOffset, double lengthSeconds, int interval1, int interval2) noexcept;

    const SampleClock& clock;
    const ActiveArea& areas;
    const SubBlockControls& controls;
    const BeatGrid& grid;
    const EngineParameters& p;
    ChangeFlags& flags;
    Instruments& instruments;
    const MidiInput& midiInput;
    TankHub& tank;

};
} // namespace kinetara
