#pragma once

#include "rooms/LabSnapshot.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// One sound event the rooms reported, as the view keeps it for its flashes.
struct RecentEvent
{
    float x = 0.0f;          // position in the room's own model units
    float y = 0.0f;
    float strength = 0.0f;   // 0.08..1, from the event's energy when it was logged
    std::int32_t kind = 0;
    std::int64_t serial = 0; // 0: empty
    std::int32_t side = -1;
    std::int32_t body = -1;
    double receivedMs = 0.0;
};

// The newest room events of the snapshots' event log, slot = serial mod 32.
struct RecentEvents
{
    static constexpr int size = LabSnapshot::logSize;

    std::array<RecentEvent, size> entries {};
    std::uint64_t generation = 0;   // of the log, bumped whenever it is cleared
    std::int64_t lastSerial = 0;    // the newest logged event already examined

    // Particle Lab and Wave Tank kinds belong to their own views.
    static bool shows (std::int32_t kind) noexcept;

    // Takes the events logged since the last call (at most the 32 the log still holds), stamped `nowMs`.
    void copyNew (const LabSnapshot& snapshot, double nowMs) noexcept;
};
} // namespace kinetara
