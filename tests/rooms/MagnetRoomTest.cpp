/*
 * Tests the magnet room, where a launch computes a particle's whole track at once and the ticks
 * then reveal it, sounding its layer hits, circle fit and exit. Most tests call launchParticle and
 * then run on bare records; others send notes and commands through the laboratory. Tracks live in
 * a ring of slots that trackHead walks through, and each keeps its launch inputs, so that a stored
 * track can be rebuilt from them and give the same numbers.
 */
#include "rooms/Laboratory.h"
#include "rooms/MagnetRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    // Heading is in degrees here, while a track keeps it in radians. launchParticle takes a
    // heading of its own, so the one in the record matters only for launches by note or command.
    MagnetRoom::Parameters magnet (int species, float field, float momentum, float heading = 0.0f)
    {
        MagnetRoom::Parameters p;
        p.species = species;
        p.field = field;
        p.momentum = momentum;
        p.heading = heading;
        return p;
    }

    // Ticks for `seconds`, collecting every event.
    std::vector<SoundEvent> run (MagnetRoom::State& s, const MagnetRoom::Parameters& p, double seconds)
    {
        std::vector<SoundEvent> events;
        // Rounding, not truncation, so that a product just under a whole number does not lose a
        // tick.
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = MagnetRoom::tick (s, p, dt, 0);
            events.insert (events.end(), batch.events.begin(), batch.events.begin() + batch.count);
        }
        return events;
    }

    int countOf (const std::vector<SoundEvent>& events, EventKind kind)
    {
        int n = 0;
        // Adds one for each event whose number matches the kind.
        for (const auto& e : events)
            n += e.kind == kindNumber (kind) ? 1 : 0;
        return n;
    }

    juce::MemoryBlock written (MagnetRoom::State& s)
    {
        // Gives the state's encoded bytes, so two states can be compared as a whole. A refused
        // record shows up as a failed expectation here.
        StateWriter writer;
        writer.record (s, stateFormatVersion);
        EXPECT_TRUE (writer.ok);
        return writer.getData();
    }
} // namespace

TEST (MagnetRoom, TracksByFieldAndSpecies)
{
    // Field 0: a straight line from the centre crosses every layer once and leaves at the edge.
    {
        MagnetRoom::State s;
        // The field is small but not zero; a field this weak is treated as none, which is why the
        // curvature below is exactly 0.
        const auto p = magnet (0, 0.0004f, 68.0f, 30.0f);
        MagnetRoom::launchParticle (s, p, 0.0f, 0.0f, 30.0, 60, 1.0f);
        const auto& t = s.tracks[0];
        EXPECT_EQ (t.curvature, 0.0);
        // Asserted before the loop, which reads four hits. From the centre, a straight path
        // reaches each layer after exactly that layer's radius.
        ASSERT_EQ (t.hitCount, 4);
        for (int layer = 0; layer < 4; ++layer)
        {
            EXPECT_EQ (t.hits[(size_t) layer].layer, layer);
            EXPECT_NEAR (t.hits[(size_t) layer].pathLength, MagnetRoom::layerRadii[(size_t) layer], 1e-9);
        }
        EXPECT_TRUE (t.exited);
        // The chamber's edge lies 0.78 from the centre.
        EXPECT_NEAR (t.length, 0.78, 1e-9);

        const auto events = run (s, p, 2.0);
        // Four hits give three layer events, and the way out is heard once, as the exit.
        EXPECT_EQ (countOf (events, EventKind::magnetLayer), 3);
        EXPECT_EQ (countOf (events, EventKind::magnetExit), 1);
        // A straight line has no circle to fit.
        EXPECT_EQ (countOf (events, EventKind::magnetFit), 0);
        const auto& exit = events.back();
        // Event positions are five times the track's coordinates: 0.78 * 5 = 3.9. The angle is the
        // launch heading of 30 degrees, pi / 6.
        EXPECT_NEAR (std::hypot (exit.x, exit.y), 3.9, 1e-4);
        EXPECT_NEAR (std::atan2 (exit.y, exit.x), std::numbers::pi / 6.0, 1e-5);
    }

    // A slow alpha in a strong field curls inside the inner layer: a whole silent turn, then it
    // fades out and its slot empties 5 s after it was drawn.
    {
        MagnetRoom::State s;
        const auto p = magnet (3, 1.65f, 8.0f);
        MagnetRoom::launchParticle (s, p, 0.0f, 0.0f, 0.0, 60, 1.0f);
        const auto& t = s.tracks[0];
        EXPECT_EQ (t.hitCount, 0);
        // The path is cut after one full circumference, 2 pi times the radius, where the radius is
        // 1 / |curvature|.
        EXPECT_NEAR (t.length, 2.0 * std::numbers::pi / std::abs (t.curvature), 1e-12);
        EXPECT_TRUE (run (s, p, 1.0).empty());
        EXPECT_EQ (t.shownLength, t.length);
        EXPECT_TRUE (t.live());
        // The track was fully drawn within the first second, so these 5 s take it past its fading
        // time wherever in that second the drawing ended.
        run (s, p, 5.0);
        EXPECT_FALSE (t.live());
    }
}

