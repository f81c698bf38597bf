/*
 * Copies newly logged room events into a ring of the same size, so that the view can go on showing
 * them for a while after they arrive.
 */
#include "experiment_view/RecentEvents.h"

#include <algorithm>

namespace kinetara
{
bool RecentEvents::shows (std::int32_t kind) noexcept
{
    if (kind >= 0 && kind <= kindNumber (EventKind::cancel))
        return false;
    return kind != kindNumber (EventKind::pickupCrest) && kind != kindNumber (EventKind::grainSettled)
        && kind != kindNumber (EventKind::pickupCrestC) && kind != kindNumber (EventKind::pickupCrestD);
}

void RecentEvents::copyNew (const LabSnapshot& snapshot, double nowMs) noexcept
{
    if (snapshot.clearCounter != generation)
    {
        generation = snapshot.clearCounter;
        lastSerial = 0;
        entries.fill (RecentEvent {});
    }

    const auto total = (std::int64_t) snapshot.eventCounter;
    // With 10 examined and a total of 50, it starts at 19, the oldest of the 32 still held. Serial
    // 0 marks an empty slot, hence the 1.
    for (std::int64_t i = std::max ({ lastSerial + 1, total - (size - 1), (std::int64_t) 1 }); i <= total; ++i)
    {
        const auto& logged = snapshot.events[(std::size_t) (i % size)];
        // A refused event leaves its slot's older entry in place.
        if (! shows (logged.kind))
            continue;
        entries[(std::size_t) (i % size)] = { logged.x, logged.y, logged.level, logged.kind,
                                              logged.sequence, logged.side, logged.tag, nowMs };
    }
    lastSerial = total;
}
} // namespace kinetara
