/*
 * Exercises RocheRoom on three levels: its static functions on a bare heap block, whole runs
 * through RoomFixture, and the room table's per-sample entry inside a Laboratory. The direct tests
 * share one path: settings builds a parameter record with its orbit, started lays out a fresh pile
 * from it, and stepGrains or tick advances that pile in place. Because the simulation state sits
 * in the heap block, a test can read grains, bonds and flags after the steps and compare them with
 * what the steps reported. The orbit travels inside the parameters, so configure has to run before
 * the first step.
 */
#include "rooms/Laboratory.h"
#include "rooms/RocheRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace kinetara::test
{
namespace
{
    using Room = RocheRoom;

    // The distance and cohesion go in before configure is called, since it is handed the whole
    // record and its result is stored back into that record. Tests then pass p.orbit to the steps
    // as it stands.
    Room::Parameters settings (float distance, float cohesion = 0.0f)
    {
        Room::Parameters p;
        p.distance = distance;
        p.cohesion = cohesion;
        p.orbit = Room::configure (p);
        return p;
    }

    Room::Heap started (const Room::Parameters& p)
    {
        Room::Heap heap;
        Room::restart (heap, p);
        return heap;
    }

    int eventsOf (const RoomRun& run, EventKind kind)
    {
        int n = 0;
        for (const auto& e : run.events)
            n += e.kind == kindNumber (kind);
        return n;
    }
} // namespace

TEST (RocheRoom, RestartBuildsTheHexagonalPileWithItsBonds)
{
    const auto p = settings (2.18f);
    auto heap = started (p);
    // A hexagon of 4 rings around a centre has 1 + 6 + 12 + 18 + 24 = 61 places and 9 * 16 + 3 * 4
    // = 156 pairs of direct neighbours, one bond for each pair.
    EXPECT_EQ (heap.bondCount, 156);
    EXPECT_EQ (heap.runCounter, 1);
    EXPECT_EQ (heap.grains[0].x, 0.0f);
    EXPECT_EQ (heap.grains[0].y, 0.0f);
    // Every grain at least one spacing from every other; the pile reaches 4 spacings.
    double widest = 0.0;
    for (int a = 0; a < Room::grainCount; ++a)
    {
        widest = std::max (widest, std::hypot ((double) heap.grains[(size_t) a].x, (double) heap.grains[(size_t) a].y));
        for (int b = a + 1; b < Room::grainCount; ++b)
            EXPECT_GT (std::hypot (heap.grains[(size_t) b].x - heap.grains[(size_t) a].x, heap.grains[(size_t) b].y - heap.grains[(size_t) a].y), 0.2222);
    }
    EXPECT_NEAR (widest, 4 * Room::spacing, 1e-5);

    // The run counter survives a restart; the rest starts again.
    heap.time = 3.0;
    Room::restart (heap, p);
    EXPECT_EQ (heap.runCounter, 2);
    EXPECT_EQ (heap.time, 0.0);
}

TEST (RocheRoom, GatesFollowTheHillRadius)
{
    // The expected values follow distance * cbrt (density / 3) * gate. For the first row that is
    // 2.18 * 0.6097 = 1.329. Doubling the distance or the gate doubles the result, while density
    // enters by its cube root: 2.4 / 0.68 = 3.53 gives a factor of 1.5225, hence 2.0237.
    const struct
    {
        float distance, density, gate;
        double expected;
    } cases[] {
        { 2.18f, 0.68f, 1.0f, 1.3292 },   // the defaults: about 1.33 satellite radii
        { 2.18f, 0.68f, 2.0f, 2.6584 },
        { 4.36f, 0.68f, 1.0f, 2.6584 },
        { 2.18f, 2.4f, 1.0f, 2.0237 },
    };
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.distance = c.distance;
        p.density = c.density;
        p.gate = c.gate;
        // The orbit is derived again for each case, after density and gate are in place, because
        // the defaults it would otherwise come from differ from the case.
        p.orbit = Room::configure (p);
        EXPECT_NEAR (Room::gateDistance (p), c.expected, 1e-3) << c.distance << " " << c.density << " " << c.gate;
    }
}

