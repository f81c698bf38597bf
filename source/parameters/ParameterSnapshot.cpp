/*
 * Hands out one shared full-size snapshot, allocated on the first call.
 */
#include "parameters/ParameterSnapshot.h"

namespace kinetara
{

const ParameterSnapshot& ParameterSnapshot::zeros()
{
    static const ParameterSnapshot snapshot (registeredParameterCount);
    return snapshot;
}

} // namespace kinetara
