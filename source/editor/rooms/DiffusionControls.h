#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 19, Brownian Diffusion.
struct DiffusionControls
{
    Fader dA, dB, passA, passB, divider, probeRadius, burst;
    juce::TextButton injectA, injectB, membrane, absorb, density;
};
} // namespace kinetara
