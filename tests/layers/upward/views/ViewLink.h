#include "sound/ScopeRing.h"
