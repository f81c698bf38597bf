#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 18, Faraday Coil.
struct FaradayControls
{
    Fader moment, turns, resistance, inductance, release, radius, frequency, trigger;
    juce::TextButton magnet, open, drive;
};
} // namespace kinetara
