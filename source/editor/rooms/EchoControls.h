/*
 * Holds the widgets of the four Spin Echo pages as plain members, which the matching build
 * overload binds and arranges into rows.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 42, Spin Echo: four pages.
struct EchoControls
{
    Fader field, offset, spread, t1, t2, interval, clock, flip, invert, phase, refocusPhase, gate, carrier, gain, cueGain, count;
    Chooser protocol, keyboard;
    juce::TextButton receive, compensate, lift, fieldPitch, run, tip, refocus, equilibrium;
    std::array<juce::TextButton, 4> tabs;
};
} // namespace kinetara
