#pragma once

#include "rooms/BlackbodyRoom.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/DopplerRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/HelmholtzRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/JunctionRoom.h"
#include "rooms/LorenzRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/MechanicsRoom.h"
#include "rooms/MichelsonRoom.h"
#include "rooms/OilRoom.h"
#include "rooms/OpticsRoom.h"
#include "rooms/PaulRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/PlasmaRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/ReactionRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RhythmRoom.h"
#include "rooms/RocheRoom.h"
#include "rooms/RoomFramework.h"
#include "rooms/RotorRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/SolarRoom.h"
#include "rooms/SpinRoom.h"
#include "rooms/StirlingRoom.h"
#include "rooms/TidesRoom.h"
#include "rooms/TorsionRoom.h"
#include "rooms/TunnelingRoom.h"
#include "rooms/VortexTunnelRoom.h"
#include "rooms/ZeemanRoom.h"

namespace kinetara
{
// The built rooms, one row each, in room order. A room's records, its place in `RoomStates` and in
// the `LabModel`, and its dispatch row all follow from its row here; a room without a row is silent.
using BuiltRooms = RoomList<OpticsRoom, RhythmRoom, MechanicsRoom, SolarRoom, LorenzRoom, CircuitRoom, ProbeRoom, PolarRoom, MagnetRoom, GasRoom, IsingRoom, RelativityRoom,
                            PhotoRoom, SeismicRoom, ElectricRoom, MichelsonRoom, TunnelingRoom,
                            FoucaultRoom, FaradayRoom, DiffusionRoom, BlackbodyRoom, ReactionRoom,
                            RotorRoom, GravlensRoom, CrystalRoom, OilRoom, BucklingRoom, ZeemanRoom, HelmholtzRoom,
                            VortexTunnelRoom, StirlingRoom, DecayRoom, TidesRoom, SpinRoom, PlasmaRoom, CycloidRoom, DopplerRoom, TorsionRoom, RocheRoom, JunctionRoom, PaulRoom, JetRoom, EchoRoom, CanalRoom>;
} // namespace kinetara
