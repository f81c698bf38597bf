#include "sound/SoundEngine.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr std::array<ParameterIndex, WavePose::tankParameterCount> tankPoseIndices {
        param::tankWall, param::waveSource, param::waveSpeed, param::waveDamp, param::slitWidth,
        param::dispersion, param::sourceSpeed, param::plateHz, param::plateSustain, param::gravity,
    };

    constexpr int barrierKinds = 7;
    constexpr float defaultPairSpread = 2.93f;

    // Commands also come back from a take stored in the host's project, so nothing in them is
    // trusted: a non-finite coordinate would poison the world it touches.
    bool fieldsAreFinite (const UiCommand& c) noexcept
    {
        return std::isfinite (c.x) && std::isfinite (c.y) && std::isfinite (c.x2) && std::isfinite (c.y2);
    }

    int poseSlotOf (ParameterHandle h) noexcept
    {
        return std::clamp ((int) h.get(), 0, 2);
    }
}

CommandParameters::CommandParameters()
{
    bind (ParameterSnapshot::zeros());
}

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

int SoundEngine::currentTankOutline() const noexcept
{
    return asInt (p.waveExperiment) == WaveTank::chladniPlate ? 0 : asInt (p.tank);
}

void SoundEngine::handleUiCommand (const UiCommand& command, int sampleOffset) noexcept
{
    if (command.type >= 0 && command.type <= UiCommandType::last && fieldsAreFinite (command))
    {
        ++commandCount;
        applyCommand (command, sampleOffset);
    }

    sceneDirty = true;
}

void SoundEngine::applyCommand (const UiCommand& c, int sampleOffset) noexcept
{
    const Vec2 point { c.x, c.y };
    const TankPoint tankPoint { c.x, c.y };
    const TankPoint tankPoint2 { c.x2, c.y2 };
    const int experiment = asInt (p.waveExperiment);

    switch (c.type)
    {
        case UiCommandType::dropSphere:     world.dropSphere(); break;
        case UiCommandType::spawnSphere:    world.spawnSphere (point, {}, -1, 0.31f); break;
        case UiCommandType::grabSphere:     world.grabSphere (c.code, point); break;
        case UiCommandType::dragSphere:     world.dragSphere (point); break;
        case UiCommandType::releaseSphere:  world.releaseSphere (point); break;
        case UiCommandType::resetSimulation: resetSimulation(); break;
        case UiCommandType::tankDropUp:     dropIntoTank (tankPoint, 1.0f, sampleOffset, false, -1); break;
        case UiCommandType::tankDropDown:   dropIntoTank (tankPoint, -1.0f, sampleOffset, false, -1); break;

        case UiCommandType::exciteSources:
            if (waveTankActive)
                exciteSourcePair (sampleOffset);
            break;

        case UiCommandType::clearWaves: clearTankWaves(); break;

        case UiCommandType::tankWallSegment:
            tank.drawWall (tankPoint, tankPoint2, true);
            clearEventState();
            projectDirty = true;
            break;

        case UiCommandType::clearTankWalls:
            tank.clearWalls();
            clearEventState();
            projectDirty = true;
            break;

        case UiCommandType::addBarrier:
        case UiCommandType::barrierStrokeSegment:
            placeBarrierSegment (c);
            projectDirty = true;
            break;

        case UiCommandType::clearBarriers:
            world.barrierCount = 0;
            pushWorldHistory();
            projectDirty = true;
            break;

        case UiCommandType::storePose:  storePose(); break;
        case UiCommandType::recallPose: recallPose (c.code); break;

        case UiCommandType::startRewind:
            rewinding = true;
            delayedNotes.clear();
            delayedEvents.clear();
            allNotesOffRequest = true;
            break;

        case UiCommandType::stopRewind: rewinding = false; break;
        case UiCommandType::editSphere: editSelectedSphere (c.code); break;

        case UiCommandType::addBarrierOfKind:
            if (c.code >= 0 && c.code < barrierKinds)
            {
                Barrier b;
                b.x = c.x;
                b.y = c.y;
                b.endX = c.x2;
                b.endY = c.y2;
                b.kind = c.code;
                world.addBarrier (b);
                pushWorldHistory();
                projectDirty = true;
            }
            break;

        case UiCommandType::fallingSphere:
            if (waveTankActive && experiment != WaveTank::chladniPlate && tank.isOpenPoint (tankPoint))
                addFallingSphere (c);
            break;

        case UiCommandType::tankWallStrokeSegment:
            tank.drawWall (tankPoint, tankPoint2, false);
            if (c.code != 0)
            {
                tank.rebuild();
                clearEventState();
            }
            projectDirty = true;
            break;

        case UiCommandType::sphereDetail: exchange->sphereDetail = c.code != 0; break;

        case UiCommandType::roomCommand:
            if (experimentsActive || c.code == 2)
            {
                if (c.code == 1)
                    holdUntil.fill (0);
                // The experiment rooms take the command here once they exist.
            }
            break;

        case UiCommandType::scatterGrains:
            if (waveTankActive && experiment == WaveTank::chladniPlate)
                grains.scatter();
            break;

        case UiCommandType::removeSphere: world.removeSphere (c.code); break;

        case UiCommandType::removeFallingSphere:
            if (waveTankActive && c.code >= 0 && c.code < WavePose::fallingSphereSlots)
            {
                auto& s = fallingSpheres[(size_t) c.code];
                const float dx = s.x - c.x, dy = s.y - c.y;
                if (dx * dx + dy * dy < 1.0e-4f)
                    s = FallingSphere {};
            }
            break;

        case UiCommandType::resetOscillatorPhases:
        case UiCommandType::guidePulse:
            // Sound Waves takes these here once its sources and waveguide exist.
            break;

        case UiCommandType::startTankSources:
            if (waveTankActive && experiment != WaveTank::chladniPlate)
                startTankSources (sampleOffset);
            break;

        case UiCommandType::probeLaunch:
        case UiCommandType::roomLaunch:
        case UiCommandType::paintSpin:
        case UiCommandType::tracer:
            // Direct room interactions: applied here once the experiment rooms exist.
            break;

        default: break;
    }
}

