#include "sound/SoundEngine.h"

namespace kinetara
{
// The experiment rooms plug in here: the room binding chooses and configures the active room,
// and the room clock ticks it. Until the rooms exist the Experiments area is silent.
void SoundEngine::updateRooms() noexcept
{
    activeRoomIndex = activeRoom (p.roomSelectors, p.workshopMode);
    rebuildPermit = false;
    keepRoomState = false;
}

void SoundEngine::tickActiveRoom (int, bool) noexcept {}
} // namespace kinetara
