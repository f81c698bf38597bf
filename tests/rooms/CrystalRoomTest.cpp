/*
 * Checks frequency doubling in the crystal room: the conversion law along the crystal, and the
 * events of light pulses travelling through it. Pulses are fired into a state of limited capacity,
 * and each tick moves them on, returns what they sound and removes those that have left. Most
 * checks therefore fire first, tick for longer than the travel time, and then look at the events
 * and the remaining count.
 */
#include "rooms/CrystalRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    // Fires `pulses` pulses 0.1 s apart and ticks until all have left; counts each kind.
    std::map<int, int> fire (const CrystalRoom::Parameters& p, int pulses, CrystalRoom::State& s)
    {
        std::map<int, int> heard;
        // 36 ticks of 1/360 s make the 0.1 s spacing. The 1000 extra ticks last about 2.8 s, well
        // over the 0.64 s a pulse travels, so the last one has left too.
        for (int i = 0; i < pulses * 36 + 1000; ++i)
        {
            // A refused pulse is not engaged and adds nothing. Since only heard kinds get an
            // entry, comparing whole maps also catches a kind that should be silent.
            if (i % 36 == 0 && i / 36 < pulses)
                if (const auto e = CrystalRoom::firePulse (s, p, 60, 1.0f); e.engaged)
                    ++heard[e.event.kind];
            const auto batch = CrystalRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                ++heard[batch.events[(size_t) e].kind];
        }
        return heard;
    }

    CrystalRoom::Parameters crystal (float polarization, float irradiance, float length)
    {
        CrystalRoom::Parameters p;
        p.polarization = polarization;
        p.irradiance = irradiance;
        p.length = length;
        return p;
    }
} // namespace

TEST (CrystalRoom, PhaseMatchingAndTheConversionLaw)
{
    EXPECT_NEAR (CrystalRoom::phaseMatchingAngle (1064.0), 22.78, 0.05);

    // Slightly off the matching angle the sn^2 law peaks at a quarter period and is back at 0 after two.
    const auto c = CrystalRoom::solveConversion ({});
    // At exact phase matching sn^2 becomes tanh^2, which climbs without ever turning back, so its
    // quarter period is infinite. The checks below need a finite one.
    ASSERT_TRUE (std::isfinite (c.quarterLength));
    EXPECT_GT (c.quarterLength, 7.0);   // past the default crystal: no back-conversion there
    EXPECT_NEAR (CrystalRoom::harmonicFraction (c, c.quarterLength), c.maximum, 1e-9);
    EXPECT_NEAR (CrystalRoom::harmonicFraction (c, 2.0 * c.quarterLength), 0.0, 1e-9);
    // sn^2 repeats after two quarter periods, so four of them are two full cycles and change
    // nothing.
    EXPECT_NEAR (CrystalRoom::harmonicFraction (c, 4.0 * c.quarterLength + 0.5), CrystalRoom::harmonicFraction (c, 0.5), 1e-9);

    // Weak conversion agrees with the undepleted-pump limit.
    const auto weak = CrystalRoom::solveConversion (crystal (0.0f, 0.0001f, 7.0f));
    EXPECT_NEAR (CrystalRoom::harmonicFraction (weak, 1.0), CrystalRoom::undepletedFraction (weak.dk, weak.kappa, weak.P, 1.0), 1e-6);

    EXPECT_TRUE (std::isinf (CrystalRoom::coherenceLength (0.0)));
    // The coherence length is pi / |dk|: a mismatch of -2 gives pi / 2, and the sign does not
    // matter.
    EXPECT_NEAR (CrystalRoom::coherenceLength (-2.0), 1.5707963, 1e-6);
}

TEST (CrystalRoom, WhatThePulsesSound)
{
    constexpr int pulse = kindNumber (EventKind::crystalPulse), fundamental = kindNumber (EventKind::crystalFundamental),
                  harmonic = kindNumber (EventKind::crystalHarmonic), back = kindNumber (EventKind::crystalBackConversion),
                  probe = kindNumber (EventKind::crystalProbe);
    struct Case
    {
        const char* what;
        CrystalRoom::Parameters p;
        int fired;
        std::map<int, int> heard;
    };
    // Back-conversion sounds only if the conversion peak lies inside the crystal, which takes the
    // strong pump and the 15 mm length. At polarization 90 no harmonic arises, so its event is
    // missing as well.
    const Case cases[] {
        { "defaults: the quarter period lies past the crystal", {}, 3, { { pulse, 3 }, { fundamental, 3 }, { harmonic, 3 }, { probe, 3 } } },
        { "polarization 90: fundamental only", crystal (90.0f, 0.16f, 7.0f), 2, { { pulse, 2 }, { fundamental, 2 }, { probe, 2 } } },
        { "irradiance 0: nothing fires", crystal (0.0f, 0.0f, 7.0f), 0, {} },
        { "strong pump in a long crystal: back-conversion inside", crystal (0.0f, 0.7f, 15.0f), 1,
          { { pulse, 1 }, { fundamental, 1 }, { harmonic, 1 }, { back, 1 }, { probe, 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CrystalRoom::State s;
        // The case expecting no pulse still tries three, otherwise its silence would prove
        // nothing.
        auto heard = fire (c.p, c.fired == 0 ? 3 : c.fired, s);
        EXPECT_EQ (heard, c.heard);
        EXPECT_EQ (s.count, 0);
        // fired counts accepted pulses and keeps its value after they leave, whereas count is the
        // number still inside.
        EXPECT_EQ ((int) s.fired, c.fired);
    }
}

TEST (CrystalRoom, ThirteenthPulseIsRefusedAndThePulseCrossesInItsTravel)
{
    const CrystalRoom::Parameters p;
    CrystalRoom::State s;
    for (int i = 0; i < CrystalRoom::pulseCapacity; ++i)
        EXPECT_TRUE (CrystalRoom::firePulse (s, p, 60 + i, 1.0f).engaged);
    // A refusal must leave the stored pulses alone, so count stays at the capacity.
    EXPECT_FALSE (CrystalRoom::firePulse (s, p, 72, 1.0f).engaged);
    EXPECT_EQ (s.count, CrystalRoom::pulseCapacity);

    // 0.64 s at 1/360 s a step: the pulses leave on step 231, in their firing order.
    for (int step = 1; step < 231; ++step)
        CrystalRoom::tick (s, p, dt, 0);
    ASSERT_EQ (s.count, CrystalRoom::pulseCapacity);
    const auto last = CrystalRoom::tick (s, p, dt, 0);
    EXPECT_EQ (s.count, 0);
    // Each pulse leaves with two events in the same tick, so one batch has to hold twice the
    // capacity.
    ASSERT_EQ (last.count, 2 * CrystalRoom::pulseCapacity);
    EXPECT_EQ (last.events[0].note, 60);
    // 72 is the octave above 60, the first pulse's second event. A pulse's events thus stay
    // together, before those of the pulse fired at 61.
    EXPECT_EQ (last.events[1].note, 72);
    EXPECT_FLOAT_EQ (last.events[0].x, 3.7f);
}
} // namespace kinetara::test
