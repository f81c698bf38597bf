/*
 * Advances two Lorenz trajectories by the same step on each tick and turns an upward passage
 * through the section plane into an event. The crossing point, found by interpolation, sets both
 * the event's place and its note. A restart puts the two back at their starting points, asked for
 * through bind's result or done directly by a note.
 */
#include "rooms/LorenzRoom.h"

#include <algorithm>
#include <numbers>

namespace kinetara
{
namespace
{
    using Point = LorenzRoom::Point;

    Point along (const Point& p, double h, const Point& k) noexcept
    {
        return { p[0] + h * k[0], p[1] + h * k[1], p[2] + h * k[2] };
    }

    // One classical fourth-order Runge-Kutta step.
    void step (const LorenzRoom::Parameters& parameters, Point& p, double h) noexcept
    {
        // The four slopes are all taken from the unmoved p, so it may be updated only after k4.
        const auto k1 = LorenzRoom::derivative (parameters, p);
        const auto k2 = LorenzRoom::derivative (parameters, along (p, h / 2.0, k1));
        const auto k3 = LorenzRoom::derivative (parameters, along (p, h / 2.0, k2));
        const auto k4 = LorenzRoom::derivative (parameters, along (p, h, k3));
        for (size_t i = 0; i < 3; ++i)
            p[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    }
} // namespace

void LorenzRoom::restart (State& state, float separation) noexcept
{
    state.a = { 1.0, 1.0, 1.0 };
    state.b = { 1.0 + (double) separation, 1.0, 1.0 };
    state.steps = 0;
    // Counted up and never cleared here, unlike steps.
    ++state.restarts;
}

LorenzRoom::Point LorenzRoom::derivative (const Parameters& p, const Point& q) noexcept
{
    // At (1, 1, 1) with the default parameters this gives (0, 26, -1.667).
    const double x = q[0], y = q[1], z = q[2];
    return { (double) p.sigma * (y - x), x * ((double) p.rho - z) - y, x * y - (double) p.beta * z };
}

RoomPoint LorenzRoom::projectPoint (const Point& point, double rotation) noexcept
{
    const double r = rotation * std::numbers::pi / 180.0;
    return { (point[0] * std::cos (r) + point[1] * std::sin (r)) / 7.0, (26.0 - point[2]) / 9.4 };
}

int LorenzRoom::degreeAt (double x) noexcept
{
    // Clamped before the conversion: a far or non-finite x must not reach the int.
    const double k = std::trunc ((x + 24.0) / 7.0);
    // x = 8 gives 32 / 7, truncated to 4; a value that is not a number fails the test and gives 0.
    return k >= 0.0 ? (int) std::min (k, 6.0) : 0;
}

EventBatch LorenzRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const double h = (double) p.speed * (double) dt;
    const double section = (double) p.section;

    const struct
    {
        Point& point;
        bool sounds;
        EventKind kind;
        int octave;
    } trajectories[] { { state.a, true, EventKind::lorenzA, -12 }, { state.b, p.second, EventKind::lorenzB, 0 } };

    for (const auto& t : trajectories)
    {
        // b is stepped even while it is silent, so switching it on finds it where it would have
        // been.
        const Point before = t.point;
        step (p, t.point, h);
        const double zOld = before[2], zNew = t.point[2];
        if (! t.sounds || ! crossedUpward (zOld, zNew, section))
            continue;

        // From z 26.5 to 27.5 with the section at 27, f is 0.5.
        const double f = (section - zOld) / (zNew - zOld);
        const Point crossing { before[0] + f * (t.point[0] - before[0]), before[1] + f * (t.point[1] - before[1]), section };
        const auto at = projectPoint (crossing, (double) p.rotation);
        // With root 0 and a crossing at x = 8, a plays 57 and b plays 69.
        const int note = root + 60 + scale[(size_t) degreeAt (crossing[0])] + t.octave;
        auto e = makeRoomEvent (t.kind, (float) at.x, (float) at.y, crossingEnergy, note);
        e.speed = crossingEnergy;
        append (batch, e);
    }
    ++state.steps;
    return batch;
}

bool LorenzRoom::bind (RoomRefs<LorenzRoom> room, const Parameters& next, BindingCall call) noexcept
{
    // Exact comparison: a value that is not a number counts as changed.
    const bool moved = ! (next.separation == room.parameters.separation);
    // keepState holds back the restart for a changed separation, but not the one on entry.
    return call.entered || (moved && ! call.keepState);
}

void LorenzRoom::onNote (RoomRefs<LorenzRoom> room, int, float, int, ShortEventBatch&) noexcept
{
    // A note does not pass through RowOf::restart, so the shared clock is cleared here.
    room.sharedAccumulator = 0.0;
    restart (room.state, room.parameters.separation);
}
} // namespace kinetara
