#pragma once

#include "processor/InProcessHost.h"

#include <juce_core/juce_core.h>

namespace kinetara::host
{
// The library inside a bundle (Contents/<architecture>/), or the file given for one.
juce::File moduleOf (const juce::File& bundle);
// Empty when the library is a complete ELF (on Windows PE) file of this machine, its tables and
// loaded parts inside it; else what is wrong, as "FILE is cut short: ...".
juce::String moduleProblem (const juce::File& module);

// The plug-in's library opened beside its VST3 face, and processors made through its entry. Opened
// while the VST3 face is loaded, it is the same library, with the same globals.
class InProcessLibrary
{
public:
    bool open (const juce::File& bundle, juce::String& error);

    const KinetaraInProcessHost* api = nullptr;

private:
    juce::DynamicLibrary library;
};
} // namespace kinetara::host
