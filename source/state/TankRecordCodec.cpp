// Named entry points of the Wave Tank records; the stored form is their description in TankRecords.h.
#include "state/TankRecords.h"

namespace kinetara
{

// v is the format version to store. Descriptions add or drop fields by it, so a record has to be
// read back with the version it was written with.
void StateWriter::writeWaveField (const WaveField& f, int v)                 { record (f, v); }
void StateWriter::writeWaveTank (const WaveTank& t, int v)                   { record (t, v); }
void StateWriter::writeFallingSpheres (const FallingSphereSlots& s, int v)   { record (s, v); }
void StateWriter::writeTankGrains (const TankGrains& g, int v)               { record (g, v); }
void StateWriter::writeWavePose (const WavePose& p, int v)                   { record (p, v); }

// Descriptions fill the target field by field, so a failed read can leave it partly changed;
// callers should then drop it, as the pose reader does.
bool StateReader::readWaveField (WaveField& f, int v)                        { return record (f, v); }
bool StateReader::readWaveTank (WaveTank& t, int v)                          { return record (t, v); }
bool StateReader::readFallingSpheres (FallingSphereSlots& s, int v)          { return record (s, v); }
bool StateReader::readTankGrains (TankGrains& g, int v)                      { return record (g, v); }
bool StateReader::readWavePose (WavePose& p, int v)                          { return record (p, v); }

} // namespace kinetara
