#pragma once

#include "core/AutomationPoint.h"
#include "core/TakeBlock.h"
#include "core/UiCommand.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace kinetara
{
// One parameter value recorded with a block, in real units.
struct TakeParameterChange
{
    std::uint16_t index = 0;   // registry order
    std::uint16_t reserved = 0;
    float value = 0.0f;
};

static_assert (sizeof (TakeParameterChange) == 8);
static_assert (std::is_trivially_copyable_v<TakeParameterChange>);

// One MIDI message played into a recorded block.
struct TakeMidiEvent
{
    std::int32_t offset = 0;   // sample in the block
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t zero = 0;
};

static_assert (sizeof (TakeMidiEvent) == 8);
static_assert (std::is_trivially_copyable_v<TakeMidiEvent>);

// What one take may hold. Recording stops as full at the first block that would pass one.
struct TakeLimits
{
    static constexpr std::size_t blocks = 262144;     // 16 MiB of TakeBlocks
    static constexpr std::size_t changes = 262144;
    static constexpr std::size_t commands = 32768;
    static constexpr std::size_t midi = 32768;
    static constexpr std::size_t points = 524288;
    static constexpr int seconds = 300;
};

// Size limits of the stored take: the blob, and the text that carries it.
inline constexpr std::size_t maxTakeBlobBytes = 0x4000000;
inline constexpr int maxTakeTextChars = 0x8000000;

// A recorded performance: per host block its context, and the parameter changes, editor commands,
// MIDI and automation points it carried, in five arrays that the blocks index in order. The arrays
// are reserved to the limits when a take is created, so recording never allocates and an encoder
// may read complete blocks while the audio thread appends.
struct Take
{
    std::vector<TakeBlock> blocks;
    std::vector<TakeParameterChange> changes;
    std::vector<UiCommand> commands;
    std::vector<TakeMidiEvent> midi;
    std::vector<AutomationPoint> points;
    std::vector<float> lastValues;   // per registered parameter: the value last recorded
    std::int64_t lengthSamples = 0;

    // Replay cursors: the next block and the next item of each array, and where the replay stands
    // in the current block.
    std::int64_t nextBlock = 0;
    std::int64_t nextChange = 0;
    std::int64_t nextCommand = 0;
    std::int64_t nextMidi = 0;
    std::int64_t nextPoint = 0;
    std::int32_t positionInBlock = 0;
    std::int32_t pieceStart = 0;
    std::int32_t nextBoundary = 0;

    bool empty() const noexcept { return blocks.empty(); }
    // Whether the blocks index exactly the items the arrays hold, in order, and the length is their
    // sum: what a replay relies on.
    bool isConsistent() const noexcept;
    // Every array emptied (capacities kept), length 0, cursors at the start.
    void clear() noexcept;
    void rewind() noexcept;
};

// Reserves the five arrays to the limits. Allocates: never on the audio thread.
void reserveTakeLimits (Take& take);

// True for what a take records of the MIDI input: note-offs and note-ons, and controllers 120 and
// 123 (all sound off, all notes off), of at least three bytes.
bool isTakeMidiEvent (const std::uint8_t* data, int size) noexcept;
} // namespace kinetara
