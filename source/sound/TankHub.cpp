/*
 * Runs the wave tank on the engine's sample clock and turns its motion into a stereo signal and
 * sound events. Each advance() adds to three fractional clocks and pays off the whole steps owed:
 * falling spheres first, then listening steps, then surface ticks. Listening steps keep the last
 * two pickup renders as a pair for interpolation between them. Ticks send wave and grain events to
 * the router, while drops send one event each. takeOutline() puts listening, grains and spheres
 * back to rest when the outline or experiment changes, and takeSettings() passes the new values to
 * the tank itself.
 */
#include "sound/TankHub.h"

#include "sound/EventRouter.h"

#include <juce_core/juce_core.h>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr float defaultPairSpread = 2.93f;
} // namespace

void TankHub::prepare (double sampleRate) noexcept
{
    tankLimiterGain = 1.0f;
    // One-pole step towards 1 with a 0.14 s time constant, about 0.00015 per sample at 48 kHz.
    // std::expm1 keeps precision that 1 - exp(x) would lose for so small an exponent.
    limiterRelease = (float) -std::expm1 (-1.0 / (0.14 * sampleRate));
    tankListening = {};
    listeningPrevious = listeningCurrent = {};
    // 25 ms of samples, 1200 at 48 kHz; the floor of 1 keeps the ramp length from reaching zero.
    pickupMixRamp.length = std::max (1, (int) (0.025 * sampleRate));
    pickupMixRamp.jump (p.pickupMix.get() * 3.3f);
    falling = {};
    fallingAccumulator = 0.0;
    listeningAccumulator = 0.0;
    tankTickAccumulator = 0.0;
    tank.clearWaves();
    pickupHistory.clearTail();
}

void TankHub::setTimeScale (float timeScale) noexcept
{
    // Seconds of output time between two listening steps. At half speed the steps come half as
    // often, so t doubles and the coefficients grow, which keeps the cutoffs at 85 and 520 Hz in
    // the heard signal. The lower bound prevents a division by zero when time stands still.
    const double t = 1.0 / (std::max (1.0e-6, (double) timeScale) * 4800.0);
    filterA = (float) -std::expm1 (-twoPi * 85.0 * t);
    filterB = (float) -std::expm1 (-twoPi * 520.0 * t);
    filterC = (float) -std::expm1 (-t / 0.052);
}

void TankHub::advance (int i) noexcept
{
    const double rate = clock.rate;
    // Subtracting 1 per step instead of zeroing the clock carries the remainder over, so the
    // average rate stays exact. A pace of 0.4 gives steps on the third and fifth samples.
    fallingAccumulator += controls.pace;
    while (fallingAccumulator >= 1.0)
    {
        fallingAccumulator -= 1.0;
        stepFallingSpheres (i);
    }

    listeningAccumulator += (double) controls.timeScale * WaveTank::listeningStepsPerSecond / rate;
    while (listeningAccumulator >= 1.0)
    {
        listeningAccumulator -= 1.0;
        // listen() blends from the previous to the current pair by the fraction left in
        // listeningAccumulator, so the old pair must be saved before the new one is rendered. The
        // sound lags by up to one listening step in return.
        listeningPrevious = listeningCurrent;
        listeningCurrent = renderPickups();
    }

    tankTickAccumulator += (double) controls.timeScale * WaveTank::ticksPerSecond / rate;
    while (tankTickAccumulator >= 1.0)
    {
        tankTickAccumulator -= 1.0;
        router.routeBatch (tank.step (isOn (p.plateSustain), p.waveSensitivity.get()), controls.midiLive, i);

        // Notes are read again at each tick, so a changed pickup note applies to the grains of the
        // next tick.
        std::array<int, TankGrains::pickupCount> notes {};
        for (size_t k = 0; k < notes.size(); ++k)
            notes[k] = asInt (p.pickupNote[k]);
        router.routeBatch (grains.update (tank, tank.geometry == WaveTank::chladniPlate, isOn (p.waveGrains),
                                          p.waveCrest.get(), notes),
                           controls.midiLive, i);

        pickupHistory.write (tank.pickupHeights());
        ++tankTickCounter;
        flags.sceneDirty = true;
    }
}

