#include "rooms/DopplerRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    using Room = DopplerRoom;
    constexpr double dt = 1.0 / 48000.0;

    // Renders `seconds` of output, counting the events by kind and keeping the loudest pressure.
    struct Listening
    {
        std::map<int, int> heard;
        double peak = 0.0;
        bool finite = true;
    };

    Listening listen (Room::Heap& heap, const Room::Parameters& p, double seconds, float timeScale = 1.0f)
    {
        Listening l;
        EventBatch out;
        for (int i = 0; i < (int) (seconds / dt); ++i)
        {
            out.count = 0;
            const auto pressures = Room::renderSample (heap, p, dt, timeScale, out);
            l.finite = l.finite && std::isfinite (pressures.a) && std::isfinite (pressures.b);
            l.peak = std::max ({ l.peak, (double) std::abs (pressures.a), (double) std::abs (pressures.b) });
            for (int e = 0; e < out.count; ++e)
                ++l.heard[out.events[(size_t) e].kind];
        }
        return l;
    }

    constexpr int firstA = kindNumber (EventKind::dopplerFirstA), firstB = kindNumber (EventKind::dopplerFirstB),
                  machA = kindNumber (EventKind::dopplerMachA), machB = kindNumber (EventKind::dopplerMachB),
                  abeamA = kindNumber (EventKind::dopplerAbeamA), abeamB = kindNumber (EventKind::dopplerAbeamB);
} // namespace

