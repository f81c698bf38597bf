/*
 * Answers questions about the world without changing it: the field at a point, where a sphere is
 * heading, how busy the wind zones are, where moving barriers stand. The largest user is
 * predictPath, which steps a local copy of one sphere with fieldAcceleration and tests it against
 * the barriers, pegs, gates and other spheres. Gate angles follow from tick alone, while rotor
 * bars read stored angles. Sun weights and positions are separate arrays that share an index.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{

namespace
{
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float degrees = pi / 180.0f;
    // Added to the squared distance so that the field at a charge's own centre comes out as zero
    // instead of dividing by zero.
    constexpr float chargeSoftening = 0.1296f;   // 0.36 squared
    constexpr float pegContactRadius = 0.145f;

    Vec2 windVector (const WindZone& zone) noexcept
    {
        const float d = zone.direction * degrees;
        return { std::cos (d) * zone.strength, std::sin (d) * zone.strength };
    }

    struct RotorBar
    {
        Vec2 centre;
        float halfLength;
        int angleSource;     // 0 rotor, 1..3 swinging bar
        float angleOffset;
        int kind;
    };

    // Bars sharing a centre and angle source form a cross, the second turned by pi / 2. The first
    // and third entries are such a pair, as are the last two.
    constexpr std::array<RotorBar, 6> rotorBars { {
        { { -2.6f, 0.47f }, 0.62f, 0, 0.0f, 0 },
        { { 2.62f, 0.53f }, 0.72f, 1, 0.0f, 2 },
        { { -2.6f, 0.47f }, 0.62f, 0, pi / 2.0f, 0 },
        { { -1.37f, 1.47f }, 0.8f, 2, 0.0f, 0 },
        { { 1.31f, 1.92f }, 0.79f, 3, 0.0f, 2 },
        { { 1.31f, 1.92f }, 0.43f, 3, pi / 2.0f, 0 },
    } };

    constexpr std::array<Barrier, 2> fixedRamps { {
        { -4.2f, 1.67f, -2.68f, 2.48f, 0, 1.0f, 0.0f, 0.0f },
        { 4.2f, 1.67f, 2.68f, 2.48f, 0, 1.0f, 0.0f, 0.0f },
    } };

    struct GateRing
    {
        float radius;
        float rate;
    };

    // The rates must match the factors of t in gateAngles. That function gives the angles at the
    // current tick, and predictPath carries them forward with these rates.
    constexpr std::array<GateRing, 3> gateRings { { { 0.85f, 0.85f }, { 1.58f, -0.56f }, { 2.31f, 0.41f } } };

    // Distance from p to a barrier bowed sideways by its deflection (sin-shaped along the segment).
    float distanceToBarrier (const Barrier& b, Vec2 p) noexcept
    {
        const auto a = b.start();
        const auto ab = b.end() - a;
        const float l2 = lengthSquared (ab);
        // A barrier of zero length falls back to its start point, which avoids dividing by zero.
        float u = l2 > 0.0f ? dot (p - a, ab) / l2 : 0.0f;
        u = std::clamp (u, 0.0f, 1.0f);
        const auto normal = unitOrX ({ -ab.y, ab.x });
        // The nearest point is found on the straight chord and then shifted sideways, so the
        // distance is exact for a straight barrier and approximate for a bowed one. The shift is
        // zero at the ends and full at u = 0.5.
        const auto nearest = a + ab * u + normal * (b.deflection * std::sin (pi * u));
        return length (p - nearest);
    }

    // Maps an unordered pair of layers to one of six entries in a triangular table. Layers 2 and 1
    // give lo = 1, hi = 2 and index 1 + 3 = 4, the same as 1 and 2.
    int layerLinkIndex (int layerA, int layerB) noexcept
    {
        const int lo = std::clamp (std::min (layerA, layerB), 0, 2);
        const int hi = std::clamp (std::max (layerA, layerB), 0, 2);
        return lo + hi * (hi + 1) / 2;
    }

    // Net pull along the line through two bodies in the rotating frame, with their separation
    // scaled to 1, the primary at -mu and the secondary at 1 - mu. It is zero at a balance point
    // and unbounded at either body.
    double lagrangeBalance (double mu, double x) noexcept
    {
        const double a = mu + x;
        const double b = x - (1.0 - mu);
        return x - (1.0 - mu) * a / std::pow (std::abs (a), 3.0) - mu * b / std::pow (std::abs (b), 3.0);
    }

    // Needs a negative balance at a and a positive one at b, otherwise it closes in on an end of
    // the range. After 46 halvings a range of width 4 is narrower than 1e-13.
    double bisectLagrange (double mu, double a, double b) noexcept
    {
        for (int i = 0; i < 46; ++i)
        {
            const double mid = 0.5 * (a + b);
            if (lagrangeBalance (mu, mid) < 0.0)
                a = mid;
            else
                b = mid;
        }
        return 0.5 * (a + b);
    }
}

Barrier makeSegment (Vec2 centre, float halfLength, float angle, int kind) noexcept
{
    const Vec2 half { std::cos (angle) * halfLength, std::sin (angle) * halfLength };
    Barrier b;
    b.x = centre.x - half.x;
    b.y = centre.y - half.y;
    b.endX = centre.x + half.x;
    b.endY = centre.y + half.y;
    b.kind = kind;
    return b;
}

Vec2 SphereWorld::sphereAcceleration (int slot) const noexcept
{
    if (! isLiveSlot (slot))
        return {};
    const auto& s = spheres[(size_t) slot];
    return fieldAcceleration (slot, s.position(), s.velocity(), 0.0f);
}

Vec2 SphereWorld::fieldAt (Vec2 point) const noexcept
{
    switch (settings.field)
    {
        case 1:
            return point * -settings.strength;
        case 2:
            return sunField (point);
        case 3:
        {
            Vec2 sum;
            for (int j = 0; j < sphereCount; ++j)
            {
                const auto& s = spheres[(size_t) j];
                const auto d = point - s.position();
                const float q = lengthSquared (d) + chargeSoftening;
                // A positive charge pushes away from itself when strength is positive. The extra
                // factor sqrt(q) cancels the length of d, leaving roughly an inverse square law at
                // a distance.
                sum += d * (settings.strength * s.charge / (q * std::sqrt (q)));
            }
            return sum;
        }
        case 4:
            return {};
        default:
        {
            // Angle 0 points gravity along positive y, and pi / 2 along positive x.
            const float a = settings.angle + gravityTurn;
            const Vec2 gravity { settings.strength * std::sin (a), settings.strength * std::cos (a) };
            const std::array<Vec2, 3> winds { windVector (settings.windZones[0]), windVector (settings.windZones[1]),
                                              windVector (settings.windZones[2]) };
            return gravityField (point, Sphere {}, gravity, winds);
        }
    }
}

std::array<float, 4> SphereWorld::sunWeights() const noexcept
{
    // Any extra centre scales the first one down to 0.63. With sunAWeight and binary at 1 and the
    // others at 0 the weights are 0.63, 0.53, 0 and 0; with binary at 0 the first stays at 1.
    const bool several = settings.binary != 0.0f || settings.sunCWeight != 0.0f || settings.sunDWeight != 0.0f;
    return { several ? 0.63f * settings.sunAWeight : settings.sunAWeight,
             0.53f * settings.binary, 0.53f * settings.sunCWeight, 0.53f * settings.sunDWeight };
}

std::array<Vec2, 4> SphereWorld::sunPositions() const noexcept
{
    auto positions = settings.suns;
    const bool alone = settings.binary == 0.0f && settings.sunCWeight == 0.0f && settings.sunDWeight == 0.0f;
    // A lone centre left at its default place sits in the middle of the chamber.
    if (alone && lengthSquared (positions[0] - Vec2 { -0.72f, 0.0f }) <= 1.0e-7f)
        positions[0] = {};
    return positions;
}

Vec2 SphereWorld::primarySunPosition() const noexcept
{
    const auto weights = sunWeights();
    const auto positions = sunPositions();
    for (size_t k = 0; k < 4; ++k)
        if (weights[k] != 0.0f)
            return positions[k];
    return {};
}

SpherePathPreview SphereWorld::predictPath (int slot) const noexcept
{
    SpherePathPreview preview;
    if (! isLiveSlot (slot))
        return preview;

    const auto& sphere = spheres[(size_t) slot];
    if (sphere.driven || sphere.dormant)
        return preview;

    // 414 steps of 1/240 second look 1.725 seconds ahead. A sample every 18 steps gives up to 23
    // points after the starting one.
    constexpr int maxSteps = 414;
    constexpr int sampleEvery = 18;
    constexpr float dt = 1.0f / 240.0f;

    const float r = sphere.radius;
    const Vec2 pivot { sphere.pivotX, sphere.pivotY };
    const bool tethered = sphere.tether > 0.0f;
    // The bars are taken once and stay still for the whole preview, whereas the gates and the
    // other spheres are moved on with t.
    const auto bars = rotorBarriers();
    const auto gates = gateAngles();
    const auto& pegs = pegPositions();

    auto p = sphere.position();
    auto v = sphere.velocity();
    preview.points[0] = p;
    preview.pointCount = 1;

    auto collides = [&] (Vec2 q, float t) noexcept
    {
        if (! chamber.contains (q, r))
            return true;

        // Spheres with ghost encounters left pass through everything but the wall.
        if (sphere.ghosts != 0)
            return false;

        for (int b = 0; b < barrierCount; ++b)
            if (distanceToBarrier (barriers[(size_t) b], q) < r)
                return true;

        if (pegsOn)
        {
            for (const auto& bar : bars)
                if (distanceToBarrier (bar, q) < r)
                    return true;
            for (const auto& peg : pegs)
                if (length (q - peg) < r + pegContactRadius)
                    return true;
        }

        if (scene == 13)
        {
            const float rho = length (q);
            for (size_t j = 0; j < gateRings.size(); ++j)
            {
                // Angle from the centre of the gap at time t, wrapped to between -pi and pi so
                // that abs(m) is the shorter way round.
                const float m = std::remainder (std::atan2 (q.y, q.x) - gates[j] - t * gateRings[j].rate, 2.0f * pi);
                const float ringRadius = settings.polygonRings ? hexagonRadiusAt (gateRings[j].radius, m, true)
                                                               : gateRings[j].radius;
                if (std::abs (rho - ringRadius) < r)
                {
                    // Half the angle the sphere covers as seen from the ring's centre; it must fit
                    // in the gap entirely. With r = 0.31 and ring radius 0.85 alpha is about 0.37,
                    // so a ringGap of 0.6 lets the sphere's centre stray about 0.23. The cap keeps
                    // asin within its domain for large spheres.
                    const float alpha = std::asin (std::min (r / ringRadius, 0.95f));
                    if (! (std::abs (m) + alpha < settings.ringGap))
                        return true;
                }
            }
        }

        for (int j = 0; j < sphereCount; ++j)
        {
            if (j == slot)
                continue;
            const auto& other = spheres[(size_t) j];
            if (! settings.layerLinks[(size_t) layerLinkIndex (sphere.layer, other.layer)])
                continue;
            if (sphere.ghosts > 0 || other.ghosts > 0)
                continue;
            // The other sphere is moved in a straight line to the end of the step, the moment that
            // q belongs to.
            if (length (other.position() + other.velocity() * (t + dt) - q) < r + other.radius)
                return true;
        }

        return false;
    };

    for (int k = 1; k <= maxSteps; ++k)
    {
        const float t = (float) (k - 1) * dt;
        const auto a = fieldAcceleration (slot, p, v, t);
        auto next = p + v * dt + a * (dt * dt * 0.5f);
        if (tethered)
            next = pivot + unitOrX (next - pivot) * sphere.tether;

        // Tested before constraining, because a point already pushed back inside the chamber would
        // no longer show the wall contact.
        const bool hit = collides (next, t);
        next = chamber.constrainPoint (next, r);

        if (hit)
        {
            if (preview.pointCount < (int) preview.points.size())
                preview.points[(size_t) preview.pointCount++] = next;
            preview.hit = true;
            break;
        }

        // The acceleration is evaluated again at the new position with a provisional velocity, and
        // the average of both drives the velocity. This keeps the path accurate where the field
        // changes within a step.
        const auto a2 = fieldAcceleration (slot, next, v + a * dt, t + dt);
        auto nextV = clampLength (v + (a + a2) * (dt * 0.5f), maxSpeed);
        const float damping = settings.quadratic ? settings.drag * 0.11f * length (nextV) : settings.drag;
        // Exponential decay can slow the sphere but not reverse it, however large the drag.
        nextV *= std::exp (-damping * dt);
        if (tethered)
        {
            const auto n = unitOrX (next - pivot);
            // Removes the part of the velocity along the tether, so that the sphere keeps moving
            // around its circle.
            nextV -= n * dot (n, nextV);
        }

        p = next;
        v = nextV;
        if (k % sampleEvery == 0 && preview.pointCount < (int) preview.points.size())
            preview.points[(size_t) preview.pointCount++] = p;
    }

    return preview;
}

std::array<float, 3> SphereWorld::windZoneActivity() const noexcept
{
    std::array<float, 3> activity {};
    if (settings.field != 0)
        return activity;

    for (size_t z = 0; z < 3; ++z)
    {
        const auto& zone = settings.windZones[z];
        const float extent = std::min (zone.width, zone.height);
        float a = 0.0f;

        for (int i = 0; i < sphereCount; ++i)
        {
            const auto& s = spheres[(size_t) i];
            // Distance to the nearest edge, negative outside; width and height count from the
            // zone's centre. With width 1, height 0.5 and a sphere 0.25 off centre in y, inside is
            // 0.25 and depth 0.5.
            const float inside = std::min (zone.height - std::abs (s.y - zone.y), zone.width - std::abs (s.x - zone.x));
            const float depth = extent > 0.0f ? std::clamp (inside / extent, 0.0f, 1.0f) : 0.0f;
            const float speed = std::min (length (s.velocity()) / 8.0f, 1.0f);
            const float w = (0.48f + 0.52f * speed) * depth;
            // Each sphere fills a share of what is left, so the sum cannot pass 1: two spheres of
            // weight 0.5 give 0.75.
            a += w * (1.0f - a);
        }

        activity[z] = a * std::min (std::abs (zone.strength) / 18.0f, 1.0f);
    }

    return activity;
}

LagrangePoints lagrangePoints (Vec2 primary, Vec2 secondary, float q) noexcept
{
    const double mu = (double) q / ((double) q + 0.63);
    const double dx = (double) secondary.x - primary.x;
    const double dy = (double) secondary.y - primary.y;
    // The barycentre, the origin of the scaled line that the balance is solved on; multiplying by
    // dx and dy below returns to world units.
    const double cx = primary.x + mu * dx;
    const double cy = primary.y + mu * dy;

    // One range between the bodies, one beyond the secondary and one behind the primary. The 1e-7
    // margins keep the ends off the bodies, where the balance divides by zero.
    const double collinear[3] = {
        bisectLagrange (mu, 1.0e-7 - mu, 1.0 - mu - 1.0e-7),
        bisectLagrange (mu, 1.0 - mu + 1.0e-7, 3.0),
        bisectLagrange (mu, -3.0, -mu - 1.0e-7),
    };

    LagrangePoints result;
    for (size_t i = 0; i < 3; ++i)
        result.points[i] = { (float) (cx + collinear[i] * dx), (float) (cy + collinear[i] * dy) };

    const auto mid = (primary + secondary) * 0.5f;
    // Half the square root of 3 times the separation, at right angles to it, so both points form
    // equilateral triangles with the two bodies.
    const Vec2 side { -(secondary.y - primary.y) * 0.8660254f, (secondary.x - primary.x) * 0.8660254f };
    result.points[3] = mid + side;
    result.points[4] = mid - side;
    return result;
}

float SphereWorld::tidalStretchAt (Vec2 point) const noexcept
{
    const Vec2 offset { 0.18f, 0.0f };
    return length (sunField (point + offset) - sunField (point - offset));
}

float SphereWorld::totalEnergy() const noexcept
{
    float energy = 0.0f;
    for (int i = 0; i < sphereCount; ++i)
    {
        const auto& s = spheres[(size_t) i];
        // A quarter of the squared rim speed is the spin energy per unit mass of a solid disc. The
        // total covers motion only, with no potential energy.
        const float rim = s.spin * s.radius;
        energy += sphereMass (s) * (lengthSquared (s.velocity()) * 0.5f + rim * rim * 0.25f);
    }
    return energy;
}

std::array<float, 3> SphereWorld::gateAngles() const noexcept
{
    const double t = (double) tick / 360.0;
    const double twoPi = (double) 6.2831855f;
    return { (float) std::remainder (0.85 * t + 0.26, twoPi),
             (float) std::remainder (1.48 - 0.56 * t, twoPi),
             (float) std::remainder (0.41 * t - 1.2, twoPi) };
}

std::array<Barrier, 8> SphereWorld::rotorBarriers() const noexcept
{
    std::array<Barrier, 8> result {};
    for (size_t i = 0; i < rotorBars.size(); ++i)
    {
        const auto& bar = rotorBars[i];
        // Sources 1 to 3 map to swingAngles 0 to 2, since 0 is taken by the rotor.
        const float base = bar.angleSource == 0 ? rotorAngle : swingAngles[(size_t) bar.angleSource - 1];
        result[i] = makeSegment (bar.centre, bar.halfLength, base + bar.angleOffset, bar.kind);
    }
    result[6] = fixedRamps[0];
    result[7] = fixedRamps[1];
    return result;
}

} // namespace kinetara
