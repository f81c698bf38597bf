#pragma once

#include "core/SoundEvent.h"
#include "parameters/ParameterSnapshot.h"

#include <array>
#include <cstdint>
#include <span>

namespace kinetara
{

// Twelve bits, bit c set when pitch class c (0 = C) is allowed.
using PitchClassMask = std::uint16_t;

struct Scale
{
    const char* name;
    int count;                    // steps per octave
    std::array<int, 12> steps;    // semitones above the root
};

inline constexpr int scaleCount = 5;
extern const std::array<Scale, scaleCount> scales;   // the choices of "scale", in order

// The parameters the note choice reads.
struct NoteParameters
{
    std::array<ParameterHandle, 6> wallNotes {};   // "wallNote1" .. "wallNote6": 0 = auto
    std::array<ParameterHandle, 3> windNotes {};   // "windNote1" .. "windNote3": 0 = auto
    ParameterHandle scale {};                      // "scale"
    ParameterHandle root {};                       // "root", 0..11

    // Construction time: the handles of the registered parameters.
    static NoteParameters bind (const ParameterSnapshot& snapshot);
};

// The note of an event: its side's wall note, else its wind zone's note, else its own note with
// transpose and register, else a degree of the scale picked by x. The scale degree is not
// clamped to 0..127; callers clamp.
int noteForEvent (const SoundEvent& event, const NoteParameters& parameters) noexcept;

// The pitch classes of the held MIDI input notes; heldNotes[n] != 0 means note n is held.
PitchClassMask heldPitchClasses (std::span<const std::uint16_t> heldNotes) noexcept;

// The pitch classes of the selected scale on the selected root.
PitchClassMask scalePitchClasses (const NoteParameters& parameters) noexcept;

// With useHeld and any note held, the held pitch classes; else those of the scale.
PitchClassMask allowedPitchClasses (bool useHeld, PitchClassMask held, const NoteParameters& parameters) noexcept;

// The nearest allowed note to a note clamped to 0..127, looking down first, then up, at most
// 11 semitones away; the clamped note itself when none is allowed that close.
int nearestAllowedNote (int note, PitchClassMask mask) noexcept;

// Gain of an event kind's voice.
float eventLevel (int kind) noexcept;

// Shortest time between two sounding events of a kind while experiment cues are "Balanced";
// 0 = no limit.
float eventMinInterval (int kind) noexcept;

// The Wave Tank's kinds: 17 to 20, 29, 30, 33 and 34.
bool isWaterKind (int kind) noexcept;

// Rounds to the nearest integer, halves to even.
int roundHalfEven (double value) noexcept;

} // namespace kinetara
