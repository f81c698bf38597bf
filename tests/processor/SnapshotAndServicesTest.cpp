/*
 * Calls the processor's editor-facing functions directly and checks what comes out on three sides:
 * parameter gestures seen by a listener, the state of the sound engine, and the copies an editor
 * would pull. Setters act at once on parameters, so those tests read values back straight away.
 * Commands, resets and snapshots need an audio block first, which is why block() or send() comes
 * before the engine or a pulled copy is read. Gesture counts add up within a test, so clear()
 * marks the point from which the next expectation counts.
 */
#include "processor/Processor.h"
#include "support/ProcessorFixture.h"
#include "processor/ScenePresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetara;

namespace
{
// Counts the host gestures the processor sends.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    void clear() { begins = ends = changes = 0; }
    int begins = 0, ends = 0, changes = 0;
};

class ProcessorServices : public test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        // The listener joins after the base set-up, so nothing sent during that set-up is counted
        // and the tests start from zero.
        ProcessorFixture::SetUp();
        processor->addListener (&gestures);
    }

    void TearDown() override
    {
        // The processor holds a plain pointer to gestures, so the counter has to be taken off
        // before the base tears down and before this member is destroyed.
        processor->removeListener (&gestures);
        ProcessorFixture::TearDown();
    }

    GestureCounter gestures;
};
} // namespace

