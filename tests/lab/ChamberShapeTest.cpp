/*
 * Checks the chamber presets by index, first their corners, radii and inward edge normals, then
 * the queries that rest on them: containment, pulling a point back inside and casting a ray to the
 * wall. Tables of cases drive these checks, and each case builds its own shape with makePreset, so
 * none depends on another. constrainPoint is tested against contains with the same margin, which
 * ties the two to one idea of where the wall lies. The last tests cover the hexagon radius, the
 * peg positions and two vector helpers.
 */
#include "lab/ChamberShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace kinetara;

namespace
{
constexpr float eps = 1.0e-4f;

// A tolerance of 0 demands equal values. Failures point at these two lines, so callers in a loop
// add SCOPED_TRACE to name the case.
void expectNear (Vec2 actual, Vec2 expected, float tolerance = eps)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance);
    EXPECT_NEAR (actual.y, expected.y, tolerance);
}

struct PresetCase
{
    int index;
    int vertexCount;
    float radius;
    // May hold fewer corners than vertexCount: the rows with 5 and 48 vertices list only the
    // first.
    std::vector<Vec2> firstCorners;
};

// Indices -1 and 9 lie outside the presets and must give the empty shape, with neither vertices
// nor radius.
const std::vector<PresetCase> presetCases {
    { 0, 4, 0.0f, { { -4.75f, -2.85f }, { 4.75f, -2.85f }, { 4.75f, 2.85f }, { -4.75f, 2.85f } } },
    { 1, 3, 0.0f, { { 0.0f, -2.94f }, { 4.49f, 2.85f }, { -4.49f, 2.85f } } },
    { 2, 6, 0.0f, { { -2.35f, -2.84f }, { 2.35f, -2.84f }, { 4.72f, 0.0f }, { 2.35f, 2.84f }, { -2.35f, 2.84f }, { -4.72f, 0.0f } } },
    { 3, 0, 2.9f, {} },
    { 4, 0, 2.9f, {} },
    { 5, 0, 1.24f, {} },
    { 6, 4, 0.0f, { { -2.8638f, -2.8638f }, { 2.8638f, -2.8638f }, { 2.8638f, 2.8638f }, { -2.8638f, 2.8638f } } },
    { 7, 5, 0.0f, { { 0.0f, -3.0f } } },
    { 8, 48, 0.0f, { { 0.0f, -2.8f } } },
    { -1, 0, 0.0f, {} },
    { 9, 0, 0.0f, {} },
};
} // namespace

TEST (ChamberShape, PresetsHaveTheirCornersAndRadii)
{
    for (const auto& c : presetCases)
    {
        SCOPED_TRACE (c.index);
        const auto shape = ChamberShape::makePreset (c.index);
        EXPECT_EQ (shape.vertexCount, c.vertexCount);
        EXPECT_FLOAT_EQ (shape.radius, c.radius);
        for (size_t i = 0; i < c.firstCorners.size(); ++i)
            expectNear (shape.vertices[i], c.firstCorners[i]);
        for (int i = shape.vertexCount; i < ChamberShape::maxVertices; ++i)
            expectNear (shape.vertices[(size_t) i], {}, 0.0f);
    }
}

TEST (ChamberShape, NormalsAreUnitAndPointInwards)
{
    for (int index = 0; index < ChamberShape::presetCount; ++index)
    {
        SCOPED_TRACE (index);
        const auto shape = ChamberShape::makePreset (index);
        for (int i = 0; i < shape.vertexCount; ++i)
        {
            // Circles have no vertices and skip this loop. The dot product below is the distance
            // from the origin to the edge's line, positive only for an inward normal: edge 0 of
            // preset 0 starts at (-4.75, -2.85) and has normal (0, 1), which gives 2.85.
            const auto n = shape.normals[(size_t) i];
            EXPECT_NEAR (length (n), 1.0f, 1.0e-5f);
            // The origin lies inside every preset.
            EXPECT_GT (dot (Vec2 {} - shape.vertices[(size_t) i], n), 0.5f);
        }
    }

    expectNear (ChamberShape::makePreset (0).normals[0], { 0.0f, 1.0f });
}

