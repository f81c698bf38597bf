/*
 * Runs the room's simulation for whole ticks, dropping a fraction left by `seconds`, and copies
 * its model out.
 */
#include "editor/BusyRoom.h"

#include "experiment_view/ViewFixture.h"

namespace kinetara::test
{
void fillBusyRoom (LabSnapshot& snapshot, int room, double seconds)
{
    RoomRun run (room);
    run.advance ((int) (seconds * roomTicksPerSecond));
    snapshot.experimentsActive = 1;
    snapshot.labModel = run.model;
}
} // namespace kinetara::test
