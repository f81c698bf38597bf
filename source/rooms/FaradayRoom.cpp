/*
 * Simulates a sprung magnet and a coil's current acting on each other, and turns moments of that
 * motion into sound events. onCommand goes through onNote to releaseMagnet, which sets the running
 * flag; until then tick returns an empty batch. Each tick integrates position, velocity, current
 * and heat together, then compares the result with the latches and current sign kept in State, so
 * a release or restart has to clear those along with the motion.
 */
#include "rooms/FaradayRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    struct Motion
    {
        double x, v, I, Q;
    };

    SoundEvent railEvent (EventKind kind, double x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) (x * FaradayRoom::metresToRoom), 0.0f, energy, note);
        e.speed = energy;
        return e;
    }
} // namespace

// The gradient is the exact derivative of the linkage in x. It is zero at x = 0 and strongest half
// a radius to either side, so one pass through the coil gives two voltage pulses of opposite sign.
FaradayRoom::Flux FaradayRoom::fluxAt (const Parameters& p, double x) noexcept
{
    const double r = (double) p.radius * 0.001;
    const double d = r * r + x * x;
    const double linkage = (double) p.turns * halfMu0 * (double) p.moment * r * r / (d * std::sqrt (d));
    return { linkage, -3.0 * x * linkage / d };
}

double FaradayRoom::measure (const Parameters& p, const State& s) noexcept
{
    return -fluxAt (p, s.x).gradient * s.v;
}

double FaradayRoom::brakingForce (const Parameters& p, const State& s) noexcept
{
    return p.open ? 0.0 : s.I * fluxAt (p, s.x).gradient;
}

double FaradayRoom::energy (const Parameters& p, const State& s) noexcept
{
    const double omega = 2.0 * std::numbers::pi * (double) p.frequency;
    // The inductance is in mH, so 5e-4 is the usual one half divided by 1000.
    return 0.5 * magnetMass * (omega * omega * s.x * s.x + s.v * s.v) + (p.open ? 0.0 : 5e-4 * (double) p.inductance * s.I * s.I);
}

SoundEvent FaradayRoom::releaseMagnet (State& s, double offsetMm, int root) noexcept
{
    ++s.runs;
    s.v = s.I = s.Q = 0.0;
    s.steps = 0;
    s.currentSign = 0;
    s.positiveLatched = s.negativeLatched = false;
    s.spare = 0;
    s.running = true;
    s.x = offsetMm * 0.001;
    return railEvent (EventKind::faradayRelease, s.x, 3.8f, root + 58);
}

EventBatch FaradayRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! s.running)
        return batch;
    if (p.open)
    {
        // With the circuit open, rate leaves the current unchanged, so an old one would stay
        // frozen if not cleared here. The zero sign makes the first current after closing a start,
        // not a reversal.
        s.I = 0.0;
        s.currentSign = 0;
    }

    const double omega = 2.0 * std::numbers::pi * (double) p.frequency;
    const double L = (double) p.inductance / 1000.0, R = (double) p.resistance;
    // The drive holds the amplitude: the current still flows but does not brake the magnet.
    const bool braking = ! p.open && ! p.drive;
    const auto rate = [&] (const Motion& m) -> Motion
    {
        const double G = fluxAt (p, m.x).gradient;
        const double force = braking ? G * m.I : 0.0;
        if (p.open)
            return { m.v, force / magnetMass - omega * omega * m.x, 0.0, 0.0 };
        return { m.v, force / magnetMass - omega * omega * m.x, (-G * m.v - R * m.I) / L, R * m.I * m.I };
    };
    const auto along = [] (const Motion& m, const Motion& k, double h) -> Motion
    {
        return { m.x + h * k.x, m.v + h * k.v, m.I + h * k.I, m.Q + h * k.Q };
    };

    const double h = (double) dt;
    const Motion m0 { s.x, s.v, s.I, s.Q };
    const auto k1 = rate (m0);
    const auto k2 = rate (along (m0, k1, h / 2.0));
    const auto k3 = rate (along (m0, k2, h / 2.0));
    const auto k4 = rate (along (m0, k3, h));
    const double oldX = s.x;
    s.x += h / 6.0 * (k1.x + 2.0 * k2.x + 2.0 * k3.x + k4.x);
    s.v += h / 6.0 * (k1.v + 2.0 * k2.v + 2.0 * k3.v + k4.v);
    s.I += h / 6.0 * (k1.I + 2.0 * k2.I + 2.0 * k3.I + k4.I);
    s.Q += h / 6.0 * (k1.Q + 2.0 * k2.Q + 2.0 * k3.Q + k4.Q);
    ++s.steps;

    const double emf = measure (p, s);
    const double threshold = (double) p.trigger * 0.001;
    struct Detector
    {
        bool& latched;
        double value;
        EventKind kind;
        int note;
    };
    // At the default 8 mV trigger a detector sounds at 8 mV and rearms only below 4.4 mV, so
    // ripple near the trigger does not repeat it. Its latched member is a reference, so writes
    // reach State.
    for (const auto& d : { Detector { s.positiveLatched, emf, EventKind::faradayPositive, 64 },
                           Detector { s.negativeLatched, -emf, EventKind::faradayNegative, 54 } })
    {
        if (! d.latched && d.value >= threshold)
        {
            d.latched = true;
            append (batch, railEvent (d.kind, s.x, (float) std::min (10.0 * d.value, 3.5) + 3.5f, root + d.note));
        }
        else if (d.value < 0.55 * threshold)
        {
            d.latched = false;
        }
    }

    // Landing exactly on 0 counts as the pass; the next step starts from 0 and does not count it
    // again.
    if ((oldX < 0.0 && s.x >= 0.0) || (oldX > 0.0 && s.x <= 0.0))
    {
        auto e = makeRoomEvent (EventKind::faradayCentre, 0.0f, 0.0f, 4.1f, root + (s.v >= 0.0 ? 73 : 70));
        e.speed = e.energy;
        append (batch, e);
    }

    // Inside the dead band the last sign is kept, so a current hovering near zero sounds nothing.
    const int sign = s.I > currentDeadBand ? 1 : s.I < -currentDeadBand ? -1 : s.currentSign;
    if (sign != s.currentSign)
    {
        const bool reversed = s.currentSign != 0;
        s.currentSign = sign;
        if (reversed)
            append (batch, railEvent (EventKind::faradayCurrent, s.x, 3.4f, root + (sign > 0 ? 77 : 69)));
    }
    return batch;
}

void FaradayRoom::restart (RoomRefs<FaradayRoom> room) noexcept
{
    auto& s = room.state;
    s.x = s.v = s.I = s.Q = 0.0;
    s.steps = 0;
    ++s.runs;
    s.currentSign = 0;
    s.running = false;
    s.positiveLatched = s.negativeLatched = false;
}

void FaradayRoom::onNote (RoomRefs<FaradayRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    room.sharedAccumulator = 0.0;
    // Note 61 at velocity 0.5 with the default release gives -1 * -120 * 0.7 = 84 mm.
    const double side = note % 2 != 0 ? -1.0 : 1.0;
    append (out, releaseMagnet (room.state, side * (double) room.parameters.release * (0.4 + 0.6 * (double) velocity), root));
}

void FaradayRoom::onCommand (RoomRefs<FaradayRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
