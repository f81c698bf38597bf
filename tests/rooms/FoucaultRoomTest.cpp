#include "rooms/FoucaultRoom.h"
#include "rooms/Laboratory.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float tickSeconds = 1.0f / 360.0f;

    struct Timed
    {
        SoundEvent event;
        int tick;
    };

    std::vector<Timed> swing (FoucaultRoom::State& s, const FoucaultRoom::Parameters& p, double seconds)
    {
        std::vector<Timed> events;
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = FoucaultRoom::tick (s, p, tickSeconds, 0);
            for (int e = 0; e < batch.count; ++e)
                events.push_back ({ batch.events[(size_t) e], i });
        }
        return events;
    }

    std::vector<Timed> ofKind (const std::vector<Timed>& events, EventKind kind)
    {
        std::vector<Timed> kept;
        for (const auto& e : events)
            if (e.event.is (kind))
                kept.push_back (e);
        return kept;
    }
} // namespace

// At the equator the plane stands still: no gate, and the turnarounds alternate between the far
// end (the first, half a swing in) and the release bearing. The first knocks the peg opposite the
// release, the second the release peg, and no other peg falls.
TEST (FoucaultRoom, AtTheEquatorTheFarPegFallsFirstThenTheReleasePeg)
{
    FoucaultRoom::Parameters p;
    p.latitude = 0.0f;
    p.pegs = 16;
    p.amplitude = 10.0f;
    FoucaultRoom::State s;
    EXPECT_TRUE (swing (s, p, 1.0).empty());   // at rest

    const double onPeg = 360.0 * 3.0 / 16.0;
    const auto release = FoucaultRoom::releaseBob (s, onPeg, p.amplitude, 0);
    EXPECT_TRUE (release.is (EventKind::foucaultRelease));
    const auto events = swing (s, p, 40.0);

    EXPECT_TRUE (ofKind (events, EventKind::foucaultGate).empty());
    const auto pegs = ofKind (events, EventKind::foucaultPeg);
    ASSERT_EQ (pegs.size(), 2u);
    EXPECT_EQ (pegs[0].event.note, 48 + 11);   // peg 11, opposite peg 3
    EXPECT_EQ (pegs[1].event.note, 48 + 3);
    EXPECT_LT (pegs[0].tick, pegs[1].tick);
    EXPECT_EQ (s.knockedPegs, (1u << 3) | (1u << 11));
    const auto d = FoucaultRoom::swingDirection (11.0 / 16.0);
    EXPECT_NEAR (pegs[0].event.x, d[0] * 0.625f * 3.6f, 1e-5f);
    EXPECT_NEAR (pegs[0].event.y, d[1] * 0.625f * 3.6f, 1e-5f);
}

// Without the time lapse: the small-angle period of a 67 m cable, the first centre crossing a
// quarter and the first (far) turnaround half a period after the release.
TEST (FoucaultRoom, The67MetreCableSwingsIn16Point42Seconds)
{
    FoucaultRoom::Parameters p;
    p.lapse = false;
    EXPECT_NEAR (FoucaultRoom::swingPeriod (p), 16.42, 0.005);

    FoucaultRoom::State s;
    FoucaultRoom::releaseBob (s, -45.0, 9.5f, 0);
    const auto events = swing (s, p, 9.0);
    const auto centres = ofKind (events, EventKind::foucaultCentre);
    const auto turns = ofKind (events, EventKind::foucaultTurn);
    ASSERT_EQ (centres.size(), 1u);
    ASSERT_EQ (turns.size(), 1u);
    const double period = FoucaultRoom::swingPeriod (p);
    EXPECT_NEAR ((centres[0].tick + 1) / 360.0, period / 4.0, 1.0 / 360.0);
    EXPECT_NEAR ((turns[0].tick + 1) / 360.0, period / 2.0, 1.0 / 360.0);
    EXPECT_EQ (centres[0].event.note, 66);
    EXPECT_EQ (turns[0].event.note, 56);
}

