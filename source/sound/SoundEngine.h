#pragma once

#include "core/SoundEvent.h"
#include "core/TakeBlock.h"
#include "core/UiCommand.h"
#include "sound/CommandDispatch.h"
#include "sound/ControlStep.h"
#include "sound/EditorExchange.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"
#include "sound/EventRouter.h"
#include "sound/ExperimentRooms.h"
#include "sound/Instruments.h"
#include "sound/LabProjectHandOff.h"
#include "sound/MidiInput.h"
#include "sound/OutputStage.h"
#include "sound/ParticleLab.h"
#include "sound/RenderHelpers.h"
#include "sound/SimulationReset.h"
#include "sound/SnapshotPublisher.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <span>

namespace kinetara
{
struct SceneSnapshot;
struct TakeMidiEvent;

// What a replayed stretch brings instead of the host's input: its recorded block's MIDI, each
// event at blockStart + its offset (blockStart: the recorded block's first sample in host-block
// terms, negative when the block began in an earlier host block), and whether it continues a
// piece begun in an earlier host block (whose set-up then stands).
struct ReplayPiece
{
    std::span<const TakeMidiEvent> midi {};
    int blockStart = 0;
    bool continues = false;
};

// The sound engine as the processor drives it: the control step at the start of every piece of a
// block, the per-sample render of the piece, and the end-of-block publishing. The processor owns
// one, binds its parameter handles once, and calls it only from the audio thread (prepareToPlay
// and the state and editor calls aside). Everything the render touches is allocated at
// construction or in prepareToPlay.
//
// The engine owns its parts and wires them at construction; each part keeps its own state and
// reaches the others only through what they offer.
class SoundEngine
{
public:
    SoundEngine();
    ~SoundEngine();

    // Construction time: the parameter handles, at their registry indices in the snapshot.
    // Returns how many slots the snapshot lacks.
    int bindParameters (const ParameterSnapshot& snapshot);
    int bindCommandParameters (const ParameterSnapshot& snapshot);

    // Puts every engine block into its idle state for this sample rate; quantizeMode is the
    // "quantize" value at that moment. Allocates.
    void prepareToPlay (double sampleRate, float quantizeMode);

    // Where this block's produced MIDI goes; set by the processor before the first piece.
    void beginBlock (juce::MidiBuffer& midiOutput) noexcept { voiceBank.beginBlock (midiOutput); }

    // Control step: settings from the parameters, the reset, then the block's editor commands
    // (first live piece only) in their order.
    void prepareSubBlock (const TakeBlock& context, int startOffset, bool firstLivePiece,
                          std::span<const UiCommand> commands) noexcept;

    // A replayed piece that began in an earlier host block continues here; startOffset is where it
    // began in this block's terms (negative).
    void continuePiece (int startOffset) noexcept { control.continuePiece (startOffset); }

    // Renders [startOffset, startOffset + length) of the host buffer.
    void renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                         int startOffset, int length, bool replaying,
                         const ReplayPiece& replay = {}) noexcept;

    // ---- Scene snapshots (audio thread) and the take's transitions ----
    // Copies the whole engine, and the history ring beside it. Does not allocate once the snapshot
    // was reserved for this rate.
    void captureSnapshot (SceneSnapshot& snapshot, WorldHistory& ring) const noexcept;
    // Puts a captured engine back: the reverb and the scope capture start over, a lookahead line
    // or effect memory of another length starts silent, the views clear their trails and the
    // scene, the Wave Tank poses and the lab project are published again.
    void restoreSnapshot (const SceneSnapshot& snapshot, const WorldHistory& ring) noexcept;
    // Reserves the snapshot's growable arrays for a rate and its lookahead. Allocates.
    static void reserveSnapshot (SceneSnapshot& snapshot, double sampleRate, int lookahead);
    void resetReverb() noexcept { output.resetReverb(); }
    // Note-offs at the offset for every sounding MIDI note.
    void releaseAllMidiNotes (int sampleOffset) noexcept { voiceBank.releaseDueMidiNotes (sampleOffset, true); }
    // Note-ons at the offset for every note the note table holds as sounding.
    void resendSoundingNotes (int sampleOffset) noexcept { voiceBank.resendSoundingNotes (sampleOffset); }
    void forgetMidiNotes() noexcept { voiceBank.forgetMidiNotes(); }
    // The host bypasses the plug-in: note-offs at the offset for every MIDI note sent, and what
    // still sounds or waits to sound dropped (voices, held keys, reverb, lookahead line, events
    // waiting for the beat grid), so that nothing sounds on when it plays again.
    void silenceAll (int sampleOffset) noexcept;

