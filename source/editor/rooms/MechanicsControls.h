#pragma once

#include "ui/Controls.h"

#include <memory>

namespace kinetara
{
// Room 2, Mechanics: one Chooser over its two mechanism parameters, and the harp's second
// link shown both in metres and as a ratio of the first length.
struct MechanicsControls
{
    Chooser mechanism, armMode;
    Fader firstLength, spread, count, coupling, damping, secondLength, ratio, links, thirdLength;
    Fader width, axisRatio, rate, tracks, trackRadius, sensor, armLength, armDamping;
    CombinedChoiceAttachments mechanismAttachments;
    std::unique_ptr<juce::ParameterAttachment> secondLengthAttachment;
};
} // namespace kinetara