// A stationary source: one emission at each microphone, the fronts only, for 2.2 s.
TEST (DopplerRoom, StationaryAndSupersonicFlights)
{
    Room::Parameters stationary;
    stationary.direction = Room::stationary;
    Room::Parameters supersonic;
    supersonic.speed = 700.0f;

    const struct
    {
        const char* what;
        Room::Parameters p;
        int emissions;
        std::map<int, int> heard;
    } cases[] {
        { "stationary", stationary, 1, { { firstA, 1 }, { firstB, 1 } } },
        { "subsonic", Room::Parameters {}, 1, { { firstA, 1 }, { firstB, 1 }, { abeamA, 1 }, { abeamB, 1 } } },
        { "supersonic", supersonic, 2, { { firstA, 1 }, { firstB, 1 }, { machA, 1 }, { machB, 1 }, { abeamA, 1 }, { abeamB, 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Room::Heap heap;
        ASSERT_TRUE (Room::launchTransmitter (heap, c.p, 220.0, 0, 1.0f).engaged);
        if (c.p.direction == Room::stationary)
        {
            EXPECT_EQ (heap.current.flightTime, 2.2);
        }
        // Just after the first wave (the Mach front, when there is one) microphone A hears this many emissions.
        const double justAfter = Room::arrivalTimes (heap.current, c.p.aX, c.p.aY).first + 0.01;
        EXPECT_EQ (Room::retardedEmissions (heap.current, c.p.aX, c.p.aY, justAfter).count, c.emissions);
        const auto l = listen (heap, c.p, heap.current.flightTime + 2.0);
        EXPECT_EQ (l.heard, c.heard);
        EXPECT_TRUE (l.finite);
        EXPECT_GT (l.peak, 0.01);
        EXPECT_FALSE (heap.current.sounding);
        EXPECT_TRUE (heap.current.launched);
    }
}

// Inside the cone, where the radial Mach term reaches 1, the Doppler factor stays finite.
TEST (DopplerRoom, TheAmplitudeStaysFiniteAtTheMachCone)
{
    Room::Parameters p;
    p.speed = 686.0f;   // Mach 2
    Room::Heap heap;
    Room::launchTransmitter (heap, p, 220.0, 0, 1.0f);
    const auto& t = heap.current;
    // Just inside the cone the two emissions meet where the radial Mach term is 1.
    const auto times = Room::arrivalTimes (t, p.aX, p.aY);
    ASSERT_TRUE (std::isfinite (times.mach));
    const auto heard = Room::retardedEmissions (t, p.aX, p.aY, times.mach + 1e-7);
    ASSERT_EQ (heard.count, 2);
    EXPECT_NEAR (heard.emissions[0].mach, 1.0, 0.05);
    EXPECT_NEAR (heard.emissions[1].mach, 1.0, 0.05);
    const auto l = listen (heap, p, t.flightTime + 1.0);
    EXPECT_TRUE (l.finite);
    EXPECT_LE (l.peak, 0.46);
}

// Seven earlier flights and the current one sound together; a ninth is refused, events and all.
TEST (DopplerRoom, ANinthPassWhileEightSoundIsRefused)
{
    const Room::Parameters p;
    Room::Heap heap;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (Room::launchTransmitter (heap, p, 220.0 + i, 0, 1.0f).engaged) << i;
    EXPECT_EQ (Room::activeTransmitterCount (heap), 8);
    const auto current = heap.current.frequency;
    EXPECT_FALSE (Room::launchTransmitter (heap, p, 500.0, 0, 1.0f).engaged);
    EXPECT_EQ (heap.current.frequency, current);
    EXPECT_EQ (Room::activeTransmitterCount (heap), 8);

    // Once a slot is free again, a launch goes through.
    listen (heap, p, 6.0);
    EXPECT_EQ (Room::activeTransmitterCount (heap), 0);
    EXPECT_TRUE (Room::launchTransmitter (heap, p, 500.0, 0, 1.0f).engaged);
}

// A long pass keeps sounding and reporting after a later, shorter one has ended.
TEST (DopplerRoom, ALongPassOutlivesALaterStationaryOne)
{
    Room::Parameters slow;
    slow.speed = 40.0f;   // 11.5 s on the rail
    Room::Heap heap;
    Room::launchTransmitter (heap, slow, 220.0, 0, 1.0f);
    listen (heap, slow, 0.5);
    Room::Parameters stationary;
    stationary.direction = Room::stationary;
    Room::launchTransmitter (heap, stationary, 330.0, 0, 1.0f);
    const auto& early = heap.earlier[0];
    EXPECT_TRUE (early.sounding);

    // The stationary pass is over after a few seconds; the slow one still flies and reports.
    const auto first = listen (heap, stationary, 4.0);
    EXPECT_FALSE (heap.current.sounding);
    EXPECT_TRUE (early.sounding);
    const auto later = listen (heap, stationary, 10.0);
    EXPECT_GT (later.peak, 0.01);
    EXPECT_EQ (later.heard.count (abeamB), 1u);
    EXPECT_TRUE (first.finite && later.finite);
}

// Harmonics fade out before they alias; a fundamental above the band is not heard at all.
TEST (DopplerRoom, AFundamentalAboveTheBandIsSilent)
{
    Room::Parameters p;
    p.direction = Room::stationary;
    p.shape = Room::oddHarmonics;
    const struct
    {
        double frequency;
        bool heard;
    } cases[] { { 440.0, true }, { 12000.0, true }, { 23000.0, false } };
    for (const auto& c : cases)
    {
        Room::Heap heap;
        Room::launchTransmitter (heap, p, c.frequency, 0, 1.0f);
        EXPECT_EQ (listen (heap, p, 1.5).peak > 1e-4, c.heard) << c.frequency;
    }
}

TEST (DopplerRoom, NotesAndCommandsLaunch)
{
    Laboratory lab;
    lab.setActiveRoom (Room::index);
    lab.restartActiveRoom();
    auto& heap = lab.heap<Room>();
    const auto batch = lab.handleNote (72, 0.5f, 2);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, kindNumber (EventKind::dopplerLaunch));
    EXPECT_EQ (batch.events[0].note, 2 + 12 + 55);
    EXPECT_NEAR (heap.current.frequency, 523.2511, 1e-3);
    EXPECT_EQ (heap.current.root, 14);

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [code, x, launches] : { std::tuple { 57, 0.0f, 1 }, { 0, 0.0f, 1 }, { 56, 0.0f, 0 }, { 57, nan, 0 } })
    {
        RoomCommand command;
        command.code = code;
        command.x = x;
        EXPECT_EQ (lab.handleCommand (command).count, launches) << code;
    }
}

// The room as the engine plays it: the pressure at the microphones is heard and renders the same twice.
TEST (DopplerRoom, TheMonitorIsHeardAndRepeats)
{
    const TimedNote notes[] { { 60, 0.5 }, { 67, 1.5 } };
    std::vector<RoomRun> runs;
    for (int i = 0; i < 2; ++i)
    {
        RoomFixture fixture (Room::index);
        runs.push_back (fixture.run (6.0, notes));
    }
    EXPECT_EQ (runs[0].events, runs[1].events);
    EXPECT_EQ (runs[0].digest, runs[1].digest);
    EXPECT_TRUE (runs[0].audioFinite);
    EXPECT_GT (runs[0].peak, 0.01f);
    std::map<int, int> heard;
    for (const auto& e : runs[0].events)
        ++heard[e.kind];
    EXPECT_EQ (heard[kindNumber (EventKind::dopplerLaunch)], 2);
    EXPECT_EQ (heard[firstA], 2);
    EXPECT_EQ (heard[firstB], 2);
    EXPECT_EQ (heard[abeamA], 2);
    EXPECT_EQ (heard[abeamB], 2);
    EXPECT_EQ (heard[machA] + heard[machB], 0);
}
} // namespace kinetara::test
