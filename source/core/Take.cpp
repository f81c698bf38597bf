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
    rewind();
}

void Take::rewind() noexcept
{
    nextBlock = nextChange = nextCommand = nextMidi = nextPoint = 0;
    positionInBlock = pieceStart = nextBoundary = 0;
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
    const int status = data[0] & 0xf0;
    if (status == 0x80 || status == 0x90)
        return true;
    return status == 0xb0 && (data[1] == 120 || data[1] == 123);
}
} // namespace kinetara
