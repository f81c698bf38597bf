/*
 * Tests a room that holds four mechanisms: pendulums striking keys, a harp played by a swinging
 * chain, a trammel whose tracer runs round an ellipse, and two coupled pendulums. The first tests
 * use Bench, which calls the room's step, note and command functions on records of its own,
 * without timing or binding. The later ones go through Laboratory or RoomFixture to cover
 * parameter binding, releasing drags, resets, storage and the live tone. All mechanisms share one
 * state record, so several tests check that input for one leaves the others alone.
 */
#include "rooms/Laboratory.h"
#include "rooms/MechanicsRoom.h"
#include "sound/LiveTone.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kinetara::test
{
namespace
{
    using Room = MechanicsRoom;
    constexpr float dt = 1.0f / 360.0f;

    // The room's records on their own, as the binding leaves them for a mechanism.
    struct Bench
    {
        explicit Bench (int mechanism = Room::pendulumKeys)
        {
            // The step functions read angles whatever the mechanism, so it has to be filled to
            // match: string positions for the harp, key angles otherwise.
            p.mechanism = mechanism;
            p.angles = mechanism == Room::harp ? p.harpStrings : p.keyArcs;
        }

        // The handlers work on the bench's own records through these references, so a test sees
        // their effect in s.
        RoomRefs<Room> refs() { return { p, s, accumulator }; }

        ShortEventBatch note (int n, float velocity = 1.0f)
        {
            ShortEventBatch out;
            // Plays with root 0, so note numbers in the tests are absolute.
            Room::onNote (refs(), n, velocity, 0, out);
            return out;
        }

        ShortEventBatch command (int code, float x, float y, bool running = true)
        {
            ShortEventBatch out;
            // Only the first point is used and the second stays zero. The running flag decides
            // whether dragging the tracer makes a sound.
            Room::onCommand (refs(), { code, x, y, 0.0f, 0.0f, running, 0 }, out);
            return out;
        }

        Room::Parameters p;
        Room::State s;
        double accumulator = 0.0;
    };

    int countOf (const ShortEventBatch& batch, EventKind kind)
    {
        int n = 0;
        // Entries past count are not events and must not be counted.
        for (int i = 0; i < batch.count; ++i)
            n += batch.events[(size_t) i].kind == kindNumber (kind) ? 1 : 0;
        return n;
    }
} // namespace

TEST (MechanicsRoom, KeyboardGeometry)
{
    struct Case { double x; int key; };
    // The 24 keys, 60 to 83, span -4.4 to 4.4, each 8.8 / 24 = 0.3667 wide. Position 0 therefore
    // begins key 72, and anything beyond the ends goes to the outermost key. NaN needs a defined
    // answer and gets 60.
    for (const auto c : { Case { -4.4, 60 }, Case { 4.4, 83 }, Case { 0.0, 72 }, Case { -9.0, 60 }, Case { 9.0, 83 }, Case { NAN, 60 } })
        EXPECT_EQ (Room::keyForPosition (c.x), c.key) << c.x;

    // Half a key in from the left end: -4.4 + 0.1833 = -4.2167.
    EXPECT_NEAR (Room::keyCentre (60), -4.2166667, 1e-6);
    for (int note = 60; note <= 83; ++note)
        EXPECT_EQ (Room::keyForPosition (Room::keyCentre (note)), note);
}

TEST (MechanicsRoom, KeyStrikesEachWayButNotOnAWrap)
{
    // Pendulum 0 near its key angle 0, moving across it or wrapping at the far side.
    struct Case { float angle; float rate; int strikes; };
    // One tick moves the first case by 3 / 360 = 0.0083, from -0.005 to about 0.0033. The third
    // goes from 3.14 to about 3.162, which wraps to about -3.121. Looking only at whether 0 lies
    // between the old and new angle would strike a key there.
    const Case cases[] {
        { -0.005f, 3.0f, 1 },    // forward through the key
        { 0.005f, -3.0f, 1 },    // back through it
        { 3.14f, 8.0f, 0 },      // through +-pi: the interval holds 0, the swing does not
        { -3.14f, -8.0f, 0 },
    };
    for (const auto& c : cases)
    {
        Bench bench;
        // A single pendulum, so that no other one can add strikes.
        bench.p.pendulumCount = 1;
        bench.s.angles[0] = c.angle;
        bench.s.rates[0] = c.rate;
        const auto batch = Room::stepKeys (bench.s, bench.p, dt);
        EXPECT_EQ (countOf (batch, EventKind::mechanicKey), c.strikes) << c.angle << " " << c.rate;
        if (c.strikes > 0)
        {
            const auto& e = batch.events[0];
            // At its key angle of 0 the pendulum hangs straight down, so the strike lies at its
            // pivot's x.
            EXPECT_FLOAT_EQ (e.x, -3.15f);
            EXPECT_EQ (e.note, Room::keyForPosition (-3.15));
            EXPECT_GE (e.energy, 0.25f);
        }
    }
}

TEST (MechanicsRoom, TrammelStepOverTheTurnPassesTheAxisAtZero)
{
    Bench bench (Room::trammel);
    // The phases are handed over unwrapped, so 0.95 to 1.05 is a short step forward over the turn
    // at 1.0. A wrapped 0.05 would look like a long way back. The last argument is the root and
    // raises the note by 5.
    const auto batch = Room::advanceLinkage (bench.p, 0.95, 1.05, 5);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, kindNumber (EventKind::mechanicAxis));
    EXPECT_EQ (batch.events[0].note, 5 + 60);
    EXPECT_FLOAT_EQ (batch.events[0].x, bench.p.trammelA);

    // Backward over the same marks reports them too, and a detector note override plays as set.
    bench.p.detectorMasks[0] = 1 << 15;           // phase 15/16
    // Overrides are stored one higher than the note they play, which leaves 0 free to mean none:
    // 71 plays 70.
    bench.p.detectorNotes[15] = 70 + 1;
    const auto back = Room::advanceLinkage (bench.p, 1.05, 0.9, 0);
    // Events come in the order of travel: backward from 1.05, the axis at 1.0 is met before the
    // detector at 0.9375.
    ASSERT_EQ (back.count, 2);
    EXPECT_EQ (back.events[0].note, 60);
    EXPECT_EQ (back.events[1].kind, kindNumber (EventKind::mechanicSensor));
    EXPECT_EQ (back.events[1].note, 70);
}

