/*
 * Tests a pair of coupled chambers from their normal modes to the audible output. configure turns
 * the parameters into modes, resonatorCoefficients turns those into per-sample coefficients for
 * one step length, excite kicks the phasors and reports events, and renderSample turns and damps
 * the phasors. That order matters, since default parameters hold zeroed modes and ring at nothing.
 * The first cases call these functions directly, while the binding and monitor cases let
 * RoomFixture do the same work through a running Laboratory.
 */
#include "rooms/HelmholtzRoom.h"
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
    // Held as plain numbers because events carry their kind as one, and it serves as the key in
    // the maps below.
    constexpr int chamberA = kindNumber (EventKind::helmholtzA), chamberB = kindNumber (EventKind::helmholtzB),
                  lower = kindNumber (EventKind::helmholtzLow), upper = kindNumber (EventKind::helmholtzHigh),
                  bridge = kindNumber (EventKind::helmholtzExchange);
    constexpr double step = 1.0 / 48000.0;

    // Fills in the derived fields that the binding and the render otherwise supply. Modes come
    // first because the coefficients are made from them, and resonatorStep records the step length
    // they are good for.
    HelmholtzRoom::Parameters configured (HelmholtzRoom::Parameters p)
    {
        p.modes = HelmholtzRoom::configure (p);
        p.resonators = HelmholtzRoom::resonatorCoefficients (p.modes, (double) p.quality, step);
        p.resonatorStep = step;
        return p;
    }

    // Keyed by kind, so order is lost and a second event of the same kind would replace the first.
    std::map<int, float> energiesOf (const EventBatch& batch)
    {
        std::map<int, float> heard;
        for (int e = 0; e < batch.count; ++e)
            heard[batch.events[(size_t) e].kind] = batch.events[(size_t) e].energy;
        return heard;
    }

    // The length of the phasor, whatever its phase, so a kick of either sign measures the same.
    double magnitude (const HelmholtzRoom::Phasor& z) { return std::hypot (z[0], z[1]); }
} // namespace

