#include "rooms/Laboratory.h"
#include "rooms/RhythmRoom.h"
#include "sound/LiveTone.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace kinetara::test
{
namespace
{
    using P = RhythmRoom::Parameters;

    // The step of `steps` on `ring` an event sits on, or -1 when it is not on a step of that ring.
    int stepOf (const SoundEvent& e, int ring, int steps)
    {
        const double r = std::hypot (e.x, e.y);
        if (std::abs (r - RhythmRoom::radii[(size_t) ring]) > 1e-3)
            return -1;
        const double turn = fractionalPart (std::atan2 (e.y, e.x) / (2.0 * std::numbers::pi) + 0.25) * steps;
        const double nearest = std::round (turn);
        return std::abs (turn - nearest) < 1e-3 ? (int) nearest % steps : -1;
    }

    // The free clock for `seconds` of samples at 48 kHz.
    std::vector<SoundEvent> runFree (RhythmRoom::State& s, const P& p, double seconds)
    {
        RhythmRoom::Clock clock;
        std::vector<SoundEvent> heard;
        for (int i = 0; i < (int) (seconds * 48000.0); ++i)
        {
            const auto batch = RhythmRoom::tick (s, p, clock);
            heard.insert (heard.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return heard;
    }

    // A host following clock at this cycle position.
    RhythmRoom::Clock synced (double position, double perSample)
    {
        RhythmRoom::Clock c;
        c.hostRunning = true;
        c.hostCyclePosition = position;
        c.hostCyclesPerSample = perSample;
        return c;
    }
} // namespace

TEST (RhythmRoom, PatternsMarkTheirSteps)
{
    P euclid;
    euclid.style = RhythmRoom::euclidean;
    euclid.divisions = { 8, 4, 0 };
    euclid.hits = { 3, 9, 2 };
    P clave;
    clave.style = RhythmRoom::sonClave;
    P melody;
    melody.style = RhythmRoom::melodyOrbits;

    const struct
    {
        const char* name;
        const P& p;
        int ring;
        std::set<int> hits;
        int steps;
    } cases[] {
        { "Euclidean 8 steps, 3 hits", euclid, 0, { 0, 3, 6 }, 8 },
        { "hits above the division act as the division", euclid, 1, { 0, 1, 2, 3 }, 4 },
        { "a ring without steps never sounds", euclid, 2, {}, 4 },
        { "clave mask 5193 on ring A", clave, 0, { 0, 3, 6, 10, 12 }, 16 },
        { "clave ring B sounds every step", clave, 1, { 0, 1, 2, 3, 4, 5, 6, 7 }, 8 },
        { "clave ring C only on even steps", clave, 2, { 0 }, 2 },
        { "melody orbits: one step", melody, 2, { 0 }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::set<int> hits;
        for (int step = 0; step < c.steps; ++step)
            if (RhythmRoom::isHit (c.p, c.ring, step))
                hits.insert (step);
        EXPECT_EQ (hits, c.hits);
        if (c.ring == 0 || c.p.style != RhythmRoom::euclidean)
        {
            EXPECT_EQ (RhythmRoom::ringPulses (c.p, c.ring), c.steps);
        }
    }
    // A clave step outside the mask's sixteen is never a hit (and never a negative shift).
    EXPECT_FALSE (RhythmRoom::isHit (clave, 0, -1));
    EXPECT_FALSE (RhythmRoom::isHit (clave, 0, 16));
}

TEST (RhythmRoom, RingsSoundOnTheirPatternEachCycle)
{
    const struct
    {
        const char* name;
        int style;
        int division;
        int hits;
        std::set<int> steps;
    } cases[] {
        { "Euclidean 8/3", RhythmRoom::euclidean, 8, 3, { 0, 3, 6 } },
        { "Son Clave", RhythmRoom::sonClave, 4, 3, { 0, 3, 6, 10, 12 } },
        { "Polyrhythm", RhythmRoom::polyrhythm, 5, 0, { 0, 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        P p;
        p.style = c.style;
        p.divisions[0] = c.division;
        p.hits[0] = c.hits;
        p.baseMask = 1;
        p.bpm = 240.0f;   // a cycle each second
        RhythmRoom::State s;
        const auto heard = runFree (s, p, 2.001);
        const int steps = RhythmRoom::ringPulses (p, 0);
        std::multiset<int> sounded;
        for (const auto& e : heard)
            if (e.kind == kindNumber (EventKind::rhythmStep))
            {
                sounded.insert (stepOf (e, 0, steps));
                EXPECT_EQ (e.energy, stepOf (e, 0, steps) == 0 ? RhythmRoom::downbeatEnergy : RhythmRoom::stepEnergy);
            }
        EXPECT_EQ (std::set<int> (sounded.begin(), sounded.end()), c.steps);
        EXPECT_EQ (sounded.size(), 2 * c.steps.size());   // two cycles; the start itself passes no step
    }
}

TEST (RhythmRoom, ExtraBeadsSoundBesideThePrimaryOne)
{
    P p;
    p.divisions = { 4, 5, 1 };
    p.baseMask = 1;
    p.beads[0] = (1 << 0) | (1 << 2);   // one on the primary bead, one an eighth of a turn on
    p.bpm = 240.0f;
    RhythmRoom::State s;
    const auto heard = runFree (s, p, 1.001);
    int primary = 0, extra = 0;
    for (const auto& e : heard)
        if (e.kind == kindNumber (EventKind::rhythmStep))
            (e.energy == RhythmRoom::beadEnergy ? extra : primary) += 1;
    // The bead on the primary one's step never doubles it; the other passes all four steps.
    EXPECT_EQ (primary, 4);
    EXPECT_EQ (extra, 4);
}

TEST (RhythmRoom, HostJumpClearsTheAlignmentMemory)
{
    P p;
    p.sync = true;
    p.divisions = { 4, 2, 1 };
    const double c = 1.0 / 96000.0;
    RhythmRoom::State s;

    // Rings A and B meet at the top of the cycle: one alignment.
    auto countAligned = [&] (double from, int samples) {
        int aligned = 0;
        for (int i = 0; i < samples; ++i)
        {
            const auto batch = RhythmRoom::tick (s, p, synced (from + i * c, c));
            for (int k = 0; k < batch.count; ++k)
                aligned += batch.events[(size_t) k].kind == kindNumber (EventKind::rhythmAlign) ? 1 : 0;
        }
        return aligned;
    };
    EXPECT_EQ (countAligned (0.99, 2000), 1);
    EXPECT_GT (s.lastAlignment, 0.99);
    // The host loops back to just before the cycle start: the next meeting aligns at once,
    // although its cycle time lies before the alignment remembered.
    EXPECT_EQ (countAligned (-0.5 * c, 100), 1);
    EXPECT_LT (s.lastAlignment, 0.01);
}

TEST (RhythmRoom, StoppedHostInSyncModeIsSilent)
{
    RoomFixture fixture (RhythmRoom::index);
    fixture.set (param::rhythmSync, 1.0f);
    const auto run = fixture.run (3.0);
    EXPECT_TRUE (run.events.empty());
    EXPECT_EQ (fixture.laboratory().states().of<RhythmRoom>().following, 0);
}

TEST (RhythmRoom, SyncedRingALandsOnTheHostsBeats)
{
    RoomFixture fixture (RhythmRoom::index);
    fixture.set (param::rhythmSync, 1.0f);
    fixture.setTempo (120.0);
    const auto run = fixture.run (4.0);
    constexpr std::int64_t beat = 24000;   // samples per quarter note at 120 BPM and 48 kHz
    std::vector<std::int64_t> ringA;
    for (const auto& e : run.events)
        if (e.kind == kindNumber (EventKind::rhythmStep) && std::abs (std::hypot (e.x, e.y) - 2.52) < 1e-3)
            ringA.push_back (e.sample);
    ASSERT_EQ (ringA.size(), 8u);
    for (size_t i = 0; i < ringA.size(); ++i)
        EXPECT_NEAR ((double) ringA[i], (double) i * beat, 1.0);
}

// A host in pre-roll reports negative positions: the rings still sound on their steps, the
// downbeats keep their weight and the listened tone stays finite.
TEST (RhythmRoom, PreRollKeepsStepsInsideTheRing)
{
    RoomFixture fixture (RhythmRoom::index);
    fixture.set (param::rhythmSync, 1.0f);
    fixture.set (param::rhythmStyle, 1.0f);   // Son Clave: ring A follows the mask bit by bit
    fixture.set (param::workshopListen, 1.0f);
    fixture.setTempo (120.0, -8.0);
    const auto run = fixture.run (3.0);
    EXPECT_TRUE (run.audioFinite);
    EXPECT_TRUE (std::isfinite (fixture.soundEngine().workingSnapshot().liveSoundValue));

    P clave;
    clave.style = RhythmRoom::sonClave;
    int downbeats = 0;
    for (const auto& r : run.events)
    {
        if (r.kind != kindNumber (EventKind::rhythmStep))
            continue;
        SoundEvent e;
        e.x = r.x;
        e.y = r.y;
        int ring = 0;
        while (ring < 3 && stepOf (e, ring, RhythmRoom::ringPulses (clave, ring)) < 0)
            ++ring;
        ASSERT_LT (ring, 3) << r.x << ", " << r.y;
        const int step = stepOf (e, ring, RhythmRoom::ringPulses (clave, ring));
        EXPECT_TRUE (RhythmRoom::isHit (clave, ring, step));
        EXPECT_EQ (r.energy, step == 0 ? RhythmRoom::downbeatEnergy : RhythmRoom::stepEnergy);
        downbeats += step == 0 ? 1 : 0;
    }
    EXPECT_GT (downbeats, 0);
}

TEST (RhythmRoom, ToneTestsTheStepBelowZeroInsideTheRing)
{
    Laboratory lab;
    lab.setActiveRoom (RhythmRoom::index);
    auto& p = lab.parameters<RhythmRoom>();
    p.style = RhythmRoom::sonClave;
    // Half a step before the cycle start: the step is 15 of 16.
    lab.states().of<RhythmRoom>().cycleTime = -0.5 / 16.0;

    const struct
    {
        int clave;
        bool pulsing;
    } cases[] { { 1 << 15, true }, { 0x7fff, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clave);
        p.clave = c.clave;
        const auto target = liveSoundValue (lab, 0);
        EXPECT_TRUE (std::isfinite (target.level));
        const float expected = 0.09f + 0.09f * (c.pulsing ? (float) std::exp (-4.0) : 0.0f);
        EXPECT_NEAR (target.level, expected, 1e-6f);
    }
}

TEST (RhythmRoom, NoteStrikesRingNoteModThree)
{
    Laboratory lab;
    lab.setActiveRoom (RhythmRoom::index);
    lab.states().of<RhythmRoom>().cycleTime = 2.25;   // a quarter turn on
    const struct
    {
        int note;
        int ring;
    } cases[] { { 60, 0 }, { 61, 1 }, { 62, 2 }, { 76, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        const auto batch = lab.handleNote (c.note, 0.5f, 0);
        ASSERT_EQ (batch.count, 1);
        const auto& e = batch.events[0];
        EXPECT_EQ (e.kind, kindNumber (EventKind::rhythmStep));
        EXPECT_EQ (e.note, c.note);
        EXPECT_FLOAT_EQ (e.energy, 3.0f);
        EXPECT_NEAR (e.x, RhythmRoom::radii[(size_t) c.ring], 1e-5);   // at three o'clock
        EXPECT_NEAR (e.y, 0.0f, 1e-5);
        EXPECT_EQ (lab.states().of<RhythmRoom>().lastBead[(size_t) c.ring], 2.25);
    }
}

TEST (RhythmRoom, FreshLaboratoryRings)
{
    Laboratory lab;
    const auto& p = lab.parameters<RhythmRoom>();
    const int pulses[] { 4, 5, 1 }, notes[] { 60, 67, 76 };
    for (int ring = 0; ring < 3; ++ring)
    {
        EXPECT_EQ (RhythmRoom::ringPulses (p, ring), pulses[ring]);
        EXPECT_EQ (RhythmRoom::beadNote (p, ring, 0), notes[ring]);
    }
}

TEST (RhythmRoom, BeadNotesFollowOnlyInMelodyOrbits)
{
    RoomFixture fixture (RhythmRoom::index);
    fixture.set (param::rhythmBeadNote1_7, 88.0f);
    fixture.block (64);
    const auto& p = fixture.laboratory().parameters<RhythmRoom>();
    EXPECT_EQ (p.beadNotes[1][7], 0);
    EXPECT_EQ (RhythmRoom::beadNote (p, 1, 7), 67);

    fixture.set (param::rhythmExtended, 2.0f);
    fixture.block (64);
    EXPECT_EQ (p.style, RhythmRoom::melodyOrbits);
    EXPECT_EQ (RhythmRoom::beadNote (p, 1, 7), 88);

    // Leaving the style keeps the notes it had.
    fixture.set (param::rhythmExtended, 0.0f);
    fixture.set (param::rhythmBeadNote1_7, 40.0f);
    fixture.block (64);
    EXPECT_EQ (p.beadNotes[1][7], 88);
}

// Takes before version 6 kept one host time: the last host position reads back as the synced time.
TEST (RhythmRoom, OlderTakesShareTheHostTimes)
{
    RhythmRoom::State s;
    s.cycleTime = 3.5;
    s.syncedTime = 3.25;
    s.lastHostPosition = 3.2;
    s.following = 1;
    s.lastBead = { 3.25, -1.0e6, 3.0 };
    for (const int version : { 5, stateFormatVersion })
    {
        SCOPED_TRACE (version);
        StateWriter writer;
        auto copy = s;
        ASSERT_TRUE (writer.record (copy, version));
        const auto blob = writer.getData();
        RhythmRoom::State read;
        StateReader reader (blob);
        ASSERT_TRUE (reader.record (read, version));
        EXPECT_TRUE (reader.isExhausted());
        EXPECT_EQ (read.cycleTime, 3.5);
        EXPECT_EQ (read.following, 1);
        EXPECT_EQ (read.lastBead, s.lastBead);
        EXPECT_EQ (read.lastHostPosition, version >= 6 ? 3.2 : 3.25);
    }
}
} // namespace kinetara::test
