/*
 * Checks a Zeeman effect room that turns a spectral line in a magnetic field into sound.
 * ZeemanRoom::configure computes the pattern from the parameters: components with an offset, a
 * strength and a change of m, then the peaks they merge into at the given line width. The pattern
 * is stored in the parameters, and the sweep, the spectrum and the slit read it there, so it has
 * to be made before they run. startSweep sets a State going, and tick moves it across the span and
 * sounds the peaks it passes. The last tests add the live binding, the tone and the snapshot.
 */
#include "rooms/ZeemanRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr int minus = kindNumber (EventKind::zeemanMinus), pi = kindNumber (EventKind::zeemanPi),
                  plus = kindNumber (EventKind::zeemanPlus), blend = kindNumber (EventKind::zeemanBlend),
                  slit = kindNumber (EventKind::zeemanProbe);

    // Takes a copy and fills in its pattern. Changing an input such as the field afterwards does
    // not renew the pattern, so the finished parameters go through here.
    ZeemanRoom::Parameters configured (ZeemanRoom::Parameters p)
    {
        p.pattern = ZeemanRoom::configure (p);
        return p;
    }

    // Ticks one whole sweep (and a step beyond); counts each kind heard and the steps it took.
    std::map<int, int> sweepOnce (ZeemanRoom::State& s, const ZeemanRoom::Parameters& p, int* steps = nullptr)
    {
        // A kind not heard before starts at 0, and one never heard has no entry, so comparing
        // whole maps also catches unexpected kinds.
        std::map<int, int> heard;
        int n = 0;
        // Needs a sweep already started, or it returns an empty map and 0 steps. The cap, about
        // 278 seconds of ticks, ends a sweep that would not finish.
        while (s.sweeping && n < 100000)
        {
            const auto batch = ZeemanRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
            ++n;
        }
        if (steps != nullptr)
            *steps = n;
        return heard;
    }
} // namespace

