#pragma once

#include "ui/Controls.h"

#include <array>

namespace kinetara
{
// Room 37, Cavendish Balance.
struct TorsionControls
{
    Fader arm, testMass, sourceMass, beamMass, poleX, poleY, spring, damping, inputG, mirror, gate, pluck, clock, magnify;
    std::array<juce::TextButton, 3> tabs;   // Apparatus, Optics, Cues
    juce::TextButton reveal, calibrate, pluckBeam, plus, minus;
};
} // namespace kinetara