StereoPair TankHub::renderPickups() noexcept
{
    const auto heights = tank.readPickups();
    StereoPair out;

    const float mix = p.waveSurfaceMix.get();
    const bool surface = mix > 0.0f;
    // The carrier's phase comes from the running sample count, not from a stored phase, so steps
    // at any spacing stay on the same sine. It is skipped when the surface mix is zero.
    const float carrier = surface
        ? (float) std::sin (2.0 * juce::MathConstants<double>::pi * p.wavePitch.get() * (double) clock.samplesRendered / clock.rate)
        : 0.0f;
    const bool plate = asInt (p.waveExperiment) == WaveTank::chladniPlate;

    for (int k = 0; k < WaveTank::pickupCount; ++k)
    {
        auto& s = tankListening.filters[(size_t) k];
        if (! tank.pickupEnabled (k))
        {
            // Emptying the memory of a disabled pickup lets it start from silence when it is
            // enabled again, not from an old level.
            s.fill (0.0f);
            continue;
        }

        const float h = heights[(size_t) k];
        float v = h;
        if (! plate)
        {
            // s[0] follows the slow part of the height below 85 Hz, and h - s[0] removes it. s[1]
            // and s[2] then low-pass the rest twice at 520 Hz, which leaves a band between the
            // two. The order matters, as each stage reads the value just updated.
            s[0] += (h - s[0]) * filterA;
            s[1] += (h - s[0] - s[1]) * filterB;
            s[2] += (s[1] - s[2]) * filterB;
            const float activity = surface ? tank.pickupActivity (k) : 0.0f;
            // The activity is smoothed over 52 ms before it scales the carrier, so a jump in
            // activity doesn't click.
            s[3] += (activity - s[3]) * filterC;
            v = s[3] * mix * 0.09f * carrier + s[2];
        }

        const float gain = p.pickupGain[(size_t) k].get();
        const auto pan = equalPowerPan (std::clamp (p.pickupPan[(size_t) k].get(), -1.0f, 1.0f));
        out.left += v * gain * pan.left;
        out.right += v * gain * pan.right;
    }
    return out;
}

void TankHub::drop (TankPoint point, float strength, int sampleOffset, bool fromSphere, int note) noexcept
{
    if (! areas.waveTankActive || ! tank.isOpenPoint (point))
        return;

    // A fallen sphere uses source 0 whatever the source setting says.
    const int source = fromSphere ? 0 : asInt (p.waveSource);
    tank.dropAt (point, source, strength);

    SoundEvent event;
    event.kind = kindNumber (EventKind::drop);
    event.x = point.x;
    event.y = point.y;
    // Energy and speed take the absolute strength, so a trough of -1 sounds as loud as a crest of
    // 1.
    event.energy = 0.7f * std::abs (strength);
    event.speed = std::abs (strength);
    event.note = note;
    event.transpose = source == 1 && note < 0 ? 12 : 0;
    router.handleSoundEvent (event, isOn (p.midi), sampleOffset);
}

void TankHub::stepFallingSpheres (int sampleOffset) noexcept
{
    constexpr float dt = 1.0f / 360.0f;
    const float g = p.gravity.get();
    for (auto& sphere : falling)
    {
        if (! sphere.active)
            continue;
        // The height uses the speed from before this step plus the half g dt² term, so the speed
        // must be updated after it.
        sphere.height -= sphere.speed * dt + g * 0.5f * dt * dt;
        sphere.speed += g * dt;
        if (sphere.height > 0.0f)
            continue;

        // The sphere is spent on contact even if no open cell is found or the tank area is
        // inactive; in those cases it makes no drop.
        sphere.active = false;
        TankPoint cell { sphere.x, sphere.y };
        // The impact speed sets the strength: 4 gives 0.8, and anything from 10 up gives the
        // maximum of 2.
        if (tank.snapToOpenCell (cell))
            drop (cell, std::clamp (sphere.speed / 5.0f, 0.15f, 2.0f), sampleOffset, true, -1);
    }
}

