/*
 * Steps the plasma room from known starts and checks its gate, probes, kick and growth rate. Most
 * tests build a record with started, overwrite the gate or probe memory they are about, and call
 * tick once, so that the events follow from that memory. Tests of bind and of commands go through
 * a Laboratory instead, because they need the room's parameters and record together. Several
 * expected values are measured on one record and applied to another, which relies on equal
 * parameters giving equal starts.
 */
#include "rooms/Laboratory.h"
#include "rooms/PlasmaRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace kinetara::test
{
namespace
{
    // A started record on the heap: the record is 33 KB.
    std::unique_ptr<PlasmaRoom> started (const PlasmaRoom::Parameters& p = {})
    {
        // The record must be restarted before its first tick, since restart lays out the particles
        // and sets the field amplitude that the tests read.
        auto r = std::make_unique<PlasmaRoom>();
        PlasmaRoom::restart (*r, p);
        return r;
    }

    // Compares raw memory, so a field added later is covered without a change here, and a NaN
    // equals itself if its bits are the same.
    bool sameBytes (const PlasmaRoom& a, const PlasmaRoom& b)
    {
        return std::memcmp (&a, &b, sizeof (PlasmaRoom)) == 0;
    }
} // namespace

TEST (PlasmaRoom, QuantileTableIsCompleteOnceTheLaboratoryIsBuilt)
{
    auto lab = std::make_unique<Laboratory>();
    // Building the laboratory must not start the room; a restart here would show in the count.
    EXPECT_EQ (lab->heap<PlasmaRoom>().restartCount, 0);

    const auto& q = PlasmaRoom::normalQuantiles();
    // Both ends lie above the median, so the table holds only the positive half of the normal
    // distribution.
    EXPECT_NEAR (q.front(), 0.000306, 2e-6);   // p = 0.5 + 0.5 / 4096
    EXPECT_NEAR (q.back(), 3.6683, 2e-4);     // p = 1 - 0.5 / 4096
    for (size_t i = 1; i < q.size(); ++i)
        ASSERT_LT (q[i - 1], q[i]) << i;
}

TEST (PlasmaRoom, QuietStartIsUniformWithoutSeed)
{
    for (const int regime : { 0, 1 })
    {
        SCOPED_TRACE (regime);
        PlasmaRoom::Parameters p;
        p.regime = regime;
        // Without a seed there is no wave to begin with, and what amplitude remains is rounding.
        p.seed = 0.0f;
        auto r = started (p);
        EXPECT_LT (r->fundamentalAmplitude, 1e-6f);
        // The limit is a hundred times wider than at the start, which leaves room for what one
        // step adds to the rounding.
        PlasmaRoom::tick (*r, p, 24);
        EXPECT_LT (r->fundamentalAmplitude, 1e-4f);

        // The seeded start is far from rounding level.
        p.seed = 0.025f;
        // Shows that the small values above come from the missing seed and not from an amplitude
        // that is always near zero.
        EXPECT_GT (started (p)->fundamentalAmplitude, 1e-2f);
    }
}

TEST (PlasmaRoom, GateHasNinePercentHysteresis)
{
    // |E1| after one step from the default start, and thresholds that put it at `ratio` times them.
    const PlasmaRoom::Parameters p;
    // The threshold plays no part in the amplitude after a step, so one measurement serves all the
    // cases.
    auto reference = started (p);
    PlasmaRoom::tick (*reference, p, 24);
    const float after = reference->fundamentalAmplitude;
    ASSERT_GT (after, 0.0f);

    // The ratios sit close on both sides of the two switching points: a closed gate opens between
    // 1.085 and 1.095, and an open one closes between 0.915 and 0.905. In between, the gate keeps
    // its state.
    const struct
    {
        bool open;
        float ratio;
        int kind;   // 0: none
    } cases[] {
        { false, 1.085f, 0 },   { false, 1.095f, 180 }, { false, 3.0f, 180 }, { false, 0.5f, 0 },
        { true, 0.915f, 0 },    { true, 0.905f, 181 },  { true, 0.3f, 181 },  { true, 1.5f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "open " << c.open << ", ratio " << c.ratio);
        auto r = started (p);
        // Set after the start, so that the case decides the gate's state and not the restart.
        r->gateOpen = c.open;
        auto q = p;
        // The field is left alone and the threshold moved: ratio 1.095 puts it at after / 1.095,
        // just low enough to open the gate.
        q.threshold = after / c.ratio;
        const auto batch = PlasmaRoom::tick (*r, q, 24);
        ASSERT_EQ (batch.count, c.kind == 0 ? 0 : 1);   // the probes' first signs report nothing
        if (c.kind != 0)
        {
            EXPECT_EQ (batch.events[0].kind, c.kind);
            // The 24 passed to tick is added to the note: 96 on opening, 72 on closing.
            EXPECT_EQ (batch.events[0].note, c.kind == 180 ? 24 + 72 : 24 + 48);
            EXPECT_EQ (batch.events[0].x, 0.0f);
        }
        EXPECT_EQ (r->gateOpen, c.kind == 0 ? c.open : ! c.open);
    }
}

TEST (PlasmaRoom, ThresholdChangeSetsTheGateSilently)
{
    auto lab = std::make_unique<Laboratory>();
    lab->setActiveRoom (PlasmaRoom::index);
    auto refs = roomRefs<PlasmaRoom> (*lab);
    PlasmaRoom::restart (refs);
    // A reference into the laboratory, so the effects of bind through refs are seen here without
    // fetching the record again.
    auto& r = lab->heap<PlasmaRoom>();
    ASSERT_FALSE (r.gateOpen);

    // No tick runs in this test, so the amplitude stays fixed and stands at 2, about 1.01 and 0.5
    // times the three thresholds.
    const struct
    {
        float threshold;
        bool open;
    } steps[] { { r.fundamentalAmplitude * 0.5f, true }, { r.fundamentalAmplitude * 0.99f, true }, { r.fundamentalAmplitude * 2.0f, false } };
    for (const auto& step : steps)
    {
        auto next = refs.parameters;
        next.threshold = step.threshold;
        const auto restarts = r.restartCount;
        EXPECT_FALSE (PlasmaRoom::bind (refs, next, {}));
        // Stored only after the call, because bind has to find the previous values in refs to tell
        // what changed.
        refs.parameters = next;
        EXPECT_EQ (r.gateOpen, step.open) << step.threshold;
        EXPECT_EQ (r.restartCount, restarts);
    }

    // What defines the start restarts; the view's range and the clock do not.
    const struct
    {
        const char* what;
        void (*change) (PlasmaRoom::Parameters&);
        bool restarts;
    } changes[] {
        { "wave number", [] (PlasmaRoom::Parameters& q) { q.waveNumber = 0.7f; }, true },
        { "seed", [] (PlasmaRoom::Parameters& q) { q.seed = 0.1f; }, true },
        { "drift of the streams", [] (PlasmaRoom::Parameters& q) { q.drift = 2.0f; }, true },
        { "thermal speed of the streams", [] (PlasmaRoom::Parameters& q) { q.thermalSpeed = 0.4f; }, false },
        { "regime", [] (PlasmaRoom::Parameters& q) { q.regime = 1; }, true },
        { "clock", [] (PlasmaRoom::Parameters& q) { q.clock = 30.0f; }, false },
        { "velocity range", [] (PlasmaRoom::Parameters& q) { q.velocityRange = 6.0f; }, false },
    };
    for (const auto& c : changes)
    {
        // Each case starts from the same stored parameters, and next is never written back, so
        // exactly one field differs.
        auto next = refs.parameters;
        c.change (next);
        EXPECT_EQ (PlasmaRoom::bind (refs, next, {}), c.restarts) << c.what;
    }
}

TEST (PlasmaRoom, ProbesReportOnlyRealPolarityChanges)
{
    // The field probe A reads after one step, from a seeded start and from a flat one.
    const auto fieldAfterStep = [] (const PlasmaRoom::Parameters& p) {
        auto r = started (p);
        PlasmaRoom::tick (*r, p, 24);
        return PlasmaRoom::measure (r->electricField, p.probeA);
    };
    PlasmaRoom::Parameters seeded, flat;
    flat.seed = 0.0f;
    const double e = fieldAfterStep (seeded);
    // The dead band reaches to 0.0025 on either side of zero. The cases need the seeded field
    // outside it and the flat one inside, so the test stops here if that does not hold.
    ASSERT_GT (std::abs (e), 0.0025);
    ASSERT_LT (std::abs (fieldAfterStep (flat)), 0.0025);
    // Taken from the measured field, so the cases hold whichever way the wave points at the probe.
    const int sign = e > 0.0 ? 1 : -1;

    const struct
    {
        const char* what;
        // A reference: seeded and flat have to outlive the table.
        const PlasmaRoom::Parameters& p;
        int storedSign;
        bool reports;
        int signAfter;
    } cases[] {
        { "first sign after a restart", seeded, 0, false, sign },
        { "same sign", seeded, sign, false, sign },
        { "opposite sign", seeded, -sign, true, sign },
        { "inside the dead band", flat, -sign, false, -sign },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto r = started (c.p);
        // A stored 0 means no sign has been read yet, and the first one is taken over without a
        // report. Probe B is set to 0 for that reason, so only probe A can be counted below.
        r->probeSignA = c.storedSign;
        r->probeSignB = 0;
        r->gateOpen = r->fundamentalAmplitude >= c.p.threshold;
        const auto batch = PlasmaRoom::tick (*r, c.p, 24);
        int reported = 0;
        for (int i = 0; i < batch.count; ++i)
            if (batch.events[(size_t) i].kind == 178)
            {
                ++reported;
                EXPECT_EQ (batch.events[(size_t) i].note, 24 + (sign > 0 ? 67 : 55));
                // Maps the probe's place from 0 to 1 onto -3.8 to 3.8, with the middle of the box
                // at 0.
                EXPECT_FLOAT_EQ (batch.events[(size_t) i].x, (c.p.probeA - 0.5f) * 7.6f);
            }
        EXPECT_EQ (reported, c.reports ? 1 : 0);
        // Inside the dead band the old sign is kept, so a later reading is compared with the last
        // clear one.
        EXPECT_EQ (r->probeSignA, c.signAfter);
    }
}

TEST (PlasmaRoom, KickAtAQuarterPhaseSoundsLeftOfCentre)
{
    auto r = started();
    const auto before = r->particles[100].velocity;
    const auto e = PlasmaRoom::kick (*r, 0.25, 0.3, 61);
    EXPECT_FLOAT_EQ (e.x, -1.9f);
    EXPECT_EQ (e.kind, 177);
    EXPECT_EQ (e.note, 61);
    EXPECT_FLOAT_EQ (e.energy, 0.65f);
    EXPECT_FLOAT_EQ (e.speed, 2.3f);
    const double x = r->particles[100].position;
    // The push is a sine wave with its zero at the kick's phase: a particle at 0.25 gains nothing,
    // one at 0.5 the full 0.3, and one at 0 loses 0.3.
    EXPECT_NEAR (r->particles[100].velocity - before, 0.3 * std::sin (PlasmaRoom::twoPi * (x - 0.25)), 1e-6);
    // The reference is the total after the kick, so the energy the kick brings in belongs to the
    // new baseline.
    EXPECT_FLOAT_EQ (r->referenceEnergy, r->kineticEnergy + r->electricEnergy);
}

TEST (PlasmaRoom, TwoStreamGrowthRateFollowsTheColdDispersion)
{
    // Growth sqrt(-(a + 1/2 - sqrt(8a + 1) / 2)) for a = (kv)^2: the fastest at a = 3/8, none from a = 1.
    const struct
    {
        double k, v, rate;
    } cases[] {
        { 0.5, 0.0, 0.0 },
        { 0.5, std::sqrt (1.5), std::sqrt (0.125) },
        { 1.0, std::sqrt (0.1), std::sqrt (std::sqrt (1.8) / 2.0 - 0.6) },
        { 0.5, 2.0, 0.0 },
        { 1.4, 3.0, 0.0 },
    };
    // For k 0.5 and v sqrt (1.5), a is 0.375 and the root of 8a + 1 is 2, which gives sqrt
    // (0.125), the peak. At k 0.5 and v 2, a is 1 and the growth is exactly 0; at 1.4 and 3 the
    // root would be of a negative number, and the rate is 0.
    for (const auto& c : cases)
        EXPECT_NEAR (PlasmaRoom::twoStreamGrowthRate (c.k, c.v), c.rate, 1e-12) << c.k << " " << c.v;
}

TEST (PlasmaRoom, NonFiniteCommandPointChangesNothing)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const int code : { 0, 55 })
        for (const float x : { nan, inf, -inf })
        {
            SCOPED_TRACE (testing::Message() << code << " " << x);
            auto lab = std::make_unique<Laboratory>();
            lab->setActiveRoom (PlasmaRoom::index);
            lab->restartActiveRoom();
            // Copied after the restart, so the comparison is with a started record and the restart
            // itself does not count as a change.
            const auto before = std::make_unique<PlasmaRoom> (lab->heap<PlasmaRoom>());
            RoomCommand command;
            command.code = code;
            command.x = x;
            EXPECT_EQ (lab->handleCommand (command).count, 0);
            EXPECT_TRUE (sameBytes (*before, lab->heap<PlasmaRoom>()));
        }
}
} // namespace kinetara::test
