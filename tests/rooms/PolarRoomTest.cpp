/*
 * Tests the polarization bench from the light calculation up to the engine. bench() fills in the
 * parameters and the stages derived from them, which the photodiode readings then use directly.
 * scan() drives the motor from a fresh state and keeps its events with their tick numbers. The
 * fixture test sets parameters and plays notes and commands through the laboratory, and the last
 * test passes the motor's phase through the snapshot streams.
 */
#include "rooms/Laboratory.h"
#include "rooms/PolarRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float tickSeconds = 1.0f / 360.0f;

    PolarRoom::Parameters bench (int source, int middle, float first, float middleAngle, float analyzer)
    {
        PolarRoom::Parameters p;
        p.source = source;
        p.middle = middle;
        p.firstAngle = first;
        p.middleAngle = middleAngle;
        p.analyzer = analyzer;
        // The stages are derived from the fields above, so this comes last. A source or angle
        // changed afterwards would leave the old stages in place.
        p.stages = PolarRoom::configure (p);
        return p;
    }

    struct Timed
    {
        int kind;
        int tick;
        int note;
        float energy;
    };

    // Takes the parameters by value, so switching the motor on here leaves the caller's bench
    // unchanged.
    std::vector<Timed> scan (PolarRoom::Parameters p, double seconds, float rate)
    {
        p.scan = true;
        p.scanRate = rate;
        PolarRoom::State s;
        std::vector<Timed> events;
        // Rounding keeps a product that lands just under a whole number from losing a tick. Two
        // seconds give 720 ticks, numbered 0 to 719.
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = PolarRoom::tick (s, p, tickSeconds, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                const auto& event = batch.events[(size_t) e];
                events.push_back ({ event.kind, i, event.note, event.energy });
            }
        }
        return events;
    }
} // namespace

TEST (PolarRoom, WhatReachesThePhotodiode)
{
    using P = PolarRoom;
    struct Case
    {
        const char* what;
        P::Parameters p;
        // Both are fractions of the source's intensity. For the polarizer at 45 degrees, each of
        // the two 45 degree steps passes cos² 45 = 0.5, so 1 x 0.5 x 0.5 = 0.25; unpolarized light
        // has already lost half at the first polarizer, which gives 0.125.
        double afterFirst, transmitted;
    };
    const Case cases[] {
        { "crossed polarizers", bench (P::linear, P::empty, 0.0f, 0.0f, 90.0f), 1.0, 0.0 },
        { "a polarizer at 45 between crossed ones", bench (P::linear, P::polarizer, 0.0f, 45.0f, 90.0f), 1.0, 0.25 },
        { "the same in unpolarized light", bench (P::unpolarized, P::polarizer, 0.0f, 45.0f, 90.0f), 0.5, 0.125 },
        { "unpolarized through one polarizer", bench (P::unpolarized, P::empty, 30.0f, 0.0f, 30.0f), 0.5, 0.5 },
        { "circular light loses half at any first polarizer", bench (P::circular, P::empty, 70.0f, 0.0f, 25.0f), 0.5, 0.5 * std::pow (std::cos (45.0 * std::numbers::pi / 180.0), 2.0) },
        { "a half-wave plate at 45 turns 0 into 90", bench (P::linear, P::halfWave, 0.0f, 45.0f, 90.0f), 1.0, 1.0 },
        { "a quarter-wave plate at 45 makes it circular", bench (P::linear, P::quarterWave, 0.0f, 45.0f, 17.0f), 1.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (c.p.stages.first[0], c.afterFirst, 1e-12);
        EXPECT_NEAR (P::transmitted (c.p, 0.0), c.transmitted, 1e-12);
        const auto reading = P::readPhotodiode (c.p.stages, 0.0, c.p, 2, 1.0f);
        // Crossed polarizers fall under this floor and make no reading, so the event checks below
        // are skipped for them.
        EXPECT_EQ (reading.engaged, c.transmitted > 1e-5);
        if (! reading.engaged)
            continue;
        // Pitch and energy follow the amplitude, the square root of the intensity. Full
        // transmission gives h = 1, so note 2 + 55 + 21 = 78 and energy 7.5.
        const double h = std::sqrt (c.transmitted);
        EXPECT_EQ (reading.event.kind, kindNumber (EventKind::polarReading));
        EXPECT_EQ (reading.event.note, 2 + 55 + (int) std::lround (21.0 * h));
        EXPECT_FLOAT_EQ (reading.event.energy, (float) (6.0 * h + 1.5));
        EXPECT_EQ (reading.event.speed, reading.event.energy);
        EXPECT_EQ (reading.event.x, 3.4f);
        EXPECT_EQ (reading.event.y, -1.35f);
    }

    // A reading at velocity 0 is silent in energy but still made.
    const auto p = bench (P::linear, P::empty, 0.0f, 0.0f, 0.0f);
    const auto soft = P::readPhotodiode (p.stages, 0.0, p, 0, 0.0f);
    EXPECT_TRUE (soft.engaged);
    EXPECT_EQ (soft.event.energy, 0.0f);
}

// The motor sounds the maximum where the analyzer lines up with the light and the minimum half a
// turn on; circular light has neither, and reads the same at every angle.
TEST (PolarRoom, TheScanSoundsTheGateAndTheGatePlusAHalfTurn)
{
    using P = PolarRoom;
    // Light at 45 degrees; the analyzer from 0 at one half-turn a second.
    const auto events = scan (bench (P::linear, P::polarizer, 0.0f, 45.0f, 0.0f), 2.0, 1.0f);
    // One half-turn a second is 0.5 degrees a tick, so 45 degrees is reached on the 90th tick,
    // which scan() numbers 89. Two seconds hold two half-turns, with one maximum and one minimum
    // in each.
    ASSERT_EQ (events.size(), 4u);
    // At 45 and 135 degrees, ticks 90 and 270 of each second (counted from 1).
    const int expected[][2] { { kindNumber (EventKind::polarMaximum), 89 }, { kindNumber (EventKind::polarMinimum), 269 },
                              { kindNumber (EventKind::polarMaximum), 449 }, { kindNumber (EventKind::polarMinimum), 629 } };
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (events[i].kind, expected[i][0]);
        EXPECT_EQ (events[i].tick, expected[i][1]);
        const bool maximum = events[i].kind == kindNumber (EventKind::polarMaximum);
        // The polarizer at 45 degrees leaves half the intensity, so the peak amplitude is sqrt
        // (0.5). That gives about 5.48 for a maximum and 4.00 for a minimum.
        const float energy = (float) (5.2 * std::sqrt (0.5) + 1.8);
        EXPECT_EQ (events[i].note, maximum ? 76 : 55);
        EXPECT_FLOAT_EQ (events[i].energy, maximum ? energy : 0.73f * energy);
    }

    const auto circular = bench (P::linear, P::quarterWave, 0.0f, 45.0f, 0.0f);
    EXPECT_TRUE (scan (circular, 3.0, 2.5f).empty());
    for (const double phase : { 0.0, 0.21, 0.5, 0.93 })
        EXPECT_FLOAT_EQ (P::readPhotodiode (circular.stages, phase, circular, 0, 1.0f).event.energy,
                         P::readPhotodiode (circular.stages, 0.0, circular, 0, 1.0f).event.energy);
}

