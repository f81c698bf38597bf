#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 4, Lorenz Attractor.
struct LorenzControls
{
    Fader sigma, rho, beta, separation, section, speed, rotation;
    juce::TextButton second;
};
} // namespace kinetara
