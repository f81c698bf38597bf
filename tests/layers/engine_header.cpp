// Compiled with the engine's include paths and definitions only: the engine's headers need
// nothing above it.
#include "core/RecordDescription.h"
#include "core/ScopeRing.h"
#include "lab/SphereWorld.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomSelection.h"
#include "rooms/LabSnapshot.h"
#include "sound/SoundEngine.h"
#include "sound/TakeState.h"
#include "state/StateCodec.h"
#include "state/StateDigest.h"
