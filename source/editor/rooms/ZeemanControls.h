/*
 * Holds the widgets that the Zeeman page's build function labels and wires up.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 27, Zeeman Spectrum.
struct ZeemanControls
{
    Chooser source, filter;
    Fader field, observer, temperature, resolution, span, sweep, probe;
    juce::TextButton scan, read, repeat, sublevels;
};
} // namespace kinetara
