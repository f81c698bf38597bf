/*
 * Turns the published take status into the take bar's text; the overload for a TakeStatus loads
 * each word once and passes the values on.
 */
#include "core/TakeStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetara
{
std::string takeBarText (int state, double lengthSeconds, double positionSeconds, bool rateMatches)
{
    if (state == TakeStatus::none)
        return "No take";
    if (! rateMatches)
        return "Rate mismatch";

    const double seconds = state == TakeStatus::playing ? positionSeconds : lengthSeconds;
    // Capping before the cast keeps the value in int range; NaN, infinite and negative times show
    // 0:00. A time of 83.7 gives t = 83, so 1:23.
    const int t = std::isfinite (seconds) && seconds > 0.0 ? (int) std::min (seconds, 1.0e6) : 0;
    char time[32];
    std::snprintf (time, sizeof (time), "%d:%02d", t / 60, t % 60);
    return state == TakeStatus::full ? std::string (time) + " / Full" : std::string (time);
}

std::string takeBarText (const TakeStatus& status)
{
    return takeBarText (status.state.load (std::memory_order_relaxed), status.lengthSeconds.load (std::memory_order_relaxed),
                        status.positionSeconds.load (std::memory_order_relaxed), status.rateMatches.load (std::memory_order_relaxed));
}
} // namespace kinetara
