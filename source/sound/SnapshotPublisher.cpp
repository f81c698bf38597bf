/*
 * Moves state between the audio thread and the editor through one shared EditorExchange. At the
 * block end the stored Wave Tank poses go out first, then the working snapshot is filled from the
 * engine parts and copied to the published one under a lock that is only tried. Readers wait for
 * that lock and compare version numbers. Wave Tank poses have their own lock and version, and
 * loaded ones travel the other way: placed under the lock, then taken in by the audio thread.
 */
#include "sound/SnapshotPublisher.h"

#include "sound/EventRouter.h"
#include "sound/ExperimentRooms.h"
#include "sound/OutputStage.h"
#include "sound/ParticleLab.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr int pathsPerPublish = 4;   // a path costs hundreds of simulation steps
    constexpr int orbitalField = 2;

    SnapshotLogEntry soundedEntry (const EventLogEntry& e) noexcept
    {
        // Serial 0 marks an empty log slot, which becomes a default entry.
        if (e.serial == 0)
            return {};
        return { e.x, e.y, e.level, e.kind, e.serial, e.note, e.side, -1, e.side };
    }

    SnapshotLogEntry eventEntry (const EventLogEntry& e) noexcept
    {
        if (e.serial == 0)
            return {};
        return { e.x, e.y, e.level, e.kind, e.serial, -1, e.side, e.source, 0 };
    }
}

void SnapshotPublisher::publish() noexcept
{
    handOverWavePoses();
    buildSnapshot();

    auto& ex = *exchange;
    // The editor may be copying: never wait, the next block end tries again.
    if (! ex.snapshotLock.tryEnter())
        return;

    // A recall raises the published clear counter; the working copy takes it over so it never falls.
    ex.working.clearCounter = std::max (ex.working.clearCounter, ex.published.clearCounter);
    ex.published = ex.working;
    // The history is copied only while the tank runs. pullPickupHistory refuses to answer when the
    // published snapshot says the tank is inactive, so an old history is not handed out.
    if (in.areas.waveTankActive)
        ex.publishedPickups = in.tank.pickups();
    // Raised while the lock is held, so a reader that sees the new number also gets the snapshot
    // belonging to it.
    ex.version.fetch_add (1);
    // If the pose lock was busy in handOverWavePoses, its mask is still nonzero and the scene
    // stays marked. The early return above leaves the flag as it was.
    flags.sceneDirty = ex.unpublishedWavePoses != 0;
    ex.snapshotLock.exit();
}

void SnapshotPublisher::handOverWavePoses() noexcept
{
    auto& ex = *exchange;
    if (ex.unpublishedWavePoses == 0 || ! ex.wavePoseLock.tryEnter())
        return;

    // Bit i stands for slot i: a mask of 5 copies slots 0 and 2 and leaves slot 1 alone.
    for (int i = 0; i < 3; ++i)
        if ((ex.unpublishedWavePoses & (1u << i)) != 0)
            ex.publishedWavePoses[(size_t) i] = ex.wavePoses[(size_t) i];
    ex.unpublishedWavePoses = 0;
    ex.wavePoseVersion.fetch_add (1);
    ex.wavePoseLock.exit();
}

