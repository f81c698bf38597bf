/*
 * Applies editor commands to the sphere world, the tank, the rooms and the stored poses. handle
 * tests the type and the coordinates, then apply switches on the type and either acts at once or
 * passes barriers, poses and sphere edits to the private helpers. Engine settings are read through
 * p and the values only commands need through cp, which is bound to a parameter snapshot
 * beforehand. Effects on the rest of the engine leave through the shared flags; a request for all
 * notes off, for example, is served later by ControlStep::finish.
 */
#include "sound/CommandDispatch.h"

#include "rooms/IsingRoom.h"
#include "rooms/MagnetRoom.h"
#include "sound/EventRouter.h"
#include "sound/ExperimentRooms.h"
#include "sound/ParticleLab.h"
#include "sound/SimulationReset.h"
#include "sound/SnapshotPublisher.h"
#include "sound/SoundEngine.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    // The order here is the layout of a stored tank pose: tankPose is bound from this list and
    // storePose copies entry i to tankParameters[i]. Entry 0 is the tank wall and entry 9 gravity,
    // so moving an entry changes what a stored number means.
    constexpr std::array<ParameterIndex, WavePose::tankParameterCount> tankPoseIndices {
        param::tankWall, param::waveSource, param::waveSpeed, param::waveDamp, param::slitWidth,
        param::dispersion, param::sourceSpeed, param::plateHz, param::plateSustain, param::gravity,
    };

    // Valid kinds are 0 to 6. A kind carried by a command is refused outside that range, while one
    // read from the barrierType parameter is clamped into it.
    constexpr int barrierKinds = 7;

    // Commands also come back from a take stored in the host's project, so nothing in them is
    // trusted: a non-finite coordinate would poison the world it touches.
    bool fieldsAreFinite (const UiCommand& c) noexcept
    {
        // All four fields are tested whatever the type, so a NaN in x2 also rejects a command that
        // only uses x and y. The integer code is not covered here; the cases that need a range
        // test it themselves.
        return std::isfinite (c.x) && std::isfinite (c.y) && std::isfinite (c.x2) && std::isfinite (c.y2);
    }

    int poseSlotOf (ParameterHandle h) noexcept
    {
        // The cast drops the fraction before the clamp, so 1.9 gives slot 1 and 7 gives slot 2.
        // The result can index the three pose slots directly.
        return std::clamp ((int) h.get(), 0, 2);
    }
}

CommandParameters::CommandParameters()
{
    // Binds once against the zero snapshot so the handles are set up before
    // SoundEngine::bindCommandParameters supplies the real one. The returned count is of no
    // interest here.
    bind (ParameterSnapshot::zeros());
}

// A parameter that a command reads through cp has to be listed here. The binder keeps a tally of
// missing entries across all the calls, and that tally is the result.
int CommandParameters::bind (const ParameterSnapshot& snapshot)
{
    ParameterBinder set { snapshot };
    set (poseSlot, param::poseSlot); set (barrierType, param::barrierType); set (tension, param::tension);
    set (bodyEditNote, param::bodyEditNote); set (bodyEditMaterial, param::bodyEditMaterial);
    set (bodyEditRole, param::bodyEditRole); set (bodyEditLayer, param::bodyEditLayer);
    set (bodyEditRadius, param::bodyEditRadius); set (bodyEditCharge, param::bodyEditCharge);
    set (bodyEditMass, param::bodyEditMass); set (bodyEditRestitution, param::bodyEditRestitution);
    set (glassArpeggio, param::glassArpeggio);
    set (dropLimit, param::dropLimit); set (dropHeight, param::dropHeight);
    set (wavePairSpread, param::wavePairSpread); set (wavePairPhase, param::wavePairPhase);
    set (soundListen, param::soundListen); set (soundGuide, param::soundGuide); set (workshopListen, param::workshopListen);
    set (tankPose, tankPoseIndices);
    set (oscillators, param::family::waveOscillator);
    return set.missing;
}

int SoundEngine::bindCommandParameters (const ParameterSnapshot& snapshot)
{
    return cp.bind (snapshot);
}

void CommandDispatcher::handle (const UiCommand& command, int sampleOffset) noexcept
{
    if (command.type >= 0 && command.type <= UiCommandType::last && fieldsAreFinite (command))
    {
        // Counts commands that pass the gate, not those that change something: one meant for an
        // inactive area is counted although apply does nothing with it.
        ++commandCount;
        apply (command, sampleOffset);
    }

    flags.sceneDirty = true;
}

