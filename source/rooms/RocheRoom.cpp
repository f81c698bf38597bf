/*
 * Steps a pile of grains in a frame that turns with its orbit, and turns what happens to them into
 * sound events. Binding derives the orbit values and decides whether to restart. A restart lays
 * out a fresh lattice with its bonds, and each tick then advances the heap by one fixed step and
 * converts the step's counts into events. Notes and commands both end in the same velocity
 * impulse, applied between steps. All of these share the heap block, while the display report only
 * reads it, so drawing cannot disturb a run.
 */
#include "rooms/RocheRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 6.283185307179586476925;
    constexpr double spacingSquared = 0.049382716;
    // Added to the squared distance in the gravity term, so that the pull stays finite when two
    // grains nearly coincide. It is 0.035 of the squared spacing.
    constexpr double softening = 0.0017283951;
    constexpr double bondReach = 0.049530864;      // squared, 1.003 spacings
    // Lies between the lattice's nearest neighbours at 1 spacing and the next ones at 1.732, so a
    // slightly stretched pile still counts as joined.
    constexpr double clusterReach = 0.07901235;    // squared, 1.265 spacings
    constexpr int batchLimit = 64;

    bool finite (double v) noexcept { return std::isfinite (v); }

    SoundEvent rocheEvent (EventKind kind, float x, double energy, int note) noexcept
    {
        // The energy is clamped first because speed and impulse follow from it: 0.12 gives a speed
        // of 1.36 and 0.92 gives 3.76.
        const float e = (float) std::clamp (energy, 0.12, 0.92);
        auto event = makeRoomEvent (kind, x, 0.0f, e, std::clamp (note, 24, 108));
        event.speed = 3.0f * e + 1.0f;
        event.impulse = e;
        return event;
    }

    void push (EventBatch& batch, const SoundEvent& event) noexcept
    {
        // An event past the limit is dropped silently. One tick pushes at most six, one for each
        // kind it can raise.
        if (batch.count < batchLimit)
            append (batch, event);
    }

    // Union-find over the free grains, joined by proximity.
    struct Clusters
    {
        std::array<int, RocheRoom::grainCount> parent {};

        int find (int i) noexcept
        {
            // Path halving: each visited grain is pointed at its grandparent on the way up, which
            // shortens later searches. It changes links but never a root, and it ends because a
            // root is its own parent.
            while (parent[(std::size_t) i] != i)
                i = parent[(std::size_t) i] = parent[(std::size_t) parent[(std::size_t) i]];
            return i;
        }
    };
} // namespace

RocheRoom::Orbit RocheRoom::configure (const Parameters& p) noexcept
{
    return orbitOf (p.distance, p.density);
}

RocheRoom::Orbit RocheRoom::orbitOf (float distance, float density) noexcept
{
    // With distance 2.18 and density 0.68 the Hill radius is about 1.33 satellite radii and the
    // Roche limit about 2.77 primary radii. The density is split evenly over the grains, so their
    // gravity coefficients add up to it again. Both inputs must be positive, since the distance
    // takes a negative power and the density's cube root is a divisor.
    const double d = (double) distance, rho = (double) density;
    Orbit o;
    o.rate = std::pow (d, -1.5);
    o.hillRadius = (float) (std::cbrt (rho) * d / std::cbrt (3.0));
    o.rocheLimit = (float) (2.44 / std::cbrt (rho));
    o.grainMass = (float) (rho / grainCount);
    return o;
}

