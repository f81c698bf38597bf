/*
 * Renders the area one sample at a time, after a set-up that fixes the gate, the idle level and
 * the guide's target paths for the sub-block. Each sample first eases the shared gate level, then
 * takes one of two routes. With the guide off, the layers and key voices are summed and returned
 * at once, so the effect unit, trace and scope get nothing. With it on, smoothed paths shape the
 * pressure, which passes through the effect unit and on to the displays.
 */
#include "sound/SoundWavesArea.h"

#include "sound/EngineParameters.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    // Phases are in cycles and wrap into 0..1: 0.9 plus a step of 0.25 gives 1.15, kept as 0.15.
    double advance (double phase, double step) noexcept
    {
        phase += step;
        return phase - std::floor (phase);
    }

    bool inChord (const SoundWaveSettings& s, int note) noexcept
    {
        return note >= 0 && std::find (s.chordKeys.begin(), s.chordKeys.end(), note) != s.chordKeys.end();
    }
}

void SoundWavesArea::beginSubBlock (bool running) noexcept
{
    const auto& s = current;
    gate = running && (s.sumOn || s.guideOn);
    idleLevel = isOn (p.listen) ? 1.0f : 0.0f;
    if (s.guideOn)
        buildGuidePaths (paths, s, s.listeningPoint, obstacleCoefficients (s));
    else
        paths.fill ({});
}

void SoundWavesArea::renderKeyVoices (GuidePressure& out, bool withPaths) noexcept
{
    const auto& s = current;
    const bool keysOn = gate && keysSwitch();
    for (size_t i = 0; i < keys.slots.size(); ++i)
    {
        auto& slot = keys.slots[i];
        if (slot.note < 0)
            continue;

        const bool held = inChord (s, slot.note);
        // A released key or closed gate only moves the target to 0, so the voice fades instead of
        // clicking.
        const float target = keysOn && held ? keys.velocities[(size_t) (slot.note & 127)] : 0.0f;
        slot.level += (target - slot.level) * smoothing;

        if (slot.level > 1e-4f)
        {
            if (withPaths)
            {
                const auto voice = SoundWaveSettings::pressureAt (s, keys.smoothedPaths, slot.phase, slotStep[i], -1.0, slot.level);
                out.direct += voice.direct;
                out.reflected += voice.reflected;
            }
            else
            {
                out.direct += SoundOscillator::sampleAt (s.layers[0], slot.phase, slotStep[i]) * slot.level;
            }
            slot.phase = advance (slot.phase, slotStep[i]);
        }
        else if (! held)
        {
            // A slot is freed only once its fade has ended and its note has left the chord; a held
            // one stays, since a new voice also starts below the threshold.
            slot = SoundKeySlot {};
        }
    }
}

float SoundWavesArea::renderSample() noexcept
{
    const auto& s = current;

    // The layers' gate: off, the held key's velocity (unless the keys play voices of their own),
    // or the audition level.
    float target = 0.0f;
    if (gate)
        target = s.heldKey >= 0 ? (keysSwitch() ? 0.0f : keys.velocities[(size_t) (s.heldKey & 127)]) : idleLevel;
    keys.gateLevel += (target - keys.gateLevel) * smoothing;
    // The easing only approaches 0, so the tail is cut here; in sum mode this also stops the
    // phases.
    const float g = keys.gateLevel <= 1e-4f ? 0.0f : keys.gateLevel;

    if (! s.guideOn)
    {
        float sum = 0.0f;
        if (g > 0.0f)
            for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
            {
                sum += SoundOscillator::sampleAt (s.layers[i], keys.phases[i], layerStep[i]) * g;
                keys.phases[i] = advance (keys.phases[i], layerStep[i]);
            }
        GuidePressure voices;
        renderKeyVoices (voices, false);
        return (sum + voices.direct) * 0.22f;
    }

    // Guide mode. The smoothed paths start from the incoming ones.
    auto& smoothed = keys.smoothedPaths;
    const float directTarget = s.echoOnly ? 0.0f : 1.0f;
    // The first guide sample adopts the paths whole, with no glide from unset values.
    if (! keys.pathsInitialised)
    {
        smoothed = paths;
        keys.directWeight = directTarget;
        keys.pathsInitialised = 1;
    }
    for (size_t i = 0; i < smoothed.size(); ++i)
    {
        auto& path = smoothed[i];
        const auto& incoming = paths[i];
        // A path that becomes audible does not glide in from a stale length.
        if (std::abs (path.gain) <= 1e-5f && incoming.gain != 0.0f)
            path.length = incoming.length;
        path.length += (incoming.length - path.length) * smoothing;
        path.gain += (incoming.gain - path.gain) * smoothing;
    }

    // A negative clock means no pulse; a closed gate hides a running one and holds its time.
    const double pulse = gate ? keys.pulseClock : -1.0;
    auto pressure = SoundWaveSettings::pressureAt (s, smoothed, keys.phases[0], layerStep[0], pulse, g);
    renderKeyVoices (pressure, true);

    if (gate && keys.pulseClock >= 0.0)
    {
        keys.pulseClock += 1.0 / clock.rate;
        const double bounces = s.multipleReflections ? 21.0 : 6.0;
        // The travel term doubles when timeScale halves, while the 0.03 s tail stays fixed.
        if (keys.pulseClock >= bounces / ((double) s.timeScale * speedOfSound) + 0.03)
            keys.pulseClock = -1.0;
    }

    keys.phases[0] = advance (keys.phases[0], layerStep[0]);
    keys.directWeight += (directTarget - keys.directWeight) * smoothing;

    // Echo-only fades just the direct part; reflections keep full weight.
    const float dry = (pressure.reflected + keys.directWeight * pressure.direct) * 0.23f;
    const float processed = effectUnit.processSample (dry);
    if (! soundTrace.frozen)
        addSoundTracePoint (dry, processed);
    captureScope (dry, processed);
    return processed;
}
} // namespace kinetara
