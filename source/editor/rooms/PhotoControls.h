/*
 * Holds the widgets that the photoelectric panel binds and that the stopping voltage calculation
 * reads back.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 12, Photoelectric Cell.
struct PhotoControls
{
    Chooser cathode, spectrum;
    Fader workFunction, wavelength, voltage, efficiency, flux;
    juce::TextButton fire, lamp, stoppingVoltage;
};
} // namespace kinetara