void RocheRoom::restart (Heap& heap, const Parameters& p) noexcept
{
    // Clearing the heap also zeroes the counter, so it is saved first. It must end up above 0,
    // because bind and the stored record both read 0 as a run that never started.
    const auto runs = heap.runCounter;
    heap = Heap {};
    heap.runCounter = runs + 1;
    heap.valid = true;

    // Slot 0 stays at the origin as the centre grain that offsets are measured from. The loop
    // skips that cell and fills slots 1 to 60.
    int n = 1;
    for (int i = -4; i <= 4; ++i)
        for (int k = -4; k <= 4; ++k)
        {
            // Limiting i + k as well as i and k cuts the skewed grid to a hexagon: 61 cells with
            // the centre, exactly the array's size.
            if (std::abs (i + k) > 4 || (i == 0 && k == 0))
                continue;
            auto& g = heap.grains[(std::size_t) n++];
            // Rows lie 0.866 spacings apart and each shifts by half a spacing, so all nearest
            // neighbours are one spacing away. For example, i = 2 and k = -1 gives x = 0, y =
            // 0.385.
            g.x = (float) ((i / 2.0 + k) * spacing);
            g.y = (float) (i * 0.19245009);
            // Velocity at right angles to the position and proportional to it turns the pile as a
            // rigid body, so meanSpin returns p.spin right after a restart.
            g.vx = -p.spin * g.y;
            g.vy = p.spin * g.x;
        }

    std::int64_t bonds = 0;
    // Each pair is visited once with a < b, the order the record's check demands when a heap is
    // read back. The full lattice yields 156 bonds, within the 183 slots.
    for (int a = 0; a < grainCount; ++a)
        for (int b = a + 1; b < grainCount && bonds < bondSlots; ++b)
        {
            const double dx = (double) heap.grains[(std::size_t) b].x - heap.grains[(std::size_t) a].x;
            const double dy = (double) heap.grains[(std::size_t) b].y - heap.grains[(std::size_t) a].y;
            // The small margin over one spacing admits neighbours whose float coordinates round
            // slightly long, yet stays far below the next distance of 1.732 spacings.
            if (dx * dx + dy * dy < bondReach)
                heap.bonds[(std::size_t) bonds++] = { (std::uint8_t) a, (std::uint8_t) b, 0 };
        }
    heap.bondCount = bonds;
}

RoomPoint RocheRoom::measure (double x, double y, const Parameters& p, const Orbit& orbit) noexcept
{
    const double D = (double) p.distance, w2 = orbit.rate * orbit.rate;
    const double X = D + satelliteRadius * x, Y = satelliteRadius * y;
    // The floor of 1 is the primary's surface, so the pull cannot blow up for a point inside it.
    const double r2 = std::max (X * X + Y * Y, 1.0);
    const double g = 1.0 / (std::sqrt (r2) * r2);
    // The orbital term and the primary's pull cancel at the centre: at distance 2 both are 0.25.
    // What remains is the tide, divided by satelliteRadius to give satellite units.
    return { (w2 * D - g * X) / satelliteRadius + w2 * x, w2 * y - g * Y / satelliteRadius };
}

