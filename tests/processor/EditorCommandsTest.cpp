/*
 * Sends editor commands to a processor and checks what the engine's world, wave tank, history and
 * published data hold after the next blocks. The fixture starts in the Particle Lab with an
 * emptied chamber; tests of the tank switch the area first. Two tables pair an action with a check
 * and run through one parameterised test each, while sequences that need counters, locks or longer
 * stretches of time have tests of their own. Commands take effect only when a block runs: post
 * merely queues them, send also runs the block, so the order of posts, parameter changes and
 * blocks decides the result.
 */
#include "AllocationCounter.h"

#include "processor/Processor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kinetara;

namespace
{
// A processor driven the way an editor drives it: commands through the FIFO, then a block.
class EditorCommands : public test::ProcessorFixture
{
public:
    // The base set-up has to come first, since it makes the processor. The loop ends because each
    // send runs a block that removes the sphere now in front; the next one is then looked up
    // afresh by its id.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        block(); // the first block resets into the scene
        // Taken before the chamber is emptied: the reset test expects exactly this many spheres
        // back.
        sceneStartCount = world().sphereCount;
        // Start from an empty chamber: removal by id is a command too.
        while (world().sphereCount > 0)
            send (UiCommandType::removeSphere, 0, 0, world().spheres[0].id);
    }

    // The one-sample block makes the new value visible to commands sent afterwards while hardly
    // any simulated time passes. Commands that read parameters, such as addBarrier and editSphere,
    // therefore need their set calls before the send.
    void set (const char* id, float value)
    {
        processor->setParameterById (id, value);
        block (1); // the parameter reaches the engine's snapshot
    }

    void enterWaveTank() { set ("lab", 1.0f); }

    const SphereWorld& world() const { return engine().lab().world(); }
    int historyCount() const { return engine().lab().history().count; }

    // The block's end published the persistable project as the engine now holds it.
    bool projectPublished() const
    {
        // The cleared dirty flag tells that publishing took place, and the comparisons tell that
        // the published copy matches the engine. Barriers are compared by their number alone, the
        // tank walls by their mask.
        const auto& live = engine().labProject().published();
        return ! engine().changes().projectDirty && live.scene == world().scene && live.barrierCount == world().barrierCount
            && live.drawnWallMask == engine().tank().waveTank().wallMask;
    }

    // Water in motion, or an excitation waiting for the next tank tick.
    bool anyWaveHeight() const
    {
        // The comparison with zero is exact, so the faintest ripple counts as motion and a cleared
        // surface has to be exactly flat.
        for (float h : engine().tank().waveTank().surface.height)
            if (h != 0.0f)
                return true;
        // A short block can end before the tank has ticked, with the heights still flat; a source
        // with a nonzero age then already shows that the command arrived.
        for (const auto& source : engine().tank().waveTank().surface.sources)
            if (source.age != 0)
                return true;
        return false;
    }

    int wallCells() const
    {
        int n = 0;
        for (auto w : engine().tank().waveTank().wallMask)
            n += w != 0 ? 1 : 0;
        return n;
    }

    int activeFallingSpheres() const
    {
        int n = 0;
        for (const auto& s : engine().tank().fallingSpheres())
            n += s.active ? 1 : 0;
        return n;
    }

    // The block inside send has already spawned the sphere, and new spheres are appended, so the
    // last entry is the new one. The id is returned rather than the index, because grab and remove
    // address spheres by id.
    int spawnOne (float x = 0.4f, float y = -0.6f)
    {
        send (UiCommandType::spawnSphere, x, y);
        return world().spheres[(size_t) world().sphereCount - 1].id;
    }

    // Number of spheres the start scene brings along, before SetUp removes them.
    int sceneStartCount = 0;
};

// One row of a table. act may send commands and run blocks; check gets the fixture as const and
// can only look at the outcome. Expectations about a state in between, or about values read before
// the commands, therefore sit inside act.
struct CommandCase
{
    // Becomes part of the test's name, so it must be unique within its table and consist of
    // letters and digits.
    const char* name;
    std::function<void (EditorCommands&)> act;
    std::function<void (const EditorCommands&)> check;
};

// A class of its own ties the parameterised test to its table and leaves EditorCommands usable for
// plain TEST_F tests.
class ParticleLabCommands : public EditorCommands, public ::testing::WithParamInterface<CommandCase>
{
};

