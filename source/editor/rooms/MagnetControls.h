#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 8, Magnetic Spectrometer.
struct MagnetControls
{
    Chooser species;
    Fader field, momentum, heading, sweep;
    juce::TextButton inject;
};
} // namespace kinetara
