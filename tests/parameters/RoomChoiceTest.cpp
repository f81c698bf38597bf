/*
 * Checks that moving between rooms by a series of parameter writes shows no third room on the way.
 * Selection applies the writes from roomChoiceWrites one at a time, and activeRoom says after each
 * one which room the values now select. The order of the writes is therefore under test, not only
 * their end state.
 */
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"

#include <gtest/gtest.h>

#include <set>

namespace kinetara
{
namespace
{

// The room selectors and `workshopMode` as the parameters hold them.
struct Selection
{
    RoomSelectorValues selectors {};
    float mode = 0.0f;

    void apply (const RoomChoiceWrite& w)
    {
        if (w.parameter == param::workshopMode)
        {
            mode = w.value;
            return;
        }
        // The mode is held apart from the selectors, so it is handled above; a parameter found in
        // neither place changes nothing.
        for (int i = 0; i < roomSelectorCount; ++i)
            if (roomSelectorIndices[(std::size_t) i] == w.parameter)
                selectors[(std::size_t) i] = w.value;
    }

    int room() const { return activeRoom (selectors, mode); }
};

// Every write of a move is followed by a block: it may only ever run the old room or the new one.
TEST (RoomChoice, AMoveRunsOnlyTheOldAndTheNewRoom)
{
    const std::pair<int, int> moves[] = { { 5, 20 }, { 20, 5 }, { 43, 6 }, { 6, 43 }, { 0, 12 }, { 12, 0 },
                                          { 1, 3 }, { 3, 1 }, { 4, 2 }, { 2, 4 }, { 3, 30 }, { 30, 4 },
                                          { 10, 2 }, { 0, 5 }, { 5, 0 }, { 4, 3 } };
    for (auto [from, to] : moves)
    {
        Selection s;
        for (int i = 0; i < roomChoiceWrites (from).count; ++i)
            s.apply (roomChoiceWrites (from).writes[(std::size_t) i]);
        ASSERT_EQ (s.room(), from);

        std::set<int> seen;
        const auto choice = roomChoiceWrites (to);
        // The room is read after each write. For 20 to 5, clearing switch 20 before setting switch
        // 5 would show room 0 in between and fail.
        for (int i = 0; i < choice.count; ++i)
        {
            s.apply (choice.writes[(std::size_t) i]);
            seen.insert (s.room());
        }
        EXPECT_EQ (s.room(), to) << from << " -> " << to;
        for (int room : seen)
            EXPECT_TRUE (room == from || room == to) << from << " -> " << to << " ran room " << room;
    }
}

TEST (RoomChoice, WritesEverySwitchAndNothingOutsideTheRooms)
{
    EXPECT_EQ (roomChoiceWrites (-1).count, 0);
    EXPECT_EQ (roomChoiceWrites (44).count, 0);
    // A switch that is on outranks the other choices, so room 5 needs the switches alone. Room 3
    // also needs workshopExtended, and room 1 needs both that and the mode.
    EXPECT_EQ (roomChoiceWrites (5).count, workshopRoomCount);
    EXPECT_EQ (roomChoiceWrites (3).count, workshopRoomCount + 1);
    EXPECT_EQ (roomChoiceWrites (1).count, workshopRoomCount + 2);
}

} // namespace
} // namespace kinetara
