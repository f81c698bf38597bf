/*
 * Checks the electric room's tracer, a test charge launched into the field of fixed charges and,
 * optionally, a grounded plane. Most tests call the room's functions directly: a launch from the
 * probe or a throw sets the state, ticks move it until it touches something or time runs out, and
 * the returned events tell what happened. Others query the field at chosen points, round-trip the
 * state through the snapshot codec, or send commands through a room fixture.
 */
#include "rooms/ElectricRoom.h"
#include "state/StateDigest.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    // Has to agree with the 360 ticks per second that fly() counts, or its `seconds` would no
    // longer be simulated seconds.
    constexpr float dt = 1.0f / 360.0f;
    using Params = ElectricRoom::Parameters;

    struct Flight
    {
        // Number of events by kind, including the launch itself. The `events` list below holds
        // only what the ticks returned, so entry 0 there is the first thing after the launch.
        std::map<int, int> kinds;
        std::vector<SoundEvent> events;
        double farthest = 0.0;   // from the start
    };

    // Launches from the probe and flies for `seconds`.
    Flight fly (ElectricRoom::State& s, const Params& p, RoomPoint velocity, double seconds = 6.0)
    {
        Flight f;
        const auto launch = ElectricRoom::launchTracer (s, p, velocity, 0);
        if (launch.engaged)
            ++f.kinds[launch.event.kind];
        // Ends early once the tracer stops, and never starts if the launch was refused. The
        // default 6 s allow at most 2160 ticks.
        for (int i = 0; i < (int) (seconds * 360.0) && s.running; ++i)
        {
            const auto batch = ElectricRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
            {
                ++f.kinds[batch.events[(size_t) e].kind];
                f.events.push_back (batch.events[(size_t) e]);
            }
            // Measured from the probe, which is where launchTracer starts the flight.
            f.farthest = std::max (f.farthest, std::hypot ((double) s.x - p.meterX, (double) s.y - p.meterY));
        }
        return f;
    }

    Params probeAt (float x, float y)
    {
        Params p;
        p.meterX = x;
        p.meterY = y;
        return p;
    }

    std::uint64_t digestOf (const ElectricRoom::State& s)
    {
        StateDigest digest;
        digest.add (s);
        return digest.result();
    }

    constexpr int launch = kindNumber (EventKind::electricLaunch), level = kindNumber (EventKind::electricLevel),
                  source = kindNumber (EventKind::electricSource), ground = kindNumber (EventKind::electricGround);
} // namespace

TEST (ElectricRoom, WhereATracerGoes)
{
    struct Case
    {
        const char* what;
        Params p;
        RoomPoint velocity;
        bool launched;
        int contact;   // the contact kind, 0 none
    };
    // The plane lies at y = 2.55 and y grows downwards, so from 2.2 a velocity of +4 has 0.35 to
    // cover.
    auto grounded = probeAt (0.0f, 2.2f);
    grounded.grounded = true;
    auto empty = probeAt (0.5f, 0.5f);
    for (auto& c : empty.charges)
        c.q = 0.0f;
    const Case cases[] {
        { "at rest beside A: pushed away", probeAt (-2.05f, -0.65f), {}, true, 0 },
        { "at rest beside B: falls in", probeAt (1.05f, -0.65f), {}, true, source },
        { "inside A's core", probeAt (-1.45f, -0.6f), {}, false, 0 },
        { "off the bench", probeAt (4.8f, 0.0f), {}, false, 0 },
        { "thrown down onto the grounded plane", grounded, { 0.0, 4.0 }, true, ground },
        { "at rest in no field", empty, {}, true, 0 },
    };
    for (const auto& c : cases)
    {
        ElectricRoom::State s;
        const auto f = fly (s, c.p, c.velocity);
        // Counting a key in a map gives 0 or 1, so this asks whether the kind occurred at all, not
        // how often.
        EXPECT_EQ (f.kinds.count (launch) == 1, c.launched) << c.what;
        EXPECT_EQ (f.kinds.count (source), c.contact == source ? 1u : 0u) << c.what;
        EXPECT_EQ (f.kinds.count (ground), c.contact == ground ? 1u : 0u) << c.what;
        EXPECT_TRUE (std::isfinite (s.x) && std::isfinite (s.y) && std::isfinite (s.vx)) << c.what;
        if (! c.launched)
        {
            EXPECT_FALSE (s.running) << c.what;
        }
        if (c.contact == ground)
        {
            // Contact leaves the tracer exactly on the plane, not at the point below it that the
            // last step would have reached.
            EXPECT_EQ (s.y, 2.55f) << c.what;
        }
    }

    ElectricRoom::State away;
    EXPECT_GT (fly (away, probeAt (-2.05f, -0.65f), {}, 1.0).farthest, 1.0);
    ElectricRoom::State still;
    // A tracer without force stays launched: it keeps running, returns no events from its ticks
    // and does not drift, so its x is compared exactly.
    const auto rest = fly (still, empty, {});
    EXPECT_TRUE (still.running);
    EXPECT_EQ (rest.events.size(), 0u);
    EXPECT_EQ (still.x, 0.5f);
}

