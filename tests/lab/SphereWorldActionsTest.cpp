/*
 * Exercises the calls that change a SphereWorld: spawning, dropping, removing, grabbing, adding
 * barriers, editing, and loading stored states. Each test brings a world into a known state
 * through settings, a scene reset or direct field writes, performs an action, then reads the
 * public fields back. Spheres are reached in two ways, by slot index for edits and notes and by id
 * for grabs and removal, and a removal can change the slot of a surviving id. Refused calls are
 * checked as closely as accepted ones, through return values, counts or a byte comparison with an
 * earlier copy.
 */
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kinetara;

namespace
{
// GoogleTest constructs a new fixture object for each test, so every test starts from a default
// world and cannot see slots, counters or settings left behind by another.
class SphereWorldActions : public testing::Test
{
protected:
    std::unique_ptr<SphereWorld> world = std::make_unique<SphereWorld>();

    // Starts from the current settings, so that applySettings changes nothing but the limit.
    // Calling it in mid-test keeps the spheres already present, which the counter test below
    // relies on.
    void setSpawnLimit (int limit)
    {
        auto s = world->settings;
        s.spawnLimit = limit;
        world->applySettings (s);
    }

    // Returns the id rather than the slot, because ids stay attached to a sphere while slots shift
    // on removal. The new sphere is read from the last occupied slot, which holds only as long as
    // additions append.
    int addAt (Vec2 p, float radius = 0.31f)
    {
        EXPECT_TRUE (world->addSphere (p, {}, -1, radius));
        return world->spheres[(size_t) world->sphereCount - 1].id;
    }
};

// Compares the raw object bytes, so a refused call must leave every direct member as it was, not
// just the obvious ones. A pointer member would be compared by address and not by what it points
// at.
bool sameBytes (const SphereWorld& a, const SphereWorld& b)
{
    return std::memcmp (&a, &b, sizeof (SphereWorld)) == 0;
}
} // namespace

TEST_F (SphereWorldActions, SpawnRespectsTheSpawnLimit)
{
    setSpawnLimit (2);
    EXPECT_TRUE (world->spawnSphere ({ 0.0f, 0.0f }, {}, -1, 0.31f));
    EXPECT_TRUE (world->spawnSphere ({ 1.0f, 0.0f }, {}, -1, 0.31f));
    // Two spheres already fill the limit of 2, so the third request must return false and leave
    // the count alone.
    EXPECT_FALSE (world->spawnSphere ({ 2.0f, 0.0f }, {}, -1, 0.31f));
    EXPECT_EQ (world->sphereCount, 2);
}

