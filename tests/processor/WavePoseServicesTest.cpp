/*
 * Checks how wave tank poses are stored, recalled and refused, and how pickups are placed, from
 * the message thread's side. Storing goes through the command queue and needs an audio block to
 * take effect. A recall instead writes the parameters and publishes a snapshot at once, and also
 * queues a command for the audio thread. The tests therefore compare parameter values, the
 * snapshot version and the count of host notifications before and after a call, often without
 * running a block. The take status and the lab parameters decide whether a call may act at all.
 */
#include "processor/Processor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kinetara;

namespace
{
// Every parameter change the processor reports to the host.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

// A Wave Tank with a pose stored in slot 0 and handed to the message thread.
class WavePoseServices : public test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        processor->setParameterById ("lab", 1.0f);
        block();
        // The listener joins after the lab switch, so that change is not counted.
        processor->addListener (&counter);
    }

    void TearDown() override
    {
        processor->removeListener (&counter);
        ProcessorFixture::TearDown();
    }

    ChangeCounter counter;

    // The slot is chosen by a parameter, not by the command, so it must be set before the command
    // is sent. The block lets the audio side carry the command out; without it the pose would
    // still be waiting in the queue.
    void storePose (int slot)
    {
        processor->setParameterById ("poseSlot", (float) slot);
        send (UiCommandType::storePose);
        block();
    }

    LabSnapshot published()
    {
        auto copy = std::make_unique<LabSnapshot>();
        processor->pullLabSnapshot (*copy);
        return *copy;
    }

    // Fills the FIFO so the next post is refused.
    void fillQueue()
    {
        UiCommand c;
        c.type = UiCommandType::clearWaves;
        // postUiCommand returns false once the queue is full, which ends the loop. No block may
        // run before the call under test, or the queue would have room again.
        while (processor->postUiCommand (c)) {}
    }
};
} // namespace

