/*
 * Runs the rotor room's static functions on a bare State and Parameters, stepping time by hand at
 * 360 ticks a second. A State has to be released, or restarted, before it is ticked; from then on
 * tick changes it in place and returns a batch of events. The tests judge the room by those
 * events, by conserved quantities computed from the state, and by whether StateWriter accepts the
 * state as a record.
 */
#include "rooms/RotorRoom.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kinetara::test
{
namespace
{
    // The loops below count ticks as seconds times 360, so a change of this step has to be made
    // there too.
    constexpr float dt = 1.0f / 360.0f;

    struct Heard
    {
        int kind;
        int note;
    };

    // Ticks s in place, so the caller can inspect it or spin it on, and keeps the events of all
    // ticks in order: 20 s make 7200 ticks.
    std::vector<Heard> spin (RotorRoom::State& s, const RotorRoom::Parameters& p, double seconds)
    {
        std::vector<Heard> heard;
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = RotorRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                heard.push_back ({ batch.events[(size_t) e].kind, batch.events[(size_t) e].note });
        }
        return heard;
    }

    int countOf (const std::vector<Heard>& heard, EventKind kind)
    {
        int n = 0;
        for (const auto& h : heard)
            n += h.kind == kindNumber (kind) ? 1 : 0;
        return n;
    }

    double length (const RotorRoom::Vector& v) { return std::sqrt (dot3 (v, v)); }
} // namespace

TEST (RotorRoom, OnlyATiltedIntermediateSpinFlipsAndOnlyAnOpenGateCounts)
{
    const struct
    {
        int axis;
        float tilt;
        bool gate;
        bool flips;
    } cases[] {
        { 1, 0.0f, true, false },   // exactly on the axis Euler's equations keep it there
        { 0, 6.0f, true, false },
        { 2, 6.0f, true, false },
        { 1, 6.0f, true, true },
        { 1, 6.0f, false, true },
    };
    for (const auto& c : cases)
    {
        RotorRoom::Parameters p;
        p.axis = c.axis;
        p.tilt = c.tilt;
        p.showGate = c.gate;
        RotorRoom::State s;
        RotorRoom::release (s, p, 0);
        const auto heard = spin (s, p, 20.0);
        const int flips = countOf (heard, EventKind::rotorFlipNegative) + countOf (heard, EventKind::rotorFlipPositive);
        EXPECT_EQ (flips > 0, c.flips) << c.axis << " " << c.tilt;
        // Gate events are expected from the steady spins too, and the last case flips with the
        // gate hidden, so neither kind of event depends on the other.
        EXPECT_EQ (countOf (heard, EventKind::rotorGate) > 0, c.gate) << c.axis << " " << c.tilt;
        if (! c.flips)
            continue;
        // The side starts along L at every release, so the first flip is to the opposite side.
        for (const auto& h : heard)
            if (h.kind != kindNumber (EventKind::rotorGate))
            {
                // The break leaves later flips unchecked; only the first event that isn't a gate
                // passage has a known side.
                EXPECT_EQ (h.kind, kindNumber (EventKind::rotorFlipNegative));
                EXPECT_EQ (h.note, 48);
                break;
            }
    }
}

TEST (RotorRoom, EnergyMomentumAndAttitudeHoldOverALongFastSpin)
{
    RotorRoom::Parameters p;
    p.spin = 4.0f;
    RotorRoom::State s;
    RotorRoom::release (s, p, 0);
    const double energy = RotorRoom::measure (s);
    const double momentum = length (s.momentum);
    for (int i = 0; i < 20 * 360; ++i)
    {
        RotorRoom::tick (s, p, dt, 0);
        const auto& q = s.attitude;
        // Checked after each tick, because a drift that was corrected later would not show at the
        // end of the run.
        ASSERT_NEAR (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-6);
    }
    // Without a flip the run would never have left steady rotation, and the conservation checks
    // below would prove little.
    EXPECT_GT (s.flips, 0);
    EXPECT_LT (std::abs (RotorRoom::measure (s) - energy) / energy, 1e-5);
    // The body's momentum turned to the world stays the momentum of the release.
    const auto world = RotorRoom::rotateByAttitude (s, RotorRoom::bodyAngularMomentum (s));
    EXPECT_LT (std::abs (length (world) - momentum) / momentum, 1e-5);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR (world[k], s.momentum[k], 1e-4 * momentum);
}

TEST (RotorRoom, ANoteReleasesAboutTheAxisOfItsPitchClassAndARestartWaits)
{
    const struct
    {
        int note;
        int axis;
    } cases[] { { 60, 1 }, { 61, 0 }, { 62, 2 }, { 59, 2 } };
    for (const auto& c : cases)
    {
        RotorRoom::Parameters p;
        RotorRoom::State s;
        double accumulator = 0.0;
        RoomRefs<RotorRoom> room { p, s, accumulator };
        RotorRoom::restart (room);
        EXPECT_EQ (RotorRoom::tick (s, p, dt, 0).count, 0);

        ShortEventBatch out;
        RotorRoom::onNote (room, c.note, 1.0f, 0, out);
        ASSERT_EQ (out.count, 1);
        // The release note depends on the axis and not on the key: 53, 60 and 67 for axes 0, 1 and
        // 2, so keys 59 and 62 both give 67.
        EXPECT_EQ (out.events[0].note, 53 + 7 * c.axis) << c.note;
        EXPECT_EQ (s.axis, c.axis) << c.note;
        EXPECT_EQ (s.releases, 2u);
        EXPECT_NEAR (length (s.omega), 2.0 * std::numbers::pi * 1.3, 1e-5);
    }
}

TEST (RotorRoom, AStoredAttitudeMustBeUnit)
{
    RotorRoom::Parameters p;
    RotorRoom::State s;
    RotorRoom::release (s, p, 0);
    spin (s, p, 1.0);
    StateWriter kept;
    kept.record (s, stateFormatVersion);
    EXPECT_TRUE (kept.ok);

    // Scaling each component by this root makes the squared length 1.002 times as large, which the
    // record must refuse, while the drift of one second's spin must still pass.
    const double k = std::sqrt (1.002);
    for (auto& c : s.attitude)
        c *= k;
    StateWriter refused;
    refused.record (s, stateFormatVersion);
    EXPECT_FALSE (refused.ok);
}
} // namespace kinetara::test
