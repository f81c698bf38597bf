/*
 * Checks a quantum tunnelling room in two halves that share its parameters. Q::solve works out the
 * standing solution for one or two barriers: the transmitted share T, the reflected share R and
 * regions from which waveAt reads the wave, while resonantGap looks for a spacing at which two
 * barriers let nearly everything through. In the other half, injectParticle puts a particle into a
 * free slot of the State and tick flies it and reports how it ended. The wave is held against a
 * closed formula, conservation and continuity; the particles are run tick by tick.
 */
#include "rooms/TunnelingRoom.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinetara::test
{
namespace
{
    using Q = TunnelingRoom;
    constexpr float tickSeconds = 1.0f / 360.0f;

    // With the defaults this is a single barrier, for which gap has no effect. Parameters not
    // named here keep their own defaults.
    Q::Parameters barrier (float E, float V, float width, float m = 0.067f, bool doubleBarrier = false, float gap = 1.25f)
    {
        Q::Parameters p;
        p.E = E;
        p.V = V;
        p.width = width;
        p.m = m;
        p.doubleBarrier = doubleBarrier;
        p.gap = gap;
        return p;
    }

    // The textbook transmission of one rectangular barrier below its top.
    double singleBarrierBelow (const Q::Parameters& p)
    {
        // Valid for 0 < E < V only: at E = V the quotient below becomes 0 / 0, and above the top
        // the root is of a negative number. For E = 0.24 and V = 0.35 the factor on sinh squared
        // is 0.1225 / 0.1056, about 1.16.
        const double kappa = std::sqrt (Q::k2PerEv * p.m * (p.V - p.E));
        const double sh = std::sinh (kappa * p.width);
        return 1.0 / (1.0 + (double) p.V * p.V * sh * sh / (4.0 * p.E * (p.V - p.E)));
    }
} // namespace

TEST (TunnelingRoom, TransmissionThroughTheBarriers)
{
    const struct
    {
        const char* what;
        Q::Parameters p;
        double T;   // below 0: only the checks common to all
    } cases[] {
        { "no barrier", barrier (0.24f, 0.0f, 0.6f), 1.0 },
        { "no barrier, two of them", barrier (1.7f, 0.0f, 1.4f, 1.2f, true), 1.0 },
        { "the defaults", barrier (0.24f, 0.35f, 0.6f), singleBarrierBelow (barrier (0.24f, 0.35f, 0.6f)) },
        { "far below a wide barrier", barrier (0.02f, 2.0f, 1.4f, 1.2f), singleBarrierBelow (barrier (0.02f, 2.0f, 1.4f, 1.2f)) },
        { "at the barrier top", barrier (0.35f, 0.35f, 0.6f), -1.0 },
        { "above the top", barrier (1.5f, 0.35f, 0.6f), -1.0 },
        { "two barriers", barrier (0.24f, 0.35f, 0.6f, 0.067f, true), -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto s = Q::solve (c.p, c.p.E);
        ASSERT_TRUE (std::isfinite (s.T) && std::isfinite (s.R));
        EXPECT_NEAR (s.T + s.R, 1.0, 1e-9);   // what is not reflected passes
        if (c.T >= 0.0)
        {
            // For T = 0.5 the allowance is about 5e-7. For a very small T the absolute 1e-9 takes
            // over and would accept 0 as well, so the check that T is above 0 tells a small value
            // from a lost one.
            EXPECT_NEAR (s.T, c.T, 1e-9 + 1e-6 * c.T);
        }
        EXPECT_GT (s.T, 0.0);
    }
    EXPECT_LT (Q::solve (barrier (0.02f, 2.0f, 1.4f, 1.2f), 0.02).T, 1e-6);
    EXPECT_NEAR (Q::solve (barrier (0.24f, 0.0f, 0.6f), 0.24).R, 0.0, 1e-12);
}

TEST (TunnelingRoom, TheWaveIsContinuousAtEveryEdge)
{
    for (const bool twoBarriers : { false, true })
    {
        const auto p = barrier (0.24f, 0.35f, 0.6f, 0.067f, twoBarriers);
        const auto s = Q::solve (p, p.E);
        for (int j = 0; j < s.regionCount; ++j)
            for (const double edge : { s.regions[(size_t) j].left, s.regions[(size_t) j].right })
            {
                // Reads the wave just left and just right of the edge. A continuous wave changes
                // over that 2e-9 by no more than its slope allows, far below 1e-6, while a wrong
                // coefficient in one region would show as a jump.
                const auto below = Q::waveAt (s, edge - 1e-9), above = Q::waveAt (s, edge + 1e-9);
                EXPECT_NEAR (std::abs (below - above), 0.0, 1e-6) << twoBarriers << " " << edge;
            }
        // The transmitted wave keeps |t| all the way out.
        EXPECT_NEAR (std::abs (Q::waveAt (s, 4.0)), std::sqrt (s.T), 1e-9);
    }
}

TEST (TunnelingRoom, TheGapOnlyCountsForTwoBarriersAndResonatesWhereItIsTuned)
{
    auto p = barrier (0.24f, 0.35f, 0.6f);
    const double single = Q::solve (p, p.E).T;
    p.gap = 3.9f;
    // Compared exactly, as an unused gap must not enter the arithmetic at all.
    EXPECT_EQ (Q::solve (p, p.E).T, single);

    // Resonant gaps lie half a wavelength apart, and the wave number goes with sqrt (m x E). In
    // the last case m x E is 0.0004 against 0.01608 in the first, so its wave is about 6.3 times
    // longer and can miss the allowed range of gaps altogether.
    const struct
    {
        Q::Parameters p;
        bool found;
    } cases[] {
        { barrier (0.24f, 0.35f, 0.6f, 0.067f, true), true },
        { barrier (0.05f, 1.2f, 0.3f, 0.5f, true, 4.8f), true },
        { barrier (2.9f, 0.3f, 0.2f, 1.2f, true, 0.15f), true },
        { barrier (0.24f, 0.0f, 0.6f, 0.067f, true), false },   // nothing reflects
        { barrier (0.02f, 0.35f, 0.08f, 0.02f, true), false },  // no order between the gaps' ends
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.p.E) + " eV, gap " + juce::String (c.p.gap));
        const auto gap = Q::resonantGap (c.p);
        ASSERT_EQ (gap.has_value(), c.found);
        // The assertion above has already stopped the test on a mismatch, so an empty result here
        // is an expected one.
        if (! gap)
            continue;
        EXPECT_GE (*gap, Q::minGap - 1e-12);
        EXPECT_LE (*gap, Q::maxGap + 1e-12);
        auto tuned = c.p;
        // The parameter is a float, so the gap found is rounded on the way in; 0.995 rather than 1
        // leaves room for that.
        tuned.gap = (float) *gap;
        EXPECT_GT (Q::solve (tuned, tuned.E).T, 0.995);   // two equal barriers resonate fully
    }
}