TEST (ElectricRoom, FieldOfChargesAndImages)
{
    Params p;
    p.grounded = true;
    // At y = 2.6 the point is beyond the plane at 2.55, where potential and field have to be
    // exactly zero, not merely small.
    const auto behind = ElectricRoom::fieldAt (p, { 0.3, 2.6 });
    EXPECT_EQ (behind.phi, 0.0);
    EXPECT_EQ (behind.ex, 0.0);
    EXPECT_EQ (behind.ey, 0.0);
    // On the plane the images cancel the potential.
    EXPECT_NEAR (ElectricRoom::fieldAt (p, { 0.3, 2.55 }).phi, 0.0, 1e-9);

    // C at 0 is absent: changing its place changes nothing, and it is not touched.
    auto moved = p;
    // Besides the new place it gets a strength of 0.004, which must still count as absent: the
    // fields below are compared for exact equality.
    moved.charges[2] = { 3.0f, -2.0f, 0.004f };
    for (const RoomPoint at : { RoomPoint { 0.0, 1.05 }, RoomPoint { 2.0, 0.5 } })
    {
        EXPECT_EQ (ElectricRoom::fieldAt (p, at).phi, ElectricRoom::fieldAt (moved, at).phi);
        EXPECT_EQ (ElectricRoom::fieldAt (p, at).ey, ElectricRoom::fieldAt (moved, at).ey);
    }
    EXPECT_FALSE (ElectricRoom::touchesCharge (p, { 0.0, 1.05 }));
    EXPECT_TRUE (ElectricRoom::touchesCharge (p, { -1.55, -0.45 }));

    // The core's potential meets the outside one at its edge and stays finite at the centre.
    Params one = probeAt (0.0f, 0.0f);
    // Switching off the second charge leaves the first one alone, so the potential at its core can
    // be compared with a closed form.
    one.charges[1].q = 0.0f;
    const RoomPoint a { one.charges[0].x, one.charges[0].y };
    // The core's radius is 0.22. The two points lie at the edge and just inside it, so a jump
    // between the two formulas would show.
    EXPECT_NEAR (ElectricRoom::fieldAt (one, { a.x + 0.22, a.y }).phi, ElectricRoom::fieldAt (one, { a.x + 0.2199999, a.y }).phi, 1e-5);
    // About 13.64, which is one and a half times the edge value 2 / 0.22, the ratio of centre to
    // surface in a uniformly charged sphere. A bare 1 / r would diverge here.
    EXPECT_DOUBLE_EQ (ElectricRoom::fieldAt (one, a).phi, 3.0 * 2.0 / 0.44);
}

