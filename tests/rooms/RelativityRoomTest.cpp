/*
 * Runs the twin journey tick by tick and compares what is heard with special relativity. fly()
 * launches a journey and records its events with their ticks, and ofKind() separates the station's
 * clock, the ship's clock, the pulses and the reunion. Other tests call the formulas directly,
 * follow the state after the ship is back, and check which commands and parameter changes
 * interrupt a flight. The snapshot test covers values that must be brought into range before they
 * are stored.
 */
#include "rooms/Laboratory.h"
#include "rooms/RelativityRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    // The leg is the time one way by the station's clock, so the whole journey lasts twice as
    // long.
    RelativityRoom::Parameters journey (float beta, float leg, bool loop = false)
    {
        RelativityRoom::Parameters p;
        p.beta = beta;
        p.T = leg;
        p.loop = loop;
        return p;
    }

    struct Heard
    {
        int kind;
        int note;
        int tick;
    };

    // Launches and ticks; every event with the tick it came on.
    std::vector<Heard> fly (const RelativityRoom::Parameters& p, int ticks, RelativityRoom::State& s)
    {
        // Resets the journey, so a state can be used again. It is left where the last tick took
        // it, and a test can go on ticking from there.
        RelativityRoom::launchJourney (s);
        std::vector<Heard> heard;
        for (int i = 0; i < ticks; ++i)
        {
            const auto batch = RelativityRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                heard.push_back ({ batch.events[(size_t) e].kind, batch.events[(size_t) e].note, i });
        }
        return heard;
    }

    // Keeps the order of the events, so the lists of two kinds can be compared entry by entry.
    std::vector<Heard> ofKind (const std::vector<Heard>& heard, EventKind kind)
    {
        std::vector<Heard> out;
        for (const auto& h : heard)
            if (h.kind == kindNumber (kind))
                out.push_back (h);
        return out;
    }
} // namespace

TEST (RelativityRoom, AtRestTheClocksAgreeAndPulsesAreUnshifted)
{
    RelativityRoom::State s;
    const auto p = journey (0.0f, 4.0f);
    // One second longer than the journey of 8 s, so a clock that went on ticking after the reunion
    // would spoil the counts.
    const auto heard = fly (p, 9 * 360, s);
    const auto station = ofKind (heard, EventKind::relativityLab);
    const auto ship = ofKind (heard, EventKind::relativityTraveler);
    const auto pulses = ofKind (heard, EventKind::relativitySignal);

    ASSERT_EQ (station.size(), 11u);   // 8 s of 0.72 s ticks
    ASSERT_EQ (ship.size(), station.size());
    ASSERT_EQ (pulses.size(), station.size());
    // Without speed there is no distance for a pulse to cross, so station, ship and pulse sound on
    // the same tick.
    for (size_t i = 0; i < station.size(); ++i)
    {
        EXPECT_EQ (ship[i].tick, station[i].tick);
        EXPECT_EQ (pulses[i].tick, station[i].tick);
        EXPECT_EQ (pulses[i].note, 64);
    }
    EXPECT_EQ (RelativityRoom::shipDistance (p, 4.0), 0.0);
}

