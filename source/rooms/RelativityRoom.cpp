/*
 * Plays a there-and-back journey from closed formulas, with station time t as the only moving
 * quantity. Each tick advances t and compares values before and after the step to find the clock
 * ticks, signals and milestones passed. Nothing moves until a note or command launches the
 * journey, and a restart returns to that idle state.
 */
#include "rooms/RelativityRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
double RelativityRoom::lorentzFactor (const Parameters& p) noexcept
{
    const double beta = p.beta;
    // The factored form keeps precision near light speed. Beta must stay below 1; 0.8 gives about
    // 1.667.
    return 1.0 / std::sqrt ((1.0 - beta) * (1.0 + beta));
}

double RelativityRoom::lightClockPeriod (const Parameters& p) noexcept
{
    return 2.0 * (double) p.gap;
}

double RelativityRoom::shipDistance (const Parameters& p, double t) noexcept
{
    const double leg = p.T;
    // A triangle over time: zero at departure and reunion, peaking at beta times the leg, 3.2 for
    // 0.8 and 4.
    return (double) p.beta * std::max (0.0, leg - std::abs (t - leg));
}

double RelativityRoom::travellerTime (const Parameters& p, double t) noexcept
{
    const double journey = 2.0 * (double) p.T;
    // The traveller's time runs slow only until the reunion, then at the station's pace: 8 station
    // seconds at beta 0.8 become 4.8.
    return std::min (t, journey) / lorentzFactor (p) + std::max (t - journey, 0.0);
}

double RelativityRoom::signalArrivalTime (const Parameters& p, double t) noexcept
{
    return t + shipDistance (p, t);
}

double RelativityRoom::emissionTime (const Parameters& p, double t) noexcept
{
    const double beta = p.beta, leg = p.T;
    // Pulses from the outward leg arrive until (1 + beta) legs. With beta 0.8 and leg 4, both
    // formulas give 4 at t = 7.2, and the whole return leg is heard between 7.2 and 8.
    if (t <= (1.0 + beta) * leg)
        return t / (1.0 + beta);
    if (t <= 2.0 * leg)
        return (t - 2.0 * beta * leg) / (1.0 - beta);
    return t;
}

double RelativityRoom::dopplerFactor (const Parameters& p, bool approaching) noexcept
{
    const double beta = p.beta;
    // At beta 0.8 this is 3 when approaching and 1/3 when receding.
    return std::sqrt (1.0 - beta * beta) / (approaching ? 1.0 - beta : 1.0 + beta);
}

void RelativityRoom::launchJourney (State& state) noexcept
{
    state.t = 0.0;
    state.pause = 0.0;
    state.running = 1;
}

namespace
{
    SoundEvent relativityEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, y, energy, note);
        e.speed = energy;
        return e;
    }

    bool ticked (double before, double now, double period) noexcept
    {
        // Reports a crossing once, however many periods the step spans; the period must be
        // positive.
        return std::floor (now / period) > std::floor (before / period);
    }
} // namespace

EventBatch RelativityRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! state.running)
        return batch;

    const double leg = p.T, journey = 2.0 * leg;
    const double step = (double) p.rate * (double) dt;
    if (state.t >= journey)
    {
        if (! p.loop)
        {
            // Stops one tick after the reunion, whose event has already gone out.
            state.running = 0;
            return batch;
        }
        state.pause += step;
        if (state.pause >= repeatPause)
            launchJourney (state);
        return batch;
    }

    const double before = state.t;
    // Landing exactly on the end lets the reunion test below succeed and the next tick enter the
    // waiting branch.
    state.t = std::min (state.t + step, journey);
    const double now = state.t;
    const double period = lightClockPeriod (p);
    // Ship ticks are stretched in station time: a gap of 0.36 gives 0.72 at the station and 1.2
    // for the ship at beta 0.8.
    const double shipPeriod = lorentzFactor (p) * period;

    if (ticked (before, now, period))
        append (batch, relativityEvent (EventKind::relativityLab, -3.0f, 1.55f, 3.5f, root + 55));
    if (ticked (before, now, shipPeriod))
        append (batch, relativityEvent (EventKind::relativityTraveler, 2.7f, -1.6f, 4.0f, root + 67));

    // Arrival times are turned back into sending times, where the pulses are evenly spaced and the
    // same tick test applies.
    const double sentBefore = emissionTime (p, before), sentNow = emissionTime (p, now);
    if (ticked (sentBefore, sentNow, shipPeriod))
    {
        // The pulse of ship tick k, sent on the way out or on the way back.
        const double k = std::floor (sentNow / shipPeriod);
        // Judged by when the pulse was sent, since sentNow may already lie past the turnaround.
        const double shift = dopplerFactor (p, k * shipPeriod > leg);
        // Frequency ratio to semitones: a shift of 3 gives +19, 1/3 gives -19.
        const int offset = (int) std::round (12.0 * std::log2 (shift));
        append (batch, relativityEvent (EventKind::relativitySignal, -3.0f, 1.55f, 4.7f, root + 64 + offset));
    }
    // Open at the start and closed at the end, so a milestone falling on a step boundary sounds
    // once.
    if (before < leg && leg <= now)
        append (batch, relativityEvent (EventKind::relativityTurn, 3.0f, 0.15f, 5.4f, root + 74));
    if (before < journey && journey <= now)
        append (batch, relativityEvent (EventKind::relativityReunion, -3.0f, -1.55f, 5.8f, root + 60));
    return batch;
}

bool RelativityRoom::bind (RoomRefs<RelativityRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    // Exact comparison: a value that is not a number counts as changed. Rate and loop act at once.
    const bool journeyChanged = ! (next.beta == now.beta) || ! (next.T == now.T) || ! (next.gap == now.gap);
    return ! call.keepState && (call.entered || journeyChanged);
}

void RelativityRoom::restart (RoomRefs<RelativityRoom> room) noexcept
{
    room.state = State {};
}

void RelativityRoom::onNote (RoomRefs<RelativityRoom> room, int, float, int, ShortEventBatch&) noexcept
{
    // Drops time left over from before the launch. A note during a journey starts it again from
    // zero.
    room.sharedAccumulator = 0.0;
    launchJourney (room.state);
}

void RelativityRoom::onCommand (RoomRefs<RelativityRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