TEST_F (ProcessorServices, SetParameterByIdIsOneGestureOnlyWhenTheValueDiffers)
{
    // The first three values are the ones a fresh processor already has. The unknown ID and the
    // NaN must be dropped too; NaN compares unequal to everything, so a bare "is it different"
    // test would let it through.
    processor->setParameterById ("gravity", 9.81f);
    processor->setParameterById ("shape", 0.0f);
    processor->setParameterById ("run", 1.0f);
    processor->setParameterById ("noSuchParameter", 3.0f);
    processor->setParameterById ("gravity", std::nanf (""));
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.changes, 0);

    processor->setParameterById ("gravity", 3.71f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (value ("gravity"), 3.71f, 1e-4f);

    gestures.clear();
    // The stored value need only be near 3.71, so the setter has to recognise the repeated request
    // as no change even if the parameter holds a slightly rounded float.
    processor->setParameterById ("gravity", 3.71f);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (ProcessorServices, LoadingASceneTwiceMakesNoGesturesTheSecondTimeButResetsAgain)
{
    block();
    processor->loadScene (3); // Orbit
    EXPECT_GT (gestures.begins, 0);
    EXPECT_EQ (gestures.begins, gestures.ends);
    block();
    // Taken after the block that applied the first load, so the later difference counts the second
    // load alone.
    const auto resets = engine().resetsApplied();
    EXPECT_EQ (engine().lab().world().scene, 3);

    gestures.clear();
    // The parameters already hold the values of the row, so there is nothing to send, yet the
    // reset count still rises by exactly one: the reset does not depend on a parameter having
    // changed.
    processor->loadScene (3);
    EXPECT_EQ (gestures.begins, 0);
    block();
    EXPECT_EQ (engine().resetsApplied(), resets + 1);
}

TEST_F (ProcessorServices, SceneTableRowsReachTheirParameters)
{
    struct Case { int scene; int gravityReference; const char* strengthId; float strength; };
    // The order of the cases matters. Orbit leaves the gravity reference alone, so its expected -1
    // is what Wormhole set just before it, and the checks after the loop rely on scene 3 being the
    // last one loaded.
    const Case cases[] = {
        { 0, 1, "gravity", 9.81f },   // Free Fall: Earth
        { 11, -1, "gravity", 0.0f },  // Wormhole: custom
        { 3, -1, "strength", 6.1f },  // Orbit: the field strength; the reference stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (scenePresets[(size_t) c.scene].name);
        processor->loadScene (c.scene);
        EXPECT_EQ (processor->getScene(), c.scene);
        EXPECT_EQ (processor->getGravityReference(), c.gravityReference);
        EXPECT_NEAR (value (c.strengthId), c.strength, 1e-4f);
        const auto& row = scenePresets[(size_t) c.scene];
        EXPECT_EQ ((int) value ("shape"), row.shape);
        EXPECT_EQ ((int) value ("root"), row.root);
        EXPECT_NEAR (value ("bounce"), row.bounce, 1e-4f);
        // Raw parameter values are floats, so the switch is read against 0.5 before it is compared
        // with the bool in the row.
        EXPECT_EQ (value ("split") >= 0.5f, row.split);
        EXPECT_NEAR (value ("coupling"), 3.6f, 1e-4f);
    }

    // Gravity 5 serves as a marker: 16 is one past the last scene, 15, and -1 lies before the
    // first, so both loads must leave the marker and scene 3 as they are.
    processor->setParameterById ("gravity", 5.0f);
    processor->loadScene (16);
    processor->loadScene (-1);
    EXPECT_EQ (processor->getScene(), 3);
    EXPECT_NEAR (value ("gravity"), 5.0f, 1e-4f);
}

TEST_F (ProcessorServices, GravityReferences)
{
    // Both start away from zero so that choosing a reference further down has a direction and a
    // spin to bring back to 0.
    processor->setParameterById ("angle", 30.0f);
    processor->setParameterById ("gravitySpin", 1.0f);

    gestures.clear();
    // 13 is the highest reference, so 14 is ignored and the starting reference 1 stays.
    processor->setGravityReference (14);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (processor->getGravityReference(), 1);

    // -1 stands for custom gravity. It changes the reference but no parameter, hence no gesture.
    processor->setGravityReference (-1);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (processor->getGravityReference(), -1);

    processor->setGravityReference (13); // Sun
    EXPECT_EQ (processor->getGravityReference(), 13);
    EXPECT_NEAR (value ("gravity"), 274.0f, 1e-3f);
    EXPECT_EQ (value ("angle"), 0.0f);
    EXPECT_EQ (value ("gravitySpin"), 0.0f);
    // One gesture each for gravity (9.81 to 274), angle (30 to 0) and gravitySpin (1 to 0).
    EXPECT_EQ (gestures.begins, 3);

    gestures.clear();
    processor->resetGravityDirection(); // already pointing down
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (ProcessorServices, PoseNames)
{
    // A pose without a name shows its slot letter alone; with one, the letter, two spaces and the
    // name.
    EXPECT_EQ (processor->getPoseDisplayName (1), "B");
    processor->setPoseName (1, "Lift off");
    EXPECT_EQ (processor->getPoseDisplayName (1), "B  Lift off");

    // Cleaning turns the tab inside the name into a space and drops the blanks and line end around
    // it.
    processor->setPoseName (0, "  two\tlines\r\n ");
    EXPECT_EQ (processor->getPoseDisplayName (0), "A  two lines");

    // 30 characters go in and the first 24 are kept, up to the x. A name of nothing but spaces
    // then cleans down to no name, which leaves the letter.
    processor->setPoseName (2, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ (processor->getPoseDisplayName (2), "C  abcdefghijklmnopqrstuvwx");
    processor->setPoseName (2, "     ");
    EXPECT_EQ (processor->getPoseDisplayName (2), "C");

    // Slots run from 0 to 2. Outside them a name is ignored and the display name is empty, without
    // even a letter.
    processor->setPoseName (3, "ignored");
    EXPECT_EQ (processor->getPoseDisplayName (3), "");
    EXPECT_EQ (processor->getPoseDisplayName (-1), "");
}

TEST_F (ProcessorServices, SnapshotIsPulledOnlyAfterAPublishAndOnlyWhenNew)
{
    LabSnapshot copy;
    std::int64_t seen = 0;
    EXPECT_FALSE (processor->pullLabSnapshot (copy, &seen));
    EXPECT_FALSE (processor->pullLabSnapshot (copy));

    block();
    // With a version pointer the pull copies only when the engine has published something newer,
    // and then stores that version in seen. Without the pointer it copies whatever was published
    // last, however often it is asked.
    EXPECT_TRUE (processor->pullLabSnapshot (copy, &seen));
    EXPECT_EQ (seen, engine().snapshotVersion());
    EXPECT_FALSE (processor->pullLabSnapshot (copy, &seen));
    EXPECT_TRUE (processor->pullLabSnapshot (copy));

    send (UiCommandType::spawnSphere, 0.3f, 0.1f);
    send (UiCommandType::addBarrier, -1.0f, 0.0f, 0);
    EXPECT_TRUE (processor->pullLabSnapshot (copy, &seen));
    EXPECT_EQ (copy.sphereCount, engine().lab().world().sphereCount);
    EXPECT_EQ (copy.spheres[1].id, engine().lab().world().spheres[1].id);
    EXPECT_EQ (copy.barrierCount, 1);
    EXPECT_EQ (copy.running, 1);
    EXPECT_EQ (copy.waveTankActive, 0);
}

TEST_F (ProcessorServices, ABusyLockPostponesThePublishWithoutWaiting)
{
    block();
    const auto version = engine().snapshotVersion();
    const int count = engine().lab().world().sphereCount;
    // The test holds this lock on the same thread that runs the blocks, so it must not be
    // re-entrant: otherwise a block would obtain it and publish, and the version check below would
    // fail.
    const auto& lock = engine().editorExchange().snapshotLock;

    lock.enter(); // the editor is copying
    for (int b = 0; b < 3; ++b)
        send (UiCommandType::spawnSphere, 0.2f * (float) b, 0.0f);
    EXPECT_EQ (engine().snapshotVersion(), version);
    lock.exit();

    block();
    // The three postponed publishes come out as a single new version that holds all three spheres,
    // so skipped publishes are neither lost nor queued one by one.
    EXPECT_EQ (engine().snapshotVersion(), version + 1);
    LabSnapshot copy;
    ASSERT_TRUE (processor->pullLabSnapshot (copy));
    EXPECT_EQ (copy.sphereCount, count + 3);
    block();
    EXPECT_EQ (engine().snapshotVersion(), version + 1); // nothing changed since
}

TEST_F (ProcessorServices, SphereDetailFillsAtMostFourPathsPerPublish)
{
    block();
    // Six spheres from x = -2.0 to 2.0 in steps of 0.8, more than the four paths one publish may
    // fill. They are posted without a block in between, so the next block takes them together.
    for (int i = 0; i < 6; ++i)
    {
        UiCommand c;
        c.type = UiCommandType::spawnSphere;
        c.x = -2.0f + 0.8f * (float) i;
        c.y = -1.0f;
        processor->postUiCommand (c);
    }
    block(); // spheres need a moment of motion for their paths

    auto paths = [this]
    {
        // Pulled without a version, so the count always comes from the latest snapshot, even one
        // that was read before.
        LabSnapshot copy;
        processor->pullLabSnapshot (copy);
        int filled = 0;
        for (const auto& p : copy.paths)
            filled += p.pointCount > 0 ? 1 : 0;
        return filled;
    };
    EXPECT_EQ (paths(), 0);

    send (UiCommandType::sphereDetail, 0, 0, 1);
    EXPECT_LE (paths(), 4);
    EXPECT_GT (paths(), 0);
    // Paths filled by the first publish carry over, so the second takes the count past four;
    // switching the detail off empties them in a single publish.
    send (UiCommandType::sphereDetail, 0, 0, 1);
    EXPECT_GT (paths(), 4);

    send (UiCommandType::sphereDetail, 0, 0, 0);
    EXPECT_EQ (paths(), 0);
}

TEST_F (ProcessorServices, PickupHistoryIsPublishedOnlyInTheWaveTank)
{
    block();
    PickupHistory history;
    int active = 0;
    std::int64_t seen = 0;
    EXPECT_FALSE (processor->pullPickupHistory (history, active, seen));

    processor->setParameterById ("lab", 1.0f);
    // A mask of 7 has its three lowest bits set, and the pull hands the same 7 back through
    // active.
    processor->setParameterById ("pickupMask", 7.0f);
    block (512);
    send (UiCommandType::tankDropUp, 0.0f, 0.0f);
    EXPECT_TRUE (processor->pullPickupHistory (history, active, seen));
    EXPECT_EQ (active, 7);
    EXPECT_FALSE (processor->pullPickupHistory (history, active, seen));

    LabSnapshot copy;
    ASSERT_TRUE (processor->pullLabSnapshot (copy));
    EXPECT_EQ (copy.waveTankActive, 1);
    EXPECT_EQ (copy.tank.outline, 2);
    EXPECT_EQ (copy.tank.pickupMask, 7);
}

// A demonstration sets only the layer values that differ, each as one gesture, shows its window
// and starts the layers together.
TEST_F (ProcessorServices, SoundDemonstrationsLoadTheirLayersAndWindow)
{
    struct Case
    {
        int index;
        float window;
        int gestures;
    };
    // From the defaults (the single sine): "Slow beats" switches B on at 223 Hz and widens the window.
    for (const auto c : { Case { 1, 750.0f, 3 }, Case { 1, 750.0f, 0 }, Case { 3, 24.0f, 10 }, Case { 0, 24.0f, 9 } })
    {
        gestures.clear();
        // No block runs in this loop, so commands pile up in the queue. The check is on one more
        // than before, which also shows that a demonstration without any change still sends its
        // command.
        const int waiting = processor->getCommandFifo().waiting();
        processor->loadSoundDemonstration (c.index);
        EXPECT_EQ (gestures.begins, c.gestures) << c.index;
        EXPECT_EQ (gestures.ends, gestures.begins) << c.index;
        EXPECT_FLOAT_EQ (value ("soundWindow"), c.window) << c.index;
        EXPECT_EQ (processor->getCommandFifo().waiting(), waiting + 1) << c.index;
    }
    EXPECT_EQ (value ("soundBOn"), 0.0f);

    gestures.clear();
    for (const int index : { -1, 5 })
        processor->loadSoundDemonstration (index);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (ProcessorServices, ChordsTuneTheLayersOnTheirRoot)
{
    // A chord sets switch, frequency and level but must not touch a layer's duty; 0.4 is checked
    // again below.
    processor->setParameterById ("soundDDuty", 0.4f);
    processor->loadChord (0, 57);   // A major
    struct Layer
    {
        const char* on;
        const char* hz;
        const char* level;
        float expectedOn, expectedHz, expectedLevel;
    };
    // Note 57 is 220 Hz; four and seven semitones up give 277.18 and 329.63 Hz. The two layers the
    // triad does not need are switched off but still tuned to the root.
    for (const auto l : { Layer { "soundAOn", "soundAHz", "soundALevel", 1, 220.0f, 0.8f },
                          Layer { "soundBOn", "soundBHz", "soundBLevel", 1, 277.18f, 0.55f },
                          Layer { "soundCOn", "soundCHz", "soundCLevel", 1, 329.63f, 0.55f },
                          Layer { "soundDOn", "soundDHz", "soundDLevel", 0, 220.0f, 0.55f },
                          Layer { "soundEOn", "soundEHz", "soundELevel", 0, 220.0f, 0.55f } })
    {
        EXPECT_EQ (value (l.on), l.expectedOn) << l.hz;
        EXPECT_NEAR (value (l.hz), l.expectedHz, 0.05f) << l.hz;   // the frequency's step is 0.1 Hz
        EXPECT_FLOAT_EQ (value (l.level), l.expectedLevel) << l.level;
    }
    EXPECT_FLOAT_EQ (value ("soundDDuty"), 0.4f);

    processor->loadChord (5, 48);   // C major 9: E is the ninth above the root
    // The E here is the layer, not the note: it plays 48 + 14 = 62, seven semitones below 440 Hz,
    // about 293.66 Hz.
    EXPECT_NEAR (value ("soundEHz"), 440.0f * std::exp2 ((62.0f - 69.0f) / 12.0f), 0.05f);

    gestures.clear();
    // Refused are two chord indices, 8 and -1, and two roots: 47, just below the accepted 48, and
    // 60, an octave above it.
    for (const auto& [index, root] : { std::pair { 8, 50 }, std::pair { -1, 50 }, std::pair { 0, 47 }, std::pair { 0, 60 } })
        processor->loadChord (index, root);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (ProcessorServices, SoundObstaclesKeepToTheGuide)
{
    struct Case
    {
        int index;
        float position;
        const char* id;
        float expected;
    };
    // Obstacle A stops at 0.25 from below, so 0.1 becomes 0.25; B stays within 0 and 0.95, so 1.2
    // becomes 0.95. Index 2 names no obstacle, and A must still be at 0.25 afterwards.
    for (const auto c : { Case { 0, 0.1f, "soundObstacleA", 0.25f }, Case { 1, 0.6f, "soundObstacleB", 0.6f },
                          Case { 1, 1.2f, "soundObstacleB", 0.95f }, Case { 1, 0.0f, "soundObstacleB", 0.0f },
                          Case { 2, 0.5f, "soundObstacleA", 0.25f } })
    {
        processor->setSoundObstacle (c.index, c.position);
        EXPECT_FLOAT_EQ (value (c.id), c.expected) << c.index << " " << c.position;
    }
}

TEST_F (ProcessorServices, SoundWaveSettingsFollowTheParameters)
{
    auto s = processor->getSoundWaveSettings();
    EXPECT_EQ (s.layers[0].on, 1);
    EXPECT_EQ (s.layers[1].on, 0);
    EXPECT_EQ (s.heldKey, -1);
    EXPECT_EQ (s.sampleRate, 48000.0);

    // The settings are built from the parameters when asked for, so no block is needed between
    // setting and reading.
    processor->setParameterById ("globalTime", 2.0f);
    processor->setParameterById ("manualSlow", 1.0f);
    processor->setParameterById ("soundGuide", 1.0f);
    processor->setParameterById ("guidePitchLock", 1.0f);
    processor->setParameterById ("soundObstacleMaterialB", 4.0f);
    processor->setParameterById ("soundCShape", 5.0f);
    s = processor->getSoundWaveSettings();
    EXPECT_FLOAT_EQ (s.timeScale, 0.5f);
    EXPECT_EQ (s.guideOn, 1);
    EXPECT_EQ (s.pitchLock, 1);
    EXPECT_EQ (s.obstacleMaterialB, 4);
    EXPECT_EQ (s.layers[2].shape, 5);

    // Outside the guide the oscilloscope's own lock counts.
    processor->setParameterById ("soundGuide", 0.0f);
    // guidePitchLock is still 1 here; turning the guide off alone makes the result 0.
    EXPECT_EQ (processor->getSoundWaveSettings().pitchLock, 0);
}
