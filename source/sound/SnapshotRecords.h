// Stored form of a take's start state: the engine's records, the experiment rooms and the history ring.
#pragma once

#include "state/StateCodec.h"

namespace kinetara
{
struct SceneSnapshot;
struct WorldHistory;

// The snapshot and ring at the writer's version; false when something the reader would refuse is in them.
bool writeSceneSnapshot (StateWriter& writer, const SceneSnapshot& snapshot, const WorldHistory& ring, double rate);

// Fills a freshly constructed snapshot and ring at the reader's version; true when every check passed.
// Piano voices are rebuilt from the process-wide sample bank at `rate`.
bool readSceneSnapshot (StateReader& reader, SceneSnapshot& snapshot, WorldHistory& ring, double rate);
} // namespace kinetara
