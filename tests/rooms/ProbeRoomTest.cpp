/*
 * Flies the probe tick by tick and checks its motion, its sounds and what ends a flight. The
 * helpers place a probe and collect its events, while the fixture tests send launches, notes and
 * parameter changes through the engine. The launch count and the step count in the state tell a
 * restart from a flight that simply went on. The last test holds the snapshot record to the same
 * limits on position and speed when writing and when reading.
 */
#include "rooms/Laboratory.h"
#include "rooms/ProbeRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float tickSeconds = 1.0f / 360.0f;

    ProbeRoom::State placed (RoomPoint at, RoomPoint velocity)
    {
        ProbeRoom::State s;
        ProbeRoom::placeProbe (s, at, velocity);
        return s;
    }

    // Advances the caller's state, so a test can inspect where the flight ended or carry it on
    // with another call.
    std::vector<SoundEvent> ticks (ProbeRoom::State& s, const ProbeRoom::Parameters& p, int count, int root = 0)
    {
        std::vector<SoundEvent> events;
        for (int i = 0; i < count; ++i)
        {
            const auto batch = ProbeRoom::tick (s, p, tickSeconds, root);
            // A batch has fixed storage of which the first count entries are filled; copying up to
            // events.end() would add stale ones.
            events.insert (events.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return events;
    }
} // namespace

// A wrong Coriolis or mass term in the motion shows as a drift of the Jacobi constant.
TEST (ProbeRoom, TheL1OrbitKeepsItsJacobiConstantAndCrossesTheSectionEvery1Point4Seconds)
{
    ProbeRoom::Parameters p;
    ProbeRoom::State s;
    ProbeRoom::restart (s, p);
    const double start = ProbeRoom::measure (s);

    std::vector<int> crossingTicks;
    double worst = 0.0;
    for (int i = 0; i < 20 * 360; ++i)
    {
        const auto batch = ProbeRoom::tick (s, p, tickSeconds, 0);
        for (int e = 0; e < batch.count; ++e)
            if (batch.events[(size_t) e].is (EventKind::probeSection))
                crossingTicks.push_back (i);
        // Compared after each of the 7200 ticks, so a deviation that later cancels out still
        // counts.
        worst = std::max (worst, std::abs (ProbeRoom::measure (s) - start));
    }
    EXPECT_TRUE (s.running);
    EXPECT_LT (worst, 1e-6);
    // The orbit is unstable: it holds its period until it drifts away after about 9 s.
    ASSERT_GE (crossingTicks.size(), 2u);
    // Stops at the first crossing past 9 s, tick 3240, because the intervals are no longer regular
    // from there. A spacing of 1.4 s is 504 ticks, and the tolerance of 0.01 s allows about 3.6.
    for (size_t i = 1; i < crossingTicks.size() && crossingTicks[i] < 9 * 360; ++i)
        EXPECT_NEAR ((crossingTicks[i] - crossingTicks[i - 1]) / 360.0, 1.4, 0.01) << i;
    // The start makes no crossing of its own, so the first one also comes 1.4 s after the restart.
    EXPECT_NEAR (crossingTicks[0] / 360.0, 1.4, 0.01);
}

TEST (ProbeRoom, WhatAThrowSounds)
{
    struct Case
    {
        const char* what;
        RoomPoint at, velocity;
        float section;
        int kind;   // 0: silent
        int note;   // above the root
        bool stops;
    };
    const Case cases[] {
        { "crossing upward", { 2.0, -0.001 }, { 0.0, 0.5 }, 0.0f, kindNumber (EventKind::probeSection), 67, false },
        { "crossing downward", { 2.0, 0.301 }, { 0.0, -0.5 }, 0.3f, kindNumber (EventKind::probeSection), 60, false },
        { "inside the Earth", { -0.0121, 0.001 }, { 0.0, 0.0 }, 0.5f, kindNumber (EventKind::probeImpact), 43, true },
        { "inside the Moon", { 0.9878, 0.001 }, { 0.0, 0.0 }, 0.5f, kindNumber (EventKind::probeImpact), 55, true },
        { "escaping beyond radius 4", { 3.999, 0.0 }, { 3.0, 0.0 }, 0.0f, 0, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProbeRoom::Parameters p;
        p.section = c.section;
        auto s = placed (c.at, c.velocity);
        // The root of 5 is not zero so that the note check also proves it is added: an upward
        // crossing gives 5 + 67 = 72.
        const auto events = ticks (s, p, 1, 5);
        EXPECT_EQ (s.running == 0, c.stops);
        // An escape ends the flight without an event, so there is nothing further to compare.
        if (c.kind == 0)
        {
            EXPECT_TRUE (events.empty());
            continue;
        }
        ASSERT_EQ (events.size(), 1u);
        const auto& e = events[0];
        EXPECT_EQ (e.kind, c.kind);
        EXPECT_EQ (e.note, 5 + c.note);
        EXPECT_EQ (e.speed, e.energy);
        EXPECT_EQ (e.impulse, 0.0f);
        if (e.is (EventKind::probeSection))
        {
            // The event is put on the section line itself, so y is compared without slack. The
            // probe moves along x during the tick, hence the tolerance below.
            EXPECT_FLOAT_EQ (e.y, (float) ProbeRoom::toView ({ 0.0, c.section }).y);
            EXPECT_NEAR (e.x, ProbeRoom::toView (c.at).x, 0.01);
        }
    }
}

TEST (ProbeRoom, SpeedTwoCoversTwiceTheFrameTime)
{
    ProbeRoom::Parameters slow, fast;
    fast.speed = 2.0f;
    ProbeRoom::State a, b;
    ProbeRoom::restart (a, slow);
    ProbeRoom::restart (b, fast);
    // The same stretch of flight for both: 720 ticks at the default speed and 360 at double speed.
    ticks (a, slow, 720);
    ticks (b, fast, 360);
    EXPECT_NEAR (a.x, b.x, 1e-9);
    EXPECT_NEAR (a.y, b.y, 1e-9);
    // The step count follows ticks, not the time flown, so the faster probe has half as many for
    // the same path.
    EXPECT_EQ (a.steps, 720);
    EXPECT_EQ (b.steps, 360);
}

TEST (ProbeRoom, AThrowThatIsNotANumberPlacesNothing)
{
    ProbeRoom::State s;
    const auto before = s;
    ProbeRoom::placeProbe (s, { std::nan (""), 0.0 }, { 0.0, 0.0 });
    ProbeRoom::placeProbe (s, { 0.5, 0.0 }, { 0.0, INFINITY });
    // A refused throw must not count as a launch either, since the count is how a new flight is
    // recognised.
    EXPECT_EQ (s.launches, before.launches);
    EXPECT_EQ (s.x, before.x);

    // Far beyond what a take stores: brought inside it, and the probe escapes at once.
    ProbeRoom::placeProbe (s, { 1e30, 0.0 }, { 0.0, -1e30 });
    // The limits themselves are excluded: the snapshot test below refuses a probe at exactly
    // radius 5 or speed 50. Being still outside radius 4, the probe stops on its first tick.
    EXPECT_LT (std::hypot (s.x, s.y), 5.0);
    EXPECT_LT (std::hypot (s.vx, s.vy), 50.0);
    EXPECT_TRUE (ticks (s, {}, 1).empty());
    EXPECT_EQ (s.running, 0);
}

// The launch command reaches the probe only while the Experiments area shows room 6.
TEST (ProbeRoom, TheLaunchCommandActsOnlyInItsRoom)
{
    struct Case
    {
        const char* what;
        bool area;
        int room;
        bool placed;
    };
    const Case cases[] {
        { "room 6 in the area", true, ProbeRoom::index, true },
        { "area off", false, ProbeRoom::index, false },
        { "another room", true, 5, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoomFixture fixture (c.room);
        fixture.block (512);
        fixture.set (param::workshopActive, c.area ? 1.0f : 0.0f);
        fixture.block (512);
        auto& lab = fixture.laboratory();
        // A leftover part of a tick, so that the reset to zero by a launch can be seen.
        lab.states().sharedAccumulator = 0.5;
        const auto launches = lab.states().of<ProbeRoom>().launches;

        UiCommand launch;
        launch.type = UiCommandType::probeLaunch;
        launch.x = 0.3f;
        launch.y = -0.2f;
        launch.x2 = 1.5f;
        launch.y2 = 0.25f;
        const std::vector<UiCommand> commands { launch };
        fixture.set (param::run, 0.0f);   // the probe stays where the command put it
        fixture.block (64, {}, commands);

        const auto& s = lab.states().of<ProbeRoom>();
        EXPECT_EQ (s.launches == launches + 1, c.placed);
        // The command carries floats, so the state holds 0.3f widened to double, which differs
        // from 0.3. The values 1.5 and 0.25 are exact in both types. Comparing with c.placed also
        // proves that a launch outside the room leaves the probe elsewhere.
        EXPECT_EQ (s.x == (double) 0.3f && s.y == (double) -0.2f && s.vx == 1.5 && s.vy == 0.25, c.placed);
        if (c.placed)
        {
            EXPECT_EQ (lab.states().sharedAccumulator, 0.0);
        }
    }
}

TEST (ProbeRoom, RestartsOnEntryNotesPresetAndKickButNotSpeedOrSection)
{
    struct Case
    {
        const char* what;
        ParameterIndex parameter;
        float value;
        bool keepState;
        bool restarts;
    };
    const Case cases[] {
        { "preset", param::probePreset, 2.0f, false, true },
        { "kick", param::probeKick, 0.01f, false, true },
        { "speed", param::probeSpeed, 1.5f, false, false },
        { "section", param::probeSection, 0.2f, false, false },
        { "kick, state kept", param::probeKick, 0.01f, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoomFixture fixture (ProbeRoom::index);
        fixture.run (0.5);
        // A reference to the live state, which shows later changes, while the launch count below
        // is a copy from before the change.
        const auto& s = fixture.laboratory().states().of<ProbeRoom>();
        // Half a second is about 180 ticks. Being over 100 here and under 100 after a restart, the
        // step count separates the two outcomes.
        ASSERT_GT (s.steps, 100);
        const auto launches = s.launches;
        // The request has to be in place before the next block applies the new value; the kick
        // then changes without a launch.
        if (c.keepState)
            fixture.soundEngine().experimentRooms().keepRoomStateOnce();
        fixture.set (c.parameter, c.value);
        fixture.block (64);
        EXPECT_EQ (s.launches, launches + (c.restarts ? 1 : 0));
        EXPECT_EQ (s.steps < 100, c.restarts);
    }

    // A note restarts and sounds nothing itself; a reset of all rooms keeps the launch count.
    RoomFixture fixture (ProbeRoom::index);
    // The note's time counts from the start of the fixture, not of the run that plays it. The runs
    // of 0.1 and 0.15 s end at 0.25 s, which is 0.05 s or 18 ticks after the note, hence the limit
    // of 20 steps below.
    const std::vector<TimedNote> notes { { 60, 0.2 } };
    auto& lab = fixture.laboratory();
    fixture.run (0.1);
    const auto entered = lab.states().of<ProbeRoom>().launches;
    const auto run = fixture.run (0.15, notes);
    EXPECT_EQ (lab.states().of<ProbeRoom>().launches, entered + 1);
    EXPECT_LT (lab.states().of<ProbeRoom>().steps, 20);
    // Acts at once, without a block in between, so the step count is exactly zero. The launch
    // count goes on from the note's restart instead of starting over.
    lab.handleCommand ({ 1 });
    EXPECT_EQ (lab.states().of<ProbeRoom>().launches, entered + 2);
    EXPECT_EQ (lab.states().of<ProbeRoom>().steps, 0);
    EXPECT_EQ (lab.handleCommand ({ 0 }).count, 0);
    EXPECT_TRUE (std::all_of (run.events.begin(), run.events.end(), [] (const RoomEventRecord& e) {
        return e.kind != kindNumber (EventKind::probeImpact);
    }));
}
} // namespace kinetara::test

namespace kinetara::test
{
// The room's snapshot block: a flying probe round-trips; a probe beyond what a take stores is
// refused by writer and reader alike.
TEST (ProbeRoom, SnapshotBlockKeepsAFlightAndRefusesWhatCannotBe)
{
    struct Case
    {
        const char* what;
        double x, vx;
        bool stored;
    };
    const Case cases[] { { "in flight", 0.9, 1.2, true }, { "at radius 5", 5.0, 0.0, false }, { "at speed 50", 0.5, 50.0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProbeRoom::State s;
        s.x = c.x;
        s.vx = c.vx;
        s.steps = 77;
        s.launches = 5;
        s.running = 0;
        StateWriter writer;
        writer.record (s, stateFormatVersion);
        EXPECT_EQ (writer.ok, c.stored);

        // A take holding it anyway is refused on reading.
        juce::MemoryOutputStream raw;
        // The order and widths must match the room's record: position, velocity, two 64-bit
        // counters and the running flag. A raw stream is needed because the writer reports failure
        // for the refused cases.
        for (const double v : { s.x, s.y, s.vx, s.vy })
            raw.writeDouble (v);
        raw.writeInt64 (s.steps);
        raw.writeInt64 (s.launches);
        raw.writeBool (false);
        const auto block = raw.getMemoryBlock();
        StateReader reader (block);
        ProbeRoom::State read;
        EXPECT_EQ (reader.record (read, stateFormatVersion), c.stored);
        if (c.stored)
        {
            EXPECT_EQ (read.x, c.x);
            EXPECT_EQ (read.vx, c.vx);
            EXPECT_EQ (read.steps, 77);
            EXPECT_EQ (read.launches, 5);
            EXPECT_EQ (read.running, 0);
            // Equal bytes prove that the layout written by hand above is the writer's own, so the
            // refusals are due to the values and not to a wrong format.
            EXPECT_EQ (block, writer.stream.getMemoryBlock());
        }
    }
}
} // namespace kinetara::test
