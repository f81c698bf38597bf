#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 30, Stirling Engine.
struct StirlingControls
{
    Fader cold, hot, phase, charge, coldStroke, hotStroke, deadVolume, clearance, speed, gate;
    juce::TextButton turn, repeat;
};
} // namespace kinetara
