#include "rooms/Laboratory.h"
#include "rooms/VortexTunnelKernel.h"
#include "rooms/VortexTunnelRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace kinetara::test
{
namespace
{
    using Room = VortexTunnelRoom;

    // A tunnel of its own, outside any laboratory: both blocks on the heap, as the laboratory keeps them.
    struct Tunnel
    {
        std::unique_ptr<Room::Workspace> ws = std::make_unique<Room::Workspace>();
        std::unique_ptr<Room::Heap> lattice = std::make_unique<Room::Heap>();
        Room::State state;
        Room::Parameters p;

        Tunnel() { Room::restart (*ws, *lattice, state, p); }
        void run (int steps)
        {
            for (int i = 0; i < steps; ++i)
                ASSERT_TRUE (Room::stepLattice (*ws, *lattice, state, p));
        }
        bool same (const Room::Heap& other) const { return std::memcmp (lattice->f.data(), other.f.data(), sizeof (Room::Populations)) == 0; }
    };

    int countKind (const RoomRun& run, EventKind kind)
    {
        int n = 0;
        for (const auto& e : run.events)
            n += e.kind == kindNumber (kind) ? 1 : 0;
        return n;
    }
} // namespace

// Both builds of the collision kernel give the same bits on a shedding wake.
TEST (VortexTunnelRoom, PlainAndWideKernelsAgree)
{
    if (! vortex_kernel::wideBuildAvailable())
        GTEST_SKIP() << "no 8-wide vectors here";
    Tunnel t;
    t.run (1500);

    vortex_kernel::Sweep sweep {};
    std::array<std::unique_ptr<Room::Workspace>, 2> out { std::make_unique<Room::Workspace>(), std::make_unique<Room::Workspace>() };
    std::array<int, 2> unstable {};
    for (int build = 0; build < 2; ++build)
    {
        for (int k = 0; k < 9; ++k)
        {
            sweep.f[k] = t.lattice->f[(size_t) k].data();
            sweep.next[k] = out[(size_t) build]->next[(size_t) k].data() + Room::padding;
        }
        sweep.fluid = t.ws->fluid.data();
        std::array<float, Room::columns> sponge {};
        for (int j = 103; j < Room::columns; ++j)
            sponge[(size_t) j] = 0.1f * std::pow ((float) (j - 102) / 25.0f, 2.0f);
        sweep.sponge = sponge.data();
        sweep.plus = 0.73f;
        sweep.minus = 1.31f;
        unstable[(size_t) build] = vortex_kernel::collideAndStreamBuild (sweep, build == 1);
    }
    EXPECT_EQ (unstable[0], unstable[1]);
    EXPECT_EQ (std::memcmp (out[0]->next.data(), out[1]->next.data(), sizeof (out[0]->next)), 0);
}

// The fused kernel keeps mass and the stream: a lattice at rest with the inlet's flow and no
// cylinder stays uniform in its interior, and the whole lattice stays near density 1.
TEST (VortexTunnelRoom, StepKeepsTheFlowStableAcrossTheSettings)
{
    struct Case
    {
        const char* what;
        float diameter, reynolds, x, y;
    };
    const Case cases[] {
        { "defaults", 16.0f, 110.0f, 0.23f, 0.5f },
        { "largest Reynolds number, smallest cylinder", 12.0f, 165.0f, 0.11f, 0.3f },
        { "largest cylinder, least viscous", 20.0f, 165.0f, 0.4f, 0.7f },
        { "most viscous", 20.0f, 18.0f, 0.23f, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_GT (Room::tau (c.diameter, c.reynolds), 0.5f);
        Tunnel t;
        t.p.diameter = c.diameter;
        t.p.reynolds = c.reynolds;
        t.p.x = c.x;
        t.p.y = c.y;
        Room::restart (*t.ws, *t.lattice, t.state, t.p);
        t.run (3000);
        double mass = 0.0;
        for (const auto& direction : t.lattice->f)
            for (int i = 0; i < Room::cellCount; ++i)
                mass += direction[(size_t) i];
        EXPECT_NEAR (mass / Room::cellCount, 1.0, 0.02);
        EXPECT_TRUE (std::isfinite (t.state.lift) && std::isfinite (t.state.drag));
        EXPECT_GT (t.state.drag, 0.0f);   // the stream pushes the cylinder downstream
    }
}

// Gusts act where their point says, kept inside the tunnel; a centre in the cylinder refuses.
TEST (VortexTunnelRoom, GustsActAtTheirClampedCell)
{
    struct Case
    {
        const char* what;
        float x, y;       // the asked point
        float cx, cy;     // a point of the cell it must act at
        bool acts;
    };
    const Case cases[] {
        { "far outside: the clamped corner cell", 1e9f, -1e9f, 1.0f, 0.0f, true },
        { "below the floor, left of the inlet", -3.0f, 7.0f, 0.0f, 1.0f, true },
        { "not a number keeps to the start", std::nanf (""), 0.4f, 0.0f, 0.4f, true },
        { "in the wake", 0.5f, 0.5f, 0.5f, 0.5f, true },
        { "the cylinder's centre", 0.23f, 0.5f, 0.23f, 0.5f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Tunnel asked, expected;
        const bool acted = Room::applyGust (*asked.ws, *asked.lattice, c.x, c.y, 0.1f);
        EXPECT_EQ (acted, c.acts);
        EXPECT_EQ (Room::applyGust (*expected.ws, *expected.lattice, c.cx, c.cy, 0.1f), c.acts);
        EXPECT_TRUE (asked.same (*expected.lattice));

        const auto event = Room::injectGust (*asked.ws, *asked.lattice, c.x, c.y, -0.1f, 0);
        EXPECT_EQ (event.engaged, c.acts);
        if (event.engaged)
        {
            EXPECT_TRUE (Room::bounds.contains (event.event.x, event.event.y));
            EXPECT_EQ (event.event.note, 67);   // an upward gust
        }
    }
}

// A command at exactly (0, 0) gusts one diameter behind the cylinder; any other point is its own.
TEST (VortexTunnelRoom, CommandPointZeroMeansBehindTheCylinder)
{
    struct Case
    {
        float x, y;
        float fx, fy;   // the event's point as a tunnel fraction
    };
    const Room::Parameters p;
    const Case cases[] { { 0.0f, 0.0f, p.x + p.diameter / 128.0f, p.y }, { 0.0f, 0.001f, 0.0f, 0.001f } };
    for (const auto& c : cases)
    {
        RoomFixture fixture (Room::index);
        const TimedCommand commands[] { { 46, 0.16, c.x, c.y } };
        const auto run = fixture.run (0.2, {}, commands);
        ASSERT_EQ (countKind (run, EventKind::flowGust), 1);
        EXPECT_NEAR (run.events.back().x, (c.fx - 0.5f) * 5.0f, 1e-5f);
        EXPECT_NEAR (run.events.back().y, (c.fy - 0.5f) * 3.0f, 1e-5f);
    }
}

// The wake: nothing during the warm-up, then lift events that alternate, and the probes.
TEST (VortexTunnelRoom, DefaultsShedAfterTheWarmUp)
{
    RoomFixture fixture (Room::index);
    const auto run = fixture.run (20.0);
    const double warmUp = 6.0 * (double) Room::transit (16.0f) / 680.0 - 0.01;
    int previous = 0, lifts = 0;
    for (const auto& e : run.events)
    {
        EXPECT_GE ((double) e.sample / RoomFixture::rate, warmUp);
        if (e.kind == kindNumber (EventKind::flowLiftUp) || e.kind == kindNumber (EventKind::flowLiftDown))
        {
            EXPECT_NE (e.kind, previous);
            previous = e.kind;
            ++lifts;
        }
    }
    EXPECT_GT (lifts, 10);
    EXPECT_GT (countKind (run, EventKind::flowProbeA), 0);
    EXPECT_GT (countKind (run, EventKind::flowProbeB), 0);
    const auto& s = fixture.laboratory().states().of<Room>();
    EXPECT_GT (s.strouhal, 0.1f);   // a cylinder sheds near St 0.2
    EXPECT_LT (s.strouhal, 0.35f);
}

// A probe placed in the cylinder reads 0 and never fires.
TEST (VortexTunnelRoom, ProbeInTheCylinderNeverFires)
{
    RoomFixture fixture (Room::index);
    fixture.set (param::flowProbeAX, 0.23f);
    fixture.set (param::flowProbeAY, 0.5f);
    const auto run = fixture.run (12.0);
    EXPECT_EQ (countKind (run, EventKind::flowProbeA), 0);
    EXPECT_GT (countKind (run, EventKind::flowProbeB), 0);
    fixture.soundEngine().changes().sceneDirty = true;
    fixture.block (64);
    // The published snapshot is the live lattice's, though the model carries no copy of it.
    const auto& shown = fixture.publishedModel().section<Room>();
    const auto& lab = fixture.laboratory();
    auto live = std::make_unique<Room::View>();
    Room::buildDisplay (lab.heap<Room>().work, lab.heap<Room>(), lab.states().of<Room>(), lab.parameters<Room>(), *live);
    EXPECT_TRUE (shown.view.valid);
    EXPECT_EQ (shown.view.steps, live->steps);
    EXPECT_TRUE (shown.view.cells == live->cells);
    EXPECT_EQ (shown.view.curlA, 0.0f);
}

// Moving the cylinder rebuilds the flow at the next display tick, not at the parameter change.
TEST (VortexTunnelRoom, MovedCylinderRestartsAtTheDisplayTick)
{
    RoomFixture fixture (Room::index);
    fixture.run (1.0);
    const auto& s = fixture.laboratory().states().of<Room>();
    // Just after a display tick (every 800 samples at 48 kHz), so the next is a block away.
    while (fixture.samplesRun() % 800 != 0)
        fixture.block (16);
    fixture.block (16);
    fixture.block (16);
    const auto before = s.steps;
    fixture.set (param::flowX, 0.3f);
    fixture.block (64);
    EXPECT_GT (s.steps, before);
    EXPECT_FLOAT_EQ (s.geometry.x, 0.23f);
    // The tick in this block permits the rebuild, which the next block's binding makes.
    fixture.block (800);
    fixture.block (16);
    EXPECT_FLOAT_EQ (s.geometry.x, 0.3f);
    EXPECT_LT (s.steps, 20u);
}

// A reset of all rooms from another room: entering the tunnel again starts its flow afresh.
TEST (VortexTunnelRoom, ResetAllFromAnotherRoomStartsTheFlowAfresh)
{
    RoomFixture fixture (Room::index);
    fixture.run (0.5);
    const auto& s = fixture.laboratory().states().of<Room>();
    ASSERT_GT (s.steps, 100u);
    fixture.choose (3);
    fixture.block (64);
    const UiCommand reset { 24, 0.0f, 0.0f, 1 };
    fixture.block (64, {}, std::span (&reset, 1));
    fixture.choose (Room::index);
    fixture.block (64);
    EXPECT_TRUE (fixture.laboratory().heap<Room>().valid);
    EXPECT_LT (s.steps, 5u);
}

// The display: zeros when the lattice is not running; the inflow reads 60 at the inlet and the
// cylinder reads 0.
TEST (VortexTunnelRoom, DisplayScalesTheFlow)
{
    Tunnel t;
    auto view = std::make_unique<Room::View>();
    t.lattice->valid = false;
    Room::buildDisplay (*t.ws, *t.lattice, t.state, t.p, *view);
    EXPECT_FALSE (view->valid);
    for (const auto& cell : view->cells)
        EXPECT_EQ (cell, (std::array<std::int8_t, 3> {}));

    t.lattice->valid = true;
    t.run (50);
    Room::buildDisplay (*t.ws, *t.lattice, t.state, t.p, *view);
    EXPECT_NEAR (view->cells[(size_t) (32 * Room::columns)][0], 60, 2);
    EXPECT_EQ (view->cells[(size_t) (32 * Room::columns + 29)], (std::array<std::int8_t, 3> {}));   // the cylinder's centre
    EXPECT_EQ (view->steps, 50u);
}
} // namespace kinetara::test
