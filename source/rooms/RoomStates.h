#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomTable.h"

#include <type_traits>

namespace kinetara
{
template <class Room>
struct RoomStateSlot
{
    typename Room::State state {};
};

// The running state of the rooms in one copyable record, so that a reset of all rooms and a take's
// start state each copy it whole.
struct RoomStates
{
    double sharedAccumulator = 0.0;   // fractions of a 1/360 s tick of the shared room clock
    double displayClock = 0.0;        // 60 display publishes per second in the Experiments area
    PerRoom<RoomStateSlot, BuiltRooms> rooms {};

    template <class Room> typename Room::State& of() noexcept { return rooms.of<Room>().state; }
    template <class Room> const typename Room::State& of() const noexcept { return rooms.of<Room>().state; }
};

static_assert (std::is_trivially_copyable_v<RoomStates>);

template <class Io, RecordOf<RoomStates> S>
void describe (Io& io, S& s)
{
    io (s.sharedAccumulator, s.displayClock);
    forEachRoom<BuiltRooms> ([&] (auto room) { io (s.template of<typename decltype (room)::type>()); });
}
} // namespace kinetara
