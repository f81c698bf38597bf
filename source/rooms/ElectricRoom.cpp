/*
 * Moves a charged tracer through the field of fixed point charges, optionally above a grounded
 * plane, and reports its launch, impacts and crossings of a potential level. A note or command
 * goes to launchTracer, which places the tracer at the meter position; tick then advances it until
 * it hits something or leaves the bench. Both tick and the launch check read the charges afresh
 * from the parameters, so a moved charge affects a flight under way. The tracer's State holds the
 * whole flight between ticks.
 */
#include "rooms/ElectricRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    SoundEvent electricEvent (EventKind kind, double x, double y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) x, (float) y, energy, note);
        e.speed = energy;
        return e;
    }

    void addCharge (ElectricRoom::Field& f, double q, double cx, double cy, RoomPoint point) noexcept
    {
        const double dx = point.x - cx, dy = point.y - cy;
        const double r2 = dx * dx + dy * dy, r = std::sqrt (r2);
        const double s = std::max (r, ElectricRoom::core);
        // Inside its core the charge is spread uniformly: the potential stays finite.
        f.phi += r >= ElectricRoom::core ? q / s : (3.0 - r2 / ElectricRoom::coreSquared) * q / (2.0 * ElectricRoom::core);
        // With s held at the core radius the field grows linearly from 0 at the centre and meets
        // the outside inverse-square law at the edge, without dividing by zero.
        const double s3 = s * s * s;
        f.ex += q * dx / s3;
        f.ey += q * dy / s3;
    }

    // Where the segment from `from` along `d` (u in [0, 1]) enters the core around (cx, cy); 0
    // when it starts inside, above 1 when it misses.
    double coreEntry (RoomPoint from, RoomPoint d, double cx, double cy) noexcept
    {
        const double fx = from.x - cx, fy = from.y - cy;
        const double c = fx * fx + fy * fy - ElectricRoom::coreSquared;
        if (c <= 0.0)
            return 0.0;
        // Solves |f + u d| = core for u. Starting three core radii out and moving four towards the
        // centre gives u = 0.5, exactly one radius from it.
        const double a = d.x * d.x + d.y * d.y, b = 2.0 * (d.x * fx + d.y * fy);
        const double disc = b * b - 4.0 * a * c;
        if (a <= 0.0 || disc < 0.0)
            return 2.0;
        // The smaller root is the entry; the larger one would be the exit. A negative root means
        // the core lies behind the motion.
        const double u = (-b - std::sqrt (disc)) / (2.0 * a);
        return u >= 0.0 ? u : 2.0;
    }
} // namespace

ElectricRoom::Field ElectricRoom::fieldAt (const Parameters& p, RoomPoint point) noexcept
{
    Field f;
    if (p.grounded && point.y > plane)
        return f;   // behind the conductor
    for (const auto& c : p.charges)
    {
        if (! isPresent (c))
            continue;
        addCharge (f, c.q, c.x, c.y, point);
        // An opposite image charge mirrored in the plane makes the potential there 0, as a
        // grounded conductor requires.
        if (p.grounded)
            addCharge (f, -(double) c.q, c.x, 2.0 * plane - (double) c.y, point);
    }
    return f;
}

bool ElectricRoom::isInsideBench (RoomPoint point) noexcept
{
    return std::abs (point.x) <= 4.7 && point.y >= -2.65 && point.y <= plane;
}

bool ElectricRoom::touchesCharge (const Parameters& p, RoomPoint point) noexcept
{
    for (const auto& c : p.charges)
    {
        const double dx = point.x - c.x, dy = point.y - c.y;
        // The edge counts as touching, in line with coreEntry, which reports 0 for a start on the
        // edge.
        if (isPresent (c) && dx * dx + dy * dy <= coreSquared)
            return true;
    }
    return false;
}

OptionalEvent ElectricRoom::launchTracer (State& tracer, const Parameters& p, RoomPoint velocity, int root) noexcept
{
    tracer.x = p.meterX;
    tracer.y = p.meterY;
    tracer.vx = (float) velocity.x;
    tracer.vy = (float) velocity.y;
    tracer.steps = 0;
    // Counts attempts too: a launch refused because the meter lies off the bench or in a charge
    // still moves the tracer and raises the count.
    ++tracer.launches;
    const RoomPoint at { p.meterX, p.meterY };
    tracer.running = isInsideBench (at) && ! touchesCharge (p, at) ? 1 : 0;
    if (! tracer.running)
        return {};
    return { electricEvent (EventKind::electricLaunch, at.x, at.y, 3.8f, root + 59), true };
}

