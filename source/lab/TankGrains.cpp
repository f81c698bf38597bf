/*
 * Turns the wave surface into pickup events and moves sand grains over the vibrating plate. update
 * first checks each enabled pickup for a new crest, then, in the plate experiment, lets the grains
 * slide toward places where the plate is still. Armed flags, hold counters and settle counts
 * persist between calls, so it is meant to run once per tank tick. The tank itself is read and
 * never changed.
 */
#include "lab/TankGrains.h"

#include "lab/WaveTank.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
constexpr EventKind crestKinds[TankGrains::pickupCount] = { EventKind::pickupCrest, EventKind::pickupCrest,
                                                          EventKind::pickupCrestC, EventKind::pickupCrestD };
constexpr int crestHold = 10;
constexpr int settlePause = 8;
constexpr float minimumDrive = 0.036f;
constexpr float slopeStep = 0.036f;
constexpr float grainBound = 2.82f;
constexpr float restLevel = 0.065f;
} // namespace

void TankGrains::scatter() noexcept
{
    // 47 has no common factor with 156, and 157 is prime, so no two grains share an x step or a y
    // step. The small sine and cosine offsets break up the regular pattern.
    for (int i = 0; i < capacity; ++i)
    {
        auto& g = grains[(std::size_t) i];
        // The pattern reaches 2.845 at its edges; grains belong inside the plate's square from the start.
        g.x = std::clamp (std::sin ((float) i) * 0.07f + ((float) ((47 * i + 13) % 156) / 156.0f - 0.5f) * 5.55f, -grainBound, grainBound);
        g.y = std::clamp (std::cos ((float) i) * 0.07f + ((float) ((103 * i + 57) % 157) / 157.0f - 0.5f) * 5.55f, -grainBound, grainBound);
        g.settle = 0;
    }
    grainCount = capacity;
    settledCount = 0;
    settleCooldown = 0;
}

ShortEventBatch TankGrains::update (const WaveTank& tank, bool plate, bool grainsOn, float crest,
                                    const std::array<int, pickupCount>& pickupNotes) noexcept
{
    ShortEventBatch batch;
    // A pickup rearms only once the water has fallen below 28% of the threshold: with crest 0.1
    // that is 0.028. Ripples near the threshold therefore do not retrigger it.
    const float rearm = crest * 0.28f;

    for (int p = 0; p < pickupCount; ++p)
    {
        auto& flag = armed[(std::size_t) p];
        auto& wait = hold[(std::size_t) p];

        if (! tank.pickupEnabled (p))
        {
            flag = false;
            wait = 0;
            continue;
        }

        const auto position = tank.pickups[(std::size_t) p];
        const float h = WaveTank::sampleField (tank.surface.height, position);
        wait = std::max (wait - 1, 0);
        if (h < rearm)
            flag = false;

        if (! flag && h > crest)
        {
            flag = true;  // a crest taken while the hold runs is consumed silently
            if (wait == 0)
            {
                if (auto* e = batch.append())
                {
                    e->x = position.x;
                    e->y = position.y;
                    // A height of 0.1 gives energy 1.5; low crests are raised to 1 and high ones
                    // held at 7.
                    e->energy = std::clamp (15.0f * h, 1.0f, 7.0f);
                    e->speed = std::sqrt (e->energy);
                    e->note = pickupNotes[(std::size_t) p];
                    e->kind = kindNumber (crestKinds[p]);
                }
                wait = crestHold;
            }
        }
    }

    if (! plate || ! grainsOn)
        return batch;

    if (grainCount == 0)
        scatter();

    // Below this drive the grains freeze, and settledCount and the cooldown keep their last
    // values.
    const float drive = tank.plateDrive;
    if (drive < minimumDrive)
        return batch;

    settledCount = 0;
    settleCooldown = std::max (settleCooldown - 1, 0);
    const float gain = std::min (drive * 1.4f + 0.85f, 2.3f);
    // Squaring makes the still lines the lowest places, whichever way the plate is displaced.
    const auto squaredAt = [&tank] (float x, float y)
    {
        const float d = tank.plateDisplacementAt ({ x, y });
        return d * d;
    };

    const int count = std::clamp (grainCount, 0, capacity);
    for (int i = 0; i < count; ++i)
    {
        auto& g = grains[(std::size_t) i];

        // Down the slope of the squared displacement, toward the nodal lines.
        const float oldX = g.x;
        g.x = std::clamp (g.x - (squaredAt (oldX + slopeStep, g.y) - squaredAt (oldX - slopeStep, g.y)) * gain, -grainBound, grainBound);
        g.y = std::clamp (g.y - (squaredAt (oldX, g.y + slopeStep) - squaredAt (oldX, g.y - slopeStep)) * gain, -grainBound, grainBound);

        if (std::abs (tank.plateDisplacementAt ({ g.x, g.y })) < restLevel)
        {
            g.settle = std::min (g.settle + 1, 11);
            // The count stops at 11, so it equals 10 for a single tick per rest. A grain that gets
            // there during the cooldown stays silent until it has moved and settled again.
            if (g.settle == 10 && settleCooldown == 0)
            {
                if (auto* e = batch.append())
                {
                    e->x = g.x;
                    e->y = g.y;
                    e->energy = 3.2f;
                    // The square root of the energy 3.2, matching how crest events relate speed to
                    // energy.
                    e->speed = 1.7888544f;
                    e->note = 69;
                    e->kind = kindNumber (EventKind::grainSettled);
                }
                settleCooldown = settlePause;
            }
        }
        else
        {
            g.settle = 0;
        }

        if (g.settle > 9)
            ++settledCount;
    }
    return batch;
}

} // namespace kinetara