// Edge 0 runs from vertex 0 to vertex 1, which coincide here, so it has no direction to turn into
// a normal. Dividing by its zero length would give NaN; the fallback is (1, 0).
TEST (ChamberShape, DegenerateEdgeGetsXNormal)
{
    ChamberShape shape;
    shape.vertexCount = 3;
    shape.vertices[0] = { 0.0f, 0.0f };
    shape.vertices[1] = { 0.0f, 0.0f };
    shape.vertices[2] = { 1.0f, 1.0f };
    shape.computeNormals();
    expectNear (shape.normals[0], { 1.0f, 0.0f }, 0.0f);
}

// The margin is the distance a point must keep from the wall. With the wall at x = 4.75, a margin
// of 0.31 accepts 4.44 and rejects 4.45. Without a margin 4.7504 passes and 4.7506 fails, so the
// tolerance lies between 0.0004 and 0.0006.
TEST (ChamberShape, ContainsHonoursMarginAndTolerance)
{
    struct Case
    {
        int preset;
        Vec2 p;
        float margin;
        bool inside;
    };
    const Case cases[] = {
        { 0, { 4.44f, 0.0f }, 0.31f, true },
        { 0, { 4.45f, 0.0f }, 0.31f, false },
        { 0, { 4.7504f, 0.0f }, 0.0f, true },    // within the tolerance
        { 0, { 4.7506f, 0.0f }, 0.0f, false },
        { 0, { 0.0f, -2.6f }, 0.3f, false },
        { 3, { 2.5f, 0.0f }, 0.4f, true },
        { 3, { 2.0f, 2.0f }, 0.0f, true },
        { 3, { 2.1f, 2.1f }, 0.0f, false },
        { 5, { 1.0f, 0.0f }, 0.31f, false },
        { 1, { 0.0f, -2.0f }, 0.31f, true },
        { 1, { 2.0f, -2.0f }, 0.0f, false },
        { -1, { 100.0f, -100.0f }, 0.5f, true },  // the empty shape holds everything
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.preset << " (" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ (ChamberShape::makePreset (c.preset).contains (c.p, c.margin), c.inside);
    }
}

// In preset 0, (10, 10) goes to 4.75 - 0.3 = 4.45 and 2.85 - 0.3 = 2.55. In the circle, (3, 4) has
// length 5 and is scaled to 2.9 - 0.4 = 2.5, giving (1.5, 2).
TEST (ChamberShape, ConstrainPointMovesToTheShrunkChamber)
{
    struct Case
    {
        int preset;
        Vec2 p;
        float margin;
        Vec2 expected;
    };
    const Case cases[] = {
        { 0, { 10.0f, 10.0f }, 0.3f, { 4.45f, 2.55f } },     // shrunk corner
        { 0, { 1.0f, -1.0f }, 0.3f, { 1.0f, -1.0f } },       // inside: unchanged
        { 0, { 0.5f, 10.0f }, 0.3f, { 0.5f, 2.55f } },       // beyond one edge
        { 0, { -20.0f, 0.2f }, 0.5f, { -4.25f, 0.2f } },
        { 3, { 10.0f, 0.0f }, 0.4f, { 2.5f, 0.0f } },        // circle: direction kept
        { 3, { 3.0f, 4.0f }, 0.4f, { 1.5f, 2.0f } },
        { 3, { 0.3f, 0.4f }, 0.4f, { 0.3f, 0.4f } },
        { 6, { 0.0f, 5.0f }, 0.5f, { 0.0f, 2.3638f } },
        { -1, { 50.0f, 50.0f }, 0.3f, { 50.0f, 50.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.preset << " (" << c.p.x << ", " << c.p.y << ")");
        const auto shape = ChamberShape::makePreset (c.preset);
        const auto q = shape.constrainPoint (c.p, c.margin);
        expectNear (q, c.expected);
        // The moved point lands on the shrunk wall itself, where rounding can put it a hair
        // outside; the tolerance of contains has to cover that.
        EXPECT_TRUE (shape.contains (q, c.margin));
    }
}

TEST (ChamberShape, ConstrainedPointsAreInsideEveryPreset)
{
    for (int index = 0; index < ChamberShape::presetCount; ++index)
    {
        const auto shape = ChamberShape::makePreset (index);
        for (int k = 0; k < 36; ++k)
        {
            const float a = (float) k * 2.0f * std::numbers::pi_v<float> / 36.0f;
            const auto q = shape.constrainPoint ({ 9.0f * std::cos (a), 9.0f * std::sin (a) }, 0.31f);
            EXPECT_TRUE (shape.contains (q, 0.31f)) << "preset " << index << " angle " << a;
        }
    }
}

// The nearest wall along the ray counts: towards (0.6, 0.8), x = 4.75 is reached at t = 7.92 but y
// = 2.85 already at t = 3.5625, so x ends at 0.6 * 3.5625 = 2.1375.
TEST (ChamberShape, CastRayStopsAtTheWall)
{
    struct Case
    {
        int preset;
        Vec2 origin;
        Vec2 direction;
        Vec2 expected;
    };
    const Case cases[] = {
        { 0, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 4.75f, 0.0f } },
        { 0, { 0.0f, 0.0f }, { 0.6f, 0.8f }, { 2.1375f, 2.85f } },
        { 0, { 1.0f, -1.0f }, { -1.0f, 0.0f }, { -4.75f, -1.0f } },
        { 3, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 2.9f, 0.0f } },
        { 3, { 0.0f, 1.0f }, { 0.0f, -1.0f }, { 0.0f, -2.9f } },
        { 3, { 5.0f, 0.0f }, { 1.0f, 0.0f }, { 5.0f, 0.0f } },      // outside, moving away: t raised to 0
        { -1, { 1.0f, 2.0f }, { 0.0f, 1.0f }, { 1.0f, 22.0f } },    // no wall within 20
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        expectNear (ChamberShape::makePreset (c.preset).castRay (c.origin, c.direction), c.expected);
    }
}

