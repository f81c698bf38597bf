#pragma once

#include "core/SoundWaves.h"
#include "parameters/ParameterSnapshot.h"
#include "parameters/ParameterTables.h"
#include "sound/EffectUnit.h"
#include "sound/EngineRecords.h"
#include "core/ScopeRing.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
class MidiInput;
struct LabSnapshot;

// The handles the Sound Waves area reads; an unbound handle reads a constant 0.
struct SoundWaveParameters
{
    using H = ParameterHandle;

    H listen, sum, guide, reflect, playKeys, echoOnly, multiReflect, guideKeys, pitchLock, guidePitchLock;
    H sourceX, microphoneX, obstacleA, obstacleB, materialA, materialB;
    H fxType, fxMix, fxDry, fxWindow, fxAdditional, fxTimebase;
    std::array<H, soundLayerCount> layerOn, layerShape, layerHz, layerLevel, layerPhase, layerDuty;
    std::array<H, (effectTypeCount - 1) * effectControlCount> fxControls;   // types 1..21, four each

    SoundWaveParameters();
    // Returns how many slots lie beyond the snapshot.
    int bind (const ParameterSnapshot& snapshot);
};

// What the Sound Waves area carries between samples, the effect unit's memory aside: the settings
// it compares, the held keys with the layers' phases, the trace and this sub-block's guide.
struct SoundWavesState
{
    SoundWaveSettings current;
    HeldKeys keys;
    std::array<double, soundLayerCount> layerStep {};   // cycles per sample
    std::array<double, soundLayerCount> slotStep {};

    int effectType = 0;

    SoundTrace soundTrace;
    struct TraceControl
    {
        double samplesPerPoint = 1.0;
        double count = 0.0;          // samples in the open point
        bool pointOpen = false;
        std::int32_t pointsLeft = 0; // before freezing; 0 = free running
        std::int32_t publishCountdown = 0;
        float window = 40.0f;        // ms the trace was last set up with
        std::int32_t effectType = 0; // the effect it was set up with
        bool holdsData = false;      // a point was written since the last restart
        SoundTracePoint open {};
    };
    TraceControl traceControl;

    // This sub-block's guide and gate.
    GuidePaths paths {};
    bool gate = false;
    float idleLevel = 0.0f;

    // What the control step compares across sub-blocks.
    bool wasActive = false;
    bool settingsValid = false;
};

// The Sound Waves area: five oscillator layers summed to the output, or sent down the waveguide
// past its obstacles to the microphone and through the effect unit; the MIDI keys that transpose
// the layers or play voices of their own; the min/max trace and the scope ring the views draw.
//
// Audio thread, except the scope ring's pull. Every record is allocated at construction or in
// prepare, so the render never allocates.
class SoundWavesArea : private SoundWavesState
{
public:
    struct Inputs
    {
        const SampleClock& clock;
        const SoundWaveParameters& parameters;
        const ParameterHandle& run;
    };

    SoundWavesArea (Inputs inputs, ChangeFlags& flags);

    // prepareToPlay: the keys back to rest, the effect memory for this rate, a fresh 40 ms trace,
    // the capture restarted, the 6 ms smoothing. Allocates.
    void prepare (double sampleRate);

    // Control step, every sub-block: the settings while the area is active, then the effect unit,
    // the trace window and the capture. timeScale includes the slow factor.
    void takeSettings (bool active, float timeScale) noexcept;
    // Another area took over: the keys and phases return to rest.
    void leaveArea() noexcept { keys = HeldKeys {}; }

    // Sub-block set-up while the area is active: the guide's paths and the gate.
    void beginSubBlock (bool running) noexcept;
    // One sample of the area's output, heard on both channels.
    float renderSample() noexcept;

    // MIDI, while the area is active. A press moves the note to the end of the held list; a
    // release drops every note no channel holds any more.
    void pressKey (int note, float velocity, bool running) noexcept;
    void pruneHeldKeys (const MidiInput& midi) noexcept;

    // Editor commands: the layers start together; a guide pulse (the caller checks the guard).
    void resetPhases() noexcept { keys.phases = {}; }
    void firePulse() noexcept;

    // The trace: restarted for the current window (single shot: one sweep, then frozen), and one
    // dry and processed sample pair added.
    void resetSoundTrace (bool singleShot) noexcept;
    void addSoundTracePoint (float dry, float processed) noexcept;
    void setTraceWindow (float milliseconds) noexcept { traceControl.window = milliseconds; }

    // Block end, while the area is active: its block of the display snapshot.
    void fillSnapshot (LabSnapshot& snapshot) const noexcept;

    // Message thread: copies the published ring when its version differs from lastSeen. Waits for
    // the scope lock, which the audio thread only tries.
    bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) const noexcept;

    // Read-outs for the tests and benchmarks.
    const SoundWaveSettings& settings() const noexcept { return current; }
    const HeldKeys& heldKeys() const noexcept { return keys; }
    const SoundTrace& trace() const noexcept { return soundTrace; }
    const EffectUnit& effect() const noexcept { return effectUnit; }
    const ScopeRing& workingRing() const noexcept { return scope->working; }
    const juce::SpinLock& scopeLock() const noexcept { return scope->lock; }
    double layerIncrement (int layer) const noexcept { return layerStep[(size_t) layer]; }
    double slotIncrement (int slot) const noexcept { return slotStep[(size_t) slot]; }
    double samplesPerPoint() const noexcept { return traceControl.samplesPerPoint; }
    double pointFill() const noexcept { return traceControl.count; }

    // Scene snapshots. The effect memory comes back only when it fits this rate's layout (else the
    // effect starts silent, reconfigured at the next control step); the scope capture restarts.
    void capture (SoundWavesState& s, EffectUnit::State& effect) const
    {
        s = *this;
        effectUnit.copyTo (effect);
    }
    void restore (const SoundWavesState& s, const EffectUnit::State& effect) noexcept
    {
        static_cast<SoundWavesState&> (*this) = s;
        effectUnit.restoreFrom (effect);
        restartCapture();
    }

private:
    void updateSoundWavePitches() noexcept;
    void renderKeyVoices (GuidePressure& out, bool withPaths) noexcept;
    void captureScope (float dry, float processed) noexcept;
    void restartCapture() noexcept;
    bool keysSwitch() const noexcept { return current.guideOn ? current.guideKeys != 0 : current.playKeys != 0; }
    int effectTypeFromParameters (bool active) const noexcept;
    float traceWindowFromParameters() const noexcept;

    const SampleClock& clock;
    const SoundWaveParameters& p;
    const ParameterHandle& run;
    ChangeFlags& flags;

    float smoothing = 0.0f;                             // 6 ms
    EffectUnit effectUnit;

    // The working and published scope rings, 64 KB each, and the lock between them.
    struct ScopeCapture
    {
        ScopeRing working;
        ScopeRing published;
        juce::SpinLock lock;
        std::int32_t publishCounter = 0;
    };
    std::unique_ptr<ScopeCapture> scope;
};
} // namespace kinetara
