#pragma once

#include "rooms/LabModel.h"
#include "rooms/RoomStates.h"
#include "rooms/RoomTable.h"

#include <cstdint>

namespace kinetara
{
template <class Room>
struct RoomParameterSlot
{
    typename Room::Parameters parameters {};
};

// The experiment engine: every built room's parameter record and running state, and the active
// room. Touched only on the audio thread; the editor sees it through the published LabModel.
class Laboratory
{
public:
    Laboratory();
    Laboratory (const Laboratory&) = delete;
    Laboratory& operator= (const Laboratory&) = delete;

    int activeRoom() const noexcept { return activeRoomIndex; }

    template <class Room> typename Room::Parameters& parameters() noexcept { return parameterRecords.of<Room>().parameters; }
    template <class Room> const typename Room::Parameters& parameters() const noexcept { return parameterRecords.of<Room>().parameters; }

    RoomStates& states() noexcept { return roomStates; }
    const RoomStates& states() const noexcept { return roomStates; }

private:
    PerRoom<RoomParameterSlot, BuiltRooms> parameterRecords {};
    RoomStates roomStates {};
    std::int32_t activeRoomIndex = 0;
};
} // namespace kinetara
