#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 36, Doppler & Mach.
struct DopplerControls
{
    Chooser direction, shape, capture;
    Fader span, pathY, speed, waveSpeed, pitch, clock, level, fronts, aX, aY, bX, bY;
    std::array<juce::TextButton, 3> tabs;   // Flight, Listen, Cues
    juce::TextButton monitor, start;
};
} // namespace kinetara
