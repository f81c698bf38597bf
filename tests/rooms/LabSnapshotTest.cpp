/*
 * Checks the snapshot record that views read: its contents before anything is published, the
 * copying of a wave tank with its falling spheres, and the clearing of its event logs. The tests
 * fill a snapshot by hand or through copyTank and then compare single fields, mostly by exact
 * equality, because values are copied and not recomputed. A separate case covers the conversion of
 * limiter gain to decibels.
 */
#include "rooms/LabSnapshot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kinetara;

TEST (LabSnapshot, DefaultIsWhatAViewSeesBeforeTheFirstPublish)
{
    const auto s = std::make_unique<LabSnapshot>();
    EXPECT_EQ (s->timeScale, 1.0f);
    EXPECT_EQ (s->running, 1);
    EXPECT_EQ (s->sphereCount, 0);
    EXPECT_EQ (s->spheres[23].radius, 0.31f);
    EXPECT_EQ (s->spheres[23].note, -1);
    EXPECT_EQ (s->tank.outline, 2);
    EXPECT_EQ (s->tank.pickupMask, 3);
    EXPECT_EQ (s->tank.pickups[3].x, 2.1f);
    EXPECT_EQ (s->events[0].note, -1);
    EXPECT_EQ (s->events[0].side, -1);
    EXPECT_EQ (s->soundedNotes[31].note, -1);
    EXPECT_EQ (s->lastSoundedNote, -1);
    EXPECT_EQ (s->liveSoundFrequency, 110.0f);
    EXPECT_EQ (s->slitWidth, 1.0f);
    EXPECT_EQ (s->ringGap, 0.55f);
    EXPECT_EQ (s->windZones[2].direction, -79.8f);
    EXPECT_EQ (s->barriers[95].tension, 1.0f);
    EXPECT_EQ (s->pegSegments[0].tension, 1.0f);
    EXPECT_EQ (s->soundWaves.layers[0].on, 0);
    EXPECT_EQ (s->soundWaves.layers[4].frequency, 220.0f);
    EXPECT_EQ (s->soundWaves.heldKey, -1);
    EXPECT_EQ (s->soundTrace.pointCount, 1024);
    EXPECT_EQ (s->soundTrace.window, 40.0f);
    EXPECT_EQ (s->effectType, 0);
}

TEST (LabSnapshot, LimiterReductionInDecibels)
{
    // Half gain is 20 * log10(2) = 6.0206 dB. A gain of 1e-6 would come to 120 dB but must read
    // 100, and the same ceiling gives zero gain a finite answer.
    const std::pair<float, float> cases[] = { { 1.0f, 0.0f }, { 0.5f, 6.0206f }, { 1.0e-6f, 100.0f }, { 0.0f, 100.0f } };
    for (const auto& [gain, db] : cases)
        EXPECT_NEAR (limiterReductionDb (gain), db, 1.0e-3f) << gain;
}

TEST (LabSnapshot, CopyTankTakesTheSurfaceAndTheFallingSpheres)
{
    auto tank = std::make_unique<WaveTank>();
    tank->configure (1, 0, 1.0f, 0.0f, 0, 1.0f, 0.0f);
    tank->drawWall ({ -1.0f, 0.0f }, { 1.0f, 0.0f }, true);
    tank->surface.height[500] = 0.25f;
    std::array<FallingSphere, 12> falling {};
    // Slot 2 is in use. Slot 3 carries a height of 1.5 with its flag off, so copyTank has to look
    // at the flag and not at the height.
    falling[2] = { 1.0f, -0.5f, 2.5f, 0.1f, true };
    falling[3] = { 0.5f, 0.5f, 1.5f, 0.0f, false };

    auto s = std::make_unique<LabSnapshot>();
    s->copyTank (*tank, falling, 1, 0, 1.4f);
    EXPECT_EQ (s->tank.outline, 1);
    EXPECT_EQ (s->tank.heights[500], 0.25f);
    EXPECT_EQ (s->tank.openMask, tank->openMask);
    EXPECT_EQ (s->tank.wallMask, tank->wallMask);
    EXPECT_EQ (s->tank.wallMask[14 * 42 + 21], 1);   // the drawn wall, not only the closed cells
    EXPECT_EQ (s->slitWidth, 1.4f);
    EXPECT_EQ (s->fallingHeights[2], 2.5f);
    EXPECT_EQ (s->fallingHeights[3], 0.0f); // an empty slot shows no height
    EXPECT_EQ (s->fallingPositions[2].x, 1.0f);
    EXPECT_EQ (s->movingSourcePresent, 0);
}

TEST (LabSnapshot, ClearLogsEmptiesBothRings)
{
    auto s = std::make_unique<LabSnapshot>();
    // Entry and counters are written directly, so the check does not depend on how events get
    // logged.
    s->events[4] = { 1.0f, 2.0f, 0.5f, 3, 4, -1, 2, 5, 0 };
    s->eventCounter = 5;
    s->soundedNoteCounter = 2;
    s->clearLogs();
    EXPECT_EQ (s->events[4].kind, 0);
    EXPECT_EQ (s->events[4].tag, -1);
    EXPECT_EQ (s->eventCounter, 0u);
    EXPECT_EQ (s->soundedNoteCounter, 0u);
}
