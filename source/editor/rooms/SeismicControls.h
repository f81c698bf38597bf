#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 13, Seismic Array.
struct SeismicControls
{
    Fader depth, speed, ratio, rate, resolution, strength;
    juce::TextButton trigger, estimate;
};
} // namespace kinetara