TEST (TunnelingRoom, ParticlesFlyAndAreDetected)
{
    Q::Parameters p;
    Q::State s;
    // Fills the slots before the first tick, so the particles start together and should also
    // arrive together.
    for (int i = 0; i < Q::particleCount; ++i)
    {
        const auto e = Q::injectParticle (s, p, 2, 1.0f);
        ASSERT_TRUE (e.engaged);
        EXPECT_TRUE (e.event.is (EventKind::tunnelSource));
        EXPECT_EQ (e.event.note, 59);
        EXPECT_FLOAT_EQ (e.event.energy, 4.5f);
        EXPECT_FLOAT_EQ (e.event.x, -4.0f);
    }
    EXPECT_FALSE (Q::injectParticle (s, p, 2, 1.0f).engaged);   // a 17th while 16 fly

    int detected = 0, ticks = 0;
    // 400 ticks are about 1.1 seconds, a bound that ends the loop if a particle never arrives.
    while (detected < Q::particleCount && ticks < 400)
    {
        const auto batch = Q::tick (s, p, tickSeconds, 2);
        ++ticks;
        for (int e = 0; e < batch.count; ++e)
        {
            const auto& event = batch.events[(size_t) e];
            // Counts events of every kind; the check below makes sure that each one is an arrival
            // and not, say, a source event.
            ++detected;
            EXPECT_TRUE (event.is (EventKind::tunnelReflect) || event.is (EventKind::tunnelPass)) << event.kind;   // E below V
            EXPECT_EQ (event.note, event.is (EventKind::tunnelReflect) ? 51 : 76);
            EXPECT_FLOAT_EQ (event.x, event.is (EventKind::tunnelReflect) ? -3.8f : 3.8f);
        }
    }
    EXPECT_EQ (detected, Q::particleCount);
    EXPECT_NEAR (ticks * tickSeconds, Q::flightTime, 1.5 * tickSeconds);
    // Only the sum is fixed, since how many pass is left to chance.
    EXPECT_EQ (s.reflected + s.tunnelled, (std::uint32_t) Q::particleCount);
    EXPECT_EQ (s.above, 0u);
    EXPECT_TRUE (Q::injectParticle (s, p, 0, 0.0f).engaged);   // the slots are free again
}