// The history holds one entry when a case starts, and spawning a sphere adds none, so an expected
// count of 2 means one recorded edit. History also grows with simulated time, as the rewind test
// shows, so these exact counts hold only while a case runs short blocks.
const CommandCase particleLabCases[] = {
    { "SpawnAddsASphereAtThePoint",
      [] (EditorCommands& t) { t.send (UiCommandType::spawnSphere, 0.4f, -0.6f); },
      [] (const EditorCommands& t)
      {
          ASSERT_EQ (t.world().sphereCount, 1);
          // The tolerance leaves room for the distance the sphere moves within the block that
          // spawned it.
          EXPECT_NEAR (t.world().spheres[0].x, 0.4f, 0.05f);
          EXPECT_FLOAT_EQ (t.world().spheres[0].radius, 0.31f);
      } },
    { "DropAddsASphere",
      [] (EditorCommands& t) { t.send (UiCommandType::dropSphere); },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().sphereCount, 1); } },
    { "GrabHoldsTheSphereById",
      [] (EditorCommands& t) { const int id = t.spawnOne(); t.send (UiCommandType::grabSphere, 1.0f, 0.5f, id); },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().grabbedId, t.world().spheres[0].id);
          // The sphere was spawned at x = 0.4 and grabbed with the pointer at 1.0: the grab itself
          // brings it to the pointer.
          EXPECT_NEAR (t.world().spheres[0].x, 1.0f, 0.01f);
      } },
    { "DragMovesTheHeldSphere",
      [] (EditorCommands& t)
      {
          // A drag carries no id. It moves whichever sphere is held, so the grab has to come
          // before it.
          const int id = t.spawnOne();
          t.send (UiCommandType::grabSphere, 0.0f, 0.0f, id);
          t.send (UiCommandType::dragSphere, -1.5f, 0.25f);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_NEAR (t.world().spheres[0].x, -1.5f, 0.01f);
          EXPECT_NEAR (t.world().spheres[0].y, 0.25f, 0.01f);
      } },
    { "ReleaseThrowsWithTheVelocity",
      [] (EditorCommands& t)
      {
          const int id = t.spawnOne();
          t.send (UiCommandType::grabSphere, 0.0f, 0.0f, id);
          // The release position arguments carry the throw velocity, here 3.0 along x. A single
          // sample follows, so that the speed is read before the flight can change it much; the
          // check asks for more than 2.5.
          t.post (UiCommandType::releaseSphere, 3.0f, 0.0f);
          t.block (1);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().grabbedId, 0);
          EXPECT_GT (t.world().spheres[0].vx, 2.5f);
      } },
    { "RemoveDeletesTheSphereWithThatId",
      [] (EditorCommands& t) { t.spawnOne(); const int id = t.spawnOne (-1.0f); t.send (UiCommandType::removeSphere, 0, 0, id); },
      [] (const EditorCommands& t)
      {
          ASSERT_EQ (t.world().sphereCount, 1);
          // The spheres were spawned at x = 0.4 and x = -1.0 and the second one's id was removed,
          // so the remaining position tells that the right one went.
          EXPECT_NEAR (t.world().spheres[0].x, 0.4f, 0.05f);
      } },
    { "BarrierUsesTheDrawToolAndRecordsHistory",
      [] (EditorCommands& t)
      {
          // addBarrier takes its kind from this parameter, not from the command's code, which is 0
          // below; the barrier still comes out as kind 2.
          t.set ("barrierType", 2.0f);
          t.send (UiCommandType::addBarrier, -1.0f, 0.0f, 0, 1.0f, 0.0f);
      },
      [] (const EditorCommands& t)
      {
          ASSERT_EQ (t.world().barrierCount, 1);
          EXPECT_EQ (t.world().barriers[0].kind, 2);
          EXPECT_EQ (t.historyCount(), 2);
          EXPECT_TRUE (t.projectPublished());
      } },
    { "BarrierOfKindTakesTheCode",
      [] (EditorCommands& t) { t.send (UiCommandType::addBarrierOfKind, -1.0f, 0.5f, 5, 1.0f, 0.5f); },
      [] (const EditorCommands& t)
      {
          ASSERT_EQ (t.world().barrierCount, 1);
          // Here the code is the kind, and barrierType plays no part.
          EXPECT_EQ (t.world().barriers[0].kind, 5);
          EXPECT_FLOAT_EQ (t.world().barriers[0].tension, 1.0f);
      } },
    { "BarrierOfUnknownKindIsDropped",
      [] (EditorCommands& t)
      {
          // A kind outside the known ones is not clamped to a neighbour: no barrier appears, and
          // the history stays at its single first entry.
          t.send (UiCommandType::addBarrierOfKind, -1.0f, 0.5f, 7, 1.0f, 0.5f);
          t.send (UiCommandType::addBarrierOfKind, -1.0f, 0.5f, -1, 1.0f, 0.5f);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().barrierCount, 0);
          EXPECT_EQ (t.historyCount(), 1);
      } },
    { "StrokeAddsEverySegmentAndOneHistoryEntry",
      [] (EditorCommands& t)
      {
          // Four x, y pairs make three segments. The three barriers together add one history
          // entry, not three, so the count goes from 1 to 2. The last argument, 0, asks for
          // barriers; 1 would draw tank walls.
          const float points[] = { -2.0f, 0.0f, -0.5f, 0.5f, 1.0f, 0.0f, 2.0f, -1.0f };
          ASSERT_TRUE (t.processor->postStroke (points, 4, 0));
          t.block (1);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().barrierCount, 3);
          EXPECT_EQ (t.historyCount(), 2);
      } },
    { "ClearBarriers",
      [] (EditorCommands& t)
      {
          t.send (UiCommandType::addBarrier, -1.0f, 0.0f, 0, 1.0f, 0.0f);
          t.send (UiCommandType::clearBarriers);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().barrierCount, 0);
          // The first entry, the added barrier and the clearing make three: clearing is recorded
          // as an edit too.
          EXPECT_EQ (t.historyCount(), 3);
      } },
    { "RewindOnAndOff",
      [] (EditorCommands& t) { t.send (UiCommandType::startRewind); },
      [] (const EditorCommands& t) { EXPECT_TRUE (t.engine().lab().isRewinding()); } },
    { "RewindStops",
      [] (EditorCommands& t) { t.send (UiCommandType::startRewind); t.send (UiCommandType::stopRewind); },
      [] (const EditorCommands& t) { EXPECT_FALSE (t.engine().lab().isRewinding()); } },
    { "EditNoteOfTheMotionSphere",
      [] (EditorCommands& t)
      {
          t.spawnOne();
          t.spawnOne (-1.0f);
          // motionBody counts from one, so 2 selects spheres[1]. The edit command names no sphere
          // itself; its code 1 says that the note is to be edited.
          t.set ("motionBody", 2.0f);
          t.set ("bodyEditNote", 64.0f);
          t.send (UiCommandType::editSphere, 0, 0, 1);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().spheres[1].note, 64);
          // -1 stands for a sphere without a note of its own, which is what a spawned sphere
          // starts with.
          EXPECT_EQ (t.world().spheres[0].note, -1);
          EXPECT_EQ (t.historyCount(), 2);
      } },
    { "EditNoteUnchangedRecordsNothing",
      [] (EditorCommands& t)
      {
          t.spawnOne();
          // A new sphere's note is already -1, so the edit changes nothing and must not add a
          // history entry.
          t.set ("bodyEditNote", -1.0f);
          t.send (UiCommandType::editSphere, 0, 0, 1);
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.historyCount(), 1); } },
    { "EditMaterialAndRole",
      [] (EditorCommands& t)
      {
          // The parameter is one higher than the stored material: 3 arrives in the sphere as 2. An
          // untouched sphere holds -1.
          t.spawnOne();
          t.set ("bodyEditMaterial", 3.0f); // Steel
          t.set ("bodyEditRole", 2.0f);     // Treble
          // With this set, the role parameter's 2 is stored as 4, so it has to be in place before
          // the edit.
          t.set ("glassArpeggio", 1.0f);
          // Code 0 edits material and role together, where code 1 edits the note.
          t.send (UiCommandType::editSphere, 0, 0, 0);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.world().spheres[0].material, 2);
          EXPECT_EQ (t.world().spheres[0].role, 4);
      } },
    { "EditOfAMissingSphereChangesNothing",
      [] (EditorCommands& t)
      {
          t.spawnOne();
          // Only one sphere exists, so 5 selects none and the edit has to leave the existing
          // sphere alone.
          t.set ("motionBody", 5.0f);
          t.send (UiCommandType::editSphere, 0, 0, 0);
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().spheres[0].material, -1); } },
    { "SphereDetailSwitch",
      [] (EditorCommands& t) { t.send (UiCommandType::sphereDetail, 0, 0, 1); },
      [] (const EditorCommands& t) { EXPECT_TRUE (t.engine().editorExchange().sphereDetail); } },
    { "NonFiniteCommandIsDropped",
      [] (EditorCommands& t) { t.send (UiCommandType::spawnSphere, std::nanf (""), 0.0f); },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().sphereCount, 0); } },
    { "UnknownTypesAreIgnored",
      [] (EditorCommands& t)
      {
          // Both counters are read before the commands, which is why the expectations stand in
          // act. An unknown type does not count as applied, yet each of the three raises the
          // snapshot version by one.
          const auto applied = t.engine().commandsApplied();
          const auto version = t.engine().snapshotVersion();
          t.send (35);
          t.send (-1);
          t.send (1000000);
          EXPECT_EQ (t.engine().commandsApplied(), applied);
          EXPECT_EQ (t.engine().snapshotVersion(), version + 3); // still marks the scene changed
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().sphereCount, 0); } },
    { "RoomCommandOutsideTheExperimentsIsIgnored",
      [] (EditorCommands& t) { t.send (UiCommandType::roomCommand, 0, 0, 7); },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().sphereCount, 0); } },
};

