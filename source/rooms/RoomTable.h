#pragma once

#include "rooms/CircuitRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RoomFramework.h"
#include "rooms/SeismicRoom.h"

namespace kinetara
{
// The built rooms, one row each, in room order. A room's records, its place in `RoomStates` and in
// the `LabModel`, and its dispatch row all follow from its row here; a room without a row is silent.
using BuiltRooms = RoomList<CircuitRoom, RelativityRoom, PhotoRoom, SeismicRoom, ElectricRoom>;
} // namespace kinetara
