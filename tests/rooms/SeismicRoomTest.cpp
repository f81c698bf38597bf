/*
 * Plays quakes through the seismic room's static functions on a bare State and checks what the
 * three stations' picks lead to: the P and S events, the fix and the notes. startQuake sets the
 * quake up and returns the onset event; tick then advances it until active drops, and only then is
 * the outcome final. The last test sends a state through StateWriter and StateReader in mid-quake
 * and after the end, compares digests, and tries damaged states that must be refused.
 */
#include "rooms/SeismicRoom.h"
#include "state/StateDigest.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;
    constexpr int fixKind = kindNumber (EventKind::seismicFix);

    struct Heard
    {
        std::map<int, int> kinds;
        std::vector<int> notes;   // in order, the onset first
    };

    // Starts a quake at the set epicentre and runs it to its end.
    Heard quake (SeismicRoom::State& s, const SeismicRoom::Parameters& p, int note = -1)
    {
        Heard heard;
        const auto onset = SeismicRoom::startQuake (s, p, { p.sourceX, p.sourceY }, 0, note);
        // The onset comes back from startQuake and not from a tick, so it is added by hand; the
        // notes would otherwise begin with the first pick.
        ++heard.kinds[onset.kind];
        heard.notes.push_back (onset.note);
        // The limit of 14,400 ticks, 40 s of room time, keeps a quake that never ends from hanging
        // the test.
        for (int i = 0; i < 360 * 40 && s.active; ++i)
        {
            const auto batch = SeismicRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                ++heard.kinds[batch.events[(size_t) e].kind];
                heard.notes.push_back (batch.events[(size_t) e].note);
            }
        }
        return heard;
    }

    // Condenses a state to one number, so two states can be compared without naming their fields.
    std::uint64_t digestOf (const SeismicRoom::State& s)
    {
        StateDigest digest;
        digest.add (s);
        return digest.result();
    }
} // namespace

TEST (SeismicRoom, WhatAQuakeLocates)
{
    struct Case
    {
        const char* what;
        void (*set) (SeismicRoom::Parameters&);
        // fixValid is the flag left in the state, located is whether a fix event was sent. They
        // differ when the epicentre can be solved but the three depths disagree.
        bool fixValid, located;
    };
    const Case cases[] {
        { "the defaults", [] (SeismicRoom::Parameters&) {}, true, true },
        { "collinear stations", [] (SeismicRoom::Parameters& p) { p.stations[2] = { 1.2f, -4.665f }; }, false, false },
        { "depth 0", [] (SeismicRoom::Parameters& p) { p.depth = 0.0f; }, true, true },
        // Rounding to 0.6 s moves the S-P delays by up to one step: no common depth remains.
        { "picks rounded to 0.6 s", [] (SeismicRoom::Parameters& p) { p.resolution = 0.6f; p.sourceX = -12.0f; p.depth = 1.0f; }, true, false },
    };
    for (const auto& c : cases)
    {
        SeismicRoom::Parameters p;
        c.set (p);
        SeismicRoom::State s;
        const auto heard = quake (s, p);
        // The map is const, so at is needed; it throws, and fails the test, if no such event came.
        EXPECT_EQ (heard.kinds.at (kindNumber (EventKind::seismicP)), 3) << c.what;
        EXPECT_EQ (heard.kinds.at (kindNumber (EventKind::seismicS)), 3) << c.what;
        EXPECT_EQ (s.fix.valid != 0, c.fixValid) << c.what;
        EXPECT_EQ (heard.kinds.count (fixKind) == 1, c.located) << c.what;
        EXPECT_FALSE (s.active) << c.what;
        // The clock has to stop on the end itself and not on the first tick past it.
        EXPECT_DOUBLE_EQ (s.clock, s.end) << c.what;
        // Only exact picks give back the true hypocentre; rounded ones carry their error into the
        // fix.
        if (c.located && p.resolution == 0.0f)
        {
            EXPECT_NEAR (s.fix.x, p.sourceX, 1e-3) << c.what;
            EXPECT_NEAR (s.fix.y, p.sourceY, 1e-3) << c.what;
            EXPECT_NEAR (s.fix.depth, p.depth, 1e-3) << c.what;
        }
    }
}

