/*
 * Gives each registered parameter ID the next free index and keeps its raw-value pointer, ID,
 * object and snapshot slot at that index in parallel arrays. Registration also fills two reverse
 * lookups, by host position and by ID. Taking a snapshot then refreshes the slots that the handles
 * refer to. Nothing here locks, so registration must finish before another thread takes snapshots.
 */
#include "processor/ParameterRegistry.h"

#include "parameters/RegistrationOrder.h"

#include <stdexcept>
#include <string>

namespace kinetara
{

// The host-position table is sized from the processor's list at this moment, so the tree must
// already have added its parameters.
ParameterRegistry::ParameterRegistry (juce::AudioProcessorValueTreeState& treeToUse, std::size_t capacityToUse)
    : tree (treeToUse),
      rawValues (capacityToUse, nullptr),
      ids (capacityToUse),
      slots (capacityToUse),
      parameters (capacityToUse, nullptr),
      indexByHostIndex (static_cast<std::size_t> (juce::jmax (0, tree.processor.getParameters().size())), -1)
{
    indexById.reserve (capacityToUse);
}

ParameterHandle ParameterRegistry::registerAutomationParameter (const juce::String& id)
{
    auto* raw = tree.getRawParameterValue (id);
    // Checked before anything is written, so a failed call leaves the registry unchanged. With
    // capacity 2, the third call throws at index 2.
    if (raw == nullptr || registeredCount == rawValues.size() || registeredCount == maximumCount)
        throw std::logic_error ("Cannot register automation parameter " + id.toStdString() + " at index "
                                + std::to_string (registeredCount));

    const auto index = static_cast<std::size_t> (registeredCount);
    auto* parameter = tree.getParameter (id);
    rawValues[index] = raw;
    ids[index] = id;
    parameters[index] = parameter;
    ++registeredCount;

    const int hostIndex = parameter->getParameterIndex();
    // The first registration wins: an ID registered at 4 and again at 9 fills both slots, but both
    // lookups give 4.
    if (hostIndex >= 0 && static_cast<std::size_t> (hostIndex) < indexByHostIndex.size() && indexByHostIndex[(std::size_t) hostIndex] < 0)
        indexByHostIndex[(std::size_t) hostIndex] = static_cast<int> (index);
    indexById.emplace (id, static_cast<int> (index));

    return slots.handle (index);
}

void ParameterRegistry::snapshotParameters() noexcept
{
    // Entries from the count up to the capacity still hold null pointers.
    const auto n = static_cast<std::size_t> (registeredCount);
    for (std::size_t i = 0; i < n; ++i)
        slots[i] = rawValues[i]->load (std::memory_order_relaxed);
}

int ParameterRegistry::indexOf (const juce::RangedAudioParameter* parameter) const noexcept
{
    if (parameter == nullptr)
        return -1;
    const int hostIndex = parameter->getParameterIndex();
    if (hostIndex < 0 || static_cast<std::size_t> (hostIndex) >= indexByHostIndex.size())
        return -1;
    const int index = indexByHostIndex[(std::size_t) hostIndex];
    // The object may belong to another processor that has a parameter at the same position.
    return index >= 0 && parameters[(std::size_t) index] == parameter ? index : -1;
}

int ParameterRegistry::indexOf (const juce::String& id) const
{
    const auto found = indexById.find (id);
    return found == indexById.end() ? -1 : found->second;
}

ParameterHandle ParameterRegistry::handleOf (const juce::String& id) const
{
    const int index = indexOf (id);
    return index < 0 ? ParameterHandle {} : slots.handle ((std::size_t) index);
}

void checkRegistrationOrder (const juce::AudioProcessorValueTreeState& tree)
{
    // The lambda selects the overload that takes a lookup, so this does not call itself.
    checkRegistrationOrder ([&tree] (const juce::String& id) { return tree.getParameter (id) != nullptr; });
}

} // namespace kinetara
