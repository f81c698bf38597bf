/*
 * Runs the junction model through its static functions on a State and Parameters that the test
 * owns, then checks the events that come back and the fields left behind. Most tests advance the
 * model in fixed steps with tick, while one feeds it audio samples so that the room's own clock
 * decides when to step. Parameter changes go through bind, which compares the old settings with
 * the new ones and adjusts the detectors in the same State, so a test binds first and then steps
 * with the new settings. The last test reads the tone through a whole Laboratory instead.
 */
#include "rooms/JunctionRoom.h"
#include "rooms/Laboratory.h"
#include "sound/LiveTone.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    using Room = JunctionRoom;
    constexpr int pulse = kindNumber (EventKind::junctionPulse), slipUp = kindNumber (EventKind::junctionPhaseUp),
                  slipDown = kindNumber (EventKind::junctionPhaseDown), lock = kindNumber (EventKind::junctionLock),
                  unlock = kindNumber (EventKind::junctionUnlock), strobe = kindNumber (EventKind::junctionStrobe);

    // What one run reported: a count per event kind, and the note of each lock in the order heard.
    // A kind that never fired normally has no entry, which is why the tests ask with contains or
    // count.
    struct Heard
    {
        std::map<int, int> kinds;
        std::vector<int> lockNotes;
        int firstLockStrobe = -1;   // strobes heard up to and including the first lock
    };

    // Advances the caller's state in place, so a second call carries on where the first stopped.
    // The step size is worked out once from p; after a change of settings the caller must pass the
    // new ones.
    Heard runSteps (Room::State& s, const Room::Parameters& p, int steps, int root = 0)
    {
        Heard heard;
        const double h = Room::stepSize (p);
        for (int i = 0; i < steps; ++i)
        {
            const auto batch = Room::tick (s, p, h, root);
            for (int e = 0; e < batch.count; ++e)
            {
                const auto& event = batch.events[(size_t) e];
                ++heard.kinds[event.kind];
                if (event.kind == lock)
                {
                    heard.lockNotes.push_back (event.note);
                    // The strobe count is read while the lock is handled, so a strobe of the same
                    // step counts only if it stands earlier in the batch.
                    if (heard.firstLockStrobe < 0)
                        heard.firstLockStrobe = heard.kinds[strobe];
                }
            }
        }
        return heard;
    }
} // namespace

// Two limits compete and the smaller wins. At frequency 0.75 a ninetieth of a microwave cycle is 2
// pi / 67.5, about 0.093, so beta sets the step in the first two rows. At 2.2 it is about 0.0317,
// and the microwave sets it in the third.
TEST (JunctionRoom, StepResolvesJunctionAndMicrowave)
{
    const struct
    {
        double beta, frequency, step;
    } cases[] {
        { 0.4, 0.75, 0.045 },
        { 0.1, 0.75, 0.028 },
        { 20.0, 2.2, 2.0 * std::numbers::pi / (90.0 * 2.2) },
    };
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.beta = c.beta;
        p.frequency = c.frequency;
        EXPECT_NEAR (Room::stepSize (p), c.step, 1e-12) << c.beta << ", " << c.frequency;
    }
}

TEST (JunctionRoom, CharacteristicScalesFollowTheVoltageInVolts)
{
    // 8 microampere through 15 ohm: 120 microvolt, and 2e/h of that in hertz.
    const Room::Parameters p;
    EXPECT_NEAR (Room::characteristicVoltage (p), 1.2e-4, 1e-15);
    // The tolerance is about 2 parts in 100000 of the expected value, so a rounded 2e/h of three
    // digits would not pass.
    EXPECT_NEAR (Room::characteristicFrequency (p), 5.8032e10, 1e6);
}

TEST (JunctionRoom, DriveDecidesSlipsStrobesAndLocks)
{
    struct Case
    {
        const char* name;
        double bias, rf;
        bool forward, backward, strobes, locks;
    };
    const Case cases[] {
        { "dc only", 1.12, 0.0, true, false, false, false },
        { "defaults", 1.12, 0.8, true, false, true, true },
        { "negative bias", -1.5, 0.0, false, true, false, false },
    };
    // Each case starts from a fresh state, so no slip or lock carries over from the row before.
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.bias = c.bias;
        p.rf = c.rf;
        Room::State s;
        const auto heard = runSteps (s, p, 20000);
        EXPECT_EQ (heard.kinds.contains (slipUp), c.forward) << c.name;
        EXPECT_EQ (heard.kinds.contains (slipDown), c.backward) << c.name;
        EXPECT_EQ (heard.kinds.contains (strobe), c.strobes) << c.name;
        EXPECT_EQ (heard.kinds.contains (lock), c.locks) << c.name;
        if (c.forward && ! c.strobes)
        {
            EXPECT_GT (heard.kinds.at (slipUp), 50) << c.name;   // a steady run, not a transient
        }
    }
}