RocheRoom::StepResult RocheRoom::stepGrains (Heap& heap, const Parameters& p, const Orbit& orbit) noexcept
{
    StepResult result;
    auto& grains = heap.grains;
    std::array<double, grainCount> ax {}, ay {};

    for (int i = 0; i < grainCount; ++i)
        if (! grains[(std::size_t) i].removed)
        {
            const auto a = measure (grains[(std::size_t) i].x, grains[(std::size_t) i].y, p, orbit);
            ax[(std::size_t) i] = a.x;
            ay[(std::size_t) i] = a.y;
        }

    const double mass = (double) orbit.grainMass;
    const double damping = std::clamp ((double) p.damping, 0.0, 1.0) * 12.0;
    double fastest = 0.0;
    for (int a = 0; a < grainCount; ++a)
    {
        const auto& ga = grains[(std::size_t) a];
        if (ga.removed)
            continue;
        for (int b = a + 1; b < grainCount; ++b)
        {
            const auto& gb = grains[(std::size_t) b];
            if (gb.removed)
                continue;
            const double dx = (double) gb.x - ga.x, dy = (double) gb.y - ga.y;
            const double d2 = dx * dx + dy * dy;
            const double q = d2 + softening;
            // f is the force divided by distance, so multiplying by dx and dy gives the components
            // without normalising. Positive values pull the pair together.
            double f = mass / (q * std::sqrt (q));
            // Contact acts only on overlapping grains. The lower bound keeps the division by d
            // away from zero for coincident ones.
            if (d2 < spacingSquared && d2 > 1e-10)
            {
                const double d = std::sqrt (d2);
                const double vn = (((double) gb.vx - ga.vx) * dx + ((double) gb.vy - ga.vy) * dy) / d;
                // vn is negative while the grains close, so damping adds to the push then and
                // weakens it as they part. The floor at 0 keeps a contact from ever pulling. With
                // d = 0.22, vn = -0.3 and damping 0.58 the push is about 0.47 + 2.09 = 2.55.
                f -= std::max (0.0, (spacing - d) * 210.0 - vn * damping) / d;
                // Only a shallow overlap, under about 0.0025, closing faster than 0.28 counts as a
                // hit, so grains already pressed together do not report. The fastest such pair
                // supplies the midpoint.
                if (d > 0.21972223 && vn < -0.28 && -vn > fastest)
                {
                    fastest = -vn;
                    result.collision = true;
                    result.midX = (float) (0.5 * ((double) ga.x + gb.x));
                    result.midY = (float) (0.5 * ((double) ga.y + gb.y));
                }
            }
            ax[(std::size_t) a] += f * dx;
            ay[(std::size_t) a] += f * dy;
            ax[(std::size_t) b] -= f * dx;
            ay[(std::size_t) b] -= f * dy;
        }
    }
    result.fastestApproach = (float) fastest;

    if (p.cohesion > 0.0f)
    {
        // The breaking length grows with cohesion, from 1.14 spacings near 0 to 1.37 at 1.
        const double reach = ((double) p.cohesion * 0.23 + 1.14) * spacing;
        const double stiffness = (double) p.cohesion * 120.0;
        for (std::int64_t k = 0; k < heap.bondCount; ++k)
        {
            auto& bond = heap.bonds[(std::size_t) k];
            if (bond.broken)
                continue;
            const auto& ga = grains[bond.a];
            const auto& gb = grains[bond.b];
            const double dx = (double) gb.x - ga.x, dy = (double) gb.y - ga.y;
            const double d = std::sqrt (dx * dx + dy * dy);
            if (ga.removed || gb.removed || d > reach)
            {
                // A broken bond stays broken until a restart, so it is counted as snapped just
                // once.
                bond.broken = 1;
                ++result.bondsSnapped;
            }
            else if (d > spacing)
            {
                const double f = stiffness * (d - spacing) / d;
                ax[bond.a] += f * dx;
                ay[bond.a] += f * dy;
                ax[bond.b] -= f * dx;
                ay[bond.b] -= f * dy;
            }
        }
    }

    const double dt = stepTime;
    const double turn = -2.0 * orbit.rate * dt;
    const double c = std::cos (turn), s = std::sin (turn);
    const double gate = gateDistance (p);
    // Offsets are taken before any grain moves, because the centre grain moves too and a crossing
    // is judged relative to it.
    const double coreBefore = grains[0].x;
    std::array<double, grainCount> offsetBefore {};
    for (int i = 0; i < grainCount; ++i)
        offsetBefore[(std::size_t) i] = (double) grains[(std::size_t) i].x - coreBefore;

    for (int i = 0; i < grainCount; ++i)
    {
        auto& g = grains[(std::size_t) i];
        if (g.removed)
            continue;
        // Velocity is updated first and the new value moves the grain, which keeps orbits and
        // contacts steadier than using the old one. The turn in between changes a velocity's
        // direction, not its speed.
        const double vx = g.vx + ax[(std::size_t) i] * dt, vy = g.vy + ay[(std::size_t) i] * dt;
        const double rx = c * vx + s * vy, ry = c * vy - s * vx;
        g.vx = (float) rx;
        g.vy = (float) ry;
        g.x = (float) (g.x + rx * dt);
        g.y = (float) (g.y + ry * dt);
        const double X = (double) p.distance + satelliteRadius * g.x, Y = satelliteRadius * g.y;
        if (X * X + Y * Y <= 1.0)
        {
            // A removed grain keeps its last position and is skipped by later forces and moves. If
            // it is the centre grain, offsets go on being measured from where it stopped.
            g.removed = 1;
            ++result.impacts;
            ++heap.impacts;
        }
    }

    const double coreAfter = grains[0].x;
    for (int i = 0; i < grainCount; ++i)
    {
        auto& g = grains[(std::size_t) i];
        if (g.removed)
            continue;
        const double before = offsetBefore[(std::size_t) i], after = (double) g.x - coreAfter;
        // The flag lets each grain count once per gate in a run, even if it drifts back. With a
        // gate of 1.33, a move from -1.32 to -1.34 is a near crossing. A grain left outside by a
        // shrinking gate does not count, since it was already past.
        if ((g.gateFlags & nearGate) == 0 && before >= -gate && after < -gate)
        {
            g.gateFlags |= nearGate;
            ++result.nearCrossings;
        }
        if ((g.gateFlags & farGate) == 0 && before <= gate && after > gate)
        {
            g.gateFlags |= farGate;
            ++result.farCrossings;
        }
    }

    heap.phase = std::fmod (heap.phase + orbit.rate * dt, twoPi);
    heap.time += dt;
    return result;
}

