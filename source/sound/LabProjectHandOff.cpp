/*
 * Carries the Particle Lab project between the live objects and two shared slots. Publishing
 * gathers scene, barriers, walls and stored poses into `live`; a loaded project travels from
 * `pending` through `live` into the world, the tank and the pose slots. The audio-side methods
 * give up when the lock is busy and leave their flag set, so a later call can repeat the work.
 * While `pending` waits it outranks `live`, both for publishing and for copying.
 */
#include "sound/LabProjectHandOff.h"

#include "sound/ParticleLab.h"
#include "sound/SnapshotPublisher.h"
#include "sound/TankHub.h"

namespace kinetara
{
namespace
{
    void replaceBarriers (SphereWorld& world, const std::array<Barrier, SphereWorld::maxBarriers>& barriers, int count) noexcept
    {
        // Clamping the count keeps a stored number larger than the array from reading past its
        // end; a negative one leaves the world without barriers.
        world.barrierCount = 0;
        for (int i = 0; i < juce::jlimit (0, SphereWorld::maxBarriers, count); ++i)
            world.addBarrier (barriers[(size_t) i]);
    }
}

void LabProjectHandOff::publish() noexcept
{
    auto& slots = *project;
    const juce::SpinLock::ScopedTryLockType lock (projectLock);
    if (! lock.isLocked() || slots.pendingSet)
        return; // a loaded project waits: its content is what a save must write

    const auto& world = lab.world();
    auto& live = slots.live;
    // Starting from the blank project keeps a pose skipped below from retaining what an earlier
    // publish left in its slot.
    live = slots.empty;
    live.scene = world.scene;
    live.barriers = world.barriers;
    live.barrierCount = world.barrierCount;
    live.drawnWallMask = tank.waveTank().wallMask;

    for (size_t i = 0; i < live.poses.size(); ++i)
    {
        const auto& stored = publisher.particlePose ((int) i);
        if (! stored.used || stored.world.scene != world.scene)
            continue;

        auto& pose = live.poses[i];
        pose.barriers = stored.world.barriers;
        pose.barrierCount = stored.world.barrierCount;
        pose.spheres = stored.world.spheres;
        pose.sphereCount = stored.world.sphereCount;
        pose.radius = stored.world.chamber.radius;
        pose.elapsed = (std::int64_t) stored.world.tick;
        pose.world = stored.world;
        pose.phase = stored.tickPhase;
        pose.publishStep = stored.publishStep;
        pose.slow = stored.slowMotion;
        pose.hasWorld = 1;
    }

    flags.projectDirty = false;
}

void LabProjectHandOff::applyPending() noexcept
{
    auto& slots = *project;
    auto& world = lab.world();
    {
        // The lock covers just the move into `live`. The state calls never write `live`, so the
        // long rebuild below can read it unlocked.
        const juce::SpinLock::ScopedTryLockType lock (projectLock);
        if (! lock.isLocked() || ! slots.pendingSet)
            return;

        // Cleared before the scene check, so a project for another scene is dropped, not tried
        // again.
        slots.pendingSet = false;
        if (slots.pending.scene != world.scene)
        {
            // The user moved to another scene before the loaded project could apply; waiting for
            // its scene would stop every later save of barriers and poses, so the live work wins.
            flags.projectDirty = true;
            return;
        }
        slots.live = slots.pending;
    }

    const auto& loaded = slots.live;
    replaceBarriers (world, loaded.barriers, loaded.barrierCount);
    tank.waveTank().setWalls (loaded.drawnWallMask);
    tank.clearPickupTail();

    for (size_t i = 0; i < loaded.poses.size(); ++i)
    {
        const auto& pose = loaded.poses[i];
        auto& slot = publisher.particlePose ((int) i);
        // A pose without spheres marks its slot unused, even when it carries a world.
        slot.used = pose.sphereCount > 0;
        slot.tickPhase = pose.phase;
        slot.publishStep = pose.publishStep;
        slot.slowMotion = pose.slow;
        if (! slot.used)
            continue;

        if (pose.hasWorld != 0)
        {
            slot.world = pose.world;
        }
        else
        {
            // An older project kept only the pose's barriers and spheres: rebuild on the current world.
            slot.world = world;
            replaceBarriers (slot.world, pose.barriers, pose.barrierCount);
            slot.world.loadPoseSpheres (pose.spheres, pose.sphereCount, pose.radius, (std::uint64_t) pose.elapsed);
        }
    }

    const auto& selected = publisher.particlePose (juce::jlimit (0, 2, (int) poseSlot.get()));
    if (selected.used)
    {
        world.restoreFrom (selected.world);
        lab.restorePhase ({ selected.tickPhase, selected.publishStep, selected.slowMotion });
        // The restored pose's world has barriers of its own, so the project's are laid down again
        // afterwards.
        replaceBarriers (world, loaded.barriers, loaded.barrierCount);
    }

    lab.clearHistory();
    lab.pushHistory();
    flags.sceneDirty = true;
}

void LabProjectHandOff::copy (LabProject& out) const
{
    const juce::SpinLock::ScopedLockType lock (projectLock);
    // A save made before the audio thread applies a load returns the loaded project.
    out = project->pendingSet ? project->pending : project->live;
}

void LabProjectHandOff::place (const LabProject& loaded)
{
    const juce::SpinLock::ScopedLockType lock (projectLock);
    project->pending = loaded;
    project->pendingSet = true;
}

} // namespace kinetara
