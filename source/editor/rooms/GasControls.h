#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 9, Gas Kinetics.
struct GasControls
{
    Chooser mixture;
    Fader count, width, rate, seedTemp, bathTemp;
    juce::TextButton bath;
};
} // namespace kinetara
