#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 40, Paul Ion Trap: three pages.
struct PaulControls
{
    Fader drive, bias, frequency, radius, rate, kick, massA, massB, massC, gateX, gateY;
    Chooser species;
    juce::TextButton strobe, launch, launchAll;
    std::array<juce::TextButton, 3> tabs;
};
} // namespace kinetara
