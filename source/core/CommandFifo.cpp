/*
 * Passes commands through a ring of slots without locks: a write scope publishes its filled slots
 * when it ends, and a read scope frees them only after drain has copied them.
 */
#include "core/CommandFifo.h"

namespace kinetara
{
bool CommandFifo::isHighRate (const UiCommand& command) noexcept
{
    return command.type == UiCommandType::dragSphere
        || (command.type == UiCommandType::roomCommand && command.code >= 3 && command.code <= 13);
}

bool CommandFifo::post (const UiCommand& command) noexcept
{
    // With 15 slots free a drag is refused here, while other commands still go in.
    if (isHighRate (command) && fifo.getFreeSpace() < highRateReserve)
        return false;

    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 != 1)
        return false;

    slots[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)] = command;
    return true;
}

bool CommandFifo::postStroke (const float* xyPairs, int points, int kind) noexcept
{
    if (xyPairs == nullptr || points < 2 || points > maxStrokePoints || (kind != 0 && kind != 1))
        return false;

    // Neighbouring segments share a point, so 97 points make 96 commands.
    const int segments = points - 1;
    if (fifo.getFreeSpace() < segments)
        return false;

    // One write scope publishes every segment together when it ends.
    const auto scope = fifo.write (segments);
    if (scope.blockSize1 + scope.blockSize2 != segments)
        return false;

    auto segment = [&] (int k) noexcept
    {
        UiCommand c;
        c.type = UiCommandType::barrierStrokeSegment + kind;
        c.x = xyPairs[2 * k];
        c.y = xyPairs[2 * k + 1];
        c.x2 = xyPairs[2 * k + 2];
        c.y2 = xyPairs[2 * k + 3];
        // Marks the stroke's last segment: 4 points give codes 0, 0, 1.
        c.code = (k == segments - 1) ? 1 : 0;
        return c;
    };

    int k = 0;
    for (int i = 0; i < scope.blockSize1; ++i)
        slots[(size_t) (scope.startIndex1 + i)] = segment (k++);
    // k runs on from the first block, so a stroke that wraps keeps its order.
    for (int i = 0; i < scope.blockSize2; ++i)
        slots[(size_t) (scope.startIndex2 + i)] = segment (k++);

    return true;
}

int CommandFifo::drain (std::array<UiCommand, capacity>& out) noexcept
{
    // AbstractFifo keeps one slot empty, so at most 511 commands are ready and out cannot
    // overflow.
    const auto scope = fifo.read (fifo.getNumReady());
    int count = 0;
    for (int i = 0; i < scope.blockSize1; ++i)
        out[(size_t) count++] = slots[(size_t) (scope.startIndex1 + i)];
    for (int i = 0; i < scope.blockSize2; ++i)
        out[(size_t) count++] = slots[(size_t) (scope.startIndex2 + i)];
    return count;
}
} // namespace kinetara
