#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 31, Radioactive Decay: two pages, the sample and the detector.
struct DecayControls
{
    Chooser chain, material, counter;
    Fader halfLife, distance, aperture, efficiency, thickness, deadTime, sample, addition, seed;
    juce::TextButton sampleTab, detectorTab, load, clear, stretch;
};
} // namespace kinetara
