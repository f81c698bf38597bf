#pragma once

#include "lab/WavePose.h"
#include "state/LabProject.h"

#include <juce_core/juce_core.h>

#include <array>

namespace kinetara
{
// The persistable Particle Lab project between the audio thread and the host's state calls.
// LabProjectHandOff's lock guards it: the audio thread only tries the lock; the state calls wait
// for it and hold it for one copy.
struct LabProjectSlots
{
    LabProject live {};
    LabProject pending {};
    bool pendingSet = false;
    const LabProject empty {};   // copied over `live` so nothing this large lands on a stack
};
} // namespace kinetara