TEST (JunctionRoom, LockNeedsNineCyclesAndItsNoteFollowsTheStep)
{
    // The detector needs eight advances, so nine crossings, before it can lock.
    Room::Parameters p;
    Room::State s;
    const auto heard = runSteps (s, p, 20000, 12);
    ASSERT_FALSE (heard.lockNotes.empty());
    EXPECT_GE (heard.firstLockStrobe, 9);
    EXPECT_TRUE (s.locked);
    EXPECT_EQ (heard.lockNotes.front(), 12 + 72 + 3 * std::clamp (s.lockedStep, -5, 5));

    // The note rises three semitones per step index, capped at five steps.
    const struct
    {
        int step, note;
    } notes[] { { 0, 72 }, { 1, 75 }, { -2, 66 }, { 5, 87 }, { 9, 87 }, { -9, 57 } };
    for (const auto& n : notes)
    {
        // The state is built by hand one step short of a lock: the cycle count and a ring of equal
        // advances are already in place, and the coming crossing supplies one more advance of the
        // same size.
        Room::State locked;
        locked.cycleCount = 9;
        locked.ring.fill ((double) n.step);
        // One step that completes a cycle advancing exactly n turns.
        locked.microwavePhase = 2.0 * std::numbers::pi - 1e-9;
        // For n = 5 the phase stands at 5 - 1/2 = 4.5 turns and the last crossing at -0.5, so the
        // advance is 5 and the note 72 + 15 = 87. For n = 9 the advance is 9, but the note stays
        // at 87.
        locked.winding = n.step;
        locked.phase = -std::numbers::pi;   // the crossing's unwrapped phase is n - 1/2 turns
        locked.lastTurns = -0.5;
        Room::Parameters q;
        q.bias = 0.0;
        const auto batch = Room::tick (locked, q, Room::stepSize (q), 0);
        int note = -1;
        for (int e = 0; e < batch.count; ++e)
            if (batch.events[(size_t) e].kind == lock)
                note = batch.events[(size_t) e].note;
        EXPECT_EQ (note, n.note) << n.step;
    }
}

// Binding clears the lock and the cycle count at once but has no batch to report in, so the unlock
// event comes out of the next tick, and only once. The false result means that the run goes on
// without a restart.
TEST (JunctionRoom, ChangeWhileLockedUnlocksAtTheNextStep)
{
    const struct
    {
        const char* name;
        void (*change) (Room::Parameters&);
    } changes[] {
        { "frequency", [] (Room::Parameters& p) { p.frequency = 0.9; } },
        { "rf", [] (Room::Parameters& p) { p.rf = 1.1; } },
        { "beta", [] (Room::Parameters& p) { p.beta = 0.6; } },
    };
    for (const auto& c : changes)
    {
        Room::Parameters p;
        Room::State s;
        runSteps (s, p, 20000);
        ASSERT_TRUE (s.locked) << c.name;

        auto next = p;
        c.change (next);
        double accumulator = 0.0;
        EXPECT_FALSE (Room::bind ({ p, s, accumulator }, next, {}));
        EXPECT_FALSE (s.locked) << c.name;
        EXPECT_EQ (s.cycleCount, 0) << c.name;
        const auto heard = runSteps (s, next, 1);
        EXPECT_EQ (heard.kinds.count (unlock), 1u) << c.name;
        EXPECT_FALSE (runSteps (s, next, 1).kinds.contains (unlock)) << c.name;
    }

    // A take that keeps the room's state keeps its lock too.
    Room::Parameters p;
    Room::State s;
    runSteps (s, p, 20000);
    auto next = p;
    next.frequency = 0.9;
    double accumulator = 0.0;
    // The same frequency change dropped the lock above; here keepState alone makes the difference.
    Room::bind ({ p, s, accumulator }, next, { .keepState = true });
    EXPECT_TRUE (s.locked);
}

