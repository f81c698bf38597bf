#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 11, Relativity Clocks.
struct RelativityControls
{
    Fader speed, leg, gap, rate;
    juce::TextButton start, repeat;
};
} // namespace kinetara
