#pragma once

#include "rooms/BlackbodyRoom.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/LorenzRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/MichelsonRoom.h"
#include "rooms/OilRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/ReactionRoom.h"
#include "rooms/RocheRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RhythmRoom.h"
#include "rooms/RoomFramework.h"
#include "rooms/RotorRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/SolarRoom.h"
#include "rooms/TunnelingRoom.h"

namespace kinetara
{
// The built rooms, one row each, in room order. A room's records, its place in `RoomStates` and in
// the `LabModel`, and its dispatch row all follow from its row here; a room without a row is silent.
using BuiltRooms = RoomList<RhythmRoom, SolarRoom, LorenzRoom, CircuitRoom, ProbeRoom, PolarRoom, MagnetRoom, GasRoom, IsingRoom, RelativityRoom,
                            PhotoRoom, SeismicRoom, ElectricRoom, MichelsonRoom, TunnelingRoom,
                            FoucaultRoom, FaradayRoom, DiffusionRoom, BlackbodyRoom, ReactionRoom,
                            RotorRoom, GravlensRoom, CrystalRoom, OilRoom, BucklingRoom,
                            RocheRoom>;
} // namespace kinetara
