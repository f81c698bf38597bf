/*
 * Empties a take, restarts its replay, checks that its blocks account for its arrays, and picks
 * the MIDI a take records.
 */
#include "core/Take.h"

namespace kinetara
{
void Take::clear() noexcept
{
    blocks.clear();
    changes.clear();
    commands.clear();
    midi.clear();
    points.clear();
    lengthSamples = 0;
    // Cursors left where they were would point past the emptied arrays.
    rewind();
}

void Take::rewind() noexcept
{
    nextBlock = nextChange = nextCommand = nextMidi = nextPoint = 0;
    positionInBlock = pieceStart = nextBoundary = 0;
}

bool Take::isConsistent() const noexcept
{
    std::size_t changeCount = 0, commandCount = 0;
    std::int32_t midiEnd = 0, pointEnd = 0;
    std::int64_t length = 0;
    for (const auto& block : blocks)
    {
        if (block.samples <= 0 || block.midiEnd < midiEnd || block.pointEnd < pointEnd)
            return false;
        changeCount += block.changes;
        commandCount += block.commands;
        // MIDI and point ends are running totals, while changes and commands are counts per block:
        // change counts 2 and 3 need five changes, MIDI ends 2 and 5 need five events.
        midiEnd = block.midiEnd;
        pointEnd = block.pointEnd;
        length += block.samples;
    }
    return changeCount == changes.size() && commandCount == commands.size() && (std::size_t) midiEnd == midi.size()
           && (std::size_t) pointEnd == points.size() && length == lengthSamples;
}

void reserveTakeLimits (Take& take)
{
    take.blocks.reserve (TakeLimits::blocks);
    take.changes.reserve (TakeLimits::changes);
    take.commands.reserve (TakeLimits::commands);
    take.midi.reserve (TakeLimits::midi);
    take.points.reserve (TakeLimits::points);
}

bool isTakeMidiEvent (const std::uint8_t* data, int size) noexcept
{
    if (data == nullptr || size < 3)
        return false;
    // The mask drops the channel, so 0x93 counts as 0x90.
    const int status = data[0] & 0xf0;
    if (status == 0x80 || status == 0x90)
        return true;
    return status == 0xb0 && (data[1] == 120 || data[1] == 123);
}
} // namespace kinetara
