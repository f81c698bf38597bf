/*
 * Groups the crystal panel's eight faders and four buttons as plain members without logic.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 24, Nonlinear Crystal.
struct CrystalControls
{
    Fader wavelength, angle, polarization, length, irradiance, position, threshold, travel;
    juce::TextButton send, matchPhase, readProbe, comparison;
};
} // namespace kinetara
