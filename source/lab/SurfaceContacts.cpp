/*
 * Resolves contacts between one sphere and the chamber wall, barriers, rotor bars and pegs.
 * collideSurfaces applies the tether, finds overlaps, moves the sphere out along the contact
 * normal and hands the velocity change to bounceSphere or collideBarrier. Those decide whether the
 * sphere passes through, how much speed and spin it keeps, and whether the contact is loud enough
 * for an event. Physics runs on each contact, while contactCooldown on the sphere limits how often
 * it sounds or passes through. Rotor and string speeds are changed here too, so the order in which
 * spheres are visited affects the result.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    constexpr float pi = 3.14159265f;
    // Approach speed below which a contact is silent, uses up no ghost and cannot tunnel.
    constexpr float eventThreshold = 0.32f;
    // SphereWorld::step tests the pegs against the chamber with the same radius as a literal, so
    // the two must agree.
    constexpr float pegRadius = 0.145f;
    constexpr int impactCooldown = 9;
    // After passing through, a sphere can neither spend another ghost nor tunnel again for this
    // many ticks.
    constexpr int passCooldown = 14;

    // Per-side responses are stored one higher than these values, because 0 there means that the
    // side follows the common wall response.
    enum Behaviour
    {
        material = 0,
        trampoline = 1,
        mud = 2,
        ice = 3,
        resonator = 4
    };

    enum BarrierKind
    {
        wallBarrier = 0,
        stringBarrier = 1,
        trampolineBarrier = 2,
        mudBarrier = 3,
        iceBarrier = 4,
        resonatorBarrier = 5,
        rubberBandBarrier = 6
    };

    // Which body each rotor segment belongs to: 0 rotor, 1..3 swinging bars, -1 fixed.
    constexpr std::array<int, 8> rotorIndexOfSegment { { 0, 1, 0, 2, 3, 3, -1, -1 } };
    // Moments of inertia, indexed by the body numbers 0..3 of the table above.
    constexpr std::array<float, 4> rotorInertia { { 0.58f, 0.58f, 0.43f, 0.72f } };

    struct BarrierContact
    {
        Vec2 point;      // closest point on the (bowed) barrier
        Vec2 bowNormal;  // membrane normal, zero when the barrier is rigid
        float along;     // segment parameter 0..1
    };

    void placeAt (SoundEvent& event, Vec2 p) noexcept
    {
        event.x = p.x;
        event.y = p.y;
    }

    // The nearest point is found on the straight chord and then shifted by the bow, which is zero
    // at the ends and equals the full deflection at the middle. A zero-length barrier gives its
    // start point.
    BarrierContact closestPointOn (const Barrier& barrier, Vec2 p, bool bowed) noexcept
    {
        const Vec2 d = barrier.end() - barrier.start();
        const float l2 = lengthSquared (d);
        const float t = l2 > 0.0f ? std::clamp (dot (p - barrier.start(), d) / l2, 0.0f, 1.0f) : 0.0f;
        BarrierContact contact { barrier.start() + d * t, {}, t };
        if (bowed)
        {
            contact.bowNormal = unitOrX ({ -d.y, d.x });
            contact.point += contact.bowNormal * (std::sin (pi * t) * barrier.deflection);
        }
        return contact;
    }
}

bool SphereWorld::barrierTouches (Vec2 point, float radius, const Barrier& barrier) noexcept
{
    const auto contact = closestPointOn (barrier, point, true);
    return lengthSquared (point - contact.point) < radius * radius;
}

bool SphereWorld::discContains (Vec2 centre, float radius, Vec2 point) noexcept
{
    return lengthSquared (point - centre) < radius * radius;
}

// Dividing the slip by 3 makes it vanish in one step for a uniform disc: the surface speed gains
// 2s while the sphere loses s. With tangential speed 3, no spin and radius 0.5, s is 1, leaving
// speed 2 and spin 4, and 4 * 0.5 matches it. The limit, which must not be negative, caps s when
// the grip is too weak for that.
void SphereWorld::exchangeSpin (Sphere& sphere, Vec2 n, float limit) noexcept
{
    const Vec2 tangent { -n.y, n.x };
    const float s = std::clamp ((dot (sphere.velocity(), tangent) - sphere.spin * sphere.radius) / 3.0f, -limit, limit);
    sphere.setVelocity (sphere.velocity() - tangent * s);
    sphere.spin = std::clamp (sphere.spin + 2.0f * s / sphere.radius, -150.0f, 150.0f);
}

// Decides by a hash of side, sphere id and tick instead of a random generator, so the same state
// gives the same answer on replay. The chance grows with speed: at approach speed 0.45 and
// tunnelling 0.5 it is 0.5 * exp(-1), about 0.18.
bool SphereWorld::tunnels (const Sphere& sphere, float approachSpeed, int side) const noexcept
{
    if (settings.tunnelling <= 0.0f || approachSpeed < eventThreshold || sphere.contactCooldown > 0)
        return false;

    const auto sideWord = (std::uint32_t) side;   // -1 becomes 0xFFFFFFFF
    const std::uint32_t h = (sideWord * 0xC2B2AE35u + 0x48180A9Fu)
                            ^ ((std::uint32_t) sphere.id * 0x85EBCA6Bu)
                            ^ ((std::uint32_t) (tick & 0xFFFFFFFFu) * 0x9E3779B9u);
    const std::uint32_t u = ((h >> 16) ^ h) & 0xFFFFu;
    return settings.tunnelling * std::exp (-0.45f / approachSpeed) > (float) u / 65536.0f;
}

// Expects n to point from the surface toward the sphere. Returns true for an impact that passed
// the threshold and cooldown, even if the batch had no room for its event; resting contacts change
// the velocity and still return false.
bool SphereWorld::bounceSphere (Sphere& sphere, Vec2 n, int kind, int side, EventBatch& batch) noexcept
{
    const Vec2 v = sphere.velocity();
    const float f = -dot (v, n);
    // A sphere that is already separating is left alone, otherwise repeated passes would push it
    // again.
    if (f <= 0.0f)
        return false;

    const float sliding = std::abs (-v.x * n.y + v.y * n.x);
    const auto sideIndex = (size_t) std::max (side, 0);
    const bool hasSide = side >= 0 && side < 6;
    // Side materials are stored one higher than their number, with 0 for the common wall: a stored
    // 3 selects material 2.
    const int wallMaterial = hasSide && settings.sideMaterial[sideIndex] > 0 ? settings.sideMaterial[sideIndex] - 1
                                                                              : settings.wall;
    // Gravity adds speed on each tick even to a resting sphere. Under strong gravity the threshold
    // rises to 2.2 ticks' worth, so that this gain alone does not count as an impact.
    const float threshold = settings.field == 0 ? std::max (eventThreshold, settings.strength * 2.2f * tickSeconds)
                                                : eventThreshold;

    bool passes = false;
    if (sphere.ghosts > 0 && f >= eventThreshold && sphere.contactCooldown == 0)
    {
        --sphere.ghosts;
        passes = true;
    }
    else if (tunnels (sphere, f, side))
    {
        passes = true;
    }

    if (passes)
    {
        const float r = sphere.radius;
        // Passing through an outer wall brings the sphere in at the opposite side of the chamber.
        // In a circle of radius 2.9, a sphere of radius 0.3 travels 5.2 less 0.065, stopping just
        // short of the far wall.
        if (hasSide)
        {
            float distance = 20.0f;
            if (chamber.isCircle())
            {
                distance = 2.0f * (chamber.radius - r);
            }
            else
            {
                for (int j = 0; j < chamber.vertexCount; ++j)
                {
                    // The travel until the sphere touches wall j along n is its gap divided by how
                    // directly n heads for that wall. The nearest one wins; walls that are
                    // parallel or face away are skipped.
                    const Vec2 normal = chamber.normals[(size_t) j];
                    const float approach = dot (normal, n);
                    if (approach < -0.001f)
                        distance = std::min (distance, (dot (sphere.position() - chamber.vertices[(size_t) j], normal) - r) / -approach);
                }
            }
            sphere.setPosition (chamber.constrainPoint (sphere.position() + n * std::max (distance - 0.065f, 0.0f), r));
        }
        else
        {
            // For a thin barrier the centre starts one radius in front of the line and ends one
            // radius plus 0.045 behind it, just clear of contact.
            sphere.setPosition (sphere.position() - n * (2.0f * r + 0.045f));
        }
        sphere.contactCooldown = passCooldown;
        return false;
    }

    const auto wallProps = materialProperties (wallMaterial);
    const auto sphereProps = materialProperties (materialOf (sphere));
    // The geometric mean lets either partner deaden the bounce: 0.9 against 0.4 gives 0.6, which
    // the bounce setting then scales.
    float e = blendRestitution (std::sqrt (sphereRestitution (sphere) * wallProps.restitution), settings.bounce);

    const int behaviour = hasSide && settings.sideResponse[sideIndex] != 0 ? settings.sideResponse[sideIndex] - 1
                                                                          : settings.wallResponse;
    if (behaviour == trampoline)
        e = 1.17f;
    else if (behaviour == mud)
        e = 0.1f;

    // Must come after the behaviour choice, so that even a trampoline lets slow spheres come to
    // rest instead of jittering.
    if (f < threshold)
        e = 0.0f;

    const float impulse = (1.0f + e) * f;
    sphere.setVelocity (v + n * impulse);

    const float friction = behaviour == ice ? 0.0f
                         : behaviour == mud ? 0.8f
                                            : std::sqrt (wallProps.friction * sphereProps.friction);
    // Friction can change the tangential speed by at most the friction coefficient times the
    // normal change; on ice the limit is 0 and the spin stays as it is.
    exchangeSpin (sphere, n, friction * impulse);
    sphere.setVelocity (clampLength (sphere.velocity(), maxSpeed));

    // The bounce itself is already done; from here on the code deals with sound and impact
    // bookkeeping.
    if (f < threshold || sphere.contactCooldown != 0)
        return false;

    const float mass = sphereMass (sphere);
    if (auto* event = batch.append())
    {
        placeAt (*event, sphere.position() - n * sphere.radius);
        event->energy = mass * 0.5f * f * f;
        event->speed = f;
        event->impulse = mass * impulse;
        event->note = sphere.note;
        event->kind = kind;
        // In the two resizing shapes the pitch follows the radius: 2.9 gives 0 and 1.24 gives 1.66
        // * 7.25, truncated to 12 semitones.
        event->transpose = settings.shape == 4 || settings.shape == 5 ? (int) ((2.9f - chamber.radius) * 7.25f) : 0;
        event->material = sphere.material;
        event->side = side;
        event->role = sphere.role;
        event->instrument = behaviour == resonator ? 2 : -1;
        // Runs from 0 for a head-on hit toward 1 for a grazing one. The divisor is positive
        // because f has passed the threshold.
        event->glancing = sliding / (sliding + f);
        event->radius = sphere.radius;
        event->mass = mass;
        event->partnerMaterial = hasSide ? settings.sideMaterial[sideIndex] - 1 : -1;
    }
    sphere.contactCooldown = impactCooldown;
    registerImpact (sphere, f, batch);
    return true;
}

// k is the rotor body 0..3, or -1 for a barrier that does not turn. Vibrating barriers also
// exchange momentum with the sphere through their own speed.
void SphereWorld::collideBarrier (Sphere& sphere, Barrier& barrier, int k, bool vibrating, int index, EventBatch& batch) noexcept
{
    const Vec2 d = barrier.end() - barrier.start();
    const auto contact = closestPointOn (barrier, sphere.position(), vibrating);
    const float r = sphere.radius;
    const float w = lengthSquared (sphere.position() - contact.point);
    if (w >= r * r)
        return;

    Vec2 n {};
    if (w > 1.0e-8f)
    {
        n = unitOrX (sphere.position() - contact.point);
    }
    else
    {
        // A centre exactly on the segment goes to the side it is not moving towards.
        const float sigma = d.x * sphere.vy - d.y * sphere.vx > 0.0f ? -1.0f : 1.0f;
        n = unitOrX (Vec2 { -d.y, d.x } * sigma);
    }
    sphere.setPosition (contact.point + n * r);

    // Tells how strongly a push along n drives the bowing motion: 1 for a square hit at the
    // middle, about 0.71 a quarter of the way along, and 0 at the ends or on a rigid barrier.
    const float mode = vibrating ? dot (n, contact.bowNormal) * std::sin (pi * contact.along) : 0.0f;
    const float membraneSpeed = vibrating ? mode * barrier.vibration : 0.0f;

    if (barrier.kind == wallBarrier && k < 0)
    {
        // The count before the call is the slot the impact's own event will take. The second test
        // covers a full batch, where nothing was added and there is nothing to tag.
        const int before = batch.count;
        if (bounceSphere (sphere, n, 0, -1, batch) && batch.count > before)
            batch.events[(size_t) before].tag = index;
        return;
    }

    // Closing speed between sphere and membrane, so a string swinging toward a still sphere can
    // also strike it.
    const float approach = membraneSpeed - dot (sphere.velocity(), n);

    if (sphere.ghosts > 0 && approach >= eventThreshold && sphere.contactCooldown == 0)
    {
        --sphere.ghosts;
        sphere.setPosition (contact.point - n * (r + 0.045f));
        sphere.contactCooldown = passCooldown;
        return;
    }
    if (tunnels (sphere, approach, -1))
    {
        sphere.setPosition (contact.point - n * (r + 0.045f));
        sphere.contactCooldown = passCooldown;
        return;
    }

    const float mass = sphereMass (sphere);

    if (k >= 0)
    {
        // A reference to the shared rotor state: the impulse below outlives the copied segment
        // that the caller passes in.
        float& omega = k == 0 ? rotorSpeed : swingSpeeds[(size_t) (k - 1)];
        const float inertia = rotorInertia[(size_t) k];
        const Vec2 mid = (barrier.start() + barrier.end()) * 0.5f;
        // Each segment turns about its own midpoint. The lever is the signed arm of a push along
        // n, and lever * omega is the bar's speed along n at the contact.
        const float lever = (contact.point.x - mid.x) * n.y - (contact.point.y - mid.y) * n.x;
        const float h = lever * omega - dot (sphere.velocity(), n);
        if (h <= 0.0f)
            return;

        const float e = barrier.kind == trampolineBarrier ? 1.04f : 0.76f;
        // Two-body impulse with the bar's inertia seen at the lever. With e = 0.76, h = 1, lever
        // 0.5, inertia 0.58 and mass 1 it is 1.76 / 1.431, about 1.23; a hit at the pivot meets
        // the bar as if it were fixed.
        const float impulse = (1.0f + e) * h / (lever * lever / inertia + 1.0f / mass);
        sphere.setVelocity (clampLength (sphere.velocity() + n * (impulse / mass), maxSpeed));
        omega = std::clamp (omega - impulse * lever / inertia, -15.0f, 15.0f);

        if (h > eventThreshold && sphere.contactCooldown == 0)
        {
            if (auto* event = batch.append())
            {
                placeAt (*event, contact.point);
                event->energy = mass * 0.5f * h * h;
                event->speed = h;
                event->impulse = impulse;
                event->note = sphere.note;
                event->kind = kindNumber (EventKind::peg);
            }
            sphere.contactCooldown = impactCooldown;
        }
        return;
    }

    if (approach <= 0.0f)
        return;

    float e = 0.46f + 0.26f * barrier.tension;   // String and Resonator
    switch (barrier.kind)
    {
        case trampolineBarrier: e = 1.19f; break;
        case mudBarrier: e = 0.1f; break;
        case iceBarrier: e = 0.86f; break;
        case rubberBandBarrier: e = 0.55f + 0.34f * barrier.tension; break;
        default: break;
    }

    // The membrane acts as a body of mass 1.8 reached through mode. A sphere of mass 1.8 hitting
    // the middle squarely gets half the change it would get from a rigid barrier, where mode is 0.
    const float change = (1.0f + e) * approach / (mass * mode * mode / 1.8f + 1.0f);
    sphere.setVelocity (clampLength (sphere.velocity() + n * change, maxSpeed));
    // The membrane takes the opposite momentum, which keeps the exchange balanced until a clamp
    // takes effect.
    if (vibrating)
        barrier.vibration = std::clamp (barrier.vibration - change * mass * mode / 1.8f, -9.0f, 9.0f);
    if (barrier.kind == mudBarrier)
        exchangeSpin (sphere, n, 0.85f * change);

    if (approach < eventThreshold || sphere.contactCooldown != 0)
        return;

    const bool plucked = barrier.kind == stringBarrier || barrier.kind == rubberBandBarrier;
    if (auto* event = batch.append())
    {
        const float sliding = std::abs (-n.y * sphere.vx + n.x * sphere.vy);
        placeAt (*event, contact.point);
        event->energy = mass * 0.5f * approach * approach;
        event->speed = approach;
        event->impulse = mass * change;
        event->note = sphere.note;
        event->kind = plucked ? kindNumber (EventKind::string) : kindNumber (EventKind::wall);
        if (plucked)
        {
            const float c = barrier.kind == rubberBandBarrier ? 0.8f : 2.0f;
            // Pitch rises with the root of the tension and falls with length. A string of length 2
            // and tension 1 struck at the middle gives 1.2, so 12 * log2(1.2) is about 3.2 and
            // becomes 3 semitones; near an end it is lower.
            const float pitch = (0.4f * std::sin (pi * contact.along) + 0.8f) * std::sqrt (barrier.tension) * c
                                / std::max (length (d), 1.0e-6f);
            event->transpose = (int) (12.0f * std::log2 (pitch));
        }
        event->material = sphere.material;
        event->role = sphere.role;
        event->instrument = barrier.kind == resonatorBarrier ? 2 : -1;
        event->glancing = sliding / (approach + sliding);
        event->radius = sphere.radius;
        event->tag = index;
        event->mass = mass;
    }
    sphere.contactCooldown = impactCooldown;
    registerImpact (sphere, approach, batch);
}

void SphereWorld::collideBarriers (Sphere& sphere, const std::array<Barrier, 8>& rotorBars, EventBatch& batch) noexcept
{
    for (int b = 0; b < barrierCount; ++b)
    {
        // Taken by reference so that the vibration gained from a hit stays with the barrier.
        auto& barrier = barriers[(size_t) b];
        const bool vibrating = barrier.kind == stringBarrier || barrier.kind == rubberBandBarrier;
        collideBarrier (sphere, barrier, -1, vibrating, b, batch);
    }

    if (! pegsOn)
        return;

    for (size_t k = 0; k < rotorBars.size(); ++k)
    {
        // A copy is enough, since rotor hits are stored in rotorSpeed and swingSpeeds and not in
        // the segment.
        auto segment = rotorBars[k];
        collideBarrier (sphere, segment, rotorIndexOfSegment[k], false, -1, batch);
    }
}

void SphereWorld::collideSurfaces (Sphere& sphere, StepContext& context) noexcept
{
    auto& batch = context.batch;

    // A tether acts as a rigid rod: the sphere is put back at its exact length and the velocity
    // along the rod is removed, leaving the swing. This precedes the walls, which have the last
    // word within a pass.
    if (sphere.tether > 0.0f)
    {
        const Vec2 pivot { sphere.pivotX, sphere.pivotY };
        const Vec2 u = unitOrX (sphere.position() - pivot);
        sphere.setPosition (pivot + u * sphere.tether);
        sphere.setVelocity (sphere.velocity() - u * dot (sphere.velocity(), u));
    }

    if (chamber.isCircle())
    {
        const float inner = chamber.radius - sphere.radius;
        if (lengthSquared (sphere.position()) >= inner * inner)
        {
            const Vec2 u = unitOrX (sphere.position());
            sphere.setPosition (u * inner);
            // Divides the circle into six sides of 60 degrees. Straight along +y gives 4.5 and so
            // side 4; an angle of exactly pi would give 6 and is held at 5.
            const int side = std::min ((int) ((std::atan2 (u.y, u.x) + pi) * 3.0f / pi), 5);
            // Counts just the impacts that bounceSphere reports, so a sphere resting on the wall
            // does not resize the chamber.
            if (bounceSphere (sphere, -u, 0, side, batch))
                ++context.circleWallImpacts;
        }
    }
    else
    {
        const int corners = chamber.vertexCount;
        for (int j = 0; j < corners; ++j)
        {
            const Vec2 normal = chamber.normals[(size_t) j];
            const float depth = sphere.radius - dot (sphere.position() - chamber.vertices[(size_t) j], normal);
            if (depth >= 0.0f)
            {
                sphere.setPosition (sphere.position() + normal * depth);
                // Chambers with more than six walls share the six side settings: of eight walls,
                // wall 7 maps to 7 * 6 / 8 = 5.
                const int side = corners <= 6 ? j : j * 6 / corners;
                bounceSphere (sphere, normal, 0, side, batch);
            }
        }
    }

    collideBarriers (sphere, context.rotorBars, batch);

    if (! pegsOn)
        return;

    const auto& pegs = pegPositions();
    for (size_t k = 0; k < pegs.size(); ++k)
    {
        const Vec2 peg = pegs[k];
        // Pegs that do not fit inside the present chamber take no part in collisions.
        if (! context.pegInside[k])
            continue;
        const float reach = sphere.radius + pegRadius;
        if (lengthSquared (sphere.position() - peg) < reach * reach)
        {
            const Vec2 u = unitOrX (sphere.position() - peg);
            sphere.setPosition (peg + u * reach);
            bounceSphere (sphere, u, 3, -1, batch);
        }
    }
}

} // namespace kinetara
