#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{

// Plain 2-D vector of the Particle Lab (x to the right, y downwards on the stage).
struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

constexpr Vec2 operator+ (Vec2 a, Vec2 b) noexcept { return { a.x + b.x, a.y + b.y }; }
constexpr Vec2 operator- (Vec2 a, Vec2 b) noexcept { return { a.x - b.x, a.y - b.y }; }
constexpr Vec2 operator- (Vec2 a) noexcept { return { -a.x, -a.y }; }
constexpr Vec2 operator* (Vec2 a, float s) noexcept { return { a.x * s, a.y * s }; }
constexpr Vec2 operator* (float s, Vec2 a) noexcept { return { a.x * s, a.y * s }; }
constexpr Vec2 operator/ (Vec2 a, float s) noexcept { return { a.x / s, a.y / s }; }
constexpr Vec2& operator+= (Vec2& a, Vec2 b) noexcept { a.x += b.x; a.y += b.y; return a; }
constexpr Vec2& operator-= (Vec2& a, Vec2 b) noexcept { a.x -= b.x; a.y -= b.y; return a; }
constexpr Vec2& operator*= (Vec2& a, float s) noexcept { a.x *= s; a.y *= s; return a; }
constexpr bool operator== (Vec2 a, Vec2 b) noexcept { return a.x == b.x && a.y == b.y; }

constexpr float dot (Vec2 a, Vec2 b) noexcept { return a.x * b.x + a.y * b.y; }
constexpr float cross2 (Vec2 a, Vec2 b) noexcept { return a.x * b.y - a.y * b.x; }
constexpr float lengthSquared (Vec2 a) noexcept { return dot (a, a); }
inline float length (Vec2 a) noexcept { return std::sqrt (lengthSquared (a)); }

// v itself when it is no longer than limit, else v scaled to the limit (direction kept).
inline Vec2 clampLength (Vec2 v, float limit) noexcept
{
    const float l2 = lengthSquared (v);
    if (l2 <= limit * limit)
        return v;
    if (l2 <= 1.0e-10f)
        return { limit, 0.0f };
    return v * (limit / std::sqrt (l2));
}

// Unit vector of v; (1, 0) for a vector too short to have a direction.
inline Vec2 unitOrX (Vec2 v) noexcept
{
    const float l2 = lengthSquared (v);
    if (l2 > 1.0e-10f)
        return v / std::sqrt (l2);
    return { 1.0f, 0.0f };
}

// The Particle Lab vessel: a convex polygon (corners counter-clockwise in x/y axes, normals pointing
// inwards) or, when radius > 0, a circle about the origin. With neither, every point is inside.
struct ChamberShape
{
    static constexpr int maxVertices = 48;
    static constexpr int presetCount = 9;

    std::array<Vec2, maxVertices> vertices {};
    std::array<Vec2, maxVertices> normals {};
    std::int32_t vertexCount = 0;
    float radius = 0.0f;

    bool isCircle() const noexcept { return radius > 0.0f; }

    // Presets 0..8 (the choices of the chamber shape); any other index gives the empty shape.
    static ChamberShape makePreset (int index) noexcept;

    // The point itself when inside the chamber shrunk by margin, else the nearest point of the shrunk chamber.
    Vec2 constrainPoint (Vec2 p, float margin) const noexcept;

    // Where a ray from an inside origin along a unit direction meets the wall, at most 20 units away.
    Vec2 castRay (Vec2 origin, Vec2 direction) const noexcept;

    bool contains (Vec2 p, float margin) const noexcept;

    // Recomputes every edge normal from the corners.
    void computeNormals() noexcept;
};

// Corner i moved inwards by h along both of its edges (the mitred inset outline).
Vec2 insetVertex (const ChamberShape& chamber, int i, float h) noexcept;

// The 18 pegs of the peg scene, in four staggered rows.
const std::array<Vec2, 18>& pegPositions() noexcept;

// Distance from the centre to a ring at an angle: flat sides at 0, 60, 120 ... degrees for a hexagonal ring.
float hexagonRadiusAt (float radius, float angle, bool hexagonal) noexcept;

} // namespace kinetara
