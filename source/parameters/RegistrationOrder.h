#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace kinetara
{

// The parameters the audio code reads, in registration order: position i is registry index i,
// snapshot slot i, the index of automation points and of a take's parameter changes.
inline constexpr int registeredParameterCount = 2019;
const std::vector<juce::String>& registrationOrder();

// Editor display settings; the audio code has no handle for them.
inline constexpr int displayOnlyParameterCount = 7;
extern const std::array<const char*, displayOnlyParameterCount> displayOnlyParameterIds;

// Throws std::logic_error "Cannot register automation parameter <id> at index <i>" for the
// first ID of the registration order that the tree does not hold.
void checkRegistrationOrder (const juce::AudioProcessorValueTreeState& tree);

// Written-out runs of the registration order (generated).
struct ExplicitRegistrationRow
{
    int row;
    int firstIndex;
    const char* const* ids;
    int count;
};

inline constexpr int explicitRegistrationRowCount = 11;
extern const std::array<ExplicitRegistrationRow, explicitRegistrationRowCount> explicitRegistrationRows;

// The scalar room parameters, rooms 4 to 43 (generated).
inline constexpr int roomRegistrationCount = 430;
extern const std::array<const char*, roomRegistrationCount> roomRegistrationIds;

} // namespace kinetara
