/*
 * Holds the widgets of the canal room's panel, fifteen faders and eight buttons, as plain members
 * without logic.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 43, Soliton Canal.
struct CanalControls
{
    Fader depth, gravity, span, clock, drift, count, heightA, heightB, heightC, startA, startB, startC, gateA, gateB, level;
    juce::TextButton reference, loop, launch, home;
    std::array<juce::TextButton, 4> tabs;
};
} // namespace kinetara
