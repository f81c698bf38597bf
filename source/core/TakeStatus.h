#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kinetara
{
// The take recorder's status as the audio thread publishes it for the editor. Each word is read on
// its own, without a lock; the editor only displays them, so values from different blocks are fine.
struct TakeStatus
{
    enum State : std::int32_t
    {
        none = 0,
        recording = 1,
        ready = 2,
        playing = 3,
        full = 4
    };

    std::atomic<std::int32_t> state { none };
    std::atomic<double> lengthSeconds { 0.0 };
    std::atomic<double> positionSeconds { 0.0 };
    // True with no take, or when the take's sample rate is the current one.
    std::atomic<bool> rateMatches { true };
};

static_assert (std::atomic<double>::is_always_lock_free);

// The take bar's text for a published take state, length, replay position and rate flag: "No take",
// "Rate mismatch", or the minutes and seconds (the replay position while playing), " / Full" after
// a take that reached its limit.
std::string takeBarText (int state, double lengthSeconds, double positionSeconds, bool rateMatches);
std::string takeBarText (const TakeStatus& status);
} // namespace kinetara
