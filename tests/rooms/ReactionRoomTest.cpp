/*
 * Checks the reaction dish through its brush, its probes, its island count and the rules for
 * restarting it. The tests work on a Dish, which holds the parameters, the two concentration grids
 * and the time accumulator that the room functions share by reference. Some set the grid cell by
 * cell to isolate one rule, and the last lets the dish run by itself.
 */
#include "rooms/ReactionRoom.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Room = ReactionRoom;

    // The room's state is 30 kB: kept off the test's stack.
    struct Dish
    {
        Room::Parameters p;
        std::unique_ptr<Room::State> state = std::make_unique<Room::State>();
        double accumulator = 0.0;
        // Refers to this object's own members, so the Dish must outlive the result, and what the
        // room changes can be read back from the Dish.
        RoomRefs<Room> refs() { return { p, *state, accumulator }; }

        // The pattern goes to restart() alone and is not stored in p.initial; a test that needs
        // both to agree sets the parameter itself.
        explicit Dish (int pattern = 0) { Room::restart (*state, p, pattern); }
        // Cells are stored row by row, so with 80 columns (79, 47) is index 79 + 80 x 47 = 3839.
        // Nothing wraps or checks the indices here.
        float& V (int c, int r) { return state->V[(size_t) (c + Room::columns * r)]; }
    };

    // A cell counts once even if both of its concentrations changed. The comparison is exact, so
    // the smallest change is noticed.
    int changedCells (const Room::State& before, const Room::State& after)
    {
        int n = 0;
        for (int i = 0; i < Room::cells; ++i)
            n += before.U[(size_t) i] != after.U[(size_t) i] || before.V[(size_t) i] != after.V[(size_t) i];
        return n;
    }
} // namespace

TEST (ReactionRoom, ABrushOnSaturatedCellsPlaysNothing)
{
    Dish dish;
    EXPECT_TRUE (Room::applyBrush (*dish.state, dish.p, 0.1f, 0.2f, 5.0f, false, 0).engaged);
    const auto before = *dish.state;
    EXPECT_FALSE (Room::applyBrush (*dish.state, dish.p, 0.1f, 0.2f, 5.0f, false, 0).engaged);
    EXPECT_EQ (changedCells (before, *dish.state), 0);
    // A wash of a clean dish changes nothing either.
    Dish clean;
    EXPECT_FALSE (Room::applyBrush (*clean.state, clean.p, 0.0f, 0.0f, 5.0f, true, 0).engaged);
}

TEST (ReactionRoom, ACornerBrushWrapsOnlyWithPeriodicEdges)
{
    for (const bool wrap : { false, true })
    {
        Dish dish;
        dish.p.wrap = wrap;
        const auto e = Room::applyBrush (*dish.state, dish.p, 1.0f, 1.0f, 5.0f, false, 0);
        EXPECT_TRUE (e.engaged);
        EXPECT_FLOAT_EQ (e.event.x, 4.3f);
        EXPECT_FLOAT_EQ (e.event.y, 2.7f);
        EXPECT_GT (dish.V (79, 47), 0.5f);
        // The cells across both edges from the corner.
        EXPECT_EQ (dish.V (0, 0) > 0.0f, wrap) << wrap;
        // This cell lies across the side edge alone and the next across the other edge alone, so
        // each direction of wrapping is tested separately from the corner.
        EXPECT_EQ (dish.V (1, 47) > 0.0f, wrap) << wrap;
        EXPECT_EQ (dish.V (79, 1) > 0.0f, wrap) << wrap;
    }
}

// A probe turns above at the threshold and back below only under 0.87 of it.
TEST (ReactionRoom, ProbesHaveHysteresis)
{
    Dish dish;
    dish.p.Du = dish.p.Dv = 0.0f;   // the dish stays as set, apart from the reaction
    dish.p.feed = dish.p.kill = 0.0f;
    dish.p.rate = 360.0f;
    const float t = dish.p.threshold;
    const struct
    {
        float v;
        int kind;   // -1: no event
    } steps[] {
        { 0.99f * t, -1 }, { t, kindNumber (EventKind::reactionRising) }, { 0.88f * t, -1 },
        { 0.86f * t, kindNumber (EventKind::reactionFalling) }, { 0.95f * t, -1 },
    };
    // The order matters because the probe keeps its side between ticks. At 0.88 t it is silent
    // since it is still above, and at 0.95 t since it has fallen below and must reach t again.
    for (const auto& s : steps)
    {
        dish.state->V.fill (s.v);
        dish.state->U.fill (0.0f);   // no reaction: V holds
        const auto batch = Room::tick (*dish.state, dish.p, 1.0f / 360.0f, 0);
        int seen = -1;
        // The dish is uniform, so other probes can turn on the same tick; the event's x picks out
        // the first one.
        for (int i = 0; i < batch.count; ++i)
            if (batch.events[(size_t) i].x == dish.p.probes[0].x * 4.3f)
                seen = batch.events[(size_t) i].kind;
        EXPECT_EQ (seen, s.kind) << s.v / t;
    }
}

