#pragma once

#include "experiment_view/HistoryRing.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 4's trails: one ring per trajectory, appended together so they share index and count.
struct LorenzTrails
{
    static constexpr int capacity = 900;
    using Point = std::array<double, 3>;

    HistoryRing<Point, capacity> a, b;
    std::int64_t restarts = -1;   // the room's restart counter at the last sample
    std::int64_t steps = 0;       // the room's clock at the last sample
};

// What the panels remember from one model to the next: the recorders' rings and caches, one
// member per room that keeps any.
struct PanelRecords
{
    LorenzTrails lorenzTrails;
};
} // namespace kinetara