TEST (MechanicsRoom, MidiJumpsTheTracerTheShorterWay)
{
    Bench bench (Room::trammel);
    // Note 60 sends the tracer to phase 0, the right end of the ellipse.
    bench.s.linkagePhase = 0.9;
    const auto batch = bench.note (60);
    EXPECT_DOUBLE_EQ (bench.s.linkagePhase, 0.0);
    // Forward by 0.1 passes only the axis at 0; backward by 0.9 would pass every mark.
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].note, 60);

    // A held tracer ignores notes.
    bench.s.tracerDragged = 1;
    EXPECT_EQ (bench.note (66).count, 0);
    EXPECT_DOUBLE_EQ (bench.s.linkagePhase, 0.0);
}

TEST (MechanicsRoom, RatesStayUnderTheirCaps)
{
    // The arm on the shortest, undamped length under the fastest tracer.
    Bench trammel (Room::trammel);
    // Mode 2 hangs a pendulum arm from the moving tracer.
    trammel.p.armMode = 2;
    trammel.p.armLength = 0.18f;
    trammel.p.armDamping = 0.0f;
    trammel.p.trammelRate = 1.5f;
    trammel.p.trammelA = 4.1f;
    trammel.p.trammelB = 4.1f * 0.16f;
    float fastest = 0.0f;
    for (int i = 0; i < 3600; ++i)
    {
        Room::stepTrammel (trammel.s, trammel.p, dt, 0);
        fastest = std::max (fastest, std::abs (trammel.s.armRate));
    }
    EXPECT_LE (fastest, Room::armRateCap);
    // Without a lower bound the cap would also hold for an arm that hardly moved; this shows that
    // the setup really drives it hard.
    EXPECT_GT (fastest, 20.0f);

    Bench harp (Room::harp);
    harp.p.harpLinks = 3;
    // Neighbouring links start with opposite fast rates, and the limit must hold from the first
    // step on, not just after they settle.
    harp.s.harpRate1 = 100.0f;
    harp.s.harpRate2 = -100.0f;
    harp.s.harpRate3 = 100.0f;
    for (int i = 0; i < 720; ++i)
    {
        Room::stepHarp (harp.s, harp.p, dt);
        for (const float rate : { harp.s.harpRate1, harp.s.harpRate2, harp.s.harpRate3 })
            ASSERT_LE (std::abs (rate), Room::harpRateCap);
    }
}

