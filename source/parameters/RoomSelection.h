#pragma once

#include "parameters/ParameterIndices.h"
#include "parameters/ParameterSnapshot.h"
#include "parameters/ParameterTables.h"

#include <array>

namespace kinetara
{

inline constexpr int roomCount = 44;

// The room selectors as one array: index 0 `workshopExtended`, index k the switch of room k + 4.
inline constexpr int roomSelectorCount = 1 + workshopRoomCount;
using RoomSelectorValues = std::array<float, roomSelectorCount>;
using RoomSelectorHandles = std::array<ParameterHandle, roomSelectorCount>;

// The active experiment room 0 to 43 from raw parameter values: the highest-numbered workshop
// room whose switch is on, else `workshopExtended` (1 room 3, 2 room 4), else `workshopMode`.
int activeRoom (const RoomSelectorValues& selectors, float workshopMode) noexcept;
int activeRoom (const RoomSelectorHandles& selectors, ParameterHandle workshopMode) noexcept;

// IDs of the 40 selectors in array order.
const char* roomSelectorId (int index) noexcept;

// Registry indices of the 40 selectors in array order.
inline constexpr std::array<ParameterIndex, roomSelectorCount> roomSelectorIndices = []
{
    static_assert (param::family::roomSwitch.size() == workshopRoomCount);
    std::array<ParameterIndex, roomSelectorCount> indices {};
    indices[0] = param::workshopExtended;
    for (std::size_t k = 1; k < indices.size(); ++k)
        indices[k] = param::family::roomSwitch[k - 1];
    return indices;
}();

} // namespace kinetara