// Each case checks its own area, so a command that arrives after the user has left the area is
// dropped without effect. sampleOffset goes along to the calls that start sound, to place them
// within the block. Edits of the sphere world push the history after the change, so the newest
// entry already contains it.
void CommandDispatcher::apply (const UiCommand& c, int sampleOffset) noexcept
{
    const Vec2 point { c.x, c.y };
    const TankPoint tankPoint { c.x, c.y };
    const TankPoint tankPoint2 { c.x2, c.y2 };
    const int experiment = asInt (p.waveExperiment);
    auto& world = parts.lab.world();
    auto& tank = parts.tank;
    auto& reset = parts.reset;

    switch (c.type)
    {
        case UiCommandType::dropSphere:     world.dropSphere(); break;
        case UiCommandType::spawnSphere:    world.spawnSphere (point, {}, -1, 0.31f); break;
        case UiCommandType::grabSphere:     world.grabSphere (c.code, point); break;
        case UiCommandType::dragSphere:     world.dragSphere (point); break;
        case UiCommandType::releaseSphere:  world.releaseSphere (point); break;
        case UiCommandType::resetSimulation: reset.resetSimulation(); break;
        case UiCommandType::tankDropUp:     tank.drop (tankPoint, 1.0f, sampleOffset, false, -1); break;
        case UiCommandType::tankDropDown:   tank.drop (tankPoint, -1.0f, sampleOffset, false, -1); break;

        case UiCommandType::exciteSources:
            if (areas.waveTankActive)
                tank.exciteSourcePair (cp.wavePairSpread.get(), isOn (cp.wavePairPhase), sampleOffset);
            break;

        case UiCommandType::clearWaves: reset.clearTankWaves(); break;

        case UiCommandType::tankWallSegment:
            tank.waveTank().drawWall (tankPoint, tankPoint2, true);
            reset.clearEventState();
            flags.projectDirty = true;
            break;

        case UiCommandType::clearTankWalls:
            tank.waveTank().clearWalls();
            reset.clearEventState();
            flags.projectDirty = true;
            break;

        // Both types share the helper, which looks at the type again to decide whether the history
        // is pushed.
        case UiCommandType::addBarrier:
        case UiCommandType::barrierStrokeSegment:
            placeBarrierSegment (c);
            flags.projectDirty = true;
            break;

        case UiCommandType::clearBarriers:
            world.barrierCount = 0;
            parts.lab.pushHistory();
            flags.projectDirty = true;
            break;

        case UiCommandType::storePose:  storePose(); break;
        case UiCommandType::recallPose: recallPose (c.code); break;

        // Events still queued belong to the motion being left, so they are dropped and sounding
        // notes are asked to stop. Stopping the rewind needs neither step.
        case UiCommandType::startRewind:
            parts.lab.startRewind();
            parts.router.clearQueues();
            flags.allNotesOffRequest = true;
            break;

        case UiCommandType::stopRewind: parts.lab.stopRewind(); break;
        case UiCommandType::editSphere: editSelectedSphere (c.code); break;

        case UiCommandType::addBarrierOfKind:
            if (c.code >= 0 && c.code < barrierKinds)
            {
                // The kind comes from the command and not from barrierType, and tension keeps the
                // default of Barrier, unlike in placeBarrierSegment.
                Barrier b;
                b.x = c.x;
                b.y = c.y;
                b.endX = c.x2;
                b.endY = c.y2;
                b.kind = c.code;
                world.addBarrier (b);
                parts.lab.pushHistory();
                flags.projectDirty = true;
            }
            break;

        // y2 serves as the drop height when positive, clamped to 0.18 to 3.0: 5 becomes 3.0 and
        // 0.1 becomes 0.18. Zero or less takes the dropHeight parameter instead.
        case UiCommandType::fallingSphere:
            if (areas.waveTankActive && experiment != WaveTank::chladniPlate && tank.waveTank().isOpenPoint (tankPoint))
                tank.addFallingSphere (c.x, c.y, c.y2 > 0.0f ? std::clamp (c.y2, 0.18f, 3.0f) : cp.dropHeight.get(),
                                       asInt (cp.dropLimit));
            break;

        // Segments of a stroke are drawn with false, and the rebuild waits for a segment with a
        // nonzero code. Ten segments with only the last one marked cost one rebuild.
        case UiCommandType::tankWallStrokeSegment:
            tank.waveTank().drawWall (tankPoint, tankPoint2, false);
            if (c.code != 0)
            {
                tank.waveTank().rebuild();
                reset.clearEventState();
            }
            flags.projectDirty = true;
            break;

        case UiCommandType::sphereDetail: parts.publisher.setSphereDetail (c.code != 0); break;

        // Code 2 gets through even while the Experiments area is inactive; other codes need it
        // active.
        case UiCommandType::roomCommand:
            if (areas.experimentsActive || c.code == 2)
                parts.rooms.handleCommand (c, sampleOffset);
            break;

        case UiCommandType::scatterGrains:
            if (areas.waveTankActive && experiment == WaveTank::chladniPlate)
                tank.grainField().scatter();
            break;

        case UiCommandType::removeSphere: world.removeSphere (c.code); break;

        case UiCommandType::removeFallingSphere:
            if (areas.waveTankActive)
                tank.removeFallingSphere (c.code, c.x, c.y);
            break;

        case UiCommandType::resetOscillatorPhases: parts.soundWaves.resetPhases(); break;

        case UiCommandType::guidePulse:
            if (areas.soundWavesActive && parts.soundWaves.settings().guideOn && isOn (p.run))
                parts.soundWaves.firePulse();
            break;

        case UiCommandType::startTankSources:
            if (areas.waveTankActive && experiment != WaveTank::chladniPlate)
            {
                // The tank is cleared before the sources start; in the other order the clearing
                // would come after the new sources had begun.
                reset.clearTankWaves();
                tank.startSources (cp.oscillators, sampleOffset);
            }
            break;

        case UiCommandType::roomLaunch:
            if (areas.experimentsActive)
                parts.rooms.interact<MagnetRoom> (
                    [&c] (RoomRefs<MagnetRoom> room, int root)
                    {
                        // x2 and y2 give a direction whose length plays no part in the heading.
                        // The result is in degrees from -180 to 180: (1, 0) gives 0 and (0, 1)
                        // gives 90.
                        const float heading = std::atan2 (c.y2, c.x2) * 360.0f / 6.2831855f;
                        return MagnetRoom::launchParticle (room.state, room.parameters, c.x, c.y, heading, root, 1.0f);
                    },
                    sampleOffset);
            break;

        case UiCommandType::paintSpin:
            if (areas.experimentsActive && parts.rooms.activeRoomIndex() == IsingRoom::index)
                parts.rooms.paintSpins (c, sampleOffset);
            break;

        case UiCommandType::probeLaunch:
            if (areas.experimentsActive && parts.rooms.activeRoomIndex() == ProbeRoom::index)
            {
                auto& states = parts.rooms.laboratory().states();
                // Zeroed before the probe is placed, so a remainder gathered before the launch
                // does not carry over into the new run.
                states.sharedAccumulator = 0.0;
                ProbeRoom::placeProbe (states.of<ProbeRoom>(), { c.x, c.y }, { c.x2, c.y2 });
            }
            break;

        case UiCommandType::tracer:
            if (areas.experimentsActive)
                parts.rooms.launchTracer (c, sampleOffset);
            break;

        default: break;
    }
}