TEST (MechanicsRoom, DraggedPartsStayStillAndSilent)
{
    Bench keys;
    // Codes from 3 upward take hold of a pendulum, so 3 holds pendulum 0, here by a point 0.2
    // beside its pivot.
    keys.command (3, -3.15f + 0.2f, 0.0f);
    ASSERT_EQ (keys.s.draggedPendulum, 0);
    const float held = keys.s.angles[0];
    keys.note (Room::keyForPosition (-3.15));   // the nearest key is pendulum 0's
    int strikes = 0;
    for (int i = 0; i < 720; ++i)
    {
        const auto batch = Room::stepKeys (keys.s, keys.p, dt);
        for (int e = 0; e < batch.count; ++e)
            strikes += batch.events[(size_t) e].x < -2.0f ? 1 : 0;   // only pendulum 0 lies there
    }
    EXPECT_EQ (keys.s.angles[0], held);
    EXPECT_EQ (keys.s.rates[0], 0.0f);
    EXPECT_EQ (strikes, 0);

    Bench harp (Room::harp);
    harp.s.harpRate1 = 12.0f;
    // Code 11 holds link 1. The link above it still has a rate of 12, yet the whole chain must
    // stand still while one part is held.
    harp.command (11, 2.0f, 1.0f);
    ASSERT_EQ (harp.s.draggedLink, 1);
    const auto before = harp.s;
    for (int i = 0; i < 720; ++i)
        EXPECT_EQ (Room::stepHarp (harp.s, harp.p, dt).count, 0);
    EXPECT_EQ (harp.s.harpAngle1, before.harpAngle1);
    EXPECT_EQ (harp.s.harpAngle2, before.harpAngle2);
    // An odd note would kick the second link, the one being held.
    EXPECT_EQ (harp.note (61).count, 0);
    EXPECT_EQ (harp.s.harpRate2, 0.0f);   // no kick while held
}

TEST (MechanicsRoom, HarpStringsSoundWhereTheChainEndCrossesThem)
{
    Bench harp (Room::harp);
    int sounded = 0;
    // Ten seconds of free swinging, with no note or drag to set it off.
    for (int i = 0; i < 360 * 10; ++i)
    {
        const auto batch = Room::stepHarp (harp.s, harp.p, dt);
        for (int e = 0; e < batch.count; ++e)
        {
            const auto& ev = batch.events[(size_t) e];
            bool onAString = false;
            // Strings stand at 2.1 times their stored positions, so each event's x has to match
            // one of them.
            for (const float position : harp.p.angles)
                onAString = onAString || std::abs (ev.x - 2.1f * position) < 1e-5f;
            EXPECT_TRUE (onAString) << ev.x;
            EXPECT_GE (ev.y, -2.56f);
            EXPECT_LE (ev.y, 2.52f);
            EXPECT_EQ (ev.note, Room::keyForPosition (ev.x));
            ++sounded;
        }
    }
    // The checks above would all pass if nothing sounded.
    EXPECT_GT (sounded, 0);
}

