#pragma once

#include "parameters/ParameterIndices.h"

#include <concepts>
#include <cstdint>

namespace kinetara
{
// A parameter of the layout as code names it: a registered one by its registry index (param::gravity,
// a member of a family or of a room's list) or a display setting (param::waveView). Only those
// convert to one, so naming a parameter the layout lacks does not build; its ID comes from the
// generated tables.
class LayoutParameter
{
public:
    template <std::same_as<ParameterIndex> Index>
    constexpr LayoutParameter (Index registered) noexcept : number (registered)
    {
    }
    constexpr LayoutParameter (DisplayParameter display) noexcept
        : number (static_cast<std::uint16_t> (registeredParameterCount + display.number))
    {
    }

    // The parameter's ID in the layout.
    const char* id() const noexcept;
    // Registered parameters first, in registry order, then the display settings.
    constexpr int index() const noexcept { return number; }

    constexpr bool operator== (const LayoutParameter&) const noexcept = default;

private:
    std::uint16_t number;
};
} // namespace kinetara
