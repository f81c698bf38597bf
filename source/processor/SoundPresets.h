#pragma once

#include "core/SoundWaves.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// One Sound Waves demonstration: the five layers it loads and the oscilloscope window it shows.
struct SoundDemonstration
{
    const char* name;
    std::array<SoundLayer, soundLayerCount> layers;
    float window;   // ms
};

// A chord on a root: the semitones above it of layers A to E, -1 for a layer that is off.
struct SoundChord
{
    const char* name;
    std::array<std::int32_t, soundLayerCount> intervals;
};

extern const std::array<SoundDemonstration, 5> soundDemonstrations;
extern const std::array<SoundChord, 8> soundChordTable;
} // namespace kinetara