EventBatch RocheRoom::tick (Heap& heap, const Parameters& p, const Orbit& orbit, int root) noexcept
{
    const auto step = stepGrains (heap, p, orbit);
    const double coreX = heap.grains[0].x;
    EventBatch batch;
    // Hits inside the 0.1 pause are dropped, not queued. The pause is in simulation time, so a
    // faster clock shortens it in seconds.
    if (step.collision && heap.time >= heap.nextCollision)
    {
        heap.nextCollision = heap.time + 0.1;
        push (batch, rocheEvent (EventKind::rocheCollision, (float) (std::clamp ((double) step.midX - coreX, -1.0, 1.0) * 2.6),
                                 step.fastestApproach * 0.22 + 0.28, root + 67));
    }
    if (step.bondsSnapped > 0 && heap.time >= heap.nextBond)
    {
        heap.nextBond = heap.time + 0.12;
        push (batch, rocheEvent (EventKind::rocheBond, 0.0f, step.bondsSnapped * 0.03 + 0.37, root + 76));
    }
    if (step.nearCrossings > 0)
        push (batch, rocheEvent (EventKind::rocheNear, -3.2f, step.nearCrossings * 0.035 + 0.4, root + 52));
    if (step.farCrossings > 0)
        push (batch, rocheEvent (EventKind::rocheFar, 3.2f, step.farCrossings * 0.035 + 0.44, root + 69));
    if (step.impacts > 0)
        push (batch, rocheEvent (EventKind::rochePrimary, -3.7f, step.impacts * 0.035 + 0.6, root + 43));

    // The countdown starts at 0 after a restart: checked before it runs down, it never passes 0.
    if (! heap.fragmented)
    {
        if (heap.countdown <= 0)
        {
            heap.countdown = clusterPeriod;
            // Grains lost to the primary count against the largest cluster too: 17 lost leave at
            // most 44, below the limit of 45. Once set, the flag ends these checks until a
            // restart, so the event sounds once per run.
            if (buildDisplay (heap, p, orbit).largest < brokenCluster)
            {
                heap.fragmented = 1;
                push (batch, rocheEvent (EventKind::rocheFragment, 0.0f, 0.77, root + 55));
            }
        }
        else
            --heap.countdown;
    }
    return batch;
}

OptionalEvent RocheRoom::disturb (Heap& heap, RoomPoint point, RoomPoint impulse, int note, float velocity) noexcept
{
    if (! (finite (point.x) && finite (point.y) && finite (impulse.x) && finite (impulse.y) && std::isfinite (velocity)))
        return {};
    for (auto& g : heap.grains)
    {
        if (g.removed)
            continue;
        const double dx = (double) g.x - point.x, dy = (double) g.y - point.y;
        // The weight is 1 at the point, about 0.22 at a distance of 0.5 and 0.002 at 1, so the far
        // side of the pile barely feels the kick.
        const double w = std::exp (-6.0 * (dx * dx + dy * dy));
        g.vx = (float) (g.vx + impulse.x * w);
        g.vy = (float) (g.vy + impulse.y * w);
    }
    const float x = (float) (std::clamp (point.x - (double) heap.grains[0].x, -1.0, 1.0) * 2.2);
    auto event = rocheEvent (EventKind::rocheKick, x, velocity * 0.3 + 0.4, note + 60);
    return { event, true };
}

