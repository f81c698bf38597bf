// Must not compile with the engine's include paths: the engine cannot see the GUI modules.
#include <juce_gui_basics/juce_gui_basics.h>
