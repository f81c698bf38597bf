/*
 * Turns held notes into text: their names, or the chord they form. classifyChord folds the notes
 * into a 12-bit set of pitch classes and compares it, turned to each possible root, with the
 * template masks; describeChord words the result. A negative note marks an unused slot.
 */
#include "views/ChordNaming.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kinetara
{
namespace
{
struct ChordTemplate
{
    // Follows the root's name; a major triad's is empty.
    const char* suffix;
    int mask;   // bit k: k semitones above the root
};

// In search order: the first exact match names the chord.
constexpr std::array<ChordTemplate, 25> chordTemplates { {
    { "maj9", 2197 }, { "m9", 1165 }, { "9", 1173 }, { "add9", 149 }, { "m(add9)", 141 },
    { "maj7", 2193 }, { "m7", 1161 }, { "7", 1169 }, { "m(maj7)", 2185 }, { "m7b5", 1097 },
    { "dim7", 585 }, { "maj7#5", 2321 }, { "7#5", 1297 }, { "7b5", 1105 }, { "6", 657 },
    { "m6", 649 }, { "7sus4", 1185 }, { "", 145 }, { "m", 137 }, { "dim", 73 },
    { "aug", 273 }, { "sus2", 133 }, { "sus4", 161 }, { "5", 129 }, { "m7(no5)", 1033 },
} };

juce::String noteName (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, 4); }
juce::String pitchName (int pitchClass) { return juce::MidiMessage::getMidiNoteName (pitchClass + 60, true, false, 4); }
} // namespace

juce::String describeNotes (const HeldNotes& notes)
{
    juce::String text;
    for (const auto note : notes)
    {
        if (note < 0)
            continue;
        if (text.isNotEmpty())
            text << "   ";
        text << noteName (note);
    }
    return text;
}

ChordMatch classifyChord (const HeldNotes& notes) noexcept
{
    // 128 lies above every MIDI note, so it still stands if no note was held.
    int bass = 128, mask = 0;
    for (const auto note : notes)
    {
        if (note < 0)
            continue;
        bass = juce::jmin (bass, (int) note);
        mask |= 1 << (note % 12);
    }
    // Octaves of one pitch class fold into one bit and make no chord.
    if (bass == 128 || juce::countNumberOfBits ((juce::uint32) mask) < 2)
        return {};

    const int bassClass = bass % 12;
    // Roots are tried from the bass upwards, which settles sets with two names: C E G A is C6 over
    // C but Am7 over A.
    for (int i = 0; i < 12; ++i)
    {
        const int r = (bassClass + i) % 12;
        // Rotates the set so that the root is bit 0. E G C gives mask 145; at r = 4 that becomes
        // 265, which matches nothing, and at r = 0 it stays 145, a major triad named C/E.
        const int intervals = ((mask << (12 - r)) | (mask >> r)) & 0xFFF;
        for (const auto& t : chordTemplates)
            if (intervals == t.mask)
                return { r, t.suffix, bassClass == r ? -1 : bassClass };
    }
    return {};
}

juce::String describeChord (const HeldNotes& notes)
{
    // These two tests read the first slots alone, so the notes must be packed from the front.
    if (notes[0] < 0)
        return {};
    if (notes[1] < 0)
        return noteName (notes[0]);
    const auto match = classifyChord (notes);
    if (match.root < 0)
        return "Unclassified";
    auto text = pitchName (match.root) + match.suffix;
    if (match.bass >= 0)
        text << "/" << pitchName (match.bass);
    return text;
}
} // namespace kinetara
