#pragma once

#include "core/UiCommand.h"

#include <juce_core/juce_core.h>

#include <array>

namespace kinetara
{
// Single-producer (message thread), single-consumer (audio thread) queue of editor commands.
class CommandFifo
{
public:
    static constexpr int capacity = 512;
    // High-rate commands must leave room for the gestures that matter more (a release after a drag).
    static constexpr int highRateReserve = 16;
    static constexpr int maxStrokePoints = 97;

    // Message thread. False when refused; callers never retry.
    bool post (const UiCommand& command) noexcept;

    // Message thread. Queues points - 1 segment commands of type 21 + kind, all or none.
    bool postStroke (const float* xyPairs, int points, int kind) noexcept;

    // Audio thread: moves every waiting command, in order, into out; returns how many.
    int drain (std::array<UiCommand, capacity>& out) noexcept;

    int freeSlots() const noexcept { return fifo.getFreeSpace(); }
    int waiting() const noexcept { return fifo.getNumReady(); }

    static bool isHighRate (const UiCommand& command) noexcept;

private:
    std::array<UiCommand, capacity> slots {};
    juce::AbstractFifo fifo { capacity };
};
} // namespace kinetara
