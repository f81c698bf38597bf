#include "rooms/MichelsonRoom.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinetara::test
{
namespace
{
    using M = MichelsonRoom;
    constexpr float tickSeconds = 1.0f / 360.0f;

    struct Heard
    {
        int bright = 0, dark = 0;
        std::vector<SoundEvent> events;
    };

    // Ticks while the mirror B offset moves from `from` to `to` in even steps (one per tick), after
    // one settling tick at `from`.
    Heard moveMirrorB (M::Parameters p, double from, double to, int ticks)
    {
        M::State s;
        Heard heard;
        for (int i = 0; i <= ticks; ++i)
        {
            p.mirrorB = (float) (from + (to - from) * i / std::max (1, ticks));
            const auto batch = M::tick (s, p, tickSeconds, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                const auto& event = batch.events[(size_t) e];
                heard.bright += event.is (EventKind::michelsonBright) ? 1 : 0;
                heard.dark += event.is (EventKind::michelsonDark) ? 1 : 0;
                heard.events.push_back (event);
            }
        }
        return heard;
    }

    // The mirror offset that puts the centre of the screen at fringe order `order`.
    double offsetForOrder (const M::Parameters& p, double order) { return order * p.wavelength / 2000.0; }
} // namespace

TEST (MichelsonRoom, FringesThatPassThePhotodiode)
{
    M::Parameters plain;
    M::Parameters noArmB;
    noArmB.ratio = 0.0f;
    M::Parameters shortCoherence;
    shortCoherence.coherence = 0.35f;
    shortCoherence.mirrorA = -1.0f;   // with mirror B near 0: the mirrors about 1 micrometre apart
    M::Parameters otherPort;
    otherPort.complementary = true;

    const struct
    {
        const char* what;
        M::Parameters p;
        double fromOrder, toOrder;
        int ticks, bright, dark;
    } cases[] {
        { "a quarter wave across a dark gate", plain, 0.3, 0.7, 40, 0, 1 },
        { "the other port hears it bright", otherPort, 0.3, 0.7, 40, 1, 0 },
        { "three fringes, slowly", plain, 0.1, 3.1, 600, 3, 3 },
        { "three fringes in one tick: one of each", plain, 0.1, 3.1, 1, 1, 1 },
        { "arm B blocked", noArmB, 0.1, 3.1, 600, 0, 0 },
        { "beyond the coherence length", shortCoherence, -0.5, 0.5, 600, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto heard = moveMirrorB (c.p, offsetForOrder (c.p, c.fromOrder), offsetForOrder (c.p, c.toOrder), c.ticks);
        EXPECT_EQ (heard.bright, c.bright);
        EXPECT_EQ (heard.dark, c.dark);
    }
}

TEST (MichelsonRoom, GateNotesFollowTheDirectionAndEventsSitAtThePhotodiode)
{
    M::Parameters p;
    p.probeX = 0.5f;
    p.probeY = -0.25f;
    p.rings = false;
    p.tilt = 0.0f;
    const auto up = moveMirrorB (p, offsetForOrder (p, 0.4), offsetForOrder (p, 1.1), 50);
    const auto down = moveMirrorB (p, offsetForOrder (p, 1.1), offsetForOrder (p, 0.4), 50);
    ASSERT_EQ (up.events.size(), 2u);
    ASSERT_EQ (down.events.size(), 2u);
    EXPECT_TRUE (up.events[0].is (EventKind::michelsonDark));
    EXPECT_EQ (up.events[0].note, 54);
    EXPECT_TRUE (up.events[1].is (EventKind::michelsonBright));
    EXPECT_EQ (up.events[1].note, 72);
    EXPECT_EQ (down.events[0].note, 74);   // bright at order 1, falling
    EXPECT_EQ (down.events[1].note, 56);
    for (const auto& e : up.events)
    {
        EXPECT_FLOAT_EQ (e.x, 1.85f);
        EXPECT_FLOAT_EQ (e.y, -0.65f);
        EXPECT_EQ (e.speed, e.energy);
        EXPECT_EQ (e.impulse, 0.0f);
    }
    // The bright fringe at order 1 has all but a trace of full visibility.
    EXPECT_NEAR (up.events[1].energy, 2.5 * M::fringeIntensity (p, 1.0).visibility + 2.7, 1e-5);
}

TEST (MichelsonRoom, VisibilityAndIntensity)
{
    M::Parameters p;
    const auto centre = M::fringeIntensity (p, 0.0);
    EXPECT_DOUBLE_EQ (centre.visibility, 1.0);
    EXPECT_DOUBLE_EQ (centre.intensity, 1.0);
    // 1/e where the optical path difference equals the coherence length.
    const double order = p.coherence * 1000.0 / p.wavelength;
    EXPECT_NEAR (M::fringeIntensity (p, order).visibility, std::exp (-1.0), 1e-12);
    p.ratio = 0.0f;
    EXPECT_DOUBLE_EQ (M::intensityAt (p, {}, 0.3, -0.7).intensity, 0.5);
    p.ratio = 0.25f;   // 2 sqrt(r) / (1 + r)
    EXPECT_NEAR (M::fringeIntensity (p, 0.0).visibility, 0.8, 1e-12);
    // Straight fringes run across x only; rings depend on the radius.
    M::Parameters straight;
    straight.rings = false;
    EXPECT_DOUBLE_EQ (M::intensityAt (straight, {}, 0.2, 0.9).order, M::intensityAt (straight, {}, 0.2, -0.4).order);
    EXPECT_DOUBLE_EQ (M::intensityAt ({}, {}, 0.6, 0.0).order, M::intensityAt ({}, {}, 0.0, -0.6).order);
}

TEST (MichelsonRoom, TheSweepMovesMirrorBAndARestartSilencesTheFirstTick)
{
    M::Parameters p;
    p.sweep = true;
    p.rate = 1.0f;
    p.amplitude = 1.2f;
    M::State s;
    s.phase = 0.25 - tickSeconds;
    M::tick (s, p, tickSeconds, 0);
    EXPECT_NEAR (M::pathDifference (p, s), 1.2, 1e-6);
    EXPECT_TRUE (s.orderValid);

    // Restarted at order 0; the mirror jumps a fringe and a half: nothing on the first tick.
    M::State fresh;
    p.sweep = false;
    p.mirrorB = (float) offsetForOrder (p, 1.5);
    EXPECT_EQ (M::tick (fresh, p, tickSeconds, 0).count, 0);
}

TEST (MichelsonRoom, ThePhotodiodeReading)
{
    M::Parameters p;
    const auto full = M::samplePhotodiode (p, {}, 3, 1.0f);
    EXPECT_TRUE (full.is (EventKind::michelsonRead));
    EXPECT_FLOAT_EQ (full.energy, 5.5f);
    EXPECT_EQ (full.note, 3 + 52 + 19);
    p.mirrorB = (float) offsetForOrder (p, 0.5);   // dark at the centre
    const auto dark = M::samplePhotodiode (p, {}, 0, 0.0f);
    EXPECT_NEAR (dark.energy, 2.5 * 0.6, 2e-3);   // the coherence leaves a trace of light
    EXPECT_EQ (dark.note, 52);
}

TEST (MichelsonRoom, SnapshotBlockStoresADriftedPhaseInRange)
{
    M::State s { 1.0, -12.25, true };
    StateWriter writer;
    writer.record (s, stateFormatVersion);
    ASSERT_TRUE (writer.ok);
    M::State read;
    const auto blob = writer.getData();
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (read.phase, 0.0);
    EXPECT_EQ (read.order, -12.25);
    EXPECT_TRUE (read.orderValid);

    StateWriter raw;
    raw.writeDouble (0.5);
    raw.writeDouble (50.5);   // an order beyond any the room can reach
    raw.writeBool (true);
    const auto rawBlob = raw.getData();
    StateReader refused (rawBlob);
    M::State ignored;
    EXPECT_FALSE (refused.record (ignored, stateFormatVersion));
}
} // namespace kinetara::test
