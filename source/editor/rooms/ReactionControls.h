/*
 * Holds the widgets of the reaction-diffusion panel.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 21, Reaction-Diffusion.
struct ReactionControls
{
    // One button per row of the recipe table in build; the two sizes must match.
    std::array<juce::TextButton, 3> recipes;
    Fader feed, kill, Du, Dv, brush, threshold, rate;
    Chooser initial;
    juce::TextButton seed, clear, wrap;
};
} // namespace kinetara
