#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 25, Millikan Oil Drop.
struct OilControls
{
    Fader radius, charge, voltage, gap, pressure, viscosity, lowGate, highGate, speed;
    juce::TextButton timeFall, timeField, capture, remove, field, slip, brownian, reveal;
};
} // namespace kinetara