// Fills the working copy in place. It persists between blocks, so values written only for an
// active area keep their last content until restartWorking.
void SnapshotPublisher::buildSnapshot() noexcept
{
    auto& ex = *exchange;
    auto& s = ex.working;
    const auto& p = in.parameters;
    const auto& live = in.labSettings;
    const auto& world = in.lab.world();
    const auto& areas = in.areas;
    const auto& router = in.router;
    const bool waveTankActive = areas.waveTankActive;

    const float globalTime = p.globalTime.get();
    // A value within one float step below 0.15 still counts as the global scale.
    s.timeScale = globalTime >= std::nextafter (0.15f, 0.0f) ? std::max (globalTime, 0.15f) : p.time.get();
    s.running = isOn (p.run) ? 1 : 0;

    // Spheres and their acceleration arrows
    s.spheres = world.spheres;
    s.sphereCount = world.sphereCount;
    // Slots without a live sphere are zeroed, or the arrow of a removed sphere would remain.
    for (int i = 0; i < LabSnapshot::sphereVectors; ++i)
        s.vectors[(size_t) i] = world.isLiveSlot (i) ? world.sphereAcceleration (i) : Vec2 {};

    // Logs written by the event routing
    for (size_t i = 0; i < s.events.size(); ++i)
    {
        s.events[i] = eventEntry (router.seen().entries[i]);
        s.soundedNotes[i] = soundedEntry (router.played().entries[i]);
    }
    s.eventCounter = (std::uint64_t) router.seen().serial;
    s.soundedNoteCounter = (std::uint64_t) router.played().serial;
    s.lastSoundedNote = router.lastNote();

    // Particle Lab readouts
    s.grabbedId = world.grabbedId;
    s.totalEnergy = world.totalEnergy();
    s.scene = world.scene;
    s.shape = live.shape;
    s.field = live.field;
    s.chamberRadius = world.chamber.radius;
    s.gravityDirection = live.angle + world.gravityTurn;
    s.fieldStrength = live.strength;
    s.pegsOn = world.pegsOn ? 1 : 0;
    if (world.pegsOn)
        s.pegSegments = world.rotorBarriers();
    else
        s.pegSegments.fill (Barrier {});
    s.barriers = world.barriers;
    s.barrierCount = world.barrierCount;

    // Which poses can be recalled now
    const int outline = tankOutline (p);
    const int experiment = asInt (p.waveExperiment);
    // Tests the audio thread's own slots, not the published copies, so no lock is needed. A tank
    // pose must match outline and experiment, a Particle Lab pose the scene.
    for (size_t i = 0; i < 3; ++i)
    {
        bool available;
        if (waveTankActive)
        {
            const auto& pose = ex.wavePoses[i];
            available = pose.stored && pose.tank == outline && pose.waveExperiment == experiment;
        }
        else
        {
            const auto& pose = ex.particlePoses[i];
            available = pose.used && pose.world.scene == world.scene;
        }
        s.poseAvailable[i] = available ? 1 : 0;
    }
    s.rewinding = in.lab.isRewinding() ? 1 : 0;
    s.waveTankActive = waveTankActive ? 1 : 0;
    s.experimentsActive = areas.experimentsActive ? 1 : 0;
    s.soundWavesActive = areas.soundWavesActive ? 1 : 0;

    if (areas.soundWavesActive)
        in.soundWaves.fillSnapshot (s);

    // The room display model, filled in place, and the reading the live-sound tone follows.
    s.liveMeasurementShown = 0;
    if (areas.experimentsActive)
    {
        in.rooms.fillLabModel (s.labModel);
        const auto& lab = in.rooms.laboratory();
        const auto reading = liveSoundValue (lab, asInt (p.root));
        s.liveSoundValue = reading.value;
        s.liveSoundFrequency = reading.frequency;
        s.liveSoundLevel = reading.level;
        s.liveSoundBrightness = reading.brightness;
        s.liveMeasurementShown = isOn (p.run) && isOn (p.workshopListen) && liveSoundMeasurement (lab.activeRoom()) != nullptr ? 1 : 0;
    }

    if (waveTankActive)
        s.grains = in.tank.grainField();

    s.limiterReduction = limiterReductionDb (in.output.limiterGain());

    // Field display
    s.windZones = live.windZones;
    s.vortex = live.vortex;
    s.ringGap = live.ringGap;
    s.polygonRings = live.polygonRings ? 1 : 0;
    s.drag = live.drag;
    s.buoyancy = live.buoyancy ? 1 : 0;
    s.laserAngle = live.laserAngle;
    s.gateAngles = world.gateAngles();
    s.portalA = live.portalA;
    s.portalB = live.portalB;
    s.sunPositions = world.sunPositions();
    s.sunWeights = world.sunWeights();
    s.primarySun = world.primarySunPosition();
    // The sphere in slot 0 stands for the whole scene, hence the test for at least one sphere.
    s.tidalStretch = (live.field == orbitalField && world.sphereCount > 0)
        ? world.tidalStretchAt (world.spheres[0].position()) : 0.0f;

    // Sphere detail: the force grid and a few path previews per publish
    if (! ex.sphereDetail)
    {
        s.paths.fill (SpherePathPreview {});
    }
    else if (! waveTankActive)
    {
        for (int i = 0; i < LabSnapshot::gridRows; ++i)
            for (int j = 0; j < LabSnapshot::gridColumns; ++j)
            {
                // Centred on the origin: column 0 lies at x = -4.3 and column 6 at 0, row 0 at y =
                // -2.666 and row 4 at 0.
                const Vec2 at { ((float) j / 12.0f - 0.5f) * 0.86f * 10.0f, ((float) i * 0.125f - 0.5f) * 0.86f * 6.2f };
                // The grid follows the sphere arrows in the same array, row by row.
                s.vectors[(size_t) (LabSnapshot::sphereVectors + i * LabSnapshot::gridColumns + j)] = world.fieldAt (at);
            }

        for (int i = 0; i < SphereWorld::maxSpheres; ++i)
        {
            const bool exists = world.isLiveSlot (i);
            // The mark holds the id of the sphere a path was computed for. When another sphere
            // takes over the slot, the ids differ and the old path is dropped until the cursor
            // reaches the slot.
            if (! exists || world.spheres[(size_t) i].id != ex.detailMarks[(size_t) i])
            {
                s.paths[(size_t) i] = SpherePathPreview {};
                if (! exists)
                    ex.detailMarks[(size_t) i] = 0;
            }
        }

        const int count = world.sphereCount;
        // With no spheres the loop does not run, which also keeps the modulo below from dividing
        // by zero.
        for (int n = 0; n < std::min (pathsPerPublish, count); ++n)
        {
            // Wraps any cursor into 0 to count - 1, also after spheres were removed or for a
            // negative value: with 10 spheres, -3 gives slot 7. From cursor 0, ten spheres are all
            // refreshed within three publishes.
            const int slot = ((ex.detailCursor % count) + count) % count;
            s.paths[(size_t) slot] = world.predictPath (slot);
            ex.detailMarks[(size_t) slot] = world.spheres[(size_t) slot].id;
            ex.detailCursor = slot + 1;
        }
    }

    s.tank.outline = outline;
    if (waveTankActive)
        s.copyTank (in.tank.waveTank(), in.tank.fallingSpheres(), outline, experiment, p.slitWidth.get());
}

