/*
 * Builds the preset vessels and answers geometric questions about them: whether a point is inside,
 * where it belongs if not, and where a ray meets the wall. A preset fills either corners or a
 * radius, and computeNormals then derives one inward normal per edge, on which the polygon tests
 * rest. After any change to the corners it has to run again. Circles take their own closed-form
 * branch and read neither array.
 */
#include "lab/ChamberShape.h"

#include <numbers>

namespace kinetara
{

namespace
{
    constexpr float pi = std::numbers::pi_v<float>;
    // Slack for rounding, so that a point constrainPoint has just put on the shrunk outline still
    // counts as inside.
    constexpr float containsTolerance = 5.0e-4f;
    constexpr float maxRayLength = 20.0f;

    struct PolygonPreset
    {
        int index;
        int count;
        std::array<Vec2, 6> corners;
    };

    // Corner order decides which way the normals face. The rectangle's first edge runs by (9.5,
    // 0), which computeNormals turns into (0, 1), towards the centre; listed in reverse, the edge
    // would face outwards.
    constexpr std::array<PolygonPreset, 3> fixedPolygons { {
        { 0, 4, { { { -4.75f, -2.85f }, { 4.75f, -2.85f }, { 4.75f, 2.85f }, { -4.75f, 2.85f } } } },
        { 1, 3, { { { 0.0f, -2.94f }, { 4.49f, 2.85f }, { -4.49f, 2.85f } } } },
        { 2, 6, { { { -2.35f, -2.84f }, { 2.35f, -2.84f }, { 4.72f, 0.0f }, { 2.35f, 2.84f }, { -2.35f, 2.84f }, { -4.72f, 0.0f } } } },
    } };

    struct CirclePreset
    {
        int index;
        float radius;
    };

    constexpr std::array<CirclePreset, 3> circles { { { 3, 2.9f }, { 4, 2.9f }, { 5, 1.24f } } };

    // Corners on an ellipse, starting at startAngle and evenly spaced.
    struct GeneratedPreset
    {
        int index;
        int count;
        float startAngle;
        float halfX;
        float halfY;
    };

    constexpr std::array<GeneratedPreset, 3> generated { {
        { 6, 4, -3.0f * pi / 4.0f, 4.05f, 4.05f },
        { 7, 5, -pi / 2.0f, 3.0f, 3.0f },
        { 8, 48, -pi / 2.0f, 4.65f, 2.8f },
    } };

