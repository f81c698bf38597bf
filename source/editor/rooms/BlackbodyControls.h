/*
 * Holds the widgets that the blackbody panel's rows bind to parameters and commands, without
 * logic.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 20, Blackbody Spectrum.
struct BlackbodyControls
{
    Fader temperature, emissivity, probe, edgeA, edgeB, referenceTemp, rate;
    std::array<juce::TextButton, 3> presets;
    juce::TextButton sample, read, compare, bandPass, stream;
};
} // namespace kinetara
