/*
 * Stores the electrostatics widgets; the position in charges selects the source, its parameter and
 * its caption.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 14, Electrostatic Bench.
struct ElectricControls
{
    std::array<Fader, 3> charges;
    Fader tracerQ, tracerMass, gate, rate;
    juce::TextButton release, ground, contours;
};
} // namespace kinetara