TEST (PolarRoom, NotesAndCode0ReadThePhotodiodeAndTheScanSwitchRestartsTheMotor)
{
    RoomFixture fixture (PolarRoom::index);
    fixture.set (param::polarScan, 1.0f);
    fixture.run (0.5);
    auto& lab = fixture.laboratory();
    // Read before the motor is stopped: a phase well away from zero is what lets the later check
    // for 0.0 show a restart.
    const double turned = lab.states().of<PolarRoom>().phase;
    EXPECT_NEAR (turned, 0.3, 0.01);   // 0.6 half-turns a second

    // Every control step configures the beam from the parameters.
    fixture.set (param::polarMiddle, (float) PolarRoom::empty);
    fixture.block (64);
    // An empty middle place passes the light on unchanged, so the two stages must be equal in each
    // component.
    EXPECT_EQ (lab.parameters<PolarRoom>().stages.middle, lab.parameters<PolarRoom>().stages.first);

    fixture.set (param::polarMiddle, (float) PolarRoom::polarizer);
    fixture.set (param::polarScan, 0.0f);
    fixture.block (64);
    EXPECT_EQ (lab.states().of<PolarRoom>().phase, 0.0);

    // The pitch comes from the root 3 and the light, not from key 72. Velocity scales the whole
    // energy, the fixed 1.5 included: (3 + 1.5) x 0.5 = 2.25, against 4.5 for the command below.
    const auto note = lab.handleNote (72, 0.5f, 3);
    ASSERT_EQ (note.count, 1);
    const double h = std::sqrt (0.25);
    EXPECT_FLOAT_EQ (note.events[0].energy, (float) ((6.0 * h + 1.5) * 0.5));
    EXPECT_EQ (note.events[0].note, 3 + 55 + 11);   // 21 x 0.5 = 10.5 rounds away from zero
    const auto command = lab.handleCommand ({ 0, 0.0f, 0.0f, 0.0f, 0.0f, true, 3 });
    ASSERT_EQ (command.count, 1);
    EXPECT_FLOAT_EQ (command.events[0].energy, (float) (6.0 * h + 1.5));
    EXPECT_EQ (lab.handleCommand ({ 7 }).count, 0);
}
} // namespace kinetara::test

namespace kinetara::test
{
// The motor's phase is stored in [0, 1): a phase that rounding took to 1 is written as 0, and a
// take holding 1 is refused.
TEST (PolarRoom, SnapshotBlockKeepsThePhaseInItsTurn)
{
    PolarRoom::State s;
    s.phase = 1.0;
    StateWriter writer;
    EXPECT_TRUE (writer.record (s, stateFormatVersion));
    const auto written = writer.stream.getMemoryBlock();
    StateReader back (written);
    PolarRoom::State read;
    // A value that is neither 0 nor 1, so the 0.0 expected below must have come from the stream.
    read.phase = 0.5;
    EXPECT_TRUE (back.record (read, stateFormatVersion));
    EXPECT_EQ (read.phase, 0.0);

    juce::MemoryOutputStream raw;
    // The bytes are made by hand because the writer would turn this 1 into 0. The record is this
    // one double, so a field added to it has to be added here too.
    raw.writeDouble (1.0);
    const auto block = raw.getMemoryBlock();
    StateReader reader (block);
    EXPECT_FALSE (reader.record (read, stateFormatVersion));
}
} // namespace kinetara::test
