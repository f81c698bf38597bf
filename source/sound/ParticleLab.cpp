/*
 * Turns fractions of a tick, gathered per sample, into whole steps of the sphere world, forwards
 * or backwards. advance() fills the accumulator and runTicks() drains it. A forward tick steps the
 * world and routes its events; every sixth tick stores the world in the ring or, while rewinding,
 * takes one entry back. The newest entry sits just before writeIndex, which both pushing and
 * stepping back rely on.
 */
#include "sound/ParticleLab.h"

#include "sound/EventRouter.h"
#include "sound/RenderHelpers.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586;
} // namespace

ParticleLab::ParticleLab (const SampleClock& clock, const SubBlockControls& controls, const SphereWorldSettings& settings,
                          ChangeFlags& flags, EventRouter& router, RenderHelpers& helpers)
    : clock (clock), controls (controls), settings (settings), flags (flags), router (router), helpers (helpers),
      ring (std::make_unique<WorldHistory>())
{
}

ParticleLab::~ParticleLab() = default;

void ParticleLab::runTicks (int i) noexcept
{
    while (accumulator >= 1.0)
    {
        // Subtracting 1 keeps the fraction: an accumulator of 1.25 runs one tick and leaves 0.25
        // for the samples to come.
        accumulator -= 1.0;
        smoothedStrength += (controls.liveStrength - smoothedStrength) * 0.15f;
        smoothedBounce += (controls.liveBounce - smoothedBounce) * 0.15f;

        auto tickSettings = settings;
        tickSettings.strength = smoothedStrength;
        tickSettings.bounce = smoothedBounce;
        tickSettings.angle = controls.gravityAngle;
        const auto& transport = controls.transport;
        const double bps = transport.quarterNotesPerSample;
        if (controls.gravitySync != 0 && bps > 0.0 && tickSettings.field == 0)
        {
            const double beat = transport.position + (i - controls.subBlockStart) * bps;
            // Gravity flips on odd beats: beat 1 adds +pi and beat 3 adds -pi, which is the same
            // direction; even beats add 0.
            if (controls.gravitySync == 1)
                tickSettings.angle += (float) (juce::MathConstants<double>::pi * std::remainder (std::floor (beat), 2.0));
            else
                tickSettings.angle += (float) (twoPi * std::remainder ((beat - transport.lastBarStart) / transport.quarterNotesPerBar, 1.0));
        }
        sphereWorld.applySettings (tickSettings);

        if (! rewinding)
        {
            const auto batch = sphereWorld.step();
            // The 0.36 s are counted down in samples by advance(). A further large batch during
            // slow motion does not extend it.
            if (controls.autoSlow && batch.count >= 3 && bulletTime == 0)
                bulletTime = (int) std::floor (0.36 * clock.rate);
            router.routeBatch (batch, controls.midiLive, i);
        }

        tickCounter = (tickCounter + 1) % 6;
        if (tickCounter == 0)
        {
            flags.sceneDirty = true;
            if (rewinding)
            {
                stepHistoryBack();
            }
            else
            {
                pushHistory();
                helpers.updateWindPads();
                if (controls.midiLive)
                    helpers.sendMotionControllers (i);
            }
        }
    }
}

void ParticleLab::restart (int scene) noexcept
{
    sphereWorld.resetScene (scene);
    // Clearing also ends rewinding; the push then supplies the one entry that stepHistoryBack()
    // keeps.
    clearHistory();
    pushHistory();
    bulletTime = 0;
    tickCounter = 0;
}

void ParticleLab::restorePhase (const LabPhase& phase) noexcept
{
    accumulator = phase.tickPhase;
    tickCounter = phase.publishStep;
    bulletTime = phase.slowMotion;
}

void ParticleLab::clearHistory() noexcept
{
    ring->writeIndex = 0;
    ring->count = 0;
    rewinding = false;
}

void ParticleLab::pushHistory() noexcept
{
    auto& h = *ring;
    h.worlds[(size_t) h.writeIndex] = sphereWorld;
    h.writeIndex = (h.writeIndex + 1) % WorldHistory::capacity;
    h.count = std::min (h.count + 1, WorldHistory::capacity);
}

void ParticleLab::copyHistory (const WorldHistory& from, WorldHistory& to) noexcept
{
    // Both values are clamped so that a stored index out of range cannot lead the copy outside
    // worlds.
    const int count = std::clamp (from.count, 0, WorldHistory::capacity);
    const int writeIndex = std::clamp (from.writeIndex, 0, WorldHistory::capacity - 1);
    const int used = count == WorldHistory::capacity ? count : writeIndex;
    std::copy (from.worlds.begin(), from.worlds.begin() + used, to.worlds.begin());
    to.writeIndex = writeIndex;
    to.count = count;
}

void ParticleLab::stepHistoryBack() noexcept
{
    auto& h = *ring;
    // The last entry is kept, so a rewind halts at the oldest stored world.
    if (h.count <= 1)
        return;

    flags.projectDirty = true;
    --h.count;
    // With worlds in slots 0 to 2, writeIndex goes from 3 to 2 and slot 1 is restored. Adding
    // capacity - 1 steps back by one without turning negative at slot 0.
    h.writeIndex = (h.writeIndex + WorldHistory::capacity - 1) % WorldHistory::capacity;
    const int previous = (h.writeIndex + WorldHistory::capacity - 1) % WorldHistory::capacity;
    sphereWorld.restoreFrom (h.worlds[(size_t) previous]);
}
} // namespace kinetara
