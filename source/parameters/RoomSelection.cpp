/*
 * Resolves one active room from the selectors by priority, so overlapping switches still give a
 * single answer.
 */
#include "parameters/RoomSelection.h"

namespace kinetara
{
namespace
{

// The negated comparison also sends NaN to 0, and testing against highest before the cast keeps
// huge values from overflowing int.
int clampedIndex (float value, int highest) noexcept
{
    // A choice's raw value is its index; clamping keeps a stray value inside the room range.
    if (! (value >= 0.0f))
        return 0;
    return value >= static_cast<float> (highest) ? highest : static_cast<int> (value);
}

} // namespace

int activeRoom (const RoomSelectorValues& selectors, float workshopMode) noexcept
{
    // Counting down lets the highest switch win: k = 39 is room 43, k = 1 is room 5.
    for (int k = roomSelectorCount - 1; k >= 1; --k)
        if (selectors[(std::size_t) k] >= 0.5f)
            return k + 4;

    if (selectors[0] >= 1.0f)
        return clampedIndex (selectors[0], 2) + 2;

    return clampedIndex (workshopMode, 2);
}

int activeRoom (const RoomSelectorHandles& selectors, ParameterHandle workshopMode) noexcept
{
    RoomSelectorValues values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = selectors[i].get();
    return activeRoom (values, workshopMode.get());
}

const char* roomSelectorId (int index) noexcept
{
    return index == 0 ? "workshopExtended" : workshopRooms[(std::size_t) (index - 1)].switchId;
}

} // namespace kinetara
