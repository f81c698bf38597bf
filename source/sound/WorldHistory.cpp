/*
 * Rewinds the sphere world through a ring of whole-world copies, clears the engine's event and
 * tank state, and mixes the tank's pickups to stereo. Pushing and stepping back share one write
 * index, so the newest copy sits just before it. Clearing the tank waves also clears the event
 * state and the voices, while clearing the event state leaves the waves alone.
 */
#include "sound/SoundEngine.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
void SoundEngine::clearWorldHistory() noexcept
{
    history->writeIndex = 0;
    history->count = 0;
    rewinding = false;
}

void SoundEngine::pushWorldHistory() noexcept
{
    auto& h = *history;
    h.worlds[(size_t) h.writeIndex] = world;
    h.writeIndex = (h.writeIndex + 1) % WorldHistory::capacity;
    h.count = std::min (h.count + 1, WorldHistory::capacity);
}

// The newest copy is dropped and the one before it restored; the last remaining copy stays. With
// three copies in slots 0 to 2 of a larger ring, the index goes from 3 to 2 and slot 1 is
// restored.
void SoundEngine::stepWorldHistoryBack() noexcept
{
    auto& h = *history;
    if (h.count <= 1)
        return;

    projectDirty = true;
    --h.count;
    h.writeIndex = (h.writeIndex + WorldHistory::capacity - 1) % WorldHistory::capacity;
    const int previous = (h.writeIndex + WorldHistory::capacity - 1) % WorldHistory::capacity;
    world.restoreFrom (h.worlds[(size_t) previous]);
}

void SoundEngine::clearEventState() noexcept
{
    tankListening.pickupStart.fill (0.0);
    tankListening.clock = 0.0;
    tankListening.resetByte = 0;
    delayedNotes.clear();
    delayedEvents.clear();

    seenEvents.clear();
    playedNotes.clear();
    auto& working = exchange->working;
    working.clearLogs();
    ++working.clearCounter;
}

void SoundEngine::clearTankWaves() noexcept
{
    tankLimiterGain = 1.0f;
    tankListening.clearFilters();
    listeningPrevious = listeningCurrent = {};
    fallingSpheres.fill (FallingSphere {});
    grains.grains.fill (TankGrain {});
    grains.grainCount = 0;
    grains.settledCount = 0;
    reverb.reset();
    tank.clearWaves();
    clearEventState();
    clearVoices();
}

StereoPair SoundEngine::renderTankPickups (float a, float b, float c) noexcept
{
    const auto heights = tank.readPickups();
    StereoPair out;

    const float mix = p.waveSurfaceMix.get();
    const bool surface = mix > 0.0f;
    const float carrier = surface
        ? (float) std::sin (2.0 * juce::MathConstants<double>::pi * p.wavePitch.get() * (double) samplesRendered / rate)
        : 0.0f;
    const bool plate = asInt (p.waveExperiment) == WaveTank::chladniPlate;

    for (int k = 0; k < WaveTank::pickupCount; ++k)
    {
        auto& s = tankListening.filters[(size_t) k];
        if (! tank.pickupEnabled (k))
        {
            // A disabled pickup forgets its filter state, so it starts from rest when enabled
            // again.
            s.fill (0.0f);
            continue;
        }

        const float h = heights[(size_t) k];
        float v = h;
        if (! plate)
        {
            // Subtracting the running average s[0] removes the resting level, two smoothing stages
            // follow, and the activity is smoothed apart before it scales the carrier.
            s[0] += (h - s[0]) * a;
            s[1] += (h - s[0] - s[1]) * b;
            s[2] += (s[1] - s[2]) * b;
            const float activity = surface ? tank.pickupActivity (k) : 0.0f;
            s[3] += (activity - s[3]) * c;
            v = s[3] * mix * 0.09f * carrier + s[2];
        }

        const float gain = p.pickupGain[(size_t) k].get();
        const auto pan = equalPowerPan (std::clamp (p.pickupPan[(size_t) k].get(), -1.0f, 1.0f));
        out.left += v * gain * pan.left;
        out.right += v * gain * pan.right;
    }
    return out;
}
} // namespace kinetara