TEST (SeismicRoom, DistancesAndNotes)
{
    SeismicRoom::Parameters p;
    // With depth 0 the hypocentral distance is the epicentral one.
    EXPECT_DOUBLE_EQ (SeismicRoom::epicentralDistance (2.0, 6.0, 0.0), 12.0);
    // 0.5 s at 6 km/s is 3 km, shorter than the depth of 5 km, so the square root would get 9 -
    // 25; the distance is held at 0 instead.
    EXPECT_DOUBLE_EQ (SeismicRoom::epicentralDistance (0.5, 6.0, 5.0), 0.0);
    // A delay of 1 s at vP 6, vS 3.5 is 8.4 km; 0.25 s picks round it half away from zero.
    EXPECT_NEAR (SeismicRoom::pickedDistance (p, 2.0, 3.0), 8.4, 1e-5);
    p.resolution = 0.25f;
    // In steps of 0.25 s, 1.9 becomes 2.0 and 3.13 becomes 3.25, so the delay is 1.25 s and the
    // distance 10.5 km.
    EXPECT_NEAR (SeismicRoom::pickedDistance (p, 1.9, 3.13), 8.4 * 1.25, 1e-5);
    EXPECT_EQ (SeismicRoom::waveform (-0.01, false), 0.0);
    EXPECT_EQ (SeismicRoom::waveform (2.66, true), 0.0);

    // The fix sounds 31 semitones above the base, which drops by octaves until that fits under
    // 127: 96 gives 127 and stays, 97 would give 128 and drops to 85, and 120 drops twice to 96.
    // Without a played note the onset is 45 and the fix 76.
    const struct
    {
        int note, base;
    } cases[] { { -1, 0 }, { 60, 60 }, { 96, 96 }, { 97, 85 }, { 120, 96 } };
    for (const auto& c : cases)
    {
        SeismicRoom::State s;
        const auto heard = quake (s, SeismicRoom::Parameters {}, c.note);
        // One onset, three P picks, three S picks and the fix.
        ASSERT_EQ (heard.notes.size(), 8u) << c.note;
        const bool fromNote = c.note >= 0;
        EXPECT_EQ (heard.notes.front(), fromNote ? c.note : 45) << c.note;
        EXPECT_EQ (heard.notes.back(), c.base + (fromNote ? 31 : 76)) << c.note;
    }
}

TEST (SeismicRoom, SnapshotBlockRestartsTheQuake)
{
    SeismicRoom::Parameters p;
    p.strength = 0.5f;
    SeismicRoom::State running;
    SeismicRoom::startQuake (running, p, { 3.0, 2.0 }, 0, 70);
    // Four seconds bring the quake to a point where it still runs but has its first P pick, so the
    // block has to carry partly finished work; the two asserts below hold that condition.
    for (int i = 0; i < 360 * 4; ++i)
        SeismicRoom::tick (running, p, dt, 0);
    ASSERT_TRUE (running.active);
    ASSERT_TRUE (running.arrivals[0].pPicked);

    // Returns whether the read succeeded; a failed write is reported here by itself.
    const auto roundTrip = [] (const SeismicRoom::State& s, SeismicRoom::State& read)
    {
        StateWriter writer;
        writer.record (s, stateFormatVersion);
        EXPECT_TRUE (writer.ok);
        const auto data = writer.getData();
        StateReader reader (data);
        return reader.record (read, stateFormatVersion);
    };
    SeismicRoom::State read;
    ASSERT_TRUE (roundTrip (running, read));
    EXPECT_EQ (digestOf (read), digestOf (running));
    EXPECT_EQ (read.end, running.end);

    // Played on, both locate the same hypocentre.
    for (int i = 0; i < 360 * 40 && read.active; ++i)
        SeismicRoom::tick (read, p, dt, 0);
    // This also leaves running ended, which the checks of the ended quake and the damaged copies
    // below rely on.
    for (int i = 0; i < 360 * 40 && running.active; ++i)
        SeismicRoom::tick (running, p, dt, 0);
    EXPECT_EQ (digestOf (read), digestOf (running));
    EXPECT_TRUE (read.fix.valid);

    // An ended quake is kept with its fix recomputed.
    SeismicRoom::State readEnded;
    ASSERT_TRUE (roundTrip (running, readEnded));
    EXPECT_EQ (digestOf (readEnded), digestOf (running));

    // Each entry breaks one rule in a copy of the ended quake, so a refusal can be traced to that
    // rule.
    const struct
    {
        const char* what;
        void (*damage) (SeismicRoom::State&);
    } refused[] {
        { "elapsed past the end", [] (SeismicRoom::State& s) { s.clock = s.end + 0.01; } },
        { "an S pick without its P pick", [] (SeismicRoom::State& s) { s.arrivals[1].pPicked = 0; s.arrivals[1].sPicked = 1; } },
        { "a note above the keyboard", [] (SeismicRoom::State& s) { s.note = 128; } },
        { "a station off the map", [] (SeismicRoom::State& s) { s.snapshot.stations[2].x = 17.5f; } },
    };
    for (const auto& c : refused)
    {
        auto damaged = running;
        c.damage (damaged);
        StateWriter writer;
        writer.record (damaged, stateFormatVersion);
        const auto data = writer.getData();
        StateReader reader (data);
        SeismicRoom::State out;
        // Either side may refuse: if the writer already has, the reader is not asked.
        EXPECT_FALSE (writer.ok && reader.record (out, stateFormatVersion)) << c.what;
    }
}
} // namespace kinetara::test
