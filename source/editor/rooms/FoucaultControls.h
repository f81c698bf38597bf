/*
 * Keeps the pendulum widgets; presets is matched by index with the latitude table in the builder.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 17, Foucault Pendulum.
struct FoucaultControls
{
    Fader latitude, length, lapseRate, swingSpeed, heading, gate, amplitude, pegs;
    std::array<juce::TextButton, 4> presets;
    juce::TextButton release, lapse;
};
} // namespace kinetara
