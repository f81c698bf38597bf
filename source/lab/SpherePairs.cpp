/*
 * Resolves contacts between spheres and the fusions, splits and respawns that follow from them.
 * collidePairs walks the slot pairs of one tick, tries tryFuse first, then pushes the pair apart,
 * exchanges an impulse and, for a hard enough hit, emits an event and calls registerImpact. Splits
 * are not done inside the walk: they are queued in the StepContext by sphere id, and splitSphere
 * takes one sphere and the stored contact. The pair tables are indexed by slot, so a change in
 * slot order must clear them, which removeSphereAt does.
 */
#include "lab/SphereWorld.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{
    // Approach speed from which a contact bounces and can sound; slower contacts get zero
    // restitution and no event.
    constexpr float eventThreshold = 0.32f;
    // Square root of one half: scaling a radius by it halves the area, so two halves together
    // cover the parent's area.
    constexpr float halfAreaScale = 0.70710677f;
    constexpr float smallestSplitRadius = 0.16f;
    constexpr std::uint64_t pairRefractoryTicks = 12;

    void placeAt (SoundEvent& event, Vec2 p) noexcept
    {
        event.x = p.x;
        event.y = p.y;
    }
}

// Unordered layer pairs map to a triangular index. Layers 2 and 1 give lo = 1, hi = 2 and 1 + 2 *
// 3 / 2 = 4, the BC entry. Clamping to 0..2 keeps the index within the six links.
bool SphereWorld::layersMeet (const Sphere& a, const Sphere& b) const noexcept
{
    const int lo = std::clamp (std::min (a.layer, b.layer), 0, 2);
    const int hi = std::clamp (std::max (a.layer, b.layer), 0, 2);
    return settings.layerLinks[(size_t) (lo + hi * (hi + 1) / 2)];
}

// Closes the gap by shifting, so the remaining spheres keep their relative order. References to
// this slot or later ones then name other spheres, and the event delays and pass-through marks of
// all pairs are lost.
void SphereWorld::removeSphereAt (int index) noexcept
{
    if (! isLiveSlot (index))
        return;
    for (int k = index; k + 1 < sphereCount; ++k)
        spheres[(size_t) k] = spheres[(size_t) (k + 1)];
    spheres[(size_t) (sphereCount - 1)] = Sphere {};
    --sphereCount;
    clearPairTables();
}

