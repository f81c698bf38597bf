// The "PERFORMANCE_TAKE" child of the saved state: a take with its start state, checked whole against
// the current parameters on load.
#pragma once

#include "core/Take.h"
#include "state/StateCodec.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kinetara
{
struct TakeRecording;
struct WorldHistory;

// One current parameter as a take sees it, in registry order. Built by the processor from its
// parameter objects, so this layer needs no processor module.
struct TakeParameter
{
    juce::String id;
    float start = 0.0f;                 // the normalisable range, in real units
    float end = 1.0f;
    bool discrete = false;
    float defaultNormalised = 0.0f;
    std::function<float (float)> fromNormalised;   // 0..1 to real units, snapped as the parameter does
};

using TakeParameters = std::vector<TakeParameter>;

// Oldest take version a reader accepts.
inline constexpr int oldestTakeFormatVersion = 2;

// The take blob of the first `completeBlocks` blocks, with the IDs of `parameters` (whose order the
// take's indices follow). Empty when something the reader would refuse is in it. Tests pass an older
// version; the product always writes the current one.
juce::MemoryBlock writeTakeBlob (const TakeRecording& recording, std::size_t completeBlocks, const TakeParameters& parameters,
                                 int version = stateFormatVersion);

// A whole take read from a blob and completed for `current`: indices rewritten to current registry
// order, parameters the take did not know appended to its first block, lists reserved to the
// recorder's limits. Null when any check fails. The history ring is read into `ring` when one is
// given (whatever it holds is overwritten), so a caller can spare allocating and clearing one.
std::unique_ptr<TakeRecording> readTakeBlob (const juce::MemoryBlock& blob, const TakeParameters& current,
                                             std::unique_ptr<WorldHistory> ring = nullptr);

// The stored text (base-64 of the zlib stream) of a blob; empty for an empty or oversized blob.
juce::String takeTextOf (const juce::MemoryBlock& blob);

// The blob inside stored text; false when the text is too long, damaged or inflates past the limit.
bool takeBlobOf (const juce::String& text, juce::MemoryBlock& blob);

} // namespace kinetara
