/*
 * Checks the rule that turns the room selectors and the mode into one active room. The same table
 * of cases runs twice: first on plain values, then through handles into a ParameterSnapshot. The
 * second test also ties each selector's index to its parameter id in the registration order.
 */
#include "parameters/ParameterSnapshot.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomSelection.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{

struct RoomCase
{
    const char* what;
    std::vector<int> roomsOn; // workshop rooms 5 to 43 whose switch is on
    float extended;
    float mode;
    int expected;
};

// The cases fix the ranking: the highest switch that is on, then extended (1 gives room 3, 2 gives
// room 4), then the mode for rooms 0 to 2.
const RoomCase roomCases[] = {
    { "mode picks among the first three", {}, 0.0f, 1.0f, 1 },
    { "mode default", {}, 0.0f, 0.0f, 0 },
    { "extended Lorenz overrides mode", {}, 2.0f, 2.0f, 4 },
    { "extended Solar System", {}, 1.0f, 0.0f, 3 },
    { "highest switch wins", { 12, 30 }, 0.0f, 0.0f, 30 },
    { "switch beats extended", { 43 }, 1.0f, 0.0f, 43 },
    { "lowest workshop room", { 5 }, 2.0f, 1.0f, 5 },
};

RoomSelectorValues selectorsFor (const RoomCase& c)
{
    RoomSelectorValues values {};
    values[0] = c.extended;
    // Slot 0 holds the extended choice, so room 5 maps to slot 1 and room 43 to slot 39. A room
    // below 5 must not be listed, as room 4 would overwrite the extended choice.
    for (int room : c.roomsOn)
        values[(std::size_t) (room - 4)] = 1.0f;
    return values;
}

TEST (RoomSelection, FollowsTheSwitchesThenTheChoices)
{
    for (const auto& c : roomCases)
        EXPECT_EQ (activeRoom (selectorsFor (c), c.mode), c.expected) << c.what;

    // A switch counts from 0.5 on.
    RoomSelectorValues values {};
    values[1] = 0.49f;
    EXPECT_EQ (activeRoom (values, 2.0f), 2);
    values[1] = 0.5f;
    EXPECT_EQ (activeRoom (values, 2.0f), 5);
}

TEST (RoomSelection, ReadsTheParameterSnapshot)
{
    ParameterSnapshot snapshot (registeredParameterCount);
    RoomSelectorHandles selectors;
    // The handles are taken once, before any case is written, so they must see later changes to
    // the snapshot.
    for (int i = 0; i < roomSelectorCount; ++i)
        selectors[(std::size_t) i] = snapshot.handle (roomSelectorIndices[(std::size_t) i]);
    const auto mode = snapshot.handle (param::workshopMode);

    for (const auto& c : roomCases)
    {
        const auto values = selectorsFor (c);
        // Every selector is written for each case, so no switch stays on from the case before.
        for (int i = 0; i < roomSelectorCount; ++i)
            snapshot[roomSelectorIndices[(std::size_t) i]] = values[(std::size_t) i];
        snapshot[param::workshopMode] = c.mode;
        EXPECT_EQ (activeRoom (selectors, mode), c.expected) << c.what;
    }

    EXPECT_STREQ (roomSelectorId (0), "workshopExtended");
    EXPECT_STREQ (roomSelectorId (1), "workshopCircuit");
    EXPECT_STREQ (roomSelectorId (39), "workshopCanal");
    for (int i = 0; i < roomSelectorCount; ++i)
        EXPECT_EQ (registrationOrder()[roomSelectorIndices[(std::size_t) i]], roomSelectorId (i)) << i;
}

} // namespace
} // namespace kinetara
