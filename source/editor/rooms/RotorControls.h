#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 22, Rigid Body Rotation.
struct RotorControls
{
    Chooser axis;
    Fader spin, tilt, heading, middle, gap, gate;
    juce::TextButton release, showGate, axes;
};
} // namespace kinetara