TEST (RelativityRoom, TheTwinAgesLessAndHearsTheShiftedPulses)
{
    const auto p = journey (0.8f, 4.0f);
    // The expected values follow from sqrt (1 - 0.64) = 0.6: the factor is 1 / 0.6, and 8 station
    // seconds are 4.8 on the ship. The Doppler factors are sqrt (0.2 / 1.8) = 1/3 going away and
    // its inverse 3 coming back. The tolerance allows for 0.8 being held as a float.
    EXPECT_NEAR (RelativityRoom::lorentzFactor (p), 5.0 / 3.0, 1e-6);
    EXPECT_NEAR (RelativityRoom::travellerTime (p, 8.0), 4.8, 1e-6);
    EXPECT_NEAR (RelativityRoom::travellerTime (p, 10.0), 6.8, 1e-6);   // together again, ageing alike
    EXPECT_NEAR (RelativityRoom::dopplerFactor (p, false), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR (RelativityRoom::dopplerFactor (p, true), 3.0, 1e-6);

    RelativityRoom::State s;
    // The ten extra ticks make sure that the reunion at 8 s falls inside the run.
    const auto heard = fly (p, 8 * 360 + 10, s);
    const auto pulses = ofKind (heard, EventKind::relativitySignal);
    ASSERT_FALSE (pulses.empty());
    // Ship ticks every 1.2 station seconds; those sent before the turnaround (1..3) arrive by
    // (1 + beta) T = 7.2 s, the other three crowd into the last 0.8 s.
    int outbound = 0, inbound = 0;
    // Pulses sent at 1.2, 2.4 and 3.6 s arrive at 1.8 times that: 2.16, 4.32 and 6.48 s. Those
    // sent at 4.8, 6.0 and 7.2 s have 2.56, 1.6 and 0.64 s of travel left and arrive at 7.36, 7.6
    // and 7.84 s.
    for (const auto& h : pulses)
    {
        const bool early = h.tick < 7.2 * 360;
        // A factor of 3 is about 19 semitones, so the unshifted note 64 becomes 45 on the way out
        // and 83 on the way back.
        EXPECT_EQ (h.note, early ? 45 : 83) << h.tick;
        (early ? outbound : inbound) += 1;
    }
    EXPECT_EQ (outbound, 3);
    EXPECT_EQ (inbound, 3);
    EXPECT_EQ (ofKind (heard, EventKind::relativityTraveler).size(), 6u);   // 4.8 s of 0.72 s proper ticks
    EXPECT_EQ (ofKind (heard, EventKind::relativityTurn).size(), 1u);
    ASSERT_EQ (ofKind (heard, EventKind::relativityReunion).size(), 1u);
    EXPECT_EQ (ofKind (heard, EventKind::relativityReunion)[0].note, 60);
}

TEST (RelativityRoom, EmissionTimeInvertsTheArrivalTime)
{
    for (const float beta : { 0.0f, 0.3f, 0.8f, 0.95f })
        for (const float leg : { 1.25f, 4.0f, 12.0f })
        {
            const auto p = journey (beta, leg);
            // The steps include both ends and, at i = 20, the turnaround itself, where the arrival
            // time changes from growing by 1 + beta to growing by 1 - beta for each second sent.
            for (int i = 0; i <= 40; ++i)
            {
                const double sent = 2.0 * leg * i / 40.0;
                EXPECT_NEAR (RelativityRoom::emissionTime (p, RelativityRoom::signalArrivalTime (p, sent)), sent, 1e-9)
                    << beta << " " << leg << " " << sent;
            }
        }
}

TEST (RelativityRoom, AfterTheReunion)
{
    struct Case
    {
        const char* what;
        bool loop;
        bool again;   // a second journey sounds
    };
    const Case cases[] { { "loop off: silent until the next launch", false, false },
                         { "loop on: a new journey after the pause", true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = journey (0.6f, 1.25f, c.loop);
        RelativityRoom::State s;
        // Two legs of 1.25 s are 900 ticks; the two more carry the state just past the reunion
        // without using up much of the pause.
        const auto first = fly (p, (int) (2.5 * 360) + 2, s);
        ASSERT_EQ (ofKind (first, EventKind::relativityReunion).size(), 1u);

        std::vector<Heard> later;
        // Two seconds leave room for the pause of 0.8 s and the first clock tick 0.72 s into a
        // repeated journey.
        for (int i = 0; i < 720; ++i)
        {
            const auto batch = RelativityRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                later.push_back ({ batch.events[(size_t) e].kind, batch.events[(size_t) e].note, i });
        }
        EXPECT_EQ (later.empty(), ! c.again);
        // With the loop on, the journey still counts as running while it waits in its pause.
        EXPECT_EQ (s.running != 0, c.loop);
        if (c.again)
        {
            // The pause is 288 ticks. One is taken off because fly() may already have spent a tick
            // of it after the reunion.
            EXPECT_GE (later.front().tick, (int) (0.8 * 360) - 1);   // the repeat waits its pause
        }
    }
}

TEST (RelativityRoom, ALaunchDuringAJourneyStartsItAgain)
{
    RelativityRoom::State s;
    const auto p = journey (0.8f, 4.0f);
    // Five seconds lie past the turnaround at 4 s, so the launch has to undo the return leg too.
    fly (p, 5 * 360, s);
    ASSERT_GT (s.t, 4.0);
    double accumulator = 0.7;
    // The room's references need parameters that can be modified, and p is const.
    auto params = p;
    ShortEventBatch out;
    RelativityRoom::onCommand ({ params, s, accumulator }, RoomCommand { .code = 0 }, out);
    EXPECT_EQ (s.t, 0.0);
    EXPECT_EQ (s.running, 1);
    // A leftover part of a tick would make the new journey's first tick come early.
    EXPECT_EQ (accumulator, 0.0);
    EXPECT_EQ (out.count, 0);
}
// A stored journey keeps its clock; a drifted value is stored in range.
TEST (RelativityRoom, SnapshotBlockKeepsTheJourney)
{
    const struct
    {
        const char* what;
        RelativityRoom::State state;
        // What must be read back. The clock is limited to 24 s, twice the longest leg of 12 s. The
        // pause must stay below 0.8, so a full one is stored as the largest double under it.
        double t, pause;
    } cases[] {
        { "under way", { 3.25, 0.0, 1 }, 3.25, 0.0 },
        { "pausing before a repeat", { 8.0, 0.5, 1 }, 8.0, 0.5 },
        { "a clock past the longest journey", { 24.5, 0.0, 1 }, 24.0, 0.0 },
        { "a pause at its end", { 8.0, 0.8, 1 }, 8.0, std::nextafter (0.8, 0.0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases are const, while record() is also the call that fills a state on reading and
        // so takes one it can modify.
        auto stored = c.state;
        StateWriter writer;
        writer.record (stored, stateFormatVersion);
        ASSERT_TRUE (writer.ok);
        const auto data = writer.getData();
        StateReader reader (data);
        RelativityRoom::State read;
        ASSERT_TRUE (reader.record (read, stateFormatVersion));
        EXPECT_EQ (read.t, c.t);
        EXPECT_EQ (read.pause, c.pause);
        EXPECT_EQ (read.running, 1);
    }
}

// Speed, leg and gap define the journey: changing one sends the ship home idle; rate and loop act
// on the flight under way.
TEST (RelativityRoom, ChangingTheJourneyStopsItButRateAndLoopDoNot)
{
    struct Case
    {
        ParameterIndex parameter;
        float value;
        bool stops;
    };
    const Case cases[] { { param::relativitySpeed, 0.5f, true }, { param::relativityLeg, 6.0f, true },
                         { param::relativityGap, 0.5f, true }, { param::relativityRate, 2.0f, false },
                         { param::relativityLoop, 1.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (registeredParameterIds[c.parameter]);
        RoomFixture room (RelativityRoom::index);
        // A note at time zero launches the ship, so the journey has been under way for about a
        // second when the parameter changes.
        const TimedNote launch[] { { 60, 0.0, 100 } };
        room.run (1.0, launch);
        // Refers to the live state, so the checks after the next block see what the change did to
        // it.
        const auto& state = room.laboratory().states().of<RelativityRoom>();
        ASSERT_EQ (state.running, 1);
        room.set (c.parameter, c.value);
        room.block (64);
        EXPECT_EQ (state.running == 0, c.stops);
        // A ship sent home has its clock at exactly zero, while one still flying has passed a
        // second, so this also catches a journey that was launched again instead of left running.
        EXPECT_EQ (state.t == 0.0, c.stops);
    }
}
} // namespace kinetara::test