void SoundEngine::placeBarrierSegment (const UiCommand& c) noexcept
{
    Barrier b;
    b.x = c.x;
    b.y = c.y;
    b.endX = c.x2;
    b.endY = c.y2;
    b.kind = std::clamp (asInt (cp.barrierType), 0, barrierKinds - 1);
    b.tension = cp.tension.get();
    world.addBarrier (b);

    // A drawn stroke records the world once, on its last segment.
    if (c.type == UiCommandType::addBarrier || c.code != 0)
        pushWorldHistory();
}

void SoundEngine::storePose() noexcept
{
    const int slot = poseSlotOf (cp.poseSlot);
    auto& ex = *exchange;

    if (waveTankActive)
    {
        auto& pose = ex.wavePoses[(size_t) slot];
        pose.waveTank = tank;
        pose.fallingSpheres = fallingSpheres;
        pose.listeningOutputs = { listeningPrevious.left, listeningPrevious.right,
                                  listeningCurrent.left, listeningCurrent.right };
        pose.phases = { fallingAccumulator, tankTickAccumulator, listeningAccumulator };
        pose.tank = currentTankOutline();
        pose.waveExperiment = asInt (p.waveExperiment);
        pose.stored = true;
        pose.grains = grains;
        for (size_t i = 0; i < pose.tankParameters.size(); ++i)
            pose.tankParameters[i] = cp.tankPose[i].get();
        pose.tankParametersStored = true;
        for (size_t i = 0; i < pose.oscillatorParameters.size(); ++i)
            pose.oscillatorParameters[i] = cp.oscillators[i].get();
        pose.oscillatorParametersStored = true;
        ex.unpublishedWavePoses |= 1u << slot;
        return;
    }

    projectDirty = true;
    auto& pose = ex.particlePoses[(size_t) slot];
    pose.world = world;
    pose.tickPhase = labAccumulator;
    pose.publishStep = tickCounter;
    pose.slowMotion = bulletTime;
    pose.used = world.sphereCount > 0;
}

