/*
 * Holds the Roche page's controls, which ExperimentPages::build binds and arranges into rows.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 38, Roche Limit.
struct RocheControls
{
    Fader distance, density, cohesion, damping, clock, gate, spin, kick, zoom;
    juce::TextButton orbitTab, cuesTab, disturb, loose, bonded, bonds, traces;
};
} // namespace kinetara
