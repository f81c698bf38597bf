/*
 * Checks the discharge of a series RLC circuit: its closed-form response against a separate
 * numerical integration, the zero crossings it sounds, the releases by note and command, and which
 * parameter changes stop it. The first tests call the room's functions directly, the release test
 * goes through the laboratory, and the binding tests drive the whole engine block by block. L is
 * in millihenries, C in microfarads and R in ohms.
 */
#include "rooms/CircuitRoom.h"
#include "rooms/Laboratory.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinetara::test
{
namespace
{
    // The loop integrated on its own: L C v'' + R C v' + v = 0 for the capacitor voltage, v(0) = Vc,
    // v'(0) = 0, classical RK4; the current is C v'.
    CircuitRoom::Response integrated (const CircuitRoom::Parameters& p, double t, double vc)
    {
        // Converted to henries and farads, so that t is in seconds.
        const double L = p.L * 1e-3, C = p.C * 1e-6, R = p.R;
        // At the latest time tested, 0.006 s, a step is 3e-8 s. The fastest decay among the cases,
        // L / R = 0.004 / 500 = 8e-6 s, still spans more than 260 steps, so the integration error
        // stays well under the tolerances.
        const int steps = 200000;
        const double h = t / steps;
        double v = vc, dv = 0.0;
        const auto accel = [&] (double value, double rate) { return -(R * C * rate + value) / (L * C); };
        for (int i = 0; i < steps; ++i)
        {
            // Voltage and rate form one system: each stage needs both slopes of the stage before
            // it, and v and dv may only be updated once all four stages are known.
            const double k1v = dv, k1d = accel (v, dv);
            const double k2v = dv + 0.5 * h * k1d, k2d = accel (v + 0.5 * h * k1v, dv + 0.5 * h * k1d);
            const double k3v = dv + 0.5 * h * k2d, k3d = accel (v + 0.5 * h * k2v, dv + 0.5 * h * k2d);
            const double k4v = dv + h * k3d, k4d = accel (v + h * k3v, dv + h * k3d);
            v += h / 6.0 * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
            dv += h / 6.0 * (k1d + 2.0 * k2d + 2.0 * k3d + k4d);
        }
        // Current is C v', so it is negative while a positive capacitor voltage falls. The closed
        // form has to use the same sign.
        return { v, C * dv };
    }

    CircuitRoom::Parameters circuit (float R, float L, float C)
    {
        CircuitRoom::Parameters p;
        p.R = R;
        p.L = L;
        p.C = C;
        return p;
    }

    // The critical resistance is 2 sqrt(L / C), about 89.44 ohms for 10 mH and 5 uF. Rounding it
    // to float leaves R a hair off the exact value, where the damped formulas come close to
    // dividing by zero. The 1 ohm passed first is only a placeholder.
    CircuitRoom::Parameters critical (float L, float C)
    {
        auto p = circuit (1.0f, L, C);
        p.R = (float) CircuitRoom::criticalResistance (p);
        return p;
    }

    // Without a crossing, firstKind stays 0 and alternating stays true, so both mean something
    // only when count is above 0.
    struct Crossings
    {
        int count = 0;
        int firstKind = 0;
        bool alternating = true;
    };

    // Ticks a released circuit until its time cap; counts the crossings it sounds.
    Crossings crossingsOf (const CircuitRoom::Parameters& p, float voltage)
    {
        CircuitRoom::State s;
        CircuitRoom::discharge (s, voltage, 0);
        Crossings c;
        int last = 0;
        // At most 144000 ticks, which is 400 s of ticks at 1/360 s, in case the time cap is not
        // reached.
        for (int i = 0; i < 200 * 360 * 2 && s.t < CircuitRoom::timeCap; ++i)
        {
            const auto batch = CircuitRoom::tick (s, p, 1.0f / 360.0f, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                const int kind = batch.events[(size_t) e].kind;
                if (c.count++ == 0)
                    c.firstKind = kind;
                // Each event a tick returns is taken as a crossing; the release itself is not
                // counted.
                c.alternating = c.alternating && kind != last;
                last = kind;
            }
        }
        return c;
    }
} // namespace

TEST (CircuitRoom, ResponseFollowsTheLoopInEveryBranch)
{
    struct Case
    {
        const char* branch;
        CircuitRoom::Parameters p;
    };
    // Critical resistances decide the branch: 12 and 150 ohms lie on either side of 89.44, 1 ohm
    // is far below 219, 500 is far above 28.3, and 100 ohms with 10 mH and 4 uF is critical
    // itself.
    const Case cases[] = {
        { "under-damped", circuit (12.0f, 10.0f, 5.0f) },
        { "lightly damped", circuit (1.0f, 24.0f, 2.0f) },
        { "critically damped", circuit (100.0f, 10.0f, 4.0f) },
        { "next to critical", critical (10.0f, 5.0f) },
        { "over-damped", circuit (150.0f, 10.0f, 5.0f) },
        { "strongly over-damped", circuit (500.0f, 4.0f, 20.0f) },
    };
    for (const auto& c : cases)
        for (const double t : { 1e-4, 7e-4, 2.3e-3, 6e-3 })
        {
            SCOPED_TRACE (std::string (c.branch) + " at " + std::to_string (t));
            const auto exact = CircuitRoom::responseAt (c.p, t, 8.0);
            const auto numeric = integrated (c.p, t, 8.0);
            EXPECT_NEAR (exact.voltage, numeric.voltage, 1e-6 * 8.0);
            // The tolerance is relative, with a small absolute floor for currents close to zero.
            EXPECT_NEAR (exact.current, numeric.current, 1e-6 * std::abs (numeric.current) + 1e-9);
        }
}

TEST (CircuitRoom, CrossingsByDamping)
{
    struct Case
    {
        const char* what;
        CircuitRoom::Parameters p;
        bool crosses;
    };
    // Released at rest, a critical or over-damped voltage sinks to zero without changing sign. The
    // cases next to critical make sure that rounding does not turn this into a false crossing.
    const Case cases[] = {
        { "under-damped", circuit (12.0f, 10.0f, 5.0f), true },
        { "at the critical resistance", circuit (100.0f, 10.0f, 4.0f), false },
        { "next to the critical resistance", critical (10.0f, 5.0f), false },
        { "critical for other values", critical (24.0f, 2.0f), false },
        { "strongly over-damped", circuit (500.0f, 4.0f, 20.0f), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto crossings = crossingsOf (c.p, 8.0f);
        EXPECT_EQ (crossings.count > 0, c.crosses);
        if (c.crosses)
        {
            // Starting from +8 V, the voltage can first pass zero only on its way down, and after
            // that the directions must take turns.
            EXPECT_EQ (crossings.firstKind, kindNumber (EventKind::circuitFalling));
            EXPECT_TRUE (crossings.alternating);
        }
    }
}

TEST (CircuitRoom, ReleasesByNoteAndCommand)
{
    struct Case
    {
        const char* what;
        bool note;
        float velocity;
        int code;
        float voltage;   // times V0; 0: nothing released
    };
    // Velocity scales the voltage as 0.2 + 0.8 * velocity: with V0 at 10, velocity 0 still
    // releases 2 V, 0.5 gives 6 V and 1 gives 10 V. Command 0 releases the full V0, and another
    // code does nothing.
    const Case cases[] = {
        { "note at full velocity", true, 1.0f, 0, 1.0f },
        { "note at velocity 0", true, 0.0f, 0, 0.2f },
        { "note at half velocity", true, 0.5f, 0, 0.6f },
        { "command 0", false, 0.0f, 0, 1.0f },
        { "another command", false, 0.0f, 7, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Laboratory lab;
        lab.setActiveRoom (CircuitRoom::index);
        lab.parameters<CircuitRoom>().V0 = 10.0f;
        // A value other than zero, so that a release can be seen to clear the shared accumulator
        // and an ignored command to leave it alone.
        lab.states().sharedAccumulator = 0.75;
        const auto batch = c.note ? lab.handleNote (61, c.velocity, 3) : lab.handleCommand ({ c.code, 0.0f, 0.0f, 0.0f, 0.0f, true, 3 });
        const auto& s = lab.states().of<CircuitRoom>();
        if (c.voltage == 0.0f)
        {
            EXPECT_EQ (batch.count, 0);
            EXPECT_EQ (s.running, 0);
            EXPECT_EQ (lab.states().sharedAccumulator, 0.75);
            continue;
        }
        ASSERT_EQ (batch.count, 1);
        const auto& e = batch.events[0];
        EXPECT_EQ (e.kind, kindNumber (EventKind::circuitRelease));
        // The pitch follows the root of 3 and not the played note 61.
        EXPECT_EQ (e.note, 3 + 55);
        EXPECT_FLOAT_EQ (e.energy, 4.5f);
        EXPECT_FLOAT_EQ (e.speed, 4.5f);
        EXPECT_FLOAT_EQ (e.x, -3.9f);
        EXPECT_FLOAT_EQ (e.y, -1.55f);
        EXPECT_NEAR (s.vc, 10.0f * c.voltage, 1e-5f);
        EXPECT_EQ (s.running, 1);
        EXPECT_EQ (s.t, 0.0);
        EXPECT_EQ (lab.states().sharedAccumulator, 0.0);
    }
}

TEST (CircuitRoom, BindingStopsTheCircuitOnTheLoopsValues)
{
    struct Case
    {
        const char* what;
        ParameterIndex parameter;
        float value;
        bool keepState;
        bool stops;
    };
    // R, L and C shape the response already under way, so changing one stops it. V0 matters only
    // at the next release. The NaN case ends up with the resistance unchanged and therefore must
    // not stop anything.
    const Case cases[] = {
        { "resistance", param::circuitOhms, 40.0f, false, true },
        { "inductance", param::circuitInductance, 20.0f, false, true },
        { "capacitance", param::circuitCapacitance, 3.0f, false, true },
        { "not a number: the room reads the default, which it already had", param::circuitOhms, std::nanf (""), false, false },
        { "voltage", param::circuitVoltage, 15.0f, false, false },
        { "resistance, state kept", param::circuitOhms, 40.0f, true, false },
        { "inductance, state kept", param::circuitInductance, 20.0f, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoomFixture fixture (CircuitRoom::index);
        const std::vector<TimedNote> note { { 60, 0.1 } };
        fixture.run (0.5, note);
        const auto& s = fixture.laboratory().states().of<CircuitRoom>();
        ASSERT_EQ (s.running, 1);
        // Has to be requested before the block that picks up the new value, as it holds for one
        // change only.
        if (c.keepState)
            fixture.soundEngine().experimentRooms().keepRoomStateOnce();
        fixture.set (c.parameter, c.value);
        fixture.block (64);
        EXPECT_EQ (s.running == 0, c.stops);
        // Stopping also sets the circuit time back to 0, while a circuit left running keeps the
        // time it has gained.
        EXPECT_EQ (s.t == 0.0, c.stops);
    }
}

TEST (CircuitRoom, BindingStopsOnEntryButNotOnReturn)
{
    RoomFixture fixture (CircuitRoom::index);
    const std::vector<TimedNote> note { { 60, 0.1 } };
    fixture.run (0.5, note);
    const auto& s = fixture.laboratory().states().of<CircuitRoom>();
    ASSERT_EQ (s.running, 1);

    // Leaving the area and coming back to the same room is no entry.
    fixture.set (param::workshopActive, 0.0f);
    // A block after each change lets the engine see the area inactive before it becomes active
    // again.
    fixture.block (64);
    fixture.set (param::workshopActive, 1.0f);
    fixture.block (64);
    EXPECT_EQ (s.running, 1);

    // Another room and back is.
    fixture.choose (6);
    fixture.block (64);
    fixture.choose (CircuitRoom::index);
    fixture.block (64);
    EXPECT_EQ (s.running, 0);
}
} // namespace kinetara::test
