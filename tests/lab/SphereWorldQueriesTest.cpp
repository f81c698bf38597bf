/*
 * Checks the calls that report on a SphereWorld without advancing it: gate angles, sun weights,
 * wind activity, Lagrange points, rotor bars, field values, energy and predicted paths. Expected
 * values are worked out by hand from the settings and the tick, so they tie down the formulas as
 * well as the results. Most tests change settings through a helper that applies a modified copy,
 * and several write sphere fields or the tick directly. The path preview tests form the largest
 * group and share one pattern: place a sphere, predict, and look at where the last point stopped.
 */
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kinetara;

namespace
{
// A tolerance of 0 demands equality, which the tests use where a value should be passed through or
// be exactly zero.
void expectNear (Vec2 actual, Vec2 expected, float tolerance = 1.0e-4f)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance);
    EXPECT_NEAR (actual.y, expected.y, tolerance);
}

class SphereWorldQueries : public testing::Test
{
protected:
    std::unique_ptr<SphereWorld> world = std::make_unique<SphereWorld>();

    // Takes a plain function pointer, so only lambdas without captures fit. Each call begins with
    // the settings in force, so changes made by successive calls in a test add up.
    void configure (void (*change) (SphereWorldSettings&))
    {
        auto s = world->settings;
        change (s);
        world->applySettings (s);
    }
};
} // namespace

TEST_F (SphereWorldQueries, GateAnglesFollowTheTick)
{
    const auto a0 = world->gateAngles();
    EXPECT_FLOAT_EQ (a0[0], 0.26f);
    EXPECT_FLOAT_EQ (a0[1], 1.48f);
    EXPECT_FLOAT_EQ (a0[2], -1.2f);

    world->tick = 3600;   // ten seconds: wrapped into (-pi, pi]
    const auto a1 = world->gateAngles();
    // Each gate turns at its own constant rate from its starting angle. After ten seconds the
    // first has reached 0.26 + 8.5 = 8.76, which wraps to about 2.477; the second turns the other
    // way.
    EXPECT_NEAR (a1[0], std::remainder (8.76, 6.2831855), 1.0e-5);
    EXPECT_NEAR (a1[1], std::remainder (1.48 - 5.6, 6.2831855), 1.0e-5);
    EXPECT_NEAR (a1[2], std::remainder (2.9, 6.2831855), 1.0e-5);
}

TEST_F (SphereWorldQueries, SunWeightsAndPositions)
{
    expectNear (world->sunPositions()[0], { 0.0f, 0.0f }, 0.0f);   // a lone default centre sits in the middle
    expectNear (world->primarySunPosition(), { 0.0f, 0.0f }, 0.0f);
    const auto lone = world->sunWeights();
    EXPECT_FLOAT_EQ (lone[0], 1.0f);
    EXPECT_FLOAT_EQ (lone[1], 0.0f);

    // A shift of only 0.001 from the default is enough to count as a placed sun, and its own
    // coordinates are then used instead of the middle.
    configure ([] (SphereWorldSettings& s) { s.suns[0].x = -0.721f; });
    expectNear (world->sunPositions()[0], { -0.721f, 0.0f }, 0.0f);
    expectNear (world->primarySunPosition(), { -0.721f, 0.0f }, 0.0f);

    // Back at the default coordinates, but with a second sun active, the first one stays where its
    // settings put it: centring applies only to a lone sun.
    configure ([] (SphereWorldSettings& s) { s.suns[0] = { -0.72f, 0.0f }; s.binary = 1.0f; });
    const auto pair = world->sunWeights();
    EXPECT_FLOAT_EQ (pair[0], 0.63f);
    EXPECT_FLOAT_EQ (pair[1], 0.53f);
    EXPECT_FLOAT_EQ (pair[2], 0.0f);
    EXPECT_FLOAT_EQ (pair[3], 0.0f);
    expectNear (world->sunPositions()[0], { -0.72f, 0.0f }, 0.0f);

    configure ([] (SphereWorldSettings& s) { s.binary = 0.0f; s.sunAWeight = 0.0f; s.sunDWeight = -2.0f; });
    // With the first weight at 0, the primary is the sun that still has weight. A negative weight
    // qualifies too, and the reported value is scaled: -2 * 0.53 = -1.06.
    expectNear (world->primarySunPosition(), { -1.6f, 1.1f }, 0.0f);
    EXPECT_FLOAT_EQ (world->sunWeights()[3], -1.06f);

    configure ([] (SphereWorldSettings& s) { s.sunDWeight = 0.0f; });
    // With no weight left there is no sun to choose, and the origin is returned.
    expectNear (world->primarySunPosition(), { 0.0f, 0.0f }, 0.0f);
}