TEST (TunnelingRoom, TheBeamSendsAtItsRateAndAboveTheTopEveryParticlePasses)
{
    // With V = 0 the energy is above the top, so a particle ends as tunnelOver and leaves the
    // other two counters at 0.
    auto p = barrier (0.24f, 0.0f, 0.6f);
    p.beam = true;
    p.flux = 12.0f;
    Q::State s;
    int sent = 0, over = 0;
    for (int i = 0; i < 360 * 5; ++i)
    {
        const auto batch = Q::tick (s, p, tickSeconds, 0);
        for (int e = 0; e < batch.count; ++e)
        {
            sent += batch.events[(size_t) e].is (EventKind::tunnelSource) ? 1 : 0;
            over += batch.events[(size_t) e].is (EventKind::tunnelOver) ? 1 : 0;
        }
    }
    // 12 particles a second for 5 seconds make 60; one more or less depends on where the first
    // falls.
    EXPECT_NEAR (sent, 60, 1);
    EXPECT_GE (over, sent - 5);   // the last few still fly
    EXPECT_EQ (s.reflected + s.tunnelled, 0u);
    EXPECT_GE (s.phase, 0.0f);
    // The phase is kept within one turn, with 2 pi itself already wrapped to the start.
    EXPECT_LT (s.phase, 6.2831855f);
}

TEST (TunnelingRoom, SnapshotBlockRoundTripsMidFlight)
{
    Q::Parameters p;
    Q::State s;
    Q::injectParticle (s, p, 0, 1.0f);
    // A different strength from the first particle, so a mix-up of slots would show in the reading
    // of entry 1 below.
    Q::injectParticle (s, p, 0, 0.3f);
    for (int i = 0; i < 50; ++i)
        Q::tick (s, p, tickSeconds, 0);
    s.reflected = 7;
    StateWriter writer;
    writer.record (s, stateFormatVersion);
    ASSERT_TRUE (writer.ok);
    const auto blob = writer.getData();
    Q::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    // Bytes left over would mean that reading and writing disagree about the layout, even if the
    // values checked here came out right.
    EXPECT_TRUE (reader.isExhausted());
    EXPECT_EQ (read.random, s.random);
    EXPECT_EQ (read.reflected, 7u);
    EXPECT_EQ (read.particles[1].flight, s.particles[1].flight);
    EXPECT_EQ (read.particles[1].strength, s.particles[1].strength);

    s.random = 0;   // a stalled generator is refused
    StateWriter stalled;
    // The result of this write is not looked at; the refusal is asked of the reader, which has to
    // hold for data from elsewhere.
    stalled.record (s, stateFormatVersion);
    const auto bad = stalled.getData();
    StateReader refused (bad);
    EXPECT_FALSE (refused.record (read, stateFormatVersion));
}
} // namespace kinetara::test
