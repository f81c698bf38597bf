/*
 * Fills a SoundEngine's world history with tick-marked worlds, then checks which entry comes back
 * and which counters move. The ring holds 360 worlds: writeIndex names the slot the next push
 * takes, and count says how many entries are valid. Stepping back drops the newest entry and loads
 * the one before it into the live world, so it needs two entries. The remaining tests cover the
 * calls that empty the history, the event queues and the tank.
 */
#include "sound/SoundEngine.h"

#include <gtest/gtest.h>

using namespace kinetara;

namespace
{
// The history ring on an engine of its own; each pushed world is marked by its tick.
struct WorldHistoryRing : ::testing::Test
{
    // The live world is stored as it stands, so whatever a test changed before the call goes into
    // the entry along with the mark.
    void push (std::uint64_t mark)
    {
        engine->lab().world().tick = mark;
        engine->pushWorldHistory();
    }

    std::unique_ptr<SoundEngine> engine = std::make_unique<SoundEngine>();
};
} // namespace

TEST_F (WorldHistoryRing, ThreeHundredSixtyOnePushesKeepTheNewest360)
{
    // Pushes 1 to 360 fill slots 0 to 359; push 361 wraps to slot 0 and overwrites tick 1. The
    // next write then goes to slot 1, which now holds the oldest entry, tick 2.
    for (std::uint64_t i = 1; i <= 361; ++i)
        push (i);

    const auto& h = engine->lab().history();
    EXPECT_EQ (h.count, 360);
    EXPECT_EQ (h.writeIndex, 1);
    EXPECT_EQ (h.worlds[1].tick, 2u); // the oldest entry is the second push
    EXPECT_EQ (h.worlds[0].tick, 361u);
}

TEST_F (WorldHistoryRing, SteppingBackRestoresTheEntryBeforeTheNewest)
{
    push (10);
    // Spawned between the pushes, so it exists in the second entry alone. A sphere count of 0
    // after the step shows that the whole world is restored, not just its tick.
    engine->lab().world().spawnSphere ({ 0.0f, 0.0f }, {}, -1, 0.31f);
    push (20);
    engine->changes().projectDirty = false;

    engine->stepWorldHistoryBack();
    EXPECT_EQ (engine->lab().world().tick, 10u);
    EXPECT_EQ (engine->lab().world().sphereCount, 0);
    EXPECT_EQ (engine->lab().history().count, 1);
    EXPECT_TRUE (engine->changes().projectDirty);

    engine->lab().world().tick = 99;
    engine->changes().projectDirty = false;
    engine->stepWorldHistoryBack(); // one entry left: nothing to step back to
    EXPECT_EQ (engine->lab().world().tick, 99u);
    EXPECT_FALSE (engine->changes().projectDirty);
}

TEST_F (WorldHistoryRing, SteppingBackAcrossTheRingEnd)
{
    // Push 361 lands in slot 0 and push 362 in slot 1, leaving writeIndex at 2. The step drops
    // slot 1 and reads slot 0, so the count falls from 360 to 359.
    for (std::uint64_t i = 1; i <= 362; ++i)
        push (i);
    engine->stepWorldHistoryBack();
    EXPECT_EQ (engine->lab().world().tick, 361u);
    EXPECT_EQ (engine->lab().history().count, 359);
    EXPECT_EQ (engine->lab().history().writeIndex, 1);
}

TEST_F (WorldHistoryRing, ClearingEndsRewinding)
{
    push (1);
    push (2);
    engine->lab().startRewind();
    engine->clearWorldHistory();
    EXPECT_EQ (engine->lab().history().count, 0);
    EXPECT_EQ (engine->lab().history().writeIndex, 0);
    EXPECT_FALSE (engine->lab().isRewinding());
}

TEST_F (WorldHistoryRing, ResetLeavesOnlyTheSceneStart)
{
    push (1);
    push (2);
    engine->lab().startRewind();
    engine->resetSimulation();
    EXPECT_EQ (engine->lab().history().count, 1);
    EXPECT_FALSE (engine->lab().isRewinding());

    const auto tick = engine->lab().world().tick;
    // The changed tick would be overwritten if the single remaining entry could be restored.
    engine->lab().world().tick = tick + 50;
    engine->stepWorldHistoryBack();
    EXPECT_EQ (engine->lab().world().tick, tick + 50);
}

TEST_F (WorldHistoryRing, ClearEventStateEmptiesQueuesAndLogsAndCountsAClear)
{
    engine->router().queueEvent ({});
    engine->router().queueNote ({});
    engine->handleSoundEvent ({}, false, 0);
    engine->tank().listening().clock = 3.0;
    engine->tank().listening().pickupStart = { 1.0, 2.0, 3.0, 4.0 };
    const auto clears = engine->workingSnapshot().clearCounter;

    engine->clearEventState();
    EXPECT_EQ (engine->router().eventQueue().count, 0);
    EXPECT_EQ (engine->router().noteQueue().count, 0);
    EXPECT_EQ (engine->router().seen().serial, 0);
    EXPECT_EQ (engine->tank().listening().clock, 0.0);
    EXPECT_EQ (engine->tank().listening().pickupStart[3], 0.0);
    EXPECT_EQ (engine->workingSnapshot().clearCounter, clears + 1);
    EXPECT_EQ (engine->workingSnapshot().eventCounter, 0u);
}

TEST_F (WorldHistoryRing, ClearTankWavesCalmsTheTankAndItsListeners)
{
    engine->tank().fallingSpheres()[3].active = true;
    engine->tank().grainField().scatter();
    engine->tank().setLimiterGain (0.4f);
    engine->tank().listening().filters[2] = { 1.0f, 1.0f, 1.0f, 1.0f };
    engine->clearTankWaves();
    EXPECT_FALSE (engine->tank().fallingSpheres()[3].active);
    EXPECT_EQ (engine->tank().grainField().grainCount, 0);
    EXPECT_EQ (engine->tank().limiterGain(), 1.0f);
    EXPECT_EQ (engine->tank().listening().filters[2][0], 0.0f);
}