TEST (RocheRoom, BondsActOnlyWithCohesion)
{
    // Far inside the limit the pile is torn: without cohesion the bonds neither hold nor snap.
    for (const float cohesion : { 0.0f, 0.3f })
    {
        SCOPED_TRACE (cohesion);
        const auto p = settings (1.2f, cohesion);
        auto heap = started (p);
        int snapped = 0;
        for (int i = 0; i < 4000; ++i)
            snapped += Room::stepGrains (heap, p, p.orbit).bondsSnapped;
        int broken = 0;
        for (std::int64_t k = 0; k < heap.bondCount; ++k)
            broken += heap.bonds[(size_t) k].broken;
        // The snaps reported step by step must add up to the bonds marked broken at the end. A
        // bond that was reported twice, or that mended after its report, would make the two counts
        // differ.
        EXPECT_EQ (broken, snapped);
        if (cohesion == 0.0f)
            EXPECT_EQ (broken, 0);
        else
            EXPECT_GT (broken, 0);
    }
}

TEST (RocheRoom, CohesionHoldsWhatContactsAloneLetGo)
{
    // Just inside the limit, strong bonds keep the pile larger than a loose one.
    const auto loose = settings (2.0f, 0.0f), bonded = settings (2.0f, 1.0f);
    auto a = started (loose), b = started (bonded);
    for (int i = 0; i < 6000; ++i)
    {
        Room::stepGrains (a, loose, loose.orbit);
        Room::stepGrains (b, bonded, bonded.orbit);
    }
    // Both piles have taken the same number of steps here. The check allows equality, so it also
    // passes when cohesion makes no difference to the largest cluster by this time.
    EXPECT_GE (Room::buildDisplay (b, bonded, bonded.orbit).largest, Room::buildDisplay (a, loose, loose.orbit).largest);
}

TEST (RocheRoom, EachGrainCrossesEachGateOnce)
{
    const auto p = settings (1.2f);
    auto heap = started (p);
    int nearCrossings = 0, farCrossings = 0;
    for (int i = 0; i < 8000; ++i)
    {
        const auto step = Room::stepGrains (heap, p, p.orbit);
        nearCrossings += step.nearCrossings;
        farCrossings += step.farCrossings;
    }
    int nearFlags = 0, farFlags = 0;
    for (const auto& g : heap.grains)
    {
        nearFlags += (g.gateFlags & Room::nearGate) != 0;
        farFlags += (g.gateFlags & Room::farGate) != 0;
    }
    EXPECT_GT (nearCrossings, 0);
    EXPECT_GT (farCrossings, 0);
    // The steps report crossings as they happen, while a grain's gateFlags can hold one bit per
    // gate. A grain that drifted back and was counted again would raise the sum but not the number
    // of flags, so equality means one report per grain and gate.
    EXPECT_EQ (nearCrossings, nearFlags);
    EXPECT_EQ (farCrossings, farFlags);
}

TEST (RocheRoom, PileOutsideTheLimitStaysWhole)
{
    const auto p = settings (4.5f);
    auto heap = started (p);
    for (int i = 0; i < 6000; ++i)
        Room::tick (heap, p, p.orbit, 60);
    EXPECT_EQ (heap.fragmented, 0);
    EXPECT_EQ (Room::buildDisplay (heap, p, p.orbit).largest, Room::grainCount);
}

// The cluster countdown starts at 0 after a restart; the break must still be heard, and only once.
TEST (RocheRoom, MainClusterBreaksOnceInsideTheLimit)
{
    RoomFixture fixture (Room::index);
    fixture.set (param::rocheDistance, 1.2f);
    const auto run = fixture.run (20.0);
    EXPECT_EQ (eventsOf (run, EventKind::rocheFragment), 1);
    EXPECT_GT (eventsOf (run, EventKind::rocheNear), 0);
    EXPECT_GT (eventsOf (run, EventKind::rocheFar), 0);
}

TEST (RocheRoom, EachNoteGivesOneDisturbance)
{
    RoomFixture fixture (Room::index);
    const TimedNote notes[] { { 60, 0.5, 100 }, { 66, 3.0, 60 }, { 64, 12.0, 127 } };
    const auto run = fixture.run (20.0, notes);
    EXPECT_EQ (eventsOf (run, EventKind::rocheKick), 3);
}