void SphereWorld::collidePairs (StepContext& context) noexcept
{
    auto& batch = context.batch;

    for (int i = 0; i < sphereCount; ++i)
    {
        for (int j = i + 1; j < sphereCount;)
        {
            auto& a = spheres[(size_t) i];
            auto& b = spheres[(size_t) j];
            const int next = j + 1;

            // As i is always below j, testing i < 2 covers every pair in scene 12 that involves
            // slot 0 or 1.
            if (! layersMeet (a, b) || a.driven || b.driven || (scene == 12 && i < 2))
            {
                j = next;
                continue;
            }

            const Vec2 d = b.position() - a.position();
            const float reach = a.radius + b.radius;
            if (lengthSquared (d) >= reach * reach)
            {
                // Once the circles part, the pass-through mark is dropped and their next meeting
                // counts as a new one.
                pairPassing[(size_t) i][(size_t) j] = false;
                j = next;
                continue;
            }

            if (pairPassing[(size_t) i][(size_t) j])
            {
                j = next;
                continue;
            }

            // One ghost pass costs each sphere one ghost, not below zero, and a single ghost on
            // either side is enough. The mark then lets the pair overlap on later ticks without
            // paying again.
            if (a.ghosts > 0 || b.ghosts > 0)
            {
                a.ghosts = std::max (a.ghosts - 1, 0);
                b.ghosts = std::max (b.ghosts - 1, 0);
                pairPassing[(size_t) i][(size_t) j] = true;
                j = next;
                continue;
            }

            if (a.dormant && b.dormant)
            {
                j = next;
                continue;
            }

            // A grabbed or parked sphere gets inverse mass 0, so it acts as immovable: the other
            // sphere takes the whole correction and impulse.
            const bool aHeld = a.id == grabbedId || a.parked;
            const bool bHeld = b.id == grabbedId || b.parked;
            const float wa = aHeld ? 0.0f : 1.0f / sphereMass (a);
            const float wb = bHeld ? 0.0f : 1.0f / sphereMass (b);
            // Two immovable spheres have nothing to exchange, and going on would divide by zero
            // below.
            if (wa + wb == 0.0f)
            {
                j = next;
                continue;
            }

            // The normal points from a to b, so a positive dot (va - vb, n) means the spheres are
            // closing.
            const Vec2 n = unitOrX (d);

            // A fusion removes b; the same j then holds the next sphere.
            if (wa > 0.0f && wb > 0.0f && tryFuse (i, j, dot (a.velocity() - b.velocity(), n), batch))
                continue;

            // The overlap is shared by inverse mass. With overlap 0.1 and masses 1 and 3,
            // separation is 0.075, so a moves 0.075 and b moves 0.025.
            const float separation = (reach - length (d)) / (wa + wb);
            a.setPosition (a.position() - n * (separation * wa));
            b.setPosition (b.position() + n * (separation * wb));

            const float u = dot (a.velocity() - b.velocity(), n);
            // Spheres already moving apart were only separated in position; an impulse here would
            // pull them back together.
            if (u <= 0.0f)
            {
                j = next;
                continue;
            }

            // Uses the geometric mean of both restitutions, so 0.64 and 1.0 give 0.8 before the
            // bounce setting is blended in. Below the threshold e = 0 just cancels the approach,
            // which keeps resting contacts from hopping.
            const float e = u >= eventThreshold
                                ? blendRestitution (std::sqrt (sphereRestitution (a) * sphereRestitution (b)), settings.bounce)
                                : 0.0f;
            // With masses 1 and 1, e = 1 and u = 2 the impulse is 2, and the closing speed of 2
            // becomes a parting speed of 2.
            const float impulse = (1.0f + e) * u / (wa + wb);
            // Waking needs less speed than sounding: a contact at 0.2 wakes a dormant sphere
            // silently.
            if (u > 0.16f)
            {
                a.dormant = false;
                b.dormant = false;
            }
            a.setVelocity (clampLength (a.velocity() - n * (impulse * wa), maxSpeed));
            b.setVelocity (clampLength (b.velocity() + n * (impulse * wb), maxSpeed));

            auto& nextEventTick = pairNextEventTick[(size_t) i][(size_t) j];
            // The delay limits events, not physics: a pair that touches again within 12 ticks
            // still bounces, but neither sounds, counts a hit nor asks for a split.
            if (u >= eventThreshold && tick >= nextEventTick)
            {
                nextEventTick = tick + pairRefractoryTicks;

                // A sphere with role 3 gives the sound its note and material, a before b;
                // otherwise a does if it has a note of its own, else b.
                const Sphere& sounding = a.role == 3 ? a : b.role == 3 ? b : a.note >= 0 ? a : b;
                SoundEvent contact;
                placeAt (contact, a.position() + n * a.radius);
                // 1 / (wa + wb) is the reduced mass. Masses 1 and 1 give 0.5, so u = 2 yields
                // energy 1; against a held sphere it is the free sphere's mass.
                contact.energy = 0.5f * u * u / (wa + wb);
                contact.speed = u;
                contact.impulse = impulse;
                contact.note = sounding.note;
                contact.kind = kindNumber (EventKind::sphere);
                contact.material = sounding.material;
                contact.role = sounding.role;
                contact.radius = sounding.radius;
                contact.mass = 1.0f / (wa + wb);
                batch.push (contact);

                // Runs before the split test on purpose of order: a sphere that respawns here gets
                // splitCooldown 15 and so cannot be chosen below.
                registerImpact (a, u, batch);
                registerImpact (b, u, batch);

                if (settings.split && u >= settings.splitSpeed && context.splitRequestCount < maxSpheres)
                {
                    const bool aCan = wa > 0.0f && a.splitCooldown == 0 && a.radius * halfAreaScale >= smallestSplitRadius;
                    const bool bCan = wb > 0.0f && b.splitCooldown == 0 && b.radius * halfAreaScale >= smallestSplitRadius;
                    const Sphere* candidate = aCan ? &a : nullptr;
                    // When both could split, the larger one does; equal radii favour a.
                    if (bCan && (candidate == nullptr || b.radius > a.radius))
                        candidate = &b;
                    // The request stores the id because a later fusion in this walk may shift
                    // slots. The axis is the contact tangent, so the halves part sideways to the
                    // hit.
                    if (candidate != nullptr)
                        context.splitRequests[(size_t) context.splitRequestCount++] = { candidate->id, { -n.y, n.x }, contact };
                }
            }
            j = next;
        }
    }
}

