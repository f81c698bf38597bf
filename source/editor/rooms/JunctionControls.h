/*
 * Holds the widgets of the Josephson junction panel, including the tab buttons for its three
 * pages.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 39, Josephson Junction.
struct JunctionControls
{
    Fader bias, rf, frequency, beta, ic, resistance, pulse, clock, gate, sweepSpan, sweepPeriod, traceSpan;
    juce::TextButton sweep, display, driveTab, circuitTab, cuesTab, positive, negative;
};
} // namespace kinetara
