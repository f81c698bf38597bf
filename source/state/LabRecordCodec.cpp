// Named entry points of the Particle Lab records; the stored form is their description in LabRecords.h.
#include "state/LabRecords.h"

namespace kinetara
{

// The walk behind record() is the same in both directions, so a changed field order or version
// gate in a description moves writer and reader together.
void StateWriter::writeSphere (const Sphere& s, int v)                               { record (s, v); }
void StateWriter::writeSphereWorldSettings (const SphereWorldSettings& s, int v)     { record (s, v); }
void StateWriter::writeSphereWorld (const SphereWorld& w, int v)                     { record (w, v); }
// The head is walked directly and takes no version: describeSettingsHead has no version gate.
void StateWriter::writeSettingsHead (const SphereWorldSettings& s)                   { describeSettingsHead (*this, s); }

bool StateReader::readSphere (Sphere& s, int v)                                      { return record (s, v); }
bool StateReader::readSphereWorldSettings (SphereWorldSettings& s, int v)            { return record (s, v); }
bool StateReader::readSphereWorld (SphereWorld& w, int v)                            { return record (w, v); }
// The description returns nothing, so success is read from ok afterwards.
bool StateReader::readSettingsHead (SphereWorldSettings& s)                          { describeSettingsHead (*this, s); return ok; }

} // namespace kinetara
