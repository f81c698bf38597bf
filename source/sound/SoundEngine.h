#pragma once

#include "core/SoundEvent.h"
#include "lab/SphereWorld.h"
#include "lab/TankGrains.h"
#include "lab/WavePose.h"
#include "lab/WaveTank.h"
#include "core/TakeBlock.h"
#include "core/UiCommand.h"
#include "sound/EngineParameters.h"
#include "sound/EditorExchange.h"
#include "sound/EngineRecords.h"
#include "sound/LabProjectSlots.h"
#include "sound/VoicePool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kinetara
{
class ParameterSnapshot;

// The sound engine as the processor drives it: the control step at the start of every piece of a
// block, the per-sample render of the piece, and the end-of-block publishing. The processor owns
// one, binds its parameter handles once, and calls it only from the audio thread (prepareToPlay
// aside). Everything the render touches is allocated at construction or in prepareToPlay.
//
// Areas whose subsystems are not in place yet (Sound Waves, the experiment rooms) have their
// branch points here but stay silent rather than faking sound.
class SoundEngine
{
public:
    SoundEngine();
    ~SoundEngine();

    // Construction time: the parameter handles, at their registry indices in the snapshot.
    // Returns how many slots the snapshot lacks.
    int bindParameters (const ParameterSnapshot& snapshot);

    // Puts every engine block into its idle state for this sample rate; quantizeMode is the
    // "quantize" value at that moment. Allocates.
    void prepareToPlay (double sampleRate, float quantizeMode);

    // Where this block's produced MIDI goes; set by the processor before the first piece.
    void beginBlock (juce::MidiBuffer& midiOutput) noexcept { midiOut = &midiOutput; }

    // Control step: settings from the parameters, the reset, then the block's editor commands
    // (first live piece only) in their order.
    void prepareSubBlock (const TakeBlock& context, int startOffset, bool firstLivePiece,
                          std::span<const UiCommand> commands) noexcept;

    // Renders [startOffset, startOffset + length) of the host buffer.
    void renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                         int startOffset, int length, bool replaying) noexcept;

    // End of block: publishes the display snapshot when something visible changed.
    void publishSnapshot() noexcept;

    // Latency wanted by the audio thread; the processor reports it to the host.
    int wantedLatencySamples() const noexcept { return wantedLatency.load(); }
    // True once after the control step changed the wanted latency.
    bool takeLatencyChange() noexcept { return latencyChanged.exchange (false); }

    // Event routing (audio thread).
    void handleSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept;
    void playSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept;
    template <typename Batch>
    void routeBatch (const Batch& batch, bool midiOutput, int sampleOffset) noexcept
    {
        for (int i = 0; i < batch.count && i < Batch::capacity; ++i)
            handleSoundEvent (batch.events[(size_t) i], midiOutput, sampleOffset);
    }

    // MIDI input: one message of three or more bytes at its sample.
    void handleMidiInput (const juce::uint8* data, int size, int sampleOffset) noexcept;
    // Whether no channel holds the note; the Sound Waves keyboard drops such notes.
    bool isNoteFree (int note) const noexcept { return note < 0 || note > 127 || heldNotes[(size_t) note] == 0; }

    // Render helpers.
    void dropIntoTank (TankPoint point, float strength, int sampleOffset, bool fromSphere, int note) noexcept;
    void stepFallingSpheres (int sampleOffset) noexcept;
    void updateWindPads() noexcept;
    StereoPair renderWindPads() noexcept;
    void sendMotionControllers (int sampleOffset) noexcept;
    void applyWavePose (const WavePose& pose) noexcept;

    // Notes above an event note; the harmony of a voiced wall event.
    int noteAbove (int base, int interval) noexcept;
    void playHarmonyNotes (const SoundEvent& event, int note, float level, int channel, bool midiOutput,
                           int sampleOffset, double lengthSeconds, int interval1, int interval2) noexcept;

    // Voices, note choice and MIDI note output, as the engine calls them (VoiceHooks.cpp).
    void startVoice (const SoundEvent& event, int note, float level) noexcept;
    void sendMidiNote (int note, float level, int channel, int sampleOffset, double lengthSeconds) noexcept;
    void releaseDueMidiNotes (int sampleOffset, bool all) noexcept;
    int noteForEvent (const SoundEvent& event) noexcept;
    std::uint16_t allowedPitchClasses (bool useHeld) const noexcept;
    int nearestAllowed (int note, std::uint16_t mask) const noexcept;
    bool anyNoteHeld() const noexcept;
    void clearVoices() noexcept;
    // One sample of all voices with the declick carry: adds their outputs to dry and their sends
    // to reverbIn; normalised, the sum is scaled so that piles of voices do not overload the mix.
    void renderVoices (bool normalise, float limit, StereoPair& dry, StereoPair& reverbIn) noexcept;

    // Services of neighbouring subsystems, each in its own file.
    void resetSimulation() noexcept;                                  // SimulationReset.cpp
    void handleUiCommand (const UiCommand& command, int sampleOffset) noexcept; // CommandDispatch.cpp
    void clearWorldHistory() noexcept;                                // WorldHistory.cpp
    void pushWorldHistory() noexcept;
    void stepWorldHistoryBack() noexcept;
    void clearEventState() noexcept;
    StereoPair renderTankPickups (float a, float b, float c) noexcept;
    void updateRooms() noexcept;                                      // AreaHooks.cpp
    void tickActiveRoom (int sampleOffset, bool midiOutput) noexcept;

    // Read-outs for the processor, tests and the benchmark.
    double sampleRate() const noexcept { return rate; }
    int64_t sampleCounter() const noexcept { return samplesRendered; }
    int64_t resetsApplied() const noexcept { return resets; }
    int64_t commandsApplied() const noexcept { return commandCount; }
    int lookaheadSamples() const noexcept { return lookahead; }
    const EngineParameters& params() const noexcept { return p; }

    bool sceneDirty = true;
    bool projectDirty = false;
    bool allNotesOffRequest = false;

    // ---- Engine state (plain records; public so that the snapshot, reset and command code and the
    // tests reach them directly) ----

    // Transport copy and quantiser
    Transport transport;
    int subBlockStart = 0;
    int resetScene = 0;
    float eventGrid = 0.0f;          // beats: 0, 0.25 or 1/3
    int quantizeMode = 0;
    int lookahead = 0;
    bool hostRunning = false;
    double expectedPosition = 0.0;

    // Areas
    bool soundWavesActive = false;
    bool experimentsActive = false;
    bool waveTankActive = false;
    bool particleLabActive() const noexcept { return ! soundWavesActive && ! experimentsActive && ! waveTankActive; }

    // Per-sub-block controls
    double pace = 360.0 / 48000.0;
    float timeScale = 1.0f;
    float liveStrength = 9.81f;
    float liveBounce = 1.0f;
    float gravityAngle = 0.0f;
    float depth = 0.0f;
    int gravitySync = 0;
    int motionMode = 0;
    bool autoSlow = false;
    bool running = true;
    bool midiLive = false;
    bool lastRun = true;
    float lastTimeScale = 1.0f;

    // Particle Lab
    SphereWorld world;
    SphereWorldSettings settings;
    bool settingsInitialised = false;
    double labAccumulator = 0.0;
    int bulletTime = 0;
    int tickCounter = 0;
    bool rewinding = false;
    float smoothedStrength = 9.81f;
    float smoothedBounce = 1.0f;
    std::unique_ptr<WorldHistory> history;

    // Wave Tank
    WaveTank tank;
    TankGrains grains;
    PickupHistory pickupHistory;
    std::array<FallingSphere, WavePose::fallingSphereSlots> fallingSpheres {};
    double fallingAccumulator = 0.0;
    double listeningAccumulator = 0.0;
    double tankTickAccumulator = 0.0;
    StereoPair listeningPrevious, listeningCurrent;
    float tankLimiterGain = 1.0f;
    uint64_t tankTickCounter = 0;
    int rememberedOutline = -1;
    int rememberedExperiment = -1;
    TankListening tankListening;

    // Experiments area clock
    double displayAccumulator = 0.0;
    int activeRoomIndex = 0;
    bool rebuildPermit = true;
    bool keepRoomState = false;

    // Routing
    EventQueue<DelayedEvent, 512> delayedEvents;
    EventQueue<DelayedNote, 256> delayedNotes;
    std::array<int64_t, eventTypeCount> holdUntil {};
    EventLog seenEvents, playedNotes;
    int lastPlayedNote = -1;

    // MIDI input
    std::array<std::uint16_t, 128> heldNotes {};

    // Voices and MIDI output notes (VoicePool.h); the pool holds the declick carry.
    VoicePool pool;
    MidiNoteTable midiNotes;
    NoteParameters noteParameters;
    VoiceParameters voiceParameters;
    VoiceContext voiceContext;

    // Output stage
    std::vector<std::array<float, 4>> lookaheadRing;
    size_t lookaheadPosition = 0;
    juce::Reverb reverb;
    LinearRamp masterGain, motionRamp, pickupMixRamp;
    StereoPair lowPass;
    float outputLimiterGain = 1.0f;
    float limiterRelease = 0.0f;

    // Wind pads and motion controllers
    std::array<WindPad, 3> windPads {};
    MotionControllerMemory motionMemory;

    // Snapshot/compare memory of the control step
    struct Remembered
    {
        float shape = 0, field = 0, angle = 0, laserAngle = 0, gravitySpin = 0, buoyancy = 0, binary = 0;
        std::array<float, 3> ringValues {};
        std::array<float, 18> wind {};
        std::array<float, 3> sunWeights {};
        std::array<float, 12> points {};
        float strength = 0;
    };
    Remembered remembered;
    bool rememberedValid = false;

    // ---- Editor commands, poses and the display snapshot (CommandDispatch.cpp, SimulationReset.cpp,
    // WorldHistory.cpp, SnapshotPublisher.cpp) ----
    int bindCommandParameters (const ParameterSnapshot& snapshot);
    void clearTankWaves() noexcept;
    // Message thread: copies the published snapshot (and its pickup history) when its version
    // differs from lastSeen; waits for the snapshot lock, which the audio thread only tries.
    bool pullLabSnapshot (LabSnapshot& copy, std::int64_t* lastSeen) const noexcept;
    bool pullPickupHistory (PickupHistory& copy, int& activePickups, std::int64_t& lastSeen) const noexcept;
    // Any thread but the audio thread: whole copies of the three Wave Tank pose slots.
    std::int64_t readWavePoses (std::array<WavePose, 3>& copy) const noexcept;
    std::int64_t snapshotVersion() const noexcept { return exchange->version.load(); }
    // Message thread: changes the published snapshot in place (a recalled Wave Tank pose shown at
    // once) under the snapshot lock, and raises the version so the editor copies it.
    template <typename Edit>
    void editPublishedSnapshot (Edit&& edit) noexcept
    {
        auto& ex = *exchange;
        const juce::SpinLock::ScopedLockType lock (ex.snapshotLock);
        edit (ex.published, ex.publishedPickups);
        ex.version.fetch_add (1);
    }
    const LabSnapshot& workingSnapshot() const noexcept { return exchange->working; }

    // ---- The Particle Lab project and loaded Wave Tank poses, handed between the audio thread and
    // the host's state calls (LabProjectHandOff.cpp) ----
    void publishLabProject() noexcept;        // audio thread: end of a block that changed the project
    void applyPendingLabProject() noexcept;   // audio thread: first live piece, after a reset
    void applyLoadedWavePoses() noexcept;     // audio thread: first live piece
    void copyLabProject (LabProject& out) const;              // state calls (waits)
    void placeLabProject (const LabProject& loaded);          // state calls (waits)
    void placeWavePoses (const std::array<WavePose, 3>& loaded); // state calls (waits)
    mutable juce::SpinLock projectLock;
    std::unique_ptr<LabProjectSlots> project = std::make_unique<LabProjectSlots>();
    const EditorExchange& editorExchange() const noexcept { return *exchange; }
    CommandParameters cp;
    std::unique_ptr<EditorExchange> exchange = std::make_unique<EditorExchange>();

private:
    void buildSnapshot() noexcept;
    void handOverWavePoses() noexcept;
    void applyCommand (const UiCommand& command, int sampleOffset) noexcept;
    void placeBarrierSegment (const UiCommand& command) noexcept;
    void storePose() noexcept;
    void recallPose (int code) noexcept;
    void editSelectedSphere (int code) noexcept;
    void addFallingSphere (const UiCommand& command) noexcept;
    void exciteSourcePair (int sampleOffset) noexcept;
    void startTankSources (int sampleOffset) noexcept;
    int currentTankOutline() const noexcept;   // "tank", 0 on the Chladni plate
    void readParticleLabSettings() noexcept;
    void renderSample (juce::AudioBuffer<float>& buffer, int i) noexcept;
    void stepParticleLab (int i) noexcept;
    void stepWaveTank (int i) noexcept;
    void releaseDueQueues (int i) noexcept;
    void setRampTarget (LinearRamp& ramp, float target) noexcept;

    EngineParameters p;
    juce::MidiBuffer* midiOut = nullptr;
    juce::MidiBuffer fallbackMidi;

    double rate = 48000.0;
    double ticksPerSample = 360.0 / 48000.0;
    int64_t samplesRendered = 0;
    int64_t resets = 0;
    int64_t commandCount = 0;

    std::atomic<int> wantedLatency { 0 };
    std::atomic<bool> latencyChanged { false };

    // Per sub-block render context
    float tankA = 0, tankB = 0, tankC = 0;
    bool normaliseVoices = true;
    float normaliseLimit = 3.4f;

    friend struct VoiceHooksAccess;
};
} // namespace kinetara
