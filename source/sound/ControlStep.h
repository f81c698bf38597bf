#pragma once

#include "core/TakeBlock.h"
#include "lab/SphereWorld.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <array>
#include <atomic>

namespace kinetara
{
class EventRouter;
class ExperimentRooms;
class Instruments;
class OutputStage;
class ParticleLab;
class RenderHelpers;
class SimulationReset;
class SoundWavesArea;
class TankHub;

// What the control step carries from one piece to the next; a scene snapshot copies it whole.
struct ControlStepState
{
    ActiveArea area;
    SubBlockControls current;
    BeatGrid beatGrid;
    SphereWorldSettings settings;
    bool settingsInitialised = false;

    bool hostRunning = false;
    double expectedPosition = 0.0;

    // Values read before the reset and the commands, taken by the render only at the finish.
    struct Pending
    {
        double pace = 0.0;
        float timeScale = 1.0f;
        float bounce = 1.0f;
        float depth = 0.0f;
        int gravitySync = 0;
        bool autoSlow = false;
        bool run = true;
        bool midiLive = false;
    };
    Pending pending;
    bool wasExperiments = false;
    bool lastRun = true;
    float lastTimeScale = 1.0f;

    // What the scene showed when last compared, so that only visible changes mark it.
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
};

// The start of every piece of a block: the parameters become the simulations' settings, the active
// area, the beat grid and the wanted latency. The engine runs it in two halves around the reset,
// the loaded project and the block's commands. Its records are what the other parts read of it.
class ControlStep : private ControlStepState
{
public:
    struct Parts
    {
        ParticleLab& lab;
        TankHub& tank;
        OutputStage& output;
        EventRouter& router;
        ExperimentRooms& rooms;
        SimulationReset& reset;
        Instruments& instruments;
        RenderHelpers& helpers;
        SoundWavesArea& soundWaves;
    };

    ControlStep (const EngineParameters& parameters, const SampleClock& clock, ChangeFlags& flags, Parts parts) noexcept
        : p (parameters), clock (clock), flags (flags), parts (parts) {}

    // Pace, grid and latency for a new sample rate; quantizeValue is "quantize" at that moment.
    void prepare (double sampleRate, float quantizeValue) noexcept;

    // Transport, settings, areas, the Wave Tank and rooms, grid and latency, ramps and the Particle
    // Lab's settings: everything before the reset.
    void takeSettings (const TakeBlock& context, int startOffset) noexcept;
    // After the block's commands: the MIDI flush, the motion control, and the settings the render
    // follows.
    void finish (int startOffset) noexcept;
    // A piece continued into a new host block: where it began, in this block's terms.
    void continuePiece (int startOffset) noexcept { current.subBlockStart = startOffset; }

    const ActiveArea& areas() const noexcept { return area; }
    const SubBlockControls& controls() const noexcept { return current; }
    const BeatGrid& grid() const noexcept { return beatGrid; }
    const SphereWorldSettings& labSettings() const noexcept { return settings; }

    int wantedLatencySamples() const noexcept { return wantedLatency.load(); }
    bool takeLatencyChange() noexcept { return latencyChanged.exchange (false); }

    void capture (ControlStepState& s) const noexcept { s = *this; }
    void restore (const ControlStepState& s) noexcept { static_cast<ControlStepState&> (*this) = s; }

    // For a benchmark or test that drives the engine without parameters: the area it shows.
    void overrideArea (const ActiveArea& areas) noexcept { area = areas; }

private:
    void readParticleLabSettings() noexcept;
    void chooseArea() noexcept;
    void takeGrid (const TakeBlock& context) noexcept;

    const EngineParameters& p;
    const SampleClock& clock;
    ChangeFlags& flags;
    Parts parts;

    std::atomic<int> wantedLatency { 0 };
    std::atomic<bool> latencyChanged { false };
};
} // namespace kinetara
