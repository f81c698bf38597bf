#include "rooms/RoomBinding.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
std::int32_t integerSetting (float value, ParameterRange range) noexcept
{
    if (std::isnan (value))
        return (std::int32_t) std::trunc (range.minimum);
    // Ranges of integer parameters lie well inside int32, so the clamped value converts exactly.
    return (std::int32_t) std::trunc (std::clamp (value, range.minimum, range.maximum));
}
} // namespace kinetara
