#pragma once

#include "editor/rooms/OpticsControls.h"
#include "editor/rooms/RhythmControls.h"
#include "editor/rooms/MechanicsControls.h"
#include "editor/rooms/SolarControls.h"
#include "editor/rooms/LorenzControls.h"
#include "editor/rooms/CircuitControls.h"
#include "editor/rooms/ProbeControls.h"
#include "editor/rooms/PolarControls.h"
#include "editor/rooms/MagnetControls.h"
#include "editor/rooms/GasControls.h"
#include "editor/rooms/IsingControls.h"
#include "editor/rooms/RelativityControls.h"
#include "editor/rooms/PhotoControls.h"
#include "editor/rooms/SeismicControls.h"
#include "editor/rooms/ElectricControls.h"
#include "editor/rooms/MichelsonControls.h"
#include "editor/rooms/TunnelingControls.h"
#include "editor/rooms/FoucaultControls.h"
#include "editor/rooms/FaradayControls.h"
#include "editor/rooms/DiffusionControls.h"
#include "editor/rooms/BlackbodyControls.h"
#include "editor/rooms/ReactionControls.h"
#include "editor/rooms/RotorControls.h"
#include "editor/rooms/GravlensControls.h"
#include "editor/rooms/CrystalControls.h"
#include "editor/rooms/OilControls.h"
#include "editor/rooms/BucklingControls.h"
#include "editor/rooms/ZeemanControls.h"
#include "editor/rooms/HelmholtzControls.h"
#include "editor/rooms/VortexTunnelControls.h"
#include "editor/rooms/StirlingControls.h"
#include "editor/rooms/DecayControls.h"
#include "editor/rooms/TidesControls.h"
#include "editor/rooms/SpinControls.h"
#include "editor/rooms/PlasmaControls.h"
#include "editor/rooms/CycloidControls.h"
#include "editor/rooms/DopplerControls.h"
#include "editor/rooms/TorsionControls.h"
#include "editor/rooms/RocheControls.h"
#include "editor/rooms/JunctionControls.h"
#include "editor/rooms/PaulControls.h"
#include "editor/rooms/JetControls.h"
#include "editor/rooms/EchoControls.h"
#include "editor/rooms/CanalControls.h"

// The controls table: one row per room with controls, in room order, naming its controls' type
// and the member of the Experiments laboratory that holds them. Each room's unit (editor/rooms)
// defines its controls, its recipe (`ExperimentPages::build`) and the actions only it has.
#define KINETARA_ROOM_CONTROLS(row) \
    row (OpticsControls, optics) \
    row (RhythmControls, rhythm) \
    row (MechanicsControls, mechanics) \
    row (SolarControls, solar) \
    row (LorenzControls, lorenz) \
    row (CircuitControls, circuit) \
    row (ProbeControls, probe) \
    row (PolarControls, polar) \
    row (MagnetControls, magnet) \
    row (GasControls, gas) \
    row (IsingControls, ising) \
    row (RelativityControls, relativity) \
    row (PhotoControls, photo) \
    row (SeismicControls, seismic) \
    row (ElectricControls, electric) \
    row (MichelsonControls, michelson) \
    row (TunnelingControls, tunneling) \
    row (FoucaultControls, foucault) \
    row (FaradayControls, faraday) \
    row (DiffusionControls, diffusion) \
    row (BlackbodyControls, blackbody) \
    row (ReactionControls, reaction) \
    row (RotorControls, rotor) \
    row (GravlensControls, gravlens) \
    row (CrystalControls, crystal) \
    row (OilControls, oil) \
    row (BucklingControls, buckling) \
    row (ZeemanControls, zeeman) \
    row (HelmholtzControls, helmholtz) \
    row (VortexTunnelControls, vortexTunnel) \
    row (StirlingControls, stirling) \
    row (DecayControls, decay) \
    row (TidesControls, tides) \
    row (SpinControls, spin) \
    row (PlasmaControls, plasma) \
    row (CycloidControls, cycloid) \
    row (DopplerControls, doppler) \
    row (TorsionControls, torsion) \
    row (RocheControls, roche) \
    row (JunctionControls, junction) \
    row (PaulControls, paul) \
    row (JetControls, jet) \
    row (EchoControls, echo) \
    row (CanalControls, canal)
