/*
 * Checks how a sound event becomes a MIDI note and how notes are fitted to a scale or to held
 * keys. Tables of cases drive most tests: a loop fills a NoteValues, passes handles to it into the
 * function under test and compares the result, printing the case text on failure. The mask test
 * chains heldPitchClasses into allowedPitchClasses, while nearestAllowedNote gets its masks
 * straight from bits. Each test builds its own values, so no state passes from one to the next.
 */
#include "sound/NoteChoice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kinetara
{
namespace
{

// Parameter values behind the note choice's handles.
struct NoteValues
{
    std::array<float, 6> wallNotes {};
    std::array<float, 3> windNotes {};
    float scale = 0.0f;
    float root = 0.0f;

    // The handles point at this object's own fields, so the object has to outlive them, and a copy
    // of it needs handles of its own. The tests call this inside the checking expression, while
    // the values are still in scope.
    NoteParameters handles()
    {
        NoteParameters p;
        for (std::size_t i = 0; i < wallNotes.size(); ++i)
            p.wallNotes[i] = { &wallNotes[i] };
        for (std::size_t i = 0; i < windNotes.size(); ++i)
            p.windNotes[i] = { &windNotes[i] };
        p.scale = { &scale };
        p.root = { &root };
        return p;
    }
};

struct NoteCase
{
    const char* what;
    // In side, windZone and note, -1 means none; without a note the event takes a scale degree
    // from x. Role 1 lowers the result by 12, roles 2 and 4 raise it by 12, and roles 0 and 3
    // leave it. Kinds 1 and 2 add another 12, so 60 with role 2 and kind 2 gives 84.
    int side, windZone, note, transpose, role, kind;
    // Position across a span from -5 to 5, clamped at both ends. The span covers two octaves of
    // degrees and the fraction is dropped: in dorian, -2.5 lies a quarter of the way through 14
    // degrees, at 3.5, so it picks degree 3, which is 5 semitones up.
    float x;
    int wallSide;      // which "wallNote" is set (-1 none)
    // A value of 0 means automatic and hands the choice on to the wind note, then to the event's
    // own note.
    float wallNote;
    int windSlot;      // which "windNote" is set (-1 none)
    float windNote;
    int scale, root;
    // An own note is clamped to 0..127: 120 + 10 + 12 makes 142 and comes back as 127. A note from
    // a scale degree is not: the last case gives 48 + (23 + 120) + 11 + 24 = 226.
    int expected;
};

// Major pentatonic 0 2 4 7 9 unless the case says otherwise.
const NoteCase noteCases[] {
    { "wall note of the side wins over the event note", 2, -1, 30, 0, 0, 0, 0.0f, 2, 64.0f, -1, 0, 0, 0, 64 },
    { "wall note wins over the wind note", 0, 0, -1, 0, 0, 0, 0.0f, 0, 50.0f, 0, 70.0f, 0, 0, 50 },
    { "auto wall note falls through to the wind note", 2, 1, 30, 0, 0, 0, 0.0f, 2, 0.0f, 1, 70.0f, 0, 0, 70 },
    { "wall note of another side is ignored", 1, -1, 60, 0, 0, 0, 0.0f, 4, 90.0f, -1, 0, 0, 0, 60 },
    { "no side: wall notes ignored", -1, -1, 60, 0, 0, 0, 0.0f, 0, 90.0f, -1, 0, 0, 0, 60 },
    { "auto wind note falls through to the event note", -1, 2, 61, 0, 0, 0, 0.0f, -1, 0, 2, 0.0f, 0, 0, 61 },
    { "own note with transpose", -1, -1, 60, 3, 0, 0, 0.0f, -1, 0, -1, 0, 0, 0, 63 },
    { "low register", -1, -1, 60, 0, 1, 0, 0.0f, -1, 0, -1, 0, 0, 0, 48 },
    { "high register", -1, -1, 60, 0, 2, 0, 0.0f, -1, 0, -1, 0, 0, 0, 72 },
    { "arpeggio register", -1, -1, 60, 0, 4, 0, 0.0f, -1, 0, -1, 0, 0, 0, 72 },
    { "spark keeps the middle register", -1, -1, 60, 0, 3, 0, 0.0f, -1, 0, -1, 0, 0, 0, 60 },
    { "kind 1 lifts an octave", -1, -1, 60, 0, 0, 1, 0.0f, -1, 0, -1, 0, 0, 0, 72 },
    { "kind 2 high register lifts two octaves", -1, -1, 60, 0, 2, 2, 0.0f, -1, 0, -1, 0, 0, 0, 84 },
    { "own note clamped at 127", -1, -1, 120, 10, 0, 1, 0.0f, -1, 0, -1, 0, 0, 0, 127 },
    { "own note clamped at 0", -1, -1, 5, -2, 1, 0, 0.0f, -1, 0, -1, 0, 0, 0, 0 },
    { "root does not move an own note", -1, -1, 60, 0, 0, 0, 0.0f, -1, 0, -1, 0, 0, 5, 60 },
    { "left edge: lowest degree", -1, -1, -1, 0, 0, 0, -5.0f, -1, 0, -1, 0, 0, 0, 48 },
    { "beyond the left edge", -1, -1, -1, 0, 0, 0, -9.0f, -1, 0, -1, 0, 0, 0, 48 },
    { "centre: second octave", -1, -1, -1, 0, 0, 0, 0.0f, -1, 0, -1, 0, 0, 0, 60 },
    { "right edge: top of the second octave", -1, -1, -1, 0, 0, 0, 5.0f, -1, 0, -1, 0, 0, 0, 69 },
    { "right edge with root D", -1, -1, -1, 0, 0, 0, 5.0f, -1, 0, -1, 0, 0, 2, 71 },
    { "transpose 12 moves one octave of degrees", -1, -1, -1, 12, 0, 0, 0.0f, -1, 0, -1, 0, 0, 0, 72 },
    { "transpose 6 = 2.5 degrees rounds to 2", -1, -1, -1, 6, 0, 0, 0.0f, -1, 0, -1, 0, 0, 0, 64 },
    { "transpose 18 = 7.5 degrees rounds to 8", -1, -1, -1, 18, 0, 0, 0.0f, -1, 0, -1, 0, 0, 0, 79 },
    { "negative degree wraps an octave down", -1, -1, -1, -12, 0, 0, -5.0f, -1, 0, -1, 0, 0, 0, 36 },
    { "chromatic one step below the span", -1, -1, -1, -1, 0, 0, -5.0f, -1, 0, -1, 0, 4, 0, 47 },
    { "chromatic, low register, kind 1", -1, -1, -1, 0, 1, 1, -5.0f, -1, 0, -1, 0, 4, 0, 48 },
    { "dorian fourth degree on root B", -1, -1, -1, 0, 0, 0, -2.5f, -1, 0, -1, 0, 2, 11, 48 + 5 + 11 },
    { "major, second octave fifth degree", -1, -1, -1, 0, 0, 0, 3.0f, -1, 0, -1, 0, 3, 0, 48 + 12 + 7 },
    { "scale degree is left unclamped", -1, -1, -1, 120, 2, 1, 5.0f, -1, 0, -1, 0, 4, 11, 226 },
};

TEST (NoteChoiceTest, NoteForEvent)
{
    for (const auto& c : noteCases)
    {
        NoteValues values;
        // Cast to size_t, -1 would become a huge index, so it is skipped and all six wall notes
        // stay at 0, automatic.
        if (c.wallSide >= 0)
            values.wallNotes[(std::size_t) c.wallSide] = c.wallNote;
        if (c.windSlot >= 0)
            values.windNotes[(std::size_t) c.windSlot] = c.windNote;
        values.scale = (float) c.scale;
        values.root = (float) c.root;

        SoundEvent event;
        event.side = c.side;
        event.windZone = c.windZone;
        event.note = c.note;
        // For a scale degree the semitones are turned into whole degrees: 6 becomes 6 * 5 / 12 =
        // 2.5 pentatonic degrees, and the tie goes to the even 2. Degree 5 at the centre then
        // becomes 7, note 64; rounding the tie up would give 67.
        event.transpose = c.transpose;
        event.role = c.role;
        event.kind = c.kind;
        event.x = c.x;

        EXPECT_EQ (noteForEvent (event, values.handles()), c.expected) << c.what;
    }
}

TEST (NoteChoiceTest, ScaleDegreesCoverTwoOctavesLeftToRight)
{
    NoteValues values;   // major pentatonic on C
    const int expected[] { 48, 50, 52, 55, 57, 60, 62, 64, 67, 69 };
    for (int degree = 0; degree < 10; ++degree)
    {
        // Fields other than x keep their defaults, which must amount to no side, no own note and
        // no transpose for the expected notes to hold.
        SoundEvent event;
        // Aims at the middle of each tenth of the span, from -4.5 for degree 0 to 4.5 for degree
        // 9, so a small float error can't tip a case into the next degree.
        event.x = ((degree + 0.5f) / 10.0f - 0.5f) * 10.0f;
        EXPECT_EQ (noteForEvent (event, values.handles()), expected[degree]) << "degree " << degree;
    }
}

struct MaskCase
{
    const char* what;
    int scale, root;
    bool useHeld;
    std::array<int, 3> held;   // -1 = none
    PitchClassMask expected;
};

// Sets bit n for pitch class n, so { 0, 2, 4, 7, 9 } gives 0x0295; order and repeats make no
// difference. Nothing is reduced modulo 12 here, so the tables have to list classes already
// wrapped into 0..11.
constexpr PitchClassMask bits (std::initializer_list<int> classes)
{
    PitchClassMask mask = 0;
    for (int c : classes)
        mask = (PitchClassMask) (mask | (1u << c));
    return mask;
}

const MaskCase maskCases[] {
    { "major pentatonic on C", 0, 0, false, { -1, -1, -1 }, bits ({ 0, 2, 4, 7, 9 }) },
    { "major pentatonic on D", 0, 2, false, { -1, -1, -1 }, bits ({ 2, 4, 6, 9, 11 }) },
    { "minor pentatonic on A is C major pentatonic", 1, 9, false, { -1, -1, -1 }, bits ({ 0, 2, 4, 7, 9 }) },
    { "dorian wraps past B", 2, 10, false, { -1, -1, -1 }, bits ({ 10, 0, 1, 3, 5, 7, 8 }) },
    { "major on F", 3, 5, false, { -1, -1, -1 }, bits ({ 5, 7, 9, 10, 0, 2, 4 }) },
    { "chromatic", 4, 3, false, { -1, -1, -1 }, 0x0fff },
    { "held notes in any octave", 0, 0, true, { 61, 16, 116 }, bits ({ 1, 4, 8 }) },
    { "held notes ignored without useHeld", 0, 0, false, { 61, 64, 68 }, bits ({ 0, 2, 4, 7, 9 }) },
    { "nothing held falls back to the scale", 3, 0, true, { -1, -1, -1 }, bits ({ 0, 2, 4, 5, 7, 9, 11 }) },
};

TEST (NoteChoiceTest, AllowedPitchClasses)
{
    for (const auto& c : maskCases)
    {
        NoteValues values;
        values.scale = (float) c.scale;
        values.root = (float) c.root;
        // One entry per MIDI note, zero meaning not held. It is built anew for each case, so no
        // held note carries over.
        std::array<std::uint16_t, 128> heldNotes {};
        for (int note : c.held)
            if (note >= 0)
                heldNotes[(std::size_t) note] = 1;

        // The held mask is passed even when useHeld is false, which shows that the flag decides.
        // With the flag on, an empty mask falls back to the scale instead of forbidding every
        // note.
        EXPECT_EQ (allowedPitchClasses (c.useHeld, heldPitchClasses (heldNotes), values.handles()), c.expected) << c.what;
    }
}

struct NearestCase
{
    const char* what;
    int note;
    // An empty mask allows nothing, and the note then comes back unchanged apart from the clamp to
    // 0..127.
    PitchClassMask mask;
    int expected;
};

const NearestCase nearestCases[] {
    { "allowed note stays", 60, bits ({ 0, 2, 4, 7, 9 }), 60 },
    { "looks down first", 61, bits ({ 0, 2, 4, 7, 9 }), 60 },
    { "down first between two neighbours", 63, bits ({ 0, 2, 4, 7, 9 }), 62 },
    { "up when the note below is not allowed", 66, bits ({ 0, 2, 4, 7, 9 }), 67 },
    { "single class below", 60, bits ({ 11 }), 59 },
    { "up eleven at the bottom", 0, bits ({ 11 }), 11 },
    { "up from the bottom", 0, bits ({ 6 }), 6 },
    { "negative clamps to 0 first", -5, bits ({ 6 }), 6 },
    { "no room below zero: up ten", 1, bits ({ 11 }), 11 },
    { "above 127 clamps first", 200, bits ({ 7 }), 127 },
    { "eleven down from the top", 127, bits ({ 8 }), 116 },
    { "empty mask keeps the note", 61, 0, 61 },
    { "empty mask keeps the clamped note", 130, 0, 127 },
    { "empty mask clamps below", -3, 0, 0 },
};

TEST (NoteChoiceTest, NearestAllowedNote)
{
    // At equal distance the lower note wins, so 63 goes to 62 and not 64. Notes outside 0..127 are
    // no candidates: from 127 with only class 8 allowed, the answer is 116, eleven down, because
    // 128 is out of reach.
    for (const auto& c : nearestCases)
        EXPECT_EQ (nearestAllowedNote (c.note, c.mask), c.expected) << c.what;
}

TEST (NoteChoiceTest, KindTables)
{
    struct Row
    {
        int kind;
        float level, minInterval;
        bool water;
    };
    // Many rows stand in pairs on either side of a change, such as 16 and 17, 36 and 37 or 79 and
    // 80, so a range that is off by one fails.
    const Row rows[] {
        { 0, 1.0f, 0.0f, false },    { 16, 1.0f, 0.0f, false },   { 17, 1.0f, 0.0f, true },
        { 20, 1.0f, 0.0f, true },    { 21, 1.0f, 0.18f, false },  { 23, 1.0f, 0.18f, false },
        { 24, 1.0f, 0.0f, false },   { 29, 1.0f, 0.0f, true },    { 31, 1.0f, 0.0f, false },
        { 34, 1.0f, 0.0f, true },    { 35, 1.0f, 0.0f, false },   { 36, 1.0f, 0.0f, false },
        { 37, 1.38f, 0.0f, false },  { 45, 1.6f, 0.0f, false },   { 50, 1.0f, 0.11f, false },
        { 51, 1.0f, 0.0f, false },   { 60, 2.0f, 0.0f, false },   { 79, 1.0f, 0.0f, false },
        { 80, 0.5f, 0.0f, false },   { 83, 0.5f, 0.0f, false },   { 84, 1.6f, 0.0f, false },
        { 115, 1.0f, 0.13f, false }, { 119, 1.0f, 0.0f, false },  { 146, 0.52f, 0.0f, false },
        { 211, 1.0f, 0.11f, false }, { 212, 1.0f, 0.0f, false },  { 232, 1.6f, 0.11f, false },
        { 245, 2.0f, 0.0f, false },
    };
    for (const auto& r : rows)
    {
        // Compared exactly, so the function has to return the very float written in the row.
        EXPECT_EQ (eventLevel (r.kind), r.level) << "kind " << r.kind;
        EXPECT_EQ (eventMinInterval (r.kind), r.minInterval) << "kind " << r.kind;
        EXPECT_EQ (isWaterKind (r.kind), r.water) << "kind " << r.kind;
    }
}

TEST (NoteChoiceTest, RoundHalfEven)
{
    // Ties go to the even neighbour on both sides of zero: 0.5 and 2.5 go down to 0 and 2, while
    // 1.5 goes up to 2.
    const std::pair<double, int> cases[] { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { -0.5, 0 }, { -1.5, -2 },
                                           { -2.5, -2 }, { 2.4, 2 }, { 2.6, 3 }, { -2.6, -3 } };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ (roundHalfEven (value), expected) << value;
}

} // namespace
} // namespace kinetara