void CommandDispatcher::placeBarrierSegment (const UiCommand& c) noexcept
{
    Barrier b;
    b.x = c.x;
    b.y = c.y;
    b.endX = c.x2;
    b.endY = c.y2;
    b.kind = std::clamp (asInt (cp.barrierType), 0, barrierKinds - 1);
    b.tension = cp.tension.get();
    parts.lab.world().addBarrier (b);

    // A drawn stroke records the world once, on its last segment.
    if (c.type == UiCommandType::addBarrier || c.code != 0)
        parts.lab.pushHistory();
}

// Stores whichever side is showing: the tank if it is active, otherwise the sphere world. The tank
// branch reports through markWavePoseStored and returns early, so projectDirty is set only for the
// sphere world.
void CommandDispatcher::storePose() noexcept
{
    const int slot = poseSlotOf (cp.poseSlot);
    auto& publisher = parts.publisher;

    if (areas.waveTankActive)
    {
        auto& pose = publisher.wavePose (slot);
        parts.tank.storePose (pose);
        // The outline and the experiment are kept as a key: recallPose refuses the pose unless
        // both match the current ones.
        pose.tank = tankOutline (p);
        pose.waveExperiment = asInt (p.waveExperiment);
        pose.stored = true;
        for (size_t i = 0; i < pose.tankParameters.size(); ++i)
            pose.tankParameters[i] = cp.tankPose[i].get();
        pose.tankParametersStored = true;
        for (size_t i = 0; i < pose.oscillatorParameters.size(); ++i)
            pose.oscillatorParameters[i] = cp.oscillators[i].get();
        pose.oscillatorParametersStored = true;
        publisher.markWavePoseStored (slot);
        return;
    }

    flags.projectDirty = true;
    const auto& world = parts.lab.world();
    const auto phase = parts.lab.phase();
    auto& pose = publisher.particlePose (slot);
    pose.world = world;
    pose.tickPhase = phase.tickPhase;
    pose.publishStep = phase.publishStep;
    pose.slowMotion = phase.slowMotion;
    // Storing an empty world leaves the slot unused, and recallPose then ignores it.
    pose.used = world.sphereCount > 0;
}

