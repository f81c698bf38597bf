#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 3, Solar System.
struct SolarControls
{
    Chooser focus, clock, moonMode;
    Chooser body;   // the celestial-body selector: a plain label and box, bound to no parameter
    Fader note, speed, gate, moonGate;
    juce::TextButton orbitTab, notesTab, bothEnds;
};
} // namespace kinetara
