/*
 * Checks a torsion balance room whose condition lives in one State, which commands change at once
 * and ticks carry forward in time. Room::configure turns the parameters into a balance, so the
 * tests set their inputs first and call it afterwards. A measurement has two stages: calibration
 * lets the beam swing to find the fibre stiffness, and placing the attractors then finds G from
 * the beam's motion. Several tests work on a bare State, while two go through the laboratory or
 * the room fixture.
 */
#include "rooms/TorsionRoom.h"
#include "state/StateDigest.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace kinetara::test
{
namespace
{
    using Room = TorsionRoom;
    constexpr float dt = 1.0f / 360.0f;
    constexpr int period = kindNumber (EventKind::torsionPeriod), gravity = kindNumber (EventKind::torsionGravity),
                  pluck = kindNumber (EventKind::torsionPluck), place = kindNumber (EventKind::torsionPlace);

    // Reduces a state to one number, so a test can show that a command left it alone without
    // listing its fields.
    std::uint64_t digestOf (const Room::State& s)
    {
        StateDigest digest;
        digest.add (s);
        return digest.result();
    }

    Room::Parameters configured (double multiplier = 1.0)
    {
        Room::Parameters p;
        // configure sees what p holds at the call, so the multiplier goes in first; a later change
        // to p would leave the balance as it was.
        p.inputG = multiplier;
        p.balance = Room::configure (p);
        return p;
    }

    // Ticks until an event of `kind` is heard (true) or the simulated time runs out.
    bool runUntil (Room::State& s, const Room::Parameters& p, int kind, double seconds)
    {
        // One tick moves the experiment on by dt times p.clock seconds, so the limit is in
        // simulated time. With a clock of 60, for example, 3000 seconds would take about 3000 /
        // (60 / 360) = 18000 ticks.
        for (int i = 0; i < (int) (seconds / ((double) dt * p.clock)); ++i)
        {
            // The state stays where the hit left it, so a second call goes on from there; the
            // calibration test relies on this to ask whether G is sounded again.
            const auto batch = Room::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                if (batch.events[(size_t) e].kind == kind)
                    return true;
        }
        return false;
    }
} // namespace

TEST (TorsionRoom, TheDefaultBalanceIsTheConfiguredOne)
{
    const Room::Parameters p;
    const auto b = Room::configure (p);
    EXPECT_DOUBLE_EQ (b.momentOfInertia, p.balance.momentOfInertia);
    EXPECT_DOUBLE_EQ (b.damping, p.balance.damping);
    EXPECT_DOUBLE_EQ (b.naturalPeriod, p.balance.naturalPeriod);
    EXPECT_DOUBLE_EQ (b.testRadius, p.balance.testRadius);
    EXPECT_DOUBLE_EQ (b.attractorRadius, p.balance.attractorRadius);
    EXPECT_DOUBLE_EQ (b.poleOffset, p.balance.poleOffset);
    EXPECT_DOUBLE_EQ (b.scaledG, p.balance.scaledG);

    // Large spheres on a narrow gap are kept clear of each other.
    Room::Parameters tight;
    tight.poleY = 0.2;   // below the two radii and the clearance
    tight.sourceMass = 215.0;
    const auto t = Room::configure (tight);
    // The offset asked for gives way to the smallest one allowed: both radii plus a clearance of
    // 0.034.
    EXPECT_DOUBLE_EQ (t.poleOffset, t.testRadius + t.attractorRadius + 0.034);
}

// Calibration from the free swing gives the fibre back; placing the attractors then gives G, for
// any multiplier of it.
TEST (TorsionRoom, CalibrationMeasuresTheFibreAndPlacingMeasuresG)
{
    for (const double multiplier : { 1.0, 0.45, 1.5 })
    {
        const auto p = configured (multiplier);
        Room::State s;
        EXPECT_EQ (Room::handleCommand (s, p, Room::calibrateCode, 0, 0.95f, 0.0).kind, kindNumber (EventKind::torsionCalibrate));
        EXPECT_EQ (s.attractorSide, 0);
        EXPECT_DOUBLE_EQ (s.beamAngle, p.pluck);
        ASSERT_TRUE (runUntil (s, p, period, 3000.0)) << multiplier;
        EXPECT_NEAR (s.fibreStiffness, p.spring, 1e-4 * p.spring) << multiplier;
        // Damping slows the swing, so the measured period is longer than the natural one. A
        // damping ratio of 0.1 would stretch it by 1 / sqrt (0.99), about 0.5 percent.
        EXPECT_NEAR (s.calibratedPeriod, p.balance.naturalPeriod / std::sqrt (1.0 - p.damping * p.damping), 1e-3 * p.balance.naturalPeriod);

        Room::handleCommand (s, p, Room::placePlusCode, 0, 0.95f, 0.0);
        // Placing clears the old G but must keep the stiffness, because a deflection gives G only
        // through a known fibre.
        EXPECT_EQ (s.measuredG, 0.0);
        EXPECT_GT (s.fibreStiffness, 0.0);
        ASSERT_TRUE (runUntil (s, p, gravity, 6000.0)) << multiplier;
        EXPECT_NEAR (s.measuredG, Room::referenceG * multiplier, 0.03 * Room::referenceG * multiplier) << multiplier;
        // Later turning points refine the value without sounding again.
        EXPECT_FALSE (runUntil (s, p, gravity, 3000.0)) << multiplier;
        EXPECT_NEAR (s.measuredG, Room::referenceG * multiplier, 0.01 * Room::referenceG * multiplier) << multiplier;
    }
}

TEST (TorsionRoom, PlacingOnTheSameSideOnlyReports)
{
    const auto p = configured();
    Room::State s;
    s.attractorSide = 1;
    s.measuredG = 6.7e-11;
    s.turningPointCount = 2;
    s.beamAngle = 0.001;
    // Taken after the fields are set by hand, so it covers values that a restarted measurement
    // would clear.
    const auto before = digestOf (s);
    const auto e = Room::handleCommand (s, p, Room::placePlusCode, 0, 0.95f, 0.0);
    EXPECT_EQ (e.kind, place);
    EXPECT_FLOAT_EQ (e.x, 2.4f);
    EXPECT_EQ (digestOf (s), before);

    // The other side starts the measurement over and keeps the calibration.
    s.fibreStiffness = 2e-4;
    EXPECT_FLOAT_EQ (Room::handleCommand (s, p, Room::placeMinusCode, 0, 0.95f, 0.0).x, -2.4f);
    EXPECT_EQ (s.attractorSide, -1);
    EXPECT_EQ (s.measuredG, 0.0);
    EXPECT_EQ (s.turningPointCount, 0);
    EXPECT_EQ (s.fibreStiffness, 2e-4);
    EXPECT_EQ (s.beamAngle, 0.001);
}

TEST (TorsionRoom, ReleasesAreClampedAndStartTheRecord)
{
    const auto p = configured();
    // The deflection adds to the angle the beam already has, and the sum is held to 0.012 on
    // either side: 0.011 + 0.003 = 0.014 becomes 0.012. With deflection 0 the velocity sets the
    // angle: (0.95 x 0.65 + 0.35) x 0.002 = 0.001935.
    const struct
    {
        double start, deflection, angle;
        float x;
    } cases[] {
        { 0.0, 0.02, 0.012, 1.1f },
        { 0.0, -0.02, -0.012, -1.1f },
        { 0.011, 0.003, 0.012, 1.1f },
        { 0.0, 0.0, ((double) 0.95f * 0.65 + 0.35) * 0.002, 1.1f },   // no deflection: the pluck by the velocity
    };
    for (const auto& c : cases)
    {
        Room::State s;
        s.beamAngle = c.start;
        // Leftovers of an earlier swing, to show that a release stops the beam and drops the old
        // G.
        s.angularVelocity = 1e-5;
        s.measuredG = 6.7e-11;
        const auto e = Room::handleCommand (s, p, Room::releaseCode, 0, 0.95f, c.deflection);
        EXPECT_EQ (e.kind, pluck);
        EXPECT_FLOAT_EQ (e.x, c.x);
        EXPECT_DOUBLE_EQ (s.beamAngle, c.angle) << c.deflection;
        EXPECT_EQ (s.angularVelocity, 0.0);
        EXPECT_EQ (s.measuredG, 0.0);
        // The beam leaves from rest, so the release angle is itself the first turning point. The
        // count must hold before entry 0 is read.
        ASSERT_EQ (s.turningPointCount, 1);
        EXPECT_EQ (s.turningPoints[0].angle, s.beamAngle);
    }
}

TEST (TorsionRoom, NotesMapToTheirActions)
{
    // 48, 50 and 52 have codes of their own; the other notes tried, below, between and above them,
    // fall to 61.
    const struct
    {
        int note, code;
    } cases[] { { 48, 58 }, { 50, 59 }, { 52, 60 }, { 49, 61 }, { 60, 61 }, { 0, 61 } };
    for (const auto& c : cases)
        EXPECT_EQ (Room::codeForNote (c.note), c.code) << c.note;
}

TEST (TorsionRoom, ANonFinitePointChangesNothing)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Laboratory lab;
    lab.setActiveRoom (Room::index);
    lab.parameters<Room>().balance = Room::configure (lab.parameters<Room>());
    lab.restartActiveRoom();
    // 58 to 61 are the codes that notes map to. The last point is finite in x and bad only in y,
    // so a check of x alone would not pass.
    for (const int code : { 0, 58, 59, 60, 61 })
        for (const auto& [x, y] : { std::pair { nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { 0.001f, nan } })
        {
            const auto before = digestOf (lab.states().of<Room>());
            RoomCommand command;
            command.code = code;
            command.x = x;
            command.y = y;
            EXPECT_EQ (lab.handleCommand (command).count, 0) << code;
            EXPECT_EQ (digestOf (lab.states().of<Room>()), before) << code;
            // Equal digests could both come from a state that already held a NaN, so the angle is
            // checked by itself.
            EXPECT_TRUE (std::isfinite (lab.states().of<Room>().beamAngle));
        }
}

// The lab as the sim drives it: calibrate, then place the attractors on the + side.
TEST (TorsionRoom, CalibrateThenPlaceReportsEachMeasurementOnce)
{
    RoomFixture fixture (Room::index);
    const TimedNote notes[] { { 48, 0.5 }, { 50, 12.0 } };
    const auto run = fixture.run (40.0, notes);
    int calibrated = 0, measured = 0;
    for (const auto& e : run.events)
    {
        // Adds 0 or 1 for each event of the whole run, so a measurement sounded again at a later
        // turning point would make the count 2.
        calibrated += e.kind == period;
        measured += e.kind == gravity;
    }
    EXPECT_EQ (calibrated, 1);
    EXPECT_EQ (measured, 1);
}
} // namespace kinetara::test