// Merges ib into ia and returns true, or returns false with nothing changed. Needs ia < ib, so
// that closing the gap at ib leaves a in its slot; a keeps its id and note.
bool SphereWorld::tryFuse (int ia, int ib, float x, EventBatch& batch) noexcept
{
    auto& a = spheres[(size_t) ia];
    const auto& b = spheres[(size_t) ib];

    // Areas add up: radii 0.3 and 0.4 merge to 0.5.
    const float mergedRadius = std::sqrt (a.radius * a.radius + b.radius * b.radius);
    if (! settings.fuse || x < 0.12f || x > 2.4f || a.tether > 0.0f || b.tether > 0.0f || a.splitCooldown > 0
        || b.splitCooldown > 0 || a.driven || b.driven || lengthSquared (a.velocity() - b.velocity()) > 5.76f
        || mergedRadius > 0.84f)
        return false;

    const float ma = sphereMass (a), mb = sphereMass (b);
    const float total = ma + mb;
    // If both masses come from area and one shared material, a.mass can stay 0, since the merged
    // area already yields the sum. Otherwise the total must be stored. This is read before a's
    // material may change.
    const bool keepsOwnMass = a.mass > 0.0f || b.mass > 0.0f || materialOf (a) != materialOf (b);

    const Vec2 position = chamber.constrainPoint ((a.position() * ma + b.position() * mb) / total, mergedRadius);
    a.setPosition (position);
    a.setVelocity ((a.velocity() * ma + b.velocity() * mb) / total);
    if (keepsOwnMass)
        a.mass = total;
    // Must precede the material change below, which could alter what sphereRestitution returns for
    // a.
    a.restitution = (ma * sphereRestitution (a) + mb * sphereRestitution (b)) / total;
    if (mb > ma)
        a.material = b.material;
    // Keeps angular momentum by weighting with mass times radius squared, so it needs a's old
    // radius. Masses of 1, radii 0.3 and 0.4 and spins 10 and 0 give 0.9 / 0.5 = 1.8.
    a.spin = (ma * a.radius * a.radius * a.spin + mb * b.radius * b.radius * b.spin) / (total * mergedRadius * mergedRadius);
    a.radius = mergedRadius;
    a.charge += b.charge;
    a.splitCooldown = 120;

    if (auto* event = batch.append())
    {
        placeAt (*event, position);
        event->energy = 0.55f * total * x * x;
        event->speed = x;
        event->impulse = total * x;
        event->note = a.note;
        event->kind = kindNumber (EventKind::fusion);
        event->transpose = -12;
    }

    // Comes last because b is a reference into the array and would name another sphere afterwards.
    removeSphereAt (ib);
    return true;
}

