#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 5, RLC Circuit.
struct CircuitControls
{
    Fader resistance, inductance, capacitance, voltage;
    juce::TextButton discharge, criticalResistance;
};
} // namespace kinetara
