/*
 * Checks the optics room at two levels. The earlier tests hand a Setup to configure, which traces
 * the rays into a Heap, and then read back its segments, arrival times and time-ordered events.
 * The later ones drive the room through RoomFixture or Laboratory, where a pulse time moves along
 * that event list and parameter changes reach the heap only when a rebuild is permitted. State is
 * read after a block or run has been rendered, so the order of set, block and read matters
 * throughout.
 */
#include "processor/AllocationCounter.h"
#include "rooms/Laboratory.h"
#include "rooms/OpticsRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace kinetara::test
{
namespace
{
    using Heap = OpticsRoom::Heap;

    // Returns the heap after a first configure. A test that needs configure's own result must call
    // it again on this heap.
    std::unique_ptr<Heap> built (const OpticsRoom::Setup& setup)
    {
        auto heap = std::make_unique<Heap>();
        OpticsRoom::configure (*heap, setup);
        return heap;
    }

    // Fields not named here keep the Setup defaults, so the expected numbers in the tests below
    // also rest on those defaults.
    OpticsRoom::Setup setupFor (int shape, int rays = 16)
    {
        OpticsRoom::Setup s;
        s.shape = shape;
        s.rays = rays;
        return s;
    }

    // Stops at eventCount because slots past it do not belong to the current list.
    int countOf (const Heap& heap, EventKind kind)
    {
        int n = 0;
        for (int i = 0; i < heap.eventCount; ++i)
            n += heap.events[(size_t) i].event.is (kind) ? 1 : 0;
        return n;
    }

    double segmentLength (const OpticsRoom::RaySegment& s) { return std::hypot (s.x1 - s.x0, s.y1 - s.y0); }
} // namespace

// configure reports whether it rebuilt: an equal setup must return false, and a changed one true
// with a new event list.
TEST (OpticsRoom, RebuildsOnlyWhenTheSetupChanges)
{
    auto heap = built (setupFor (0));
    ASSERT_TRUE (heap->valid);
    const int events = heap->eventCount;
    ASSERT_GT (events, 0);

    EXPECT_FALSE (OpticsRoom::configure (*heap, setupFor (0)));

    auto receiver = setupFor (0);
    receiver.receiverMask = 1;
    receiver.receiverAX = 0.0f;
    receiver.receiverAY = 0.0f;   // the origin lies on many of the ellipse's chords
    EXPECT_TRUE (OpticsRoom::configure (*heap, receiver));
    EXPECT_GT (heap->eventCount, events);

    // NaN compares unequal even to itself, so a setup holding one never matches its stored copy.
    // The second call with the same setup therefore rebuilds too.
    auto notANumber = receiver;
    notANumber.loss = std::nanf ("");
    EXPECT_TRUE (OpticsRoom::configure (*heap, notANumber));
    EXPECT_TRUE (OpticsRoom::configure (*heap, notANumber));
}

// One ray makes the sideways and angular fan offsets vanish, leaving beam angle plus base. For the
// glass case that is 20 degrees, or 0.349 rad, plus 0.35, giving about 0.699 rad.
TEST (OpticsRoom, SingleRayLeavesAtTheBeamDirectionPlusTheShapesBase)
{
    struct Case { int shape; bool parallel; double base; };
    const Case cases[] {
        { 0, false, 0.0 },                          // closed mirror: 2 pi j / n for j = 0
        { 2, false, std::numbers::pi / 2.0 },       // corner: 0.08 o + pi / 2 with o = 0
        { 3, false, 0.35 },                         // glass
        { 3, true, std::numbers::pi / 2.0 },        // parallel beam
        { 4, false, std::numbers::pi / 2.0 },       // the parabola always sends a parallel beam
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        auto setup = setupFor (c.shape, 1);
        setup.parallel = c.parallel;
        setup.angle = 20.0f;
        const auto heap = built (setup);
        ASSERT_GT (heap->scene.segmentCount, 0);
        const auto& first = heap->scene.segments[0];
        const double expected = 20.0 * std::numbers::pi / 180.0 + c.base;
        const double angle = std::atan2 (first.y1 - first.y0, first.x1 - first.x0);
        // remainder folds the difference into -pi to pi, so two angles a full turn apart count as
        // the same direction.
        EXPECT_NEAR (std::remainder (angle - expected, 2.0 * std::numbers::pi), 0.0, 1e-5);
        EXPECT_FLOAT_EQ (first.x0, heap->scene.source.x);   // o = 0: no sideways offset
        EXPECT_FLOAT_EQ (first.y0, heap->scene.source.y);
    }
}

// Relies on the ellipse's property that a path from one focus to the wall and on to the other has
// the length of the major axis, whatever the starting angle.
TEST (OpticsRoom, FocusedEllipseArrivesOnlyAfterOneBounceAndMerges)
{
    const auto heap = built (setupFor (0));
    const auto& scene = heap->scene;
    EXPECT_FLOAT_EQ (scene.detector.x, 3.1618822f);

    // Every ray arrives, all after the same one-bounce path of 8 units (the major axis).
    ASSERT_EQ (scene.arrivalCount, 16);
    // Times are path length over a speed of 15: 8 / 15 is about 0.5333, while the straight run
    // between the foci, 6.324 units, would take only about 0.4216.
    for (int i = 0; i < scene.arrivalCount; ++i)
        EXPECT_NEAR (scene.arrivals[(size_t) i], 8.0 / 15.0, 2e-4);
    EXPECT_LT (scene.arrivalSpread, 2e-4f);

    // Ray 0 runs through the detector on its way to the wall: that straight path does not count.
    EXPECT_GT (scene.arrivals[0], (3.1618822f * 2.0f) / 15.0f);

    // Sixteen arrivals this close together must collapse into a single event, whose exact energy
    // and note are checked below.
    ASSERT_EQ (countOf (*heap, EventKind::optArrival), 1);
    for (int i = 0; i < heap->eventCount; ++i)
        if (const auto& e = heap->events[(size_t) i]; e.event.is (EventKind::optArrival))
        {
            EXPECT_EQ (e.event.energy, 12.0f);
            EXPECT_EQ (e.event.note, 72);
        }
}

// 180 degrees plus the corner's base of pi / 2 points the middle of the fan along negative y. A
// ray that hits nothing still gets one segment, cut off at 4.4 units.
TEST (OpticsRoom, CornerMissesRunOnAndEnd)
{
    auto setup = setupFor (2, 8);
    setup.angle = 180.0f;   // straight up and away from both arms
    const auto heap = built (setup);
    ASSERT_EQ (heap->scene.segmentCount, 8);   // one segment per ray
    for (int i = 0; i < heap->scene.segmentCount; ++i)
        EXPECT_NEAR (segmentLength (heap->scene.segments[(size_t) i]), 4.4, 1e-4);
    EXPECT_EQ (countOf (*heap, EventKind::optReflect), 0);
}

// With equal indices on both sides the surface is still crossed, so refract events are expected
// although the direction does not change.
TEST (OpticsRoom, GlassOfIndexOneNeitherReflectsNorBends)
{
    auto setup = setupFor (3, 6);
    setup.glassIndex = 1.0f;
    setup.loss = 0.0f;
    const auto heap = built (setup);
    const auto& scene = heap->scene;
    EXPECT_EQ (countOf (*heap, EventKind::optReflect), 0);
    EXPECT_GT (countOf (*heap, EventKind::optRefract), 0);

    // Each ray's segments line up on one straight line.
    for (int i = 1; i < scene.segmentCount; ++i)
    {
        const auto& a = scene.segments[(size_t) i - 1];
        const auto& b = scene.segments[(size_t) i];
        // Neighbouring slots can belong to different rays, and the joint between two rays says
        // nothing about bending.
        if (a.ray != b.ray)
            continue;
        // Divided by both lengths, the cross product is the sine of the angle between the
        // segments, so the tolerance of 1e-4 is about 1e-4 rad.
        const double cross = (a.x1 - a.x0) * (b.y1 - b.y0) - (a.y1 - a.y0) * (b.x1 - b.x0);
        EXPECT_NEAR (cross / (segmentLength (a) * segmentLength (b)), 0.0, 1e-4);
    }

    // A real glass does both.
    setup.glassIndex = 1.5f;
    // Only the index differs from the first build; the loss is still zero.
    const auto glass = built (setup);
    EXPECT_GT (countOf (*glass, EventKind::optReflect), 0);
}

// Large ray counts with both receivers placed push the lists towards their fixed capacities. Equal
// times are allowed, so the order is non-decreasing rather than strict.
TEST (OpticsRoom, ListIsSortedAndFitsItsSlots)
{
    struct Case { int shape; int rays; bool parallel; };
    const Case cases[] { { 3, 96, false }, { 3, 96, true }, { 5, 96, false }, { 8, 96, true }, { 4, 40, false }, { 1, 1, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        auto setup = setupFor (c.shape, c.rays);
        setup.parallel = c.parallel;
        setup.receiverMask = 3;
        setup.receiverAX = -1.0f;
        setup.receiverBX = 1.0f;
        const auto heap = built (setup);
        EXPECT_LE (heap->eventCount, OpticsRoom::maxEvents);
        EXPECT_LE (heap->scene.segmentCount, OpticsRoom::maxSegments);
        for (int i = 1; i < heap->eventCount; ++i)
            ASSERT_LE (heap->events[(size_t) i - 1].time, heap->events[(size_t) i].time);
        for (int i = 0; i < heap->eventCount; ++i)
            ASSERT_TRUE (OpticsRoom::bounds.contains (heap->events[(size_t) i].event.x, heap->events[(size_t) i].event.y));
    }
}

// The heap is created before the counter starts, so its own allocation is not counted. The angle
// changes between the calls because an unchanged setup would skip the second rebuild.
TEST (OpticsRoom, RebuildingDoesNotAllocate)
{
    auto heap = std::make_unique<Heap>();
    auto setup = setupFor (3, 96);
    kinetara::testing::CountAllocationsOnThisThread allocations;
    OpticsRoom::configure (*heap, setup);
    setup.angle = 3.0f;
    OpticsRoom::configure (*heap, setup);
    EXPECT_EQ (allocations.count(), 0);
}

TEST (OpticsRoom, OneSampleSoundsAtMostABatch)
{
    // A sample stretched by the time scale over the whole pulse of a dense glass: only the list's
    // first events sound, in list order.
    const auto heap = built (setupFor (3, 96));
    ASSERT_GT (heap->eventCount, EventBatch::capacity);

    OpticsRoom::Parameters p;
    OpticsRoom::State state;
    double accumulator = 0.0;
    EventBatch out;
    RoomSampleTick sample;
    // At 48 kHz this factor stretches one sample to 100 seconds.
    sample.timeScale = 48000.0f * 100.0f;
    OpticsRoom::tickSample ({ p, state, accumulator }, *heap, sample, out);
    ASSERT_EQ (out.count, EventBatch::capacity);
    // Matching energies slot by slot shows that the overflow is dropped from the end of the list,
    // not from its start.
    for (int i = 0; i < out.count; ++i)
        EXPECT_EQ (out.events[(size_t) i].energy, heap->events[(size_t) i].event.energy);
    // The list is sorted, so no event precedes the first one; finding it here means the upper end
    // of the interval is inclusive.
    EXPECT_TRUE (OpticsRoom::hasEventsBetween (*heap, -0.001, (double) heap->events[0].time));
    EXPECT_FALSE (OpticsRoom::hasEventsBetween (*heap, -1.0, -0.5));
}

// The pulse time must stop just past the end, by less than a millisecond, although the run goes on
// for two more seconds.
TEST (OpticsRoom, PulseWithoutLoopEndsAfterTheTailAndWaitsForALaunch)
{
    RoomFixture fixture (OpticsRoom::index);
    fixture.set (param::optLoop, 0.0f);
    fixture.block (64);
    const auto& lab = fixture.laboratory();
    const double end = lab.heap<OpticsRoom>().scene.pulseLength + OpticsRoom::tail;

    const auto first = fixture.run (end + 2.0);
    ASSERT_FALSE (first.events.empty());
    EXPECT_GT (lab.states().of<OpticsRoom>().pulseTime, end);
    EXPECT_LT (lab.states().of<OpticsRoom>().pulseTime, end + 1e-3);
    EXPECT_TRUE (fixture.run (3.0).events.empty());

    // A note launches the next pulse.
    const double now = (double) fixture.samplesRun() / RoomFixture::rate;
    const TimedNote note[] { { 60, now + 0.1 } };
    // The note comes 0.1 s into this run, so a whole pulse and its tail fit with 0.9 s to spare,
    // and the event count must match the first pulse.
    EXPECT_EQ (fixture.run (end + 1.0, note).events.size(), first.events.size());
}

// The parameter changes at once, but the heap's setup keeps the old angle until a permit. The two
// blocks after the change span 576 samples, less than the 800 between permits, so the starting
// point on the clock has to be chosen first.
TEST (OpticsRoom, MovedParameterRebuildsAtTheNextPermitOnly)
{
    RoomFixture fixture (OpticsRoom::index);
    fixture.run (1.0);
    const auto& heap = fixture.laboratory().heap<OpticsRoom>();
    ASSERT_EQ (heap.setup.angle, 0.0f);

    // The display clock permits a rebuild every 800 samples at 48 kHz; find where one was granted.
    while (fixture.laboratory().states().displayClock < 0.5)
        fixture.block (16);
    fixture.set (param::optAngle, 30.0f);
    fixture.block (64);
    EXPECT_EQ (heap.setup.angle, 0.0f);
    EXPECT_EQ (fixture.laboratory().parameters<OpticsRoom>().angle, 30.0f);
    fixture.block (512);   // a permit is granted in this render
    fixture.block (64);
    EXPECT_EQ (heap.setup.angle, 30.0f);
}

// The pulse time starts at 1.25 as a marker: a relaunch replaces it with -0.001, while rooms 5 and
// 7 must leave it alone.
TEST (OpticsRoom, CodeZeroRelaunchesThePulseFromRoomsWithoutAnActionOfTheirOwn)
{
    struct Case { int room; bool relaunches; };
    const Case cases[] { { 0, true }, { 3, true }, { 4, true }, { 6, true }, { 5, false }, { 7, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        Laboratory lab;
        lab.states().of<OpticsRoom>().pulseTime = 1.25;
        lab.setActiveRoom (c.room);
        lab.handleCommand ({ 0 });
        EXPECT_EQ (lab.states().of<OpticsRoom>().pulseTime, c.relaunches ? -0.001 : 1.25);
    }

    // A code the room does not take changes nothing.
    RoomFixture fixture (OpticsRoom::index);
    fixture.run (1.0);
    const auto before = fixture.digest();
    fixture.laboratory().handleCommand ({ 7 });
    // No block is rendered between the two digests, so any difference could come only from the
    // command.
    EXPECT_EQ (fixture.digest(), before);
}

TEST (OpticsRoom, ModelCarriesTheSceneAndTheSharedBlock)
{
    RoomFixture fixture (OpticsRoom::index);
    fixture.set (param::optBeads, 1.0f);
    fixture.run (1.0);
    // Marking the scene dirty before the block makes the published model pick up the current
    // scene.
    fixture.soundEngine().changes().sceneDirty = true;
    fixture.block (64);
    const auto& model = fixture.publishedModel();
    const auto& heap = fixture.laboratory().heap<OpticsRoom>();
    EXPECT_EQ (model.section<OpticsRoom>().view.segmentCount, heap.scene.segmentCount);
    EXPECT_EQ (model.section<OpticsRoom>().view.outlineCount, 128);
    EXPECT_TRUE (model.sharedView<OpticsRoom>().beads);
    EXPECT_FLOAT_EQ (model.sharedView<OpticsRoom>().pulseTime, (float) fixture.laboratory().states().of<OpticsRoom>().pulseTime);

    // Another room's model leaves the shared block at its defaults.
    fixture.choose (5);
    fixture.run (0.1);
    fixture.soundEngine().changes().sceneDirty = true;
    fixture.block (64);
    // The beads parameter was set to 1 above and is not set back, so false here comes from the
    // block's default and not from the parameter.
    EXPECT_FALSE (fixture.publishedModel().sharedView<OpticsRoom>().beads);
    EXPECT_EQ (fixture.publishedModel().section<OpticsRoom>().view.segmentCount, 0);
}
} // namespace kinetara::test