INSTANTIATE_TEST_SUITE_P (Table, ParticleLabCommands, ::testing::ValuesIn (particleLabCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (ParticleLabCommands, ChangesTheWorldInTheNextBlock)
{
    // A failed ASSERT inside act ends only act, and check still runs; its messages can then be a
    // consequence of the first failure.
    GetParam().act (*this);
    GetParam().check (*this);
}

// The same fixture and an equally empty chamber, but the test switches to the Wave Tank before it
// runs act.
class WaveTankCommands : public EditorCommands, public ::testing::WithParamInterface<CommandCase>
{
};

// The tank commands reuse the general command fields: fallingSphere takes its point from x and y
// and its height from y2, the last argument, while removeFallingSphere takes the slot from the
// code.
const CommandCase waveTankCases[] = {
    { "DropRaisesTheSurface",
      [] (EditorCommands& t) { t.send (UiCommandType::tankDropUp, 0.5f, 0.2f); },
      [] (const EditorCommands& t) { EXPECT_TRUE (t.anyWaveHeight()); } },
    { "NegativeDropToo",
      [] (EditorCommands& t) { t.send (UiCommandType::tankDropDown, -0.5f, 0.2f); },
      [] (const EditorCommands& t) { EXPECT_TRUE (t.anyWaveHeight()); } },
    { "ClearWavesCalmsTheSurface",
      [] (EditorCommands& t) { t.send (UiCommandType::tankDropUp, 0.5f, 0.2f); t.send (UiCommandType::clearWaves); },
      [] (const EditorCommands& t) { EXPECT_FALSE (t.anyWaveHeight()); } },
    { "SourcePairExcitesTheSurface",
      [] (EditorCommands& t) { t.send (UiCommandType::exciteSources); },
      [] (const EditorCommands& t) { EXPECT_TRUE (t.anyWaveHeight()); } },
    { "WallSegmentAndClear",
      [] (EditorCommands& t)
      {
          t.send (UiCommandType::tankWallSegment, -1.0f, -1.0f, 0, 1.0f, 1.0f);
          // Checked before the clearing, since otherwise a segment that drew nothing would leave
          // the same empty mask.
          EXPECT_GT (t.wallCells(), 0);
          t.send (UiCommandType::clearTankWalls);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_EQ (t.wallCells(), 0);
          EXPECT_TRUE (t.projectPublished());
      } },
    { "WallStrokeDrawsCells",
      [] (EditorCommands& t)
      {
          // Three points make two segments, and more than two wall cells show that a segment fills
          // the cells along its way rather than a single one.
          const float points[] = { -2.0f, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f };
          ASSERT_TRUE (t.processor->postStroke (points, 3, 1));
          t.block (1);
      },
      [] (const EditorCommands& t) { EXPECT_GT (t.wallCells(), 2); } },
    { "FallingSphereClampsItsHeight",
      [] (EditorCommands& t)
      {
          // Caps how many spheres may fall at once; with a limit of 0, as in the next case, none
          // is added.
          t.set ("dropLimit", 12.0f);
          // The three heights cover the rules: 7.0 is cut to 3.0, 0.05 is raised to a minimum
          // between 0.1 and 0.18, and 0 stands for the "dropHeight" parameter, here 1.2. The
          // tolerances allow for the fall during the blocks that follow.
          t.send (UiCommandType::fallingSphere, 0.0f, 0.0f, 0, 0.0f, 7.0f);
          t.send (UiCommandType::fallingSphere, 0.5f, 0.0f, 0, 0.0f, 0.05f);
          t.send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 0.0f);
      },
      [] (const EditorCommands& t)
      {
          const auto& s = t.engine().tank().fallingSpheres();
          ASSERT_TRUE (s[0].active && s[1].active && s[2].active);
          EXPECT_NEAR (s[0].height, 3.0f, 0.05f);
          EXPECT_LE (s[1].height, 0.18f);
          EXPECT_GT (s[1].height, 0.1f);
          EXPECT_NEAR (s[2].height, 1.2f, 0.05f); // "dropHeight"
      } },
    { "FallingSphereLimitZeroAddsNone",
      [] (EditorCommands& t) { t.set ("dropLimit", 0.0f); t.send (UiCommandType::fallingSphere, 0.0f, 0.0f, 0, 0.0f, 2.0f); },
      [] (const EditorCommands& t) { EXPECT_EQ (t.activeFallingSpheres(), 0); } },
    { "RemoveFallingSphereOnlyAtItsPoint",
      [] (EditorCommands& t)
      {
          // The spheres take slots 0 and 1 in the order they are sent. Removal needs both a valid
          // slot and a point close to that slot's sphere, so a click that comes too late cannot
          // take away another sphere. Only the last command satisfies both.
          t.send (UiCommandType::fallingSphere, 0.0f, 0.0f, 0, 0.0f, 3.0f);
          t.send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
          t.send (UiCommandType::removeFallingSphere, 0.5f, 0.0f, 0);  // not there
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, 12); // no such slot
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, -1);
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, 1);
      },
      [] (const EditorCommands& t)
      {
          EXPECT_TRUE (t.engine().tank().fallingSpheres()[0].active);
          EXPECT_FALSE (t.engine().tank().fallingSpheres()[1].active);
      } },
    { "ScatterOnlyOnTheChladniPlate",
      [] (EditorCommands& t)
      {
          // In the default experiment the command leaves the field empty; after the switch to
          // experiment 5 the same command fills it to capacity.
          t.send (UiCommandType::scatterGrains);
          EXPECT_EQ (t.engine().tank().grainField().grainCount, 0);
          t.set ("waveExperiment", 5.0f);
          t.send (UiCommandType::scatterGrains);
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.engine().tank().grainField().grainCount, TankGrains::capacity); } },
    { "OscillatorSourcesStart",
      [] (EditorCommands& t) { t.send (UiCommandType::startTankSources); },
      [] (const EditorCommands& t)
      {
          // A nonzero age marks a source that is running or about to start, and the command starts
          // two of them.
          int running = 0;
          for (const auto& s : t.engine().tank().waveTank().surface.sources)
              running += s.age != 0 ? 1 : 0;
          EXPECT_EQ (running, 2);
      } },
    { "PoseStoreAndRecall",
      [] (EditorCommands& t)
      {
          // Recall codes count from one: code 1 fetches slot 0, which is where storePose writes
          // while poseSlot has its default value.
          t.send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
          t.send (UiCommandType::storePose);
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, 0);
          // Makes sure that the sphere is gone, so that the one found later can only come from the
          // pose.
          EXPECT_EQ (t.activeFallingSpheres(), 0);
          t.send (UiCommandType::recallPose, 0, 0, 1);
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.activeFallingSpheres(), 1); } },
    { "PoseRecallRefusesSlotsOutsideTheThree",
      [] (EditorCommands& t)
      {
          // -1 and 4 lie outside the codes 1 to 3, and 2 is valid but its slot was never stored.
          // In each case the tank stays as it is, without the removed sphere.
          t.send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
          t.send (UiCommandType::storePose);
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, 0);
          t.send (UiCommandType::recallPose, 0, 0, -1);
          t.send (UiCommandType::recallPose, 0, 0, 4);
          t.send (UiCommandType::recallPose, 0, 0, 2); // an empty slot
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.activeFallingSpheres(), 0); } },
    { "PoseOfAnotherOutlineIsNotRecalled",
      [] (EditorCommands& t)
      {
          t.send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
          t.send (UiCommandType::storePose);
          t.send (UiCommandType::removeFallingSphere, 1.0f, 0.0f, 0);
          // The pose was stored under the previous tank outline. Its slot is filled and the code
          // is valid, so the changed outline alone makes the recall refuse.
          t.set ("tank", 1.0f);
          t.send (UiCommandType::recallPose, 0, 0, 1);
      },
      [] (const EditorCommands& t) { EXPECT_EQ (t.activeFallingSpheres(), 0); } },
    { "ParticleLabGesturesStillReachTheWorld",
      [] (EditorCommands& t) { t.send (UiCommandType::spawnSphere, 0.0f, 0.0f); },
      [] (const EditorCommands& t) { EXPECT_EQ (t.world().sphereCount, 1); } },
};

