#pragma once

#include <vector>

namespace kinetara
{
// The laboratory whose events one routing row offers and one page reset restores.
enum class EventArea
{
    particleLab,
    waveTank,
    experiments
};

// The event rows (event kinds) of an area, in table order. In the Experiments they are those of
// `room` (0 Optics .. 43) and, for Mechanics, of `mechanism` (0 Pendulum keys .. 3 Coupled
// pendulums); out-of-range numbers are clamped.
std::vector<int> eventRowsOf (EventArea area, int room = 0, int mechanism = 0);
} // namespace kinetara