TEST_F (SphereWorldQueries, WindZoneActivity)
{
    configure ([] (SphereWorldSettings& s) { s.windZones[1].strength = 9.0f; s.windZones[2].strength = -36.0f; });
    // Activity needs a sphere inside the zone, so each of the two active zones gets one at its
    // centre, where the depth is 1.
    world->addSphere ({ -2.35f, -0.45f }, { 8.0f, 0.0f }, -1, 0.31f);   // centre of zone B, fast
    world->addSphere ({ 2.35f, 0.45f }, { 0.0f, 0.0f }, -1, 0.31f);     // centre of zone C, at rest

    const auto a = world->windZoneActivity();
    EXPECT_FLOAT_EQ (a[0], 0.0f);            // zone A has no strength
    EXPECT_NEAR (a[1], 0.5f, 1.0e-6f);       // min(9 / 18, 1)
    // The sign of the strength does not matter here, and 36 / 18 is capped at 1. The sphere at
    // rest then brings the result down to 0.48.
    EXPECT_NEAR (a[2], 0.48f, 1.0e-6f);      // depth 1 at rest, full strength

    // The zones keep their strengths and spheres, but they have no effect under this field type
    // and must report exactly zero.
    configure ([] (SphereWorldSettings& s) { s.field = 1; });
    const auto off = world->windZoneActivity();
    EXPECT_EQ (off[1], 0.0f);
    EXPECT_EQ (off[2], 0.0f);
}

TEST_F (SphereWorldQueries, WindZoneOfZeroSizeStaysQuiet)
{
    configure ([] (SphereWorldSettings& s) { s.windZones[0].strength = 18.0f; s.windZones[0].width = 0.0f; });
    world->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.31f);
    // Exact equality also rules out NaN, which a division by the zero width could produce and
    // which compares unequal to everything.
    EXPECT_EQ (world->windZoneActivity()[0], 0.0f);
}

TEST_F (SphereWorldQueries, LagrangePoints)
{
    const Vec2 p { 0.0f, 0.0f };
    const Vec2 s { 2.0f, 0.0f };

    const auto massless = lagrangePoints (p, s, 0.0f);
    // With no secondary mass, L1 and L2 both close in on the secondary itself, and L3 lies at the
    // same distance on the far side of the primary.
    expectNear (massless.points[0], s, 1.0e-3f);
    expectNear (massless.points[1], s, 1.0e-3f);
    expectNear (massless.points[2], { -2.0f, 0.0f }, 1.0e-3f);
    // L4 and L5 complete equilateral triangles with the two centres: for a side of 2 the height is
    // sqrt(3), about 1.732, above the midpoint.
    expectNear (massless.points[3], { 1.0f, 1.7320508f });
    expectNear (massless.points[4], { 1.0f, -1.7320508f });

    const auto heavy = lagrangePoints ({ 1.0f, 1.0f }, { 1.0f, 3.0f }, 0.3f);
    EXPECT_GT (heavy.points[0].y, 1.0f);   // L1 between the centres
    EXPECT_LT (heavy.points[0].y, 3.0f);
    EXPECT_GT (heavy.points[1].y, 3.0f);   // L2 beyond the secondary
    EXPECT_LT (heavy.points[2].y, 1.0f);   // L3 beyond the primary
    EXPECT_NEAR (heavy.points[0].x, 1.0f, 1.0e-5f);
    // Here the axis points along +y, so the offset turns with it: midpoint (1, 2) plus sqrt(3)
    // along -x gives (-0.732, 2). This shows that the points follow the line between the centres
    // and not the x axis.
    expectNear (heavy.points[3], { -0.7320508f, 2.0f });
}