    // End of block: what changed (the processor publishes from these), and the display snapshot.
    const ChangeFlags& changes() const noexcept { return flags; }
    ChangeFlags& changes() noexcept { return flags; }
    void publishSnapshot() noexcept { publisher.publish(); }

    // Latency wanted by the audio thread; the processor reports it to the host.
    int wantedLatencySamples() const noexcept { return control.wantedLatencySamples(); }
    // True once after the control step changed the wanted latency.
    bool takeLatencyChange() noexcept { return control.takeLatencyChange(); }

    // ---- The Particle Lab project and loaded Wave Tank poses, handed between the audio thread and
    // the host's state calls ----
    void publishLabProject() noexcept { project.publish(); }   // audio thread: end of a block that changed it
    void copyLabProject (LabProject& out) const { project.copy (out); }             // state calls (wait)
    void placeLabProject (const LabProject& loaded) { project.place (loaded); }
    void placeWavePoses (const std::array<WavePose, 3>& loaded) { publisher.placeWavePoses (loaded); }

    // ---- The editor's side of the snapshot (message thread; see SnapshotPublisher) ----
    bool pullLabSnapshot (LabSnapshot& copy, std::int64_t* lastSeen) const noexcept
    {
        return publisher.pullLabSnapshot (copy, lastSeen);
    }
    bool pullPickupHistory (PickupHistory& copy, int& activePickups, std::int64_t& lastSeen) const noexcept
    {
        return publisher.pullPickupHistory (copy, activePickups, lastSeen);
    }
    std::int64_t readWavePoses (std::array<WavePose, 3>& copy) const noexcept { return publisher.readWavePoses (copy); }
    bool wavePoseFits (int slot, int outline, int experiment) const noexcept { return publisher.wavePoseFits (slot, outline, experiment); }
    void readWavePose (int slot, WavePose& copy) const noexcept { publisher.readWavePose (slot, copy); }
    std::int64_t snapshotVersion() const noexcept { return publisher.version(); }
    bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) const noexcept { return soundWaves.pullScopeRing (copy, lastSeen); }
    template <typename Edit>
    void editPublishedSnapshot (Edit&& edit) noexcept { publisher.editPublished (std::forward<Edit> (edit)); }
    const LabSnapshot& workingSnapshot() const noexcept { return publisher.working(); }
    const EditorExchange& editorExchange() const noexcept { return publisher.editorExchange(); }
    void showSphereDetail (bool on) noexcept { publisher.setSphereDetail (on); }

    // Read-outs for the processor, tests and the benchmark.
    double sampleRate() const noexcept { return clock.rate; }
    int64_t sampleCounter() const noexcept { return clock.samplesRendered; }
    int64_t resetsApplied() const noexcept { return resets.resetsApplied(); }
    int64_t commandsApplied() const noexcept { return commands.commandsApplied(); }
    int lookaheadSamples() const noexcept { return control.grid().lookahead; }
    const EngineParameters& params() const noexcept { return p; }

    // ---- The parts, for tests and benchmarks that drive one directly ----
    ControlStep& controlStep() noexcept { return control; }
    const ControlStep& controlStep() const noexcept { return control; }
    ParticleLab& lab() noexcept { return particleLab; }
    const ParticleLab& lab() const noexcept { return particleLab; }
    TankHub& tank() noexcept { return tankHub; }
    const TankHub& tank() const noexcept { return tankHub; }
    EventRouter& router() noexcept { return routing; }
    const EventRouter& router() const noexcept { return routing; }
    Instruments& instruments() noexcept { return voiceBank; }
    ExperimentRooms& experimentRooms() noexcept { return rooms; }
    SoundWavesArea& soundWavesArea() noexcept { return soundWaves; }
    const SoundWavesArea& soundWavesArea() const noexcept { return soundWaves; }
    const ExperimentRooms& experimentRooms() const noexcept { return rooms; }
    const MidiInput& midiInput() const noexcept { return midiIn; }
    const LabProjectHandOff& labProject() const noexcept { return project; }

    // Services of the parts as the tests and benchmarks call them.
    void handleSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
    {
        routing.handleSoundEvent (event, midiOutput, sampleOffset);
    }
    void playSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
    {
        routing.playSoundEvent (event, midiOutput, sampleOffset);
    }
    void handleMidiInput (const juce::uint8* data, int size, int sampleOffset) noexcept { midiIn.handle (data, size, sampleOffset); }
    bool anyNoteHeld() const noexcept { return midiIn.anyNoteHeld(); }
    PitchClassMask allowedPitchClasses (bool useHeld) const noexcept { return voiceBank.allowedPitchClasses (useHeld); }
    void startVoice (const SoundEvent& event, int note, float level) noexcept { voiceBank.startVoice (event, note, level); }
    void dropIntoTank (TankPoint point, float strength, int sampleOffset, bool fromSphere, int note) noexcept
    {
        tankHub.drop (point, strength, sampleOffset, fromSphere, note);
    }
    void stepFallingSpheres (int sampleOffset) noexcept { tankHub.stepFallingSpheres (sampleOffset); }
    StereoPair renderWindPads() noexcept { return helpers.renderWindPads(); }
    void sendMotionControllers (int sampleOffset) noexcept { helpers.sendMotionControllers (sampleOffset); }
    void resetSimulation() noexcept { resets.resetSimulation(); }
    void clearEventState() noexcept { resets.clearEventState(); }
    void clearTankWaves() noexcept { resets.clearTankWaves(); }
    void clearWorldHistory() noexcept { particleLab.clearHistory(); }
    void pushWorldHistory() noexcept { particleLab.pushHistory(); }
    void stepWorldHistoryBack() noexcept { particleLab.stepHistoryBack(); }

