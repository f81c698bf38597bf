#include "sound/SoundEngine.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr float degrees = 3.14159265358979f / 180.0f;

    // Exact comparison: a NaN always counts as a change.
    bool differs (float a, float b) noexcept { return ! (a == b); }

    template <size_t N>
    bool storeIfChanged (std::array<float, N>& stored, const std::array<float, N>& next) noexcept
    {
        bool changed = false;
        for (size_t i = 0; i < N; ++i)
            changed |= differs (stored[i], next[i]);
        stored = next;
        return changed;
    }

    bool storeIfChanged (float& stored, float next) noexcept
    {
        const bool changed = differs (stored, next);
        stored = next;
        return changed;
    }
} // namespace

void SoundEngine::setRampTarget (LinearRamp& ramp, float target) noexcept
{
    if (! differs (ramp.target, target))
        return;
    ramp.target = target;
    ramp.left = ramp.length;
    ramp.increment = (target - ramp.current) / (float) ramp.length;
}

void SoundEngine::readParticleLabSettings() noexcept
{
    auto& s = settings;
    bool visible = false;
    const bool first = ! rememberedValid;
    auto& r = remembered;

    s.shape = asInt (p.shape);
    visible |= storeIfChanged (r.shape, p.shape.get());
    s.ball = asInt (p.ball);
    s.wall = asInt (p.wall);
    s.field = asInt (p.field);
    visible |= storeIfChanged (r.field, p.field.get());

    // The strength source follows the field type; while the lab runs only the render sees it.
    liveStrength = s.field == 0 ? p.gravity.get() : p.strength.get();
    if (storeIfChanged (r.strength, liveStrength) && ! isOn (p.run))
        visible = true;

    s.angle = p.angle.get() * degrees;
    visible |= storeIfChanged (r.angle, p.angle.get());
    s.laserAngle = p.laserAngle.get() * degrees;
    visible |= storeIfChanged (r.laserAngle, p.laserAngle.get());
    s.portalAngle = p.portalAngle.get() * degrees;
    s.massGrowth = p.massGrowth.get();
    s.drag = p.drag.get();
    s.splitSpeed = p.splitSpeed.get();
    s.cradleMass = p.cradleMass.get();
    s.curveRatio = p.curveRatio.get();
    s.portalGain = p.portalGain.get();
    s.split = isOn (p.split);
    s.fuse = isOn (p.fuse);
    s.spawnLimit = asInt (p.spawnLimit);
    s.splitLimit = asInt (p.splitLimit);

    s.portalA = { p.portalAX.get(), p.portalAY.get() };
    s.portalB = { p.portalBX.get(), p.portalBY.get() };
    std::array<float, 12> points { s.portalA.x, s.portalA.y, s.portalB.x, s.portalB.y };
    for (size_t k = 0; k < 4; ++k)
    {
        s.suns[k] = { p.sunX[k].get(), p.sunY[k].get() };
        points[4 + 2 * k] = s.suns[k].x;
        points[5 + 2 * k] = s.suns[k].y;
    }
    visible |= storeIfChanged (r.points, points);

    s.sunCWeight = p.sunCWeight.get();
    s.sunDWeight = p.sunDWeight.get();
    s.sunAWeight = p.sunAWeight.get();
    visible |= storeIfChanged (r.sunWeights, { s.sunCWeight, s.sunDWeight, s.sunAWeight });

    s.gravitySpin = p.gravitySpin.get() * degrees;
    visible |= storeIfChanged (r.gravitySpin, p.gravitySpin.get());
    s.buoyancy = isOn (p.buoyancy);
    visible |= storeIfChanged (r.buoyancy, p.buoyancy.get());
    s.vortex = p.vortex.get();
    s.ringGap = p.ringGap.get();
    s.polygonRings = isOn (p.polygonRings);
    visible |= storeIfChanged (r.ringValues, { p.vortex.get(), p.ringGap.get(), p.polygonRings.get() });

    std::array<float, 18> wind {};
    for (size_t z = 0; z < 3; ++z)
    {
        auto& zone = s.windZones[z];
        zone.strength = p.windZones[6 * z].get();
        zone.x = p.windZones[6 * z + 1].get();
        zone.y = p.windZones[6 * z + 2].get();
        zone.width = p.windZones[6 * z + 3].get();
        zone.height = p.windZones[6 * z + 4].get();
        zone.direction = p.windZones[6 * z + 5].get();
        for (size_t k = 0; k < 6; ++k)
            wind[6 * z + k] = p.windZones[6 * z + k].get();
    }
    visible |= storeIfChanged (r.wind, wind);

    for (size_t g = 0; g < 3; ++g)
        s.gateRegisters[g] = asInt (p.gateRegisters[g]);
    s.quadratic = isOn (p.quadratic);
    s.wallResponse = asInt (p.wallResponse);
    s.life = asInt (p.life);
    s.ghosts = asInt (p.ghosts);
    s.tunnelling = p.tunnelling.get();
    s.growth = p.growth.get();
    s.coupling = p.coupling.get();
    s.binary = p.binary.get();
    visible |= storeIfChanged (r.binary, p.binary.get());
    s.mixedBodies = isOn (p.mixedBodies);
    for (size_t k = 0; k < 6; ++k)
    {
        s.layerLinks[k] = isOn (p.layerLinks[k]);
        s.sideResponse[k] = asInt (p.sideResponse[k]);
        s.sideMaterial[k] = asInt (p.sideMaterial[k]);
    }

    rememberedValid = true;
    if (visible && ! first)
        sceneDirty = true;
}

