#pragma once

#include "parameters/ParameterIndices.h"

#include <array>

namespace kinetara
{
// One parameter write of a room choice, at its registry index, in real (unnormalised) units.
struct RoomChoiceWrite
{
    ParameterIndex parameter = 0;
    float value = 0.0f;
};

// The writes that make `room` (0..43) the active room, in the order to apply them: the chosen room's
// selectors first and every other room switch off after, so no block in between runs a third room.
// Writes of a value a parameter already holds are harmless; callers may skip them.
struct RoomChoice
{
    std::array<RoomChoiceWrite, 41> writes {};
    int count = 0;
};

// An empty choice for a room outside 0..43.
RoomChoice roomChoiceWrites (int room) noexcept;
} // namespace kinetara