TEST (MagnetRoom, PairsAreMirrorTracksWithTheirOwnNotes)
{
    MagnetRoom::State s;
    const auto p = magnet (4, 0.35f, 68.0f);
    // Species 4 launches two tracks with one call, an electron (species 0) and then a positron
    // (species 1), and returns one event for each. The notes are 60 + 48 = 108 and 60 + 55 = 115.
    const auto batch = MagnetRoom::launchParticle (s, p, 0.1f, -0.2f, 20.0, 60, 0.5f);
    ASSERT_EQ (batch.count, 2);
    EXPECT_EQ (batch.events[0].note, 60 + 48);
    EXPECT_EQ (batch.events[1].note, 60 + 55);
    EXPECT_FLOAT_EQ (batch.events[0].energy, 1.7f);
    // The same factor of five as for the exit: 0.1 becomes 0.5 and -0.2 becomes -1.0.
    EXPECT_FLOAT_EQ (batch.events[0].x, 0.5f);
    EXPECT_FLOAT_EQ (batch.events[0].y, -1.0f);

    const auto& electron = s.tracks[0];
    const auto& positron = s.tracks[1];
    EXPECT_EQ (electron.species, 0);
    EXPECT_EQ (positron.species, 1);
    EXPECT_EQ (electron.curvature, -positron.curvature);
    // Mirrored about the injection line: equal distances along it, opposite sides of it.
    const auto along = direction (20.0 * std::numbers::pi / 180.0);
    for (const double l : { 0.1, 0.3, 0.5 })
    {
        const auto a = MagnetRoom::arcPoint (electron, l), b = MagnetRoom::arcPoint (positron, l);
        // Offsets are taken from the start point, because the injection line passes through it and
        // not through the centre.
        const double ax = a.x - electron.startX, ay = a.y - electron.startY;
        const double bx = b.x - positron.startX, by = b.y - positron.startY;
        // The dot product with the line's direction gives the distance along it, equal for both
        // particles. The cross product on the next line gives the signed distance from it, which
        // must change sign.
        EXPECT_NEAR (ax * along.x + ay * along.y, bx * along.x + by * along.y, 1e-9);
        EXPECT_NEAR (ax * along.y - ay * along.x, -(bx * along.y - by * along.x), 1e-9);
    }
}

TEST (MagnetRoom, InjectionsFillTheRingAndRefuseTheEdge)
{
    MagnetRoom::State s;
    const auto p = magnet (0, 0.35f, 68.0f);
    // The ring has twelve slots, so twelve launches bring the head round to 0. The thirteenth
    // overwrites slot 0, the oldest, and slot 1 still holds the second launch at 10 degrees.
    for (int k = 0; k < 12; ++k)
        MagnetRoom::launchParticle (s, p, 0.0f, 0.0f, 10.0 * k, 60, 1.0f);
    EXPECT_EQ (s.trackHead, 0);
    MagnetRoom::launchParticle (s, p, 0.0f, 0.0f, 90.0, 60, 1.0f);
    EXPECT_EQ (s.trackHead, 1);
    EXPECT_NEAR (s.tracks[0].heading, std::numbers::pi / 2.0, 1e-12);
    EXPECT_NEAR (s.tracks[1].heading, 10.0 * std::numbers::pi / 180.0, 1e-12);

    // A start at 0.779 from the centre is refused and one at 0.778 is accepted, so the limit lies
    // just inside the edge at 0.78. NaN has to be refused too, although comparisons with it are
    // false. A refusal returns no events and uses up no slot.
    for (const auto& [x, y] : { std::pair { 0.779f, 0.0f }, { 0.0f, -0.8f }, { std::nanf (""), 0.0f } })
    {
        const auto before = s.trackHead;
        EXPECT_EQ (MagnetRoom::launchParticle (s, p, x, y, 0.0, 60, 1.0f).count, 0) << x << ", " << y;
        EXPECT_EQ (s.trackHead, before);
    }
    EXPECT_EQ (MagnetRoom::launchParticle (s, p, 0.0f, -0.778f, 0.0, 60, 1.0f).count, 1);
}

