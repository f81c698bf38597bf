/*
 * Integrates the junction's phase equation step by step and turns what happens on the way into
 * sound events. tickSample meters samples into steps, tick runs stepJunction once per step and
 * reports slips, strobes, locks and gate crossings, while notes and commands add to a decaying
 * impulse that the next step picks up. Lock detection samples the phase once per microwave cycle
 * into a ring of eight advances, which averageVoltage also reads. bind clears the detector when a
 * change makes the stored advances incomparable.
 */
#include "rooms/JunctionRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double twoPi = 2.0 * pi;
    constexpr double impulseDecay = 3.0;     // time constant of a current impulse
    constexpr double filterTime = 24.0;      // of the low-pass voltage
    constexpr double minimumRf = 1e-5;       // below it no microwave cycles count

    // The clamp keeps the note within 24 to 108 however far the caller's offset carries the root.
    SoundEvent junctionEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, energy, std::clamp (note, 24, 108));
        e.speed = 2.9f * energy + 1.0f;
        e.impulse = energy;
        return e;
    }

    // The triangle of the sweep: bias - span through bias + span and back over one period.
    double sweptBias (const JunctionRoom::Parameters& p, double sweepPhase) noexcept
    {
        if (! p.sweep)
            return p.bias;
        const double s = fractionalPart (sweepPhase);
        // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives +1, so the defaults sweep from 0.17 up to
        // 2.07 and back.
        return p.bias + (1.0 - 4.0 * std::abs (s - 0.5)) * p.sweepSpan;
    }
} // namespace

JunctionRoom::Step JunctionRoom::stepJunction (State& state, const Parameters& p, double h) noexcept
{
    const double omega = p.frequency, beta = p.beta;
    // tau runs from the start of the step and the state's phases and impulse are read as they
    // stood there, so none of them may advance before the last Runge-Kutta stage is done.
    const auto drive = [&] (double tau) {
        return sweptBias (p, state.sweepPhase + tau / p.sweepPeriod) + p.rf * std::sin (omega * tau + state.microwavePhase)
               + state.impulse * std::exp (-tau / impulseDecay);
    };
    const auto acceleration = [&] (double tau, double phi, double v) { return (drive (tau) - std::sin (phi) - v) / beta; };

    // Classical Runge-Kutta on phi' = v, v' = (I - sin phi - v) / beta.
    const double phi0 = state.phase, v0 = state.rate;
    const double k1p = v0, k1v = acceleration (0.0, phi0, v0);
    const double k2p = v0 + 0.5 * h * k1v, k2v = acceleration (0.5 * h, phi0 + 0.5 * h * k1p, k2p);
    const double k3p = v0 + 0.5 * h * k2v, k3v = acceleration (0.5 * h, phi0 + 0.5 * h * k2p, k3p);
    const double k4p = v0 + h * k3v, k4v = acceleration (h, phi0 + h * k3p, k4p);
    const double phi = phi0 + h / 6.0 * (k1p + 2.0 * k2p + 2.0 * k3p + k4p);
    const double v = v0 + h / 6.0 * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
    state.rate = v;

    state.impulse *= std::exp (-h / impulseDecay);
    // Exact relaxation over h, so the filter's time constant does not depend on the step size.
    state.filteredVoltage += (1.0 - std::exp (-h / filterTime)) * (v - state.filteredVoltage);
    state.time += h;
    if (p.sweep)
        state.sweepPhase = fractionalPart (state.sweepPhase + h / p.sweepPeriod);

    Step step;
    // Hands on a loss left by resetLockDetector, which has no event batch of its own, exactly
    // once.
    step.unlock = state.pendingUnlock;
    state.pendingUnlock = false;

    const double oldMicrowave = state.microwavePhase;
    state.microwavePhase += omega * h;
    // One subtraction is enough because stepSize allows at most a ninetieth of a microwave period
    // per step.
    if (state.microwavePhase >= twoPi)
    {
        state.microwavePhase -= twoPi;
        if (p.rf > minimumRf)
        {
            step.strobe = true;
            // The unwrapped phase where the microwave phase crossed 2 pi, by linear interpolation.
            const double f = (twoPi - oldMicrowave) / (omega * h);
            // phi is not yet wrapped and winding still belongs to phi0, so this must run before
            // the wrap at the end of the step.
            const double turns = (f * (phi - phi0) + phi0) / twoPi + (double) state.winding;
            // The first crossing after a reset has no predecessor and only sets lastTurns.
            if (state.cycleCount != 0)
            {
                state.ring[(size_t) state.ringIndex] = turns - state.lastTurns;
                state.ringIndex = (state.ringIndex + 1) % ringSize;
            }
            state.lastTurns = turns;
            // Saturates at 9: one reference crossing plus eight advances, which means the ring is
            // full.
            state.cycleCount = std::min<std::int64_t> (state.cycleCount + 1, ringSize + 1);

            const bool wasLocked = state.locked;
            const int previousStep = state.lockedStep;
            state.locked = false;
            if (state.cycleCount == ringSize + 1)
            {
                double sum = 0.0;
                for (const double advance : state.ring)
                    sum += advance;
                const double mean = sum / ringSize;
                const double n = std::nearbyint (mean);
                // A lock is harder to gain than to keep, so an advance hovering near the limit
                // does not toggle it. To gain step 1, every advance must lie within 0.973 to 1.027
                // turns and their mean within 0.0189 of 1.
                const double tolerance = wasLocked ? 0.06 : 0.027;
                bool steady = std::abs (mean - n) <= 0.7 * tolerance;
                for (const double advance : state.ring)
                    steady = steady && std::abs (advance - n) <= tolerance;
                if (steady)
                {
                    state.lockedStep = (std::int32_t) std::clamp (n, -120.0, 120.0);
                    state.locked = true;
                    step.lock = ! wasLocked || previousStep != state.lockedStep;
                }
            }
            if (wasLocked && ! (state.locked && state.lockedStep == previousStep))
                step.unlock = true;
        }
    }

    // Brings the phase back to [-pi, pi) and keeps the removed turns in winding: 3.2 gives k = 1
    // and a phase of about -3.08, reported as one upward slip.
    const double k = std::floor ((phi + pi) / twoPi);
    state.winding += (std::int64_t) k;
    state.phase = phi - twoPi * k;
    step.slips = (int) k;
    return step;
}

