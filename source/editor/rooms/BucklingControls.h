/*
 * Stores the controls that the buckling panel's rows refer to, without any logic.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 26, Euler Buckling.
struct BucklingControls
{
    Chooser mode;
    Fader length, width, thickness, elastic, load, height, rate, depth;
    juce::TextButton upper, lower, pulse, cycle, guide;
};
} // namespace kinetara
