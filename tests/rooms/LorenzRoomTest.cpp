/*
 * Tests the Lorenz room at two levels. The first tests call tick on bare state and parameter
 * records and look at the crossings of the section plane, which become sound events, and at how
 * the two trajectories part. The last one goes through RoomFixture to see which parameter changes
 * restart the room. A restart has to come before the first tick, unless a test places the
 * trajectory itself.
 */
#include "rooms/Laboratory.h"
#include "rooms/LorenzRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kinetara::test
{
namespace
{
    // Must agree with the 360 ticks per second that run uses to turn seconds into steps.
    constexpr float dt = 1.0f / 360.0f;

    std::vector<SoundEvent> run (LorenzRoom::State& s, const LorenzRoom::Parameters& p, double seconds, int root = 0)
    {
        // Each batch is a fixed array of which only the first count entries are events, so just
        // those are appended. The state is left where it stopped, and a second call carries on
        // from there.
        std::vector<SoundEvent> heard;
        for (int i = 0; i < (int) (seconds * 360.0); ++i)
        {
            const auto batch = LorenzRoom::tick (s, p, dt, root);
            heard.insert (heard.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return heard;
    }

    double distance (const LorenzRoom::Point& a, const LorenzRoom::Point& b)
    {
        return std::hypot (a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
} // namespace

TEST (LorenzRoom, CoincidentTrajectoriesSoundTogetherAnOctaveApart)
{
    LorenzRoom::Parameters p;
    LorenzRoom::State s;
    // With no separation both trajectories start at one point and go through the same arithmetic,
    // so they stay equal and cross the plane in the same tick. That is why events come in pairs, A
    // before B.
    LorenzRoom::restart (s, 0.0f);
    const auto heard = run (s, p, 20.0, 3);
    ASSERT_FALSE (heard.empty());
    // The loop below reads entry i + 1, so an odd count has to stop the test first.
    ASSERT_EQ (heard.size() % 2, 0u);
    for (size_t i = 0; i < heard.size(); i += 2)
    {
        EXPECT_EQ (heard[i].kind, kindNumber (EventKind::lorenzA));
        EXPECT_EQ (heard[i + 1].kind, kindNumber (EventKind::lorenzB));
        EXPECT_EQ (heard[i + 1].note - heard[i].note, 12);
        EXPECT_EQ (heard[i].x, heard[i + 1].x);
        // The height reported is that of the section plane, not the trajectory's own height after
        // the step.
        EXPECT_FLOAT_EQ (heard[i].y, (26.0f - p.section) / 9.4f);
        EXPECT_EQ (heard[i].energy, 3.2f);
        EXPECT_EQ (heard[i].speed, 3.2f);
    }

    // Trajectory B switched off still runs, but is silent.
    p.second = false;
    LorenzRoom::restart (s, 0.0f);
    for (const auto& e : run (s, p, 20.0))
        EXPECT_EQ (e.kind, kindNumber (EventKind::lorenzA));
    // Zero distance shows that B took the same steps as A; a B that had stood still would be far
    // away by now.
    EXPECT_EQ (distance (s.a, s.b), 0.0);
}

TEST (LorenzRoom, StartsASmallDistanceApartAndDrifts)
{
    LorenzRoom::Parameters p;
    LorenzRoom::State s;
    LorenzRoom::restart (s, p.separation);
    EXPECT_DOUBLE_EQ (distance (s.a, s.b), (double) p.separation);
    run (s, p, 40.0);
    // Nearby Lorenz trajectories part roughly exponentially, so 40 s is plenty to grow past 1. The
    // step counter grows by one per tick: 40 * 360 = 14400.
    EXPECT_GT (distance (s.a, s.b), 1.0);
    EXPECT_EQ (s.steps, 40 * 360);
}

TEST (LorenzRoom, OnlyUpwardCrossingsSound)
{
    // One step from just above the plane down through it, and one from just below up through it.
    LorenzRoom::Parameters p;
    p.second = false;
    const struct
    {
        double z;
        bool sounds;
    } cases[] { { 27.05, false }, { 26.95, true } };
    for (const auto& c : cases)
    {
        LorenzRoom::State s;
        // At x = y = 1 the height falls (x y < beta z); at x = y = 10 it rises.
        const double xy = c.sounds ? 10.0 : 1.0;
        s.a = { xy, xy, c.z };
        // The step of 0.1 is 36 times the usual tick, enough to cross a gap of about 0.05 at once.
        // With beta = 8/3, for example, the height changes at 1 - 72.1 = -71.1 in the first case
        // and at 100 - 71.9 = 28.1 in the second.
        const auto batch = LorenzRoom::tick (s, p, 0.1f, 0);
        // Confirms the final side of the plane first, since a count of 0 would also result from
        // never reaching it.
        EXPECT_EQ (s.a[2] >= p.section, c.sounds) << "the step passes the plane";
        EXPECT_EQ (batch.count, c.sounds ? 1 : 0) << c.z << " -> " << s.a[2];
    }
}

TEST (LorenzRoom, ScaleDegreesClampAtBothEnds)
{
    const struct
    {
        double x;
        // The values fit floor((x + 24) / 7) held to 0..6: -17 gives 1, 0 gives 3, and 25 gives 7,
        // which becomes 6. Converting 1e300 or NaN to int is undefined in C++, so both need
        // handling before the conversion.
        int degree;
    } cases[] {
        { -30.0, 0 }, { -24.0, 0 }, { -17.0, 1 }, { 0.0, 3 }, { 24.99, 6 }, { 25.0, 6 }, { 1e300, 6 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LorenzRoom::degreeAt (c.x), c.degree) << c.x;
}

// Only the separation restarts; the other parameters change the motion in place. The restart
// counter survives a reset of all rooms, which restarts the room once more.
TEST (LorenzRoom, OnlyTheSeparationRestartsAndTheCounterSurvivesAReset)
{
    RoomFixture fixture (LorenzRoom::index);
    fixture.run (1.0);
    const auto& lab = fixture.laboratory();
    // A reference into the live room, so later reads see the state after each block.
    const auto& state = lab.states().of<LorenzRoom>();
    const auto started = state.restarts;
    ASSERT_GE (started, 1);

    for (const auto parameter : { param::lorenzRho, param::lorenzSigma, param::lorenzSection, param::lorenzRotation })
    {
        fixture.set (parameter, fixture.get (parameter) + 1.0f);
        fixture.block (64);
    }
    EXPECT_EQ (state.restarts, started);
    // About 360 ticks have passed. A restart would have set the steps back, as the separation
    // change below does.
    EXPECT_GT (state.steps, 300);

    fixture.set (param::lorenzSeparation, 0.05f);
    fixture.block (64);
    EXPECT_EQ (state.restarts, started + 1);
    EXPECT_LT (state.steps, 10);

    // The time is that of the samples already run, so the reset falls at the start of the next
    // run. The count then stands two above the start: one for the separation, one for the reset.
    const TimedCommand reset[] { { 1, fixture.samplesRun() / RoomFixture::rate } };
    fixture.run (0.5, {}, reset);
    EXPECT_EQ (state.restarts, started + 2);
}
} // namespace kinetara::test