TEST (RocheRoom, DisturbancePushesAlongTheSector)
{
    const auto p = settings (2.18f);
    // Codes 62 and 63 take the same point but push in opposite directions along it. The event's x
    // is the clamped command x times 2.2: 0.5 gives 1.1, and -3 is first held at -1 and gives
    // -2.2.
    const struct
    {
        int code;
        float x, y;
        double sign;       // along the offset
        float eventX;
    } cases[] {
        { 62, 0.5f, 0.0f, 1.0, 1.1f },
        { 63, 0.5f, 0.0f, -1.0, 1.1f },
        { 62, -3.0f, 0.0f, 1.0, -2.2f },   // x clamps at one satellite radius
        { 0, 0.0f, 0.0f, 1.0, 0.0f },      // the default push sits above the centre
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        auto heap = started (p);
        auto params = p;
        double accumulator = 0.0;
        Room::State state;
        RoomRefs<Room> room { params, state, accumulator, &heap };
        RoomCommand command;
        command.code = c.code;
        command.x = c.x;
        command.y = c.y;
        command.root = 48;
        ShortEventBatch out;
        Room::onCommand (room, command, out);
        ASSERT_EQ (out.count, 1);
        EXPECT_EQ (out.events[0].kind, kindNumber (EventKind::rocheKick));
        EXPECT_NEAR (out.events[0].x, c.eventX, 1e-5);
        EXPECT_EQ (out.events[0].note, 108);   // root + 60 clamps at the top
        // The centre grain moves along the push's direction.
        const double dirX = c.code == 0 ? 0.0 : (c.x > 0 ? 1.0 : -1.0) * c.sign;
        const double dirY = c.code == 0 ? 1.0 : 0.0;
        const double along = heap.grains[0].vx * dirX + heap.grains[0].vy * dirY;
        EXPECT_GT (along, 0.0);
    }
}

TEST (RocheRoom, NonFiniteCommandPointsChangeNothing)
{
    const auto p = settings (2.18f);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int code;
        float x, y;
    } cases[] { { 62, nan, 0.2f }, { 62, 0.2f, inf }, { 63, -inf, 0.0f }, { 63, nan, nan } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        auto heap = started (p);
        const auto before = heap;
        auto params = p;
        double accumulator = 0.0;
        Room::State state;
        RoomRefs<Room> room { params, state, accumulator, &heap };
        RoomCommand command;
        command.code = c.code;
        command.x = c.x;
        command.y = c.y;
        ShortEventBatch out;
        Room::onCommand (room, command, out);
        EXPECT_EQ (out.count, 0);
        // A byte comparison covers the whole block at once, so a changed velocity, bond or counter
        // would show even though no event was reported.
        EXPECT_EQ (std::memcmp (&before, &heap, sizeof (heap)), 0);
    }
}

TEST (RocheRoom, ClockRunsAtMostOneStepASampleAndAtMost720ASecond)
{
    // A clock of 2.4 gives 400 steps a second, or 166.7 per unit, so 0.12 gives 20. At 4.2 and
    // time scale 10 the same rule would ask for 7000, which the limit holds to 720.
    const struct
    {
        float clock, timeScale;
        int steps;
    } cases[] { { 2.4f, 1.0f, 400 }, { 4.2f, 10.0f, 720 }, { 0.12f, 1.0f, 20 } };
    for (const auto& c : cases)
    {
        auto p = settings (4.5f);
        p.clock = c.clock;
        Laboratory lab;
        lab.parameters<Room>() = p;
        auto& heap = lab.heap<Room>();
        heap = started (p);
        RoomSampleTick sample;
        sample.timeScale = c.timeScale;
        EventBatch out;
        // The batch is emptied after each sample, so events from earlier samples cannot fill it
        // during the 48,000 calls.
        for (int i = 0; i < 48000; ++i, out.count = 0)
            roomRow (Room::index).tickSample (lab, sample, out);
        // Dividing the simulated time by the step length recovers the number of steps. One step of
        // tolerance covers the fraction still waiting in the accumulator.
        EXPECT_NEAR (heap.time / Room::stepTime, c.steps, 1.0) << c.clock;
    }
}
} // namespace kinetara::test