TEST (MagnetRoom, TheFitMeetsTheTrueRadius)
{
    const struct
    {
        int species;
        float field, momentum, x, y;
        double heading;
    } cases[] {
        { 0, 0.35f, 68.0f, 0.0f, 0.0f, 0.0 },
        { 1, -1.2f, 240.0f, 0.05f, 0.1f, 135.0 },
        { 2, 0.8f, 100.0f, -0.1f, 0.0f, -60.0 },
    };
    for (const auto& c : cases)
    {
        MagnetRoom::State s;
        const auto p = magnet (c.species, c.field, c.momentum);
        MagnetRoom::launchParticle (s, p, c.x, c.y, c.heading, 60, 1.0f);
        const auto events = run (s, p, 5.0);
        const auto& t = s.tracks[0];
        // The search below would otherwise return the end of the list, which must not be
        // dereferenced.
        ASSERT_EQ (countOf (events, EventKind::magnetFit), 1) << c.momentum;
        // Three points fix a circle, so the third hit is the earliest moment for a fit. Its radius
        // is compared with the one the curvature gives.
        EXPECT_NEAR (MagnetRoom::fittedRadius (t), 1.0 / std::abs (t.curvature), 1e-5) << c.momentum;
        // The fit sounds with the third layer's hit, at its point.
        const auto fit = std::find_if (events.begin(), events.end(), [] (auto& e) { return e.kind == kindNumber (EventKind::magnetFit); });
        // The third layer's hit comes directly before the fit, so stepping back one event is
        // valid. With root 0 its note is 8 above the species' base at 60, and the fit's is 16
        // above.
        EXPECT_EQ ((fit - 1)->note, MagnetRoom::noteOffsets[(size_t) c.species] + 60 + 8);
        EXPECT_EQ (fit->note, MagnetRoom::noteOffsets[(size_t) c.species] + 76);
        EXPECT_EQ (fit->x, (fit - 1)->x);
    }
}

TEST (MagnetRoom, RevealStopsAtTheLastHit)
{
    // Eight hits, all drawn by the end of the track: the reveal sounds each once and never reads
    // past them.
    MagnetRoom::State s;
    auto& t = s.tracks[0];
    // Start from a valid straight track, then overwrite length and hits by hand to fill the hit
    // array completely, which the launches above do not do.
    MagnetRoom::restoreTrack (t, 0.0f, 0.0f, 0.0, 0.0f, 68.0f, 0);
    t.exited = 0;
    t.length = 0.9;
    t.hitCount = MagnetRoom::maxHits;
    // Hits lie at 0.1 to 0.8 along a track of 0.9, so none is left at its end. The layers cycle
    // through 0, 1 and 2, the ones heard as layer events.
    for (int i = 0; i < MagnetRoom::maxHits; ++i)
        t.hits[(size_t) i] = { 0.1 * (i + 1), i % 3 };
    const auto events = run (s, magnet (0, 0.0f, 68.0f), 2.0);
    EXPECT_EQ (countOf (events, EventKind::magnetLayer), MagnetRoom::maxHits);
    EXPECT_EQ (t.shownHitCount, MagnetRoom::maxHits);
}

TEST (MagnetRoom, NotesTurnTheHeadingAndCodeZeroIsMiddleC)
{
    RoomFixture fixture (MagnetRoom::index);
    fixture.set (param::magnetHeading, 170.0f);
    fixture.block (64);
    auto& lab = fixture.laboratory();
    const auto& s = lab.states().of<MagnetRoom>();

    // Note 72 turns the heading by 36 degrees: 170 + 36 = 206, which wraps to -154.
    const auto notes = lab.handleNote (72, 0.5f, 60);
    EXPECT_EQ (notes.count, 2);
    EXPECT_NEAR (s.tracks[0].heading, -154.0 * std::numbers::pi / 180.0, 1e-9);
    EXPECT_FLOAT_EQ (notes.events[0].energy, 1.7f);

    RoomCommand command;
    command.root = 60;
    // The default command launches along the set heading without a turn. The note's pair took
    // slots 0 and 1, so this pair starts at slot 2.
    EXPECT_EQ (lab.handleCommand (command).count, 2);
    EXPECT_NEAR (s.tracks[2].heading, 170.0 * std::numbers::pi / 180.0, 1e-6);
    // A code the room does not handle gives no events and leaves the ring alone.
    command.code = 5;
    EXPECT_EQ (lab.handleCommand (command).count, 0);
    EXPECT_EQ (s.trackHead, 4);
}

