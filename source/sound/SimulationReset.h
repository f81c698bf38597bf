#pragma once

#include "lab/WavePose.h"
#include "sound/EngineRecords.h"

#include <cstdint>

namespace kinetara
{
class EventRouter;
class Instruments;
class OutputStage;
class ParticleLab;
class RenderHelpers;
class SnapshotPublisher;
class TankHub;

// The reset of the Particle Lab and of everything heard or shown of the running sound, and the
// smaller clears that the commands and the control step share.
class SimulationReset
{
public:
    struct Parts
    {
        ParticleLab& lab;
        TankHub& tank;
        RenderHelpers& helpers;
        OutputStage& output;
        EventRouter& router;
        Instruments& instruments;
        SnapshotPublisher& publisher;
    };

    SimulationReset (const SubBlockControls& controls, ChangeFlags& flags, Parts parts) noexcept
        : controls (controls), flags (flags), parts (parts) {}

    // Back to a clean start in the piece's scene. The Wave Tank surface, the rooms, the stored
    // poses and the take are left alone.
    void resetSimulation() noexcept;
    // No pending events, empty event displays, the tank pickups' clock restarted.
    void clearEventState() noexcept;
    // The Wave Tank calm: no waves, falling spheres, grains or voices.
    void clearTankWaves() noexcept;
    // A stored Wave Tank pose replaces the running tank.
    void applyWavePose (const WavePose& pose) noexcept;

    std::int64_t resetsApplied() const noexcept { return resets; }

private:
    const SubBlockControls& controls;
    ChangeFlags& flags;
    Parts parts;
    std::int64_t resets = 0;
};
} // namespace kinetara
