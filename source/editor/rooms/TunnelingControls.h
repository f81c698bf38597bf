#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 16, Quantum Tunneling.
struct TunnelingControls
{
    Fader energy, height, width, gap, mass, flux;
    juce::TextButton inject, beam, doubleBarrier, log, tuneGap;
};
} // namespace kinetara
