#pragma once

#include "core/EventKind.h"

#include <array>
#include <cstdint>

namespace kinetara
{

// One thing that happened in a simulation step. Producers start from the default event and fill only
// what their event carries; the sound engine decides how it sounds.
struct SoundEvent
{
    float x = 0.0f;
    float y = 0.0f;
    float energy = 0.0f;
    float speed = 0.0f;
    float impulse = 0.0f;
    std::int32_t note = -1;        // -1: derived from x on the selected scale
    std::int32_t kind = 0;         // row of the event type table
    std::int32_t transpose = 0;
    std::int32_t material = -1;    // -1: the chamber's default material
    std::int32_t side = -1;
    std::int32_t role = 0;
    std::int32_t instrument = -1;
    std::int32_t gate = -1;
    std::int32_t windZone = -1;
    float glancing = 0.0f;
    float radius = 0.31f;
    std::int32_t tag = -1;         // struck drawn barrier slot, else -1
    float mass = 0.0f;             // 0: not given
    std::int32_t partnerMaterial = -1;

    bool is (EventKind k) const noexcept { return kind == kindNumber (k); }
};

static_assert (sizeof (SoundEvent) == 19 * 4, "SoundEvent is nineteen 32-bit fields");

// Fixed-capacity batch returned by value from one step; events beyond the capacity are dropped silently.
template <int Capacity>
struct SoundEventBatch
{
    static constexpr int capacity = Capacity;

    std::array<SoundEvent, Capacity> events {};
    std::int32_t count = 0;

    // Returns the slot to fill (already default-constructed), or nullptr when the batch is full.
    SoundEvent* append() noexcept
    {
        if (count >= Capacity)
            return nullptr;
        auto* slot = &events[(std::size_t) count++];
        *slot = SoundEvent {};
        return slot;
    }

    bool push (const SoundEvent& e) noexcept
    {
        if (auto* slot = append())
        {
            *slot = e;
            return true;
        }
        return false;
    }

    bool full() const noexcept { return count >= Capacity; }
};

// Distinct types (not aliases) so they can be forward-declared.
struct EventBatch : SoundEventBatch<64> {};
struct ShortEventBatch : SoundEventBatch<24> {};

} // namespace kinetara
