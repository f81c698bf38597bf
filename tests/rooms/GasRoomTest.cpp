/*
 * Drives GasRoom's static functions on a self-owned set of records, so piston, bath, event rests,
 * placement and storage can each be checked without the audio engine; only the note mapping goes
 * through a whole Laboratory. A case sets parameters, calls restart to fill the chamber from them,
 * then ticks and reads back the state and the collected events. Parameters changed after restart
 * act on the running gas, either directly through tick or through bind, which also reports whether
 * the chamber must start afresh.
 */
#include "rooms/GasRoom.h"
#include "rooms/Laboratory.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kinetara::test
{
namespace
{
    // 360 ticks make one second, so run (360 * 6) below is six seconds at a time scale of 1.
    constexpr float dt = 1.0f / 360.0f;

    // The room on its own records, ticked directly.
    struct Chamber
    {
        GasRoom::Parameters p;
        GasRoom::State s;
        // Needed only because RoomRefs takes a shared accumulator; no case reads it.
        double accumulator = 0.0;
        // Handed to every tick. The rests between sounds are stretched by it, which is why they
        // are tested at 1 and at 2.
        float timeScale = 1.0f;

        // Built anew for each call but referring to the members, so what restart and bind change
        // shows up in p and s.
        RoomRefs<GasRoom> refs() { return { p, s, accumulator }; }
        void restart() { GasRoom::restart (refs()); }

        // Joins the batches of all ticks in order. Only the first batch.count entries are valid
        // events, hence the explicit end instead of events.end(). The 60 is the root note that
        // event notes are built on.
        std::vector<SoundEvent> run (int ticks)
        {
            std::vector<SoundEvent> events;
            for (int i = 0; i < ticks; ++i)
            {
                const auto batch = GasRoom::tick (s, p, dt, 60, timeScale);
                events.insert (events.end(), batch.events.begin(), batch.events.begin() + batch.count);
            }
            return events;
        }
    };

    int countOf (const std::vector<SoundEvent>& events, EventKind kind)
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kindNumber (kind) ? 1 : 0;
        return n;
    }
} // namespace

TEST (GasRoom, EnergyFollowsThePiston)
{
    const struct
    {
        float from, to, speed;
        // Multiplying a change by the sign lets one comparison serve both directions: for the
        // receding piston, -1 * (after - before) is positive when energy was lost.
        int sign;   // of the change of the mean energy
    } cases[] {
        { 4.7f, 4.7f, 1.15f, 0 },    // still piston, insulated walls: collisions keep the energy
        { 3.0f, 5.6f, 0.5f, -1 },    // a receding piston takes energy from the gas
        { 4.7f, 1.35f, 3.3f, 1 },    // a compressing one gives it
    };
    for (const auto& c : cases)
    {
        Chamber chamber;
        chamber.p.width = c.from;
        chamber.p.pistonSpeed = c.speed;
        chamber.p.seedTemp = 2.0f;
        chamber.restart();
        const double before = GasRoom::measure (chamber.s);
        // The piston still stands at its starting width during this second, so these events come
        // from a chamber at rest, and the width changes only afterwards.
        const auto events = chamber.run (360);
        chamber.p.width = c.to;
        chamber.run (360 * 6);
        const double after = GasRoom::measure (chamber.s);
        if (c.sign == 0)
        {
            EXPECT_NEAR (after, before, 1e-4 * before);
            // Exact zero, not a tolerance: a piston that never moves must book no work at all,
            // while the energy itself may drift by float rounding.
            EXPECT_EQ (chamber.s.pistonWork, 0.0);
            EXPECT_GT (countOf (events, EventKind::gasPiston), 0);   // it sounds unprompted
        }
        else
        {
            EXPECT_GT (c.sign * (after - before), 0.05 * before) << c.to;
            EXPECT_GT (c.sign * chamber.s.pistonWork, 0.0) << c.to;
        }
        // The bath is not switched on here, so every energy change has to be accounted for by the
        // piston alone.
        EXPECT_EQ (chamber.s.bathHeat, 0.0);
        EXPECT_EQ (countOf (events, EventKind::gasThermal), 0);
    }
}

