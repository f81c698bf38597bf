#pragma once

#include "core/SoundEvent.h"
#include "lab/SphereWorld.h"

#include <array>
#include <cstdint>

namespace kinetara
{
struct StereoPair
{
    float left = 0.0f;
    float right = 0.0f;
};

// Equal-power gains of a pan position -1..1.
inline StereoPair equalPowerPan (float pan) noexcept
{
    return { std::sqrt ((1.0f - pan) * 0.5f), std::sqrt ((1.0f + pan) * 0.5f) };
}

// A sound event held back until its beat-grid point.
struct DelayedEvent
{
    SoundEvent event {};
    std::int64_t due = 0;
};

// A chord or arpeggio note waiting to sound.
struct DelayedNote
{
    SoundEvent event {};
    std::int64_t due = 0;
    std::int32_t note = 0;
    std::int32_t channel = 0;   // 0: no MIDI
    float level = 0.0f;
};

// Fixed-capacity queue kept in arrival order; a full queue refuses.
template <typename Entry, int Capacity>
struct EventQueue
{
    static constexpr int capacity = Capacity;
    std::array<Entry, Capacity> entries {};
    int count = 0;

    bool push (const Entry& entry) noexcept
    {
        if (count >= Capacity)
            return false;
        entries[(size_t) count++] = entry;
        return true;
    }

    void clear() noexcept { count = 0; }

    // Hands every entry due at `now` to `play` in order and closes the gaps in place.
    template <typename Play>
    void releaseDue (std::int64_t now, Play&& play) noexcept
    {
        int kept = 0;
        const int n = count;
        for (int i = 0; i < n; ++i)
        {
            const auto entry = entries[(size_t) i];
            if (entry.due > now)
                entries[(size_t) kept++] = entry;
            else
                play (entry);
        }
        count = kept;
    }
};

// A linear ramp that lands exactly on its target at its last step.
struct LinearRamp
{
    float current = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
    int left = 0;
    int length = 1;

    float step() noexcept
    {
        if (left > 0)
        {
            current = --left == 0 ? target : current + increment;
        }
        return current;
    }

    void jump (float value) noexcept
    {
        current = target = value;
        increment = 0.0f;
        left = 0;
    }
};

// One entry of the views' event and note logs.
struct EventLogEntry
{
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.0f;
    std::int32_t kind = -1;
    std::int64_t serial = 0;
    std::int32_t note = -1;
    std::int32_t side = -1;
    std::int32_t source = -1;
};

struct EventLog
{
    std::array<EventLogEntry, 32> entries {};
    std::int64_t serial = 0;

    void add (const EventLogEntry& entry) noexcept
    {
        ++serial;
        auto& slot = entries[(size_t) (serial % 32)];
        slot = entry;
        slot.serial = serial;
    }

    void clear() noexcept { *this = EventLog {}; }
};

// One of the three wind-zone tones of the Particle Lab.
struct WindPad
{
    float activity = 0.0f;
    float frequency = 220.0f;
    float level = 0.0f;
    double phase = 0.0;
    double wobble = 0.0;
};

// What the motion controllers last sent, so that only changes go out.
struct MotionControllerMemory
{
    std::array<int, 5> lastValues { { -1, -1, -1, -1, -1 } };
    int channel = -1;
    int firstController = -1;
    int body = -1;

    void forget() noexcept { lastValues = { { -1, -1, -1, -1, -1 } }; }
};

// The ring of past worlds that rewinding plays backwards.
struct WorldHistory
{
    static constexpr int capacity = 360;
    std::array<SphereWorld, capacity> worlds {};
    std::int32_t writeIndex = 0;
    std::int32_t count = 0;
};

// The tank pickups' listening state.
struct TankListening
{
    std::array<double, 4> pickupStart {};
    double clock = 0.0;
    std::uint8_t resetByte = 0;
    std::array<std::array<float, 4>, 4> filters {};   // per pickup: slow follower, band, smoothed band, activity

    void clearFilters() noexcept { filters = {}; }
};
} // namespace kinetara
