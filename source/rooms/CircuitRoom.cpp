/*
 * Computes a series R-L-C discharge in closed form and turns its voltage zero crossings into sound
 * events. A note or a command starts a release, which stores only the starting voltage and a zero
 * time. Each later tick moves that time on and evaluates the solution before and after the step,
 * so no integration error builds up. A binding that changes the loop stops the run.
 */
#include "rooms/CircuitRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
double CircuitRoom::angularFrequency (const Parameters& p) noexcept
{
    // mH times microfarads gives 1e-9 in SI units: 10 mH and 5 microfarads give about 4472 rad/s.
    return 1.0 / std::sqrt ((double) p.L * (double) p.C * 1e-9);
}

double CircuitRoom::criticalResistance (const Parameters& p) noexcept
{
    // 2 L w0 with L in mH; the default values give about 89 ohms, so 12 ohms is a damping ratio of
    // about 0.13.
    return angularFrequency (p) * (double) p.L * 0.002;
}

double CircuitRoom::dampingRatio (const Parameters& p) noexcept
{
    return (double) p.R / criticalResistance (p);
}

CircuitRoom::Response CircuitRoom::responseAt (const Parameters& p, double t, double vc) noexcept
{
    const double alpha = (double) p.R / ((double) p.L * 0.002);
    const double w0 = angularFrequency (p);
    const double w0Squared = w0 * w0;
    const double m = w0Squared - alpha * alpha;
    const double decay = std::exp (-alpha * t);

    double u = 0.0, du = 0.0;
    // Close to critical damping both other branches would divide by a root near zero, so the limit
    // form takes over. The tolerance is relative to w0 squared and so holds for any loop
    // frequency.
    if (std::abs (m) < 1e-8 * w0Squared)
    {
        u = (1.0 + alpha * t) * decay;
        du = -alpha * alpha * t * decay;
    }
    else if (m > 0.0)
    {
        const double wd = std::sqrt (m);
        u = (std::cos (wd * t) + alpha / wd * std::sin (wd * t)) * decay;
        du = -w0Squared * decay * std::sin (wd * t) / wd;
    }
    else
    {
        // The slow root written so that it does not cancel.
        const double q = std::sqrt (-m);
        // The product of the two roots is w0 squared, which gives this one without subtracting
        // nearly equal numbers.
        const double s1 = -w0Squared / (q + alpha);
        const double s2 = -alpha - q;
        const double fast = s1 / (2.0 * q);
        const double slow = (alpha + q) / (2.0 * q);
        u = fast * std::exp (s2 * t) + slow * std::exp (s1 * t);
        du = fast * s2 * std::exp (s2 * t) + slow * s1 * std::exp (s1 * t);
    }
    return { u * vc, du * vc * (double) p.C * 1e-6 };
}

SoundEvent CircuitRoom::discharge (State& state, float voltage, int root) noexcept
{
    state.t = 0.0;
    state.vc = voltage;
    state.running = 1;
    auto e = makeRoomEvent (EventKind::circuitRelease, -3.9f, -1.55f, 4.5f, root + 55);
    e.speed = e.energy;
    return e;
}

EventBatch CircuitRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! state.running)
        return batch;

    // Must be read before the time moves on, as it is the other side of the crossing test.
    const double previous = responseAt (p, state.t, state.vc).voltage;
    state.t = std::min (state.t + (double) dt / slowDown, timeCap);
    const auto now = responseAt (p, state.t, state.vc);

    const double strength = std::sqrt ((double) p.L / (double) p.C * 1000.0) * std::abs (now.current);
    // A step sounds only if the sign differs between its two ends. At the time cap both ends
    // coincide, so nothing more sounds.
    if (strength >= crossingThreshold && (now.voltage < 0.0) != (previous < 0.0))
    {
        const bool falling = now.voltage < 0.0;
        const float energy = (float) std::min (0.6 * strength, 7.0);
        auto e = makeRoomEvent (falling ? EventKind::circuitFalling : EventKind::circuitRising,
                                0.0f, 0.0f, energy, root + (falling ? 60 : 67));
        e.speed = energy;
        append (batch, e);
    }
    return batch;
}

bool CircuitRoom::bind (RoomRefs<CircuitRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    // Exact comparison: a value that is not a number counts as changed.
    const bool loopChanged = ! (next.R == now.R) || ! (next.L == now.L) || ! (next.C == now.C);
    // Needs room.parameters to still hold the old values, since the change is found by comparing
    // them with next.
    if (! call.keepState && (call.entered || loopChanged))
        stop (room.state);
    return false;
}

void CircuitRoom::onNote (RoomRefs<CircuitRoom> room, int, float velocity, int root, ShortEventBatch& out) noexcept
{
    room.sharedAccumulator = 0.0;
    // With V0 at 8, velocity 0 still releases 1.6 V and velocity 0.5 releases 4.8 V.
    append (out, discharge (room.state, room.parameters.V0 * (0.2f + 0.8f * velocity), root));
}

void CircuitRoom::onCommand (RoomRefs<CircuitRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code != 0)
        return;
    room.sharedAccumulator = 0.0;
    append (out, discharge (room.state, room.parameters.V0, command.root));
}
} // namespace kinetara
