#pragma once

#include "core/RecordDescription.h"
#include "parameters/ParameterIndices.h"

#include <cstdint>
#include <span>

namespace kinetara
{
// A parameter's range in real units, gathered from the parameter definitions at construction.
struct ParameterRange
{
    float minimum = 0.0f;
    float maximum = 1.0f;
};

// The one conversion of a parameter value into a room's integer field: truncated toward zero and
// kept inside the parameter's range; a value that is not a number gives the range's start. A plain
// cast would be undefined for NaN and out-of-range values, and the result indexes room tables.
std::int32_t integerSetting (float value, ParameterRange range) noexcept;

// Where a room's binding reads: the parameter values by registry index, the room's own parameters
// in field order, and the ranges by registry index.
struct RoomParameterSource
{
    const float* values = nullptr;
    std::span<const ParameterIndex> slice;
    const ParameterRange* ranges = nullptr;
};

// Fills a room's `Parameters` record by walking its description against the room's parameters:
// floats and doubles as they are, integers by integerSetting, switches on at 0.5.
class RoomParameterReader : public StateArchive<RoomParameterReader>
{
public:
    explicit RoomParameterReader (const RoomParameterSource& source) noexcept : source (source) {}

    // Fields filled; equal to the slice's size when the description and the slice agree.
    int fieldsRead() const noexcept { return next; }

private:
    friend class StateArchive<RoomParameterReader>;

    void value (float& v) noexcept { v = take(); }
    void value (double& v) noexcept { v = (double) take(); }
    void value (bool& v) noexcept { v = take() >= 0.5f; }
    void flag (std::uint8_t& v) noexcept { v = take() >= 0.5f ? 1 : 0; }

    template <class Int>
    void integer (Int& v, std::int64_t, std::int64_t) noexcept
    {
        const auto range = next < (int) source.slice.size() ? source.ranges[source.slice[(size_t) next]] : ParameterRange {};
        v = (Int) integerSetting (take(), range);
    }

    template <class Int>
    void eventKind (Int& v) noexcept { integer (v, 0, 245); }

    float take() noexcept
    {
        if (! check (next < (int) source.slice.size()))
            return 0.0f;
        return source.values[source.slice[(size_t) next++]];
    }

    RoomParameterSource source;
    int next = 0;
};
} // namespace kinetara
