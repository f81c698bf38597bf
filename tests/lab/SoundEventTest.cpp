/*
 * Fixes the defaults of SoundEvent and the behaviour of its two fixed-size batches, which share
 * one templated check: events fill a batch in order, and once it is full further ones are refused.
 */
#include "core/SoundEvent.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace kinetara;

static_assert (std::is_trivially_copyable_v<EventBatch>);
static_assert (std::is_trivially_copyable_v<ShortEventBatch>);

TEST (SoundEvent, DefaultEventMarksEverythingAsNone)
{
    const SoundEvent e;
    EXPECT_EQ (e.note, -1);
    EXPECT_FLOAT_EQ (e.radius, 0.31f);
    for (int field : { e.material, e.side, e.instrument, e.gate, e.windZone, e.tag, e.partnerMaterial })
        EXPECT_EQ (field, -1);
    for (float field : { e.x, e.y, e.energy, e.speed, e.impulse, e.glancing, e.mass })
        EXPECT_EQ (field, 0.0f);
    EXPECT_EQ (e.kind, 0);
    EXPECT_EQ (e.transpose, 0);
    EXPECT_EQ (e.role, 0);
}

// Each event carries its index in kind, so reading the stored ones back shows that the refused
// extra event overwrote nothing and the order held.
template <typename Batch>
void expectDropsBeyondCapacity()
{
    Batch batch;
    EXPECT_EQ (batch.count, 0);
    for (int i = 0; i < Batch::capacity + 1; ++i)
    {
        SoundEvent e;
        e.kind = i;
        EXPECT_EQ (batch.push (e), i < Batch::capacity);
    }
    EXPECT_EQ (batch.count, Batch::capacity);
    for (int i = 0; i < Batch::capacity; ++i)
        EXPECT_EQ (batch.events[(size_t) i].kind, i);
    EXPECT_EQ (batch.append(), nullptr);
}

TEST (SoundEvent, BatchesDropEventsBeyondCapacityInOrder)
{
    expectDropsBeyondCapacity<EventBatch>();
    expectDropsBeyondCapacity<ShortEventBatch>();
    EXPECT_EQ (EventBatch::capacity, 64);
    EXPECT_EQ (ShortEventBatch::capacity, 24);
}

TEST (SoundEvent, AppendStartsFromTheDefaultEvent)
{
    ShortEventBatch batch;
    // Spoils the first free slot, so the test fails if append only raises count and hands out
    // stale contents.
    batch.events[0].note = 70;
    auto* e = batch.append();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->note, -1);
    EXPECT_EQ (batch.count, 1);
}
