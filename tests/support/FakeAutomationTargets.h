/*
 * Keeps parameters, raw values and snapshot values in parallel vectors, so one index names the
 * same parameter in each, and a map leads from a parameter's address back to that index. Adding a
 * parameter extends all of them together.
 */
#pragma once

#include "processor/Automation.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kinetara::test
{
// A registry stand-in for the automation queue: parameter objects, their raw values and the
// snapshot they are copied into.
class FakeAutomationTargets : public AutomationTargets
{
public:
    int add (std::unique_ptr<juce::RangedAudioParameter> parameter, float rawValue)
    {
        const int index = static_cast<int> (parameters.size());
        parameters.push_back (std::move (parameter));
        indices[parameters.back().get()] = index;
        raw.push_back (rawValue);
        // Starts equal to the raw value; later edits to raw do not reach it by themselves.
        snapshot.push_back (rawValue);
        return index;
    }

    std::size_t automationCount() const noexcept override { return parameters.size(); }

    int automationIndexOf (const juce::RangedAudioParameter& p) const noexcept override
    {
        const auto found = indices.find (&p);
        return found == indices.end() ? -1 : found->second;
    }

    const juce::RangedAudioParameter& automationParameter (std::size_t i) const noexcept override { return *parameters[i]; }
    // The destination needs room for automationCount() floats.
    void automationReadRawValues (float* destination) const noexcept override { std::copy (raw.begin(), raw.end(), destination); }
    // A later add() may reallocate the vector and leave this pointer dangling.
    float* automationSnapshot() noexcept override { return snapshot.data(); }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    std::unordered_map<const juce::RangedAudioParameter*, int> indices;
    std::vector<float> raw, snapshot;
};
} // namespace kinetara::test
