/*
 * Tests the magnet swinging through a coil against the physics it models: the flux gradient,
 * energy with the circuit closed, open or driven, and the voltage and current events. Most cases
 * release the magnet at an offset, tick the state at 360 steps per second and examine the energy
 * or the events collected on the way. Release offsets are given in millimetres while the state's
 * position is in metres. The last tests cover the notes and commands of the whole laboratory, and
 * what the snapshot codec accepts.
 */
#include "rooms/FaradayRoom.h"
#include "rooms/Laboratory.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float tickSeconds = 1.0f / 360.0f;

    // Advances the given state, so a second call would carry on from the first. Rounding keeps the
    // tick count right when the product is inexact: 3.3 s is 1188 ticks even if it comes out
    // slightly lower.
    std::vector<SoundEvent> run (FaradayRoom::State& s, const FaradayRoom::Parameters& p, double seconds)
    {
        std::vector<SoundEvent> events;
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = FaradayRoom::tick (s, p, tickSeconds, 0);
            events.insert (events.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return events;
    }

    int count (const std::vector<SoundEvent>& events, EventKind kind)
    {
        return (int) std::count_if (events.begin(), events.end(), [kind] (const SoundEvent& e) { return e.is (kind); });
    }

    // Many turns, a large moment and a small radius give a steep flux, and so the hardest case for
    // the gradient and for the braking.
    FaradayRoom::Parameters strongest()
    {
        FaradayRoom::Parameters p;
        p.turns = 750;
        p.moment = 5.0f;
        p.radius = 22.0f;
        p.resistance = 18.0f;
        p.inductance = 35.0f;
        return p;
    }
} // namespace

// The gradient is the derivative of the flux: it matches a central difference, changes sign at
// the coil plane and vanishes there.
TEST (FaradayRoom, TheFluxGradientIsTheFluxsDerivative)
{
    const FaradayRoom::Parameters defaults;
    // Positions are in metres and lie on both sides of the coil; 0.022 is the coil radius of the
    // strongest setting. Zero is left out because the sign test below needs a side.
    for (const auto& p : { defaults, strongest() })
        for (const double x : { -0.2, -0.045, -0.01, 0.003, 0.022, 0.12 })
        {
            const double h = 1e-6;
            const double difference = (FaradayRoom::fluxAt (p, x + h).linkage - FaradayRoom::fluxAt (p, x - h).linkage) / (2.0 * h);
            const double gradient = FaradayRoom::fluxAt (p, x).gradient;
            // The tolerance follows the size of the gradient, with a small floor so that nearly
            // flat stretches far from the coil are not held to an impossible accuracy.
            EXPECT_NEAR (gradient, difference, 1e-6 * std::abs (difference) + 1e-9) << x;
            EXPECT_EQ (gradient < 0.0, x > 0.0) << x;   // a positive moment's flux falls away from the coil
        }
    EXPECT_EQ (FaradayRoom::fluxAt (defaults, 0.0).gradient, 0.0);
}

