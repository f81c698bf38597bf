// Must not compile with the engine's include paths: the engine cannot see the processor modules.
#include <juce_audio_processors/juce_audio_processors.h>
