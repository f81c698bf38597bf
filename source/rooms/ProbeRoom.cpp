/*
 * Flies a probe through the rotating frame of the Earth and Moon and sounds its impacts and its
 * crossings of a horizontal section line. `restart` launches from a preset and `placeProbe` from a
 * given point; both set `running`, without which `tick` does nothing. `tick` integrates
 * `derivative` in small steps until its share of time is used up or the flight ends by impact or
 * escape. After that the probe rests until the next launch, which a note or a `bind` that returns
 * true can bring.
 */
#include "rooms/ProbeRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    struct Preset
    {
        double x, y, vx, vy;
    };

    constexpr std::array<Preset, 3> presets {{
        { 0.8179887112170869, 0.0, 0.0, 0.1846207097246923 },   // L1 Lyapunov
        { 0.8300628461718365, 0.0, 0.0, 0.4939719888893174 },   // Lunar retrograde
        { 0.5278494143903759, 0.8660254037844386, 0.0, 0.0 },   // L4 Trojan
    }};

    // A plain root: the probe's coordinates stay far from where hypot's scaling matters, and the
    // tick computes a dozen distances per step.
    double distance (double x, double y, RoomPoint body) noexcept
    {
        const double dx = x - body.x, dy = y - body.y;
        return std::sqrt (dx * dx + dy * dy);
    }

    // Whether the segment from a to b passes within `radius` of the body.
    bool passesWithin (RoomPoint a, RoomPoint b, RoomPoint body, double radius) noexcept
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;
        // Finds the point of the segment nearest the body; a segment of no length uses its start.
        // From (0, 0) to (1, 0) with a body at (0.5, 0.1), t is 0.5 and the distance 0.1, so a
        // radius of 0.2 is hit although both ends lie outside it.
        const double t = lengthSquared > 0.0 ? std::clamp (((body.x - a.x) * dx + (body.y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
        return distance (a.x + t * dx, a.y + t * dy, body) <= radius;
    }

    SoundEvent probeEvent (EventKind kind, RoomPoint at, float energy, int note) noexcept
    {
        const auto view = ProbeRoom::toView (at);
        auto e = makeRoomEvent (kind, (float) view.x, (float) view.y, energy, note);
        e.speed = energy;
        return e;
    }

    // A thrown state stays inside what a take stores: lengths below 5 and 50.
    RoomPoint limited (RoomPoint p, double length) noexcept
    {
        const double r = std::hypot (p.x, p.y);
        // Shortens the vector but keeps its direction: (6, 8) limited to 4.9 becomes (2.94, 3.92).
        return r > length ? RoomPoint { p.x * length / r, p.y * length / r } : p;
    }
} // namespace

// Gravity of both bodies plus the Coriolis terms (2 vy, -2 vx) and the centrifugal terms (x, y) of
// the rotating frame. Distances are floored at the body's radius, so a trial point inside a body
// still gives finite accelerations before `tick` tests for impact.
ProbeRoom::Derivative ProbeRoom::derivative (const State& s) noexcept
{
    const double r1 = std::max (distance (s.x, s.y, earth()), earthRadius);
    const double r2 = std::max (distance (s.x, s.y, moon()), moonRadius);
    const double r1Cubed = r1 * r1 * r1, r2Cubed = r2 * r2 * r2;
    return { s.vx, s.vy,
             2.0 * s.vy + s.x - (1.0 - mu) * (s.x + mu) / r1Cubed - mu * (s.x - 1.0 + mu) / r2Cubed,
             s.y - 2.0 * s.vx - ((1.0 - mu) / r1Cubed + mu / r2Cubed) * s.y };
}

// The Jacobi constant, which exact motion outside the bodies preserves; a drift during flight
// measures integration error. Its distance floors must match those in `derivative`.
double ProbeRoom::measure (const State& s) noexcept
{
    const double r1 = std::max (distance (s.x, s.y, earth()), earthRadius);
    const double r2 = std::max (distance (s.x, s.y, moon()), moonRadius);
    return 2.0 * (1.0 - mu) / r1 + 2.0 * mu / r2 + s.x * s.x + s.y * s.y - s.vx * s.vx - s.vy * s.vy;
}

void ProbeRoom::restart (State& s, const Parameters& p) noexcept
{
    // Out-of-range presets take the nearest row: -1 launches the first, 7 the third.
    const auto& row = presets[(size_t) std::clamp (p.preset, 0, (int) presets.size() - 1)];
    s.x = row.x;
    s.y = row.y;
    s.vx = row.vx;
    s.vy = row.vy + (double) p.kick;
    ++s.launches;
    s.steps = 0;
    s.running = 1;
}

void ProbeRoom::placeProbe (State& s, RoomPoint position, RoomPoint velocity) noexcept
{
    // A command replayed from a take may hold any float; one that is not a number places nothing.
    if (! (std::isfinite (position.x) && std::isfinite (position.y) && std::isfinite (velocity.x) && std::isfinite (velocity.y)))
        return;
    // The limits sit just below the stored bounds of 5 and 50, leaving room for rounding.
    const auto at = limited (position, 4.9);
    const auto v = limited (velocity, 49.0);
    s.x = at.x;
    s.y = at.y;
    s.vx = v.x;
    s.vy = v.y;
    ++s.launches;
    s.steps = 0;
    s.running = 1;
}

EventBatch ProbeRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! s.running)
        return batch;

    const double section = (double) p.section;
    double budget = (double) p.speed * (double) dt;
    while (budget > 0.0)
    {
        const double nearest = std::min (distance (s.x, s.y, moon()), distance (s.x, s.y, earth()));
        // Steps shrink near a body, where gravity changes fastest: 0.1 away gives 0.0018, and from
        // about 0.139 outwards the cap of 0.0025 holds. The last step takes exactly what is left
        // of the budget, which ends the loop.
        const double h = std::min (std::clamp (0.018 * nearest, 8e-5, 0.0025), budget);

        const RoomPoint from { s.x, s.y };
        const auto k1 = derivative (s);
        // Works on a copy, so all four Runge-Kutta slopes start from the same unmoved state.
        auto at = [&s] (const Derivative& k, double step) {
            State t = s;
            t.x += step * k.vx;
            t.y += step * k.vy;
            t.vx += step * k.ax;
            t.vy += step * k.ay;
            return t;
        };
        const auto k2 = derivative (at (k1, 0.5 * h));
        const auto k3 = derivative (at (k2, 0.5 * h));
        const auto k4 = derivative (at (k3, h));
        s.x += h / 6.0 * (k1.vx + 2.0 * k2.vx + 2.0 * k3.vx + k4.vx);
        s.y += h / 6.0 * (k1.vy + 2.0 * k2.vy + 2.0 * k3.vy + k4.vy);
        s.vx += h / 6.0 * (k1.ax + 2.0 * k2.ax + 2.0 * k3.ax + k4.ax);
        s.vy += h / 6.0 * (k1.ay + 2.0 * k2.ay + 2.0 * k3.ay + k4.ay);
        const RoomPoint to { s.x, s.y };

        // Tests the whole path of the step, since its end point alone could lie beyond the edge of
        // a body it cut through.
        const bool hitEarth = passesWithin (from, to, earth(), earthRadius);
        const bool hitMoon = passesWithin (from, to, moon(), moonRadius);
        const bool escaped = to.x * to.x + to.y * to.y > escapeRadius * escapeRadius;
        if (hitEarth || hitMoon || escaped)
        {
            // An escape ends the flight without an event. Leaving the loop here also means the
            // final step reports no section crossing.
            s.running = 0;
            if (hitEarth || hitMoon)
                append (batch, probeEvent (EventKind::probeImpact, to, 7.5f, root + (hitEarth ? 43 : 55)));
            break;
        }

        budget -= h;
        // Strict at the start and inclusive at the end: landing exactly on the line counts once,
        // and the next step, starting there, does not count it again. It also ensures that the two
        // heights differ in the division below.
        const bool upward = from.y < section && section <= to.y;
        const bool downward = from.y > section && section >= to.y;
        if (upward || downward)
        {
            // From (0.80, -0.001) to (0.82, 0.003) with the section at 0, a quarter of the step is
            // done at the line, so the crossing is at 0.805.
            const double crossing = from.x + (to.x - from.x) * (section - from.y) / (to.y - from.y);
            append (batch, probeEvent (EventKind::probeSection, { crossing, section }, 3.5f, root + (upward ? 67 : 60)));
        }
    }
    ++s.steps;
    return batch;
}

bool ProbeRoom::bind (RoomRefs<ProbeRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    // Exact comparison: a value that is not a number counts as changed.
    const bool startChanged = next.preset != now.preset || ! (next.kick == now.kick);
    // Speed and section are left out because `tick` reads them afresh, so changing them does not
    // interrupt a flight.
    return ! call.keepState && (call.entered || startChanged);
}

void ProbeRoom::onNote (RoomRefs<ProbeRoom> room, int, float, int, ShortEventBatch&) noexcept
{
    // Clears time carried over from before the launch. Pitch and velocity play no part, and the
    // launch itself makes no event.
    room.sharedAccumulator = 0.0;
    restart (room.state, room.parameters);
}
} // namespace kinetara