TEST (GasRoom, TheBathWarmsAColdGasAndSounds)
{
    Chamber chamber;
    chamber.p.seedTemp = 0.18f;
    chamber.p.bathTemp = 5.0f;
    chamber.p.bath = true;
    chamber.restart();
    const double before = GasRoom::measure (chamber.s);
    const auto events = chamber.run (360 * 10);
    // The bath is about 28 times hotter than the seed (5.0 / 0.18), so a factor of four is passed
    // well before the gas evens out with it.
    EXPECT_GT (GasRoom::measure (chamber.s), 4.0 * before);
    EXPECT_GT (chamber.s.bathHeat, 0.0);
    ASSERT_GT (countOf (events, EventKind::gasThermal), 0);
    for (const auto& e : events)
        if (e.kind == kindNumber (EventKind::gasThermal))
        {
            EXPECT_EQ (e.y, 2.5f);
            // Root 60, as given by run, plus a fixed offset of 72.
            EXPECT_EQ (e.note, 60 + 72);
        }
}

TEST (GasRoom, EachKindRestsAfterItSoundsAndThenSoundsAgain)
{
    // One molecule sent into the still piston at the given ticks.
    const struct
    {
        float timeScale;
        std::vector<int> hits;
        std::vector<bool> sounds;
    } cases[] {
        { 1.0f, { 0, 36, 54 }, { true, true, false } },   // 0.1 s apart, then 0.05 s
        { 2.0f, { 0, 36, 60 }, { true, false, true } },   // twice the rest at twice the speed
    };
    for (const auto& c : cases)
    {
        Chamber chamber;
        chamber.p.count = 1;
        chamber.timeScale = c.timeScale;
        chamber.restart();
        auto& m = chamber.s.molecules[0];
        int tick = 0;
        for (size_t k = 0; k < c.hits.size(); ++k)
        {
            // Parked without velocity in mid-chamber, so that it strikes nothing while the ticks
            // up to the next hit pass.
            m = { 2.0f, 1.2f, 0.0f, 0.0f, 0 };
            chamber.run (c.hits[k] - tick);
            // Starts 0.001 short of touching the piston. At speed 2 it covers about 0.0056 in one
            // tick, so the contact falls in exactly the tick that is run next.
            m = { chamber.s.pistonPosition - GasRoom::radius - 0.001f, 1.2f, 2.0f, 0.0f, 0 };
            const auto events = chamber.run (1);
            // The hit used up one tick itself: after the hit at 0 the count stands at 1, and 35
            // idle ticks lead to the hit at 36.
            tick = c.hits[k] + 1;
            EXPECT_EQ (countOf (events, EventKind::gasPiston), c.sounds[k] ? 1 : 0) << c.timeScale << " at " << c.hits[k];
        }
    }
}

TEST (GasRoom, PlacementKeepsContactDistanceAndCountChangesKeepTheOthers)
{
    // The narrowest chamber still holds all 64, none closer than the contact distance.
    Chamber chamber;
    chamber.p.width = 1.35f;
    chamber.p.count = 64;
    chamber.restart();
    ASSERT_EQ (chamber.s.moleculeCount, 64);
    // Starting j at i + 1 visits each pair once. Distances are compared squared, matching
    // contactSquared.
    for (int i = 0; i < 64; ++i)
        for (int j = i + 1; j < 64; ++j)
        {
            const auto &a = chamber.s.molecules[(size_t) i], &b = chamber.s.molecules[(size_t) j];
            EXPECT_GE ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y), GasRoom::contactSquared) << i << ", " << j;
        }

    // Through the binding: a new count adds or drops at the end and leaves the rest as they were.
    chamber.p.width = 4.7f;
    chamber.p.count = 20;
    chamber.restart();
    chamber.run (90);
    // In turn: 13 molecules added, 21 dropped, and the same count again, which must change
    // nothing.
    for (const int count : { 33, 12, 12 })
    {
        // A full copy of the state, since bind edits chamber.s in place.
        const auto before = chamber.s;
        auto next = chamber.p;
        next.count = count;
        // The binding finds the old parameters through refs and the new ones in next, so chamber.p
        // is replaced only after the call. False means the chamber is not to be restarted.
        EXPECT_FALSE (GasRoom::bind (chamber.refs(), next, {}));
        chamber.p = next;
        EXPECT_EQ (chamber.s.moleculeCount, count);
        for (int i = 0; i < std::min (count, before.moleculeCount); ++i)
            EXPECT_EQ (std::memcmp (&chamber.s.molecules[(size_t) i], &before.molecules[(size_t) i], sizeof (GasRoom::Molecule)), 0) << i;
    }
    // The mixture refills the chamber.
    auto next = chamber.p;
    next.mixture = 0;
    EXPECT_TRUE (GasRoom::bind (chamber.refs(), next, {}));
}