private:
    // Where the last piece's host MIDI ended: the next piece of the same block starts there, so a
    // block's events are read once however many pieces automation cuts it into.
    struct HostMidiCursor
    {
        const juce::MidiBuffer* buffer = nullptr;
        const juce::uint8* data = nullptr;
        int size = 0;
        int endOffset = 0;
        juce::MidiBufferIterator next;
    };
    HostMidiCursor hostMidiCursor;

    void renderSample (juce::AudioBuffer<float>& buffer, int i, bool normaliseVoices, float normaliseLimit,
                       const ExperimentRooms::ToneSetting& toneSetting) noexcept;

    // The parameter handles every part reads; bound once by the processor.
    EngineParameters p;
    NoteParameters noteParameters;
    VoiceParameters voiceParameters;
    CommandParameters cp;
    SoundWaveParameters soundWaveParameters;

    SampleClock clock;
    ChangeFlags flags;

    // The parts.
    ControlStep control;
    OutputStage output;
    ParticleLab particleLab;
    TankHub tankHub;
    MidiInput midiIn;
    Instruments voiceBank;
    EventRouter routing;
    RenderHelpers helpers;
    ExperimentRooms rooms;
    SoundWavesArea soundWaves;
    SnapshotPublisher publisher;
    SimulationReset resets;
    LabProjectHandOff project;
    CommandDispatcher commands;
};
} // namespace kinetara
