#pragma once

#include "processor/ParameterRegistry.h"
#include "processor/Automation.h"
#include "core/CommandFifo.h"
#include "core/TakeBlock.h"
#include "core/TakeStatus.h"
#include "parameters/EventAreas.h"
#include "sound/SceneSnapshot.h"
#include "sound/SoundEngine.h"
#include "sound/TakeState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace kinetara
{
class HostAutomationBridge;

// The host-facing audio processor: owns every simulation and runs it inside the host's audio
// callback, exchanges commands and snapshots with the editor, and keeps the plug-in's state.
class Processor : public juce::AudioProcessor,
                  public juce::AsyncUpdater,
                  public juce::VST3ClientExtensions
{
public:
    Processor();
    ~Processor() override;

    // Host-facing answers.
    const juce::String getName() const override { return "Kinetara"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void memoryWarningReceived() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // What the adapter calls in place of processBlock while the host's bypass is on.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 14.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Kinetara"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Latency hand-off from the audio thread to the host (message thread).
    void handleAsyncUpdate() override;
    // Message thread: the latency "quantize" asks for, reported to the host when it changed.
    void updateLatency();

    // Message-thread channels to the audio thread.
    bool postUiCommand (const UiCommand& command) noexcept { return commandFifo.post (command); }
    bool postStroke (const float* xyPairs, int points, int kind) noexcept { return commandFifo.postStroke (xyPairs, points, kind); }
    void setScene (int newScene) noexcept { scene.store (newScene); }
    int getScene() const noexcept { return scene.load(); }
    int getGravityReference() const noexcept { return gravityReference.load(); }
    void postTakeCommand (int command) noexcept { takeCommand.store (command); }

    // ---- Message-thread services: one-gesture parameter edits, scene presets, gravity reference,
    // pose names, and the editor's copies of what the audio thread publishes ----
    // Sets a parameter by ID as one complete host gesture, only when its value differs.
    void setParameterById (const juce::String& id, float plainValue);
    // Experiment 0..15 of the Particle Lab: its parameters, then a reset into its scene.
    void loadScene (int sceneIndex);
    // -1 custom, 0..13 a body of gravityReferences; other values are ignored.
    void setGravityReference (int reference);
    void resetGravityDirection();
    // "Reset defaults": the page the laboratory switches name goes back to its start, as host
    // gestures for what differs, and its simulation is told to restart. Nothing during a replay.
    void resetPageDefaults();
    // The switch, channel, instrument and note of event kinds first to last, back to their defaults.
    void resetEventRoutes (int firstKind, int lastKind);
    // Every event an area's routing row offers (in the Experiments: of that room and mechanism).
    void resetEventRoutes (EventArea area, int room = 0, int mechanism = 0);
    juce::String getPoseDisplayName (int slot) const;
    void setPoseName (int slot, const juce::String& name);
    // The Wave Tank pose slots as the state stores them ("WAVE_POSES"), and a loaded tree handed to
    // the audio thread.
    juce::ValueTree writeWavePoses() const;
    void readWavePoses (const juce::ValueTree& tree);
    // A stored Wave Tank pose of slot 0..2 that fits the tank's outline and experiment now.
    bool isWavePoseRecallable (int slot) const;
    // Recalls it through the command queue and the parameters, and shows it in the published
    // snapshot at once unless a take records. Refusals are silent.
    void recallWavePose (int slot);
    // Pickup C (2) or D (3): placed at the position and switched on, or switched off.
    void placeWavePickup (int index, juce::Point<float> position, bool add);
    bool pullLabSnapshot (LabSnapshot& copy, std::int64_t* lastSeenVersion = nullptr) const noexcept
    {
        return engine.pullLabSnapshot (copy, lastSeenVersion);
    }
    bool pullPickupHistory (PickupHistory& copy, int& activePickups, std::int64_t& lastSeenVersion) const noexcept
    {
        return engine.pullPickupHistory (copy, activePickups, lastSeenVersion);
    }
    // The scope ring of the waveguide, copied when its version differs from lastSeen.
    bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) const noexcept { return engine.pullScopeRing (copy, lastSeen); }

    // ---- Sound Waves: demonstrations, chords and obstacles as host gestures, and the settings the
    // parameters give for the editor's own views ----
    void loadSoundDemonstration (int index);                   // 0..4
    void loadChord (int index, int root);                      // a row of soundChordTable, root 48..59
    void setSoundObstacle (int index, float position);         // 0 A, 1 B; position 0 removes it
    SoundWaveSettings getSoundWaveSettings() const;

    // ---- The performance take between the state calls and the audio thread (any thread but the
    // audio thread). Only the audio thread writes the live take and its status: a loaded take waits
    // in a pending slot, and the audio thread swaps it in at its next block start (ending a replay
    // first) and hands the old one back to be freed here. ----
    // The take as the state stores it ("PERFORMANCE_TAKE"), empty with no take.
    juce::String encodeTake();
    // Decodes a stored take and places it; empty or unreadable text clears the take.
    void decodeTake (const juce::String& text);
    // A decoded take for the audio thread's next block; nullptr or an empty take clears the take.
    // Allocates what the take still lacks (its reserved arrays, its start state's arrays).
    void placeLoadedTake (std::unique_ptr<TakeRecording> loaded);
    // Calls read (const TakeRecording&, int completeBlocks) with the pending take when one waits,
    // else the live one, under the lock that keeps the audio thread from starting, clearing or
    // swapping the take. While a take records the audio thread goes on appending: read only
    // blocks [0, completeBlocks), the items they reference (their counts and end indices, never
    // the arrays' sizes), the start state, its ring and the rate. Returns false with no take.
    template <class Read>
    bool readTakeForSave (Read&& read)
    {
        const juce::ScopedLock lock (takeLock);
        const auto* recording = heldTake();
        const int complete = recording != nullptr ? recording->completeBlocks.load (std::memory_order_acquire) : 0;
        if (complete <= 0)
            return false;
        read (static_cast<const TakeRecording&> (*recording), complete);
        return true;
    }

    // The live take and the state the current replay returns to (tests and benchmarks; audio
    // thread only).
    const TakeRecording& liveTake() const noexcept { return *take; }
    const SceneSnapshot& liveBackupState() const noexcept { return *liveBackup; }

    // Published by the audio thread, read by the editor one word at a time.
    TakeStatus& getTakeStatus() noexcept { return takeStatus; }
    const TakeStatus& getTakeStatus() const noexcept { return takeStatus; }

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    ParameterHandle registerAutomationParameter (const juce::String& id) { return registry.registerAutomationParameter (id); }
    void snapshotParameters() noexcept { registry.snapshotParameters(); }
    const ParameterRegistry& getRegistry() const noexcept { return registry; }

    // Sample-accurate host automation (audio thread, inside the adapter's process call).
    bool beginAutomationBlock (int numSamples) noexcept { return automation.beginAutomationBlock (numSamples); }
    bool addAutomationPoint (const juce::RangedAudioParameter& parameter, int offset, float value) noexcept
    {
        return automation.addAutomationPoint (parameter, offset, value);
    }
    void endAutomationBlock() noexcept { automation.endAutomationBlock(); }
    void buildAutomationQueue (AutomationQueue& queue, const AutomationPoint* points, size_t count, const float* startValues) noexcept
    {
        automation.buildAutomationQueue (queue, points, count, startValues);
    }
    int advanceAutomation (AutomationQueue& queue, int position, int end) noexcept { return automation.advanceAutomation (queue, position, end); }
    HostAutomation& getAutomation() noexcept { return automation; }

    // JUCE's VST3 component asks this first; the answer carries the host's points to the automation.
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;
    const SoundEngine& getSoundEngine() const noexcept { return engine; }
    SoundEngine& getSoundEngine() noexcept { return engine; }   // tests and benchmarks; audio thread only
    const CommandFifo& getCommandFifo() const noexcept { return commandFifo; }

    // The five transport values of this block, as the engine uses them.
    Transport readTransport() const noexcept;

protected:
    // The editor createEditor hands to the host; a test puts one that fails in its place.
    virtual std::unique_ptr<juce::AudioProcessorEditor> makeEditor();

private:
    static BusesProperties busLayout();

    // The take on the audio thread.
    void renderLive (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int start, bool reset) noexcept;
    void swapInLoadedTake() noexcept;
    void applyTakeCommand (int command) noexcept;
    bool startRecording() noexcept;
    void startReplay() noexcept;
    bool clearTake() noexcept;
    void setTakeIdle (bool full) noexcept;
    bool recordTakeBlock (TakeBlock context, const juce::MidiBuffer& midi) noexcept;
    int replayTake (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void endTakeReplay (int offset) noexcept;
    void publishTakeStatus() noexcept;
    void freeRetiredTake();

    // A state as setStateInformation read it, with its bytes (Processor.cpp).
    struct LoadedState;
    std::unique_ptr<LoadedState> readState (const void* data, int sizeInBytes);
    void applyState (const LoadedState& state);

    int currentWaveOutline() const;
    void setPickupMask (int mask);

    juce::AudioProcessorValueTreeState parameters;

    juce::SpinLock projectLock;
    juce::CriticalSection poseLock;
    // The last state loaded (under stateLoadLock): a host that restores the same state again, as
    // some validators do once per parameter, is answered without reading it again.
    juce::CriticalSection stateLoadLock;
    std::unique_ptr<LoadedState> lastLoaded;
    std::array<juce::String, 3> poseNames;

    ParameterRegistry registry;
    HostAutomation automation { registry };
    TakeParameters takeParameters;   // fixed once the registry is: built once, not at every save and load
    std::unique_ptr<HostAutomationBridge> hostAutomationBridge;

    std::array<UiCommand, CommandFifo::capacity> drainedCommands {};
    int drainedCount = 0;

    // Single words that other threads hand to the audio thread.
    std::atomic<int> takeCommand { 0 };
    TakeStatus takeStatus;
    std::atomic<int> scene { 0 };
    std::atomic<int> gravityReference { 1 };
    std::atomic<bool> resetRequest { true };

    // The take. The audio thread alone uses the live take and the live backup without a lock; it
    // tries takeLock only to start, clear or swap the take, and defers those by a block when a
    // save holds it.
    std::unique_ptr<TakeRecording> take;
    std::unique_ptr<SceneSnapshot> liveBackup;       // the engine when the current replay began
    std::unique_ptr<WorldHistory> liveBackupRing;
    int takeState = TakeStatus::none;
    bool replayResetCarry = false;    // resets taken during a replay, for the first live block
    bool replayEndPending = false;    // the replay used up the take exactly at a block's end
    std::int64_t replayedSamples = 0;
    juce::CriticalSection takeLock;
    std::unique_ptr<TakeRecording> pendingTake;      // under takeLock; nullptr with takePending: clear
    std::atomic<bool> takePending { false };
    std::unique_ptr<TakeRecording> retiredTake;      // under takeLock, freed off the audio thread
    // Under takeLock: the ring of a take that left (retired, or replaced before the audio thread
    // took it), which the next take read fills instead of a new one.
    std::unique_ptr<WorldHistory> spareRing;
    // The take text last saved and last loaded, each with the take it stands for (under takeLock): a
    // host that restores what it just saved or loaded gives back the take held, which then is not
    // decoded again, and a save of a take unchanged since the last save is not encoded again (a
    // loaded text may be of an older format, so loading sets only the first). The audio thread
    // counts its changes to the live take's content.
    struct KnownTakeText
    {
        juce::String text;
        const TakeRecording* recording = nullptr;
        std::uint64_t edits = 0;
        bool valid = false;
    };
    KnownTakeText savedTakeText, loadedTakeText;
    std::atomic<std::uint64_t> takeEdits { 0 };
    const TakeRecording* heldTake() const noexcept { return takePending.load (std::memory_order_acquire) ? pendingTake.get() : take.get(); }
    bool standsForHeldTake (const KnownTakeText& known) const noexcept
    {
        return known.valid && known.recording == heldTake() && known.edits == takeEdits.load();
    }
    std::atomic<double> snapshotRate { 48000.0 };    // what prepareToPlay reserved the snapshots for
    std::atomic<int> snapshotLookahead { 0 };

    Transport transport;
    int blockScene = 0;               // this block's scene
    bool bypassed = false;            // the last block was the host's bypass
    double currentSampleRate = 48000.0;
    int lookahead = 0;
    std::atomic<int> wantedLatency { 0 };

    SoundEngine engine;

    std::array<juce::MidiBuffer, 2> outputMidi;
    int spareMidi = 0;

    CommandFifo commandFifo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
} // namespace kinetara
