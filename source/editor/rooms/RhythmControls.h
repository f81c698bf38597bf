#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 1, Rhythm.
struct RhythmControls
{
    Chooser pattern;
    CombinedChoiceAttachments patternChoice;
    Chooser editRing;   // a plain label and box, bound to no parameter
    Fader tempo, bars, beadLimit, drift, pulses, hits, note, phase;
    juce::TextButton sync, exampleMelody;
};
} // namespace kinetara