void SoundEngine::recallPose (int code) noexcept
{
    auto& ex = *exchange;

    if (waveTankActive)
    {
        // Codes below 0 would name no slot at all; refused like those above 3.
        if (code < 0 || code > 3)
            return;
        const int slot = code != 0 ? code - 1 : poseSlotOf (cp.poseSlot);
        const auto& pose = ex.wavePoses[(size_t) slot];
        if (pose.stored && pose.tank == currentTankOutline() && pose.waveExperiment == asInt (p.waveExperiment))
            applyWavePose (pose);
        return;
    }

    if (code != 0)
        return;

    const auto& pose = ex.particlePoses[(size_t) poseSlotOf (cp.poseSlot)];
    if (! pose.used || pose.world.scene != world.scene)
        return;

    projectDirty = true;
    world.restoreFrom (pose.world);
    labAccumulator = pose.tickPhase;
    tickCounter = pose.publishStep;
    bulletTime = pose.slowMotion;
    clearWorldHistory();
    pushWorldHistory();
    clearEventState();
    allNotesOffRequest = true;
}

void SoundEngine::editSelectedSphere (int code) noexcept
{
    // The world refuses a slot that holds no sphere.
    const int slot = asInt (p.motionBody) - 1;

    if (code == 1)
    {
        const int before = world.isLiveSlot (slot) ? world.spheres[(size_t) slot].note : -2;
        if (world.setSphereNote (slot, asInt (cp.bodyEditNote)) && world.spheres[(size_t) slot].note != before)
        {
            projectDirty = true;
            pushWorldHistory();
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
    edit.setCharge = edit.charge < 4.95f;
    edit.mass = cp.bodyEditMass.get();
    const float restitution = cp.bodyEditRestitution.get();
    edit.restitution = restitution < -0.015f ? -2.0f : (restitution < -0.005f ? -1.0f : restitution);
    world.editSphere (slot, edit);
    pushWorldHistory();
}

void SoundEngine::addFallingSphere (const UiCommand& c) noexcept
{
    int active = 0;
    int freeSlot = -1;
    for (int i = 0; i < (int) fallingSpheres.size(); ++i)
    {
        if (fallingSpheres[(size_t) i].active)
            ++active;
        else if (freeSlot < 0)
            freeSlot = i;
    }

    if (freeSlot < 0 || active >= asInt (cp.dropLimit))
        return;

    auto& s = fallingSpheres[(size_t) freeSlot];
    s.x = c.x;
    s.y = c.y;
    s.height = c.y2 > 0.0f ? std::clamp (c.y2, 0.18f, 3.0f) : cp.dropHeight.get();
    s.speed = 0.0f;
    s.active = true;
}

void SoundEngine::exciteSourcePair (int sampleOffset) noexcept
{
    const float spread = cp.wavePairSpread.get();
    const float h = spread * 0.5f;
    const bool opposite = isOn (cp.wavePairPhase);

    TankPoint a, b;
    float strengthB = 1.0f;
    if (opposite)
    {
        a = { -h, 0.0f };
        b = { h, 0.0f };
        strengthB = -1.0f;
    }
    else
    {
        a = { -h - 0.005f, -0.46f };
        b = { h - 0.005f, 0.44f };
        // The default separation drops exactly where the pair was laid out, without snapping.
        if (std::abs (spread - defaultPairSpread) < 1.0e-5f)
        {
            dropIntoTank (a, 1.0f, sampleOffset, false, -1);
            dropIntoTank (b, 1.0f, sampleOffset, false, -1);
            return;
        }
    }

    if (tank.snapToOpenCell (a))
        dropIntoTank (a, 1.0f, sampleOffset, false, -1);
    if (tank.snapToOpenCell (b))
        dropIntoTank (b, strengthB, sampleOffset, false, -1);
}

void SoundEngine::startTankSources (int sampleOffset) noexcept
{
    clearTankWaves();
    tankTickAccumulator = 0.0;
    listeningAccumulator = 0.0;

    const auto& o = cp.oscillators;   // Hz, phase, duration, AX, AY, ALevel, BX, BY, BLevel
    const bool midiOutput = isOn (p.midi);

    auto start = [&] (TankPoint at, float phase, float level)
    {
        if (! tank.addSource (at, o[0].get(), phase, level, o[2].get()))
            return;
        SoundEvent e;
        e.x = at.x;
        e.y = at.y;
        e.energy = level * 0.7f;
        e.speed = level;
        e.kind = kindNumber (EventKind::drop);
        handleSoundEvent (e, midiOutput, sampleOffset);
    };

    start ({ o[3].get(), o[4].get() }, 0.0f, o[5].get());
    start ({ o[6].get(), o[7].get() }, o[1].get(), o[8].get());
}
} // namespace kinetara
