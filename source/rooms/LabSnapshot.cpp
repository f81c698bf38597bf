/*
 * Fills the wave tank part of the display snapshot, empties its two logs and converts limiter gain
 * to decibels of reduction.
 */
#include "rooms/LabSnapshot.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

void LabSnapshot::copyTank (const WaveTank& waveTank, const std::array<FallingSphere, fallingSpheres>& falling,
                            int tankShape, int experiment, float slit) noexcept
{
    tank.outline = tankShape;
    tank.experiment = experiment;
    tank.heights = waveTank.surface.height;
    tank.openMask = waveTank.openMask;
    tank.wallMask = waveTank.wallMask;

    slitWidth = slit;
    TankPoint source {};
    movingSourcePresent = waveTank.movingSourcePosition (source) ? 1 : 0;
    // Without a moving source the default point is stored, whatever the query left in source.
    movingSource = movingSourcePresent != 0 ? source : TankPoint {};

    tank.pickups = waveTank.pickups;
    tank.pickupMask = (std::int32_t) waveTank.pickupMask;
    tank.pickupLevels = waveTank.pickupHeights();

    for (std::size_t i = 0; i < falling.size(); ++i)
    {
        // An inactive slot reads height 0 but keeps its stored position.
        fallingHeights[i] = falling[i].active ? falling[i].height : 0.0f;
        fallingPositions[i] = { falling[i].x, falling[i].y };
    }
}

void LabSnapshot::clearLogs() noexcept
{
    soundedNotes.fill (SnapshotLogEntry {});
    events.fill (SnapshotLogEntry {});
    eventCounter = 0;
    soundedNoteCounter = 0;
}

float limiterReductionDb (float gain) noexcept
{
    // The negated test also catches NaN.
    if (! (gain > 0.0f))
        return 100.0f;
    // A gain of 0.5 gives about 6.02; subtracting from 0 keeps unity gain at +0, where a negation
    // would give -0.
    return 0.0f - std::max (20.0f * std::log10 (gain), -100.0f);
}

} // namespace kinetara
