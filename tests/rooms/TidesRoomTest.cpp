#include "rooms/TidesRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr double pi = std::numbers::pi;

    TidesRoom::Parameters configured (TidesRoom::Parameters p)
    {
        p.forcing = TidesRoom::configure (p);
        return p;
    }

    std::map<int, int> run (TidesRoom::State& s, const TidesRoom::Parameters& p, double seconds)
    {
        std::map<int, int> heard;
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = TidesRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        return heard;
    }

    int kind (EventKind k) { return kindNumber (k); }
} // namespace

// The forcing at the measured Earth-Moon system: the sidereal month, the equilibrium tides and
// their ratio; a locked Earth has no lunar forcing rate; the basin near resonance rings large
// and a quarter turn behind.
TEST (TidesRoom, ForcingOfTheMeasuredSystemAndTheBasin)
{
    const auto f = TidesRoom::configure ({});
    EXPECT_NEAR (2.0 * pi / f.moonRate / 24.0, 27.32, 0.05);   // days
    EXPECT_NEAR (f.lunarEquilibrium, 0.2688, 0.001);
    EXPECT_NEAR (f.solarEquilibrium / f.lunarEquilibrium, 0.46, 0.01);
    EXPECT_EQ (f.lunarResponse.re, f.lunarEquilibrium);
    EXPECT_EQ (f.lunarResponse.im, 0.0);

    TidesRoom::Parameters locked;
    locked.locked = true;
    const auto l = TidesRoom::configure (locked);
    EXPECT_EQ (l.rotationRate, l.moonRate);

    TidesRoom::Parameters basin;
    basin.response = TidesRoom::dampedBasin;
    const double lunarRate = f.rotationRate - f.moonRate;
    basin.basinPeriod = (float) (2.0 * pi / (2.0 * lunarRate));   // the semidiurnal lunar period
    const auto b = TidesRoom::configure (basin);
    const double magnitude = std::hypot (b.lunarResponse.re, b.lunarResponse.im);
    EXPECT_NEAR (magnitude / b.lunarEquilibrium, 1.0 / (2.0 * 0.22), 0.05);
    EXPECT_NEAR (std::atan2 (b.lunarResponse.im, b.lunarResponse.re), -pi / 2.0, 0.02);
}

// Each gauge sees two high and two low waters per lunar day; a locked Earth's gauges only follow
// the Sun; springs and neaps need both tides.
TEST (TidesRoom, GaugesSpringsAndNeaps)
{
    const struct
    {
        const char* what;
        bool locked;
        float moonMass, solar;
        double hours;
        int highsA, spring, neap;
    } cases[] {
        // The lunar day is 24.84 h; its two highs and lows at each gauge.
        { "one lunar day", false, 1.0f, 1.0f, 24.84, 2, -1, -1 },
        // From new Moon to the next: spring, neap, spring, neap and the spring at the end.
        { "a synodic month", false, 1.0f, 1.0f, 29.6 * 24.0, -1, 2, 2 },
        { "no Moon", false, 0.0f, 1.0f, 29.6 * 24.0, -1, 0, 0 },
        { "no Sun", false, 1.0f, 0.0f, 29.6 * 24.0, -1, 0, 0 },
        { "locked", true, 1.0f, 1.0f, 24.0, -1, -1, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TidesRoom::Parameters p;
        p.locked = c.locked;
        p.moonMass = c.moonMass;
        p.solar = c.solar;
        p.clock = 12.0f;
        p = configured (p);
        TidesRoom::State s;
        TidesRoom::setLunarPhase (s, p, 0.001);   // just past new Moon
        auto heard = run (s, p, c.hours / 12.0);
        if (c.highsA >= 0)
        {
            EXPECT_EQ (heard[kind (EventKind::tideHighA)], c.highsA);
            EXPECT_EQ (heard[kind (EventKind::tideLowA)], c.highsA);
            EXPECT_EQ (heard[kind (EventKind::tideHighB)], c.highsA);
        }
        if (c.spring >= 0)
        {
            EXPECT_EQ (heard[kind (EventKind::tideSpring)], c.spring);
            EXPECT_EQ (heard[kind (EventKind::tideNeap)], c.neap);
        }
        if (c.locked)
        {
            // The lunar bulge stands still over the gauge: its height moves only with the Sun.
            TidesRoom::Parameters lunarOnly = p;
            lunarOnly.solar = 0.0f;
            lunarOnly = configured (lunarOnly);
            TidesRoom::State t;
            const double before = TidesRoom::elevationAt (lunarOnly.forcing, lunarOnly, t, TidesRoom::gaugeLongitude (t, p.gaugeA));
            run (t, lunarOnly, 1.0);
            EXPECT_NEAR (TidesRoom::elevationAt (lunarOnly.forcing, lunarOnly, t, TidesRoom::gaugeLongitude (t, p.gaugeA)), before, 1e-9);
        }
    }
}

// A lunar phase puts the Moon that far from the Sun, whatever the offset, and sounds nothing.
TEST (TidesRoom, LunarPhaseMovesTheMoonSilently)
{
    TidesRoom::Parameters p;
    p.moonOffset = -70.0f;
    TidesRoom::State s;
    s.orbitAngle = 1.3;
    for (const double f : { 0.0, 0.25, 0.5, 11.0 / 12.0 })
    {
        TidesRoom::setLunarPhase (s, p, f);
        const double elongation = std::remainder (TidesRoom::moonAngle (p, s) - s.orbitAngle - 2.0 * pi * f, 2.0 * pi);
        EXPECT_NEAR (elongation, 0.0, 1e-9) << f;
        EXPECT_GE (s.moonOrbitAngle, 0.0);
        EXPECT_LT (s.moonOrbitAngle, 2.0 * pi);
    }
    const auto before = s;
    TidesRoom::setLunarPhase (s, p, std::nan (""));
    EXPECT_EQ (s.moonOrbitAngle, before.moonOrbitAngle);

    RoomFixture room (TidesRoom::index);
    const TimedNote notes[] { { 66, 0.1 } };
    const TimedCommand commands[] { { 52, 0.2, 0.25f } };
    room.run (0.15, notes);
    const auto& lab = room.laboratory();
    const auto elongation = [&]
    {
        const auto& st = lab.states().of<TidesRoom>();
        return std::remainder (TidesRoom::moonAngle (lab.parameters<TidesRoom>(), st) - st.orbitAngle, 2.0 * pi);
    };
    EXPECT_NEAR (std::abs (elongation()), pi, 0.01);
    const auto heard = room.run (0.1, {}, commands);
    EXPECT_NEAR (elongation(), pi / 2.0, 0.01);
    for (const auto& e : heard.events)
        EXPECT_LT (e.kind, kind (EventKind::tideSpring));
}

TEST (TidesRoom, SnapshotBlockKeepsAnglesInATurn)
{
    TidesRoom::State s;
    s.rotationAngle = 2.0 * pi;   // a rounding that lands on the turn
    s.elapsedHours = 3.0;
    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    TidesRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (read.rotationAngle, 0.0);

    TidesRoom::State negative;
    negative.elapsedHours = -1.0;
    StateWriter refused;
    EXPECT_FALSE (refused.record (negative, stateFormatVersion));
}
} // namespace kinetara::test
