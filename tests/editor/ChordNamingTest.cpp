/*
 * Runs a table of held keys through the chord and note-list functions and compares the text, then
 * reads the root, suffix and bass that classifyChord finds. Keys are MIDI numbers in five slots,
 * with -1 for an empty one, and pitch classes count from C as 0.
 */
#include "views/ChordNaming.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
TEST (ChordNaming, NamesTheHeldKeys)
{
    struct Case
    {
        HeldNotes notes;
        // A name such as "C5" here means root and fifth, while in the list it is key 72. Keys 0
        // and 127 give it because 127 % 12 = 7, a fifth above C.
        const char* chord;
        const char* list;
    };
    const Case cases[] {
        { { -1, -1, -1, -1, -1 }, "", "" },
        { { 60, -1, -1, -1, -1 }, "C4", "C4" },
        { { 0, 127, -1, -1, -1 }, "C5", "C-1   G9" },                // octaves between the keys do not matter
        { { 60, 72, -1, -1, -1 }, "Unclassified", "C4   C5" },       // one pitch class
        { { 60, 64, 67, -1, -1 }, "C", "C4   E4   G4" },
        { { 64, 72, 79, -1, -1 }, "C/E", "E4   C5   G5" },
        { { 67, 72, 76, -1, -1 }, "C/G", "G4   C5   E5" },
        { { 60, 67, -1, -1, -1 }, "C5", "C4   G4" },
        { { 60, 64, -1, -1, -1 }, "Unclassified", "C4   E4" },
        { { 60, 63, 66, 69, -1 }, "Cdim7", "C4   D#4   F#4   A4" },  // symmetrical: named from the bass
        { { 60, 64, 68, -1, -1 }, "Caug", "C4   E4   G#4" },
        { { 64, 68, 72, -1, -1 }, "Eaug", "E4   G#4   C5" },
        { { 62, 67, 60, 70, 64 }, "C9", "D4   G4   C4   A#4   E4" },  // slot order does not matter
        { { 60, 61, 62, 63, 64 }, "Unclassified", "C4   C#4   D4   D#4   E4" },
        { { 60, 64, 67, 69, -1 }, "C6", "C4   E4   G4   A4" },         // root position wins over Am7/C
        { { 57, 60, 64, 67, -1 }, "Am7", "A3   C4   E4   G4" },
        { { 61, 65, 68, 72, -1 }, "C#maj7", "C#4   F4   G#4   C5" },
        { { 62, 65, 69, 72, 64 }, "Dm9", "D4   F4   A4   C5   E4" },
        { { 60, 65, 67, -1, -1 }, "Csus4", "C4   F4   G4" },
        { { 60, 63, 70, -1, -1 }, "Cm7(no5)", "C4   D#4   A#4" },
        { { 59, 62, 65, 69, -1 }, "Bm7b5", "B3   D4   F4   A4" },
        { { 60, 64, 67, 74, -1 }, "Cadd9", "C4   E4   G4   D5" },
        { { 64, 72, 79, 82, -1 }, "C7/E", "E4   C5   G5   A#5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        EXPECT_EQ (describeChord (c.notes), juce::String (c.chord));
        EXPECT_EQ (describeNotes (c.notes), juce::String::fromUTF8 (c.list));
    }
}

TEST (ChordNaming, TheMatchKeepsTheBassApartFromTheRoot)
{
    // The lowest key is 64 and 64 % 12 = 4, so the bass is E, while 72 % 12 = 0 makes C the root.
    const auto inversion = classifyChord ({ 64, 72, 79, -1, -1 });
    EXPECT_EQ (inversion.root, 0);
    EXPECT_STREQ (inversion.suffix, "");
    EXPECT_EQ (inversion.bass, 4);
    const auto rootPosition = classifyChord ({ 57, 60, 64, -1, -1 });
    EXPECT_EQ (rootPosition.root, 9);
    EXPECT_STREQ (rootPosition.suffix, "m");
    // With the root lowest (57 % 12 = 9) there is no separate bass to name, which -1 marks.
    EXPECT_EQ (rootPosition.bass, -1);
    const auto none = classifyChord ({ -1, -1, -1, -1, -1 });
    // 0 is already C, so "no chord" needs a value outside 0 to 11.
    EXPECT_EQ (none.root, -1);
    EXPECT_EQ (none.bass, -1);
}
} // namespace kinetara::test
