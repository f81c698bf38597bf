#include "lab/SphereWorld.h"