// Turns sphere k into two halves, the parent staying in its slot and the child appended. If a
// limit, a cooldown or lack of room forbids it, nothing changes and no event is sent.
void SphereWorld::splitSphere (int k, Vec2 axis, const SoundEvent& contact, EventBatch& batch) noexcept
{
    auto& parent = spheres[(size_t) k];
    const float half = parent.radius * halfAreaScale;
    if (sphereCount >= std::min (settings.splitLimit, maxSpheres) || half < smallestSplitRadius
        || parent.splitCooldown > 0 || parent.tether > 0.0f || parent.driven)
        return;

    const Vec2 p = parent.position();
    const Vec2 v = parent.velocity();

    // Both halves must lie in the chamber and clear of all other spheres, whatever their layers.
    // The 0.013 offsets leave a gap of 0.026 between the halves.
    auto fits = [&] (Vec2 e) {
        const Vec2 first = p - e * (half + 0.013f);
        const Vec2 second = p + e * (half + 0.013f);
        if (! chamber.contains (first, half) || ! chamber.contains (second, half))
            return false;
        for (int m = 0; m < sphereCount; ++m)
        {
            if (m == k)
                continue;
            const auto& other = spheres[(size_t) m];
            const float reach = half + other.radius;
            if (lengthSquared (first - other.position()) < reach * reach
                || lengthSquared (second - other.position()) < reach * reach)
                return false;
        }
        return true;
    };

    Vec2 e = axis;
    if (! fits (e))
    {
        e = { -axis.y, axis.x };
        if (! fits (e))
            return;
    }

    // The halves get equal and opposite kicks, capped from contact speed 10 on. Speed 4 gives 0.76
    // each way.
    const float separation = std::min (0.19f * contact.speed, 1.9f);
    parent.radius = half;
    parent.setPosition (p - e * (half + 0.013f));
    parent.setVelocity (clampLength (v - e * separation, maxSpeed));
    parent.splitCooldown = 90;
    parent.charge *= 0.5f;
    // A mass of 0 stays 0 and follows the halved area.
    parent.mass *= 0.5f;
    // Each half has a quarter of the parent's moment of inertia, so doubling the spin keeps the
    // total, up to the clamp.
    parent.spin = std::clamp (2.0f * parent.spin, -150.0f, 150.0f);

    const Sphere copy = parent;
    if (addSphere (p + e * (half + 0.013f), v + e * separation, copy.note, half))
    {
        // addSphere chose charge, material and other values by slot and settings; the parent's
        // values, already halved where needed, replace them.
        auto& child = spheres[(size_t) (sphereCount - 1)];
        child.splitCooldown = 90;
        child.charge = copy.charge;
        child.spin = copy.spin;
        child.rotation = copy.rotation;
        child.layer = copy.layer;
        child.mass = copy.mass;
        child.restitution = copy.restitution;
        child.material = copy.material;
        child.role = copy.role;
    }

    SoundEvent event = contact;
    placeAt (event, p);
    event.energy *= 0.6f;
    event.kind = kindNumber (EventKind::split);
    batch.push (event);
}

// Counts a hit and applies growth; at the end of its life or near full size the sphere bursts and
// restarts small near one edge.
void SphereWorld::registerImpact (Sphere& sphere, float speed, EventBatch& batch) noexcept
{
    const bool grows = settings.growth != 0.0f || settings.massGrowth != 0.0f;
    if ((settings.life == 0 && ! grows) || sphere.tether > 0.0f || sphere.driven || sphere.portalCooldown > 0)
        return;

    const float startMass = sphereMass (sphere);
    const float oldRadius = sphere.radius;
    ++sphere.hits;
    sphere.radius = std::clamp (oldRadius * (1.0f + settings.growth), 0.16f, 0.9f);

    if (settings.massGrowth != 0.0f)
        sphere.mass = std::clamp ((1.0f + settings.massGrowth) * startMass, 0.03f, 24.0f);
    else if (sphere.mass > 0.0f && settings.growth != 0.0f)
        sphere.mass = std::clamp (startMass * (sphere.radius / oldRadius) * (sphere.radius / oldRadius), 0.03f, 24.0f);

    // With life 3 the third hit ends it. Life 0 sets no hit limit, but growth to 0.89 still does.
    if (! ((settings.life > 0 && sphere.hits >= settings.life) || sphere.radius >= 0.89f))
        return;

    // Filled before the respawn, while position, mass and note still describe the bursting sphere.
    // A full batch loses the event, not the respawn.
    if (auto* event = batch.append())
    {
        placeAt (*event, sphere.position());
        event->energy = std::max (0.5f * sphereMass (sphere) * speed * speed, 2.0f);
        event->speed = speed;
        event->note = sphere.note;
        event->kind = kindNumber (EventKind::nova);
        event->transpose = 12;
    }

    // The id spreads respawns over eleven places from x = -1.86 to 0.84; id 4 lands at -0.78.
    sphere.setPosition (chamber.constrainPoint ({ (float) (sphere.id % 11) * 0.27f - 1.86f, -2.14f }, 0.31f));
    sphere.radius = 0.31f;
    if (grows)
        sphere.mass = 0.0f;
    sphere.hits = 0;
    sphere.ghosts = settings.ghosts;
    // Picks from the tick and id, so a replay gives the same result: tick 10 and id 3 give 13 & 3
    // = 1, Glass.
    if (settings.mixedBodies)
        sphere.material = (int) (((std::uint32_t) (tick & 0xFFFFFFFFu) + (std::uint32_t) sphere.id) & 3u);
    sphere.setVelocity ({ 0.45f, 1.05f });
    sphere.contactCooldown = 15;
    sphere.portalCooldown = 15;
    sphere.splitCooldown = 15;
}

} // namespace kinetara