bool SnapshotPublisher::pullLabSnapshot (LabSnapshot& copy, std::int64_t* lastSeen) const noexcept
{
    const auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.snapshotLock);
    const auto version = ex.version.load();
    // Version 0 means nothing has been published yet. A null lastSeen skips the comparison, so the
    // caller gets a copy every time. On false, neither argument is changed.
    if (version == 0 || (lastSeen != nullptr && *lastSeen == version))
        return false;

    copy = ex.published;
    if (lastSeen != nullptr)
        *lastSeen = version;
    return true;
}

bool SnapshotPublisher::pullPickupHistory (PickupHistory& copy, int& activePickups, std::int64_t& lastSeen) const noexcept
{
    const auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.snapshotLock);
    const auto version = ex.version.load();
    if (version == lastSeen || ex.published.waveTankActive == 0)
        return false;

    copy = ex.publishedPickups;
    // Keeps the low four bits of the mask: 21 becomes 5.
    activePickups = ex.published.tank.pickupMask & 15;
    lastSeen = version;
    return true;
}

std::int64_t SnapshotPublisher::readWavePoses (std::array<WavePose, 3>& copy) const noexcept
{
    const auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.wavePoseLock);
    copy = ex.publishedWavePoses;
    // Read under the lock, so the number belongs to the poses just copied.
    return ex.wavePoseVersion.load();
}
bool SnapshotPublisher::wavePoseFits (int slot, int outline, int experiment) const noexcept
{
    if (slot < 0 || slot >= 3)
        return false;
    const auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.wavePoseLock);
    const auto& pose = ex.publishedWavePoses[(size_t) slot];
    // The same match as in buildSnapshot, but on the published slots, which lag behind a newly
    // stored pose until it is handed over.
    return pose.stored && pose.tank == outline && pose.waveExperiment == experiment;
}

void SnapshotPublisher::readWavePose (int slot, WavePose& copy) const noexcept
{
    // An invalid slot leaves the caller's copy untouched.
    if (slot < 0 || slot >= 3)
        return;
    const auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.wavePoseLock);
    copy = ex.publishedWavePoses[(size_t) slot];
}

void SnapshotPublisher::placeWavePoses (const std::array<WavePose, 3>& loaded)
{
    auto& ex = *exchange;
    const juce::SpinLock::ScopedLockType lock (ex.wavePoseLock);
    ex.loadedWavePoses = loaded;
    // Published at once, so readers need not wait for the audio thread. A second load before
    // applyLoadedWavePoses replaces the first.
    ex.publishedWavePoses = loaded;
    ex.wavePosesLoaded = true;
    ex.wavePoseVersion.fetch_add (1);
}

void SnapshotPublisher::applyLoadedWavePoses() noexcept
{
    auto& ex = *exchange;
    const juce::SpinLock::ScopedTryLockType lock (ex.wavePoseLock);
    // With the lock busy the loaded flag stays up, so a later call can still take the poses.
    if (! lock.isLocked() || ! ex.wavePosesLoaded)
        return;

    ex.wavePoses = ex.loadedWavePoses;
    // All three slots were just replaced, so a pose stored earlier but not yet handed out is
    // dropped.
    ex.unpublishedWavePoses = 0;
    ex.wavePosesLoaded = false;
}

void SnapshotPublisher::restartWorking() noexcept
{
    // The prepared default is copied in one piece: a snapshot is far too large for the stack.
    auto& ex = *exchange;
    // Saved first because the defaults overwrite it: a counter of 7 becomes 8 rather than starting
    // over, so readers notice the clear.
    const auto clears = ex.working.clearCounter;
    ex.working = ex.defaults;
    ex.working.clearCounter = clears + 1;
    ex.detailMarks.fill (0);
}

void SnapshotPublisher::clearWorkingLogs() noexcept
{
    auto& working = exchange->working;
    working.clearLogs();
    ++working.clearCounter;
}

// Takes no lock, as it reads only fields the audio thread works on. The hand-over mask is left out
// because restore sets it whole.
void SnapshotPublisher::capture (PublisherState& s) const noexcept
{
    const auto& ex = *exchange;
    s.particlePoses = ex.particlePoses;
    s.wavePoses = ex.wavePoses;
    s.sphereDetail = ex.sphereDetail;
    s.detailCursor = ex.detailCursor;
}

void SnapshotPublisher::restore (const PublisherState& s) noexcept
{
    auto& ex = *exchange;
    ex.particlePoses = s.particlePoses;
    ex.wavePoses = s.wavePoses;
    ex.sphereDetail = s.sphereDetail;
    ex.detailCursor = s.detailCursor;
    // Three slots give 7, all bits set, so every restored pose is handed out.
    ex.unpublishedWavePoses = (1u << ex.wavePoses.size()) - 1;
    restartWorking();
    flags.sceneDirty = true;
}
} // namespace kinetara