TEST (MechanicsRoom, NotesByMechanism)
{
    // Pendulum keys: a tie between two keys goes to the lower pendulum; its rate is set from the
    // velocity, against the side of its key angle it is on.
    Bench keys;
    // Moves the second pendulum's key so that the two lie exactly four apart, which makes key0 + 2
    // equally far from both. The assertion below guards that setup.
    keys.p.angles[1] = -0.37f;
    const auto key0 = Room::keyForPosition (Room::pendulumEnd (Room::keyPivot (0), 1.55 * Room::pendulumLength (keys.p, 0), keys.p.angles[0]).x);
    const auto key1 = Room::keyForPosition (Room::pendulumEnd (Room::keyPivot (1), 1.55 * Room::pendulumLength (keys.p, 1), keys.p.angles[1]).x);
    ASSERT_EQ (key1 - key0, 4);
    keys.note (key0 + 2, 0.5f);
    // Velocity 0.5 gives a rate of 3, half of what full velocity gives on the harp below. It
    // replaces the old rate, whereas a coupled pendulum adds its kick.
    EXPECT_FLOAT_EQ (keys.s.rates[0], 3.0f);   // -0.87 lies below its key angle 0
    EXPECT_EQ (keys.s.rates[1], 0.0f);

    struct HarpCase { int links; int note; float rate1, rate2, rate3; };
    // The remainder of the note by the number of links picks the link, so 62 kicks the third of
    // three links but the first of two. The second link is kicked the opposite way.
    const HarpCase harpCases[] {
        { 2, 60, 6.0f, 0.0f, 0.0f },
        { 2, 61, 0.0f, -6.0f, 0.0f },
        { 3, 62, 0.0f, 0.0f, 6.0f },     // 62 mod 3 = 2 with three links
        { 2, 62, 6.0f, 0.0f, 0.0f },
    };
    for (const auto& c : harpCases)
    {
        Bench harp (Room::harp);
        harp.p.harpLinks = c.links;
        harp.note (c.note);
        EXPECT_EQ (harp.s.harpRate1, c.rate1) << c.note;
        EXPECT_EQ (harp.s.harpRate2, c.rate2) << c.note;
        EXPECT_EQ (harp.s.harpRate3, c.rate3) << c.note;
    }

    // Coupled: the note's parity picks the pendulum; the kick adds, towards the centre.
    Bench pair (Room::coupled);
    pair.s.angles = { -0.43f, 0.2f, 0.0f, 0.0f };
    pair.s.rates = { 1.0f, 1.0f, 0.0f, 0.0f };
    pair.note (60, 1.0f);
    pair.note (61, 1.0f);
    // The full kick is 3.5. The left pendulum, at -0.43, gets 1 + 3.5 = 4.5, and the right one, at
    // 0.2, gets 1 - 3.5 = -2.5.
    EXPECT_FLOAT_EQ (pair.s.rates[0], 4.5f);
    EXPECT_FLOAT_EQ (pair.s.rates[1], -2.5f);
}

TEST (MechanicsRoom, DragCodesFitTheirMechanism)
{
    // Pendulum keys with three pendulums: codes 3..5 drag, 6 does not; far to the side clamps.
    Bench keys;
    keys.p.pendulumCount = 3;
    keys.command (6, 0.0f, 0.0f);
    EXPECT_EQ (keys.s.draggedPendulum, -1);
    // Pointing beside and above the pivot means an angle of more than a quarter turn, about 2.1,
    // which is held to 1.65.
    keys.command (5, 100.0f, -60.0f);   // beside and above the pivot
    EXPECT_EQ (keys.s.draggedPendulum, 2);
    EXPECT_FLOAT_EQ (keys.s.angles[2], 1.65f);
    keys.command (3, -100.0f, -60.0f);
    EXPECT_FLOAT_EQ (keys.s.angles[0], -1.65f);
    const auto untouched = keys.s;
    // Codes that belong to the other mechanisms, or to none, must leave those parts of the shared
    // state untouched.
    for (const int code : { 7, 8, 9, 10, 11, 12, 13, 14, 99 })
        keys.command (code, 1.0f, 1.0f);
    EXPECT_EQ (keys.s.linkagePhase, untouched.linkagePhase);
    EXPECT_EQ (keys.s.harpAngle1, untouched.harpAngle1);
    EXPECT_EQ (keys.s.armDragged, 0);

    // Coupled: only the pair, around their own pivots, within +-1.15.
    Bench pair (Room::coupled);
    pair.command (5, 0.0f, 0.0f);
    EXPECT_EQ (pair.s.draggedPendulum, -1);
    // Level with the pivot and far to the right is a quarter turn, 1.57, held to 1.15.
    pair.command (4, 1.88f + 100.0f, -1.85f);
    EXPECT_EQ (pair.s.draggedPendulum, 1);
    EXPECT_FLOAT_EQ (pair.s.angles[1], 1.15f);
    pair.command (3, -1.88f, 0.0f);   // straight below its pivot
    EXPECT_NEAR (pair.s.angles[0], 0.0f, 1e-6f);

    // The arm only with the pendulum arm.
    Bench trammel (Room::trammel);
    trammel.command (13, 0.0f, 3.0f);
    EXPECT_EQ (trammel.s.armDragged, 0);
    trammel.p.armMode = 2;
    const auto tracer = Room::trammelPoint (trammel.p, trammel.s.linkagePhase, 0);
    // y grows downward, so a point 1 below the tracer means an arm hanging straight down, at angle
    // 0.
    trammel.command (13, (float) tracer.x, (float) tracer.y + 1.0f);
    EXPECT_EQ (trammel.s.armDragged, 1);
    EXPECT_NEAR (trammel.s.armAngle, 0.0f, 1e-6f);
}

