#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 23, Gravitational Lens.
struct GravlensControls
{
    Chooser profile;
    Fader mass, core, distance, fraction, size, field, echo;
    juce::TextButton flash, align, guides;
};
} // namespace kinetara
