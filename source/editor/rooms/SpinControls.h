#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 33, Stern-Gerlach: two pages, the axes and the beam.
struct SpinControls
{
    Chooser layout;
    Fader sourcePolar, sourceAzimuth, firstPolar, firstAzimuth, lastPolar, lastAzimuth, purity, phase, overlap, rate, burst;
    juce::TextButton axesTab, beamTab, send, clear, openUp, openDown, tag, autoSource;
};
} // namespace kinetara
