#pragma once

#include <array>
#include <cstdint>

namespace kinetara
{
// A chord of the Sound Waves layers: each layer's semitones above the root, -1 = layer off.
struct SoundChord
{
    const char* name;
    std::array<std::int32_t, 5> offsets;
};

extern const std::array<SoundChord, 8> soundChordTable;
} // namespace kinetara