INSTANTIATE_TEST_SUITE_P (Table, WaveTankCommands, ::testing::ValuesIn (waveTankCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (WaveTankCommands, ChangesTheTankInTheNextBlock)
{
    // The area has to change before act, because tank commands sent from the Particle Lab are
    // ignored.
    enterWaveTank();
    GetParam().act (*this);
    GetParam().check (*this);
}
} // namespace

// The fixture stays in the Particle Lab here, so the commands reach the engine but leave neither
// waves nor falling spheres behind.
TEST_F (EditorCommands, TankCommandsOutsideTheTankAreaChangeNothing)
{
    send (UiCommandType::exciteSources);
    send (UiCommandType::fallingSphere, 0.0f, 0.0f, 0, 0.0f, 2.0f);
    send (UiCommandType::startTankSources);
    EXPECT_FALSE (anyWaveHeight());
    EXPECT_EQ (activeFallingSpheres(), 0);
}

TEST_F (EditorCommands, ParticlePoseRecallRestoresTheWorldAndRestartsHistory)
{
    // One sphere is stored and a second added afterwards, so a successful recall shows as the
    // count going from 2 back to 1. The rewind is started so that the recall has one to end.
    spawnOne();
    send (UiCommandType::storePose);
    spawnOne (-1.0f);
    send (UiCommandType::startRewind);
    ASSERT_EQ (world().sphereCount, 2);

    send (UiCommandType::recallPose, 0, 0, 2); // only code 0 recalls in the Particle Lab
    EXPECT_EQ (world().sphereCount, 2);

    send (UiCommandType::recallPose);
    EXPECT_EQ (world().sphereCount, 1);
    EXPECT_FALSE (engine().lab().isRewinding());
    // The recalled world becomes the history's only entry, so a later rewind cannot go back to
    // before the recall.
    EXPECT_EQ (historyCount(), 1);
}

TEST_F (EditorCommands, ParticlePoseOfAnotherSceneIsNotRecalled)
{
    spawnOne();
    send (UiCommandType::storePose);
    processor->loadScene (11);
    block (1);
    // Without the scene change the recall would be legitimate and the comparison below would mean
    // nothing.
    ASSERT_EQ (world().scene, 11);
    const int count = world().sphereCount;
    send (UiCommandType::recallPose);
    EXPECT_EQ (world().sphereCount, count);
}

TEST_F (EditorCommands, EmptyPoseIsNotRecalled)
{
    send (UiCommandType::storePose); // no spheres: the slot is not used
    spawnOne();
    // An empty pose that was recalled would wipe out the sphere just spawned.
    send (UiCommandType::recallPose);
    EXPECT_EQ (world().sphereCount, 1);
}

TEST_F (EditorCommands, ResetCommandRestartsTheSceneAndKeepsTheTank)
{
    enterWaveTank();
    send (UiCommandType::tankDropUp, 0.5f, 0.2f);
    send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
    spawnOne();
    send (UiCommandType::startRewind);
    // Read late, because the first block in SetUp also resets into the scene.
    const auto resets = engine().resetsApplied();

    // Both resets wait in the queue for the same block, and each is counted: two commands are not
    // merged into one.
    post (UiCommandType::resetSimulation);
    post (UiCommandType::resetSimulation);
    block (1);

    EXPECT_EQ (engine().resetsApplied(), resets + 2);
    // The scene's own spheres are back, although SetUp had removed them and a different one was
    // spawned since.
    EXPECT_EQ (world().sphereCount, sceneStartCount);
    EXPECT_FALSE (engine().lab().isRewinding());
    EXPECT_EQ (historyCount(), 1);
    EXPECT_EQ (activeFallingSpheres(), 0);
    EXPECT_TRUE (anyWaveHeight()); // the water surface is not part of the reset
}

TEST_F (EditorCommands, ResetTwiceInOneBlockAdvancesTheClearCountByTwo)
{
    // The counter in the snapshot follows the number of resets, not the number of blocks that
    // contained one.
    const auto before = engine().workingSnapshot().clearCounter;
    post (UiCommandType::resetSimulation);
    post (UiCommandType::resetSimulation);
    block (1);
    EXPECT_EQ (engine().workingSnapshot().clearCounter, before + 2);
}

TEST_F (EditorCommands, WavePoseSlotsAreHandedOverWhole)
{
    enterWaveTank();
    std::array<WavePose, 3> copy;
    // readWavePoses copies all three slots and returns their version, which rises by one with each
    // hand-over; the single store below therefore gives before + 1.
    const auto before = engine().readWavePoses (copy);
    EXPECT_FALSE (copy[1].stored);

    // poseSlot counts from zero, unlike the recall codes: 1 fills copy[1] and leaves copy[0]
    // unstored.
    set ("poseSlot", 1.0f);
    send (UiCommandType::fallingSphere, 1.0f, 0.0f, 0, 0.0f, 3.0f);
    send (UiCommandType::storePose);

    const auto after = engine().readWavePoses (copy);
    EXPECT_EQ (after, before + 1);
    EXPECT_TRUE (copy[1].stored);
    EXPECT_FALSE (copy[0].stored);
    EXPECT_TRUE (copy[1].fallingSpheres[0].active);
    EXPECT_TRUE (copy[1].tankParametersStored);
}

TEST_F (EditorCommands, WavePoseHandOverWaitsForABusyLockWithoutBlocking)
{
    enterWaveTank();
    const auto& lock = engine().editorExchange().wavePoseLock;
    // The test holds the lock on the same thread that runs the blocks. If a block waited for it,
    // send would never return.
    lock.enter();
    send (UiCommandType::storePose);
    // A second block with the lock still held: the hand-over stays pending and the version stays
    // at 0.
    send (UiCommandType::clearWaves);
    EXPECT_EQ (engine().editorExchange().wavePoseVersion.load(), 0);
    lock.exit();

    // No command is sent here. An ordinary later block delivers the waiting poses, and the version
    // goes from 0 to 1.
    block (1);
    std::array<WavePose, 3> copy;
    EXPECT_EQ (engine().readWavePoses (copy), 1);
    EXPECT_TRUE (copy[0].stored);
}

TEST_F (EditorCommands, RewindPlaysTheHistoryBackwardsUntilItsFirstEntry)
{
    spawnOne (0.0f, -1.5f);
    const auto startTick = world().tick;
    // 20 blocks of 480 samples are 9600 samples. At 18 ticks for 2400 samples that gives 72 ticks,
    // above the 60 asked for below.
    for (int b = 0; b < 20; ++b)
        block (480); // 0.2 s of falling
    const auto fallenTick = world().tick;
    ASSERT_GT (fallenTick, startTick + 60);
    ASSERT_GT (historyCount(), 10);

    send (UiCommandType::startRewind);
    block (2400); // 18 ticks: three steps back
    EXPECT_LT (world().tick, fallenTick);
    EXPECT_TRUE (projectPublished());

    // 40 blocks are 144 ticks. At six ticks a step that allows 24 steps back, more than the fall
    // took, so the rewind reaches the first entry and has to stay there.
    for (int b = 0; b < 40; ++b)
        block (480);
    EXPECT_EQ (historyCount(), 1);
    EXPECT_LE (world().tick, startTick + 6);

    // After the stop, 2400 samples bring about 18 new ticks; more than 10 shows that time runs
    // forwards again from the rewound state.
    const auto rewoundTick = world().tick;
    send (UiCommandType::stopRewind);
    block (2400);
    EXPECT_GT (world().tick, rewoundTick + 10);
}

// Where the source pair drops, read back from the published event log.
TEST_F (EditorCommands, SourcePairDropsWhereTheSeparationPutsThem)
{
    enterWaveTank();
    // Parameters of the pair, the number of drops expected and the two points where they should
    // land.
    struct Case { float spread; float phase; int drops; float ax, ay, bx, by; };
    const Case cases[] = {
        { 2.93f, 0.0f, 2, -1.47f, -0.46f, 1.46f, 0.44f },  // the laid-out pair, not snapped
        { 2.93f, 1.0f, 2, -1.465f, 0.0f, 1.465f, 0.0f },   // opposite phase: on the axis, snapped
    };
    // The spread is the horizontal distance. In the second case each drop lies half of 2.93, that
    // is 1.465, from the middle; in the first, -1.47 and 1.46 are the same 2.93 apart, at
    // different heights.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.phase);
        set ("wavePairSpread", c.spread);
        set ("wavePairPhase", c.phase);
        // Both cases expect an event count of exactly 2, so the clearing also has to start the
        // count afresh.
        send (UiCommandType::clearWaves);
        send (UiCommandType::exciteSources);

        LabSnapshot copy;
        ASSERT_TRUE (processor->pullLabSnapshot (copy));
        ASSERT_EQ ((int) copy.eventCounter, c.drops);
        // The first event after the clearing is at index 1, not 0.
        const auto& a = copy.events[1];
        const auto& b = copy.events[2];
        EXPECT_EQ (a.kind, 17);
        EXPECT_NEAR (a.x, c.ax, 0.12f);
        EXPECT_NEAR (a.y, c.ay, 0.12f);
        EXPECT_NEAR (b.x, c.bx, 0.12f);
        EXPECT_NEAR (b.y, c.by, 0.12f);
    }

    // Exactly at the layout the points are used as they are.
    set ("wavePairPhase", 0.0f);
    // The spread is still 2.93 from the loop, so only the phase had to go back. The comparison is
    // now exact, where the loop allowed 0.12.
    send (UiCommandType::clearWaves);
    send (UiCommandType::exciteSources);
    LabSnapshot copy;
    ASSERT_TRUE (processor->pullLabSnapshot (copy));
    EXPECT_FLOAT_EQ (copy.events[1].x, -1.47f);
    EXPECT_FLOAT_EQ (copy.events[2].y, 0.44f);
}

