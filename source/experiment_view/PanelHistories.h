#pragma once

#include "experiment_view/HistoryRing.h"

#include <cstdint>

namespace kinetara
{
// What the panels record from successive room models, with the room inputs each ring compares
// against at its next sample. Kept apart from the view: the rings are large.
struct ProbeTrailSample
{
    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0;
};

struct PanelHistories
{
    // Room 6: the probe's recent states, cleared by a new launch or a clock that went back.
    HistoryRing<ProbeTrailSample, 960> probeTrail;
    std::int64_t probeTrailSteps = 0;
    std::int64_t probeTrailLaunches = 0;
};
} // namespace kinetara
