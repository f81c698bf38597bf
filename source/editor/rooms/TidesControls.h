/*
 * Holds the Tides page's controls, whose slider addresses the built panel keeps.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 32, Tidal Forces.
struct TidesControls
{
    Chooser response;
    Fader distance, moonMass, spin, solar, basinPeriod, damping, gaugeA, gaugeB, clock, moonOffset;
    juce::TextButton align, locked;
};
} // namespace kinetara
