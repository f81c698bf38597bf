#pragma once

#include "ui/Controls.h"

namespace kinetara
{
// Room 0, Optics: what shows depends on the geometry the combined chooser holds.
struct OpticsControls
{
    Chooser geometry;
    CombinedChoiceAttachments geometryPair;
    Fader rays, dense, aperture, angle, index, loss, corner, egg;
    juce::TextButton reference, repeat, parallel, beads;
};
} // namespace kinetara
