#pragma once

#include <cstdint>
#include <type_traits>

namespace kinetara
{
// One host automation point of a block. Takes store points in this exact layout.
struct AutomationPoint
{
    std::int32_t offset = 0;       // sample offset inside the block
    std::uint16_t index = 0;       // registry index of the parameter
    std::uint16_t reserved = 0;
    float value = 0.0f;            // normalised, 0..1
    std::uint8_t ramp = 0;         // 1: interpolate towards this point, 0: step here
    std::uint8_t reservedBytes[3] = {};
};

static_assert (sizeof (AutomationPoint) == 16, "takes store automation points as 16-byte records");
static_assert (std::is_trivially_copyable_v<AutomationPoint>);
} // namespace kinetara