// The gate sounds once per crossing, its note telling the direction.
TEST (ElectricRoom, GateCrossingsTellTheirDirection)
{
    auto p = probeAt (-2.05f, -0.65f);   // pushed left from A, down the potential
    p.gate = 1.0f;
    ElectricRoom::State s;
    const auto f = fly (s, p, {}, 1.0);
    ASSERT_EQ (f.kinds.count (level), 1u);
    // Note 64 stands for a crossing down the potential; the upward one further below gives 72.
    EXPECT_EQ (f.events[0].note, 64);
    EXPECT_EQ (f.events[0].speed, 4.4f);

    p.tracerQ = -1.0f;
    p.meterX = 0.6f;   // a negative tracer beside B is pushed up the potential
    p.gate = -1.0f;
    // Reuses the state of the first flight, so the launch also has to replace whatever side of the
    // gate that flight ended on.
    const auto up = fly (s, p, {}, 1.0);
    // Further crossings are allowed within the second; only the direction of the first is tested.
    ASSERT_GE (up.kinds.count (level), 1u);
    EXPECT_EQ (up.events[0].note, 72);
}

TEST (ElectricRoom, SnapshotBlockKeepsAFlightAndRestartsCount)
{
    ElectricRoom::State flying;
    fly (flying, probeAt (-2.05f, -0.65f), { 0.0, 0.5 }, 0.5);
    // The range check on the position applies to a running tracer, so the flight must not have
    // ended before it is written.
    ASSERT_TRUE (flying.running);
    StateWriter writer;
    writer.record (flying, stateFormatVersion);
    ASSERT_TRUE (writer.ok);
    const auto data = writer.getData();
    StateReader reader (data);
    ElectricRoom::State read;
    EXPECT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (digestOf (read), digestOf (flying));

    auto outside = flying;
    outside.x = 4.75f;
    StateWriter refused;
    refused.record (outside, stateFormatVersion);
    EXPECT_FALSE (refused.ok);
    // The same x of 4.75 is accepted now, so the refusal above came from the position together
    // with the running flag.
    outside.running = 0;   // a stopped tracer may lie anywhere it stopped
    StateWriter kept;
    kept.record (outside, stateFormatVersion);
    EXPECT_TRUE (kept.ok);

    // A reset of all rooms keeps the launch count, one more for the active room's restart.
    RoomFixture room (ElectricRoom::index);
    room.run (0.1);
    auto& lab = room.laboratory();
    auto& state = lab.states().of<ElectricRoom>();
    // Seven is put in by hand, so 8 can only come from keeping the count and adding the restart; a
    // cleared count would give 1.
    state.launches = 7;
    state.running = 1;
    lab.resetAll();
    EXPECT_EQ (state.launches, 8);
    EXPECT_FALSE (state.running);
}
} // namespace kinetara::test

namespace kinetara::test
{
// The view's throw (type 34) starts from its own point, not the probe; outside the bench or in a
// core it leaves the tracer stopped.
TEST (ElectricRoom, TheViewsThrowLaunchesFromItsPoint)
{
    const struct
    {
        const char* what;
        float x, y;
        bool flies;
    } cases[] {
        { "open field", 0.5f, -2.0f, true },
        { "inside B's core", 1.6f, -0.6f, false },
        { "off the bench", -4.9f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        RoomFixture room (ElectricRoom::index);
        room.run (0.05);
        UiCommand command;
        command.type = UiCommandType::tracer;
        command.x = c.x;
        command.y = c.y;
        // Gives the throw a motion to the right, which the check on x below relies on.
        command.x2 = 1.0f;
        const std::array<UiCommand, 1> commands { command };
        const auto& tracer = room.laboratory().states().of<ElectricRoom>();
        // A copy taken before the command, whereas `tracer` is a reference and shows the state
        // after it.
        const auto launches = tracer.launches;
        room.block (512, {}, commands);
        EXPECT_EQ (tracer.running != 0, c.flies) << c.what;
        // A refused throw is counted as well, so the count tells of attempts and not of flights.
        EXPECT_EQ (tracer.launches, launches + 1) << c.what;
        if (c.flies)
        {
            EXPECT_GT (tracer.x, c.x) << c.what;
        }
        // The throw carries its own starting point and must not drag the probe along.
        EXPECT_EQ (room.laboratory().parameters<ElectricRoom>().meterX, 0.0f) << c.what;
    }
}
} // namespace kinetara::test
