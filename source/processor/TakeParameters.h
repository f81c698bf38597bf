#pragma once

#include "processor/ParameterRegistry.h"
#include "sound/TakeState.h"

namespace kinetara
{
// The registered parameters, in registry order, as a take checks and completes against them.
TakeParameters takeParametersOf (const ParameterRegistry& registry);
} // namespace kinetara