TEST (MechanicsRoom, TracerDragSoundsFromItsSecondStepWithRunOn)
{
    struct Case { bool running; int secondEvents; };
    for (const auto c : { Case { true, 2 }, Case { false, 0 } })
    {
        Bench bench (Room::trammel);
        bench.s.linkagePhase = 0.1;
        // To the top of the ellipse (phase 0.25, the axis there), silently, then to its right end.
        const float b = bench.p.trammelB;
        // Code 7 puts the tracer at the phase nearest the pointer. The first step only catches up
        // with the pointer and is silent even while running.
        EXPECT_EQ (bench.command (7, 0.0f, b, c.running).count, 0);
        EXPECT_NEAR (bench.s.linkagePhase, 0.25, 1e-6);
        EXPECT_EQ (bench.s.tracerDragged, 1);
        // Just across the axis at the right end, the phase is slightly under 1. From 0.25 the
        // shorter way there is backward, about a quarter turn, which passes two marks.
        const auto second = bench.command (7, bench.p.trammelA, -0.01f, c.running);
        // Back over the sensor at 0.125 and the axis at 0.
        EXPECT_EQ (second.count, c.secondEvents);
        EXPECT_GT (bench.s.linkagePhase, 0.99);
    }

    // The sliders: x moves along the sign of the current sine, y mirrors when the cosine is negative.
    Bench slider (Room::trammel);
    slider.s.linkagePhase = 0.6;   // sine and cosine both negative
    const float span = slider.p.trammelA - slider.p.trammelB;
    // An x of 0 fits both phase 0.25 and 0.75. The sine is negative at 0.6, so the tracer has to
    // land on 0.75.
    slider.command (8, 0.0f, 0.0f);
    EXPECT_NEAR (slider.s.linkagePhase, 0.75, 1e-6);
    // At a sine of -1 the two possible phases meet at 0.75, so mirroring by the cosine makes no
    // difference here.
    slider.command (9, 0.0f, span);   // y slider at -(a - b) sin t = (a - b): sine -1
    EXPECT_NEAR (slider.s.linkagePhase, 0.75, 1e-6);
}

TEST (MechanicsRoom, TheSharedDisplayFollowsTheRecords)
{
    Bench harp (Room::harp);
    // With a second length of 0 the link's length follows from the spread instead, as (spread + 1)
    // times the first length. The display draws it 1.45 times larger.
    harp.p.secondLength = 0.0f;
    Room::SharedView view;
    Room::fillSharedView (harp.p, harp.s, view);
    const double expected = 1.45 * (harp.p.spread + 1.0) * harp.p.length;
    EXPECT_NEAR (std::hypot (view.harpChain[2].x - view.harpChain[1].x, view.harpChain[2].y - view.harpChain[1].y), expected, 1e-5);
    EXPECT_NEAR (view.harpChain[0].y, -1.2, 1e-12);
    EXPECT_NEAR (view.stringFeet[0].x, 2.1 * -0.69, 1e-5);

    Bench pair (Room::coupled);
    // The start pushes only the left pendulum aside, with both at rest. So the left one and the
    // spring hold energy, while the right one hangs straight down with none.
    Room::startCoupled (pair.s);
    Room::fillSharedView (pair.p, pair.s, view);
    EXPECT_NEAR (view.pivots[0].x, -1.88, 1e-12);
    EXPECT_NEAR (view.bobs[1].y, -1.85 + 1.8 * pair.p.length, 1e-5);
    EXPECT_GT (view.leftEnergy, 0.0f);
    EXPECT_EQ (view.rightEnergy, 0.0f);
    EXPECT_GT (view.springEnergy, 0.0f);
}

//==============================================================================
// Through the laboratory: the binding, the shared code 2, and the reset of all rooms.

