#include "rooms/LabModel.h"