TEST_F (SphereWorldQueries, RotorBarsFollowTheirAngles)
{
    world->rotorAngle = 0.0f;
    // Three different angles make a bar that reads the wrong entry end up in the wrong place.
    world->swingAngles = { 0.0f, 0.5f, -0.25f };
    const auto bars = world->rotorBarriers();

    const int kinds[] = { 0, 2, 0, 0, 2, 0, 0, 0 };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (bars[i].kind, kinds[i]) << i;
        EXPECT_FLOAT_EQ (bars[i].tension, 1.0f);
        EXPECT_FLOAT_EQ (bars[i].deflection, 0.0f);
    }
    // At angle 0 the first arm of the cross is horizontal, reaching 0.62 to each side of its
    // centre (-2.6, 0.47). The second arm is a quarter turn further on.
    expectNear (bars[0].start(), { -3.22f, 0.47f });
    expectNear (bars[0].end(), { -1.98f, 0.47f });
    expectNear (bars[2].start(), { -2.6f, 0.47f - 0.62f });   // the cross's second arm
    expectNear (bars[1].end(), { 3.34f, 0.53f });
    expectNear (bars[3].end(), { -1.37f + 0.8f * std::cos (0.5f), 1.47f + 0.8f * std::sin (0.5f) });
    // This bar adds a quarter turn to the third swing angle, so it stands at right angles to that
    // direction.
    expectNear (bars[5].end(), { 1.31f + 0.43f * std::cos (-0.25f + 1.5707964f), 1.92f + 0.43f * std::sin (-0.25f + 1.5707964f) });
    expectNear (bars[6].start(), { -4.2f, 1.67f }, 0.0f);
    expectNear (bars[7].end(), { 2.68f, 2.48f }, 0.0f);
}

TEST_F (SphereWorldQueries, FieldAtByFieldType)
{
    configure ([] (SphereWorldSettings& s) { s.field = 1; s.strength = 2.0f; });
    // Under this type the field pulls towards the origin in proportion to distance: -2 * (1, -0.5)
    // = (-2, 1).
    expectNear (world->fieldAt ({ 1.0f, -0.5f }), { -2.0f, 1.0f });

    configure ([] (SphereWorldSettings& s) { s.field = 4; });
    expectNear (world->fieldAt ({ 1.0f, -0.5f }), { 0.0f, 0.0f }, 0.0f);

    configure ([] (SphereWorldSettings& s) { s.field = 3; s.strength = 1.0f; });
    world->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.31f);   // charge +1
    // Squared distance plus a softening term, which keeps the force finite at the sphere's centre.
    // The result, about 0.833, is positive: the field points away from the positive charge.
    const float q = 1.0f + 0.1296f;
    expectNear (world->fieldAt ({ 1.0f, 0.0f }), { 1.0f / (q * std::sqrt (q)), 0.0f });

    configure ([] (SphereWorldSettings& s) { s.field = 0; s.strength = 9.81f; });
    expectNear (world->fieldAt ({ 3.0f, -2.5f }), { 0.0f, 9.81f });   // outside every wind zone and the vortex
}

TEST_F (SphereWorldQueries, TidalStretchIsTheFieldDifferenceAcrossThePoint)
{
    configure ([] (SphereWorldSettings& s) { s.field = 2; s.strength = 1.0f; });
    const float d2 = 0.18f * 0.18f + 0.0784f;
    // The stretch comes from sampling the field 0.18 to either side of the point. At the centre
    // both samples pull inwards with equal strength, so their difference is twice the pull of one,
    // about 58.6.
    const float pull = 6.0f * 0.18f / (d2 * std::sqrt (d2));
    EXPECT_NEAR (world->tidalStretchAt ({ 0.0f, 0.0f }), 2.0f * pull, 1.0e-3f);
    EXPECT_GT (world->tidalStretchAt ({ 0.5f, 0.0f }), world->tidalStretchAt ({ 2.5f, 0.0f }));
}