TEST (MechanicsRoomLab, EnteringTheCoupledPendulumsStartsThem)
{
    RoomFixture fixture (Room::index);
    fixture.run (1.0);
    auto& lab = fixture.laboratory();
    EXPECT_EQ (lab.parameters<Room>().mechanism, Room::pendulumKeys);

    fixture.set (param::coupledMode, 1.0f);
    fixture.block (64);
    EXPECT_EQ (lab.parameters<Room>().mechanism, Room::coupled);
    const auto& s = lab.states().of<Room>();
    // The block that switches the mechanism may already run a few ticks, hence the tolerance
    // instead of exact start angles.
    EXPECT_NEAR (s.angles[0], -0.43f, 1e-3f);
    EXPECT_NEAR (s.angles[1], 0.0f, 1e-3f);

    // Staying in the mechanism leaves it swinging.
    const auto run = fixture.run (3.0);
    EXPECT_NE (s.angles[0], -0.43f);
    EXPECT_GT (run.events.size(), 0u);
    // The keys' own events must no longer appear once the mechanism has changed.
    for (const auto& e : run.events)
        EXPECT_TRUE (e.kind == kindNumber (EventKind::coupledLeft) || e.kind == kindNumber (EventKind::coupledRight));
}

TEST (MechanicsRoomLab, BindingDerivesTheRecord)
{
    RoomFixture fixture (Room::index);
    fixture.set (param::mechanicStyle, 2.0f);
    fixture.set (param::harpSecondLength, 0.05f);
    fixture.set (param::gravity, 3.5f);
    fixture.set (param::trammelNote0_5, 64.0f);
    fixture.block (64);
    const auto& p = fixture.laboratory().parameters<Room>();
    EXPECT_EQ (p.mechanism, Room::harp);
    EXPECT_EQ (p.angles, p.harpStrings);
    // 0.05 lies under the shortest length the binding lets through, 0.18.
    EXPECT_FLOAT_EQ (p.secondLength, 0.18f);
    EXPECT_FLOAT_EQ (p.gravity, 3.5f);
    // Stored one above the parameter's 64; the neighbouring detector without an override stays at
    // 0.
    EXPECT_EQ (p.detectorNotes[5], 65);
    EXPECT_EQ (p.detectorNotes[6], 0);
    EXPECT_FLOAT_EQ (p.trammelB, p.trammelA * p.trammelRatio);
}

TEST (MechanicsRoomLab, CodeTwoEndsEveryDragFromRoomsUpTo24)
{
    struct Case { int activeRoom; bool released; };
    // The rooms on both sides of the limit are tried, 24 and 25. Code 2 releases these drags even
    // when another room is active.
    for (const auto c : { Case { 2, true }, Case { 5, true }, Case { 24, true }, Case { 25, false }, Case { 43, false } })
    {
        Laboratory lab;
        auto& s = lab.states().of<Room>();
        // Marks all four kinds of drag as held at once, directly in the state, because no single
        // command could do that.
        s.draggedPendulum = 1;
        s.draggedLink = 2;
        s.tracerDragged = 1;
        s.armDragged = 1;
        lab.setActiveRoom (c.activeRoom);
        lab.handleCommand ({ 2, 0.0f, 0.0f, 0.0f, 0.0f, true, 0 });
        EXPECT_EQ (s.draggedPendulum == -1 && s.draggedLink == -1 && s.tracerDragged == 0 && s.armDragged == 0, c.released)
            << c.activeRoom;
    }
}

TEST (MechanicsRoomLab, HeldPendulumIsReleasedByCodeTwo)
{
    RoomFixture fixture (Room::index);
    const TimedCommand hold[] { { 3, 1.0, -4.0f, 0.0f } };
    // Times count from the start of the fixture. The runs before this one cover 2.5 s, so the
    // release at 3.0 comes halfway through the last second and leaves 0.5 s to swing.
    const TimedCommand release[] { { 2, 3.0 } };
    fixture.run (2.0, {}, hold);
    auto& s = fixture.laboratory().states().of<Room>();
    EXPECT_EQ (s.draggedPendulum, 0);
    const float held = s.angles[0];
    fixture.run (0.5);
    // The drag lasts without further commands: half a second of ticks does not move the pendulum.
    EXPECT_EQ (s.angles[0], held);
    fixture.run (1.0, {}, release);
    EXPECT_EQ (s.draggedPendulum, -1);
    EXPECT_NE (s.angles[0], held);
}