    constexpr std::array<Vec2, 18> pegTable { {
        { -2.7f, -0.91f }, { -0.9f, -0.91f }, { 0.9f, -0.91f }, { 2.7f, -0.91f },
        { -3.6f, 0.11f }, { -1.8f, 0.11f }, { 0.0f, 0.11f }, { 1.8f, 0.11f }, { 3.6f, 0.11f },
        { -2.7f, 1.13f }, { -0.9f, 1.13f }, { 0.9f, 1.13f }, { 2.7f, 1.13f },
        { -3.6f, 2.15f }, { -1.8f, 2.15f }, { 0.0f, 2.15f }, { 1.8f, 2.15f }, { 3.6f, 2.15f },
    } };
}

void ChamberShape::computeNormals() noexcept
{
    for (int i = 0; i < vertexCount; ++i)
    {
        const auto d = vertices[(size_t) ((i + 1) % vertexCount)] - vertices[(size_t) i];
        const float l2 = lengthSquared (d);
        // Two coincident corners give an edge without direction; the fixed unit vector avoids a
        // division by zero.
        normals[(size_t) i] = l2 > 1.0e-10f ? Vec2 { -d.y, d.x } / std::sqrt (l2) : Vec2 { 1.0f, 0.0f };
    }
}

ChamberShape ChamberShape::makePreset (int index) noexcept
{
    ChamberShape shape;

    for (const auto& row : fixedPolygons)
        if (row.index == index)
        {
            shape.vertexCount = row.count;
            for (int i = 0; i < row.count; ++i)
                shape.vertices[(size_t) i] = row.corners[(size_t) i];
        }

    for (const auto& row : circles)
        if (row.index == index)
            shape.radius = row.radius;

    for (const auto& row : generated)
        if (row.index == index)
        {
            shape.vertexCount = row.count;
            for (int i = 0; i < row.count; ++i)
            {
                const float a = row.startAngle + (float) i * 2.0f * pi / (float) row.count;
                shape.vertices[(size_t) i] = { std::cos (a) * row.halfX, std::sin (a) * row.halfY };
            }
        }

    shape.computeNormals();
    return shape;
}

bool ChamberShape::contains (Vec2 p, float margin) const noexcept
{
    if (isCircle())
    {
        const float r = radius - margin + containsTolerance;
        return r * r >= lengthSquared (p);
    }

    for (int i = 0; i < vertexCount; ++i)
        if (dot (p - vertices[(size_t) i], normals[(size_t) i]) < margin - containsTolerance)
            return false;

    return true;
}

// The sum of the two unit normals is scaled so that the corner ends up h from both edges. With
// normals (1, 0) and (0, 1) and h = 0.3 the shift is (0.3, 0.3). Exactly opposite normals would
// divide by zero.
Vec2 insetVertex (const ChamberShape& chamber, int i, float h) noexcept
{
    const int n = chamber.vertexCount;
    const auto prev = chamber.normals[(size_t) ((i + n - 1) % n)];
    const auto next = chamber.normals[(size_t) i];
    return chamber.vertices[(size_t) i] + (prev + next) * (h / (1.0f + dot (prev, next)));
}

Vec2 ChamberShape::constrainPoint (Vec2 p, float margin) const noexcept
{
    if (isCircle())
    {
        const float r = radius - margin;
        const float l2 = lengthSquared (p);
        if (l2 > r * r)
            return p * (r / std::sqrt (l2));
        return p;
    }

    if (contains (p, margin))
        return p;

    Vec2 best = p;
    float bestDistance = -1.0f;

    for (int i = 0; i < vertexCount; ++i)
    {
        const auto a = insetVertex (*this, i, margin);
        const auto b = insetVertex (*this, (i + 1) % vertexCount, margin);
        const auto ab = b - a;
        const float l2 = lengthSquared (ab);
        float u = l2 > 0.0f ? dot (p - a, ab) / l2 : 0.0f;
        // Clamping keeps q on the edge itself, so a point beyond a corner lands on that corner.
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const auto q = a + ab * u;
        const float d2 = lengthSquared (p - q);

        if (bestDistance < 0.0f || d2 < bestDistance)
        {
            best = q;
            bestDistance = d2;
        }
    }

    return best;
}

Vec2 ChamberShape::castRay (Vec2 origin, Vec2 direction) const noexcept
{
    if (isCircle())
    {
        const float e = dot (direction, origin);
        // Solves |origin + direction * t| = radius for the larger t, which needs a unit direction.
        // From (1, 0) towards +x with radius 2.9, e is 1, s is 8.41 and t is 1.9, ending at x =
        // 2.9.
        float s = radius * radius + e * e - lengthSquared (origin);
        if (s < 0.0f)
            s = 0.0f;
        float t = std::sqrt (s) - e;
        if (t < 0.0f)
            t = 0.0f;
        return origin + direction * t;
    }

    float t = maxRayLength;
    for (int i = 0; i < vertexCount; ++i)
    {
        const auto n = normals[(size_t) i];
        const float approach = dot (n, direction);
        // Only edges the ray runs towards can stop it; in a convex outline the nearest of them is
        // the exit.
        if (approach < -1.0e-4f)
        {
            const float ti = dot (origin - vertices[(size_t) i], n) / -approach;
            if (ti < t)
                t = ti;
        }
    }

    if (t < 0.0f)
        t = 0.0f;
    return origin + direction * t;
}

const std::array<Vec2, 18>& pegPositions() noexcept
{
    return pegTable;
}

float hexagonRadiusAt (float radius, float angle, bool hexagonal) noexcept
{
    if (! hexagonal)
        return radius;
    // 0.8660254 is cos 30 degrees, a hexagon's side distance over its corner distance. The
    // remainder is the angle from the middle of the nearest side, so 0 gives 0.866 * radius and 30
    // degrees the full radius.
    return radius * 0.8660254f / std::cos (std::remainder (angle, pi / 3.0f));
}

} // namespace kinetara
