/*
 * Holds the widgets of the plasma panel, where the chooser decides which faders are shown.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 34, Plasma Streams.
struct PlasmaControls
{
    // Item 2 is the single thermal packet; another selection brings up the stream controls.
    Chooser regime;
    // Thermal is shown for the packet, drift and spread for the streams, and the others for both.
    Fader waveNumber, drift, spread, thermal, seed, clock, gate, impulse, velocityView, probeA, probeB;
    juce::TextButton impulseButton;
};
} // namespace kinetara
