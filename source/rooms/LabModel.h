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

// A room with a heap block shows a copy of it, unless its view already holds all its panel draws
// (`heapOutOfView`): a large block would then be copied with every model for nothing.
template <class Room>
concept ShowsHeap = HasHeapBlock<Room> && ! requires { Room::heapOutOfView; };

struct NoHeapCopy {};

template <class Room>
struct HeapCopyOf { using type = NoHeapCopy; };

template <ShowsHeap Room>
struct HeapCopyOf<Room> { using type = typename Room::Heap; };

// One room's part of the display model: copies of its parameters, state and shown heap block, and
// its view data.
template <class Room>
struct RoomSection
{
    typename Room::Parameters parameters {};
    typename Room::State state {};
    [[no_unique_address]] typename HeapCopyOf<Room>::type heap {};
    [[no_unique_address]] typename RoomViewOf<Room>::type view {};
};

// Rooms that declare a `Room::SharedView` (Optics, Rhythm, Mechanics) show parts of each other:
// whenever one of them is active, each fills its own part through `Room::fillSharedView`.
template <class Room>
concept SharesView = requires { typename Room::SharedView; };

template <class Room>
struct SharedViewSlot {};

template <SharesView Room>
struct SharedViewSlot<Room>
{
    typename Room::SharedView view {};
};

// What the experiment view draws from: the active room and one section per built room. Only the
// active room's section carries live values; the others hold their defaults.
struct LabModel
{
    std::int32_t room = 0;
    PerRoom<RoomSection, BuiltRooms> sections {};
    PerRoom<SharedViewSlot, BuiltRooms> shared {};   // the block of rooms 0 to 2

    template <class Room> RoomSection<Room>& section() noexcept { return sections.of<Room>(); }
    template <class Room> const RoomSection<Room>& section() const noexcept { return sections.of<Room>(); }
    template <SharesView Room> const typename Room::SharedView& sharedView() const noexcept { return shared.of<Room>().view; }
};

static_assert (std::is_trivially_copyable_v<LabModel>);
} // namespace kinetara
