/*
 * Checks a simulated two-stage spin experiment, first as closed-form probabilities and then as
 * single atoms in flight. Parameters pass through configure, whose analysis is stored back in them
 * before fireBurst or tick receives them. Bursts and the continuous source put atoms into the
 * State, ticks carry them to their clicks, and the counters there must add up to the atoms
 * prepared. The last test sends a State through the snapshot writer and reader and lists states
 * that the writer must refuse.
 */
#include "rooms/SpinRoom.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    // The analysis is a snapshot of the parameters: changing an angle, a layout or an arm
    // afterwards needs another configure.
    SpinRoom::Parameters configured (SpinRoom::Parameters p)
    {
        p.analysis = SpinRoom::configure (p);
        return p;
    }

    // Counts events by kind while advancing s. Rounding keeps a product just under a whole number
    // from losing a tick; 0.3 s gives 108 ticks. A kind that never sounded has no entry, so at()
    // throws on it while [] yields 0.
    std::map<int, int> run (SpinRoom::State& s, const SpinRoom::Parameters& p, double seconds)
    {
        std::map<int, int> heard;
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = SpinRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        return heard;
    }

    int kind (EventKind k) { return kindNumber (k); }
} // namespace

// The analysis of the apparatus: A's probabilities, the arms' transmission, and what B sees
// sequentially, recombined and tagged.
TEST (SpinRoom, AnalysisOfTheArmsAndTheRecombination)
{
    // The expected plusB is transmission * (1 + output . b) / 2, with B along x. Phase 180 gives
    // 1.0 * (1 - 1) / 2 = 0; with the lower arm shut, half the atoms pass along z, so 0.5 * (1 +
    // 0) / 2 = 0.25.
    const struct
    {
        const char* what;
        SpinRoom::Parameters p;
        double plusA, transmission, plusB;
        SpinRoom::Vector output;
        bool resolved;
    } cases[] {
        // Source along x, A along z, B along x: A projects, B sees the mixture.
        { "sequential", {}, 0.5, 1.0, 0.5, { 0.0, 0.0, 0.0 }, true },
        { "coherent, phase 0, overlap 1: B sees the source",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; return p; }(), 0.5, 1.0, 1.0, { 1.0, 0.0, 0.0 }, false },
        { "coherent, phase 180: the state turned over",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; p.phase = 180.0f; return p; }(), 0.5, 1.0, 0.0, { -1.0, 0.0, 0.0 }, false },
        { "coherent, phase 90: turned about A into y",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; p.phase = 90.0f; return p; }(), 0.5, 1.0, 0.5, { 0.0, 1.0, 0.0 }, false },
        { "coherent, overlap 0: the mixture H a",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; p.overlap = 0.0f; return p; }(), 0.5, 1.0, 0.5, { 0.0, 0.0, 0.0 }, false },
        { "the tag forces the sequential statistics",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; p.tag = true; return p; }(), 0.5, 1.0, 0.5, { 0.0, 0.0, 0.0 }, true },
        { "a shut arm in the coherent layout is sequential",
          [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; p.openDown = false; return p; }(), 0.5, 0.5, 0.25, { 0.0, 0.0, 1.0 }, true },
        { "source along A, upper arm shut: nothing passes",
          [] { SpinRoom::Parameters p; p.sourcePolar = 0.0f; p.openUp = false; return p; }(), 1.0, 0.0, 0.0, { 0.0, 0.0, 0.0 }, true },
        { "purity 0: even odds whatever the angles",
          [] { SpinRoom::Parameters p; p.purity = 0.0f; p.firstPolar = 33.0f; p.firstAzimuth = 71.0f; return p; }(), 0.5, 1.0, 0.5, { 0.0, 0.0, 0.0 }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto a = SpinRoom::configure (c.p);
        EXPECT_NEAR (a.plusProbability, c.plusA, 1e-9);
        EXPECT_NEAR (a.transmission, c.transmission, 1e-9);
        EXPECT_NEAR (a.finalPlusProbability, c.plusB, 1e-9);
        // B's probabilities are shares of all atoms prepared, not of those that pass, so they add
        // up to the transmission and not to 1.
        EXPECT_NEAR (a.finalPlusProbability + a.finalMinusProbability, a.transmission, 1e-12);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR (a.outputVector[i], c.output[i], 1e-9) << i;
        // Overlap 0 and the tag give the same numbers at B; only this flag tells the two apart.
        EXPECT_EQ (a.pathsResolved, c.resolved);
    }
}

