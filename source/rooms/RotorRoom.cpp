/*
 * Integrates the free spin of a rigid body and turns its motion into sound events. A release fixes
 * the moments, the axis and the world momentum in the state and sets the body turning; each tick
 * then advances body rates and attitude together and looks for flips and gate passes. While
 * running, a tick reads the parameters only for the gate, so edits to spin, tilt or moments wait
 * for the next release. A restart goes through the same release but leaves the body stopped.
 */
#include "rooms/RotorRoom.h"

#include <algorithm>
#include <numbers>

namespace kinetara
{
namespace
{
    using Vector = RotorRoom::Vector;
    using Quaternion = RotorRoom::Quaternion;

    // The seven integrated values: body angular velocity, then the attitude quaternion.
    using Phase = std::array<double, 7>;

    Vector cross (const Vector& a, const Vector& b) noexcept
    {
        return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
    }

    Vector scaled (const Vector& v, double k) noexcept { return { v[0] * k, v[1] * k, v[2] * k }; }

    // A vector of length 0 has no direction; it is taken to point along y.
    Vector normalised (const Vector& v) noexcept
    {
        const double length = std::sqrt (dot3 (v, v));
        return length > 0.0 ? scaled (v, 1.0 / length) : Vector { 0.0, 1.0, 0.0 };
    }

    // Rotates without building a matrix: v + w t + axis x t, with t = 2 (axis x v). This holds
    // only for a unit quaternion, which tick restores after each step.
    Vector rotate (const Quaternion& q, const Vector& v) noexcept
    {
        const Vector axis { q[1], q[2], q[3] };
        const auto t = scaled (cross (axis, v), 2.0);
        const auto u = cross (axis, t);
        return { v[0] + q[0] * t[0] + u[0], v[1] + q[0] * t[1] + u[1], v[2] + q[0] * t[2] + u[2] };
    }

    // Euler's equations and q' = q (0, w) / 2.
    Phase derivative (const Vector& I, const Phase& s) noexcept
    {
        const double w1 = s[0], w2 = s[1], w3 = s[2];
        const double qw = s[3], qx = s[4], qy = s[5], qz = s[6];
        // Each body rate is driven by the product of the other two, so a release with tilt 0 has
        // no driving term and keeps spinning about its axis without a flip. The moments are
        // divisors and must not be 0.
        return { (I[1] - I[2]) * w2 * w3 / I[0],
                 (I[2] - I[0]) * w3 * w1 / I[1],
                 (I[0] - I[1]) * w1 * w2 / I[2],
                 0.5 * (-qx * w1 - qy * w2 - qz * w3),
                 0.5 * (qw * w1 + qy * w3 - qz * w2),
                 0.5 * (qw * w2 + qz * w1 - qx * w3),
                 0.5 * (qw * w3 + qx * w2 - qy * w1) };
    }

    Phase along (const Phase& s, double h, const Phase& k) noexcept
    {
        Phase r;
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = s[i] + h * k[i];
        return r;
    }

    // Replaces the square-root speed of makeRoomEvent by the energy itself: energy 3.6 gives speed
    // 3.6, not about 1.9.
    SoundEvent rotorEvent (EventKind kind, double x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) x, 0.0f, energy, note);
        e.speed = energy;
        return e;
    }
} // namespace

Vector RotorRoom::rotateByAttitude (const State& state, const Vector& v) noexcept
{
    return rotate (state.attitude, v);
}

Vector RotorRoom::bodyAxis (int i) noexcept
{
    Vector v {};
    v[(size_t) std::clamp (i, 0, 2)] = 1.0;
    return v;
}

Vector RotorRoom::bodyAngularMomentum (const State& state) noexcept
{
    return { state.moments[0] * state.omega[0], state.moments[1] * state.omega[1], state.moments[2] * state.omega[2] };
}

double RotorRoom::measure (const State& state) noexcept
{
    const auto L = bodyAngularMomentum (state);
    return 0.5 * dot3 (L, state.omega);
}

// Cosine between the body's middle axis, turned into the world frame, and the momentum: 1 along
// it, -1 against it.
double RotorRoom::axisAlignment (const State& state) noexcept
{
    return dot3 (rotateByAttitude (state, bodyAxis (1)), normalised (state.momentum));
}

// Takes the body axis after the release axis as it lay at release, removes its part along the
// momentum and completes the pair with a cross product. All inputs are fixed by release, so the
// gate stands still in the world while the body turns.
std::array<Vector, 2> RotorRoom::invariablePlaneBasis (const State& state) noexcept
{
    const auto n = normalised (state.momentum);
    const auto e = bodyAxis ((std::clamp (state.axis, 0, 2) + 1) % 3);
    const double along = dot3 (e, n);
    const auto u = normalised ({ e[0] - along * n[0], e[1] - along * n[1], e[2] - along * n[2] });
    return { u, cross (n, u) };
}

// The defaults 1.85 and 0.75 give 1, 1.85 and 2.6. The check in the state's describe wants
// strictly rising moments, so middle must exceed 1 and gap must be positive.
Vector RotorRoom::principalMoments (const Parameters& p) noexcept
{
    const double m = p.middle;
    return { 1.0, m, m + (double) p.gap };
}

