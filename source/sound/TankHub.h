#pragma once

#include "lab/TankGrains.h"
#include "lab/WavePose.h"
#include "lab/WaveTank.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kinetara
{
class EventRouter;

// The tank outline "tank" names; the Chladni plate has none of its own (0).
inline int tankOutline (const EngineParameters& p) noexcept
{
    return asInt (p.waveExperiment) == WaveTank::chladniPlate ? 0 : asInt (p.tank);
}

// What the Wave Tank carries between samples: the surface, grains and pickups, the falling spheres,
// the clocks and the listening path.
struct TankHubState
{
    using FallingSpheres = std::array<FallingSphere, WavePose::fallingSphereSlots>;

    WaveTank tank;
    TankGrains grains;
    PickupHistory pickupHistory;
    FallingSpheres falling {};
    double fallingAccumulator = 0.0;
    double listeningAccumulator = 0.0;
    double tankTickAccumulator = 0.0;
    uint64_t tankTickCounter = 0;

    TankListening tankListening;
    float filterA = 0, filterB = 0, filterC = 0;
    StereoPair listeningPrevious, listeningCurrent;
    LinearRamp pickupMixRamp;
    float tankLimiterGain = 1.0f;

    int rememberedOutline = -1;
    int rememberedExperiment = -1;
};

// The Wave Tank as the engine runs it: the surface, its grains and pickup history, the falling
// spheres above it, its 72 Hz ticks and the 4,800 Hz listening field with the pickups' filters and
// limiter.
class TankHub : private TankHubState
{
public:
    static constexpr int fallingSlots = WavePose::fallingSphereSlots;
    using FallingSpheres = TankHubState::FallingSpheres;

    TankHub (const SampleClock& clock, const ActiveArea& areas, const SubBlockControls& controls,
             const EngineParameters& parameters, ChangeFlags& flags, EventRouter& router) noexcept
        : clock (clock), areas (areas), controls (controls), p (parameters), flags (flags), router (router) {}

    void prepare (double sampleRate) noexcept;

    // Sub-block start: the listening filters follow the simulated time of one listening step.
    void setTimeScale (float timeScale) noexcept;
    void setPickupMix (float target) noexcept { pickupMixRamp.retarget (target); }

    // Per sample while the tank runs: falling spheres, listening steps and tank ticks owed by now.
    void advance (int i) noexcept;

    // Per sample while the tank runs: the pickups' pair between two listening steps, mixed and
    // held below the tank ceiling.
    StereoPair listen() noexcept
    {
        constexpr float ceiling = 0.42f;
        const float mix = pickupMixRamp.step();
        const auto fraction = (float) listeningAccumulator;
        StereoPair pair { (listeningPrevious.left + (listeningCurrent.left - listeningPrevious.left) * fraction) * mix,
                          (listeningPrevious.right + (listeningCurrent.right - listeningPrevious.right) * fraction) * mix };
        tankLimiterGain += (1.0f - tankLimiterGain) * limiterRelease;
        const float peak = std::max (std::abs (pair.left), std::abs (pair.right));
        tankLimiterGain = std::min (tankLimiterGain, ceiling / std::max (ceiling, peak));
        return { pair.left * tankLimiterGain, pair.right * tankLimiterGain };
    }

    // A drop at an open point with its sound event (nothing outside the tank area).
    void drop (TankPoint point, float strength, int sampleOffset, bool fromSphere, int note) noexcept;
    // One 1/360 s fall of every falling sphere; a sphere that reaches the water drops.
    void stepFallingSpheres (int sampleOffset) noexcept;

    // Control step: a new outline or experiment starts the tank calm (true: the caller clears
    // the event state); then the surface, plate and pickups take their settings.
    bool takeOutline() noexcept;
    void takeSettings() noexcept;
    // Entering or leaving the tank area.
    void areaChanged() noexcept;
    // The reset at a take block: waves, listening, pickup tail and grains.
    void restart() noexcept;

    // Pieces of the engine-wide clears.
    void clearListeningClock() noexcept;
    void calm() noexcept;                 // limiter, filters, falling spheres, grains and waves
    void clearFallingSpheres() noexcept;  // and their clock
    void clearPickupTail() noexcept { pickupHistory.clearTail(); }

    // The pickup history marks each event while the tank is shown.
    void noteEvent (int kind) noexcept
    {
        if (areas.waveTankActive)
            pickupHistory.noteEvent (kind);
    }

    // Poses: what a stored pose keeps of the running tank, and putting one back.
    void storePose (WavePose& pose) const noexcept;
    void applyPose (const WavePose& pose) noexcept;

    // Editor commands.
    void addFallingSphere (float x, float y, float height, int limit) noexcept;
    void removeFallingSphere (int slot, float x, float y) noexcept;
    void exciteSourcePair (float spread, bool opposite, int sampleOffset) noexcept;
    // The two oscillator sources ("waveOscHz" .. "waveOscBLevel"), each with its drop sound.
    void startSources (const std::array<ParameterHandle, WavePose::oscillatorParameterCount>& oscillators,
                       int sampleOffset) noexcept;

    WaveTank& waveTank() noexcept { return tank; }
    const WaveTank& waveTank() const noexcept { return tank; }
    TankGrains& grainField() noexcept { return grains; }
    const TankGrains& grainField() const noexcept { return grains; }
    const PickupHistory& pickups() const noexcept { return pickupHistory; }
    FallingSpheres& fallingSpheres() noexcept { return falling; }
    const FallingSpheres& fallingSpheres() const noexcept { return falling; }
    TankListening& listening() noexcept { return tankListening; }
    const TankListening& listening() const noexcept { return tankListening; }
    float limiterGain() const noexcept { return tankLimiterGain; }
    void setLimiterGain (float gain) noexcept { tankLimiterGain = gain; }   // tests

    // Scene snapshots; a restored tank starts its pickup tail afresh.
    void capture (TankHubState& s) const noexcept { s = *this; }
    void restore (const TankHubState& s) noexcept
    {
        static_cast<TankHubState&> (*this) = s;
        pickupHistory.clearTail();
    }

private:
    StereoPair renderPickups() noexcept;

    const SampleClock& clock;
    const ActiveArea& areas;
    const SubBlockControls& controls;
    const EngineParameters& p;
    ChangeFlags& flags;
    EventRouter& router;

    float limiterRelease = 0.0f;
};
} // namespace kinetara