TEST (MechanicsRoomLab, ResetAllRestartsTheCoupledPair)
{
    struct Case { float coupledMode; float left, right; };
    for (const auto c : { Case { 1.0f, -0.43f, 0.0f }, Case { 0.0f, -0.87f, -0.68f } })
    {
        RoomFixture fixture (Room::index);
        fixture.set (param::coupledMode, c.coupledMode);
        fixture.run (2.5);
        // Called on the laboratory directly with no block run afterwards, so the start angles can
        // be compared exactly.
        fixture.laboratory().handleCommand ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, true, 0 });
        const auto& s = fixture.laboratory().states().of<Room>();
        EXPECT_EQ (s.angles[0], c.left);
        EXPECT_EQ (s.angles[1], c.right);
        // The coupled start changes only the first two angles, so the third is the same in both
        // cases.
        EXPECT_EQ (s.angles[2], -0.92f);
        EXPECT_EQ (s.rates[0], 0.0f);
    }
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST (MechanicsRoomRecords, TheStateTravelsInRangeAndHeldIndicesAreChecked)
{
    // An index of -1 means nothing is held. Links run from 0 to 2 and pendulums from 0 to 3.
    struct Case { double phase; std::int32_t link, pendulum; bool accepted; };
    const Case cases[] {
        { 0.5, -1, -1, true },
        { 1.0, 2, 3, true },       // a phase that rounded up to the turn is stored wrapped
        { 0.5, 3, -1, false },     // there is no fourth link
        { 0.5, -1, 4, false },
        { 0.5, -2, -1, false },
    };
    for (const auto& c : cases)
    {
        MechanicsRoom::State s;
        s.linkagePhase = c.phase;
        s.draggedLink = c.link;
        s.draggedPendulum = c.pendulum;
        StateWriter writer;
        writer.record (s, stateFormatVersion);
        MechanicsRoom::State read;
        const auto blob = writer.getData();
        StateReader reader (blob);
        // The verdict is the reader's, after a round trip through the stored bytes.
        EXPECT_EQ (reader.record (read, stateFormatVersion), c.accepted) << c.link << " " << c.pendulum;
        if (c.accepted)
        {
            EXPECT_LT (read.linkagePhase, 1.0);
            EXPECT_EQ (read.draggedLink, c.link);
        }
    }
}
} // namespace kinetara::test

namespace kinetara::test
{
// The reading follows the mechanism: the tracer's x, the chain's horizontal reach, the left
// pendulum's horizontal swing, pendulum 1's.
TEST (MechanicsRoomTone, TheReadingIsTheHorizontalMotionOfTheMechanism)
{
    Laboratory lab;
    lab.setActiveRoom (MechanicsRoom::index);
    // References into the laboratory's records. The test sets positions directly and runs no
    // ticks, so the readings follow from these numbers alone.
    auto& p = lab.parameters<MechanicsRoom>();
    auto& s = lab.states().of<MechanicsRoom>();
    // A quarter turn puts the tracer at the top of the ellipse, where its x is 0 up to rounding.
    s.linkagePhase = 0.25;
    s.angles[0] = 0.5f;
    s.harpAngle1 = 0.3f;
    s.harpAngle2 = -0.2f;
    s.harpAngle3 = 1.0f;

    struct Case { int mechanism, links; double reading; };
    // The second length is taken from the room's own function, because the stored value may stand
    // for a derived one.
    const double l1 = p.length, l2 = MechanicsRoom::harpSecondLength (p);
    // Link angles are measured from the vertical, not from the link before, so the reach is a
    // plain sum of length times sine. The third link counts only when there are three, and both
    // pendulum mechanisms read the first pendulum.
    const Case cases[] {
        { MechanicsRoom::trammel, 2, (double) p.trammelA * std::cos (2.0 * std::numbers::pi * 0.25) },
        { MechanicsRoom::harp, 2, l1 * std::sin (0.3) + l2 * std::sin (-0.2) },
        { MechanicsRoom::harp, 3, l1 * std::sin (0.3) + l2 * std::sin (-0.2) + (double) p.thirdLength * std::sin (1.0) },
        { MechanicsRoom::coupled, 2, l1 * std::sin (0.5) },
        { MechanicsRoom::pendulumKeys, 2, l1 * std::sin (0.5) },
    };
    for (const auto& c : cases)
    {
        p.mechanism = c.mechanism;
        p.harpLinks = c.links;
        const auto target = liveSoundValue (lab, 0);
        EXPECT_NEAR (target.value, c.reading, 1e-5) << c.mechanism << " " << c.links;
        // Even a reading of about 0, as for the trammel, must leave the tone audible and its
        // frequency finite.
        EXPECT_GT (target.level, 0.0f);
        EXPECT_TRUE (std::isfinite (target.frequency));
    }
}
} // namespace kinetara::test