TEST_F (SphereWorldActions, SevenDropsCycleThroughSixPositions)
{
    // The seventh entry equals the first: the x position is picked by the drop counter modulo six,
    // while the counter itself runs on to 7.
    const float expectedX[] = { -0.55f, 1.15f, -1.67f, 0.36f, 1.9f, -1.1f, -0.55f };
    for (int i = 0; i < 7; ++i)
    {
        world->dropSphere();
        // The assertion ends the test on a mismatch, so the slot read below is always one that has
        // been filled.
        ASSERT_EQ (world->sphereCount, i + 1);
        const auto& s = world->spheres[(size_t) i];
        EXPECT_FLOAT_EQ (s.x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ (s.y, -2.18f);
        EXPECT_FLOAT_EQ (s.radius, 0.31f);
        EXPECT_EQ (s.note, -1);
    }
    EXPECT_EQ (world->dropCounter, 7);
}

TEST_F (SphereWorldActions, RefusedDropDoesNotAdvanceTheCounter)
{
    setSpawnLimit (2);
    // Four attempts against a limit of 2 give two drops and two refusals. Only the successful ones
    // may count, which leaves the counter at 2.
    for (int i = 0; i < 4; ++i)
        world->dropSphere();
    EXPECT_EQ (world->sphereCount, 2);
    EXPECT_EQ (world->dropCounter, 2);

    setSpawnLimit (24);
    world->dropSphere();
    // With the counter at 2 the next drop takes the third position, -1.67. Had the refusals been
    // counted, it would be 4 and the sphere would land at 1.9.
    EXPECT_FLOAT_EQ (world->spheres[2].x, -1.67f);
}

TEST_F (SphereWorldActions, DropReleasesAParkedSphereEvenAtTheLimit)
{
    // Scene 0 starts with a parked sphere in slot 0. The limit is set after the reset, so the one
    // sphere present already uses it up.
    world->resetScene (0);
    setSpawnLimit (1);
    ASSERT_TRUE (world->spheres[0].parked);
    world->dropSphere();
    EXPECT_FALSE (world->spheres[0].parked);
    EXPECT_EQ (world->sphereCount, 1);
    // Releasing a parked sphere adds nothing, so neither the sphere count nor the position cycle
    // moves on.
    EXPECT_EQ (world->dropCounter, 0);
}

TEST_F (SphereWorldActions, RemoveShiftsLaterSpheresAndClearsPairTables)
{
    const int a = addAt ({ -1.0f, 0.0f });
    const int b = addAt ({ 0.0f, 0.0f });
    const int c = addAt ({ 1.0f, 0.0f });
    // The pair tables are indexed by slot. Once the middle sphere goes, c moves from slot 2 to
    // slot 1, and entries kept from before would describe the wrong pair, so they have to be
    // reset.
    world->pairNextEventTick[0][2] = 5;
    world->pairSide[1][2] = -1;
    world->pairPassing[0][1] = true;

    world->removeSphere (b);
    ASSERT_EQ (world->sphereCount, 2);
    EXPECT_EQ (world->spheres[0].id, a);
    EXPECT_EQ (world->spheres[1].id, c);
    EXPECT_FLOAT_EQ (world->spheres[1].x, 1.0f);
    EXPECT_EQ (world->pairNextEventTick[0][2], 0u);
    EXPECT_EQ (world->pairSide[1][2], 0);
    EXPECT_FALSE (world->pairPassing[0][1]);

    // The copy is taken after the first removal, so both calls below, one with a stale id and one
    // with an id never issued, must leave the world byte for byte unchanged.
    const auto before = *world;
    world->removeSphere (b);   // already gone
    world->removeSphere (999);
    EXPECT_TRUE (sameBytes (*world, before));
}

TEST_F (SphereWorldActions, RemovingTheGrabbedSphereEndsTheGrab)
{
    const int id = addAt ({ 0.0f, 0.0f });
    world->grabSphere (id, { 1.0f, 1.0f });
    ASSERT_EQ (world->grabbedId, id);
    world->removeSphere (id);
    // An id of 0 means that nothing is grabbed.
    EXPECT_EQ (world->grabbedId, 0);

    const int other = addAt ({ -2.0f, 0.0f });
    // The grab ended with the removed sphere, so neither the release nor the drag may pass to the
    // sphere that now occupies slot 0.
    world->releaseSphere ({ 5.0f, 5.0f });
    world->dragSphere ({ 3.0f, 1.0f });
    const auto& s = world->spheres[(size_t) world->slotOfId (other)];
    EXPECT_FLOAT_EQ (s.x, -2.0f);
    EXPECT_FLOAT_EQ (s.vx, 0.0f);
}

TEST_F (SphereWorldActions, GrabMovesToPointerAndClearsFlags)
{
    const int id = addAt ({ 0.0f, 0.0f });
    // This reference stays bound to slot 0 for the whole test, so the checks read the live values
    // after each call.
    auto& s = world->spheres[0];
    s.parked = true;
    s.dormant = true;
    s.vx = 3.0f;

    world->grabSphere (id, { 10.0f, 1.0f });
    EXPECT_EQ (world->grabbedId, id);
    EXPECT_FALSE (s.parked);
    EXPECT_FALSE (s.dormant);
    // The pointer lies beyond the wall, so the centre stops one radius inside it: 4.75 - 0.31 =
    // 4.44. The y coordinate is within bounds and is taken as given.
    EXPECT_NEAR (s.x, 4.75f - 0.31f, 1.0e-5f);
    EXPECT_FLOAT_EQ (s.y, 1.0f);
    EXPECT_FLOAT_EQ (s.vx, 0.0f);

    s.dormant = true;
    world->dragSphere ({ 1.0f, -1.0f });
    EXPECT_TRUE (s.dormant);   // a drag never clears flags
    EXPECT_FLOAT_EQ (s.x, 1.0f);
    EXPECT_FLOAT_EQ (s.y, -1.0f);

    world->releaseSphere ({ 30.0f, 40.0f });
    EXPECT_EQ (world->grabbedId, 0);
    // The throw is limited to a speed of 16 with its direction kept: (30, 40) has length 50, and
    // scaling by 16 / 50 gives (9.6, 12.8).
    EXPECT_NEAR (s.vx, 9.6f, 1.0e-5f);
    EXPECT_NEAR (s.vy, 12.8f, 1.0e-5f);

    world->dragSphere ({ -1.0f, -1.0f });   // no grab: nothing moves
    EXPECT_FLOAT_EQ (s.x, 1.0f);
}

TEST_F (SphereWorldActions, GrabOfATetheredSphereStaysOnItsCircle)
{
    addAt ({ 0.0f, 0.5f });
    // The pivot and tether are written directly after the sphere is added, so its starting point
    // is not yet on the circle; the grab is what places it there.
    auto& s = world->spheres[0];
    s.pivotX = 0.0f;
    s.pivotY = -1.0f;
    s.tether = 1.5f;

    world->grabSphere (s.id, { 3.0f, -1.0f });   // 3 units from the pivot
    // The pointer only supplies a direction. From the pivot (0, -1) it points along (1, 0), and
    // the tether length of 1.5 replaces the distance of 3.
    EXPECT_NEAR (s.x, 1.5f, 1.0e-5f);
    EXPECT_NEAR (s.y, -1.0f, 1.0e-5f);

    // A pointer exactly on the pivot has no direction to normalise, so a fixed one is used instead
    // of dividing by zero.
    world->dragSphere ({ 0.0f, -1.0f });          // on the pivot: direction (1, 0)
    EXPECT_NEAR (s.x, 1.5f, 1.0e-5f);
    EXPECT_NEAR (s.y, -1.0f, 1.0e-5f);
}

TEST_F (SphereWorldActions, GrabOfAnUnknownIdDoesNothing)
{
    addAt ({ 0.0f, 0.0f });
    const auto before = *world;
    world->grabSphere (42, { 1.0f, 1.0f });
    EXPECT_TRUE (sameBytes (*world, before));
}

TEST_F (SphereWorldActions, ChaosPendulumGrabSetsTheArmAngle)
{
    world->resetScene (12);
    const int id = world->spheres[0].id;
    world->grabSphere (id, { 1.24f, -0.68f });   // straight to the right of the pivot
    // Arm angles are measured from straight down, so an arm pointing right stands at a quarter
    // turn, pi / 2.
    EXPECT_NEAR (world->pendulumAngles[0], 1.5707964f, 1.0e-5f);
    EXPECT_FLOAT_EQ (world->pendulumSpeeds[0], 0.0f);
    EXPECT_FLOAT_EQ (world->pendulumSpeeds[1], 0.0f);
    EXPECT_NEAR (world->spheres[0].x, 1.24f, 1.0e-5f);
    // The second arm hangs from the first sphere, so its pivot must follow when the first is
    // moved. Otherwise the two arms would come apart.
    EXPECT_EQ (world->spheres[1].pivotX, world->spheres[0].x);

    world->releaseSphere ({ 0.0f, -2.48f });
    // The release velocity is projected onto the arm's direction of swing. At a = pi / 2 the
    // cosine term vanishes and the rest is 2.48 / 1.24 = 2.
    EXPECT_NEAR (world->pendulumSpeeds[0], 2.0f, 1.0e-4f);   // (cos a * vx - sin a * vy) / 1.24
    EXPECT_EQ (world->grabbedId, 0);
}

// Ends are first pulled to at most 4.705 in x and the length is judged afterwards. The second case
// shrinks from 0.2 to 0.005 and is refused, while 0.12 is long enough and 0.1 is not.
TEST_F (SphereWorldActions, BarriersAreInsetAndShortOnesRefused)
{
    struct Case
    {
        Vec2 a, b;
        bool added;
        Vec2 storedA, storedB;
    };
    const Case cases[] = {
        { { 0.0f, 0.0f }, { 0.1f, 0.0f }, false, {}, {} },
        { { 4.7f, 0.0f }, { 4.9f, 0.0f }, false, {}, {} },   // outer end moved to 4.705
        { { 0.0f, 0.0f }, { 0.12f, 0.0f }, true, { 0.0f, 0.0f }, { 0.12f, 0.0f } },
        { { -1.0f, 1.0f }, { 10.0f, 1.0f }, true, { -1.0f, 1.0f }, { 4.705f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.b.x);
        // A new world per case keeps the count at 0 or 1, so slot 0 can only hold the barrier of
        // the current case.
        auto w = std::make_unique<SphereWorld>();
        Barrier b;
        b.x = c.a.x;
        b.y = c.a.y;
        b.endX = c.b.x;
        b.endY = c.b.y;
        b.kind = 6;
        b.tension = 0.4f;
        b.vibration = 0.2f;
        EXPECT_EQ (w->addBarrier (b), c.added);
        ASSERT_EQ (w->barrierCount, c.added ? 1 : 0);
        if (c.added)
        {
            const auto& s = w->barriers[0];
            EXPECT_NEAR (s.x, c.storedA.x, 1.0e-5f);
            EXPECT_NEAR (s.endX, c.storedB.x, 1.0e-5f);
            EXPECT_NEAR (s.endY, c.storedB.y, 1.0e-5f);
            EXPECT_EQ (s.kind, 6);
            EXPECT_FLOAT_EQ (s.tension, 0.4f);
            EXPECT_FLOAT_EQ (s.vibration, 0.2f);
        }
    }
}

TEST_F (SphereWorldActions, BarrierListHoldsNinetySix)
{
    Barrier b;
    b.endX = 1.0f;
    // The same barrier is added each time, so duplicates are accepted and only the capacity stops
    // the 97th.
    for (int i = 0; i < 96; ++i)
        ASSERT_TRUE (world->addBarrier (b));
    EXPECT_FALSE (world->addBarrier (b));
    EXPECT_EQ (world->barrierCount, 96);
}

// Out-of-range values fall into two groups. Some are clamped to the nearest bound, while others,
// such as a radius of 0 or a negative mass, mean that the present value is kept.
TEST_F (SphereWorldActions, EditSphereClampsAndKeeps)
{
    addAt ({ 4.3f, 0.0f }, 0.31f);
    auto& s = world->spheres[0];
    s.charge = -1.0f;
    s.restitution = 0.5f;
    s.mass = 2.0f;

    SphereEdit e;
    e.material = 7;
    e.role = 9;
    e.layer = -3;
    e.radius = 2.0f;
    e.charge = 3.0f;
    e.setCharge = false;
    e.mass = -0.5f;
    // Below -1 the restitution is left at 0.5, whereas exactly -1, used in the second edit, is a
    // valid value and is stored.
    e.restitution = -1.5f;
    ASSERT_TRUE (world->editSphere (0, e));
    EXPECT_EQ (s.material, 3);
    EXPECT_EQ (s.role, 4);
    EXPECT_EQ (s.layer, 0);
    EXPECT_FLOAT_EQ (s.radius, 0.9f);
    EXPECT_NEAR (s.x, 4.75f - 0.9f, 1.0e-5f);   // pulled in with the new radius
    // The edit carries a charge of 3, but it is ignored while setCharge is false.
    EXPECT_FLOAT_EQ (s.charge, -1.0f);
    EXPECT_FLOAT_EQ (s.mass, 2.0f);
    EXPECT_FLOAT_EQ (s.restitution, 0.5f);

    e.radius = 0.0f;
    e.setCharge = true;
    e.charge = -9.0f;
    e.mass = 20.0f;
    e.restitution = -1.0f;
    e.material = -4;
    ASSERT_TRUE (world->editSphere (0, e));
    // A radius of 0 keeps the 0.9 from the previous edit. The 0.05 further down is positive, so it
    // is raised to the minimum of 0.12 instead.
    EXPECT_FLOAT_EQ (s.radius, 0.9f);
    EXPECT_FLOAT_EQ (s.charge, -4.0f);
    EXPECT_FLOAT_EQ (s.mass, 12.0f);
    EXPECT_FLOAT_EQ (s.restitution, -1.0f);
    EXPECT_EQ (s.material, -1);

    e.radius = 0.05f;
    e.restitution = 3.0f;
    ASSERT_TRUE (world->editSphere (0, e));
    EXPECT_FLOAT_EQ (s.radius, 0.12f);
    EXPECT_FLOAT_EQ (s.restitution, 1.0f);

    // Only slot 0 is occupied, so index 1 is refused just like a negative one.
    EXPECT_FALSE (world->editSphere (1, e));
    EXPECT_FALSE (world->editSphere (-1, e));
}

TEST_F (SphereWorldActions, SetSphereNoteClamps)
{
    addAt ({ 0.0f, 0.0f });
    const std::pair<int, int> cases[] = { { 200, 127 }, { -7, -1 }, { -1, -1 }, { 0, 0 }, { 60, 60 }, { 127, 127 } };
    for (const auto& [given, stored] : cases)
    {
        EXPECT_TRUE (world->setSphereNote (0, given));
        EXPECT_EQ (world->spheres[0].note, stored) << given;
    }
    // Index 1 is an unused slot and index 24 lies past the last of the 24 slots; both are refused.
    EXPECT_FALSE (world->setSphereNote (1, 60));
    EXPECT_FALSE (world->setSphereNote (24, 60));
}

TEST_F (SphereWorldActions, RestoreFromKeepsSettingsAndRebuildsAnotherShape)
{
    SphereWorldSettings wide;
    wide.shape = 0;
    world->applySettings (wide);
    // This position fits the wide shape but lies well outside the circle of radius 2.9 that the
    // live world uses, so restoring has to move the sphere.
    world->addSphere ({ 4.3f, 2.0f }, { 1.0f, 0.0f }, -1, 0.4f);
    world->addSphere ({ -4.0f, -2.0f }, {}, -1, 0.3f);
    world->tick = 55;
    world->grabbedId = 1;
    const auto stored = *world;

    auto live = std::make_unique<SphereWorld>();
    SphereWorldSettings round;
    round.shape = 3;
    round.drag = 0.9f;
    round.gravitySpin = 0.0f;
    live->applySettings (round);
    live->restoreFrom (stored);

    EXPECT_EQ (live->sphereCount, 2);
    EXPECT_EQ (live->tick, 55u);
    // Spheres and tick come from the stored world, but a grab does not carry over, and the
    // settings remain those of the live world.
    EXPECT_EQ (live->grabbedId, 0);
    EXPECT_EQ (live->settings.shape, 3);
    EXPECT_FLOAT_EQ (live->settings.drag, 0.9f);
    EXPECT_FLOAT_EQ (live->chamber.radius, 2.9f);
    for (int i = 0; i < live->sphereCount; ++i)
        EXPECT_TRUE (live->chamber.contains (live->spheres[(size_t) i].position(), live->spheres[(size_t) i].radius));
}

TEST_F (SphereWorldActions, RestoreFromSameShapeKeepsTheStoredCircle)
{
    SphereWorldSettings contracting;
    contracting.shape = 4;
    contracting.gravitySpin = 0.2f;
    world->applySettings (contracting);
    // Set by hand to a value other than the starting radius, so the check can tell a stored circle
    // from a rebuilt one.
    world->chamber.radius = 1.8f;
    world->gravityTurn = 0.7f;
    const auto stored = *world;

    auto live = std::make_unique<SphereWorld>();
    live->applySettings (contracting);
    live->restoreFrom (stored);
    EXPECT_FLOAT_EQ (live->chamber.radius, 1.8f);
    EXPECT_FLOAT_EQ (live->gravityTurn, 0.7f);

    // With no gravity spin in the live settings, a stored turn must not survive, as nothing would
    // ever rotate it back.
    contracting.gravitySpin = 0.0f;
    live->applySettings (contracting);
    live->restoreFrom (stored);
    EXPECT_FLOAT_EQ (live->gravityTurn, 0.0f);
}

TEST_F (SphereWorldActions, LoadPoseSpheresKeepsSettingsAndValidRadius)
{
    SphereWorldSettings circle;
    circle.shape = 4;
    world->applySettings (circle);

    std::array<Sphere, 24> pose {};
    pose[0].x = 5.0f;
    pose[0].id = 40;
    pose[1].x = -0.5f;
    pose[1].id = 12;
    world->nextSphereId = 100;
    world->grabbedId = 3;
    world->pairSide[0][1] = 1;

    world->loadPoseSpheres (pose, 2, 3.0f, 720);
    EXPECT_FLOAT_EQ (world->chamber.radius, 2.9f);   // 3.0 is out of range
    EXPECT_EQ (world->sphereCount, 2);
    EXPECT_EQ (world->tick, 720u);
    // The next id follows from the loaded spheres, highest id 40 plus one, and not from the
    // earlier value of 100.
    EXPECT_EQ (world->nextSphereId, 41);
    EXPECT_EQ (world->grabbedId, 0);
    EXPECT_EQ (world->pairSide[0][1], 0);
    // The pose puts this sphere at x = 5, outside the circle, so it is pulled in until it touches:
    // 2.9 - 0.31 = 2.59.
    EXPECT_NEAR (world->spheres[0].x, 2.9f - 0.31f, 1.0e-5f);

    world->loadPoseSpheres (pose, 2, 2.0f, 0);
    EXPECT_FLOAT_EQ (world->chamber.radius, 2.0f);

    world->loadPoseSpheres (pose, 99, 2.0f, 0);   // a corrupt count cannot overrun the slots
    EXPECT_EQ (world->sphereCount, 24);
}

TEST_F (SphereWorldActions, LoadPoseSpheresRestartsTheHarmonographAtTheTick)
{
    world->resetScene (9);
    std::array<Sphere, 24> pose {};
    pose[0] = world->spheres[0];
    world->curveTrailCount = 50;

    world->loadPoseSpheres (pose, 1, 0.0f, 360);
    // The curve phases are computed from the tick instead of being stored in the pose. Tick 360 is
    // one second, so each phase advances by exactly its rate, w or 1.5 w, plus its starting
    // offset.
    const float w = 9.81f * 0.115f + 0.55f;
    EXPECT_EQ (world->curveTrailCount, 0);
    EXPECT_NEAR (world->curvePhaseA, std::remainder (w, 6.2831853f), 1.0e-5f);
    // About 3.467 before wrapping, which exceeds pi, so the stored phase is near -2.816.
    EXPECT_NEAR (world->curvePhaseB, std::remainder (w * 1.5f + 0.95f, 6.2831853f), 1.0e-5f);
    EXPECT_FLOAT_EQ (world->curveAmplitude, 1.0f);
}
