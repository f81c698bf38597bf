/*
 * Groups the widgets for two chambers, their outer necks and the bridge, named link here.
 */
#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 28, Helmholtz Resonance.
struct HelmholtzControls
{
    Fader volumeA, volumeB, radius, length, linkRadius, linkLength, quality, level, pickup;
    juce::TextButton pulseA, pulseB, lower, upper, connected, monitor;
};
} // namespace kinetara
