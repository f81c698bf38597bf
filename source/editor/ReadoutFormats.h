#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kinetara
{
// The text a Fader's readout shows for a value of the parameter it is bound to, with its unit.
// Nothing for a parameter whose readout is its slider's own text, or that has no format here.
// springField: the Force field chooser shows the spring, whose strength has a unit.
std::optional<juce::String> readoutText (const juce::String& parameterId, double value, bool springField = false);

// The status under the gravity Faders: rotation, tempo sync or an angled direction; empty when
// gravity points straight down.
juce::String gravityStatusText (double spinDegreesPerSecond, int clockId, double angle);
} // namespace kinetara
