/*
 * Turns the parameters into the working state of one piece of a block. takeSettings runs first: it
 * reads the settings, picks the active area, updates the beat grid and leaves new values in
 * pending. finish runs last, sends any note release, sets the motion target and copies pending
 * into current, so code reading those fields of current in between still sees the previous values.
 * Changes the editor has to show are reported through flags.sceneDirty.
 */
#include "sound/ControlStep.h"

#include "sound/EventRouter.h"
#include "sound/ExperimentRooms.h"
#include "sound/Instruments.h"
#include "sound/OutputStage.h"
#include "sound/ParticleLab.h"
#include "sound/RenderHelpers.h"
#include "sound/SimulationReset.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    // Factor from degrees to radians: an angle of 90 becomes about 1.571.
    constexpr float degrees = 3.14159265358979f / 180.0f;

    // Exact comparison: a NaN always counts as a change.
    bool differs (float a, float b) noexcept { return ! (a == b); }

    // Compares every element and stores the whole array even when nothing differs. A NaN that
    // stays in the parameter is therefore reported as a change on each call.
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

// Fills settings and compares the values that affect the picture with those of the previous call.
// Values without a storeIfChanged, such as drag or splitSpeed, take effect without marking the
// scene.
void ControlStep::readParticleLabSettings() noexcept
{
    auto& s = settings;
    bool visible = false;
    // The first call has nothing valid to compare with, so it only fills remembered and does not
    // mark the scene.
    const bool first = ! rememberedValid;
    auto& r = remembered;

    s.shape = asInt (p.shape);
    // The |= form evaluates the call every time. A short-circuiting || would skip the store once
    // one change was found, and the skipped value would show up as a change later.
    visible |= storeIfChanged (r.shape, p.shape.get());
    s.ball = asInt (p.ball);
    s.wall = asInt (p.wall);
    s.field = asInt (p.field);
    visible |= storeIfChanged (r.field, p.field.get());

    // The strength source follows the field type; while the lab runs only the render sees it.
    current.liveStrength = s.field == 0 ? p.gravity.get() : p.strength.get();
    // The store stands first in the condition so that the value is remembered while running too;
    // otherwise stopping the lab would report an old change. settings.strength is not set here but
    // at the end of takeSettings.
    if (storeIfChanged (r.strength, current.liveStrength) && ! isOn (p.run))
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
    // Entries 0 to 3 hold the two portals and 4 to 11 the four suns as x, y pairs, so sun 3 lands
    // in entries 10 and 11.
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

    // Six values per zone, in the order strength, x, y, width, height, direction. Zone 1 starts at
    // entry 6, and the direction of zone 2 is entry 17, the last.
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
        flags.sceneDirty = true;
}

void ControlStep::prepare (double sampleRate, float quantizeValue) noexcept
{
    current.pace = clock.ticksPerSample;
    beatGrid.eventGrid = 0.0f;
    // Half a second in samples, rounded up: 24000 at 48 kHz.
    beatGrid.lookahead = (int) std::ceil (0.5 * sampleRate);
    wantedLatency.store (quantizeValue >= 3.0f ? beatGrid.lookahead : 0);
    // Lowered because the latency has just been set for this start; takeGrid raises it again only
    // when its own figure differs.
    latencyChanged.store (false);
}

void ControlStep::takeSettings (const TakeBlock& context, int startOffset) noexcept
{
    // 1. Transport
    current.subBlockStart = startOffset;
    current.transport = { context.position, context.quarterNotesPerSample, context.quarterNotesPerBar,
                          context.lastBarStart, context.barCount };
    current.resetScene = context.scene;

    // 2. Particle Lab settings
    readParticleLabSettings();

    // 3. Time scale
    const float g = p.globalTime.get();
    // globalTime overrides the area's time from 0.15 upwards. The threshold is the next float
    // below 0.15, so a value one rounding step short still counts and max lifts it back to 0.15. A
    // globalTime of 0.5 gives 0.5, while 0.1 hands over to p.time.
    float scale = g >= std::nextafter (0.15f, 0.0f) ? std::max (g, 0.15f) : p.time.get();
    if (differs (scale, lastTimeScale))
        flags.sceneDirty = true;
    // Remembered before manual slow motion is applied, so switching that on, which turns 0.8 into
    // 0.2, does not count as a change of time scale.
    lastTimeScale = scale;
    if (isOn (p.manualSlow))
        scale *= 0.25f;
    pending.timeScale = scale;
    pending.pace = (double) scale * clock.ticksPerSample;
    pending.gravitySync = asInt (p.gravitySync);
    pending.autoSlow = isOn (p.autoSlow);
    if (! pending.autoSlow)
        parts.lab.endBulletTime();
    pending.bounce = p.bounce.get();
    pending.depth = p.space.get();
    pending.run = isOn (p.run);

    // 4, 7. Areas and a change of area
    chooseArea();

    // 5, 6. Sound Waves, its effect unit, the trace window and the scope capture
    parts.soundWaves.takeSettings (area.soundWavesActive, pending.timeScale);

    // 8. Wave Tank
    if (area.waveTankActive)
    {
        if (parts.tank.takeOutline())
        {
            parts.reset.clearEventState();
            flags.sceneDirty = true;
        }
        parts.tank.takeSettings();
    }

    // 9. Rooms
    if (area.experimentsActive)
        parts.rooms.chooseRoom (context.reset != 0, wasExperiments);

    // 10. Quantiser and latency
    takeGrid (context);

    // 11. Ramps
    parts.output.setGainTarget (masterGainOf (p));
    parts.tank.setPickupMix (p.pickupMix.get() * 3.3f);

    // 12. Particle Lab apply
    if (context.reset != 0 || ! pending.run || ! settingsInitialised)
    {
        // While the lab runs, settings keeps the strength and bounce of the last reset or stop,
        // and changes travel through current.liveStrength and current.liveBounce. The first call
        // copies them in any case, so applySettings never sees unset values.
        settings.strength = current.liveStrength;
        settings.bounce = pending.bounce;
        settingsInitialised = true;
    }
    parts.lab.world().applySettings (settings);
}