TEST (ReactionRoom, CodeTwentyEightClearsEvenFiveSeeds)
{
    Dish dish (2);
    // With five seeds as the chosen pattern, a restart from the parameters would seed the dish
    // again, so an empty dish shows that the command ignores them.
    dish.p.initial = 2;
    EXPECT_GT (dish.state->cellsAbove, 0);
    dish.accumulator = 0.5;
    ShortEventBatch out;
    Room::onCommand (dish.refs(), { .code = 28 }, out);
    EXPECT_EQ (out.count, 0);
    EXPECT_EQ (dish.accumulator, 0.0);
    EXPECT_EQ (dish.state->cellsAbove, 0);
    // The count above covers cells over the threshold, so a weak remainder would pass it; here
    // each cell must be exactly zero.
    for (const float v : dish.state->V)
        ASSERT_EQ (v, 0.0f);
}

TEST (ReactionRoom, IslandsHaveMoreThanThreeCells)
{
    const struct
    {
        std::vector<std::pair<int, int>> cells;
        // The second number counts cells over the threshold even in groups too small for an
        // island: three in a row give 0 islands and 3 cells.
        int islands, above;
    } cases[] {
        { { { 10, 10 }, { 11, 10 }, { 12, 10 } }, 0, 3 },
        { { { 10, 10 }, { 11, 10 }, { 12, 10 }, { 12, 11 } }, 1, 4 },
        { { { 0, 5 }, { 79, 5 }, { 78, 5 }, { 0, 6 } }, 1, 4 },   // joined across the periodic edge
        { { { 10, 10 }, { 11, 11 }, { 12, 12 }, { 13, 13 } }, 0, 4 },   // diagonal cells do not touch
    };
    for (const auto& c : cases)
    {
        Dish dish;
        for (const auto& [col, row] : c.cells)
            dish.V (col, row) = 0.5f;
        const auto count = Room::countIslands (*dish.state, dish.p);
        EXPECT_EQ (count.islands, c.islands) << c.cells.size();
        EXPECT_EQ (count.cellsAbove, c.above);
    }
}

TEST (ReactionRoom, AnUninitialisedDishRestartsEvenWhileStateIsKept)
{
    Dish dish;
    *dish.state = {};
    // The result says whether the room must restart. A state that was never set up has nothing
    // worth keeping, so the request to keep it is overruled.
    EXPECT_TRUE (Room::bind (dish.refs(), dish.p, { .keepState = true }));
    Room::restart (dish.refs());
    EXPECT_FALSE (Room::bind (dish.refs(), dish.p, { .keepState = true }));
    auto next = dish.p;
    next.initial = 1;
    EXPECT_TRUE (Room::bind (dish.refs(), next, {}));
    // For a dish already set up, keeping the state wins even when the room is being entered.
    EXPECT_FALSE (Room::bind (dish.refs(), next, { .entered = true, .keepState = true }));
}

// Left alone, the seeded dish grows and splits: the island count changes without any input.
TEST (ReactionRoom, TheDishEvolvesAlone)
{
    Dish dish (2);
    int changes = 0;
    for (int i = 0; i < 360 * 20; ++i)
    {
        const auto batch = Room::tick (*dish.state, dish.p, 1.0f / 360.0f, 0);
        // Compares the kind by number, so it relies on the island events standing at
        // reactionIncrease or later in the enumeration.
        for (int e = 0; e < batch.count; ++e)
            changes += batch.events[(size_t) e].kind >= kindNumber (EventKind::reactionIncrease);
    }
    EXPECT_GT (changes, 0);
    // 7200 ticks are 20 s, so the default rate comes to 180 iterations a second, one for two
    // ticks.
    EXPECT_EQ (dish.state->iterations, 3600u);
}
} // namespace kinetara::test
