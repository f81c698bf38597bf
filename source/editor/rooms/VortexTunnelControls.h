#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 29, Vortex Tunnel.
struct VortexTunnelControls
{
    Chooser view;
    Fader reynolds, diameter, rate, lift, probeLevel, pulse, x, y;
    juce::TextButton gustUp, gustDown, vectors;
};
} // namespace kinetara
