#pragma once

#include "lab/WavePose.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace kinetara
{

using WavePoseSlots = std::array<WavePose, 3>;

// The "WAVE_POSES" tree: one "WAVE_POSE" child per stored slot that passes the codec's checks.
// Works on the caller's private copy of the slots.
juce::ValueTree writeWavePoses (const WavePoseSlots& slots);

// Decodes a "WAVE_POSES" tree (possibly invalid) into freshly constructed slots; a child that cannot be
// read leaves its slot empty and touches no other slot.
void readWavePoses (const juce::ValueTree& tree, WavePoseSlots& freshSlots);

} // namespace kinetara
