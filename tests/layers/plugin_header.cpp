// Must not compile with the engine's include paths: the plug-in's headers need the processor
// modules, which the engine cannot see.
#include "processor/Processor.h"