TEST_F (SphereWorldQueries, TotalEnergyCountsMotionAndSpin)
{
    world->addSphere ({ 0.0f, 0.0f }, { 3.0f, 4.0f }, -1, 0.5f);
    world->spheres[0].mass = 2.0f;
    // Half of mass times speed squared: 0.5 * 2 * 5 * 5 = 25.
    EXPECT_NEAR (world->totalEnergy(), 25.0f, 1.0e-4f);

    world->spheres[0].spin = 4.0f;
    // The spin term is that of a solid disc, mass * (radius * spin)^2 / 4. With 0.5 * 4 = 2 it
    // comes to 2 * 4 / 4 = 2.
    EXPECT_NEAR (world->totalEnergy(), 25.0f + 2.0f * 4.0f / 4.0f, 1.0e-4f);

    EXPECT_NEAR (world->sphereAcceleration (0).y, 9.81f, 1.0e-4f);
    // Slot 3 is empty, and the query answers with zero instead of reading a stale slot.
    expectNear (world->sphereAcceleration (3), { 0.0f, 0.0f }, 0.0f);
}

TEST_F (SphereWorldQueries, PathPreviewIsEmptyForDrivenDormantOrMissingSpheres)
{
    world->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.31f);
    EXPECT_EQ (world->predictPath (1).pointCount, 0);
    EXPECT_EQ (world->predictPath (-1).pointCount, 0);
    world->spheres[0].dormant = true;
    EXPECT_EQ (world->predictPath (0).pointCount, 0);
    // Cleared again so that the driven flag alone must account for the next empty result.
    world->spheres[0].dormant = false;
    world->spheres[0].driven = true;
    EXPECT_EQ (world->predictPath (0).pointCount, 0);
}

TEST_F (SphereWorldQueries, PathPreviewOfAFreeFallIsFullLength)
{
    // Weak gravity keeps the sphere off the floor: it falls about 1.49 in the previewed time and
    // ends near y = -0.91, so nothing cuts the path short.
    configure ([] (SphereWorldSettings& s) { s.strength = 1.0f; });
    world->addSphere ({ -3.0f, -2.4f }, {}, -1, 0.31f);
    const auto preview = world->predictPath (0);
    EXPECT_EQ (preview.pointCount, 24);
    EXPECT_FALSE (preview.hit);
    expectNear (preview.points[0], { -3.0f, -2.4f }, 0.0f);
    // The first point is the present position, so 24 points span 23 intervals of 18 steps at 1/240
    // s each.
    const float t = 18.0f * 23.0f / 240.0f;   // 1.725 s
    EXPECT_NEAR (preview.points[23].y, -2.4f + 0.5f * t * t, 1.0e-2f);
    for (int i = 1; i < 24; ++i)
        EXPECT_GT (preview.points[(size_t) i].y, preview.points[(size_t) i - 1].y);
}

TEST_F (SphereWorldQueries, PathPreviewStopsAtTheWall)
{
    configure ([] (SphereWorldSettings& s) { s.strength = 0.0f; });
    world->addSphere ({ 3.0f, 0.0f }, { 10.0f, 0.0f }, -1, 0.31f);
    const auto preview = world->predictPath (0);
    EXPECT_TRUE (preview.hit);
    ASSERT_GE (preview.pointCount, 2);
    EXPECT_LT (preview.pointCount, 24);
    // The last point is the place of contact itself, with the centre one radius short of the wall,
    // and not the last regular sample before it.
    expectNear (preview.points[(size_t) preview.pointCount - 1], { 4.75f - 0.31f, 0.0f });
}

