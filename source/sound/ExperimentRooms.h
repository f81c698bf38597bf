#pragma once

#include "core/UiCommand.h"
#include "rooms/Laboratory.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"
#include "sound/LiveTone.h"

#include <array>
#include <vector>

namespace kinetara
{
class EventRouter;
class SimulationReset;

// What the Experiments area carries between samples, the rooms' heap blocks aside.
struct ExperimentRoomsState
{
    LaboratoryState laboratory;
    LiveToneState tone;
    bool rebuildPermit = true;
    bool keepRoomState = false;
};

// Sees every event a room produces, where it sounds; tools and tests count them.
class RoomEventListener
{
public:
    virtual ~RoomEventListener() = default;
    virtual void roomEvent (const SoundEvent& event, int sampleOffset) noexcept = 0;
};

// The Experiments area: the laboratory, the room binding that chooses and configures the active
// room, the room clock that ticks it and the 60 Hz display clock.
class ExperimentRooms
{
public:
    struct Inputs
    {
        const SampleClock& clock;
        const EngineParameters& parameters;
        const SubBlockControls& controls;
    };

    ExperimentRooms (Inputs inputs, ChangeFlags& flags, EventRouter& router, SimulationReset& reset)
        : clock (inputs.clock), p (inputs.parameters), controls (inputs.controls), flags (flags), router (router), reset (reset) {}

    // Construction time: where the rooms' parameters are read, their ranges and defaults. Allocates.
    void bindParameters (const ParameterSnapshot& snapshot);

    // Control step in the Experiments area: a reset or another room lifts the cue holds (unless
    // the room keeps its state) and permits a rebuild; then the binding runs.
    void chooseRoom (bool reset, bool wasExperiments) noexcept;

    // Per sample in the Experiments area: the 60 Hz display clock permits a rebuild and marks the
    // scene; with run on, the room clock.
    void advance (int sampleOffset, bool running, bool midiOutput) noexcept
    {
        auto& display = lab.states().displayClock;
        display += 60.0 / clock.rate;
        if (display >= 1.0)
        {
            display -= 1.0;
            rebuildPermit = true;
            flags.sceneDirty = true;
        }
        if (running)
            tickActiveRoom (sampleOffset, midiOutput);
    }

    // What the live-sound tone follows in one sub-block: the active room's measurement, whether it is
    // listened to, and the tone's gain and smoothing.
    struct ToneSetting
    {
        const LiveSoundMeasurement* row = nullptr;
        bool listening = false;
        float gain = 0.0f;
        float smoothing = 0.0f;
    };

    ToneSetting toneSetting (bool experimentsActive) const noexcept;

    // One sample of the live-sound tone; `allowedPitchClasses()` is asked only when a tuned tone
    // takes a new target. Outside the area a tone that still sounds fades out.
    template <class Allowed>
    StereoPair renderTone (const ToneSetting& s, Allowed&& allowedPitchClasses) noexcept
    {
        if (! (s.listening || tone.audible()))
            return {};
        const PitchClassMask mask = s.listening && isOn (p.workshopTuneLive) && tone.evaluatesNext() ? allowedPitchClasses() : 0;
        return tone.render (lab, s.row, s.listening, s.gain, asInt (p.root), mask, clock.rate, s.smoothing);
    }

    // The audio-rate rooms, while the Experiments area runs with one of them active. Once per
    // sub-block, before its samples: what the active room derives from the simulated time per
    // sample. Once per sample: the room advances, its events sound at this sample, and what it
    // adds to the dry mix comes back (silent unless heard).
    void beginAudioRateSubBlock() noexcept;
    StereoPair renderAudioRateSample (int sampleOffset, bool midiOutput) noexcept;

    // prepareToPlay: the tone falls silent at 110 Hz.
    void silenceTone() noexcept { tone = LiveTone {}; }

    // The editor's room command (type 24); code 1 also lifts the cue holds.
    void handleCommand (const UiCommand& command, int sampleOffset) noexcept;
    // The editor's spin paint (type 33) into room 10's lattice.
    void paintSpins (const UiCommand& command, int sampleOffset) noexcept;

