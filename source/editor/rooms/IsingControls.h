#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 10, Ising Magnetism.
struct IsingControls
{
    Chooser initial;
    Fader temperature, field, rate, amplitude, frequency, order;
    juce::TextButton cycle, criticalTemperature;
};
} // namespace kinetara
