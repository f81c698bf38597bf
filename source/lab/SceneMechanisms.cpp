/*
 * Runs the moving parts of the scenes: vibrating strings, the peg scene's rotor and swings, the
 * harmonograph pen, the double pendulum, the coupled pair, portals and gate rings. Some of them
 * own the motion and write it into the spheres, as the harmonograph does from its phases and the
 * double pendulum from its angles. Others correct a sphere that has already moved, and need its
 * position from before the step to tell a crossing from mere presence. Methods given an EventBatch
 * append a sound event at such moments, and cooldowns counted in ticks keep one motion from
 * sounding repeatedly.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    constexpr float dt = SphereWorld::tickSeconds;
    constexpr float pi = 3.14159265f;
    constexpr float twoPi = 6.2831855f;

    constexpr std::array<float, 3> swingStiffness { { 9.0f, 13.0f, 6.5f } };
    constexpr float swingDamping = 1.3f;
    // Applied once per call rather than scaled by dt, so the decay depends on the tick rate.
    constexpr float rotorDecay = 0.99988f;

    constexpr float armLength = 1.24f;
    constexpr Vec2 pendulumPivot { 0.0f, -0.68f };

    constexpr float portalCapture = 0.42f;
    constexpr float portalCaptureSquared = 0.1764f;
    // The square of 0.84, twice the capture radius: closer portals would have overlapping capture
    // circles.
    constexpr float portalMinimumSeparationSquared = 0.7056f;

    constexpr std::array<float, 3> ringRadii { { 0.85f, 1.58f, 2.31f } };
    constexpr std::array<float, 3> ringRates { { 0.85f, -0.56f, 0.41f } };

    // Brings an angle into -pi..pi, for example 3.5 to about -2.78, so that running phases keep
    // their float precision.
    float wrapAngle (float a) noexcept { return std::remainder (a, twoPi); }

    void placeAt (SoundEvent& event, Vec2 p) noexcept
    {
        event.x = p.x;
        event.y = p.y;
    }

    Vec2 rotated (Vec2 v, float angle) noexcept
    {
        const float c = std::cos (angle), s = std::sin (angle);
        return { v.x * c - v.y * s, v.x * s + v.y * c };
    }

    Vec2 armPoint (float armLengthValue, Vec2 pivot, float angle) noexcept
    {
        // Angle 0 hangs straight down, since y grows downwards, and a positive angle swings
        // towards +x.
        return pivot + Vec2 { std::sin (angle), std::cos (angle) } * armLengthValue;
    }

    Vec2 armVelocity (float armLengthValue, float angle, float angularSpeed) noexcept
    {
        // The time derivative of armPoint; the two must keep the same angle convention.
        return Vec2 { std::cos (angle), -std::sin (angle) } * (armLengthValue * angularSpeed);
    }

    // Doubles as its own rate of change: the theta fields then hold angular speeds and the omega
    // fields angular accelerations.
    struct PendulumState
    {
        float theta1, theta2, omega1, omega2;
    };

    PendulumState rk4Advance (const PendulumState& s, const PendulumState& rate, float h) noexcept
    {
        return { s.theta1 + rate.theta1 * h, s.theta2 + rate.theta2 * h, s.omega1 + rate.omega1 * h, s.omega2 + rate.omega2 * h };
    }

    // Equal arms; massRatio = m0 / m1 + 1, gamma = g / arm length, lambda = gravity direction.
    PendulumState doublePendulumRate (const PendulumState& s, float massRatio, float gamma, float lambda, float damping) noexcept
    {
        const float delta = s.theta1 - s.theta2;
        const float sinD = std::sin (delta), cosD = std::cos (delta);
        // The arms' two equations are coupled. m is the second arm's acceleration without the
        // first arm's share, and substituting it leaves one equation for r, the first arm's
        // acceleration. The second then follows as m - r * cosD.
        const float m = s.omega1 * s.omega1 * sinD - gamma * std::sin (s.theta2 - lambda);
        // With positive masses massRatio is above 1 and cosD squared at most 1, so the divisor
        // stays positive.
        const float r = (-massRatio * gamma * std::sin (s.theta1 - lambda) - s.omega2 * s.omega2 * sinD - m * cosD)
                        / (massRatio - cosD * cosD);
        return { s.omega1, s.omega2, r - damping * s.omega1, m - r * cosD - damping * s.omega2 };
    }

    // Solves p0 + r * s = a + q * t and accepts s and t within 0..1, touching ends included. For
    // (0, 0)-(2, 0) against (1, -1)-(1, 1) the denominator is 4, s and t are both 0.5 and the
    // crossing is (1, 0). Nearly parallel segments count as not crossing, and at is written only
    // on success.
    bool segmentsCross (Vec2 p0, Vec2 p1, Vec2 a, Vec2 b, Vec2& at) noexcept
    {
        const Vec2 r = p1 - p0;
        const Vec2 q = b - a;
        const float denominator = cross2 (r, q);
        if (std::abs (denominator) < 7.0e-6f)
            return false;
        const float s = cross2 (a - p0, q) / denominator;
        const float t = cross2 (a - p0, r) / denominator;
        if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f)
            return false;
        at = p0 + r * s;
        return true;
    }
}

void SphereWorld::advanceStrings() noexcept
{
    for (int b = 0; b < barrierCount; ++b)
    {
        auto& barrier = barriers[(size_t) b];
        if (barrier.kind != 1 && barrier.kind != 6)
            continue;
        // A damped spring, stiffer with more tension. The speed is updated first and the
        // deflection then uses the new speed, which keeps the oscillation from gaining energy as a
        // plain forward step would.
        barrier.vibration += (-180.0f * barrier.tension * barrier.deflection - 9.5f * barrier.vibration) * dt;
        barrier.deflection = std::clamp (barrier.deflection + barrier.vibration * dt, -0.38f, 0.38f);
    }
}

void SphereWorld::advancePegScene() noexcept
{
    rotorSpeed *= rotorDecay;
    // The sine makes each swing a pendulum about angle 0. Speeds are updated before the angles
    // that use them.
    for (size_t k = 0; k < 3; ++k)
        swingSpeeds[k] += (-swingStiffness[k] * std::sin (swingAngles[k]) - swingDamping * swingSpeeds[k]) * dt;

    rotorAngle = wrapAngle (rotorAngle + rotorSpeed * dt);
    for (size_t k = 0; k < 3; ++k)
        swingAngles[k] = wrapAngle (swingAngles[k] + swingSpeeds[k] * dt);
}

// The pen follows its phases, not forces: the position is computed outright, and the velocity is
// read back from the distance moved.
void SphereWorld::driveHarmonograph (Sphere& sphere, EventBatch& batch) noexcept
{
    const Vec2 p0 = sphere.position();
    const Vec2 v0 = sphere.velocity();

    const float f = 0.55f + 0.115f * settings.strength;
    curvePhaseA = wrapAngle (curvePhaseA + f * dt);
    // The ratio scales the increment, not the wrapped first phase, which would make the curve jump
    // whenever curvePhaseA wraps.
    curvePhaseB = wrapAngle (curvePhaseB + f * settings.curveRatio * dt);
    // Exponential fading: with drag 1 the rate is 0.04 per second, so the curve halves in about 17
    // seconds.
    curveAmplitude *= std::exp (-settings.drag * dt * 0.04f);

    const float amplitude = curveAmplitude;
    const Vec2 target { std::cos (curvePhaseA) * 3.55f * amplitude, std::sin (curvePhaseB) * 2.25f * amplitude };
    const Vec2 p = chamber.constrainPoint (target, sphere.radius);
    // A pen placed off its curve would otherwise report a jump of hundreds of units per second.
    const Vec2 v = clampLength ((p - p0) * 360.0f, maxSpeed);
    sphere.setPosition (p);
    sphere.setVelocity (v);

    curveCrossCooldown = std::max (curveCrossCooldown - 1, 0);

    if (tick % 4 == 0)
    {
        // A pen that moved less than about 0.001 is not tested, and 16 stored points are the
        // fewest that give the loop below a segment.
        if (curveCrossCooldown == 0 && lengthSquared (p - p0) > 1.0e-6f && curveTrailCount > 15)
        {
            // The newest segments always touch the pen; only older ones can be crossed.
            for (int i = 14; i + 1 < curveTrailCount; ++i)
            {
                // The trail is a ring whose newest point sits just before the head. The constants
                // stand for -2 and -1 plus one full turn, so the index stays positive before the
                // modulo; they are tied to trailLength and must change with it.
                const auto& from = curveTrail[(size_t) ((curveTrailHead - i + 190) % trailLength)];
                const auto& to = curveTrail[(size_t) ((curveTrailHead - i + 191) % trailLength)];
                Vec2 at {};
                if (! segmentsCross (p0, p, from, to, at))
                    continue;

                if (auto* event = batch.append())
                {
                    placeAt (*event, at);
                    event->energy = 1.15f * amplitude;
                    event->speed = length (v);
                    event->note = -1;
                    event->kind = kindNumber (EventKind::curveCross);
                    event->transpose = 12;
                }
                curveCrossCooldown = 51;
                break;
            }
        }

        // Stored after the crossing test, one point every four ticks; when the ring is full the
        // oldest point is overwritten.
        curveTrail[(size_t) curveTrailHead] = p;
        curveTrailHead = (curveTrailHead + 1) % trailLength;
        curveTrailCount = std::min (curveTrailCount + 1, trailLength);
    }

    // A velocity component changing sign counts only near the curve's extreme, so a reversal
    // elsewhere stays silent. At amplitude 0.5 the curve reaches 1.775 in x and the threshold is
    // 1.7.
    const bool turnX = v.x * v0.x < 0.0f && std::abs (target.x) > 3.4f * amplitude;
    const bool turnY = v.y * v0.y < 0.0f && std::abs (target.y) > 2.1f * amplitude;
    if ((turnX || turnY) && sphere.contactCooldown == 0 && amplitude > 0.04f)
    {
        if (auto* event = batch.append())
        {
            placeAt (*event, p);
            event->energy = 1.5f * amplitude;
            event->speed = length (v);
            event->note = -1;
            event->kind = kindNumber (EventKind::turn);
            event->transpose = turnX ? 0 : 12;
        }
        sphere.contactCooldown = 12;
    }
}

// Angles and angular speeds are the real state; positions, velocities and pivots of the first two
// spheres are derived from them. The first bob has to be placed first because the second hangs
// from it.
void SphereWorld::placePendulumBobs() noexcept
{
    if (sphereCount < 2)
        return;

    auto& first = spheres[0];
    auto& second = spheres[1];

    first.pivotX = pendulumPivot.x;
    first.pivotY = pendulumPivot.y;
    first.tether = armLength;
    first.setPosition (armPoint (armLength, pendulumPivot, pendulumAngles[0]));
    first.setVelocity (armVelocity (armLength, pendulumAngles[0], pendulumSpeeds[0]));

    second.pivotX = first.x;
    second.pivotY = first.y;
    second.tether = armLength;
    second.setPosition (armPoint (armLength, first.position(), pendulumAngles[1]));
    // The second pivot moves itself, so its velocity is added to the arm's own.
    second.setVelocity (first.velocity() + armVelocity (armLength, pendulumAngles[1], pendulumSpeeds[1]));
}

void SphereWorld::stepDoublePendulum (EventBatch& batch) noexcept
{
    // While either bob is held the angles stand still.
    if (sphereCount < 2 || spheres[0].id == grabbedId || spheres[1].id == grabbedId)
        return;

    const float massRatio = sphereMass (spheres[0]) / sphereMass (spheres[1]) + 1.0f;
    // Gravity drives the arms only in field 0; in other fields they swing on inertia and damping
    // alone.
    const float gamma = settings.field == 0 ? settings.strength / armLength : 0.0f;
    const float lambda = gravityTurn + settings.angle;
    const float damping = 0.07f * settings.drag;

    const PendulumState start { pendulumAngles[0], pendulumAngles[1], pendulumSpeeds[0], pendulumSpeeds[1] };
    auto rate = [&] (const PendulumState& s) { return doublePendulumRate (s, massRatio, gamma, lambda, damping); };

    // Classic fourth-order Runge-Kutta: four slopes over the tick, weighted 1, 2, 2, 1, with the
    // sixth folded into the final step.
    const auto k1 = rate (start);
    const auto k2 = rate (rk4Advance (start, k1, dt * 0.5f));
    const auto k3 = rate (rk4Advance (start, k2, dt * 0.5f));
    const auto k4 = rate (rk4Advance (start, k3, dt));
    const PendulumState sum { k1.theta1 + 2.0f * k2.theta1 + 2.0f * k3.theta1 + k4.theta1,
                              k1.theta2 + 2.0f * k2.theta2 + 2.0f * k3.theta2 + k4.theta2,
                              k1.omega1 + 2.0f * k2.omega1 + 2.0f * k3.omega1 + k4.omega1,
                              k1.omega2 + 2.0f * k2.omega2 + 2.0f * k3.omega2 + k4.omega2 };
    const auto next = rk4Advance (start, sum, dt / 6.0f);

    pendulumAngles = { next.theta1, next.theta2 };
    pendulumSpeeds = { next.omega1, next.omega2 };
    placePendulumBobs();

    pendulumPassCooldown = std::max (pendulumPassCooldown - 1, 0);

    const std::array<float, 2> before { start.theta1, start.theta2 };
    for (size_t k = 0; k < 2; ++k)
    {
        // Changes value when an arm passes straight up. From 3.10 to 3.18 the quotient goes from
        // 0.99 to 1.01 and the floor from 0 to 1. This needs the new angle still unwrapped.
        const auto turns = [] (float theta) { return std::floor ((theta + pi) / twoPi); };
        if (turns (pendulumAngles[k]) != turns (before[k]) && pendulumPassCooldown == 0)
        {
            const auto& bob = spheres[k];
            const float speedSquared = lengthSquared (bob.velocity());
            if (auto* event = batch.append())
            {
                placeAt (*event, bob.position());
                event->energy = 0.5f * sphereMass (bob) * speedSquared;
                event->speed = std::sqrt (speedSquared);
                event->note = -1;
                event->kind = kindNumber (EventKind::pendulum);
                event->transpose = 12 * (int) k;
            }
            // Shared by both arms: if they go over the top in the same tick, only the first one
            // sounds.
            pendulumPassCooldown = 10;
        }
        // Wrapped only after the comparison; done earlier, the jump from pi to -pi would hide the
        // pass.
        pendulumAngles[k] = wrapAngle (pendulumAngles[k]);
    }
}

void SphereWorld::moveCoupledPair (int slot, float stretch, float dragFactor, EventBatch& batch) noexcept
{
    auto& sphere = spheres[(size_t) slot];
    const float anchor = slot == 0 ? -1.8f : 1.8f;
    const float sign = slot == 0 ? 1.0f : -1.0f;
    const float x0 = sphere.x;
    const float vx0 = sphere.vx;

    // Each sphere is sprung to its own anchor, and the coupling acts with opposite signs on the
    // two. For slot 0 at -1.5 with strength 4, coupling 2 and stretch 0.2 the acceleration is 0.4
    // - 1.2 = -0.8.
    const float vx = (vx0 + (sign * settings.coupling * stretch - settings.strength * (x0 - anchor)) * dt) * dragFactor;
    sphere.vx = vx;
    sphere.x = x0 + vx * dt;
    sphere.y = 0.0f;
    sphere.vy = 0.0f;

    const float excursion = std::abs (x0 - anchor);
    // A change of sign in the velocity marks the end of a swing; the minimum excursion silences
    // small wobbles near the anchor.
    if (vx * vx0 < 0.0f && excursion > 0.15f)
    {
        if (auto* event = batch.append())
        {
            placeAt (*event, { sphere.x, 0.0f });
            event->energy = 1.25f * excursion;
            event->speed = std::abs (vx0);
            event->note = -1;
            event->kind = kindNumber (EventKind::turn);
            event->transpose = 12 * slot;
        }
    }
}

void SphereWorld::passPortals (Sphere& sphere, Vec2 previous, EventBatch& batch) noexcept
{
    const Vec2 a = settings.portalA;
    const Vec2 b = settings.portalB;
    if (sphere.portalCooldown > 0 || lengthSquared (a - b) < portalMinimumSeparationSquared)
        return;
    // Both capture circles have to lie within the chamber, or neither portal works.
    if (! chamber.contains (a, portalCapture) || ! chamber.contains (b, portalCapture))
        return;

    const Vec2 p = sphere.position();
    auto enters = [&] (Vec2 entry) {
        // Requires coming from outside, so a sphere already within the circle is not taken.
        return lengthSquared (previous - entry) > portalCaptureSquared && lengthSquared (p - entry) <= portalCaptureSquared;
    };

    const bool throughA = enters (a);
    if (! throughA && ! enters (b))
        return;

    const Vec2 exit = throughA ? b : a;
    // The way back turns by the opposite angle, so a round trip leaves the direction unchanged.
    const float turn = throughA ? settings.portalAngle : -settings.portalAngle;
    const Vec2 v = clampLength (rotated (sphere.velocity(), turn) * settings.portalGain, maxSpeed);
    const Vec2 u = unitOrX (v);
    sphere.setVelocity (v);
    // Leaves the sphere outside the exit's capture circle, ahead along its new velocity. Near a
    // wall constrainPoint may pull it back in, and the cooldown then stops it from returning at
    // once.
    sphere.setPosition (chamber.constrainPoint (exit + u * (sphere.radius + portalCapture + 0.08f), sphere.radius));
    sphere.portalCooldown = 72;

    if (auto* event = batch.append())
    {
        const float speedSquared = lengthSquared (v);
        placeAt (*event, exit);
        event->energy = 0.32f * sphereMass (sphere) * speedSquared;
        event->speed = std::sqrt (speedSquared);
        event->note = sphere.note;
        event->kind = kindNumber (EventKind::portal);
        event->transpose = 12;
    }
}

void SphereWorld::passGateRings (Sphere& sphere, Vec2 previous, EventBatch& batch) noexcept
{
    const auto gates = gateAngles();
    const bool hexagonal = settings.polygonRings;
    const float r = sphere.radius;

    for (size_t k = 0; k < 3; ++k)
    {
        const float gate = gates[k];
        // Read again for each ring, because a bounce on the previous one has moved the sphere.
        const Vec2 p = sphere.position();
        const float d = length (p), theta = std::atan2 (p.y, p.x);
        const float d0 = length (previous), theta0 = std::atan2 (previous.y, previous.x);
        // Measured relative to the gate, so a hexagonal ring turns together with its opening.
        const float ringR = hexagonRadiusAt (ringRadii[k], theta - gate, hexagonal);
        const float ringR0 = hexagonRadiusAt (ringRadii[k], theta0 - gate, hexagonal);

        // The sphere has to fit whole: its angular half-width plus its offset from the gate's
        // middle must stay below ringGap. With radius 0.2 on a ring at 1.58 the half-width is
        // about 0.127, so a gap of 0.4 admits offsets up to about 0.273. The cap at 0.95 keeps
        // asin in its domain.
        const bool inOpening = settings.ringGap > std::asin (std::min (r / ringR, 0.95f)) + std::abs (std::remainder (theta - gate, twoPi));
        // Opposite signs mean the sphere changed sides during the step, even if it is no longer
        // touching the ring.
        const bool crossed = (d0 - ringR0) * (d - ringR) < 0.0f;

        if (inOpening && crossed)
        {
            if (auto* event = batch.append())
            {
                const float speedSquared = lengthSquared (sphere.velocity());
                placeAt (*event, p);
                event->energy = 0.5f * sphereMass (sphere) * speedSquared;
                event->speed = std::sqrt (speedSquared);
                event->note = sphere.note;
                event->kind = kindNumber (EventKind::gate);
                event->transpose = settings.gateRegisters[k];
                event->material = sphere.material;
                event->role = sphere.role;
                event->gate = (int) k;
            }
        }
        else if (! inOpening && (std::abs (d - ringR) < r || crossed))
        {
            const Vec2 u = unitOrX (p);
            // Taken from the position before the step, so a sphere that shot through the wall is
            // put back on the side it came from.
            const float side = ringR0 > d0 ? -1.0f : 1.0f;
            sphere.setPosition (u * (ringR + side * r));

            Vec2 normal = u;
            Vec2 wallVelocity {};
            if (hexagonal)
            {
                // Snaps to the normal of the nearest flat side: with the gate at 0, an angle of 70
                // degrees has a remainder of 10 and gives 60.
                const float face = theta - std::remainder (theta - gate, pi / 3.0f);
                normal = { std::cos (face), std::sin (face) };
                wallVelocity = Vec2 { -sphere.y, sphere.x } * ringRates[k];
            }
            // The bounce is worked out relative to the turning wall, whose velocity is added back
            // afterwards; a moving side can thus speed the sphere up or slow it down.
            sphere.setVelocity (sphere.velocity() - wallVelocity);
            bounceSphere (sphere, normal * side, 0, -1, batch);
            sphere.setVelocity (clampLength (sphere.velocity() + wallVelocity, maxSpeed));
        }
    }
}

void SphereWorld::detectPendulumPass (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept
{
    const float speedSquared = lengthSquared (sphere.velocity());
    // A pass means the sphere changed sides of the pivot's vertical while below it, so swinging
    // over the top does not count.
    if (sphere.tether <= 0.0f || (sphere.x - sphere.pivotX) * (previous.x - sphere.pivotX) >= 0.0f
        || sphere.y <= sphere.pivotY || speedSquared <= 0.25f)
        return;

    if (auto* event = batch.append())
    {
        placeAt (*event, sphere.position());
        event->energy = 0.5f * sphereMass (sphere) * speedSquared;
        event->speed = std::sqrt (speedSquared);
        event->note = sphere.note;
        event->kind = kindNumber (EventKind::pendulum);
        // Shorter tethers sound higher: 1.72 gives 4 and 2.1 gives 2.48, cut to 2.
        event->transpose = (int) ((2.72f - sphere.tether) * 4.0f);
    }
}

} // namespace kinetara
