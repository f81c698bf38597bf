#include "rooms/OilRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr double e = 1.602176634e-19;

    // Runs a trial of `mode` until it completes, voids or the droplet lands; counts each kind heard.
    std::map<int, int> runTrial (OilRoom::State& s, const OilRoom::Parameters& p, int mode)
    {
        std::map<int, int> heard;
        ++heard[OilRoom::releaseDroplet (s, p, mode, {}, 0).kind];
        for (int i = 0; i < 2'000'000 && s.moving; ++i)
        {
            const auto batch = OilRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        return heard;
    }
} // namespace

// A fall and a rise trial give back the droplet's radius and charge, whatever the air and slip.
TEST (OilRoom, TheTwoTrialsRecoverRadiusAndCharge)
{
    for (const float radius : { 0.4f, 1.4f, 3.0f })
        for (const bool slip : { true, false })
            for (const float pressure : { 22.0f, 101.325f })
                for (const int n : { -12, 3, 12 })
                {
                    SCOPED_TRACE (testing::Message() << radius << " um, slip " << slip << ", " << pressure << " kPa, " << n << " electrons");
                    OilRoom::Parameters p;
                    p.radius = radius;
                    p.slip = slip;
                    p.pressure = pressure;
                    p.charge = (float) n;
                    p.brownian = false;
                    p.speed = 20.0f;
                    OilRoom::State s;
                    runTrial (s, p, OilRoom::fallTrial);
                    EXPECT_EQ (s.phase, OilRoom::complete);
                    EXPECT_LT (s.fall.velocity, 0.0f);
                    runTrial (s, p, OilRoom::riseTrial);
                    EXPECT_EQ (s.phase, OilRoom::complete);
                    EXPECT_NEAR (std::abs (s.rise.velocity), std::abs (OilRoom::dropletDynamics (p, n, true).velocity),
                                 1e-4 * std::abs (OilRoom::dropletDynamics (p, n, true).velocity));
                    const auto estimate = OilRoom::estimateDroplet (s);
                    ASSERT_TRUE (estimate.radiusValid && estimate.chargeValid);
                    EXPECT_NEAR (estimate.radius, radius, 1e-4);
                    EXPECT_NEAR (estimate.charge / (-n * e), 1.0, 1e-3);
                }
}

TEST (OilRoom, TrialsThatLeaveTheChargeUnknown)
{
    constexpr int measured = kindNumber (EventKind::oilMeasurement), gained = kindNumber (EventKind::oilGainElectron);
    OilRoom::Parameters p;
    p.brownian = false;
    p.speed = 20.0f;

    // No voltage: the rise trial falls, from the upper to the lower detector, with no field.
    {
        auto dead = p;
        dead.voltage = 0.0f;
        OilRoom::State s;
        runTrial (s, dead, OilRoom::fallTrial);
        EXPECT_EQ (runTrial (s, dead, OilRoom::riseTrial)[measured], 1);
        EXPECT_LT (s.rise.velocity, 0.0f);
        EXPECT_EQ (s.rise.field, 0.0f);
        const auto estimate = OilRoom::estimateDroplet (s);
        EXPECT_TRUE (estimate.radiusValid);
        EXPECT_FALSE (estimate.chargeValid);
    }

    // An electron gained mid-rise voids the trial: no completion, and no charge.
    {
        OilRoom::State s;
        runTrial (s, p, OilRoom::fallTrial);
        OilRoom::releaseDroplet (s, p, OilRoom::riseTrial, {}, 0);
        for (int i = 0; i < 100; ++i)
            OilRoom::tick (s, p, dt, 0);
        EXPECT_EQ (OilRoom::changeCharge (s, 1, 0).event.kind, gained);
        EXPECT_EQ (s.phase, OilRoom::voided);
        std::map<int, int> heard;
        while (s.moving)
        {
            const auto batch = OilRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        EXPECT_EQ (heard[measured], 0);
        EXPECT_EQ (s.rise.duration, 0.0f);
        EXPECT_FALSE (OilRoom::estimateDroplet (s).chargeValid);
    }
}

TEST (OilRoom, ElectronsStopAtTwentyFiveAndNeedADroplet)
{
    OilRoom::Parameters p;
    p.charge = 12.0f;
    OilRoom::State s;
    EXPECT_FALSE (OilRoom::changeCharge (s, 1, 0).engaged);   // nothing released yet
    OilRoom::releaseDroplet (s, p, OilRoom::freeRelease, { 0.0, 0.87 }, 0);
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE (OilRoom::changeCharge (s, 1, 0).engaged);
    EXPECT_EQ (s.charge, 25);
    EXPECT_FALSE (OilRoom::changeCharge (s, 1, 0).engaged);
    EXPECT_EQ (s.charge, 25);

    // A new "oilCharge" waits for the next free release.
    p.charge = -4.0f;
    OilRoom::releaseDroplet (s, p, OilRoom::fallTrial, {}, 0);
    EXPECT_EQ (s.charge, 25);
    OilRoom::releaseDroplet (s, p, OilRoom::freeRelease, { 0.0, 0.87 }, 0);
    EXPECT_EQ (s.charge, -4);
}

// A droplet jittering across a detector sounds it once in 0.09 chamber seconds.
TEST (OilRoom, ADetectorCrossedTwiceQuicklySoundsOnce)
{
    OilRoom::Parameters p;
    p.brownian = false;
    p.field = false;
    p.speed = 1.0f;
    OilRoom::State s;
    OilRoom::releaseDroplet (s, p, OilRoom::freeRelease, { 0.0, 0.0 }, 0);
    const float upper = p.highGate * p.gap / 2.0f;
    const auto stepOver = [&] (float from)
    {
        s.y = from;
        return OilRoom::tick (s, p, 1.0f / 360.0f, 0).count;
    };
    // Falling at about 0.1 mm/s, each step moves some 0.3 um: start just above the detector.
    EXPECT_EQ (stepOver (upper + 1e-5f), 1);
    EXPECT_EQ (stepOver (upper + 1e-5f), 0);   // 1/360 s later
    s.time += 0.09;
    EXPECT_EQ (stepOver (upper + 1e-5f), 1);
}
} // namespace kinetara::test
