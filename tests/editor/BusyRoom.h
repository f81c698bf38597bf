#pragma once

// A room's display after a run that fills its plots (the experiment view's tests' recipe), for
// editor tests whose headers cannot meet the experiment view's fixture in one file.

#include "rooms/LabSnapshot.h"

namespace kinetara::test
{
// The snapshot shows experiment room `room` after `seconds` of its busiest run.
void fillBusyRoom (LabSnapshot& snapshot, int room, double seconds);
} // namespace kinetara::test