// No tick runs between the six notes, so nothing uses up the impulse and the pushes pile up until
// the bound holds them. The sign follows the note: 72 pushes up, 40 down.
TEST (JunctionRoom, ImpulsesStayWithinTheirBound)
{
    const struct
    {
        int note;
        float velocity;
        double sign;
        float x;
    } cases[] { { 72, 1.0f, 1.0, 2.2f }, { 40, 1.0f, -1.0, -2.2f } };
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.pulse = 2.0;
        Room::State s;
        double accumulator = 0.0;
        for (int i = 0; i < 6; ++i)
        {
            ShortEventBatch out;
            Room::onNote ({ p, s, accumulator }, c.note, c.velocity, 0, out);
            ASSERT_EQ (out.count, 1);
            EXPECT_EQ (out.events[0].kind, pulse);
            EXPECT_EQ (out.events[0].x, c.x);
            EXPECT_EQ (out.events[0].note, c.note);
            EXPECT_LE (std::abs (s.impulse), Room::maxImpulse);
        }
        // The bound must be reached exactly, not just respected, or pushes too weak to test it
        // would pass as well.
        EXPECT_EQ (s.impulse, c.sign * Room::maxImpulse);
    }

    // The panel's buttons: 64 pushes up with its note, 65 down, 0 as 64; other codes do nothing.
    const struct
    {
        int code, count, note;
        float x;
    } commands[] { { 0, 1, 67 + 20, 2.2f }, { 64, 1, 67 + 20, 2.2f }, { 65, 1, 55 + 20, -2.2f }, { 66, 0, -1, 0.0f } };
    for (const auto& c : commands)
    {
        Room::Parameters p;
        Room::State s;
        double accumulator = 0.0;
        ShortEventBatch out;
        // The root is added to the button's note: 67 + 20 = 87 up, 55 + 20 = 75 down.
        Room::onCommand ({ p, s, accumulator }, { .code = c.code, .root = 20 }, out);
        ASSERT_EQ (out.count, c.count) << c.code;
        if (c.count > 0)
        {
            EXPECT_EQ (out.events[0].note, c.note) << c.code;
            EXPECT_EQ (out.events[0].x, c.x) << c.code;
        }
    }
}

TEST (JunctionRoom, VoltageGateHasHysteresis)
{
    Room::Parameters p;
    p.rf = 0.0;
    p.gate = 0.3;
    Room::State s;
    const auto rising = runSteps (s, p, 4000);
    // Exactly one rise in 4000 steps: ripple in the voltage around the gate must not report again.
    EXPECT_EQ (rising.kinds.count (kindNumber (EventKind::junctionVoltageUp)), 1u);
    EXPECT_TRUE (s.gateHigh);

    // A gate moved above the present voltage clears the flag without a sound.
    auto next = p;
    next.gate = 3.0;
    double accumulator = 0.0;
    // Binding compares the present voltage with the new gate and lowers the flag itself, so the
    // steps that follow have no fall to report.
    Room::bind ({ p, s, accumulator }, next, {});
    EXPECT_FALSE (s.gateHigh);
    EXPECT_FALSE (runSteps (s, next, 2000).kinds.contains (kindNumber (EventKind::junctionVoltageDown)));
}

// Steps per second are clock times time scale over the step size: 55 / 0.045 gives 1222 whole
// steps, and 16 x 0.25 / 0.045 gives 88. At 55 x 4 it would be about 4888, so the cap of 1800
// applies.
TEST (JunctionRoom, OwnClockStepsAtItsRateUpToTheCap)
{
    const struct
    {
        double clock;
        float timeScale;
        int steps;   // in one second
    } cases[] {
        { 16.0, 1.0f, 355 },     // 16 / 0.045, whole steps
        { 55.0, 1.0f, 1222 },
        { 55.0, 4.0f, 1800 },    // capped
        { 16.0, 0.25f, 88 },
    };
    for (const auto& c : cases)
    {
        Room::Parameters p;
        p.clock = c.clock;
        Room::State s;
        RoomSampleTick sample;
        sample.dt = 1.0 / 48000.0;
        sample.timeScale = c.timeScale;
        EventBatch out;
        // The batch is emptied after each sample, since one second of events would otherwise
        // gather in it.
        for (int i = 0; i < 48000; ++i, out.count = 0)
            Room::tickSample (s, p, sample, out);
        // Model time divided by the step size recovers the number of steps taken, as the state
        // starts at time 0.
        EXPECT_NEAR (s.time / Room::stepSize (p), c.steps, 1.0) << c.clock << " x " << c.timeScale;
    }
}

// The tone reads the filtered voltage in microvolts; a lock darkens it.
TEST (JunctionRoom, ToneReadsTheDcVoltageAndDarkensWhenLocked)
{
    const struct
    {
        double filtered;
        bool locked;
        double reading;
    } cases[] { { 0.0, false, 0.0 }, { 0.5, false, 60.0 }, { -1.0, true, -120.0 } };
    auto lab = std::make_unique<Laboratory>();
    lab->setActiveRoom (JunctionRoom::index);
    for (const auto& c : cases)
    {
        auto& s = lab->states().of<JunctionRoom>();
        s.filteredVoltage = c.filtered;
        // The unlocked tone at the same voltage is the reference, so a difference in brightness
        // can come only from the lock. The readings scale by the 120 microvolt of the defaults:
        // 0.5 reads as 60.
        s.locked = false;
        const auto open = liveSoundValue (*lab, 0);
        s.locked = c.locked;
        const auto tone = liveSoundValue (*lab, 0);
        EXPECT_NEAR (tone.value, c.reading, 1e-9) << c.filtered;
        EXPECT_EQ (tone.brightness < open.brightness, c.locked) << c.filtered;
    }
}
} // namespace kinetara::test