void SoundEngine::prepareSubBlock (const TakeBlock& context, int startOffset, bool firstLivePiece,
                                   std::span<const UiCommand> commands) noexcept
{

    // 1. Transport
    subBlockStart = startOffset;
    transport = { context.position, context.quarterNotesPerSample, context.quarterNotesPerBar,
                  context.lastBarStart, context.barCount };
    resetScene = context.scene;

    // 2. Particle Lab settings
    readParticleLabSettings();

    // 3. Time scale
    const float g = p.globalTime.get();
    float scale = g >= std::nextafter (0.15f, 0.0f) ? std::max (g, 0.15f) : p.time.get();
    if (differs (scale, lastTimeScale))
        sceneDirty = true;
    lastTimeScale = scale;
    if (isOn (p.manualSlow))
        scale *= 0.25f;
    const double newPace = (double) scale * ticksPerSample;
    const int newGravitySync = asInt (p.gravitySync);
    const bool newAutoSlow = isOn (p.autoSlow);
    if (! newAutoSlow)
        bulletTime = 0;
    const float bounce = p.bounce.get();
    const float newDepth = p.space.get();
    const bool run = isOn (p.run);

    // 4. Areas
    const bool wasSoundWaves = soundWavesActive, wasExperiments = experimentsActive, wasTank = waveTankActive;
    soundWavesActive = isOn (p.soundWavesActive);
    experimentsActive = ! soundWavesActive && isOn (p.workshopActive);
    waveTankActive = ! soundWavesActive && ! experimentsActive && asInt (p.lab) == 1;

    // 5, 6. Sound Waves and its effect unit take their settings here once they exist.

    // 7. Area change
    if (wasSoundWaves != soundWavesActive || wasExperiments != experimentsActive || wasTank != waveTankActive)
    {
        outputLimiterGain = 1.0f;
        if (wasTank != waveTankActive)
        {
            tankLimiterGain = 1.0f;
            tankListening.clearFilters();
        }
        clearEventState();
        sceneDirty = true;
        allNotesOffRequest = true;
    }

    // 8. Wave Tank
    if (waveTankActive)
    {
        const int experiment = asInt (p.waveExperiment);
        const int outline = experiment == WaveTank::chladniPlate ? 0 : asInt (p.tank);
        if (outline != rememberedOutline || experiment != rememberedExperiment)
        {
            fallingSpheres = {};
            tankLimiterGain = 1.0f;
            tankListening.clearFilters();
            listeningPrevious = listeningCurrent = {};
            rememberedOutline = outline;
            rememberedExperiment = experiment;
            grains = TankGrains {};
            clearEventState();
            sceneDirty = true;
        }

        if (tank.configure (outline, asInt (p.tankWall), p.waveSpeed.get(), p.waveDamp.get(), experiment,
                            p.slitWidth.get(), p.dispersion.get()))
        {
            tankListening.pickupStart = {};
            tankListening.clock = 0.0;
            tankListening.resetByte = 0;
            sceneDirty = true;
        }
        tank.plateFrequency = p.plateHz.get();
        tank.movingToneSpeed = p.sourceSpeed.get();

        std::array<TankPoint, WaveTank::pickupCount> points {};
        for (size_t k = 0; k < points.size(); ++k)
            points[k] = { p.pickupX[k].get(), p.pickupY[k].get() };
        const auto before = tank.pickups;
        const auto maskBefore = tank.pickupMask;
        if (tank.setPickups (points, (std::uint32_t) std::max (0, asInt (p.pickupMask))))
        {
            for (int k = 0; k < WaveTank::pickupCount; ++k)
            {
                const bool flipped = ((maskBefore ^ tank.pickupMask) >> k) & 1u;
                if (flipped || ! (before[(size_t) k] == tank.pickups[(size_t) k]))
                {
                    tankListening.pickupStart[(size_t) k] = tankListening.clock;
                    pickupHistory.pickupChanged (k);
                }
            }
            sceneDirty = true;
        }
    }

    // 9. Rooms
    if (experimentsActive)
    {
        const int chosen = activeRoom (p.roomSelectors, p.workshopMode);
        if (context.reset != 0)
        {
            holdUntil.fill (0);
            rebuildPermit = true;
        }
        else if (! (wasExperiments && chosen == activeRoomIndex))
        {
            if (! keepRoomState)
                holdUntil.fill (0);
            rebuildPermit = true;
        }
        updateRooms();
    }

    // 10. Quantiser and latency
    const bool newMidiLive = ! soundWavesActive && isOn (p.midi) && (run || waveTankActive);
    quantizeMode = asInt (p.quantize);
    eventGrid = (quantizeMode == 1 || quantizeMode == 3) ? 0.25f
              : (quantizeMode == 2 || quantizeMode == 4) ? 1.0f / 3.0f : 0.0f;
    const int latency = quantizeMode >= 3 ? lookahead : 0;
    if (wantedLatency.exchange (latency) != latency)
        latencyChanged.store (true);

    const double bps = context.quarterNotesPerSample;
    const bool jump = hostRunning
                   && (bps <= 0.0 || (context.continued == 0 && std::abs (context.position - expectedPosition) > 0.01));
    if (eventGrid == 0.0f)
        delayedEvents.clear();
    if (jump)
    {
        delayedEvents.clear();
        delayedNotes.clear();
        for (auto& frame : lookaheadRing)
            frame = {};
        lookaheadPosition = 0;
    }
    hostRunning = bps > 0.0;
    expectedPosition = context.position + context.samples * bps;

    // 11. Ramps
    const float gainDb = p.gain.get();
    setRampTarget (masterGain, (gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f) * p.audio.get());
    setRampTarget (pickupMixRamp, p.pickupMix.get() * 3.3f);

    // 12. Particle Lab apply
    if (context.reset != 0 || ! run || ! settingsInitialised)
    {
        settings.strength = liveStrength;
        settings.bounce = bounce;
        settingsInitialised = true;
    }
    world.applySettings (settings);

    // 13. Reset
    if (context.reset != 0)
    {
        resetSimulation();
        tank.clearWaves();
        tankListening.pickupStart = {};
        tankListening.clock = 0.0;
        tankListening.resetByte = 0;
        pickupHistory.clearTail();
        grains = TankGrains {};
    }

    // A loaded project applies after the reset to its scene and before the block's commands.
    if (firstLivePiece)
    {
        applyLoadedWavePoses();
        applyPendingLabProject();
    }

    // 14. Commands: the processor hands the block's drained commands with the first live piece,
    // or a replayed piece's recorded ones.
    for (const auto& command : commands)
        handleUiCommand (command, startOffset);

    // 15. MIDI flush
    if (allNotesOffRequest || ! newMidiLive)
    {
        releaseDueMidiNotes (startOffset, true);
        allNotesOffRequest = false;
    }

    // 16. Motion control
    int mode = 0;
    float motionTarget = 0.0f;
    if (particleLabActive())
    {
        mode = asInt (p.motionTarget);
        const int body = asInt (p.motionBody);
        if (mode > 0 && body >= 1 && body <= world.sphereCount)
        {
            const auto& sphere = world.spheres[(size_t) (body - 1)];
            const float speedSquared = sphere.vx * sphere.vx + sphere.vy * sphere.vy;
            float q = 0.0f;
            if (mode == 1 || mode == 4)
                q = 0.5f - sphere.y / 6.2f;
            else if (mode == 2)
                q = std::sqrt (speedSquared) / 10.0f;
            else if (mode == 3)
                q = std::log1p (0.5f * world.sphereMass (sphere) * speedSquared) / 5.0f;
            motionTarget = std::clamp (q, 0.0f, 1.0f);
        }
    }
    setRampTarget (motionRamp, motionTarget);

    // 17. Finish
    updateWindPads();
    if (run != lastRun)
        sceneDirty = true;
    lastRun = run;
    pace = newPace;
    liveBounce = bounce;
    gravityAngle = settings.angle;
    depth = newDepth;
    gravitySync = newGravitySync;
    motionMode = particleLabActive() ? mode : 0;
    autoSlow = newAutoSlow;
    running = run;
    midiLive = newMidiLive;
    timeScale = scale;
}
} // namespace kinetara