TEST (GasRoom, MidiPulsesCompressAndReturn)
{
    // Notes 36 to 84 map linearly onto widths 4.7 down to 1.35, and notes outside are held at the
    // ends. Note 60 is halfway: 4.7 - 24 / 48 * 3.35 = 3.025.
    const struct
    {
        int note;
        float target;
    } cases[] { { 30, 4.7f }, { 36, 4.7f }, { 60, 3.025f }, { 84, 1.35f }, { 100, 1.35f } };
    for (const auto& c : cases)
    {
        RoomFixture fixture (GasRoom::index);
        fixture.block (64);
        auto& lab = fixture.laboratory();
        // The note itself returns no events; it only sets the piston moving.
        EXPECT_EQ (lab.handleNote (c.note, 1.0f, 60).count, 0);
        const auto& s = lab.states().of<GasRoom>();
        EXPECT_NEAR (s.pistonTarget, c.target, 1e-5) << c.note;
        EXPECT_EQ (s.pistonPulseTime, 1.45f);
    }

    // The piston is held at the pulse's target for 1.45 s, then heads back to the set width.
    Chamber chamber;
    chamber.p.pistonSpeed = 3.3f;
    chamber.restart();
    GasRoom::movePiston (chamber.s, 1.35f);
    // 520 ticks are 1.444 s, just inside the pulse; four more make 1.456 s, just past it.
    chamber.run (520);
    EXPECT_GT (chamber.s.pistonPulseTime, 0.0f);
    // Exact, because the piston must stop on its target and not merely close in on it.
    EXPECT_EQ (chamber.s.pistonPosition, 1.35f);
    chamber.run (4);
    EXPECT_EQ (chamber.s.pistonPulseTime, 0.0f);
    EXPECT_GT (chamber.s.pistonPosition, 1.35f);

    // A new width cancels a pulse.
    GasRoom::movePiston (chamber.s, 2.0f);
    auto next = chamber.p;
    next.width = 5.0f;
    // Were the pulse to survive, it would hold the piston away from the newly set width until it
    // ran out.
    GasRoom::bind (chamber.refs(), next, {});
    EXPECT_EQ (chamber.s.pistonPulseTime, 0.0f);
}

TEST (GasRoom, StoredChamberComesBackAndStrayMoleculesAreRefused)
{
    Chamber chamber;
    chamber.p.bath = true;
    chamber.restart();
    GasRoom::movePiston (chamber.s, 2.0f);
    // 200 ticks are about 0.56 s, so the pulse is still running and its remaining time is stored
    // as a value other than zero.
    chamber.run (200);

    StateWriter writer;
    ASSERT_TRUE (writer.record (chamber.s, stateFormatVersion));
    const auto blob = writer.getData();
    GasRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_TRUE (reader.isExhausted());
    StateWriter again;
    again.record (read, stateFormatVersion);
    // Comparing the bytes of a second write covers every stored field without naming each.
    EXPECT_EQ (again.getData(), blob);

    const struct
    {
        const char* name;
        void (*damage) (GasRoom::State&);
    } cases[] {
        { "beyond the piston", [] (GasRoom::State& s) { s.molecules[3].x = s.pistonPosition + 0.01f; } },
        { "65 molecules", [] (GasRoom::State& s) { s.moleculeCount = 65; } },
        { "stream at 0", [] (GasRoom::State& s) { s.random = 0; } },
        { "species 2", [] (GasRoom::State& s) { s.molecules[0].species = 2; } },
        { "a pulse too long", [] (GasRoom::State& s) { s.pistonPulseTime = 1.5f; } },
    };
    for (const auto& c : cases)
    {
        // Each case damages a fresh copy, so a refusal can be put down to that one change. The
        // check sits on the writing side too: a state out of range never becomes a block.
        auto damaged = chamber.s;
        c.damage (damaged);
        StateWriter refused;
        EXPECT_FALSE (refused.record (damaged, stateFormatVersion)) << c.name;
    }
}
} // namespace kinetara::test