void CommandDispatcher::recallPose (int code) noexcept
{
    auto& publisher = parts.publisher;

    if (areas.waveTankActive)
    {
        // Codes below 0 would name no slot at all; refused like those above 3.
        if (code < 0 || code > 3)
            return;
        // In the tank, codes 1 to 3 name a slot directly, so code 2 gives slot 1, while code 0
        // follows the poseSlot parameter. The sphere world accepts only code 0.
        const int slot = code != 0 ? code - 1 : poseSlotOf (cp.poseSlot);
        const auto& pose = publisher.wavePose (slot);
        if (pose.stored && pose.tank == tankOutline (p) && pose.waveExperiment == asInt (p.waveExperiment))
            parts.reset.applyWavePose (pose);
        return;
    }

    if (code != 0)
        return;

    auto& lab = parts.lab;
    const auto& pose = publisher.particlePose (poseSlotOf (cp.poseSlot));
    // A pose returns only to the scene it was taken in. This test precedes the first change, so a
    // refused recall leaves the world and the flags as they were.
    if (! pose.used || pose.world.scene != lab.world().scene)
        return;

    flags.projectDirty = true;
    lab.world().restoreFrom (pose.world);
    lab.restorePhase ({ pose.tickPhase, pose.publishStep, pose.slowMotion });
    // The old history is dropped before the push, which makes the recalled world its first entry;
    // a rewind cannot run back into the motion before the recall.
    lab.clearHistory();
    lab.pushHistory();
    parts.reset.clearEventState();
    flags.allNotesOffRequest = true;
}

// Code 1 changes only the note; any other code applies the full set of edit parameters. motionBody
// counts from 1, so 3 means slot 2 and 0 becomes -1.
void CommandDispatcher::editSelectedSphere (int code) noexcept
{
    // The world refuses a slot that holds no sphere.
    const int slot = asInt (p.motionBody) - 1;
    auto& world = parts.lab.world();

    if (code == 1)
    {
        const int before = world.isLiveSlot (slot) ? world.spheres[(size_t) slot].note : -2;
        // The note is read back only after setSphereNote has accepted the slot, which keeps the
        // index valid. Setting the note a sphere already has adds no history entry.
        if (world.setSphereNote (slot, asInt (cp.bodyEditNote)) && world.spheres[(size_t) slot].note != before)
        {
            flags.projectDirty = true;
            parts.lab.pushHistory();
        }
        return;
    }

    SphereEdit edit;
    edit.material = asInt (cp.bodyEditMaterial) - 1;
    edit.role = asInt (cp.bodyEditRole);
    if (edit.role == 2 && isOn (cp.glassArpeggio))
        edit.role = 4;
    edit.layer = asInt (cp.bodyEditLayer);
    edit.radius = cp.bodyEditRadius.get();
    edit.charge = cp.bodyEditCharge.get();
    // The upper end of the charge range means no charge edit: 4.9 is applied, 5.0 leaves setCharge
    // false.
    edit.setCharge = edit.charge < 4.95f;
    edit.mass = cp.bodyEditMass.get();
    const float restitution = cp.bodyEditRestitution.get();
    // Small negative values are markers, with thresholds halfway between steps to absorb rounding:
    // -0.02 becomes -2, -0.01 becomes -1, and 0.8 passes unchanged.
    edit.restitution = restitution < -0.015f ? -2.0f : (restitution < -0.005f ? -1.0f : restitution);
    world.editSphere (slot, edit);
    parts.lab.pushHistory();
}
} // namespace kinetara
