/*
 * Works out the acceleration of the field chosen in the settings and turns notable moments of a
 * sphere's path into sound events. There are two routes to the same fields:
 * integrationAcceleration reads gravity, winds and charge sums prepared in a StepContext, while
 * fieldAcceleration derives them from the settings for any point and a time ahead.
 * computeChargeAccelerations has to fill the context before the first route is used with field 3.
 * The detectors compare the state before a step with the state after it, so they need the sphere
 * already moved and its old position at hand.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    constexpr float pi = 3.14159265f;
    // Added to the squared distance, so the force stays finite when two centres coincide.
    constexpr float chargeSoftening = 0.1296f;   // 0.36 squared
    constexpr float sunSoftening = 0.0784f;      // 0.28 squared

    void placeAt (SoundEvent& event, Vec2 p) noexcept
    {
        event.x = p.x;
        event.y = p.y;
    }

    bool insideZone (const WindZone& zone, Vec2 p) noexcept
    {
        // Width and height count from the zone's centre, so they are half extents. The strict
        // comparison leaves a zone of zero size empty.
        return std::abs (p.x - zone.x) < zone.width && std::abs (p.y - zone.y) < zone.height;
    }

    // Pull of charge b on charge a (per unit of a's mass times its mass), softened at short range.
    Vec2 chargePush (Vec2 a, Vec2 b, float strength, float chargeA, float chargeB) noexcept
    {
        // d points from b to a: with positive strength, charges of like sign drive a away and
        // unlike signs draw it in. The result is a force, which callers divide by the mass of a.
        const Vec2 d = a - b;
        const float g = lengthSquared (d) + chargeSoftening;
        return d * (strength * chargeA * chargeB / (std::sqrt (g) * g));
    }
}

// Buoyancy scales gravity before winds and vortex are added, so it does not weaken those two.
Vec2 SphereWorld::gravityField (Vec2 point, const Sphere& sphere, Vec2 gravity, const std::array<Vec2, 3>& winds) const noexcept
{
    Vec2 g = gravity;

    if (settings.buoyancy && point.y > 0.58f)
    {
        // y grows downwards, so depth rises from 0 at y = 0.58 to 1 about 0.67 further down. At y
        // = 0.98 it is 0.6, and density 1 leaves 1 - 0.66 = 0.34 of gravity. At full depth a
        // density below 1.1 turns gravity round and the sphere rises.
        const float depth = std::clamp ((point.y - 0.58f) * 1.5f, 0.0f, 1.0f);
        const float k = 1.1f * depth / materialProperties (materialOf (sphere)).density;
        g *= 1.0f - k;
    }

    for (size_t k = 0; k < 3; ++k)
        if (insideZone (settings.windZones[k], point))
            g += winds[k];

    const Vec2 q = point - Vec2 { 1.45f, 0.36f };
    const float q2 = lengthSquared (q);
    // The swirl acts at right angles to the offset, within 1.5 units of its centre. The factor
    // falls to 0 at the rim, so there is no jump on entering: at distance 0.75 the push is 0.75 *
    // 0.75 = 0.5625 times the vortex setting.
    if (q2 < 2.25f)
        g += Vec2 { -q.y, q.x } * ((1.0f - q2 / 2.25f) * settings.vortex);

    return g;
}

Vec2 SphereWorld::sunAcceleration (Vec2 centre, float weight, Vec2 point) const noexcept
{
    const Vec2 d = point - centre;
    const float s = lengthSquared (d) + sunSoftening;
    // The minus sign makes positive strength and weight attract; a negative weight repels.
    return d * (-6.0f * settings.strength * weight / (s * std::sqrt (s)));
}

Vec2 SphereWorld::sunField (Vec2 point) const noexcept
{
    const auto weights = sunWeights();
    const auto centres = sunPositions();
    Vec2 a {};
    for (size_t k = 0; k < 4; ++k)
        if (weights[k] != 0.0f)
            a += sunAcceleration (centres[k], weights[k], point);
    return a;
}

// Visits each pair once and applies the push with opposite signs, each side divided by its own
// mass, so momentum is conserved. The sums hold for the positions at the time of the call.
void SphereWorld::computeChargeAccelerations (StepContext& context) const noexcept
{
    context.chargeAccelerations.fill ({});
    std::array<float, maxSpheres> inverseMass {};
    for (int i = 0; i < sphereCount; ++i)
        inverseMass[(size_t) i] = 1.0f / sphereMass (spheres[(size_t) i]);

    for (int i = 0; i < sphereCount; ++i)
    {
        const auto& si = spheres[(size_t) i];
        for (int c = 0; c < i; ++c)
        {
            const auto& sc = spheres[(size_t) c];
            const Vec2 push = chargePush (sc.position(), si.position(), settings.strength, sc.charge, si.charge);
            context.chargeAccelerations[(size_t) c] += push * inverseMass[(size_t) c];
            context.chargeAccelerations[(size_t) i] -= push * inverseMass[(size_t) i];
        }
    }
}

// The slot must hold a sphere for fields 0 and 3. Field 4 falls to the default because its force
// depends on velocity, which is not passed in here.
Vec2 SphereWorld::integrationAcceleration (int slot, Vec2 point, const StepContext& context) const noexcept
{
    switch (settings.field)
    {
        case 0: return gravityField (point, spheres[(size_t) slot], context.gravity, context.winds);
        case 1: return point * -settings.strength;
        case 2: return sunField (point);
        // The point is ignored here: the sum was made at the spheres' stored positions.
        case 3: return context.chargeAccelerations[(size_t) slot];
        default: return {};
    }
}

Vec2 SphereWorld::fieldAcceleration (int slot, Vec2 point, Vec2 velocity, float secondsAhead) const noexcept
{
    // A slot without a live sphere gets a default one, so its mass, charge and material can still
    // be read.
    const Sphere probe = isLiveSlot (slot) ? spheres[(size_t) slot] : Sphere {};

    switch (settings.field)
    {
        case 0:
        {
            // Angle 0 points straight down, as (sin 0, cos 0) is (0, 1). Only this field uses
            // secondsAhead, to turn gravity on by its spin.
            const float a = gravityTurn + settings.angle + secondsAhead * settings.gravitySpin;
            std::array<Vec2, 3> winds {};
            for (size_t k = 0; k < 3; ++k)
            {
                const auto& zone = settings.windZones[k];
                const float d = zone.direction * (pi / 180.0f);
                winds[k] = Vec2 { std::cos (d), std::sin (d) } * zone.strength;
            }
            return gravityField (point, probe, Vec2 { std::sin (a), std::cos (a) } * settings.strength, winds);
        }
        case 1: return point * -settings.strength;
        case 2: return sunField (point);
        case 3:
        {
            Vec2 sum {};
            for (int j = 0; j < sphereCount; ++j)
                if (j != slot)
                    sum += chargePush (point, spheres[(size_t) j].position(), settings.strength, probe.charge, spheres[(size_t) j].charge);
            return sum / sphereMass (probe);
        }
        case 4:
            // At right angles to the velocity, so it bends the path without changing the speed;
            // the sign of the charge picks the side.
            return Vec2 { -velocity.y, velocity.x } * (0.28f * probe.charge * settings.strength / sphereMass (probe));
        default: return {};
    }
}

void SphereWorld::detectWindEntry (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept
{
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& zone = settings.windZones[k];
        // Reports entry only: a sphere already inside before the step, or one leaving, stays
        // silent.
        if (zone.strength == 0.0f || insideZone (zone, previous) || ! insideZone (zone, sphere.position()))
            continue;

        if (auto* event = batch.append())
        {
            placeAt (*event, sphere.position());
            event->energy = 0.16f * std::abs (zone.strength);
            event->speed = std::abs (zone.strength);
            event->note = sphere.note;
            event->kind = kindNumber (EventKind::wind);
            event->transpose = 5 * (int) k;
            event->material = sphere.material;
            event->role = sphere.role;
            event->windZone = (int) k;
        }
    }
}

void SphereWorld::detectMagneticLine (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept
{
    const float speedSquared = lengthSquared (sphere.velocity());
    // The product is negative only when y changed sign, meaning the path crossed the line y = 0.
    // Slow crossings are dropped.
    if (previous.y * sphere.y >= 0.0f || speedSquared <= 0.3f)
        return;

    if (auto* event = batch.append())
    {
        placeAt (*event, sphere.position());
        event->energy = sphereMass (sphere) * 0.25f * speedSquared;
        event->speed = std::sqrt (speedSquared);
        event->note = sphere.note;
        event->kind = kindNumber (EventKind::magnetic);
        event->transpose = sphere.charge > 0.0f ? 12 : 0;
    }
}

void SphereWorld::detectOrbitEvents (Sphere& sphere, Vec2 p0, Vec2 v0, EventBatch& batch) const noexcept
{
    const Vec2 p = sphere.position();
    const Vec2 v = sphere.velocity();
    const float speedSquared = lengthSquared (v);
    if (settings.field != 2 || settings.strength <= 0.0f || speedSquared <= 0.5f)
        return;

    const float energy = sphereMass (sphere) * speedSquared;
    const float speed = std::sqrt (speedSquared);
    const auto weights = sunWeights();
    const auto centres = sunPositions();

    for (size_t k = 0; k < 4; ++k)
    {
        if (weights[k] <= 0.0f || sphere.periapsisCooldown[k] != 0)
            continue;
        const Vec2 c = centres[k];
        // The dot product of offset and velocity is negative while approaching and positive while
        // receding, so this change of sign marks the closest approach to the sun.
        if (dot (p0 - c, v0) < 0.0f && dot (p - c, v) >= 0.0f)
        {
            if (auto* event = batch.append())
            {
                placeAt (*event, p);
                event->energy = 0.35f * energy;
                event->speed = speed;
                event->note = sphere.note;
                event->kind = kindNumber (EventKind::periapsis);
                event->transpose = 5 * (int) k;
                event->material = sphere.material;
                event->role = sphere.role;
            }
            // Set even if append gave no event, so a dropped event is not retried on the next
            // step.
            sphere.periapsisCooldown[k] = 36;
        }
    }

    const Vec2 primary = primarySunPosition();
    const Vec2 u { std::cos (settings.laserAngle), std::sin (settings.laserAngle) };
    // Signed distance from the line through the primary sun along the unit vector u.
    auto lineSide = [&] (Vec2 q) { return (q - primary).y * u.x - (q - primary).x * u.y; };
    const float s0 = lineSide (p0), s1 = lineSide (p);
    // Ending on the line counts and starting on it does not, so a landing is reported once. It
    // also keeps s0 - s1 away from zero below.
    if ((s0 < 0.0f && 0.0f <= s1) || (s0 > 0.0f && 0.0f >= s1))
    {
        // With s0 = -0.1 and s1 = 0.3 the crossing lies 0.25 of the way along the step.
        const Vec2 crossing = p0 + (p - p0) * (s0 / (s0 - s1));
        // Keeps just the half of the line in the laser's direction, beyond 0.35 from the sun.
        if (dot (crossing - primary, u) > 0.35f)
        {
            if (auto* event = batch.append())
            {
                placeAt (*event, crossing);
                event->energy = 0.25f * energy;
                event->speed = speed;
                event->note = sphere.note;
                event->kind = kindNumber (EventKind::orbit);
                event->transpose = 12;
                event->material = sphere.material;
                event->role = sphere.role;
            }
        }
    }
}

void SphereWorld::detectAlignments (EventBatch& batch) noexcept
{
    alignmentCooldown = std::max (alignmentCooldown - 1, 0);
    const Vec2 primary = primarySunPosition();

    for (int i = 0; i < sphereCount; ++i)
    {
        for (int j = i + 1; j < sphereCount; ++j)
        {
            const Vec2 a = spheres[(size_t) i].position() - primary;
            const Vec2 b = spheres[(size_t) j].position() - primary;
            std::int8_t side = 0;
            // Side stays 0 when a sphere is too near the sun or the two are on opposite sides of
            // it, where a change of sign would be no alignment.
            if (lengthSquared (a) >= 0.3f && lengthSquared (b) >= 0.3f && dot (a, b) > 0.0f)
                side = cross2 (a, b) >= 0.0f ? 1 : -1;

            auto& stored = pairSide[(size_t) i][(size_t) j];
            if (stored != 0 && side != 0 && stored != side && alignmentCooldown == 0)
            {
                if (auto* event = batch.append())
                {
                    placeAt (*event, (spheres[(size_t) i].position() + spheres[(size_t) j].position()) * 0.5f);
                    event->energy = 1.5f;
                    event->speed = 1.0f;
                    event->note = -1;
                    event->kind = kindNumber (EventKind::alignment);
                    event->transpose = 12;
                }
                // One cooldown serves all pairs, so at most one alignment is reported per call.
                alignmentCooldown = 51;
            }
            // Stored during the cooldown too, so a suppressed alignment is not reported late.
            stored = side;
        }
    }
}

} // namespace kinetara