TEST (ZeemanRoom, LandeFactorsOfTheLineTerms)
{
    // A term is S, L and twice J, which keeps half-integer J whole: { 0.5, 1, 3 } is J = 3/2.
    // There g = 1 + 1.0023193 x (3.75 + 0.75 - 2) / 7.5 = 1.3341064. J = 0 would divide by zero in
    // this formula and is given 0.
    const struct
    {
        ZeemanRoom::Term term;
        double g;
    } cases[] {
        { { 0.0, 1, 2 }, 1.0 },                  // singlets: exactly 1
        { { 0.0, 2, 4 }, 1.0 },
        { { 1.0, 0, 2 }, 2.0023193043599998 },   // 3S1
        { { 0.5, 0, 1 }, 2.0023193043599998 },   // 2S1/2
        { { 0.5, 1, 1 }, 0.6658935652 },         // 2P1/2
        { { 0.5, 1, 3 }, 1.3341064348 },         // 2P3/2
        { { 1.0, 1, 0 }, 0.0 },                  // J = 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ZeemanRoom::landeFactor (c.term), c.g, 1e-9) << c.term.S << " " << c.term.L << " " << c.term.twoJ;
}

TEST (ZeemanRoom, PatternsOfTheLines)
{
    // Cadmium red at 0.3 T, seen across the field: the normal triplet, sigmas at half weight.
    {
        const auto pattern = ZeemanRoom::configure ({});
        ASSERT_EQ (pattern.componentCount, 3);
        // With g = 1 the shift is the Bohr magneton over the Planck constant, 13.99625 GHz per
        // tesla, times 0.3 T.
        const double offsets[] { -4.198873665, 0.0, 4.198873665 };
        for (int i = 0; i < 3; ++i)
        {
            const auto& c = pattern.components[(size_t) i];
            EXPECT_NEAR (c.offset, offsets[i], 1e-6);
            EXPECT_EQ (c.deltaM, i - 1);
        }
        EXPECT_NEAR (pattern.components[0].strength, pattern.components[1].strength / 2.0, 1e-12);
        EXPECT_EQ (pattern.peakCount, 3);
        EXPECT_NEAR (pattern.doppler, 0.70315, 1e-4);
        // The two widths add in squares: sqrt (0.70315^2 + 0.9^2) is about 1.142. The 0.9 is
        // widened from float because the double 0.9 differs by about 2e-8, far more than the
        // tolerance.
        EXPECT_NEAR (pattern.width, std::hypot (pattern.doppler, (double) 0.9f), 1e-12);
    }

    // Components are counted before merging and peaks after it. firstMembers tells how many
    // components fell into the first peak, so 9, 1, 9 means that nine lines blend into one.
    const struct
    {
        const char* what;
        std::int32_t source, filter;
        float field, observer;
        int components, peaks, firstMembers;
    } cases[] {
        { "sodium D1", 2, 0, 0.3f, 90.0f, 4, 4, 1 },
        { "sodium D2", 3, 0, 0.3f, 90.0f, 6, 6, 1 },
        { "cadmium green", 1, 0, 0.3f, 90.0f, 9, 9, 1 },   // anomalous: nine apart
        { "cadmium green in a weak field blends", 1, 0, 0.05f, 90.0f, 9, 1, 9 },
        { "along the field: no pi light", 0, 0, 0.3f, 0.0f, 2, 2, 1 },
        { "field 0: one blend of three", 0, 0, 0.0f, 90.0f, 3, 1, 3 },
        { "pi only", 3, ZeemanRoom::piOnly, 0.3f, 90.0f, 2, 2, 1 },
        { "sigma plus only", 3, ZeemanRoom::sigmaPlus, 0.3f, 90.0f, 2, 2, 1 },
    };
    for (const auto& c : cases)
    {
        ZeemanRoom::Parameters p;
        p.source = c.source;
        p.filter = c.filter;
        p.field = c.field;
        p.observer = c.observer;
        const auto pattern = ZeemanRoom::configure (p);
        EXPECT_EQ (pattern.componentCount, c.components) << c.what;
        EXPECT_EQ (pattern.peakCount, c.peaks) << c.what;
        EXPECT_EQ (pattern.peaks[0].members, c.firstMembers) << c.what;
        // Components are sorted by offset. Equal neighbours are allowed, since at field 0 they all
        // coincide.
        for (int i = 1; i < pattern.componentCount; ++i)
            EXPECT_LE (pattern.components[(size_t) i - 1].offset, pattern.components[(size_t) i].offset) << c.what;
        // Pi light is the part with no change of m; the sigmas have -1 and +1.
        if (c.filter == ZeemanRoom::piOnly)
        {
            for (int i = 0; i < pattern.componentCount; ++i)
                EXPECT_EQ (pattern.components[(size_t) i].deltaM, 0) << c.what;
        }
    }
}

TEST (ZeemanRoom, SpectrumSumsTheComponentsOfAClass)
{
    const auto p = configured ({});
    const auto& pattern = p.pattern;
    const double W = pattern.width;
    // At a component's centre its own class gives its strength (the others are far off).
    EXPECT_NEAR (ZeemanRoom::spectrumAt (pattern, 0.0, 0), pattern.components[1].strength, 1e-12);
    // Half a width away: half the height.
    EXPECT_NEAR (ZeemanRoom::spectrumAt (pattern, pattern.components[2].offset + W / 2.0, 1), pattern.components[2].strength / 2.0, 1e-12);
    // A place off the component centres, where the sum is not just the strength of one line.
    const double x = 1.7;
    EXPECT_NEAR (ZeemanRoom::spectrumAt (pattern, x, ZeemanRoom::allClasses),
                 ZeemanRoom::spectrumAt (pattern, x, -1) + ZeemanRoom::spectrumAt (pattern, x, 0) + ZeemanRoom::spectrumAt (pattern, x, 1), 1e-15);
    // With no components there is nothing to add, so the result is exactly 0.
    EXPECT_EQ (ZeemanRoom::spectrumAt (ZeemanRoom::Pattern {}, 0.0, ZeemanRoom::allClasses), 0.0);
}

TEST (ZeemanRoom, SweepsSoundEachPeakOnce)
{
    // In the last case the field is four times 0.3 T, which puts the sigmas at about 16.8, far
    // outside a span of 3, and only the unshifted pi line is swept.
    const struct
    {
        const char* what;
        ZeemanRoom::Parameters p;
        std::map<int, int> heard;
    } cases[] {
        { "the normal triplet", configured ({}), { { minus, 1 }, { pi, 1 }, { plus, 1 } } },
        { "field 0 blends", configured ({ .field = 0.0f }), { { blend, 1 } } },
        { "peaks beyond the span stay silent", configured ({ .field = 1.2f, .span = 3.0f }), { { pi, 1 } } },
    };
    for (const auto& c : cases)
    {
        ZeemanRoom::State s;
        ZeemanRoom::startSweep (s, 0, 1.0f);
        const auto heard = sweepOnce (s, c.p);
        EXPECT_EQ (heard, c.heard) << c.what;
        // The State keeps its own count of sounded peaks, which has to match the events that came
        // out of the batches.
        std::uint32_t total = 0;
        for (const auto& [kind, n] : heard)
            total += (std::uint32_t) n;
        EXPECT_EQ (s.peakEvents, total) << c.what;
    }

    // Events lie on the span scale, pitched by their place and the sweep's note offset.
    auto p = configured ({});
    ZeemanRoom::State s;
    ZeemanRoom::startSweep (s, 30, 1.0f);   // clamped to 24
    std::vector<SoundEvent> events;
    while (s.sweeping)
    {
        const auto batch = ZeemanRoom::tick (s, p, dt, 2);
        for (int k = 0; k < batch.count; ++k)
            events.push_back (batch.events[(size_t) k]);
    }
    // The sweep runs from the low end of the span to the high end, so entry 0 is the negative
    // sigma, 1 the pi line and 2 the positive sigma.
    ASSERT_EQ (events.size(), 3u);
    // The shift as a fraction of the span of 18, about 0.233. It sets both the place, 0.233 x 4.3
    // = 1.003, and the pitch.
    const double u = 4.198873665 / 18.0;
    EXPECT_NEAR (events[2].x, u * 4.3, 1e-5);
    EXPECT_EQ (events[2].note, 2 + 24 + 64 + 3);   // 14 u = 3.27
    EXPECT_EQ (events[0].note, 2 + 24 + 64 - 3);
    // Loudness follows the root of the strength over a floor: a peak of strength 0.25 would give
    // 3.3 x 0.5 + 2.4 = 4.05.
    EXPECT_FLOAT_EQ (events[1].energy, (float) (3.3 * std::sqrt (p.pattern.peaks[1].strength) + 2.4));
    EXPECT_EQ (events[1].speed, events[1].energy);
}

TEST (ZeemanRoom, SweepSpeedAndRepeat)
{
    // A soft note sweeps at 0.65 of the set rate.
    const auto p = configured ({ .sweep = 1.0f });
    // Velocity 0 takes 1 / 0.65 = 1.54 seconds, about 554 ticks, and velocity 1 takes 360. The
    // allowance of one and a half ticks covers the rounding to whole steps.
    for (const auto& [velocity, seconds] : { std::pair { 0.0f, 1.0 / 0.65 }, std::pair { 1.0f, 1.0 } })
    {
        ZeemanRoom::State s;
        ZeemanRoom::startSweep (s, 0, velocity);
        int steps = 0;
        sweepOnce (s, p, &steps);
        EXPECT_NEAR (steps * (double) dt, seconds, 1.5 * dt) << velocity;
    }

    // Repeating starts over on the step after the end, keeping the note offset at full speed.
    auto repeating = p;
    // Repeat is no input of the pattern, so the copied one still holds.
    repeating.automatic = true;
    ZeemanRoom::State s;
    ZeemanRoom::startSweep (s, -5, 0.0f);
    sweepOnce (s, repeating);
    // The end of a sweep and its repeat fall in different ticks, which lets sweepOnce see the flag
    // down and stop between them.
    EXPECT_FALSE (s.sweeping);
    ZeemanRoom::tick (s, repeating, dt, 0);
    EXPECT_TRUE (s.sweeping);
    EXPECT_EQ (s.sweeps, 2u);
    EXPECT_EQ (s.noteOffset, -5);
    // The first sweep ran at the soft speed of velocity 0; the repeat does not inherit it.
    EXPECT_EQ (s.speedFactor, 1.0f);
    // The tick that restarts the sweep also makes its first step, so the position is already 1/360
    // and not 0.
    EXPECT_NEAR (s.position, dt * 1.0, 1e-9);

    // Without repeat an ended sweep rests.
    ZeemanRoom::State idle;
    EXPECT_EQ (ZeemanRoom::tick (idle, p, dt, 0).count, 0);
    EXPECT_EQ (idle.sweeps, 0u);
}

TEST (ZeemanRoom, SlitReadsTheSpectrumAboveItsFloor)
{
    // 0 and 4.2 lie on or next to a line. 15 is inside the span of 18 but far from any line, and
    // -60 is outside it.
    const struct
    {
        float probe;
        bool engaged;
    } cases[] { { 0.0f, true }, { 4.2f, true }, { 15.0f, false }, { -60.0f, false } };
    for (const auto& c : cases)
    {
        auto p = configured ({ .probe = c.probe });
        const auto read = ZeemanRoom::readSlit (p, 0);
        EXPECT_EQ (read.engaged, c.engaged) << c.probe;
        if (read.engaged)
        {
            EXPECT_EQ (read.event.kind, slit);
            EXPECT_NEAR (read.event.x, c.probe / 18.0f * 4.3f, 1e-5);
        }
    }

    // Note 48 reads the slit; any other note only starts a sweep.
    auto p = configured ({});
    ZeemanRoom::State s;
    double shared = 0.0;
    ShortEventBatch out;
    ZeemanRoom::onNote ({ p, s, shared }, 48, 1.0f, 0, out);
    EXPECT_EQ (out.count, 1);
    EXPECT_FALSE (s.sweeping);
    // The batch is not cleared between the notes, so a count still at 1 means that this note added
    // no event. The offset counts from note 60: 67 - 60 = 7.
    ZeemanRoom::onNote ({ p, s, shared }, 67, 1.0f, 0, out);
    EXPECT_EQ (out.count, 1);
    EXPECT_TRUE (s.sweeping);
    EXPECT_EQ (s.noteOffset, 7);
}

// Only the six inputs of the pattern remake it: span, rate, slit and switches leave it alone.
TEST (ZeemanRoom, TheBindingRemakesThePatternOnlyForItsInputs)
{
    RoomFixture room (ZeemanRoom::index);
    room.run (0.05);
    const auto& lab = room.laboratory();
    EXPECT_EQ (lab.parameters<ZeemanRoom>().pattern.componentCount, 3);
    room.set (param::zeemanSource, 3.0f);
    // A set parameter reaches the pattern while the room runs, so a short run has to come before
    // the reading.
    room.run (0.05);
    EXPECT_EQ (lab.parameters<ZeemanRoom>().pattern.componentCount, 6);
    room.set (param::zeemanField, 0.0f);
    room.run (0.05);
    EXPECT_EQ (lab.parameters<ZeemanRoom>().pattern.peakCount, 1);
    // The width does not come from the field, so it stays positive when the lines collapse into
    // one peak.
    EXPECT_GT (lab.parameters<ZeemanRoom>().pattern.width, 0.0);
}

TEST (ZeemanRoom, ToneReadsTheRmsShift)
{
    RoomFixture room (ZeemanRoom::index);
    // The tone value is read with listening switched on, so this is set before the run.
    room.set (param::workshopListen, 1.0f);
    room.run (0.25);
    // The two sigmas at half the pi's weight: sqrt ((2 x 0.5 x 4.1989^2) / 2).
    EXPECT_NEAR (room.soundEngine().workingSnapshot().liveSoundValue, 4.198873665 / std::sqrt (2.0), 1e-4);
}

TEST (ZeemanRoom, SnapshotBlockRoundTripsMidSweepAndRefusesStrayValues)
{
    const auto p = configured ({});
    ZeemanRoom::State s;
    ZeemanRoom::startSweep (s, -12, 0.4f);
    for (int i = 0; i < 200; ++i)
        ZeemanRoom::tick (s, p, dt, 0);
    // Makes sure that the 200 ticks did not finish the sweep, or the round trip would not cover
    // one under way.
    ASSERT_TRUE (s.sweeping);

    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    ZeemanRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    StateWriter again;
    again.record (read, stateFormatVersion);
    // Writing the restored state again and comparing the bytes covers each recorded field without
    // naming it.
    EXPECT_EQ (again.getData(), blob);

    ZeemanRoom::State stray;
    // One above the limit of 24 to which startSweep clamps. Set directly, it gets past that clamp,
    // and the writer has to refuse it.
    stray.noteOffset = 25;
    StateWriter refused;
    EXPECT_FALSE (refused.record (stray, stateFormatVersion));
}
} // namespace kinetara::test