// Atoms fly to their clicks: each sounds at A (when its arm is read) and at B or at the shutter;
// a full apparatus takes no more atoms and says nothing.
TEST (SpinRoom, AtomsFlyToTheirClicks)
{
    // A blocked atom still clicks at A before it meets the shutter, so the last case expects 16 at
    // A and 16 blocked, not one or the other.
    const struct
    {
        const char* what;
        SpinRoom::Parameters p;
        int atA, atB, blocked;
    } cases[] {
        { "sequential", {}, 16, 16, 0 },
        { "coherent: A is not read", [] { SpinRoom::Parameters p; p.layout = SpinRoom::coherent; return p; }(), 0, 16, 0 },
        { "source along A, upper arm shut: all blocked",
          [] { SpinRoom::Parameters p; p.sourcePolar = 0.0f; p.openUp = false; return p; }(), 16, 0, 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = configured (c.p);
        SpinRoom::State s;
        const auto burst = SpinRoom::fireBurst (s, p, 16, 0, 0.76f);
        // A burst sounds the source once, however many atoms it holds. The assertion also guards
        // the access to events[0].
        ASSERT_EQ (burst.count, 1);
        EXPECT_EQ (burst.events[0].kind, kind (EventKind::spinSource));
        // Six seconds are enough for the last queued atom to finish, which the empty atomCount
        // below confirms.
        auto heard = run (s, p, 6.0);
        EXPECT_EQ (heard[kind (EventKind::spinAUp)] + heard[kind (EventKind::spinADown)], c.atA);
        EXPECT_EQ (heard[kind (EventKind::spinBUp)] + heard[kind (EventKind::spinBDown)], c.atB);
        EXPECT_EQ (heard[kind (EventKind::spinBlocked)], c.blocked);
        EXPECT_EQ (s.atomCount, 0);
        EXPECT_EQ (s.preparedCount, 16);
        // Every atom ends in exactly one of three places, so none is lost or counted twice.
        EXPECT_EQ (s.finalPlusCount + s.finalMinusCount + s.blockedCount, 16);
    }

    // Recombined with phase 0, B finds every atom back in the source's state.
    SpinRoom::State s;
    const auto p = configured ([] { SpinRoom::Parameters q; q.layout = SpinRoom::coherent; return q; }());
    SpinRoom::fireBurst (s, p, 16, 0, 0.76f);
    run (s, p, 6.0);
    // The analysis gives B plus a probability of 1 here, so the count is exact whatever the random
    // draws.
    EXPECT_EQ (s.finalPlusCount, 16);

    SpinRoom::State full;
    const auto plain = configured ({});
    // Four bursts of 16 make 64 with no tick between them, so no atom can leave before the limit
    // is reached.
    for (int k = 0; k < 4; ++k)
        SpinRoom::fireBurst (full, plain, 16, 0, 0.76f);
    ASSERT_EQ (full.atomCount, SpinRoom::maxAtoms);
    EXPECT_EQ (SpinRoom::fireBurst (full, plain, 16, 0, 0.76f).count, 0);
    // The refused burst must not count as prepared either, or the totals at the end of the flight
    // would no longer match.
    EXPECT_EQ (full.preparedCount, 64);
}

// The continuous source emits at its rate; a burst's atoms queue behind the source.
TEST (SpinRoom, ContinuousSourceAndQueue)
{
    auto p = configured ({});
    p.autoSource = true;
    p.rate = 18.0f;
    SpinRoom::State s;
    const auto heard = run (s, p, 2.0);
    // 18 atoms a second for 2 s make 36; the margin of one allows for where the first emission
    // falls.
    EXPECT_NEAR (heard.at (kind (EventKind::spinSource)), 36, 1);

    SpinRoom::State q;
    SpinRoom::fireBurst (q, configured ({}), 4, 5, 1.0f);
    // Negative progress means still waiting behind the source. The root given to the burst is kept
    // in the atom itself.
    EXPECT_FLOAT_EQ (q.atoms[3].progress, -0.39f);
    EXPECT_FLOAT_EQ (q.atoms[0].transit, 0.66f);
    EXPECT_EQ (q.atoms[2].root, 5);
}

TEST (SpinRoom, SnapshotBlockKeepsTheAtomsInFlight)
{
    SpinRoom::State s;
    SpinRoom::fireBurst (s, configured ({}), 16, -24, 0.2f);
    run (s, configured ({}), 0.3);
    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    SpinRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    // With no atom left in flight the comparison below would cover zero bytes and pass without
    // testing anything.
    ASSERT_GT (read.atomCount, 0);
    // Bytes are compared, so the floats must return bit for bit; slots past atomCount are left
    // out.
    EXPECT_EQ (std::memcmp (read.atoms.data(), s.atoms.data(), sizeof (SpinRoom::Atom) * (size_t) s.atomCount), 0);
    StateWriter again;
    again.record (read, stateFormatVersion);
    // Equal bytes on a second write also cover the stored fields that are not compared one by one.
    EXPECT_EQ (again.getData(), blob);

    // Each row breaks one rule of a default state: at most 64 atoms, progress below 1, no more
    // results than atoms prepared, a generator that is not 0. The second row also sets atomCount
    // to 1, so that its atom counts as in flight.
    const struct
    {
        const char* what;
        SpinRoom::State state;
    } refused[] {
        { "65 in flight", [] { SpinRoom::State t; t.atomCount = 65; return t; }() },
        { "an atom at B", [] { SpinRoom::State t; t.atomCount = 1; t.atoms[0].progress = 1.0f; return t; }() },
        { "more at B than prepared", [] { SpinRoom::State t; t.finalPlusCount = 1; return t; }() },
        { "a stopped generator", [] { SpinRoom::State t; t.random = 0; return t; }() },
    };
    for (const auto& c : refused)
    {
        auto state = c.state;
        StateWriter w;
        EXPECT_FALSE (w.record (state, stateFormatVersion)) << c.what;
    }
}
} // namespace kinetara::test