// Where the pegs stay standing, and the gate: at its rim point, twice a turn of the plane, with
// the southern note below the equator.
TEST (FoucaultRoom, PegsNeedASwingOfSevenAndAHalfDegreesAndTheGateSoundsTwiceATurn)
{
    struct Case
    {
        const char* what;
        int pegs;
        float amplitude;
        bool knocks;
    };
    const Case cases[] { { "no pegs", 0, 12.0f, false }, { "a small swing", 16, 7.4f, false }, { "just enough", 16, 7.5f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FoucaultRoom::Parameters p;
        p.latitude = 0.0f;
        p.pegs = c.pegs;
        FoucaultRoom::State s;
        FoucaultRoom::releaseBob (s, 0.0, c.amplitude, 0);
        EXPECT_EQ (ofKind (swing (s, p, 20.0), EventKind::foucaultPeg).empty(), ! c.knocks);
    }

    for (const float latitude : { 90.0f, -90.0f })
    {
        SCOPED_TRACE (latitude);
        FoucaultRoom::Parameters p;
        p.latitude = latitude;
        p.lapseRate = 6.0f;
        p.gate = 30.0f;
        FoucaultRoom::State s;
        FoucaultRoom::releaseBob (s, -45.0, 9.5f, 0);
        // One whole turn of the plane.
        const auto gates = ofKind (swing (s, p, FoucaultRoom::siderealDay / 6.0), EventKind::foucaultGate);
        ASSERT_EQ (gates.size(), 2u);
        const auto d = FoucaultRoom::swingDirection (30.0 / 360.0);
        for (const auto& g : gates)
        {
            EXPECT_NEAR (g.event.x, d[0] * 3.6f, 1e-5f);
            EXPECT_NEAR (g.event.y, d[1] * 3.6f, 1e-5f);
            EXPECT_EQ (g.event.note, latitude > 0.0f ? 77 : 70);
        }
    }
}

// Notes turn the release by 30 degrees a semitone, an octave coming back round; code 0 is note 60
// at full velocity. A change of the peg count stands the pegs up, unless a restored state is kept.
TEST (FoucaultRoom, NotesTurnTheReleaseAndAPegCountChangeStandsThePegsUp)
{
    auto lab = std::make_unique<Laboratory>();
    lab->setActiveRoom (FoucaultRoom::index);
    auto& s = lab->states().of<FoucaultRoom>();
    auto& p = lab->parameters<FoucaultRoom>();
    const double heading = p.heading / 360.0;

    const struct
    {
        int note;
        double turns;
    } notes[] { { 60, 0.0 }, { 61, 30.0 / 360.0 }, { 72, 0.0 }, { 66, 0.5 } };
    for (const auto& n : notes)
    {
        lab->states().sharedAccumulator = 0.5;
        const auto out = lab->handleNote (n.note, 1.0f, 0);
        ASSERT_EQ (out.count, 1);
        EXPECT_EQ (lab->states().sharedAccumulator, 0.0);
        const double turned = s.releasePlane - heading - n.turns;
        EXPECT_NEAR (turned - std::round (turned), 0.0, 1e-9) << n.note;
        EXPECT_LE (std::abs (s.releasePlane), 0.5);
    }
    lab->handleNote (60, 0.0f, 0);
    EXPECT_FLOAT_EQ (s.amplitude, 0.55f * p.amplitude);
    ASSERT_EQ (lab->handleCommand ({ 0 }).count, 1);
    EXPECT_FLOAT_EQ (s.amplitude, p.amplitude);
    EXPECT_NEAR (s.releasePlane, heading, 1e-9);
    EXPECT_EQ (lab->handleCommand ({ 3 }).count, 0);

    const RoomRefs<FoucaultRoom> refs { p, s, lab->states().sharedAccumulator };
    for (const bool keep : { true, false })
    {
        s.knockedPegs = 0b1010;
        auto next = p;
        next.pegs = p.pegs + 1;
        EXPECT_FALSE (FoucaultRoom::bind (refs, next, { .entered = false, .keepState = keep }));
        EXPECT_EQ (s.knockedPegs, keep ? 0b1010u : 0u) << keep;
        // The same count again leaves the pegs as they are.
        s.knockedPegs = 0b1010;
        EXPECT_FALSE (FoucaultRoom::bind (refs, p, {}));
        EXPECT_EQ (s.knockedPegs, 0b1010u);
    }
    EXPECT_TRUE (FoucaultRoom::bind (refs, p, { .entered = true }));
}

// The snapshot block: a swinging pendulum round-trips; what no live state can hold is refused.
TEST (FoucaultRoom, SnapshotBlockKeepsASwingAndRefusesWhatCannotBe)
{
    FoucaultRoom::Parameters p;
    FoucaultRoom::State s;
    FoucaultRoom::releaseBob (s, 180.0, 11.0f, 0);
    swing (s, p, 13.0);
    ASSERT_NE (s.knockedPegs, 0u);

    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto block = writer.stream.getMemoryBlock();
    StateReader reader (block);
    FoucaultRoom::State read;
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (read.swingPhase, s.swingPhase);
    EXPECT_EQ (read.planePhase, s.planePhase);
    EXPECT_EQ (read.releasePlane, s.releasePlane);
    EXPECT_EQ (read.hours, s.hours);
    EXPECT_EQ (read.knockedPegs, s.knockedPegs);
    EXPECT_EQ (read.amplitude, s.amplitude);
    EXPECT_TRUE (read.released);

    struct Case
    {
        const char* what;
        double releasePlane;
        std::uint32_t pegs;
        float amplitude;
    };
    const Case refused[] { { "release plane past a half turn", 0.7, 0, 9.0f },
                           { "a peg beyond the ring", 0.1, 1u << 24, 9.0f },
                           { "a swing past the rim", 0.1, 0, 12.5f } };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryOutputStream raw;
        raw.writeDouble (0.3);
        raw.writeDouble (4.2);
        raw.writeDouble (c.releasePlane);
        raw.writeDouble (1.5);
        raw.writeInt64 (c.pegs);
        raw.writeFloat (c.amplitude);
        raw.writeBool (true);
        const auto bad = raw.getMemoryBlock();
        StateReader badReader (bad);
        FoucaultRoom::State out;
        EXPECT_FALSE (badReader.record (out, stateFormatVersion));
    }
}
} // namespace kinetara::test