// Braking never adds energy: with the circuit closed and no drive, the magnet's and the coil's
// energy stays at most its value at the release, whatever the settings.
TEST (FaradayRoom, ClosedCircuitEnergyNeverGrows)
{
    struct Case
    {
        const char* what;
        // The rows below fill these in order, ending with the release offset in millimetres: -120
        // puts the magnet at x = -0.12.
        float turns, moment, radius, resistance, inductance, frequency, release;
    };
    const Case cases[] {
        { "defaults", 420, 2.4f, 45, 3, 100, 0.88f, -120 },
        { "strongest coupling", 750, 5, 22, 18, 35, 0.88f, -120 },
        { "no resistance", 750, 5, 22, 0, 35, 2, 200 },
        { "reversed magnet, slow spring", 750, -5, 22, 0.5f, 300, 0.3f, -200 },
        { "released at the coil's edge", 750, 5, 22, 18, 35, 2, 22 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FaradayRoom::Parameters p;
        p.turns = (int) c.turns;
        p.moment = c.moment;
        p.radius = c.radius;
        p.resistance = c.resistance;
        p.inductance = c.inductance;
        p.frequency = c.frequency;
        FaradayRoom::State s;
        FaradayRoom::releaseMagnet (s, c.release, 0);
        // Taken after the release and before the first tick, when all the energy is still in the
        // displaced magnet.
        const double start = FaradayRoom::energy (p, s);
        double most = start;
        // Twenty seconds, checked after every tick, so a brief rise in the middle of a swing is
        // caught as well as a slow drift.
        for (int i = 0; i < 20 * 360; ++i)
        {
            FaradayRoom::tick (s, p, tickSeconds, 0);
            most = std::max (most, FaradayRoom::energy (p, s));
        }
        // The check tolerates 5 % above the energy at release, so it catches growth but not small
        // numerical overshoot.
        EXPECT_LE (most, 1.05 * start);
        // No case may swing beyond 0.2 m, the largest release offset in the table.
        EXPECT_LE (std::abs (s.x), 0.2 + 1e-9);
    }
}

// The open circuit carries no current and swings undamped; the drive holds the amplitude while
// the current still flows and reverses; a magnet at rest at the coil never moves.
TEST (FaradayRoom, OpenCircuitDriveAndAMagnetAtRest)
{
    struct Case
    {
        const char* what;
        bool open, drive;
        double release;
        // What to expect: whether current reversals occur, whether the swing's energy is the same
        // after 10 s, and whether pulses and passes through the centre are heard.
        bool current, keepsEnergy, sounds;
    };
    const Case cases[] {
        { "closed", false, false, -120.0, true, false, true },
        { "open", true, false, -120.0, false, true, true },
        { "driven", false, true, -120.0, true, true, true },
        { "at rest at the coil", false, false, 0.0, false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FaradayRoom::Parameters p;
        p.open = c.open;
        p.drive = c.drive;
        FaradayRoom::State s;
        FaradayRoom::releaseMagnet (s, c.release, 0);
        // Spring and motion energy of the magnet, without the coil. Both terms share the factor
        // 0.024, so it cancels in the relative comparison below. It captures by reference and
        // reads the state at each call.
        const auto mechanical = [&] { return 0.024 * (std::pow (2.0 * std::numbers::pi * p.frequency * s.x, 2.0) + s.v * s.v); };
        const double start = mechanical();
        const auto events = run (s, p, 10.0);
        EXPECT_EQ (count (events, EventKind::faradayCurrent) > 0, c.current);
        if (! c.current)
        {
            EXPECT_EQ (s.I, 0.0);
        }
        // The closed circuit must lose more than a thousandth, while the open and the driven one
        // must not. For the magnet at rest the start is 0, so its energy has to stay exactly 0.
        EXPECT_EQ (std::abs (mechanical() - start) <= 1e-3 * start, c.keepsEnergy);
        EXPECT_EQ (count (events, EventKind::faradayPositive) > 0, c.sounds);
        EXPECT_EQ (count (events, EventKind::faradayCentre) > 0, c.sounds);
        // Without current there is no force, exactly; in the closed and driven cases the final
        // state must still show one.
        EXPECT_EQ (FaradayRoom::brakingForce (p, s) == 0.0, c.open || ! c.current);
    }
}

// The first time the current leaves the dead band sets its sign without a reversal; a negative
// moment swaps which half-swing pulses positive.
TEST (FaradayRoom, TheFirstCurrentSignIsNoReversalAndANegativeMomentSwapsThePulses)
{
    FaradayRoom::Parameters p;
    FaradayRoom::State s;
    FaradayRoom::releaseMagnet (s, -120.0, 0);
    // The limit of 3600 steps, or 10 s, ends the loop if the sign is never set, and the check
    // after it then fails.
    while (s.currentSign == 0 && s.steps < 3600)
    {
        const auto batch = FaradayRoom::tick (s, p, tickSeconds, 0);
        // The tick that sets the sign is examined too, since the loop condition is tested only
        // after its events have been checked.
        for (int e = 0; e < batch.count; ++e)
            EXPECT_FALSE (batch.events[(size_t) e].is (EventKind::faradayCurrent));
    }
    EXPECT_NE (s.currentSign, 0);

    // Kind of the first voltage pulse within 2 s of a release at -120 mm, or 0 if there is none.
    // Only the moment's sign differs between the two calls.
    auto firstPulse = [] (float moment)
    {
        FaradayRoom::Parameters q;
        q.moment = moment;
        FaradayRoom::State t;
        FaradayRoom::releaseMagnet (t, -120.0, 0);
        for (const auto& e : run (t, q, 2.0))
            if (e.is (EventKind::faradayPositive) || e.is (EventKind::faradayNegative))
                return (int) e.kind;
        return 0;
    };
    const int forward = firstPulse (2.4f), reversed = firstPulse (-2.4f);
    EXPECT_NE (forward, 0);
    EXPECT_NE (reversed, 0);
    EXPECT_NE (forward, reversed);
}

// A pulse re-arms only once the voltage has fallen below 0.55 of the threshold.
TEST (FaradayRoom, NoSecondPulseUntilTheVoltageFallsBelowItsHysteresis)
{
    FaradayRoom::Parameters p;
    // With the circuit open no current brakes the magnet, and the slow spring hardly changes the
    // speed within a tick, so the speed set by hand decides the voltage.
    p.open = true;
    p.frequency = 0.3f;
    const double threshold = p.trigger * 0.001;
    FaradayRoom::State s;
    // Released away from the centre because the gradient vanishes there, and the speed below is
    // found by dividing by it.
    FaradayRoom::releaseMagnet (s, -30.0, 0);
    const double G = FaradayRoom::fluxAt (p, s.x).gradient;
    struct Step
    {
        double emf;   // as a fraction of the threshold
        bool pulse, latched;
    };
    // 1.2 fires and latches. 0.8 is under the threshold but above 0.55, so the latch holds and 1.3
    // stays silent. 0.5 clears it, and 1.1 fires again.
    const Step steps[] { { 1.2, true, true }, { 0.8, false, true }, { 1.3, false, true }, { 0.5, false, false }, { 1.1, true, true } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.emf);
        // The voltage is minus the gradient times the speed, so this speed gives the wanted
        // fraction of the threshold, with a positive sign.
        s.v = -step.emf * threshold / G;
        const auto batch = FaradayRoom::tick (s, p, tickSeconds, 0);
        int pulses = 0;
        for (int e = 0; e < batch.count; ++e)
            pulses += batch.events[(size_t) e].is (EventKind::faradayPositive);
        EXPECT_EQ (pulses, step.pulse ? 1 : 0);
        EXPECT_EQ (s.positiveLatched, step.latched);
    }
}

// Odd notes release on the other side, velocity scales the offset, code 0 is the full offset.
// Releases and restarts count on, across a reset of every room too.
TEST (FaradayRoom, NotesChooseTheSideAndReleasesAreCounted)
{
    auto lab = std::make_unique<Laboratory>();
    lab->setActiveRoom (FaradayRoom::index);
    auto& s = lab->states().of<FaradayRoom>();
    // Even notes go to the negative side and odd ones to the positive. The offset is 0.12 * (0.4 +
    // 0.6 * velocity): 0.5 gives 0.084, and velocity 0 still gives 0.048.
    const struct
    {
        int note;
        float velocity;
        double x;
    } notes[] { { 60, 1.0f, -0.12 }, { 61, 1.0f, 0.12 }, { 62, 0.0f, -0.048 }, { 63, 0.5f, 0.084 } };
    for (const auto& n : notes)
    {
        // Half a step is left over on purpose, to show that a release clears it and starts on a
        // fresh tick.
        lab->states().sharedAccumulator = 0.5;
        const auto out = lab->handleNote (n.note, n.velocity, 0);
        ASSERT_EQ (out.count, 1);
        EXPECT_NEAR (s.x, n.x, 1e-9) << n.note;
        // The event's position is the offset in metres times 18, so -0.12 is reported as -2.16.
        EXPECT_NEAR (out.events[0].x, n.x * 18.0, 1e-5) << n.note;
        EXPECT_EQ (lab->states().sharedAccumulator, 0.0);
    }
    ASSERT_EQ (lab->handleCommand ({ 0 }).count, 1);
    EXPECT_NEAR (s.x, -0.12, 1e-9);
    EXPECT_EQ (lab->handleCommand ({ 5 }).count, 0);
    // The four notes and code 0 make five; the reset below adds the sixth while stopping and
    // centring the magnet.
    EXPECT_EQ (s.runs, 5u);
    lab->resetAll();
    EXPECT_EQ (s.runs, 6u);
    EXPECT_FALSE (s.running);
    EXPECT_EQ (s.x, 0.0);
}

// The snapshot block: a swinging magnet round-trips; negative heat or a sign beyond ±1 is refused.
TEST (FaradayRoom, SnapshotBlockKeepsASwingAndRefusesWhatCannotBe)
{
    FaradayRoom::Parameters p;
    FaradayRoom::State s;
    FaradayRoom::releaseMagnet (s, 150.0, 0);
    // Lets the swing run on, so that the fields compared below hold more than their starting
    // values.
    run (s, p, 3.3);
    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto block = writer.stream.getMemoryBlock();
    StateReader reader (block);
    FaradayRoom::State read;
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (read.x, s.x);
    EXPECT_EQ (read.v, s.v);
    EXPECT_EQ (read.I, s.I);
    EXPECT_EQ (read.Q, s.Q);
    EXPECT_EQ (read.steps, s.steps);
    EXPECT_EQ (read.runs, s.runs);
    EXPECT_EQ (read.currentSign, s.currentSign);
    EXPECT_EQ (read.running, s.running);
    EXPECT_EQ (read.positiveLatched, s.positiveLatched);
    EXPECT_EQ (read.negativeLatched, s.negativeLatched);

    // Each pair breaks one rule only: negative heat with a valid sign, then valid heat with a sign
    // of 2. A refusal can thus be traced to that field.
    for (const auto& [heat, sign] : { std::pair { -1.0, 1 }, std::pair { 0.5, 2 } })
    {
        juce::MemoryOutputStream raw;
        // Written by hand in the codec's order, since the block has to hold values the state
        // should never have: four doubles ending with the heat, three 64-bit integers ending with
        // the sign, then three flags. A change of layout must be followed here, or the refusal may
        // come from something else.
        for (const double v : { 0.01, 0.2, 0.003, heat })
            raw.writeDouble (v);
        raw.writeInt64 (10);
        raw.writeInt64 (2);
        raw.writeInt64 (sign);
        for (int i = 0; i < 3; ++i)
            raw.writeBool (true);
        const auto bad = raw.getMemoryBlock();
        StateReader badReader (bad);
        FaradayRoom::State out;
        EXPECT_FALSE (badReader.record (out, stateFormatVersion)) << heat << " " << sign;
    }
}
} // namespace kinetara::test