EventBatch ElectricRoom::tick (State& tracer, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! tracer.running)
        return batch;

    // k is half a step's charge-to-mass factor; multiplied by the sum of two fields it applies
    // their average over the full step.
    const double h = (double) dt * (double) p.rate, qm = (double) p.tracerQ / (double) p.tracerMass, k = qm * h / 2.0;
    const RoomPoint p0 { tracer.x, tracer.y };
    const double vx = tracer.vx, vy = tracer.vy;
    const auto E0 = fieldAt (p, p0);
    // Velocity Verlet: the position advances with the field at the start, and the velocity further
    // down with the mean of the fields at both ends.
    const RoomPoint p1 { p0.x + vx * h + qm * E0.ex * h * h / 2.0, p0.y + vy * h + qm * E0.ey * h * h / 2.0 };
    const RoomPoint d { p1.x - p0.x, p1.y - p0.y };

    // Any value above 1 means no hit; the smallest fraction found is the first obstacle along the
    // straight segment.
    double u = 2.0;
    bool onPlane = false;
    for (const auto& c : p.charges)
        if (isPresent (c))
            u = std::min (u, coreEntry (p0, d, c.x, c.y));
    if (p.grounded && p0.y <= plane && p1.y > plane)
    {
        const double w = (plane - p0.y) / (p1.y - p0.y);
        // The plane wins only if it is reached strictly before any core.
        if (w < u)
        {
            u = w;
            onPlane = true;
        }
    }
    ++tracer.steps;

    // Impacts are handled before the bench check, because the plane is also the bench's upper edge
    // and a hit on it would otherwise end without an event.
    if (u <= 1.0)
    {
        const double x = p0.x + u * d.x, y = onPlane ? plane : p0.y + u * d.y;
        tracer.x = (float) x;
        tracer.y = (float) y;
        tracer.running = 0;
        // Impact energy runs from 4 to 8, growing with the speed at the start of the step; speed 2
        // gives 5.02.
        const float energy = (float) std::min (0.51 * std::sqrt (vx * vx + vy * vy), 4.0) + 4.0f;
        append (batch, electricEvent (onPlane ? EventKind::electricGround : EventKind::electricSource, x, y, energy,
                                      root + (onPlane ? 43 : 49)));
        return batch;
    }
    if (! isInsideBench (p1))
    {
        tracer.running = 0;   // off the bench, silently
        return batch;
    }

    const auto E1 = fieldAt (p, p1);
    const double g = p.gate;
    // The starting potential must differ strictly from the gate, so a step that begins exactly on
    // it is no crossing and the division below never meets a zero difference.
    const bool rose = E0.phi < g && g <= E1.phi;
    if (rose || (E0.phi > g && g >= E1.phi))
    {
        // Places the event by linear interpolation: from 0.3 to 0.5 with a gate of 0.4, f is 0.5,
        // halfway along the segment.
        const double f = (g - E0.phi) / (E1.phi - E0.phi);
        append (batch, electricEvent (EventKind::electricLevel, p0.x + f * d.x, p0.y + f * d.y, 4.4f, root + (rose ? 72 : 64)));
    }
    tracer.vx = (float) (vx + (E0.ex + E1.ex) * k);
    tracer.vy = (float) (vy + (E0.ey + E1.ey) * k);
    tracer.x = (float) p1.x;
    tracer.y = (float) p1.y;
    return batch;
}

bool ElectricRoom::bind (RoomRefs<ElectricRoom>, const Parameters&, BindingCall call) noexcept
{
    // Parameter changes alone do not ask for a restart, so the flight goes on under the new
    // values.
    return call.entered && ! call.keepState;
}

void ElectricRoom::restart (RoomRefs<ElectricRoom> room) noexcept
{
    const auto launches = room.state.launches;
    room.state = State {};
    // The launch count survives the cleared state and moves on by one.
    room.state.launches = launches + 1;
}

void ElectricRoom::onNote (RoomRefs<ElectricRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    room.sharedAccumulator = 0.0;
    const double speed = 0.5 + 2.3 * (double) velocity;
    // Each semitone turns the direction by 30 degrees, C pointing along x and D sharp along y; the
    // double remainder keeps negative notes within 0 to 11. Velocity 0.5 gives a speed of 1.65.
    const double angle = (double) (((note % 12) + 12) % 12) * 30.0 * std::numbers::pi / 180.0;
    append (out, launchTracer (room.state, room.parameters, { speed * std::cos (angle), speed * std::sin (angle) }, root));
}

void ElectricRoom::onCommand (RoomRefs<ElectricRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code != 0)
        return;
    room.sharedAccumulator = 0.0;
    // A command launches the tracer at rest, so the field alone sets it moving.
    append (out, launchTracer (room.state, room.parameters, {}, command.root));
}
} // namespace kinetara
