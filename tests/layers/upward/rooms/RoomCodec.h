#include "state/StateCodec.h"
