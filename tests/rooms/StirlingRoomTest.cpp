#include "rooms/StirlingRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kinetara::test
{
namespace
{
    using Room = StirlingRoom;
    constexpr float dt = 1.0f / 360.0f;

    Room::Parameters configured (Room::Parameters p = {})
    {
        p.cycle = Room::configure (p);
        return p;
    }

    // Ticks until `turns` of the crank have passed (or the crank stops); counts each kind heard.
    std::map<int, int> run (Room::State& s, const Room::Parameters& p, int ticks)
    {
        std::map<int, int> heard;
        for (int i = 0; i < ticks; ++i)
        {
            const auto batch = Room::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        return heard;
    }
} // namespace

// The Schmidt constants: the expansion side's work over the cold temperature, the compression
// side's over the hot one, negated; equal temperatures and a zero lead as their edges.
TEST (StirlingRoom, ConfigureGivesTheSchmidtConstants)
{
    struct Case
    {
        const char* what;
        float cold, hot, phase;
        double hotWork, coldWork;
    };
    const Case cases[] {
        { "defaults", 295.0f, 675.0f, 90.0f, 23.44, -10.24 },
        { "equal temperatures", 400.0f, 400.0f, 90.0f, NAN, NAN },
        { "no phase lead", 295.0f, 675.0f, 0.0f, 0.0, 0.0 },
        { "reversed lead", 295.0f, 675.0f, -90.0f, -23.44, 10.24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Room::Parameters p;
        p.cold = c.cold;
        p.hot = c.hot;
        p.phase = c.phase;
        const auto cycle = Room::configure (p);
        if (std::isnan (c.hotWork))
        {
            EXPECT_EQ (cycle.regeneratorTemperature, 400.0);
            EXPECT_NEAR (cycle.netWork(), 0.0, 1e-12);
            EXPECT_NEAR (cycle.hotWork, -cycle.coldWork, 1e-12);
        }
        else
        {
            EXPECT_NEAR (cycle.hotWork, c.hotWork, 0.005);
            EXPECT_NEAR (cycle.coldWork, c.coldWork, 0.005);
        }
        if (c.phase == 0.0f)
        {
            EXPECT_EQ (cycle.Y, 0.0);
            EXPECT_EQ (cycle.pressureMinAngle, 0.0);
        }
        EXPECT_LT (cycle.minPressure, c.phase == 0.0f ? cycle.maxPressure + 1e-9 : cycle.maxPressure);
        // The pressure swings between its extremes over a turn.
        double low = 1e9, high = 0.0;
        for (int k = 0; k < 3600; ++k)
        {
            const double pressure = Room::cycleStateAt (p, cycle, k / 3600.0).pressure;
            low = std::min (low, pressure);
            high = std::max (high, pressure);
        }
        EXPECT_NEAR (low, cycle.minPressure, 1e-3 * cycle.minPressure);
        EXPECT_NEAR (high, cycle.maxPressure, 1e-3 * cycle.maxPressure);
    }
}

TEST (StirlingRoom, CrankPositionSetsBothPistons)
{
    const auto p = configured();
    const auto s = Room::cycleStateAt (p, p.cycle, 0.0);
    // At phase 0 the compression piston is at its lowest: the whole stroke plus the clearance.
    EXPECT_NEAR (s.compressionVolume / p.coldStroke - p.clearance, 1.0, 1e-6);
    EXPECT_NEAR (s.expansionVolume / p.hotStroke - p.clearance, (1.0 + std::cos (p.cycle.phaseLead)) / 2.0, 1e-6);
    // A cycle never configured holds zeros: no pressure, no division by zero.
    const Room::Parameters unset;
    const auto zero = Room::cycleStateAt (unset, unset.cycle, 0.3);
    EXPECT_EQ (zero.pressure, 0.0);
    EXPECT_EQ (zero.hotGasFraction, 0.0);
}

// Without repeat a spin makes one turn: every event point once and the count up by one at its end;
// a locked crank says nothing, repeat or not.
TEST (StirlingRoom, ASpinWithoutRepeatCrossesEachPointOnce)
{
    struct Case
    {
        const char* what;
        bool repeat, locked;
        float factor;
        int each;   // events of each kind heard
    };
    const Case cases[] {
        { "one slow turn", false, false, 0.65f, 1 },
        { "one fast turn", false, false, 1.35f, 1 },
        { "locked", true, true, 1.0f, 0 },
        { "locked without repeat", false, true, 1.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = configured();
        p.repeat = c.repeat;
        Room::State s;
        Room::spinFlywheel (s, 0.37, c.factor);
        s.locked = c.locked;
        // Twice as long as a turn takes.
        const auto heard = run (s, p, (int) (2.0 * 360.0 / (p.speed * c.factor)));
        for (int kind = kindNumber (Room::firstKind); kind <= kindNumber (Room::lastKind); ++kind)
            EXPECT_EQ (heard.count (kind) == 0 ? 0 : heard.at (kind), c.each) << kind;
        EXPECT_EQ (s.turnsRun, (std::uint64_t) c.each);
        if (! c.locked)
        {
            EXPECT_NEAR (s.crankPhase, 0.37, 1e-9);
            EXPECT_EQ (s.remainingSpin, 0.0);
        }
    }
}

// Equal temperatures turn no net work: a full turn without the work event.
TEST (StirlingRoom, EqualTemperaturesReportNoWork)
{
    Room::Parameters p;
    p.cold = p.hot = 500.0f;
    p = configured (p);
    Room::State s;
    const auto heard = run (s, p, (int) (1.1 * 360.0 / p.speed));
    EXPECT_EQ (s.turnsRun, 1u);
    EXPECT_EQ (heard.count (kindNumber (EventKind::stirlingWork)), 0u);
    EXPECT_EQ (heard.at (kindNumber (EventKind::stirlingGate)), 1);
}

// Commands: 48 holds the crank at the point (turns, any number), 49 lets it go; a spin unlocks.
TEST (StirlingRoom, CommandsHoldAndReleaseTheCrank)
{
    Room::State state;
    Room::Parameters p = configured();
    double shared = 0.0;
    RoomRefs<Room> room { p, state, shared };
    ShortEventBatch out;
    struct Case
    {
        int code;
        float x;
        double phase;
        bool locked;
    };
    const Case cases[] { { 48, 1.25f, 0.25, true }, { 48, -0.1f, 0.9, true }, { 49, 0.5f, 0.9, false },
                         { 48, 0.6f, 0.6, true }, { 47, 0.0f, 0.6, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        Room::onCommand (room, { c.code, c.x, 0.0f }, out);
        EXPECT_NEAR (state.crankPhase, c.phase, 1e-6);
        EXPECT_EQ (state.locked, c.locked);
    }
    EXPECT_EQ (out.count, 0);
    EXPECT_EQ (state.remainingSpin, 1.0);   // the last was a spin
}
} // namespace kinetara::test
