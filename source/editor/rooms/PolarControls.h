#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 7, Polarization Bench.
struct PolarControls
{
    Chooser source, middle;
    Fader inputAngle, firstAngle, middleAngle, analyzer, scanRate;
    juce::TextButton scan, read;
};
} // namespace kinetara