// At most one flag ends up set, with Sound Waves before Experiments before the tank. With Sound
// Waves on and lab at 1, only soundWavesActive is true.
void ControlStep::chooseArea() noexcept
{
    const auto before = area;
    area.soundWavesActive = isOn (p.soundWavesActive);
    area.experimentsActive = ! area.soundWavesActive && isOn (p.workshopActive);
    area.waveTankActive = ! area.soundWavesActive && ! area.experimentsActive && asInt (p.lab) == 1;
    // Holds the state before this call; takeSettings passes it to chooseRoom, so the area has to
    // be chosen before the room.
    wasExperiments = before.experimentsActive;

    if (! (before == area))
    {
        parts.output.resetLimiter();
        if (before.waveTankActive != area.waveTankActive)
            parts.tank.areaChanged();
        // Runs on any change that ends outside Sound Waves, even one from Experiments to the tank.
        if (! area.soundWavesActive)
            parts.soundWaves.leaveArea();
        parts.reset.clearEventState();
        flags.sceneDirty = true;
        flags.allNotesOffRequest = true;
    }
}

void ControlStep::takeGrid (const TakeBlock& context) noexcept
{
    // Live MIDI needs the simulation running, except in the tank, where it works while stopped
    // too.
    pending.midiLive = ! area.soundWavesActive && isOn (p.midi) && (pending.run || area.waveTankActive);
    auto& g = beatGrid;
    g.quantizeMode = asInt (p.quantize);
    // Modes 1 and 3 share one grid and 2 and 4 the other. Any other mode gives 0, meaning no grid,
    // and events still delayed are then cleared below.
    g.eventGrid = (g.quantizeMode == 1 || g.quantizeMode == 3) ? 0.25f
                : (g.quantizeMode == 2 || g.quantizeMode == 4) ? 1.0f / 3.0f : 0.0f;
    const int latency = g.nearest() ? g.lookahead : 0;
    if (wantedLatency.exchange (latency) != latency)
        latencyChanged.store (true);

    const double bps = context.quarterNotesPerSample;
    // Only a host that was running can jump: it has stopped, or its position is over 0.01 quarter
    // notes off the prediction without being marked as continued. With 8.0 expected, 8.005 passes
    // and 8.02 is a jump.
    const bool jump = hostRunning
                   && (bps <= 0.0 || (context.continued == 0 && std::abs (context.position - expectedPosition) > 0.01));
    if (g.eventGrid == 0.0f)
        parts.router.clearDelayedEvents();
    if (jump)
    {
        parts.router.clearQueues();
        parts.output.clearLookahead();
    }
    hostRunning = bps > 0.0;
    // Predicted start of the next call, set after the jump test has used the old value. At 120 bpm
    // and 48 kHz, 480 samples from 8.0 give 8.02.
    expectedPosition = context.position + context.samples * bps;
}

void ControlStep::finish (int startOffset) noexcept
{
    // 15. MIDI flush
    if (flags.allNotesOffRequest || ! pending.midiLive)
    {
        // While live MIDI is off this runs on every call, request or not, so no note is left
        // hanging after a switch.
        parts.instruments.releaseDueMidiNotes (startOffset, true);
        flags.allNotesOffRequest = false;
    }

    // 16. Motion control
    int mode = 0;
    // Stays 0 outside the Particle Lab, with mode 0, or when motionBody, which counts from 1,
    // names no sphere.
    float motionTarget = 0.0f;
    if (area.particleLabActive())
    {
        const auto& world = parts.lab.world();
        mode = asInt (p.motionTarget);
        const int body = asInt (p.motionBody);
        if (mode > 0 && body >= 1 && body <= world.sphereCount)
        {
            const auto& sphere = world.spheres[(size_t) (body - 1)];
            const float speedSquared = sphere.vx * sphere.vx + sphere.vy * sphere.vy;
            // Height maps y from 3.1 down to -3.1 onto 0 to 1, and a speed of 5 gives 0.5. Energy
            // is compressed by a logarithm: mass 2 at speed 3 has energy 9, and ln(10) / 5 is
            // about 0.46.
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
    parts.output.setMotionTarget (motionTarget);

    // 17. Finish
    parts.helpers.updateWindPads();
    if (pending.run != lastRun)
        flags.sceneDirty = true;
    lastRun = pending.run;
    current.pace = pending.pace;
    current.liveBounce = pending.bounce;
    current.gravityAngle = settings.angle;
    current.depth = pending.depth;
    current.gravitySync = pending.gravitySync;
    current.motionMode = area.particleLabActive() ? mode : 0;
    current.autoSlow = pending.autoSlow;
    current.running = pending.run;
    current.midiLive = pending.midiLive;
    current.timeScale = pending.timeScale;
}
} // namespace kinetara
