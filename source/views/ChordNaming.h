#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace kinetara
{
// Names for the keys held in the Sound Waves slots: five MIDI notes in slot order, filled from the
// front, a negative value marking an empty slot.
using HeldNotes = std::array<std::int32_t, 5>;

struct ChordMatch
{
    std::int32_t root = -1;     // pitch class 0..11, -1 when nothing matched
    const char* suffix = "";
    std::int32_t bass = -1;     // pitch class, -1 when the bass is the root
};

// The keys by name with octave (middle C is C4), three spaces apart.
juce::String describeNotes (const HeldNotes& notes);
// The chord the keys form ("C", "Am7", "C/E"), one key's name, "Unclassified" or empty.
juce::String describeChord (const HeldNotes& notes);
// Roots are tried from the bass upwards, so a chord the bass can root is named in root position.
ChordMatch classifyChord (const HeldNotes& notes) noexcept;
} // namespace kinetara
