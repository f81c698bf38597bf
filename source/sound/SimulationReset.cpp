/*
 * Works on the engine parts it holds by reference, from a full restart of the Particle Lab down to
 * dropping pending events, and raises flags that other code acts on.
 */
#include "sound/SimulationReset.h"

#include "sound/EventRouter.h"
#include "sound/Instruments.h"
#include "sound/OutputStage.h"
#include "sound/ParticleLab.h"
#include "sound/RenderHelpers.h"
#include "sound/SnapshotPublisher.h"
#include "sound/TankHub.h"

namespace kinetara
{
void SimulationReset::resetSimulation() noexcept
{
    ++resets;

    parts.lab.restart (controls.resetScene);
    flags.projectDirty = true;

    parts.helpers.restart();
    parts.tank.clearFallingSpheres();
    parts.output.resetReverb();

    parts.router.clearQueues();
    parts.router.clearLogs();
    parts.router.forgetLastNote();
    // Replaces the whole working snapshot, logs included, and raises its clear counter by one, so
    // this path needs no clearWorkingLogs as clearEventState does.
    parts.publisher.restartWorking();

    flags.sceneDirty = true;
    flags.allNotesOffRequest = true;

    parts.instruments.clearVoices();
}

void SimulationReset::clearEventState() noexcept
{
    parts.tank.clearListeningClock();
    parts.router.clearQueues();
    parts.router.clearLogs();
    parts.publisher.clearWorkingLogs();
}

void SimulationReset::clearTankWaves() noexcept
{
    parts.tank.calm();
    parts.output.resetReverb();
    // Without this, events queued before the calm would still be pending afterwards.
    clearEventState();
    parts.instruments.clearVoices();
}

void SimulationReset::applyWavePose (const WavePose& pose) noexcept
{
    parts.tank.applyPose (pose);
    clearEventState();
    flags.projectDirty = true;
    flags.allNotesOffRequest = true;
    parts.output.resetReverb();
    parts.instruments.clearVoices();
}
} // namespace kinetara
