/*
 * Holds the widgets of the Michelson panel: eight faders, one command button and three toggles.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 15, Michelson Interferometer.
struct MichelsonControls
{
    Fader mirrorA, mirrorB, wavelength, coherence, armB, pattern, amplitude, rate;
    juce::TextButton measure, sweep, rings, otherPort;
};
} // namespace kinetara