TEST (HelmholtzRoom, NormalModesOfThePair)
{
    const struct
    {
        const char* what;
        HelmholtzRoom::Parameters p;
        double lowHz, upHz;
        // The leading 0.0 fills the frequency slot and is not compared; the frequencies are
        // checked through lowHz and upHz, where 0 means no check.
        HelmholtzRoom::Mode low, up;
        double ratioA, ratioB;
    } cases[] {
        { "equal volumes: in phase and out of phase", {}, 147.1, 179.5, { 0.0, 0.7071068, 0.7071068 }, { 0.0, 0.7071068, -0.7071068 }, 1.0, 1.0 },
        { "bridge closed: two single chambers", { .volumeA = 2.0f, .connected = false }, 0.0, 0.0, { 0.0, 1.0, 0.0 }, { 0.0, 0.0, -1.0 },
          0.7071068, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto m = HelmholtzRoom::configure (c.p);
        // Frequencies are given only for the coupled pair; the closed pair is checked by its ratio
        // at the end.
        if (c.lowHz > 0.0)
        {
            EXPECT_NEAR (HelmholtzRoom::dampedFrequency (m.lower, c.p.quality), c.lowHz, 0.05);
            EXPECT_NEAR (HelmholtzRoom::dampedFrequency (m.upper, c.p.quality), c.upHz, 0.05);
        }
        EXPECT_NEAR (m.lower.a, c.low.a, 1e-6);
        EXPECT_NEAR (m.lower.b, c.low.b, 1e-6);
        EXPECT_NEAR (m.upper.a, c.up.a, 1e-6);
        EXPECT_NEAR (m.upper.b, c.up.b, 1e-6);
        // Each ratio is one over the square root of the chamber's volume: 1 / sqrt (2) = 0.7071
        // for the doubled chamber A.
        EXPECT_NEAR (m.ratioA, c.ratioA, 1e-6);
        EXPECT_NEAR (m.ratioB, c.ratioB, 1e-6);
        EXPECT_EQ (m.bridge > 0.0, c.p.connected);
    }
    // Closed, each chamber rings on its own: the larger one lower, by the square root of the volumes.
    const auto closed = HelmholtzRoom::configure ({ .volumeA = 2.0f, .connected = false });
    // With the bridge closed, the lower mode is the larger chamber A alone and the upper one is B
    // alone.
    EXPECT_NEAR (closed.upper.w / closed.lower.w, std::sqrt (2.0), 1e-9);
}

TEST (HelmholtzRoom, StrikesReportTheChamberTheModesAndTheBridge)
{
    const struct
    {
        const char* what;
        HelmholtzRoom::Parameters p;
        int drive;
        // An event's energy runs as 0.8 + 7.2 * share. A chamber strike gives each mode a share of
        // 0.7071, so 5.89; a mode struck directly has a share of 1, so 8. With the bridge closed,
        // A has no share in the upper mode, which then sends no event at all.
        std::map<int, float> heard;
    } cases[] {
        { "chamber A", {}, 0, { { chamberA, 8.0f }, { lower, 0.8f + 7.2f * 0.7071068f }, { upper, 0.8f + 7.2f * 0.7071068f }, { bridge, 8.0f } } },
        // The bridge takes the size of the difference: B gives the same as A.
        { "chamber B", {}, 1, { { chamberB, 8.0f }, { lower, 0.8f + 7.2f * 0.7071068f }, { upper, 0.8f + 7.2f * 0.7071068f }, { bridge, 8.0f } } },
        { "the in-phase mode moves no air through the bridge", {}, 2, { { lower, 8.0f } } },
        { "the out-of-phase mode does", {}, 3, { { upper, 8.0f }, { bridge, 8.0f } } },
        { "bridge closed: no bridge event", { .connected = false }, 0, { { chamberA, 8.0f }, { lower, 8.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = configured (c.p);
        HelmholtzRoom::State s;
        const auto heard = energiesOf (HelmholtzRoom::excite (s, p.modes, c.drive, 1.0f, 0));
        // The sizes are compared first, so an unexpected extra event fails as surely as a missing
        // one.
        ASSERT_EQ (heard.size(), c.heard.size());
        for (const auto& [kind, energy] : c.heard)
            EXPECT_NEAR (heard.at (kind), energy, 1e-4) << kind;
        EXPECT_EQ (s.lastDrive, c.drive);
        EXPECT_EQ (s.sinceStrike, 0.0);
    }

    // Notes: chamber A at root + 60, the modes at their own pitch (147 Hz is D3, 179.5 Hz F3 + 0.48).
    const auto p = configured ({});
    // Root 3 shifts every note by three. The upper mode lies at 53.48 on the note scale and goes
    // to the nearest whole note, 53. Events come in a fixed order: chamber, lower mode, upper
    // mode, bridge.
    HelmholtzRoom::State s;
    const auto batch = HelmholtzRoom::excite (s, p.modes, 0, 1.0f, 3);
    EXPECT_EQ (batch.events[0].note, 63);
    EXPECT_EQ (batch.events[1].note, 3 + 50);
    EXPECT_EQ (batch.events[2].note, 3 + 53);
    EXPECT_EQ (batch.events[3].note, 3 + 72);
    for (int e = 0; e < batch.count; ++e)
        EXPECT_EQ (batch.events[(size_t) e].speed, 0.0f);
}

TEST (HelmholtzRoom, NotesAndCommandsChooseTheDrive)
{
    // Strength is 0.2 + 0.8 * velocity, so a velocity of 0 still strikes at 0.2 and 0.5 gives 0.6.
    // Notes 61, 55 and 57 choose chamber B and the two modes; the others here fall to chamber A.
    const struct
    {
        int note;
        float velocity;
        int drive;
        float strength;
    } notes[] { { 60, 1.0f, 0, 1.0f }, { 61, 0.0f, 1, 0.2f }, { 55, 0.5f, 2, 0.6f }, { 57, 1.0f, 3, 1.0f }, { 0, 1.0f, 0, 1.0f } };
    auto p = configured ({});
    for (const auto& c : notes)
    {
        HelmholtzRoom::State s;
        double shared = 0.0;
        ShortEventBatch out;
        HelmholtzRoom::onNote ({ p, s, shared }, c.note, c.velocity, 0, out);
        EXPECT_EQ (s.lastDrive, c.drive) << c.note;
        // A chamber strike is split between the modes by their shape, 0.7071 each, while a mode
        // drive puts its whole strength into one phasor. Note 61 at velocity 0 thus leaves 0.2 *
        // 0.7071 = 0.141 in the lower one.
        const double kicked = c.drive < 2 ? c.strength * 0.7071068 : c.strength;
        EXPECT_NEAR (magnitude (s.phasors[c.drive == 3 ? 1 : 0]), kicked, 1e-6) << c.note;
    }
    // Codes 41 to 44 stand for drives 0 to 3, and code 0 strikes chamber A. The neighbours 40 and
    // 45, and code 1, must leave lastDrive at its initial -1 and send nothing.
    const struct
    {
        int code, drive;
    } commands[] { { 0, 0 }, { 41, 0 }, { 42, 1 }, { 43, 2 }, { 44, 3 }, { 40, -1 }, { 45, -1 }, { 1, -1 } };
    for (const auto& c : commands)
    {
        HelmholtzRoom::State s;
        double shared = 0.0;
        ShortEventBatch out;
        HelmholtzRoom::onCommand ({ p, s, shared }, RoomCommand { .code = c.code }, out);
        EXPECT_EQ (s.lastDrive, c.drive) << c.code;
        EXPECT_EQ (out.count > 0, c.drive >= 0) << c.code;
    }
}

TEST (HelmholtzRoom, PhasorsRingDownAndStayBounded)
{
    auto p = configured ({});
    HelmholtzRoom::State s;
    // With no sample rendered in between, the kicks add up in the same phase and would reach 10
    // without the cap.
    for (int i = 0; i < 10; ++i)
        HelmholtzRoom::excite (s, p.modes, 2, 1.0f, 0);
    EXPECT_NEAR (magnitude (s.phasors[0]), HelmholtzRoom::amplitudeCap, 1e-12);

    // One second at Q 30: the lower mode decays by exp (-w / 2Q).
    const double start = magnitude (s.phasors[0]);
    double peak = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        const auto pressures = HelmholtzRoom::renderSample (s, p.modes, p.resonators, step);
        peak = std::max (peak, std::abs (pressures.a));
    }
    EXPECT_NEAR (magnitude (s.phasors[0]) / start, std::exp (-p.modes.lower.w / 60.0), 1e-6);
    // The first crest, a quarter period in, at the lower mode's shape at A.
    EXPECT_NEAR (peak, start * 0.7071068 * std::exp (-p.modes.lower.w / 60.0 * std::numbers::pi / (2.0 * p.modes.lower.w)), 1e-3);
    // Time since the strike is summed sample by sample, so it is compared with a small tolerance
    // for rounding.
    EXPECT_NEAR (s.sinceStrike, 1.0, 1e-9);

    // The floor sets a spent phasor to zero rather than leaving a denormal tail.
    s.phasors[0] = { 5e-11, 0.0 };
    HelmholtzRoom::renderSample (s, p.modes, p.resonators, step);
    EXPECT_EQ (s.phasors[0], (HelmholtzRoom::Phasor {}));

    // A mode beyond 0.88 pi per sample turns but is not heard.
    const auto coarse = HelmholtzRoom::resonatorCoefficients (p.modes, 30.0, 2.8 / p.modes.upper.w);
    EXPECT_TRUE (coarse.lower.valid);
    EXPECT_FALSE (coarse.upper.valid);
    HelmholtzRoom::State up;
    // Drive 3 kicks the upper mode alone, so the silence can only come from its invalid resonator,
    // while its phasor must go on losing amplitude.
    HelmholtzRoom::excite (up, p.modes, 3, 1.0f, 0);
    const auto silent = HelmholtzRoom::renderSample (up, p.modes, coarse, 2.8 / p.modes.upper.w);
    EXPECT_EQ (silent.a, 0.0);
    EXPECT_LT (magnitude (up.phasors[1]), 1.0);
}

TEST (HelmholtzRoom, MicrophoneAndResponse)
{
    const auto p = configured ({ .pickup = 0.0f });
    // At the centre of equal chambers the upper mode cancels.
    EXPECT_NEAR (HelmholtzRoom::modeAmplitudeAt (p.modes, 1, 0.0), 0.0, 1e-12);
    // Pickup 0 averages the two pressures and -1 hears chamber A alone, so the opposite pressures
    // give 0 and then 0.3.
    EXPECT_NEAR (HelmholtzRoom::microphoneMix ({ 0.3, -0.3 }, 0.0), 0.0, 1e-15);
    EXPECT_NEAR (HelmholtzRoom::microphoneMix ({ 0.3, -0.3 }, -1.0), 0.3, 1e-15);

    const double fLow = p.modes.lower.w / (2.0 * std::numbers::pi);
    const struct
    {
        const char* what;
        int drive;
        double frequency;
        // True where the response must vanish. The check below uses a threshold of 1e-9, since
        // cancelling modes can leave a rounding remainder.
        bool zero;
    } cases[] {
        { "no drive yet: flat", -1, fLow, true },
        { "the upper mode at the centre", 3, p.modes.upper.w / (2.0 * std::numbers::pi), true },
        { "the lower mode at its peak", 2, fLow, false },
        { "a chamber strike at 0 Hz", 0, 0.0, false },
    };
    for (const auto& c : cases)
    {
        const double r = HelmholtzRoom::responseAt (p, c.drive, c.frequency);
        EXPECT_TRUE (std::isfinite (r)) << c.what;
        EXPECT_EQ (r < 1e-9, c.zero) << c.what << " " << r;
    }
    // Zeroed modes, as a constructed default holds: no response, nothing non-finite.
    EXPECT_EQ (HelmholtzRoom::responseAt (HelmholtzRoom::Parameters {}, 0, 0.0), 0.0);
}

// A quality change remakes only the resonators; the render makes them for the next sample.
TEST (HelmholtzRoom, TheBindingRemakesModesOrOnlyTheResonators)
{
    RoomFixture room (HelmholtzRoom::index);
    const std::array<TimedNote, 1> strike { { { 60, 0.0 } } };
    room.run (0.1, strike);
    const auto& lab = room.laboratory();
    // A reference to the live parameters, so later checks see what the binding has written. The
    // modes and the pole are copied to keep the earlier values.
    const auto& p = lab.parameters<HelmholtzRoom>();
    const auto modes = p.modes;
    EXPECT_GT (modes.lower.w, 0.0);
    EXPECT_DOUBLE_EQ (p.resonatorStep, 1.0 / RoomFixture::rate);
    const auto pole = p.resonators.lower.re;

    room.set (param::helmholtzQuality, 90.0f);
    // A short run, because a set parameter reaches the room only while blocks are processed.
    room.run (0.02);
    // Exact equality shows that the modes were left alone, not remade to nearly the same value.
    EXPECT_EQ (p.modes.lower.w, modes.lower.w);
    EXPECT_NE (p.resonators.lower.re, pole);
    EXPECT_DOUBLE_EQ (p.resonatorStep, 1.0 / RoomFixture::rate);

    room.set (param::helmholtzVolumeB, 2.0f);
    room.run (0.02);
    // More volume in either chamber lowers the pair's lower mode.
    EXPECT_LT (p.modes.lower.w, modes.lower.w);

    // Run off: the phasors hold.
    room.set (param::run, 0.0f);
    room.run (0.02);
    // Taken after a run with the switch already off, so samples still rendered before it took
    // effect are not counted as a change.
    const auto held = lab.states().of<HelmholtzRoom>().phasors;
    room.run (0.1);
    EXPECT_EQ (lab.states().of<HelmholtzRoom>().phasors, held);
}

// The monitor adds the microphone's pressure to the output: the lower mode louder than the upper
// at the default balance, and nothing once it is off.
TEST (HelmholtzRoom, TheMonitorIsHeard)
{
    float peaks[2] {};
    for (const bool monitor : { true, false })
    {
        RoomFixture room (HelmholtzRoom::index);
        room.set (param::helmholtzMonitor, monitor ? 1.0f : 0.0f);
        // With every event sound of the room switched off, whatever remains in the output comes
        // from the monitor.
        for (const auto kind : { param::evtHelmholtzA, param::evtHelmholtzB, param::evtHelmholtzLow, param::evtHelmholtzHigh,
                                 param::evtHelmholtzExchange })
            room.set (kind, 0.0f);
        const std::array<TimedNote, 1> strike { { { 60, 0.1 } } };
        const auto run = room.run (0.5, strike);
        EXPECT_TRUE (run.audioFinite);
        peaks[monitor ? 0 : 1] = run.peak;
    }
    EXPECT_GT (peaks[0], 0.01f);
    EXPECT_LT (peaks[0], 0.94f);
    // Exact silence, which also proves that the switches above really muted the events.
    EXPECT_EQ (peaks[1], 0.0f);
}

TEST (HelmholtzRoom, SnapshotBlockRoundTripsAndBringsStrayPhasorsToTheCap)
{
    const auto p = configured ({});
    HelmholtzRoom::State s;
    HelmholtzRoom::excite (s, p.modes, 0, 1.0f, 0);
    // Rendering turns the phasors away from their starting phase, so both of their parts are put
    // to the test in the block.
    for (int i = 0; i < 1000; ++i)
        HelmholtzRoom::renderSample (s, p.modes, p.resonators, step);

    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    HelmholtzRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (read.phasors, s.phasors);
    StateWriter again;
    again.record (read, stateFormatVersion);
    EXPECT_EQ (again.getData(), blob);

    // A phasor past the cap is stored at 1.401.
    HelmholtzRoom::State loud;
    // Length 5, far past the cap. An excess amplitude is brought back and the write succeeds,
    // unlike the bad drive below, which has no nearest meaning and is refused.
    loud.phasors[1] = { 3.0, 4.0 };
    StateWriter clamped;
    ASSERT_TRUE (clamped.record (loud, stateFormatVersion));
    HelmholtzRoom::State back;
    const auto stored = clamped.getData();
    StateReader r (stored);
    ASSERT_TRUE (r.record (back, stateFormatVersion));
    EXPECT_NEAR (magnitude (back.phasors[1]), 1.401, 1e-12);

    HelmholtzRoom::State stray;
    // Drives run from 0 to 3, with -1 for none yet, so 4 is the first value no strike can leave
    // behind.
    stray.lastDrive = 4;
    StateWriter refused;
    EXPECT_FALSE (refused.record (stray, stateFormatVersion));
}
} // namespace kinetara::test
