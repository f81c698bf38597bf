// The Particle Lab project and loaded Wave Tank poses between the audio thread and the host's
// state calls. The audio thread never waits: each hand-off is one try of a spin lock, retried at a
// later block when busy.
#include "sound/SoundEngine.h"

namespace kinetara
{
namespace
{
    void replaceBarriers (SphereWorld& world, const std::array<Barrier, SphereWorld::maxBarriers>& barriers, int count) noexcept
    {
        world.barrierCount = 0;
        for (int i = 0; i < juce::jlimit (0, SphereWorld::maxBarriers, count); ++i)
            world.addBarrier (barriers[(size_t) i]);
    }
}

void SoundEngine::publishLabProject() noexcept
{
    auto& slots = *project;
    const juce::SpinLock::ScopedTryLockType lock (projectLock);
    if (! lock.isLocked() || slots.pendingSet)
        return; // a loaded project waits: its content is what a save must write

    auto& live = slots.live;
    live = slots.empty;
    live.scene = world.scene;
    live.barriers = world.barriers;
    live.barrierCount = world.barrierCount;
    live.drawnWallMask = tank.wallMask;

    for (size_t i = 0; i < live.poses.size(); ++i)
    {
        const auto& stored = exchange->particlePoses[i];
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

    projectDirty = false;
}

void SoundEngine::applyPendingLabProject() noexcept
{
    auto& slots = *project;
    {
        const juce::SpinLock::ScopedTryLockType lock (projectLock);
        if (! lock.isLocked() || ! slots.pendingSet)
            return;

        slots.pendingSet = false;
        if (slots.pending.scene != world.scene)
        {
            // The user moved to another scene before the loaded project could apply; waiting for
            // its scene would stop every later save of barriers and poses, so the live work wins.
            projectDirty = true;
            return;
        }
        slots.live = slots.pending;
    }

    const auto& loaded = slots.live;
    replaceBarriers (world, loaded.barriers, loaded.barrierCount);
    tank.setWalls (loaded.drawnWallMask);
    pickupHistory.clearTail();

    for (size_t i = 0; i < loaded.poses.size(); ++i)
    {
        const auto& pose = loaded.poses[i];
        auto& slot = exchange->particlePoses[i];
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

    const auto& selected = exchange->particlePoses[(size_t) juce::jlimit (0, 2, (int) cp.poseSlot.get())];
    if (selected.used)
    {
        world.restoreFrom (selected.world);
        labAccumulator = selected.tickPhase;
        tickCounter = selected.publishStep;
        bulletTime = selected.slowMotion;
        replaceBarriers (world, loaded.barriers, loaded.barrierCount);
    }

    clearWorldHistory();
    pushWorldHistory();
    sceneDirty = true;
}

void SoundEngine::copyLabProject (LabProject& out) const
{
    const juce::SpinLock::ScopedLockType lock (projectLock);
    out = project->pendingSet ? project->pending : project->live;
}

void SoundEngine::placeLabProject (const LabProject& loaded)
{
    const juce::SpinLock::ScopedLockType lock (projectLock);
    project->pending = loaded;
    project->pendingSet = true;
}

void SoundEngine::placeWavePoses (const std::array<WavePose, 3>& loaded)
{
    auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.wavePoseLock);
    ex.loadedWavePoses = loaded;
    ex.publishedWavePoses = loaded;
    ex.wavePosesLoaded = true;
    ex.wavePoseVersion.fetch_add (1);
}

void SoundEngine::applyLoadedWavePoses() noexcept
{
    auto& ex = *exchange;
    const juce::SpinLock::ScopedTryLockType lock (ex.wavePoseLock);
    if (! lock.isLocked() || ! ex.wavePosesLoaded)
        return;

    ex.wavePoses = ex.loadedWavePoses;
    ex.unpublishedWavePoses = 0;
    ex.wavePosesLoaded = false;
}
} // namespace kinetara
