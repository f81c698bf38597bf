#include "parameters/ParameterIds.h"