EventBatch JunctionRoom::tick (State& state, const Parameters& p, double h, int root) noexcept
{
    EventBatch batch;
    const auto step = stepJunction (state, p, h);
    if (step.slips >= 1)
        append (batch, junctionEvent (EventKind::junctionPhaseUp, 1.85f, 0.53f, root + 67));
    if (step.slips < 0)
        append (batch, junctionEvent (EventKind::junctionPhaseDown, -1.85f, 0.53f, root + 55));
    if (step.strobe)
        append (batch, junctionEvent (EventKind::junctionStrobe, 0.0f, 0.43f, root + 60));
    // Each step number shifts the note by 3, up to five steps either way: step 2 sounds at root +
    // 78, step 9 at root + 87.
    if (step.lock)
        append (batch, junctionEvent (EventKind::junctionLock, 0.6f, 0.75f, root + 72 + 3 * std::clamp (state.lockedStep, -5, 5)));
    if (step.unlock)
        append (batch, junctionEvent (EventKind::junctionUnlock, -0.6f, 0.62f, root + 50));

    // The gate switches with hysteresis: at 0.6 the margin is 0.042, so it goes high at 0.642 and
    // low again at 0.558. The 0.012 floor takes over for gates below about 0.17.
    const double margin = std::max (0.07 * p.gate, 0.012);
    const double level = std::abs (state.filteredVoltage);
    if (! state.gateHigh && level >= p.gate + margin)
    {
        state.gateHigh = true;
        append (batch, junctionEvent (EventKind::junctionVoltageUp, 2.7f, 0.59f, root + 76));
    }
    else if (state.gateHigh && level <= p.gate - margin)
    {
        state.gateHigh = false;
        append (batch, junctionEvent (EventKind::junctionVoltageDown, -2.7f, 0.57f, root + 48));
    }
    return batch;
}