bool TankHub::takeOutline() noexcept
{
    const int experiment = asInt (p.waveExperiment);
    const int outline = tankOutline (p);
    // Both remembered values start at -1, so the first call with ordinary settings counts as a
    // change.
    if (outline == rememberedOutline && experiment == rememberedExperiment)
        return false;

    falling = {};
    tankLimiterGain = 1.0f;
    tankListening.clearFilters();
    listeningPrevious = listeningCurrent = {};
    rememberedOutline = outline;
    rememberedExperiment = experiment;
    grains = TankGrains {};
    return true;
}

void TankHub::takeSettings() noexcept
{
    if (tank.configure (tankOutline (p), asInt (p.tankWall), p.waveSpeed.get(), p.waveDamp.get(), asInt (p.waveExperiment),
                        p.slitWidth.get(), p.dispersion.get()))
    {
        clearListeningClock();
        flags.sceneDirty = true;
    }
    tank.plateFrequency = p.plateHz.get();
    tank.movingToneSpeed = p.sourceSpeed.get();

    std::array<TankPoint, WaveTank::pickupCount> points {};
    for (size_t k = 0; k < points.size(); ++k)
        points[k] = { p.pickupX[k].get(), p.pickupY[k].get() };
    // Copies of the old state, needed because setPickups() may overwrite the members they are
    // compared with.
    const auto before = tank.pickups;
    const auto maskBefore = tank.pickupMask;
    // A negative mask becomes 0 first; cast directly, -1 would enable every bit.
    if (tank.setPickups (points, (std::uint32_t) std::max (0, asInt (p.pickupMask))))
    {
        for (int k = 0; k < WaveTank::pickupCount; ++k)
        {
            // XOR leaves a 1 where the enabled state changed: 0101 to 0110 gives 0011, so pickups
            // 0 and 1 restart. Unmoved pickups with an unchanged bit keep their start and history.
            const bool flipped = ((maskBefore ^ tank.pickupMask) >> k) & 1u;
            if (flipped || ! (before[(size_t) k] == tank.pickups[(size_t) k]))
            {
                tankListening.pickupStart[(size_t) k] = tankListening.clock;
                pickupHistory.pickupChanged (k);
            }
        }
        flags.sceneDirty = true;
    }
}

void TankHub::areaChanged() noexcept
{
    tankLimiterGain = 1.0f;
    tankListening.clearFilters();
}

void TankHub::restart() noexcept
{
    tank.clearWaves();
    clearListeningClock();
    pickupHistory.clearTail();
    grains = TankGrains {};
}

void TankHub::clearListeningClock() noexcept
{
    // Pickup starts are readings of this clock, so both return to zero together; a start left at
    // an old reading would lie ahead of the clock.
    tankListening.pickupStart = {};
    tankListening.clock = 0.0;
    tankListening.resetByte = 0;
}

void TankHub::calm() noexcept
{
    tankLimiterGain = 1.0f;
    tankListening.clearFilters();
    listeningPrevious = listeningCurrent = {};
    falling.fill (FallingSphere {});
    grains.grains.fill (TankGrain {});
    grains.grainCount = 0;
    grains.settledCount = 0;
    tank.clearWaves();
}

void TankHub::clearFallingSpheres() noexcept
{
    falling.fill (FallingSphere {});
    fallingAccumulator = 0.0;
}

void TankHub::storePose (WavePose& pose) const noexcept
{
    pose.waveTank = tank;
    pose.fallingSpheres = falling;
    pose.listeningOutputs = { listeningPrevious.left, listeningPrevious.right,
                              listeningCurrent.left, listeningCurrent.right };
    // The order of the phases and of the listening outputs is a contract with applyPose(), which
    // reads them back by index. Filter memory, limiter gain and pickup history aren't stored.
    pose.phases = { fallingAccumulator, tankTickAccumulator, listeningAccumulator };
    pose.grains = grains;
}

