#pragma once

#include "core/SoundEvent.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{

struct WaveTank;

struct TankGrain
{
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t settle = 0;  // ticks at rest, up to 11
};

// The four pickups as crest detectors and the sand grains of the Chladni plate; run after every tank tick.
struct TankGrains
{
    static constexpr int capacity = 156;
    static constexpr int pickupCount = 4;

    std::array<TankGrain, capacity> grains {};
    std::array<bool, pickupCount> armed {};     // a crest was taken; cleared when the water falls back
    std::array<std::int32_t, pickupCount> hold {};  // ticks until the pickup may sound again
    std::int32_t grainCount = 0;
    std::int32_t settledCount = 0;
    std::int32_t settleCooldown = 0;  // ticks until the next grain may sound

    void scatter() noexcept;

    // plate: the wave experiment is the Chladni plate; grainsOn: grains switched on; crest: the crest
    // threshold 0.006..0.3; pickupNotes: the crest note of each pickup, -1 lets the sound engine choose.
    ShortEventBatch update (const WaveTank& tank, bool plate, bool grainsOn, float crest,
                            const std::array<int, pickupCount>& pickupNotes) noexcept;
};

struct PickupReading
{
    std::array<float, 4> heights {};  // surface height at A, B, C, D; 0 for a disabled pickup
    std::uint32_t events = 0;         // event mask of the tick
};

// The last 577 tank ticks (just over 8 s) of the pickups, for the wave scope.
struct PickupHistory
{
    static constexpr int capacity = 577;

    std::array<PickupReading, capacity> readings {};
    std::array<std::uint64_t, 4> validFrom {};  // write counter when each pickup was last moved or switched
    std::uint64_t writeCounter = 0;
    std::uint8_t eventMask = 0;  // bit 0..3: Drop, Reflection, Reinforcement, Cancellation since the last reading

    void noteEvent (int kind) noexcept
    {
        constexpr int first = kindNumber (EventKind::drop);
        if (kind >= first && kind <= kindNumber (EventKind::cancel))
            eventMask = (std::uint8_t) (eventMask | (1u << (kind - first)));
    }

    void pickupChanged (int index) noexcept
    {
        if (index >= 0 && index < 4)
            validFrom[(std::size_t) index] = writeCounter;
    }

    // Stores one tick's reading with the events seen since the last one.
    void write (const std::array<float, 4>& heights) noexcept
    {
        auto& r = readings[(std::size_t) (writeCounter % capacity)];
        r.heights = heights;
        r.events = eventMask;
        eventMask = 0;
        ++writeCounter;
    }

    void clearTail() noexcept
    {
        validFrom = {};
        writeCounter = 0;
        eventMask = 0;
    }
};

static_assert (std::is_trivially_copyable_v<TankGrains>);
static_assert (std::is_trivially_copyable_v<PickupHistory>);

} // namespace kinetara
