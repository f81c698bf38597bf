/*
 * Collects a block's normalised automation points, links them into one list per parameter and
 * plays those lists into the snapshot piece by piece. The order is beginAutomationBlock, the
 * points, buildLiveQueue, then forEachPiece; endAutomationBlock comes after the build because it
 * zeroes the point count. A queue keeps only a pointer to its points, so they must stay unchanged
 * while it is advanced.
 */
#include "processor/Automation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kinetara
{

AutomationQueue::AutomationQueue (std::size_t parameterCapacity)
    : first (parameterCapacity, -1),
      lastOffset (parameterCapacity, -1),
      next (linkCapacity, -1),
      current (parameterCapacity, 0.0f),
      touched (parameterCapacity, 0),
      touchedObjects (parameterCapacity, nullptr),
      touchedRanges (parameterCapacity, nullptr),
      touchedDiscrete (parameterCapacity, 0),
      touchedSettled (parameterCapacity, 0)
{
}

// Relaxed loads make each value whole but give no ordering between parameters; destination needs
// room for count() floats.
void RegistryAutomationTargets::automationReadRawValues (float* destination) const noexcept
{
    const auto n = registry.count();

    for (std::size_t i = 0; i < n; ++i)
        destination[i] = registry.rawValueAt (i)->load (std::memory_order_relaxed);
}

HostAutomation::HostAutomation (ParameterRegistry& registry)
    : HostAutomation (std::make_unique<RegistryAutomationTargets> (registry), nullptr, registry.capacity())
{
}

HostAutomation::HostAutomation (AutomationTargets& external, std::size_t parameterCapacity)
    : HostAutomation (nullptr, &external, parameterCapacity)
{
}

// ownedTargets is declared before targets and so is initialised first, which lets the reference
// bind to the owned object when external is null.
HostAutomation::HostAutomation (std::unique_ptr<AutomationTargets> owned, AutomationTargets* external,
                                std::size_t parameterCapacity)
    : ownedTargets (std::move (owned)),
      targets (external != nullptr ? *external : *ownedTargets),
      capacity (parameterCapacity),
      store (pointCapacity),
      live (parameterCapacity),
      replay (parameterCapacity),
      blockStart (parameterCapacity, 0.0f),
      replayStart (parameterCapacity, 0.0f)
{
}

bool HostAutomation::beginAutomationBlock (int numSamples) noexcept
{
    windowLength = numSamples;
    numPoints = 0;

    if (numSamples <= 0)
        return false;

    targets.automationReadRawValues (blockStart.data());
    return true;
}

bool HostAutomation::addAutomationPoint (const juce::RangedAudioParameter& parameter, int offset, float value) noexcept
{
    // Finiteness is tested before the clamp below, which would let NaN through; finite values
    // outside 0 to 1 are clamped, not refused.
    if (numPoints >= store.size() || offset < 0 || offset >= windowLength || ! std::isfinite (value))
        return false;

    const int index = targets.automationIndexOf (parameter);

    if (index < 0 || static_cast<std::size_t> (index) >= capacity)
        return false;

    auto& point = store[numPoints++];
    point = {};
    point.offset = offset;
    point.index = static_cast<std::uint16_t> (index);
    point.value = std::clamp (value, 0.0f, 1.0f);
    point.ramp = parameter.isDiscrete() ? 0 : 1;
    return true;
}

void HostAutomation::endAutomationBlock() noexcept
{
    windowLength = 0;
    numPoints = 0;
}

void HostAutomation::buildAutomationQueue (AutomationQueue& queue, const AutomationPoint* points,
                                           std::size_t count, const float* startValues) noexcept
{
    // Only the parameters of the previous build can hold list state; clearing them instead of
    // every parameter keeps a block's cost proportional to the parameters it automates.
    for (std::size_t i = 0; i < queue.numTouched; ++i)
    {
        const auto p = queue.touched[i];
        queue.first[p] = -1;
        queue.lastOffset[p] = -1;
    }

    queue.points = points;
    queue.numTouched = 0;

    if (points == nullptr || count == 0)
        return;

    // Points beyond linkCapacity are dropped, since next has no link for them.
    count = std::min (count, AutomationQueue::linkCapacity);
    const auto registered = std::min (targets.automationCount(), capacity);
    float* snapshot = targets.automationSnapshot();

    // Walking backwards and linking each point in front leaves every list in array order.
    for (auto i = static_cast<std::int32_t> (count) - 1; i >= 0; --i)
    {
        const auto p = points[i].index;

        if (p >= registered)
        {
            queue.next[static_cast<std::size_t> (i)] = -1;
            continue;
        }

        // An empty list marks the parameter's first appearance in this build, so it is listed in
        // touched once and its snapshot slot returns to the start value.
        if (queue.first[p] < 0)
        {
            const auto& parameter = targets.automationParameter (p);
            const auto& range = parameter.getNormalisableRange();
            queue.touchedObjects[queue.numTouched] = &parameter;
            queue.touchedRanges[queue.numTouched] = &range;
            queue.touchedDiscrete[queue.numTouched] = parameter.isDiscrete() ? 1 : 0;
            queue.touchedSettled[queue.numTouched] = 0;
            queue.touched[queue.numTouched++] = p;
            queue.current[p] = range.convertTo0to1 (startValues[p]);
            queue.lastOffset[p] = -1;
            snapshot[p] = startValues[p];
        }

        // With points for parameters 7, 3, 7 at indices 0, 1, 2, the list of 7 becomes 0 then 2.
        // Times are not sorted, so each parameter's points must arrive in time order.
        queue.next[static_cast<std::size_t> (i)] = queue.first[p];
        queue.first[p] = i;
    }
}

int HostAutomation::advanceAutomation (AutomationQueue& queue, int position, int end) noexcept
{
    int boundary = end;
    float* snapshot = targets.automationSnapshot();

    for (std::size_t i = 0; i < queue.numTouched; ++i)
    {
        // Nothing else writes the snapshot within a block, so a settled value stays in place.
        if (queue.touchedSettled[i] != 0)
            continue;

        const auto p = queue.touched[i];
        float value = queue.current[p];

        for (auto q = queue.first[p]; q >= 0; q = queue.first[p])
        {
            const auto& point = queue.points[q];

            // Several points may be due at once; each is consumed in turn and the last one wins.
            if (point.offset <= position)
            {
                queue.current[p] = point.value;
                queue.lastOffset[p] = point.offset;
                queue.first[p] = queue.next[static_cast<std::size_t> (q)];
                value = point.value;
                continue;
            }

            if (point.ramp != 0)
            {
                const float from = queue.current[p];
                // The start value counts as sitting at offset -1, so a ramp from 0 to 1 at offset
                // 3 gives 0.25, 0.5 and 0.75 at positions 0 to 2. The span is at least 1, because
                // the last applied offset never exceeds position.
                const auto span = static_cast<float> (point.offset - queue.lastOffset[p]);
                value = from + static_cast<float> (position - queue.lastOffset[p]) * (point.value - from) / span;
                // A ramp changes at every sample, so a single ramping parameter cuts the block
                // into one-sample pieces.
                boundary = std::min (boundary, position + 1);
            }
            else
            {
                // A step holds the current value until its offset, so the piece can run that far.
                boundary = std::min (boundary, static_cast<int> (point.offset));
            }

            break;
        }

        // A discrete parameter snaps to a legal value; a continuous one keeps the exact ramp value.
        snapshot[p] = queue.touchedDiscrete[i] != 0 ? queue.touchedObjects[i]->convertFrom0to1 (value)
                                                    : queue.touchedRanges[i]->convertFrom0to1 (value);
        // Set only after the write above, so the final value reaches the snapshot before the slot
        // is skipped.
        queue.touchedSettled[i] = queue.first[p] < 0 ? 1 : 0;
    }

    // Each candidate boundary lies after position, so forEachPiece always moves forward.
    return boundary;
}

} // namespace kinetara
