#pragma once

#include "parameters/ParameterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kinetara
{

// Registry of the parameters the engine reads: it copies their raw values from the tree into
// the engine's parameter snapshot. Sized once at construction and never resized, so handles
// stay valid for the registry's life and the audio thread never allocates.
class ParameterRegistry
{
public:
    // Every registry index fits the 16-bit index fields of automation points and take
    // changes, and none equals 65,535.
    static constexpr std::uint64_t maximumCount = 65535;

    ParameterRegistry (juce::AudioProcessorValueTreeState& tree, std::size_t capacity);

    ParameterRegistry (const ParameterRegistry&) = delete;
    ParameterRegistry& operator= (const ParameterRegistry&) = delete;

    // Construction time only. Throws std::logic_error "Cannot register automation parameter "
    // + id + " at index " + count when the tree lacks the ID or the registry is full.
    ParameterHandle registerAutomationParameter (const juce::String& id);

    // Audio thread: copies every registered parameter's raw value into its slot.
    void snapshotParameters() noexcept;

    std::size_t count() const noexcept { return static_cast<std::size_t> (registeredCount); }
    std::size_t capacity() const noexcept { return rawValues.size(); }

    const juce::String& idAt (std::size_t index) const noexcept { return ids[index]; }
    juce::RangedAudioParameter* parameterAt (std::size_t index) const noexcept { return parameters[index]; }
    std::atomic<float>* rawValueAt (std::size_t index) const noexcept { return rawValues[index]; }
    const std::vector<juce::String>& registeredIds() const noexcept { return ids; }

    ParameterSnapshot& snapshot() noexcept { return slots; }
    const ParameterSnapshot& snapshot() const noexcept { return slots; }

    // Registry index of a parameter object, or -1 when it is not registered. Constant time;
    // gives the first registration of the object, as a scan from index 0 would.
    int indexOf (const juce::RangedAudioParameter* parameter) const noexcept;

    // Registry index of an ID, or -1. Construction time (it hashes the string).
    int indexOf (const juce::String& id) const;

    // Handle of an already registered ID, or a null handle.
    ParameterHandle handleOf (const juce::String& id) const;

private:
    juce::AudioProcessorValueTreeState& tree;
    std::vector<std::atomic<float>*> rawValues;
    std::vector<juce::String> ids;
    ParameterSnapshot slots;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::uint64_t registeredCount = 0;

    // By the parameter's index in its processor's parameter list.
    std::vector<int> indexByHostIndex;
    std::unordered_map<juce::String, int> indexById;
};

// The plain check of the registration order against a tree's parameters.
void checkRegistrationOrder (const juce::AudioProcessorValueTreeState& tree);

} // namespace kinetara