SoundEvent JunctionRoom::applyCurrentImpulse (State& state, const Parameters& p, double amount, int note) noexcept
{
    // Impulses add to what is left of earlier ones, and the clamp bounds the sum when notes come
    // quickly.
    state.impulse = std::clamp (state.impulse + amount * p.pulse, -maxImpulse, maxImpulse);
    const float energy = (float) (std::abs (amount) * 0.24 + 0.49);
    auto e = makeRoomEvent (EventKind::junctionPulse, amount > 0.0 ? 2.2f : -2.2f, 0.0f, energy, std::clamp (note, 24, 108));
    e.speed = 2.9f * energy + 1.0f;
    e.impulse = energy;
    return e;
}

void JunctionRoom::resetLockDetector (State& state) noexcept
{
    // A lock in force is reported as lost at the next step.
    state.pendingUnlock = state.locked;
    state.cycleCount = 0;
    state.ringIndex = 0;
    state.lockedStep = 0;
    state.locked = false;
}

double JunctionRoom::biasCurrent (const Parameters& p, const State& s) noexcept
{
    return sweptBias (p, s.sweepPhase);
}

double JunctionRoom::totalCurrent (const Parameters& p, const State& s) noexcept
{
    return biasCurrent (p, s) + p.rf * std::sin (s.microwavePhase) + s.impulse;
}

double JunctionRoom::averageVoltage (const Parameters& p, const State& s) noexcept
{
    // Without a single complete advance, as after a reset or with the microwave off, the low-pass
    // voltage stands in.
    if (s.cycleCount < 2)
        return s.filteredVoltage;
    const auto used = (int) std::min<std::int64_t> (s.cycleCount - 1, ringSize);
    double sum = 0.0;
    for (int i = 0; i < used; ++i)
        sum += s.ring[(size_t) i];
    // Turns per cycle times Omega is the mean phase rate, as the factors of 2 pi cancel: one turn
    // per cycle at 0.75 gives 0.75.
    return sum / used * p.frequency;
}

bool JunctionRoom::bind (RoomRefs<JunctionRoom> room, const Parameters& next, BindingCall call) noexcept
{
    if (call.keepState)
        return false;
    if (call.entered)
        return true;
    const auto& was = room.parameters;
    if (next.rf != was.rf || next.frequency != was.frequency || next.beta != was.beta)
        resetLockDetector (room.state);
    // Sets the gate's side directly, so moving the gate past a standing voltage sounds no crossing
    // event.
    if (next.gate != was.gate)
        room.state.gateHigh = next.gate <= std::abs (room.state.filteredVoltage);
    return false;
}

void JunctionRoom::tickSample (State& state, const Parameters& p, const RoomSampleTick& sample, EventBatch& out) noexcept
{
    const double h = stepSize (p);
    // Above the cap the room runs slower than its clock asks instead of taking larger steps.
    state.accumulator += std::min ((double) sample.timeScale * p.clock / h, maxStepsPerSecond) * sample.dt;
    if (state.accumulator < 1.0)
        return;
    // Takes one step per call and keeps the remainder, so the average rate holds when steps and
    // samples do not line up.
    state.accumulator -= 1.0;
    appendAll (out, tick (state, p, h, sample.root));
}

void JunctionRoom::onNote (RoomRefs<JunctionRoom> room, int note, float velocity, int, ShortEventBatch& out) noexcept
{
    // Notes below 60 push the current negative, the others positive, with velocity as the size.
    append (out, applyCurrentImpulse (room.state, room.parameters, note < 60 ? -(double) velocity : (double) velocity, note));
}

void JunctionRoom::onCommand (RoomRefs<JunctionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0 || command.code == 64)
        append (out, applyCurrentImpulse (room.state, room.parameters, 0.9, command.root + 67));
    else if (command.code == 65)
        append (out, applyCurrentImpulse (room.state, room.parameters, -0.9, command.root + 55));
}
} // namespace kinetara
