#pragma once

#include "rooms/RoomTable.h"

#include <cstdint>
#include <type_traits>

namespace kinetara
{
// A room whose view needs data derived from its physics declares it as `Room::View`.
struct NoRoomView {};

template <class Room>
struct RoomViewOf { using type = NoRoomView; };

template <class Room>
    requires requires { typename Room::View; }
struct RoomViewOf<Room> { using type = typename Room::View; };

// One room's part of the display model: copies of its parameters and state, and its view data.
template <class Room>
struct RoomSection
{
    typename Room::Parameters parameters {};
    RunningState<Room> state {};
    [[no_unique_address]] typename RoomViewOf<Room>::type view {};
};

// What the experiment view draws from: the active room and one section per built room. Only the
// active room's section carries live values; the others hold their defaults.
struct LabModel
{
    std::int32_t room = 0;
    PerRoom<RoomSection, BuiltRooms> sections {};

    template <class Room> RoomSection<Room>& section() noexcept { return sections.of<Room>(); }
    template <class Room> const RoomSection<Room>& section() const noexcept { return sections.of<Room>(); }
};

static_assert (std::is_trivially_copyable_v<LabModel>);
} // namespace kinetara
