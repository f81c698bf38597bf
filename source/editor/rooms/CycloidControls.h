/*
 * Groups the cycloid panel's widgets; the height and gravity faders serve both the trough and the
 * race layouts.
 */
#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 35, Cycloid Race.
struct CycloidControls
{
    Chooser mode, body, gravityPreset;
    Fader gravity, span, height, launchSpeed, curveX, curveY, gate, clock;
    std::array<Fader, 3> starts;
    juce::TextButton trackTab, cuesTab, release;
};
} // namespace kinetara