// With the flag set the radius is full at the corners, pi / 6 and every pi / 3 from there, and
// shrinks to cos (pi / 6) = 0.866 of it at mid-edge. Without the flag the angle has no effect.
TEST (ChamberShape, HexagonRadius)
{
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR (hexagonRadiusAt (1.0f, 0.0f, true), 0.8660254f, 1.0e-6f);
    EXPECT_NEAR (hexagonRadiusAt (1.0f, pi / 6.0f, true), 1.0f, 1.0e-5f);
    EXPECT_NEAR (hexagonRadiusAt (1.0f, -pi / 6.0f, true), 1.0f, 1.0e-5f);
    EXPECT_NEAR (hexagonRadiusAt (2.0f, pi / 3.0f, true), 2.0f * 0.8660254f, 1.0e-5f);
    EXPECT_NEAR (hexagonRadiusAt (2.0f, 7.0f * pi / 6.0f, true), 2.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (hexagonRadiusAt (1.5f, 0.3f, false), 1.5f);
}

// The checked indices fit rows of 4, 5, 4 and 5 pegs, each stored from left to right: index 12 = 4
// + 5 + 4 - 1 ends the third row.
TEST (ChamberShape, PegRows)
{
    const auto& pegs = pegPositions();
    ASSERT_EQ (pegs.size(), 18u);
    expectNear (pegs[0], { -2.7f, -0.91f }, 0.0f);
    expectNear (pegs[4], { -3.6f, 0.11f }, 0.0f);
    expectNear (pegs[8], { 3.6f, 0.11f }, 0.0f);
    expectNear (pegs[12], { 2.7f, 1.13f }, 0.0f);
    expectNear (pegs[17], { 3.6f, 2.15f }, 0.0f);
}

TEST (VectorHelpers, ClampLengthAndUnit)
{
    expectNear (clampLength ({ 300.0f, 400.0f }, 88.0f), { 52.8f, 70.4f });
    expectNear (clampLength ({ 3.0f, 4.0f }, 88.0f), { 3.0f, 4.0f }, 0.0f);
    expectNear (clampLength ({ 1.0e-6f, 0.0f }, 0.0f), { 0.0f, 0.0f }, 0.0f);
    expectNear (unitOrX ({ 0.0f, 0.0f }), { 1.0f, 0.0f }, 0.0f);
    expectNear (unitOrX ({ 0.0f, -2.0f }), { 0.0f, -1.0f }, 0.0f);
}