TEST_F (SphereWorldQueries, PathPreviewHitsBarriersPegsAndSpheres)
{
    configure ([] (SphereWorldSettings& s) { s.strength = 0.0f; });
    world->addSphere ({ -3.0f, -2.0f }, { 5.0f, 0.0f }, -1, 0.2f);
    Barrier wall;
    wall.x = 0.0f;
    wall.y = -2.5f;
    wall.endX = 0.0f;
    wall.endY = -1.5f;
    ASSERT_TRUE (world->addBarrier (wall));
    auto preview = world->predictPath (0);
    EXPECT_TRUE (preview.hit);
    // The sphere's edge meets the barrier at x = 0, so the centre stops at -0.2. The tolerance
    // covers one step of travel, 5 / 240, or about 0.021.
    EXPECT_NEAR (preview.points[(size_t) preview.pointCount - 1].x, -0.2f, 0.03f);

    world->spheres[0].ghosts = 2;   // passes through everything but the wall
    preview = world->predictPath (0);
    EXPECT_TRUE (preview.hit);
    EXPECT_NEAR (preview.points[(size_t) preview.pointCount - 1].x, 4.75f - 0.2f, 1.0e-3f);

    world->spheres[0].ghosts = 0;
    // Dropping the count is enough to hide the barrier, as entries beyond it are not looked at.
    world->barrierCount = 0;
    world->addSphere ({ 1.0f, -2.0f }, {}, -1, 0.3f);
    preview = world->predictPath (0);
    EXPECT_TRUE (preview.hit);
    // Contact comes when the centres are the sum of the radii apart: 1.0 - (0.3 + 0.2) = 0.5.
    EXPECT_NEAR (preview.points[(size_t) preview.pointCount - 1].x, 0.5f, 0.03f);

    auto settings = world->settings;
    // The preview has to honour the layer links as well: without this one the sphere in the way is
    // ignored and the path runs on to the wall.
    settings.layerLinks[0] = false;   // layer 0 spheres no longer meet
    world->applySettings (settings);
    preview = world->predictPath (0);
    EXPECT_NEAR (preview.points[(size_t) preview.pointCount - 1].x, 4.75f - 0.2f, 1.0e-3f);
}

TEST_F (SphereWorldQueries, PathPreviewOfATetheredSphereKeepsItsLength)
{
    world->addSphere ({ 1.0f, -1.0f }, {}, -1, 0.2f);
    auto& s = world->spheres[0];
    s.pivotX = 0.0f;
    s.pivotY = -1.0f;
    s.tether = 1.0f;
    const auto preview = world->predictPath (0);
    ASSERT_GT (preview.pointCount, 3);
    // Point 0 already lies at distance 1 from the pivot, so the check covers the predicted points,
    // which would drift off the circle if the tether were not enforced.
    for (int i = 1; i < preview.pointCount; ++i)
        EXPECT_NEAR (length (preview.points[(size_t) i] - Vec2 { 0.0f, -1.0f }), 1.0f, 1.0e-4f);
}

TEST_F (SphereWorldQueries, PathPreviewHitsPegsWhenPegsAreOn)
{
    world->addSphere ({ -0.9f, -2.2f }, {}, -1, 0.31f);
    // This first run shows that the column below is clear, so the earlier stop in the second run
    // can only come from the pegs.
    const auto free = world->predictPath (0);   // without pegs it falls to the floor
    EXPECT_GT (free.points[(size_t) free.pointCount - 1].y, 2.0f);

    world->pegsOn = true;
    const auto preview = world->predictPath (0);
    ASSERT_TRUE (preview.hit);
    EXPECT_NEAR (preview.points[(size_t) preview.pointCount - 1].y, -0.91f - (0.31f + 0.145f), 0.04f);
}

TEST_F (SphereWorldQueries, PathPreviewMeetsGateRingsOutsideTheirOpening)
{
    configure ([] (SphereWorldSettings& s) { s.strength = 0.0f; });
    // Scene 13 brings the gate rings into the preview. The number is set without a scene reset, so
    // the world holds no sphere but the one added here.
    world->scene = 13;
    world->addSphere ({ 0.0f, 0.0f }, { -5.0f, 0.0f }, -1, 0.18f);

    auto preview = world->predictPath (0);   // away from the inner opening
    ASSERT_TRUE (preview.hit);
    // The sphere is inside the ring, so its edge reaches the ring when the centre is 0.85 - 0.18 =
    // 0.67 from the middle. It heads for pi, far from the opening at 0.26.
    EXPECT_NEAR (length (preview.points[(size_t) preview.pointCount - 1]), 0.85f - 0.18f, 0.03f);

    // Through the inner ring's opening (at 0.26 rad), then against the middle ring.
    world->spheres[0].setVelocity (Vec2 { std::cos (0.26f), std::sin (0.26f) } * 5.0f);
    preview = world->predictPath (0);
    ASSERT_TRUE (preview.hit);
    // The middle ring's opening is at 1.48 rad at tick 0, well away from this heading, so the path
    // ends there at 1.58 - 0.18 = 1.40.
    EXPECT_NEAR (length (preview.points[(size_t) preview.pointCount - 1]), 1.58f - 0.18f, 0.03f);
}
