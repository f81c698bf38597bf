/*
 * Holds the widgets of the capillary jet panel, which its build overload binds and arranges on
 * four pages.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 41, Capillary Jet.
struct JetControls
{
    Fader radius, density, tension, viscosity, length, clock, amplitude, phase, pulse, probeA, probeB, neck, bulge;
    Chooser mode;
    juce::TextButton seedWave, uniform;
    std::array<juce::TextButton, 4> tabs;
};
} // namespace kinetara