// Poses, tank gestures, detail paths and publishing in the Wave Tank and the Particle Lab: the
// audio thread allocates nothing for any of them.
TEST_F (EditorCommands, CommandsAndPublishingNeverAllocate)
{
    set ("dropLimit", 12.0f);
    long allocations = 0;
    for (int b = 0; b < 8; ++b)
    {
        // Four blocks run in the Particle Lab and four in the Wave Tank, and b % 4 takes the
        // recall codes 0 to 3 through each area once.
        if (b == 4)
            set ("lab", 1.0f);
        post (UiCommandType::spawnSphere, 0.2f * (float) b, -1.0f);
        post (UiCommandType::sphereDetail, 0, 0, 1);
        post (UiCommandType::storePose);
        post (UiCommandType::recallPose, 0, 0, b % 4);
        post (UiCommandType::fallingSphere, 0.3f, 0.1f, 0, 0.0f, 2.0f);
        post (UiCommandType::tankWallSegment, -1.0f, 1.0f, 0, 1.0f, 1.5f);
        post (UiCommandType::exciteSources);
        post (UiCommandType::startTankSources);
        post (UiCommandType::startRewind);
        // Posted last, since commands are applied in their order and a reset ends the rewind and
        // removes the falling spheres that the earlier ones set up.
        post (UiCommandType::resetSimulation);

        // Audio and MIDI buffers get their memory before the counter exists, so the test's own
        // allocations are not counted.
        buffer.setSize (2, 512, false, false, true);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        // Counts from here to the end of the loop body, and only on this thread, which is the one
        // that calls processBlock; posting the commands lies outside.
        kinetara::testing::CountAllocationsOnThisThread counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
}
