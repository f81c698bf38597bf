#pragma once

#include "rooms/CircuitRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/RoomFramework.h"

namespace kinetara
{
// The built rooms, one row each, in room order. A room's records, its place in `RoomStates` and in
// the `LabModel`, and its dispatch row all follow from its row here; a room without a row is silent.
using BuiltRooms = RoomList<CircuitRoom, MagnetRoom, GasRoom>;
} // namespace kinetara
