#include "sound/SoundEngine.h"

namespace kinetara
{
// The Particle Lab and everything heard or shown of the running sound back to a clean start.
// The Wave Tank surface, the rooms, the stored poses and the take are left alone.
void SoundEngine::resetSimulation() noexcept
{
    ++resets;
    auto& ex = *exchange;

    world.resetScene (resetScene);
    projectDirty = true;

    windPads.fill (WindPad {});
    fallingSpheres.fill (FallingSphere {});
    fallingAccumulator = 0.0;
    reverb.reset();

    clearWorldHistory();
    pushWorldHistory();

    delayedNotes.clear();
    delayedEvents.clear();
    bulletTime = 0;
    motionMemory.forget();

    // The prepared default is copied in one piece: a snapshot is far too large for the stack.
    const auto clears = ex.working.clearCounter;
    ex.working = ex.defaults;
    ex.working.clearCounter = clears + 1;
    seenEvents.clear();
    playedNotes.clear();
    lastPlayedNote = -1;
    ex.detailMarks.fill (0);

    tickCounter = 0;
    sceneDirty = true;
    allNotesOffRequest = true;

    clearVoices();
}
} // namespace kinetara