// A pose counts as recallable when both the tank outline and the experiment match those it was
// stored with. Experiment 5, the plate, ignores the outline: stored with tank 1 it is still
// recallable under tank 3, but not after the experiment goes back to 0.
TEST_F (WavePoseServices, ASlotIsRecallableOnlyForItsOutlineAndExperiment)
{
    struct Case { const char* name; float storedTank, storedExperiment, nowTank, nowExperiment; bool recallable; };
    const Case cases[] {
        { "same outline", 1, 0, 1, 0, true },
        { "Square pose under Circle", 1, 0, 2, 0, false },
        { "other experiment", 1, 0, 1, 2, false },
        { "plate pose under another outline", 1, 5, 3, 5, true },
        { "plate pose once the plate is gone", 1, 5, 1, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        processor->setParameterById ("tank", c.storedTank);
        processor->setParameterById ("waveExperiment", c.storedExperiment);
        block();
        storePose (0);
        processor->setParameterById ("tank", c.nowTank);
        processor->setParameterById ("waveExperiment", c.nowExperiment);
        // No block has run since the two parameters changed, so the answer has to follow their
        // current values.
        EXPECT_EQ (processor->isWavePoseRecallable (0), c.recallable);
        EXPECT_FALSE (processor->isWavePoseRecallable (1));   // never stored
    }
    // The valid slots are 0 to 2; these are the nearest indices outside on either side.
    for (const int slot : { -1, 3 })
        EXPECT_FALSE (processor->isWavePoseRecallable (slot));
}

TEST_F (WavePoseServices, RecallSetsThePoseParametersAndShowsItAtOnce)
{
    processor->setParameterById ("pickupLX", -2.0f);
    processor->setParameterById ("pickupMask", 7.0f);
    processor->setParameterById ("waveSpeed", 0.4f);
    processor->setParameterById ("waveOscHz", 3.0f);
    block (512);
    storePose (1);

    // All four values move away from the stored pose, so a recall that skipped one of them would
    // show.
    processor->setParameterById ("pickupLX", 0.5f);
    processor->setParameterById ("pickupMask", 3.0f);
    processor->setParameterById ("waveSpeed", 0.9f);
    processor->setParameterById ("waveOscHz", 1.0f);
    const auto clearsBefore = published().clearCounter;
    const auto versionBefore = engine().snapshotVersion();

    // No block runs between the recall and the checks below: parameters and snapshot must both
    // have changed by the time the call returns.
    processor->recallWavePose (1);
    EXPECT_NEAR (value ("pickupLX"), -2.0f, 1e-4f);
    EXPECT_EQ (value ("pickupMask"), 7.0f);
    EXPECT_NEAR (value ("waveSpeed"), 0.4f, 1e-4f);
    EXPECT_NEAR (value ("waveOscHz"), 3.0f, 1e-4f);

    const auto shown = published();
    // Exactly one publish: several parameters change, but the display gets them together in a
    // single snapshot.
    EXPECT_EQ (engine().snapshotVersion(), versionBefore + 1);
    EXPECT_EQ (shown.clearCounter, clearsBefore + 1);
    EXPECT_EQ (shown.waveTankActive, 1);
    EXPECT_EQ (shown.tank.pickupMask, 7);
    EXPECT_EQ (shown.eventCounter, 0u);
    EXPECT_EQ (shown.poseAvailable[1], 1);
    // Only slot 1 was stored, so this slot must stay marked as empty.
    EXPECT_EQ (shown.poseAvailable[0], 0);

    // The audio thread's next publishes keep the raised counter, even before its own recall clears
    // anything: here the command is taken out of the queue unseen.
    auto& fifo = const_cast<CommandFifo&> (processor->getCommandFifo());
    auto drained = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
    // Draining here plays the part of the audio thread. The recall must have queued one command,
    // and for slot 1 it carries code 2.
    ASSERT_EQ (fifo.drain (*drained), 1);
    EXPECT_EQ ((*drained)[0].type, UiCommandType::recallPose);
    EXPECT_EQ ((*drained)[0].code, 2);
    // Across three publishes the counter must neither fall back to its old value nor rise a second
    // time.
    for (int b = 0; b < 3; ++b)
    {
        block();
        EXPECT_EQ (published().clearCounter, clearsBefore + 1);
    }
}

// A refused recall must be all or nothing: no parameter moves, the host hears of no change and no
// snapshot is published. The full queue matters most here, since writing the parameters without
// queuing the command would leave the two threads with different poses.
TEST_F (WavePoseServices, RefusedRecallsChangeNothing)
{
    storePose (0);
    struct Case { const char* name; std::function<void()> arrange; int slot; };
    const Case cases[] {
        { "slot out of range", [] {}, 3 },
        { "empty slot", [] {}, 2 },
        { "full queue", [this] { fillQueue(); }, 0 },
        { "Particle Lab active", [this] { processor->setParameterById ("lab", 0.0f); }, 0 },
        { "Experiments shown", [this] { processor->setParameterById ("workshopActive", 1.0f); }, 0 },
        { "take replaying", [this] { processor->getTakeStatus().state.store (TakeStatus::playing); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->setParameterById ("pickupLX", 0.25f);
        processor->setParameterById ("waveSpeed", 0.8f);
        c.arrange();
        // Read after arrange, because switching the lab or the workshop changes parameters itself
        // and would otherwise be counted against the recall.
        const auto version = engine().snapshotVersion();
        counter.changes = 0;
        processor->recallWavePose (c.slot);
        EXPECT_EQ (counter.changes, 0);
        EXPECT_NEAR (value ("pickupLX"), 0.25f, 1e-4f);
        EXPECT_NEAR (value ("waveSpeed"), 0.8f, 1e-4f);
        EXPECT_EQ (engine().snapshotVersion(), version);

        // Undoes whatever arrange did, so that the next case is refused for its own reason and not
        // for one left over.
        processor->getTakeStatus().state.store (TakeStatus::none);
        processor->setParameterById ("lab", 1.0f);
        processor->setParameterById ("workshopActive", 0.0f);
        block();   // drains the queue
    }
}

TEST_F (WavePoseServices, RecordingRecallsLeaveThePublishedSnapshotToTheNextPublish)
{
    storePose (0);
    processor->setParameterById ("waveSpeed", 0.8f);
    processor->getTakeStatus().state.store (TakeStatus::recording);
    const auto version = engine().snapshotVersion();
    processor->recallWavePose (0);
    EXPECT_NE (value ("waveSpeed"), 0.8f);
    EXPECT_EQ (engine().snapshotVersion(), version);
    processor->getTakeStatus().state.store (TakeStatus::none);
}

// The mask holds one bit per pickup, by index: L 1, R 2, C 4 and D 8. Adding C to 3 gives 3 + 4 =
// 7, adding D gives 7 + 8 = 15, and removing C from 7 gives 3. L and R stay on, and a call for
// them writes no position either.
TEST_F (WavePoseServices, PlacingPickupsWritesPositionAndMask)
{
    struct Case { const char* name; float maskBefore; int index; bool add; float maskAfter; bool positionWritten; };
    // Changes reported to the host: positions written and the mask when it moved.
    const Case cases[] {
        { "add C", 3, 2, true, 7, true },
        { "add D beside C", 7, 3, true, 15, true },
        { "remove C", 7, 2, false, 3, false },
        { "remove C when off", 3, 2, false, 3, false },
        { "L can never go", 15, 0, false, 15, false },
        { "R can never go", 15, 1, true, 15, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor->setParameterById ("pickupMask", c.maskBefore);
        processor->setParameterById ("pickupCX", 0.0f);
        processor->setParameterById ("pickupDX", 0.0f);
        // The three assignments above notify the host too, so the count starts after them.
        counter.changes = 0;
        processor->placeWavePickup (c.index, { 1.5f, -0.5f }, c.add);
        EXPECT_EQ (value ("pickupMask"), c.maskAfter);
        // A written position counts as two changes, x and y. Adding C to mask 3 makes 2 + 1 = 3,
        // removing C from 7 makes 0 + 1 = 1, and removing it when it is already off makes none.
        EXPECT_EQ (counter.changes, (c.positionWritten ? 2 : 0) + (c.maskAfter != c.maskBefore ? 1 : 0));
        if (c.index >= 2)
        {
            // Comparing the two booleans checks both directions: the coordinate must reach 1.5
            // when a write is expected and stay at 0 when it is not.
            EXPECT_EQ (std::abs (value (c.index == 2 ? "pickupCX" : "pickupDX") - 1.5f) < 0.01f, c.positionWritten);
        }
    }

    // A replay refuses every placement.
    processor->setParameterById ("pickupMask", 3.0f);
    processor->getTakeStatus().state.store (TakeStatus::playing);
    processor->placeWavePickup (2, { 1.0f, 1.0f }, true);
    EXPECT_EQ (value ("pickupMask"), 3.0f);
    processor->getTakeStatus().state.store (TakeStatus::none);
}
