#include "sound/ExperimentRooms.h"

#include "sound/EventRouter.h"

namespace kinetara
{
void ExperimentRooms::chooseRoom (bool reset, bool wasExperiments) noexcept
{
    const int chosen = activeRoom (p.roomSelectors, p.workshopMode);
    if (reset)
    {
        router.clearHolds();
        rebuildPermit = true;
    }
    else if (! (wasExperiments && chosen == activeRoomNumber))
    {
        if (! keepRoomState)
            router.clearHolds();
        rebuildPermit = true;
    }
    updateRooms();
}

void ExperimentRooms::handleCommand (int code) noexcept
{
    if (code == 1)
        router.clearHolds();
    // The experiment rooms take the command here once they exist.
}

void ExperimentRooms::updateRooms() noexcept
{
    activeRoomNumber = activeRoom (p.roomSelectors, p.workshopMode);
    rebuildPermit = false;
    keepRoomState = false;
}

void ExperimentRooms::tickActiveRoom (int, bool) noexcept {}
} // namespace kinetara
