/*
 * Checks the lens solver against its own forward map, then the queue that turns solved images into
 * timed sounds. Parameters come from two helpers that place the source either freely or at a given
 * number of Einstein radii. flashSource solves the images and queues one arrival for each that
 * finds room, and tick counts the delays down and emits an event as each falls due, so a flash has
 * to come before the ticks that are listened to.
 */
#include "rooms/GravlensRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    // The lens sits off the origin on purpose: a solver that left out the lens position would pass
    // with a centred one but fails here.
    GravlensRoom::Parameters lens (int profile, float core, float sourceX, float sourceY = 0.0f)
    {
        GravlensRoom::Parameters p;
        p.profile = profile;
        p.core = core;
        p.sourceX = sourceX;
        p.sourceY = sourceY;
        p.lensX = 0.1f;
        p.lensY = -0.2f;
        return p;
    }

    // A source `u` Einstein radii from the lens, along a slant.
    GravlensRoom::Parameters at (int profile, float core, double u)
    {
        // The Einstein angle is measured before the source is placed, so it must not depend on the
        // source position. The offsets 0.6 and 0.8 form a unit vector, which makes the distance
        // exactly u * thetaE.
        auto p = lens (profile, core, 0.0f);
        const double thetaE = GravlensRoom::measure (p);
        p.sourceX = (float) (p.lensX + 0.6 * u * thetaE);
        p.sourceY = (float) (p.lensY - 0.8 * u * thetaE);
        return p;
    }
} // namespace