TEST (MagnetRoom, LaunchCommandActsOnlyInTheActiveRoom)
{
    UiCommand launch;
    launch.type = UiCommandType::roomLaunch;
    launch.x = 0.3f;
    launch.y = 0.0f;
    // The second pair of coordinates is a direction, not an end point: a line from (0.3, 0) to the
    // point (0, 1) would not be at 90 degrees.
    launch.x2 = 0.0f;
    launch.y2 = 1.0f;   // straight down the screen: 90 degrees clockwise
    const std::array commands { launch };

    const struct
    {
        int room;
        bool experiments;
        int tracks;
    } cases[] { { MagnetRoom::index, true, 2 }, { MagnetRoom::index, false, 0 }, { 5, true, 0 } };
    for (const auto& c : cases)
    {
        RoomFixture fixture (c.room);
        fixture.block (64);
        fixture.set (param::workshopActive, c.experiments ? 1.0f : 0.0f);
        // Lets the switch take effect before the command arrives in the next block.
        fixture.block (64);
        fixture.block (64, {}, commands);
        const auto& s = fixture.laboratory().states().of<MagnetRoom>();
        EXPECT_EQ (s.trackHead, c.tracks) << c.room << c.experiments;
        if (c.tracks > 0)
        {
            EXPECT_NEAR (s.tracks[0].heading, std::numbers::pi / 2.0, 1e-6);
            EXPECT_EQ (s.tracks[0].startX, 0.3f);
        }
    }
}

TEST (MagnetRoom, StoredTracksAreRebuiltAsLaunched)
{
    MagnetRoom::State live;
    const auto p = magnet (4, -0.9f, 41.5f);
    MagnetRoom::launchParticle (live, p, 0.12f, -0.31f, -47.0, 60, 1.0f);
    // The pair fills slots 0 and 1, and this single particle slot 2. It is launched in another
    // field than the one run with below, so a rebuild has to use the field stored in the track,
    // not the current one.
    MagnetRoom::launchParticle (live, magnet (3, 0.35f, 240.0f), 0.0f, 0.0f, 100.0, 60, 1.0f);
    run (live, p, 0.5);

    // `restoreTrack` builds the launch's track from its inputs alone.
    for (int k = 0; k < 3; ++k)
    {
        const auto& t = live.tracks[(size_t) k];
        MagnetRoom::Track rebuilt;
        MagnetRoom::restoreTrack (rebuilt, t.startX, t.startY, t.heading, t.launchField, t.momentum, t.species);
        // Exact equality holds only if the rebuild performs the same calculation as the launch.
        EXPECT_EQ (rebuilt.curvature, t.curvature);
        EXPECT_EQ (rebuilt.length, t.length);
        EXPECT_EQ (rebuilt.hitCount, t.hitCount);
        EXPECT_EQ (rebuilt.exited, t.exited);
        for (int i = 0; i < t.hitCount; ++i)
            EXPECT_EQ (rebuilt.hits[(size_t) i].pathLength, t.hits[(size_t) i].pathLength);
    }

    // A live track's field and momentum pass the block's checks; what was revealed comes back.
    const auto blob = written (live);
    MagnetRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    // Bytes left over would mean that writing and reading disagree about the layout.
    EXPECT_TRUE (reader.isExhausted());
    EXPECT_EQ (read.trackHead, 3);
    for (int k = 0; k < 3; ++k)
    {
        const auto &a = live.tracks[(size_t) k], &b = read.tracks[(size_t) k];
        EXPECT_EQ (b.shownLength, a.shownLength);
        EXPECT_EQ (b.shownHitCount, a.shownHitCount);
        EXPECT_EQ (b.hitCount, a.hitCount);
        EXPECT_EQ (MagnetRoom::fittedRadius (b), MagnetRoom::fittedRadius (a));
    }
    // Writing the restored state again must give the same bytes, which also covers fields not
    // compared one by one.
    EXPECT_EQ (written (read), blob);

    // A momentum outside 8..240 is refused.
    auto bad = live;
    // Slot 5 was not launched into, yet its momentum is checked as well. The writer itself refuses
    // it, so such a state does not get as far as a reader.
    bad.tracks[5].momentum = 5.0f;
    StateWriter writer;
    EXPECT_FALSE (writer.record (bad, stateFormatVersion));
}
} // namespace kinetara::test