void TankHub::applyPose (const WavePose& pose) noexcept
{
    tank = pose.waveTank;
    falling = pose.fallingSpheres;
    grains = pose.grains;
    listeningPrevious = { pose.listeningOutputs[0], pose.listeningOutputs[1] };
    listeningCurrent = { pose.listeningOutputs[2], pose.listeningOutputs[3] };
    fallingAccumulator = pose.phases[0];
    tankTickAccumulator = pose.phases[1];
    listeningAccumulator = pose.phases[2];
    tankLimiterGain = 1.0f;
}

void TankHub::addFallingSphere (float x, float y, float height, int limit) noexcept
{
    int active = 0;
    int freeSlot = -1;
    for (int i = 0; i < (int) falling.size(); ++i)
    {
        if (falling[(size_t) i].active)
            ++active;
        else if (freeSlot < 0)
            freeSlot = i;
    }

    // The limit may be lower than the number of slots: with a limit of 3 and three spheres
    // falling, a fourth is refused although slots are free.
    if (freeSlot < 0 || active >= limit)
        return;

    auto& s = falling[(size_t) freeSlot];
    s.x = x;
    s.y = y;
    s.height = height;
    s.speed = 0.0f;
    s.active = true;
}

void TankHub::removeFallingSphere (int slot, float x, float y) noexcept
{
    if (slot < 0 || slot >= fallingSlots)
        return;
    auto& s = falling[(size_t) slot];
    const float dx = s.x - x, dy = s.y - y;
    // The position must match within 0.01 units as well as the slot, so a late command can't
    // remove a different sphere that has since taken the slot.
    if (dx * dx + dy * dy < 1.0e-4f)
        s = FallingSphere {};
}

void TankHub::exciteSourcePair (float spread, bool opposite, int sampleOffset) noexcept
{
    const float h = spread * 0.5f;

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
        // Both points sit 0.005 left of centre symmetry, so their x distance remains the spread:
        // 2.93 gives -1.47 and 1.46.
        a = { -h - 0.005f, -0.46f };
        b = { h - 0.005f, 0.44f };
        // The default separation drops exactly where the pair was laid out, without snapping.
        if (std::abs (spread - defaultPairSpread) < 1.0e-5f)
        {
            drop (a, 1.0f, sampleOffset, false, -1);
            drop (b, 1.0f, sampleOffset, false, -1);
            return;
        }
    }

    // Each point is snapped by itself, so one without an open cell is left out while the other
    // still drops.
    if (tank.snapToOpenCell (a))
        drop (a, 1.0f, sampleOffset, false, -1);
    if (tank.snapToOpenCell (b))
        drop (b, strengthB, sampleOffset, false, -1);
}

void TankHub::startSources (const std::array<ParameterHandle, WavePose::oscillatorParameterCount>& o,
                            int sampleOffset) noexcept
{
    // Hz, phase, duration, AX, AY, ALevel, BX, BY, BLevel
    tankTickAccumulator = 0.0;
    listeningAccumulator = 0.0;
    const bool midiOutput = isOn (p.midi);

    auto start = [&] (TankPoint at, float phase, float level)
    {
        // A source the tank refuses makes no sound event either.
        if (! tank.addSource (at, o[0].get(), phase, level, o[2].get()))
            return;
        SoundEvent e;
        e.x = at.x;
        e.y = at.y;
        e.energy = level * 0.7f;
        e.speed = level;
        e.kind = kindNumber (EventKind::drop);
        router.handleSoundEvent (e, midiOutput, sampleOffset);
    };

    // Both sources share frequency and duration. The first has phase 0, so the phase setting is
    // the offset of the second against it.
    start ({ o[3].get(), o[4].get() }, 0.0f, o[5].get());
    start ({ o[6].get(), o[7].get() }, o[1].get(), o[8].get());
}
} // namespace kinetara
