/*
 * Advances the simulation by one tick and returns the sounds it produced. Spheres are first moved
 * under the active field, drag and spin; three relaxation passes then push them out of surfaces
 * and each other, and the chamber resize, final clamp, queued splits and alignment check follow. A
 * StepContext carries gravity, winds, rotor bars and impact counts between the stages, so each
 * value must be filled before the loop that reads it. The mass and restitution helpers also serve
 * the contact code.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    constexpr float dt = SphereWorld::tickSeconds;
    // Written out for a tick of 1/360 s: half a tick is 1/720 and half the squared tick is
    // 1/259200. Both must change together with tickSeconds.
    constexpr float halfDt = 1.0f / 720.0f;
    constexpr float halfDtSquared = 1.0f / 259200.0f;
    constexpr float twoPi = 6.2831855f;
    constexpr float pi = 3.14159265f;
    constexpr int relaxationPasses = 3;

    float wrapAngle (float a) noexcept { return std::remainder (a, twoPi); }

    void countDown (std::int32_t& value) noexcept { value = std::max (value - 1, 0); }

    Vec2 rotated (Vec2 v, float angle) noexcept
    {
        const float c = std::cos (angle), s = std::sin (angle);
        return { v.x * c - v.y * s, v.x * s + v.y * c };
    }
}

// A positive mass is used as given; otherwise it is disc area times density. In scene 8, tethered
// spheres whose pivot lies within 0.66 of x = 0 are also scaled by cradleMass.
float SphereWorld::sphereMass (const Sphere& sphere) const noexcept
{
    if (sphere.mass > 0.0f)
        return sphere.mass;

    const bool cradleCentre = scene == 8 && sphere.tether > 0.0f && std::abs (sphere.pivotX) <= 0.66f;
    return pi * sphere.radius * sphere.radius * materialProperties (materialOf (sphere)).density
           * (cradleCentre ? settings.cradleMass : 1.0f);
}

float SphereWorld::sphereRestitution (const Sphere& sphere) const noexcept
{
    if (sphere.restitution >= 0.0f)
        return sphere.restitution;
    return materialProperties (materialOf (sphere)).restitution;
}

float SphereWorld::blendRestitution (float restitution, float scale) noexcept
{
    if (scale <= 1.0f)
        return restitution * scale;
    return restitution + (scale - 1.0f) / 0.2f * (0.997f - restitution);
}

EventBatch SphereWorld::step() noexcept
{
    StepContext context;
    auto& batch = context.batch;
    ++tick;

    advanceStrings();

    if (pegsOn)
        advancePegScene();

    gravityTurn = wrapAngle (gravityTurn + settings.gravitySpin * dt);
    const float gravityAngle = gravityTurn + settings.angle;

    if (scene == 12 && sphereCount >= 2)
        stepDoublePendulum (batch);

    context.gravity = Vec2 { std::sin (gravityAngle), std::cos (gravityAngle) } * settings.strength;
    context.dragFactor = settings.quadratic ? 1.0f : std::exp (-settings.drag * dt);
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& zone = settings.windZones[k];
        const float d = zone.direction * (pi / 180.0f);
        context.winds[k] = Vec2 { std::cos (d), std::sin (d) } * zone.strength;
    }

    // Measured before either sphere moves, so both halves of the pair react to the same stretch.
    if (scene == 15 && sphereCount >= 2)
        context.coupledStretch = spheres[1].x - spheres[0].x - 3.6f;

    if (settings.field == 3 && sphereCount > 0)
        computeChargeAccelerations (context);

    for (int i = 0; i < sphereCount; ++i)
    {
        auto& s = spheres[(size_t) i];
        // Cooldowns run before the skip below, so they also expire on parked, dormant and held
        // spheres.
        countDown (s.contactCooldown);
        countDown (s.splitCooldown);
        countDown (s.portalCooldown);
        for (auto& c : s.periapsisCooldown)
            countDown (c);

        if (s.parked || s.dormant || s.id == grabbedId || (scene == 12 && i < 2))
            continue;

        if (s.driven)
        {
            driveHarmonograph (s, batch);
            continue;
        }

        const Vec2 p0 = s.position();
        const Vec2 v0 = s.velocity();

        if (scene == 15 && i < 2)
        {
            moveCoupledPair (i, context.coupledStretch, context.dragFactor, batch);
        }
        else if (settings.field == 4)
        {
            // The field turns the velocity without changing its speed; the position then advances
            // by the average of the old and new velocity.
            const float theta = 0.28f * s.charge * settings.strength * dt / sphereMass (s);
            const Vec2 v = rotated (v0, theta) * context.dragFactor;
            s.setVelocity (v);
            s.setPosition (p0 + (v0 + v) * halfDt);
            detectMagneticLine (s, p0, batch);
        }
        else
        {
            // Velocity Verlet: the acceleration is sampled at the old and the new position, and
            // the velocity takes their average.
            const Vec2 a0 = integrationAcceleration (i, p0, context);
            const Vec2 p = p0 + v0 * dt + a0 * halfDtSquared;
            const Vec2 a1 = integrationAcceleration (i, p, context);
            s.setPosition (p);
            s.setVelocity (clampLength ((v0 + (a0 + a1) * halfDt) * context.dragFactor, maxSpeed));
        }

        // With quadratic drag dragFactor is 1 and the loss is applied here. Dividing by 1 + k *
        // speed can slow a sphere but never reverse it, however fast it moves.
        if (settings.quadratic)
            s.setVelocity (s.velocity() * (1.0f / (1.0f + length (s.velocity()) * settings.drag * 0.11f * dt)));

        if (settings.field == 0)
            detectWindEntry (s, p0, batch);

        detectOrbitEvents (s, p0, v0, batch);

        s.rotation = wrapAngle (s.rotation + s.spin * dt);
        s.spin *= 1.0f / (1.0f + settings.drag * dt);

        if (scene == 11)
            passPortals (s, p0, batch);
        else if (scene == 13)
            passGateRings (s, p0, batch);

        detectPendulumPass (s, p0, batch);
    }

    if (pegsOn)
    {
        context.rotorBars = rotorBarriers();
        const auto& pegs = pegPositions();
        for (size_t k = 0; k < pegs.size(); ++k)
            context.pegInside[k] = chamber.contains (pegs[k], 0.145f);
    }

    // Pushing a sphere out of one surface can press it into another, so the contacts are solved
    // repeatedly. An impact sets contactCooldown, which keeps later passes from sounding it again.
    for (int pass = 0; pass < relaxationPasses; ++pass)
    {
        for (int i = 0; i < sphereCount; ++i)
        {
            auto& s = spheres[(size_t) i];
            if (s.id == grabbedId || s.parked || s.driven || (scene == 12 && i < 2))
                continue;
            collideSurfaces (s, context);
        }
        collidePairs (context);
    }

    // The radius changes after the passes, so all of them see the same wall. At radius 1.30, two
    // impacts would give 1.17 and are held at 1.24.
    if (context.circleWallImpacts > 0 && chamber.isCircle())
    {
        if (settings.shape == 4)
            chamber.radius = std::max (chamber.radius - 0.065f * (float) context.circleWallImpacts, 1.24f);
        else if (settings.shape == 5)
            chamber.radius = std::min (chamber.radius + 0.078f * (float) context.circleWallImpacts, 2.9f);
    }

    // Brings spheres back inside a chamber that has just shrunk.
    for (int i = scene == 12 ? 2 : 0; i < sphereCount; ++i)
    {
        auto& s = spheres[(size_t) i];
        s.setPosition (chamber.constrainPoint (s.position(), s.radius));
    }

    // Splits wait until the contact loops are done. Requests hold ids, not slots, and an id that
    // no longer has a slot is skipped.
    for (int r = 0; r < context.splitRequestCount; ++r)
    {
        const auto& request = context.splitRequests[(size_t) r];
        const int slot = slotOfId (request.id);
        if (slot >= 0)
            splitSphere (slot, request.axis, request.event, batch);
    }

    if (settings.field == 2 && settings.strength > 0.0f)
        detectAlignments (batch);

    return batch;
}

} // namespace kinetara
