// A take's body: the recorded blocks and the four lists they index, each count checked before its list
// and every index checked against the blocks, so a decoded take replays without further tests.
#include "state/TakeRecords.h"

namespace kinetara
{

// The take must hold at least blockCount blocks.
TakeBodyCounts countTakeBody (const Take& take, std::size_t blockCount) noexcept
{
    TakeBodyCounts counts;
    counts.blocks = (std::int64_t) blockCount;
    for (std::int64_t i = 0; i < counts.blocks; ++i)
    {
        const auto& b = take.blocks[(size_t) i];
        // Changes and commands are kept as a number per block and have to be summed; midiEnd and
        // pointEnd are running ends into lists for the whole take, so the last block's are the
        // totals. Ends of 3, 3 and 7 mean seven events, none of them in the second block.
        counts.changes += b.changes;
        counts.commands += b.commands;
        counts.length += b.samples;
    }
    if (counts.blocks > 0)
    {
        counts.midi = take.blocks[(size_t) counts.blocks - 1].midiEnd;
        counts.points = take.blocks[(size_t) counts.blocks - 1].pointEnd;
    }
    return counts;
}

// The block ends must already be known to fit the lists, since they index them here without a test
// of their own; storedIds sizes the per-parameter tables.
bool isTakeBodyConsistent (const Take& take, std::size_t blockCount, std::int64_t storedIds)
{
    // Offset of each parameter's last point in the current block, and the block that set it.
    std::vector<std::int32_t> lastOffset ((size_t) storedIds, 0);
    // -1 matches no block, so a parameter's first point has nothing to be compared with.
    std::vector<std::int64_t> lastBlock ((size_t) storedIds, -1);

    // Neither index is reset between blocks: each block's items begin where the previous block's
    // ended.
    std::int64_t midi = 0, point = 0;
    for (std::size_t i = 0; i < blockCount; ++i)
    {
        const auto& block = take.blocks[i];
        // Offsets count from the block's start: a block of 256 samples takes 0 to 255.
        for (; midi < block.midiEnd; ++midi)
            if (take.midi[(size_t) midi].offset >= block.samples)
                return false;

        for (; point < block.pointEnd; ++point)
        {
            const auto& p = take.points[(size_t) point];
            if (p.offset >= block.samples || p.index >= storedIds)
                return false;
            // Offsets are compared only within one block. Equal ones pass: 10, 10 is accepted, 10,
            // 9 is not.
            if (lastBlock[p.index] == (std::int64_t) i && p.offset < lastOffset[p.index])
                return false;
            lastBlock[p.index] = (std::int64_t) i;
            lastOffset[p.index] = p.offset;
        }
    }
    return true;
}

namespace
{
    // One description serves both directions: with a writer T is a const Take and counts is input,
    // with a reader both are filled in.
    template <class Io, class T>
    void describeTakeBody (Io& io, T& take, TakeBodyCounts& counts, std::int64_t storedIds)
    {
        io.count (counts.blocks, counts.changes, counts.commands, counts.midi, counts.points);
        io.int64 (counts.length);
        if (! io.check (counts.withinLimits()))
            return;

        // Memory is claimed only after the counts have passed their limits.
        if constexpr (Io::reading)
        {
            take.blocks.assign ((size_t) counts.blocks, TakeBlock {});
            take.changes.resize ((size_t) counts.changes);
            take.commands.resize ((size_t) counts.commands);
            take.midi.resize ((size_t) counts.midi);
            take.points.resize ((size_t) counts.points);
        }

        std::int64_t length = 0, changes = 0, commands = 0;
        std::int32_t midiEnd = 0, pointEnd = 0;
        for (std::int64_t i = 0; i < counts.blocks; ++i)
        {
            auto& block = take.blocks[(size_t) i];
            io (block);
            // Ends may not fall from block to block nor pass the counts, which is what lets later
            // code use them as list indices. A block may span at most 0x4000 (16384) points.
            if (! io.check (block.midiEnd >= midiEnd && block.midiEnd <= counts.midi && block.pointEnd >= pointEnd
                            && block.pointEnd <= counts.points && block.pointEnd - pointEnd <= 0x4000))
                return;

            midiEnd = block.midiEnd;
            pointEnd = block.pointEnd;
            length += block.samples;
            changes += block.changes;
            commands += block.commands;
        }

        // The blocks must add up to exactly the counts that opened the body, so no list item is
        // left without a block.
        if (! io.check (length == counts.length && commands == counts.commands && changes == counts.changes
                        && midiEnd == counts.midi && pointEnd == counts.points))
            return;

        // Spans from the arrays' starts, never their sizes: the audio thread may be appending.
        for (auto& change : std::span (take.changes.data(), (size_t) counts.changes))
        {
            io (change);
            if (! io.check (change.index < storedIds))
                return;
        }

        io (std::span (take.commands.data(), (size_t) counts.commands), std::span (take.midi.data(), (size_t) counts.midi),
            std::span (take.points.data(), (size_t) counts.points));

        // Runs last, because it needs checked block ends and filled lists.
        if (io.ok)
            io.check (isTakeBodyConsistent (take, (size_t) counts.blocks, storedIds));
    }
}

void writeTakeBody (StateWriter& writer, const Take& take, std::size_t blockCount, std::int64_t storedIds)
{
    // The counts come from the same blocks that are then written, so the totals compared in the
    // description agree.
    auto counts = countTakeBody (take, blockCount);
    describeTakeBody (writer, take, counts, storedIds);
}

bool readTakeBody (StateReader& reader, Take& take, std::int64_t storedIds)
{
    // All zero until the description reads them.
    TakeBodyCounts counts;
    describeTakeBody (reader, take, counts, storedIds);
    return reader.ok;
}

} // namespace kinetara
