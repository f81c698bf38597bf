#include "editor/StageFixture.h"

#include <algorithm>

namespace kinetara::test
{
TEST_F (StageTest, MapsTheWorldIntoTheInsetRectangle)
{
    const auto r = stage->worldBounds();
    EXPECT_EQ (r, juce::Rectangle<float> (24.0f, 43.0f, 952.0f, 514.0f));
    EXPECT_NEAR (stage->worldScale(), 514.0f / 6.2f, 1.0e-4f);
    EXPECT_EQ (stage->worldToView ({}), juce::Point<float> (500.0f, 300.0f));

    const Vec2 w = stage->viewToWorld (stage->worldToView ({ 1.25f, -2.0f }));
    EXPECT_NEAR (w.x, 1.25f, 1.0e-5f);
    EXPECT_NEAR (w.y, -2.0f, 1.0e-5f);

    stage->setBounds (0, 0, 40, 40);   // too small to show the world: no division by zero
    EXPECT_EQ (stage->worldScale(), 0.0f);
    EXPECT_EQ (stage->viewToWorld ({ 10.0f, 10.0f }), Vec2 {});
}

TEST_F (StageTest, SphereHitTestTakesTheNearestWithinSevenPixelsOfTheRim)
{
    addSphere (0.0f, 0.0f, 1);
    addSphere (1.0f, 0.0f, 2);
    addSphere (0.5f, 0.0f, 3);
    snap->spheres[2].radius = 0.1f;
    show();
    const float s = stage->worldScale();
    const auto c = stage->worldToView ({});

    struct Case { float dx; int slot; };
    const Case cases[] {
        { 0.0f, 0 },
        { -(0.31f * s + 6.9f), 0 },               // just inside the slack
        { -(0.31f * s + 7.5f), -1 },              // just beyond it
        { 0.5f * s, 2 },                          // small sphere 3, nearest although 1 and 2 reach it
        { 0.75f * s, 1 },                         // equal distance to 2 and 3: the earlier slot wins
    };
    for (const auto& k : cases)
        EXPECT_EQ (stage->sphereAt (c + juce::Point<float> (k.dx, 0.0f)), k.slot) << k.dx;
}

TEST_F (StageTest, TrailsFollowSpheresAndAreClearedByGenerationAndChamber)
{
    addSphere (0.0f, 0.0f, 5);
    snap->eventCounter = 3;
    for (int j = 1; j <= 3; ++j)
        snap->events[(size_t) j].sequence = j;
    show();
    ASSERT_EQ (stage->sphereTrails()[0].id, 5);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);

    // 0.015 per update adds a point only once 0.02 has accumulated from the latest stored point.
    for (const float x : { 0.015f, 0.03f, 0.045f, 0.06f })
    {
        snap->spheres[0].x = x;
        show();
    }
    EXPECT_EQ (stage->sphereTrails()[0].count, 3);   // 0, 0.03, 0.06

    // Chamber preset changes: trails go, events stay.
    snap->shape = 3;
    show();
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);
    EXPECT_EQ (stage->eventStamps()[2].event.sequence, 2);

    // New log generation: trails and events go even with the same spheres.
    snap->clearCounter = 2;
    snap->eventCounter = 0;
    show();
    EXPECT_EQ (stage->eventStamps()[2].event.sequence, 0);
    EXPECT_EQ (stage->eventStamps()[2].event.side, -1);
    EXPECT_EQ (stage->eventStamps()[2].event.tag, -1);
    EXPECT_EQ (stage->lastSeenEventSequence(), 0u);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);

    // A removed sphere loses its trail; a new one takes the first free slot.
    snap->spheres[0] = sphereAt (1.0f, 1.0f, 9);
    show();
    EXPECT_EQ (stage->sphereTrails()[0].id, 9);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);
}

TEST_F (StageTest, TwentyFifthSphereIdWaitsForAFreeTrail)
{
    for (int i = 0; i < 24; ++i)
        addSphere ((float) i * 0.1f - 1.2f, 0.0f, i + 1);
    show();
    snap->spheres[23].id = 25;   // the 24th leaves, the 25th arrives in its slot
    show();
    int found = 0;
    for (const auto& t : stage->sphereTrails())
        found += t.id == 25 ? 1 : 0;
    EXPECT_EQ (found, 1);   // the freed trail of id 24 went to it within the same update
}

TEST_F (StageTest, AJumpInTheEventCountTakesOnlyTheNewest32)
{
    snap->eventCounter = 100;
    for (int j = 69; j <= 100; ++j)
        snap->events[(size_t) (j % 32)].sequence = j;
    show();
    EXPECT_EQ (stage->lastSeenEventSequence(), 100u);
    std::vector<std::int64_t> seen;
    for (const auto& stamp : stage->eventStamps())
        seen.push_back (stamp.event.sequence);
    std::sort (seen.begin(), seen.end());
    EXPECT_EQ (seen.front(), 69);
    EXPECT_EQ (seen.back(), 100);
    for (int j = 69; j <= 100; ++j)
        EXPECT_EQ (stage->eventStamps()[(size_t) (j % 32)].event.sequence, j);
}

TEST (StageTrailWalk, StopsAtTheFirstFadedSegment)
{
    Stage::SphereTrail trail;
    trail.id = 1;
    const double times[] { 0.0, 500.0, 800.0, 900.0, 1000.0 };   // oldest to newest
    for (const double t : times)
    {
        trail.points[(size_t) trail.head] = { (float) t, 0.0f, t };
        trail.head = (trail.head + 1) % Stage::trailLength;
        ++trail.count;
    }

    struct Case { double now, fade; int segments; float newestFade; };
    const Case cases[] {
        { 1000.0, Stage::trailFadeMs, 2, (float) (1.0 - 100.0 / 430.0) },    // cut where the older end (500) is too old
        { 1300.0, Stage::trailFadeMs, 1, (float) (1.0 - 400.0 / 430.0) },
        { 1400.0, Stage::trailFadeMs, 0, 0.0f },
        { 1000.0, Stage::harmonographTrailFadeMs, 4, (float) (1.0 - 100.0 / 4000.0) },
    };
    for (const auto& c : cases)
    {
        int segments = 0;
        float first = 0.0f;
        Stage::walkTrail (trail, c.now, c.fade, [&] (const Stage::TrailPoint& older, const Stage::TrailPoint& newer, float m)
        {
            EXPECT_LT (older.time, newer.time);
            if (segments++ == 0)
                first = m;
        });
        EXPECT_EQ (segments, c.segments) << c.now;
        if (c.segments > 0)
        {
            EXPECT_NEAR (first, c.newestFade, 1.0e-6f);
        }
    }

    // The ring wraps: the walk still runs newest to oldest across index 0.
    Stage::SphereTrail wrapped;
    wrapped.count = Stage::trailLength;
    wrapped.head = 3;
    for (int i = 0; i < Stage::trailLength; ++i)
        wrapped.points[(size_t) i].time = 10'000.0 + (double) ((i - 3 + Stage::trailLength) % Stage::trailLength);
    int segments = 0;
    Stage::walkTrail (wrapped, 10'000.0 + 179.0, 1.0e6, [&] (auto&, auto&, float) { ++segments; });
    EXPECT_EQ (segments, Stage::trailLength - 1);
}
} // namespace kinetara::test
