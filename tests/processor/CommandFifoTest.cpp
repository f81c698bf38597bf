/*
 * Posts commands and strokes into a CommandFifo, drains it and checks what was accepted and in
 * which order. Several tests first fill the ring to a chosen number of free slots, because
 * acceptance depends on that number and, for single commands, on type and code. Strokes go in as
 * points and come out as segment commands, one fewer than the points.
 */
#include "core/CommandFifo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kinetara;

namespace
{
UiCommand command (int type, int code = 0)
{
    UiCommand c;
    c.type = type;
    c.code = code;
    return c;
}

// Leaves exactly `freeSlots` slots free.
void fillUntilFree (CommandFifo& fifo, int freeSlots)
{
    // A failed ASSERT in a helper only leaves the helper; the calling test goes on.
    while (fifo.freeSlots() > freeSlots)
        ASSERT_TRUE (fifo.post (command (UiCommandType::grabSphere)));
}

std::vector<float> strokePoints (int points)
{
    // Point i is (i, 100 + i), so segment k has to run from (k, 100 + k) to (k + 1, 101 + k), and
    // a skipped point shows.
    std::vector<float> xy;
    for (int i = 0; i < points; ++i)
    {
        xy.push_back ((float) i);
        xy.push_back ((float) (100 + i));
    }
    return xy;
}

std::vector<UiCommand> drainAll (CommandFifo& fifo)
{
    auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
    // drain fills only the first n entries, so the rest stay out of the result.
    const int n = fifo.drain (*out);
    return { out->begin(), out->begin() + n };
}
} // namespace

TEST (CommandFifo, HoldsAtMost511Commands)
{
    CommandFifo fifo;
    EXPECT_EQ (fifo.freeSlots(), 511);
    for (int i = 0; i < 511; ++i)
        ASSERT_TRUE (fifo.post (command (UiCommandType::releaseSphere)));
    EXPECT_FALSE (fifo.post (command (UiCommandType::releaseSphere)));
    EXPECT_EQ (drainAll (fifo).size(), 511u);
}

TEST (CommandFifo, HighRateCommandsNeedSixteenFreeSlots)
{
    struct Case { int type, code; bool queuedWith15Free; };
    const Case cases[] = {
        { UiCommandType::dragSphere, 0, false },
        { UiCommandType::roomCommand, 3, false },
        { UiCommandType::roomCommand, 7, false },
        { UiCommandType::roomCommand, 13, false },
        { UiCommandType::roomCommand, 2, true },
        { UiCommandType::roomCommand, 14, true },
        { UiCommandType::releaseSphere, 0, true },
        { UiCommandType::grabSphere, 0, true },
    };

    // 15 and 16 free slots are the two sides of the limit: the rows marked false are refused at 15
    // and accepted at 16.
    for (const auto& c : cases)
    {
        CommandFifo fifo;
        fillUntilFree (fifo, 15);
        EXPECT_EQ (fifo.post (command (c.type, c.code)), c.queuedWith15Free) << "type " << c.type << " code " << c.code;

        CommandFifo roomy;
        fillUntilFree (roomy, 16);
        EXPECT_TRUE (roomy.post (command (c.type, c.code))) << "type " << c.type << " code " << c.code;
    }
}

TEST (CommandFifo, StrokesQueueAllSegmentsOrNone)
{
    struct Case { int points; int segments; };
    const Case cases[] = { { 97, 96 }, { 2, 1 }, { 3, 2 }, { 98, 0 }, { 1, 0 }, { 0, 0 } };

    for (const auto& c : cases)
    {
        CommandFifo fifo;
        // At least one point is built, so a count of 0 is tested with a valid pointer.
        const auto xy = strokePoints (std::max (c.points, 1));
        EXPECT_EQ (fifo.postStroke (xy.data(), c.points, 0), c.segments > 0) << c.points << " points";

        const auto queued = drainAll (fifo);
        ASSERT_EQ ((int) queued.size(), c.segments) << c.points << " points";
        for (int k = 0; k < c.segments; ++k)
        {
            EXPECT_EQ (queued[(size_t) k].type, UiCommandType::barrierStrokeSegment);
            // Code 1 marks the last segment; with 2 points the only segment carries it.
            EXPECT_EQ (queued[(size_t) k].code, k == c.segments - 1 ? 1 : 0);
            EXPECT_EQ (queued[(size_t) k].x, (float) k);
            EXPECT_EQ (queued[(size_t) k].y2, (float) (101 + k));
        }
    }
}

TEST (CommandFifo, StrokeRefusedWithoutRoomForEverySegment)
{
    CommandFifo fifo;
    fillUntilFree (fifo, 9);
    // 11 points need 10 slots and only 9 are free, so nothing is queued; 10 points need 9 and fill
    // the ring exactly.
    const auto xy = strokePoints (11);
    EXPECT_FALSE (fifo.postStroke (xy.data(), 11, 1));
    EXPECT_EQ (fifo.freeSlots(), 9);
    EXPECT_TRUE (fifo.postStroke (xy.data(), 10, 1));
    EXPECT_EQ (fifo.freeSlots(), 0);
    EXPECT_FALSE (fifo.postStroke (nullptr, 2, 0));
}

TEST (CommandFifo, StrokeAcrossTheRingsEndKeepsItsOrder)
{
    CommandFifo fifo;
    // Move the ring's positions close to its end.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE (fifo.post (command (UiCommandType::grabSphere)));
    drainAll (fifo);

    // After 500 commands, 39 more segments pass the 511 the ring holds, so the stroke wraps around
    // its end.
    const auto xy = strokePoints (40);
    ASSERT_TRUE (fifo.postStroke (xy.data(), 40, 1));
    const auto queued = drainAll (fifo);
    ASSERT_EQ (queued.size(), 39u);
    for (int k = 0; k < 39; ++k)
    {
        EXPECT_EQ (queued[(size_t) k].type, UiCommandType::tankWallStrokeSegment);
        EXPECT_EQ (queued[(size_t) k].x, (float) k);
        EXPECT_EQ (queued[(size_t) k].x2, (float) (k + 1));
    }
}