RocheRoom::ClusterReport RocheRoom::buildDisplay (const Heap& heap, const Parameters& p, const Orbit&) noexcept
{
    ClusterReport report;
    const auto& grains = heap.grains;
    report.coreX = grains[0].x;
    report.coreY = grains[0].y;
    const double gate = gateDistance (p);

    Clusters sets;
    for (int i = 0; i < grainCount; ++i)
        sets.parent[(std::size_t) i] = i;
    for (int a = 0; a < grainCount; ++a)
    {
        if (grains[(std::size_t) a].removed)
            continue;
        for (int b = a + 1; b < grainCount; ++b)
        {
            if (grains[(std::size_t) b].removed)
                continue;
            const double dx = (double) grains[(std::size_t) b].x - grains[(std::size_t) a].x;
            const double dy = (double) grains[(std::size_t) b].y - grains[(std::size_t) a].y;
            // Joining roots, not the grains themselves, merges whole groups. If both already share
            // a root, the assignment changes nothing.
            if (dx * dx + dy * dy < clusterReach)
                sets.parent[(std::size_t) sets.find (b)] = sets.find (a);
        }
    }

    std::array<int, grainCount> sizes {};
    for (int i = 0; i < grainCount; ++i)
    {
        const auto& g = grains[(std::size_t) i];
        if (g.removed)
        {
            ++report.removed;
            continue;
        }
        // The first member found under a root opens a new cluster. Removed grains never get here,
        // so an empty pile reports 0 clusters and a largest of 0.
        if (sizes[(std::size_t) sets.find (i)]++ == 0)
            ++report.clusters;
        const double ox = (double) g.x - report.coreX, oy = (double) g.y - report.coreY;
        report.beyondNear += ox < -gate;
        report.beyondFar += ox > gate;
        report.maxOffsetX = std::max (report.maxOffsetX, (float) std::abs (ox));
        report.maxOffsetY = std::max (report.maxOffsetY, (float) std::abs (oy));
    }
    report.largest = *std::max_element (sizes.begin(), sizes.end());
    for (std::int64_t k = 0; k < heap.bondCount; ++k)
        report.brokenBonds += heap.bonds[(std::size_t) k].broken != 0;
    return report;
}

double RocheRoom::meanSpin (const Heap& heap) noexcept
{
    double moment = 0.0, inertia = 0.0;
    for (const auto& g : heap.grains)
        if (! g.removed)
        {
            moment += (double) g.x * g.vy - (double) g.y * g.vx;
            inertia += (double) g.x * g.x + (double) g.y * g.y;
        }
    // Angular momentum over moment of inertia; the equal grain masses cancel. The floor gives 0
    // when no grain is left.
    return moment / std::max (inertia, 1e-9);
}

bool RocheRoom::bind (RoomRefs<RocheRoom> room, Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    // Done before any return, since the step and the gates read the derived orbit whether or not
    // the room restarts.
    next.orbit = configure (next);
    // Tested ahead of keepState, because there is no usable run to keep here.
    if (room.heap().runCounter == 0 || ! room.heap().valid)
        return true;
    if (call.keepState)
        return false;
    return call.entered || next.distance != now.distance || next.density != now.density || next.cohesion != now.cohesion
        || next.spin != now.spin;
}

void RocheRoom::onNote (RoomRefs<RocheRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    auto& heap = room.heap();
    // The pitch class picks one of twelve directions; the second modulo keeps negative notes in
    // range, so -1 becomes 11.
    const double theta = (double) (((note % 12) + 12) % 12) * twoPi / 12.0;
    const auto along = direction (theta);
    const RoomPoint point { heap.grains[0].x + 0.67 * along.x, heap.grains[0].y + 0.67 * along.y };
    const double strength = (double) velocity * (double) room.parameters.kick;
    append (out, disturb (heap, point, { strength * along.x, strength * along.y }, root + std::clamp (note - 60, -24, 24), velocity));
}

void RocheRoom::onCommand (RoomRefs<RocheRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    auto& heap = room.heap();
    RoomPoint offset;
    double sign = 1.0;
    switch (command.code)
    {
        case 0: offset = { 0.0, 0.65 }; break;
        case 62: offset = { command.x, command.y }; break;
        case 63: offset = { command.x, command.y }; sign = -1.0; break;
        default: return;
    }
    if (! (finite (offset.x) && finite (offset.y)))
        return;
    // The command point is already an offset from the centre grain (the view follows that grain).
    const double length = std::sqrt (offset.x * offset.x + offset.y * offset.y);
    // An offset almost on the centre grain has no usable direction, so it falls back to +x and
    // avoids dividing by zero.
    const RoomPoint along = length < 0.001 ? RoomPoint { 1.0, 0.0 } : RoomPoint { offset.x / length, offset.y / length };
    // Code 63 reverses the impulse towards the centre grain. With kick 0.28 and offset (0.3, 0.4),
    // code 62 gives (0.168, 0.224) and code 63 its negative.
    const double kick = sign * (double) room.parameters.kick;
    const RoomPoint point { heap.grains[0].x + offset.x, heap.grains[0].y + offset.y };
    append (out, disturb (heap, point, { kick * along.x, kick * along.y }, command.root, 0.9f));
}
} // namespace kinetara
