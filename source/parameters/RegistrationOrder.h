#pragma once

#include "parameters/ParameterIndices.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace kinetara
{

// The parameters the audio code reads, in registration order: position i is registry index i,
// snapshot slot i, the index of automation points and of a take's parameter changes
// (registeredParameterCount and the constants of param:: are generated from the same list).
const std::vector<juce::String>& registrationOrder();
extern const std::array<const char*, registeredParameterCount> registeredParameterIds;   // generated

// Editor display settings, in layout order; the audio code has no handle for them (generated).
extern const std::array<const char*, displayOnlyParameterCount> displayOnlyParameterIds;

// Throws std::logic_error "Cannot register automation parameter <id> at index <i>" for the
// first ID of the registration order for which isParameter is false.
void checkRegistrationOrder (const std::function<bool (const juce::String& id)>& isParameter);

} // namespace kinetara
