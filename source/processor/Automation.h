#pragma once

#include "core/AutomationPoint.h"
#include "processor/ParameterRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kinetara
{

// The registered parameters as the automation sees them. The parameter registry provides this view.
class AutomationTargets
{
public:
    virtual ~AutomationTargets() = default;

    // Number of registered parameters; indices below it are valid.
    virtual std::size_t automationCount() const noexcept = 0;
    // Registry index of a parameter object, -1 when it is not registered. Must be constant-time.
    virtual int automationIndexOf (const juce::RangedAudioParameter& parameter) const noexcept = 0;
    virtual const juce::RangedAudioParameter& automationParameter (std::size_t index) const noexcept = 0;
    // Copies every registered parameter's current raw (real-unit) value into destination.
    virtual void automationReadRawValues (float* destination) const noexcept = 0;
    // The parameter snapshot the engine reads, one float per registered parameter.
    virtual float* automationSnapshot() noexcept = 0;
};

// The parameter registry as automation targets.
class RegistryAutomationTargets final : public AutomationTargets
{
public:
    explicit RegistryAutomationTargets (ParameterRegistry& r) noexcept : registry (r) {}

    std::size_t automationCount() const noexcept override { return registry.count(); }
    int automationIndexOf (const juce::RangedAudioParameter& parameter) const noexcept override { return registry.indexOf (&parameter); }
    const juce::RangedAudioParameter& automationParameter (std::size_t index) const noexcept override { return *registry.parameterAt (index); }
    void automationReadRawValues (float* destination) const noexcept override;
    float* automationSnapshot() noexcept override { return registry.snapshot().data(); }

private:
    ParameterRegistry& registry;
};

// Turns one block's points into per-parameter lists so that they can be applied in time order.
class AutomationQueue
{
public:
    static constexpr std::size_t linkCapacity = 16384;

    explicit AutomationQueue (std::size_t parameterCapacity);

    std::size_t touchedCount() const noexcept { return numTouched; }
    std::uint16_t touchedParameter (std::size_t i) const noexcept { return touched[i]; }
    // The parameter's normalised value as of its last applied point.
    float currentValue (std::size_t parameter) const noexcept { return current[parameter]; }

private:
    friend class HostAutomation;

    const AutomationPoint* points = nullptr;
    std::vector<std::int32_t> first;       // next unapplied point per parameter, -1 when none
    std::vector<std::int32_t> lastOffset;  // offset of the last applied point, -1 before any
    std::vector<std::int32_t> next;        // per point: the same parameter's following point
    std::vector<float> current;
    std::vector<std::uint16_t> touched;
    // Per touched slot, so that advancing needs no virtual lookups.
    std::vector<const juce::RangedAudioParameter*> touchedObjects;
    std::vector<const juce::NormalisableRange<float>*> touchedRanges;
    std::vector<std::uint8_t> touchedDiscrete;
    std::vector<std::uint8_t> touchedSettled; // past its last point, final value written
    std::size_t numTouched = 0;
};

// Collects the host's automation points of a block and applies them at their sample offsets
// to the parameter snapshot. Runs on the audio thread only; nothing here allocates after construction.
class HostAutomation
{
public:
    static constexpr std::size_t pointCapacity = 16384;

    HostAutomation (AutomationTargets& targets, std::size_t parameterCapacity);
    // Sized for the registry's capacity; registrations may follow.
    explicit HostAutomation (ParameterRegistry& registry);

    // Opens the window for a block of n samples and records every parameter's value before the
    // block's changes. Returns whether the block has samples.
    bool beginAutomationBlock (int numSamples) noexcept;
    // Stores one point; false when the store is full, the offset lies outside the window, the value
    // is not finite or the parameter is not registered.
    bool addAutomationPoint (const juce::RangedAudioParameter& parameter, int offset, float value) noexcept;
    void endAutomationBlock() noexcept;

    // Passes one host queue's points in order and stops at the first refusal: a later point must
    // not be interpolated from a gap the host did not mean. getPoint (i, offset, value) returns false
    // when the host cannot deliver point i. Returns the number of points stored.
    template <typename GetPoint>
    std::size_t addAutomationQueue (const juce::RangedAudioParameter& parameter, int queueLength, GetPoint&& getPoint)
    {
        std::size_t stored = 0;

        for (int i = 0; i < queueLength; ++i)
        {
            int offset = 0;
            float value = 0.0f;

            if (! getPoint (i, offset, value) || ! addAutomationPoint (parameter, offset, value))
                break;

            ++stored;
        }

        return stored;
    }

    // startValues are in real units, one per registry index.
    void buildAutomationQueue (AutomationQueue& queue, const AutomationPoint* points, std::size_t numPoints,
                               const float* startValues) noexcept;
    // Writes the automated parameters' values at position h into the snapshot and returns where
    // the next piece starts (at most end). A parameter past its last point is written once more
    // and then left alone, so nothing else may write its slot until the queue is rebuilt.
    int advanceAutomation (AutomationQueue& queue, int position, int end) noexcept;

    // The live queue from this block's points and block-start values.
    void buildLiveQueue() noexcept { buildAutomationQueue (live, store.data(), numPoints, blockStart.data()); }

    // Runs piece(start, end, isFirst) for each piece of [start, end) between automation boundaries,
    // with the snapshot holding the automated values of the piece's first sample.
    template <typename Piece>
    void forEachPiece (AutomationQueue& queue, int start, int end, Piece&& piece)
    {
        for (int h = start; h < end;)
        {
            const int b = advanceAutomation (queue, h, end);
            piece (h, b, h == start);
            h = b;
        }
    }

    AutomationQueue& liveQueue() noexcept { return live; }
    AutomationQueue& replayQueue() noexcept { return replay; }

    int window() const noexcept { return windowLength; }
    const AutomationPoint* points() const noexcept { return store.data(); }
    std::size_t pointCount() const noexcept { return numPoints; }
    const float* blockStartValues() const noexcept { return blockStart.data(); }
    float* replayValues() noexcept { return replayStart.data(); }

private:
    HostAutomation (std::unique_ptr<AutomationTargets> owned, AutomationTargets* external, std::size_t parameterCapacity);

    std::unique_ptr<AutomationTargets> ownedTargets;
    AutomationTargets& targets;
    std::size_t capacity;
    std::vector<AutomationPoint> store;
    std::size_t numPoints = 0;
    std::int32_t windowLength = 0;
    AutomationQueue live, replay;
    std::vector<float> blockStart, replayStart;
};

} // namespace kinetara