SoundEvent RotorRoom::release (State& state, const Parameters& p, int root) noexcept
{
    state.attitude = { 1.0, 0.0, 0.0, 0.0 };
    state.elapsed = 0.0;
    state.steps = 0;
    state.flips = 0;
    state.side = 1;
    ++state.releases;
    state.running = true;

    const int a = std::clamp (p.axis, 0, 2);
    state.axis = a;
    state.moments = principalMoments (p);

    constexpr double degree = std::numbers::pi / 180.0;
    const double W = 2.0 * std::numbers::pi * (double) p.spin;
    const double t = (double) p.tilt * degree, h = (double) p.heading * degree;
    state.omega = {};
    // The tilt only shares W out among the axes, so the length of omega stays W. The other two
    // indices wrap: axis 2 puts the sideways parts on 0 and 1.
    state.omega[(size_t) a] = W * std::cos (t);
    state.omega[(size_t) (a + 1) % 3] = W * std::sin (t) * std::cos (h);
    state.omega[(size_t) (a + 2) % 3] = W * std::sin (t) * std::sin (h);

    // Body and world frames coincide at the identity attitude set above, so the body momentum can
    // be stored as the world one.
    state.momentum = bodyAngularMomentum (state);
    state.energy = measure (state);
    return rotorEvent (EventKind::rotorLaunch, (a - 1) * 0.53 * unitsPerX, 3.6f, root + 53 + 7 * a);
}

EventBatch RotorRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! state.running)
        return batch;

    const double h = dt;
    const auto before = state.attitude;
    Phase s { state.omega[0], state.omega[1], state.omega[2], before[0], before[1], before[2], before[3] };
    const auto k1 = derivative (state.moments, s);
    const auto k2 = derivative (state.moments, along (s, h / 2.0, k1));
    const auto k3 = derivative (state.moments, along (s, h / 2.0, k2));
    const auto k4 = derivative (state.moments, along (s, h, k3));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    // Integration lets the quaternion's length drift; dividing by it keeps the attitude a pure
    // rotation.
    const double length = std::sqrt (s[3] * s[3] + s[4] * s[4] + s[5] * s[5] + s[6] * s[6]);
    state.omega = { s[0], s[1], s[2] };
    state.attitude = { s[3] / length, s[4] / length, s[5] / length, s[6] / length };
    state.elapsed += h;
    ++state.steps;

    // Reversing side after a flip gives hysteresis: from side 1 the alignment must fall to -0.82,
    // and the next flip then needs it to climb to +0.82, so wobbling near one end counts once.
    if (state.axis == 1 && axisAlignment (state) * state.side <= flipThreshold)
    {
        ++state.flips;
        state.side = -state.side;
        const bool back = state.side > 0;
        append (batch, rotorEvent (back ? EventKind::rotorFlipPositive : EventKind::rotorFlipNegative,
                                   0.72 * state.side * unitsPerX, 5.0f, root + (back ? 72 : 48)));
    }

    if (p.showGate)
    {
        const auto [u, v] = invariablePlaneBasis (state);
        const double b = (double) p.gate * std::numbers::pi / 180.0;
        const double cb = std::cos (b), sb = std::sin (b);
        // G points at the gate and N is G turned a quarter turn within the plane, so the sign of
        // N's component tells which side of the gate the tracked axis is on.
        const Vector G { cb * u[0] + sb * v[0], cb * u[1] + sb * v[1], cb * u[2] + sb * v[2] };
        const Vector N { cb * v[0] - sb * u[0], cb * v[1] - sb * u[1], cb * v[2] - sb * u[2] };
        const auto tracked = bodyAxis ((state.axis + 1) % 3);
        const auto p0 = rotate (before, tracked), p1 = rotate (state.attitude, tracked);
        const double n0 = dot3 (N, p0), n1 = dot3 (N, p1);
        if (n0 * n1 < 0.0)
        {
            // Fraction of the step at which N's component reaches 0: n0 = 0.03 and n1 = -0.01 give
            // 0.75. The opposite signs tested above keep the divisor away from 0.
            const double f = n0 / (n0 - n1);
            const Vector at { p0[0] + f * (p1[0] - p0[0]), p0[1] + f * (p1[1] - p0[1]), p0[2] + f * (p1[2] - p0[2]) };
            if (dot3 (G, at) > gateReach)
                append (batch, rotorEvent (EventKind::rotorGate, dot3 (u, at) * unitsPerX, 3.1f, root + 62 + 5 * state.axis));
        }
    }
    return batch;
}

bool RotorRoom::bind (RoomRefs<RotorRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void RotorRoom::restart (RoomRefs<RotorRoom> room) noexcept
{
    // The launch event is dropped, so the root passed here has no effect; clearing running
    // afterwards makes tick return at once.
    release (room.state, room.parameters, 0);
    room.state.running = false;
}

void RotorRoom::onNote (RoomRefs<RotorRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    static constexpr std::array<int, 3> axisOfPitch { 1, 0, 2 };
    // Works on a copy, so velocity and pitch shape this release without moving the room's
    // controls.
    auto p = room.parameters;
    p.spin *= 0.35f + 0.65f * velocity;
    // Note 60 picks axis 1, 61 axis 0 and 62 axis 2; the added 3 keeps the index valid for
    // negative notes too.
    p.axis = axisOfPitch[(size_t) (((note % 3) + 3) % 3)];
    append (out, release (room.state, p, root));
}

void RotorRoom::onCommand (RoomRefs<RotorRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        append (out, release (room.state, room.parameters, command.root));
}
} // namespace kinetara