    // The view's tracer launch (type 34): from the clicked point with the thrown velocity, while
    // the Electrostatic Bench is active.
    void launchTracer (const UiCommand& command, int sampleOffset) noexcept;
    // A MIDI note-on while the area runs.
    void playNote (int note, float velocity, int sampleOffset) noexcept;
    // The host's reset: every room back to its start.
    void resetAll() noexcept { lab.resetAll(); }

    // The next binding keeps the rooms' state (a restored take's start).
    void keepRoomStateOnce() noexcept
    {
        keepRoomState = true;
        rebuildPermit = true;
    }

    // Block end: the display model in the working snapshot.
    void fillLabModel (LabModel& model) const noexcept;

    // A direct interaction with one room (command types 31 to 34), only while that room is the
    // active one: `act (refs, root)` changes it and returns the events to play.
    template <class Room, class Act>
    void interact (Act&& act, int sampleOffset) noexcept
    {
        if (lab.activeRoom() == Room::index)
            playInteraction (act (roomRefs<Room> (lab), asInt (p.root)), sampleOffset);
    }

    int activeRoomIndex() const noexcept { return lab.activeRoom(); }
    const Laboratory& laboratory() const noexcept { return lab; }
    Laboratory& laboratory() noexcept { return lab; }

    void setEventListener (RoomEventListener* listener) noexcept { eventListener = listener; }

    // Scene snapshots: the binding's permit and keep flags come back as they were, so the next
    // control step continues exactly where the captured one would have.
    void capture (ExperimentRoomsState& s) const noexcept
    {
        s.laboratory = lab.state();
        s.tone = tone.state();
        s.rebuildPermit = rebuildPermit;
        s.keepRoomState = keepRoomState;
    }
    void restore (const ExperimentRoomsState& s) noexcept
    {
        lab.restore (s.laboratory);
        tone.restore (s.tone);
        rebuildPermit = s.rebuildPermit;
        keepRoomState = s.keepRoomState;
    }

private:
    void updateRooms() noexcept;
    void tickActiveRoom (int sampleOffset, bool midiOutput) noexcept;
    void tickOwnClock (int sampleOffset, bool midiOutput) noexcept;
    // Each audio-rate room's own steps. The Helmholtz resonators follow the simulated time per
    // sample; the chambers ring and the microphone hears them. The Doppler flights, while the
    // current one is launched, sound their pressures at both microphones.
    void prepareChambers() noexcept;
    StereoPair renderChambers() noexcept;
    StereoPair renderDoppler (int sampleOffset, bool midiOutput) noexcept;
    // The Spin Echo receivers, one per sequence, each with its carrier: the main one made once per
    // sub-block, a note sequence's when its note first sounds in the sub-block.
    void prepareReceivers() noexcept;
    StereoPair renderReceivers() noexcept;
    void playInteraction (const EventBatch& batch, int sampleOffset) noexcept;
    template <class Batch>
    void play (const Batch& batch, bool midiOutput, int sampleOffset) noexcept;
    void copyRoomValue (ParameterIndex index) noexcept;

    const SampleClock& clock;
    const EngineParameters& p;
    const SubBlockControls& controls;
    ChangeFlags& flags;
    EventRouter& router;
    SimulationReset& reset;

    Laboratory lab;
    LiveTone tone;
    const float* values = ParameterSnapshot::zeros().data();
    // By registry index: each parameter's range and default, and the values the active room reads.
    std::vector<ParameterRange> ranges;
    std::vector<float> defaults;
    std::vector<float> roomValues;
    RoomEventListener* eventListener = nullptr;
    // What the active room plays at one sample, on its own clock or at the audio rate; reused, as a
    // fresh batch each sample would cost its clearing.
    EventBatch sampleEvents;
    static constexpr int noCarrier = -2;
    double mainCarrier = 0.0;
    std::array<double, EchoRoom::noteSlots> noteCarriers {};
    std::array<int, EchoRoom::noteSlots> carrierNotes {};

    bool rebuildPermit = true;
    bool keepRoomState = false;
};
} // namespace kinetara