TEST (GravlensRoom, ImagesSolveTheLensEquationInDelayOrder)
{
    const struct
    {
        const char* what;
        GravlensRoom::Parameters p;
        int count;
    } cases[] {
        { "point mass at u = 1", at (0, 0.27f, 1.0), 2 },
        { "point mass far out", at (0, 0.27f, 4.0), 2 },
        { "Plummer sphere inside its caustic", at (1, 0.27f, 0.05), 3 },
        { "Plummer sphere outside its caustic", at (1, 0.27f, 2.5), 1 },
        { "Plummer core of 1", at (1, 1.0f, 0.3), 1 },
        { "Plummer core above 1", at (1, 1.6f, 0.3), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto solved = GravlensRoom::solveImages (c.p);
        ASSERT_EQ (solved.count, c.count);
        EXPECT_FALSE (solved.onAxis);
        for (int i = 0; i < solved.count; ++i)
        {
            const auto& image = solved.images[(size_t) i];
            // Sends each image back through the lens. All of them must land on the one source,
            // whichever way the solver found them.
            const GravlensRoom::LensMap lens { c.p, solved.einsteinAngle };
            const auto back = lens.toSource ({ image.x, image.y });
            EXPECT_LT (std::hypot (back.x - c.p.sourceX, back.y - c.p.sourceY), 1e-5 * solved.einsteinAngle) << i;
            EXPECT_EQ (lens.imageTypeAt ({ image.x, image.y }), image.type) << i;
            if (i > 0)
            {
                // Equal delays are allowed; only a later image with a smaller delay breaks the
                // order.
                EXPECT_LE (solved.images[(size_t) i - 1].delay, image.delay);
            }
        }
        EXPECT_EQ (solved.images[0].type, 0);   // the minimum arrives first
        // A Plummer sphere has a caustic and a ring only with a core below 1. The point mass has a
        // ring for any core value but reports no caustic radius.
        EXPECT_EQ (solved.causticRadius > 0.0, c.p.profile > 0 && c.p.core < 1.0f);
        EXPECT_EQ (solved.ringRadius > 0.0, c.p.profile == 0 || c.p.core < 1.0f);
    }

    // At u = 1 the point lens puts its images at the golden ratio and its inverse.
    const auto p = at (0, 0.27f, 1.0);
    // The point lens has images at (u ± sqrt (u² + 4)) / 2, which for u = 1 gives 1.618 and
    // -0.618; the distances drop the sign.
    const auto solved = GravlensRoom::solveImages (p);
    const double thetaE = solved.einsteinAngle;
    const double plus = std::hypot (solved.images[0].x - p.lensX, solved.images[0].y - p.lensY) / thetaE;
    const double minus = std::hypot (solved.images[1].x - p.lensX, solved.images[1].y - p.lensY) / thetaE;
    EXPECT_NEAR (plus, 1.618034, 1e-5);
    EXPECT_NEAR (minus, 0.618034, 1e-5);
    EXPECT_EQ (solved.images[1].type, 1);
    EXPECT_GT (solved.delaySpread, 0.0);
}

TEST (GravlensRoom, ASourceOnThePointLensMakesOneFiniteRingAndTheAlignment)
{
    // The source takes the same float values as the lens, so the offset is exactly zero and has no
    // direction to divide by. The solver must still give a finite point on the ring.
    auto p = lens (0, 0.27f, 0.1f, -0.2f);
    const auto solved = GravlensRoom::solveImages (p);
    ASSERT_EQ (solved.count, 1);
    EXPECT_TRUE (solved.onAxis);
    EXPECT_TRUE (std::isfinite (solved.images[0].x) && std::isfinite (solved.images[0].y));
    EXPECT_TRUE (std::isinf (solved.images[0].magnification));
    EXPECT_NEAR (std::hypot (solved.images[0].x - p.lensX, solved.images[0].y - p.lensY), solved.einsteinAngle, 1e-5);

    GravlensRoom::State s;
    const auto batch = GravlensRoom::flashSource (s, p, 0, 1.0);
    ASSERT_EQ (batch.count, 2);
    EXPECT_EQ (batch.events[1].kind, kindNumber (EventKind::gravlensRing));
    EXPECT_EQ (s.pending, 1);
}

TEST (GravlensRoom, ArrivalsComeInOrderWithinTheirWindowAndTheQueueHoldsEighteen)
{
    auto p = at (1, 0.27f, 0.05);   // three images
    p.echo = 0.65f;
    GravlensRoom::State s;
    GravlensRoom::flashSource (s, p, 0, 1.0);
    ASSERT_EQ (s.pending, 3);
    std::vector<std::pair<int, double>> heard;
    // Eight seconds outlast the latest possible arrival, so the loop ends by emptying the queue.
    // Counting from 1 makes i * dt the time at the end of tick i.
    for (int i = 1; i <= 8 * 360 && s.pending > 0; ++i)
    {
        const auto batch = GravlensRoom::tick (s, p, dt, 0);
        for (int e = 0; e < batch.count; ++e)
            heard.push_back ({ batch.events[(size_t) e].kind, i * (double) dt });
    }
    ASSERT_EQ (heard.size(), 3u);
    EXPECT_EQ (heard[0].first, kindNumber (EventKind::gravlensMinimum));
    // The earliest image arrives after a fixed 0.105 s lead. Later ones may follow by up to 6 s,
    // hence the 6.105 below.
    EXPECT_NEAR (heard[0].second, 0.105, 1.5 * dt);
    for (const auto& h : heard)
        EXPECT_LE (h.second, 6.105 + dt);
    EXPECT_EQ (s.arrived[0] + s.arrived[1] + s.arrived[2], 3);

    // A far source sets the echo at its cap.
    auto far = at (0, 0.27f, 6.0);
    far.echo = 0.65f;
    GravlensRoom::State late;
    GravlensRoom::flashSource (late, far, 0, 1.0);
    EXPECT_FLOAT_EQ (late.arrivals[1].delay, 6.105f);

    // With 15 pending a three-image flash takes the last three places; the next takes none.
    GravlensRoom::State full;
    full.pending = 15;
    for (int i = 0; i < 15; ++i)
        full.arrivals[(size_t) i].delay = 1.0f;
    GravlensRoom::flashSource (full, p, 0, 1.0);
    EXPECT_EQ (full.pending, 18);
    GravlensRoom::flashSource (full, p, 0, 1.0);
    EXPECT_EQ (full.pending, 18);
    // The second flash is counted although none of its images found a place.
    EXPECT_EQ (full.flashes, 2);
}
} // namespace kinetara::test
