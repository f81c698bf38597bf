/*
 * Chooses the MIDI note of a sound event: an override comes first, then the event's own note, then
 * a scale degree taken from its position. The selected scale and root also produce pitch-class
 * masks, in which bit n stands for n semitones above C, and a note can be moved to the nearest one
 * such a mask allows. Parameters are read through their handles on each call and nothing is cached
 * here. Separate range tables give values by event kind.
 */
#include "sound/NoteChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kinetara
{

const std::array<Scale, scaleCount> scales { {
    { "Major pent.", 5, { 0, 2, 4, 7, 9 } },
    { "Minor pent.", 5, { 0, 3, 5, 7, 10 } },
    { "Dorian", 7, { 0, 2, 3, 5, 7, 9, 10 } },
    { "Major", 7, { 0, 2, 4, 5, 7, 9, 11 } },
    { "Chromatic", 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
} };

namespace
{

struct KindRange
{
    int first;
    int last;   // inclusive
    float value;
};

constexpr KindRange levelRanges[] {
    { 80, 83, 0.5f },    { 142, 146, 0.52f },
    { 60, 64, 2.0f },    { 182, 188, 2.0f },   { 239, 245, 2.0f },
    { 41, 45, 1.6f },    { 69, 72, 1.6f },     { 84, 88, 1.6f },     { 105, 114, 1.6f },
    { 137, 141, 1.6f },  { 177, 181, 1.6f },   { 189, 195, 1.6f },   { 227, 233, 1.6f },
    { 37, 40, 1.38f },   { 165, 170, 1.38f },
};

constexpr KindRange minIntervalRanges[] {
    { 21, 23, 0.18f },
    { 116, 118, 0.16f }, { 120, 123, 0.16f }, { 171, 176, 0.16f },
    { 65, 68, 0.13f },   { 100, 103, 0.13f }, { 115, 115, 0.13f }, { 158, 163, 0.13f },
    { 50, 50, 0.11f },   { 54, 55, 0.11f },   { 206, 209, 0.11f }, { 211, 211, 0.11f },
    { 213, 214, 0.11f }, { 219, 219, 0.11f }, { 231, 232, 0.11f },
};

// The first matching range wins. The ranges within each table do not overlap, so their order has
// no effect now, but a new entry that overlaps an earlier one would be hidden by it.
template <std::size_t N>
float lookUp (const KindRange (&ranges)[N], int kind, float otherwise) noexcept
{
    for (const auto& range : ranges)
        if (kind >= range.first && kind <= range.last)
            return range.value;
    return otherwise;
}

// Choice and integer parameters are read truncated towards zero; a NaN reads as the fallback.
int truncated (const ParameterHandle& handle, int fallback) noexcept
{
    if (handle.isNull())
        return fallback;
    const auto value = handle.get();
    if (! std::isfinite (value))
        return fallback;
    // Clamping comes before the cast because converting a float outside the range of int is
    // undefined.
    return static_cast<int> (std::clamp (value, -1.0e6f, 1.0e6f));
}

const Scale& selectedScale (const NoteParameters& parameters) noexcept
{
    return scales[static_cast<std::size_t> (std::clamp (truncated (parameters.scale, 0), 0, scaleCount - 1))];
}

int selectedRoot (const NoteParameters& parameters) noexcept
{
    return std::clamp (truncated (parameters.root, 0), 0, 11);
}

// A wall or wind note override: its value when above 0 ("auto" is 0), else -1.
int overrideNote (const ParameterHandle& handle) noexcept
{
    if (handle.isNull())
        return -1;
    const auto value = handle.get();
    // NaN fails the comparison and counts as no override; infinity becomes 127.
    return value > 0.0f ? static_cast<int> (std::min (value, 127.0f)) : -1;
}

} // namespace

NoteParameters NoteParameters::bind (const ParameterSnapshot& snapshot)
{
    NoteParameters parameters;
    ParameterBinder set { snapshot };
    set (parameters.wallNotes, param::family::wallNote);
    set (parameters.windNotes, param::family::windNote);
    set (parameters.scale, param::scale);
    set (parameters.root, param::root);
    return parameters;
}

int roundHalfEven (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // The bound keeps the final cast within int. Halves go to the even neighbour: 2.5 gives 2, 3.5
    // gives 4 and -2.5 gives -2.
    value = std::clamp (value, -1.0e9, 1.0e9);
    const auto down = std::floor (value);
    const auto fraction = value - down;
    auto result = down;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (down, 2.0) != 0.0))
        result = down + 1.0;
    return static_cast<int> (result);
}

// A wall override wins over a wind override, and both bypass role, lift, transpose and scale.
int noteForEvent (const SoundEvent& event, const NoteParameters& parameters) noexcept
{
    if (event.side >= 0 && event.side < 6)
        if (const auto note = overrideNote (parameters.wallNotes[(std::size_t) event.side]); note >= 0)
            return note;

    if (event.windZone >= 0 && event.windZone < 3)
        if (const auto note = overrideNote (parameters.windNotes[(std::size_t) event.windZone]); note >= 0)
            return note;

    const int base = event.role == 1 ? 36 : (event.role == 2 || event.role == 4) ? 60 : 48;
    const int lift = (event.is (EventKind::sphere) || event.is (EventKind::split)) ? 12 : 0;

    if (event.note >= 0)
    {
        // The event's own note is taken relative to base 48, so note 50 in role 1, with no
        // transpose or lift, becomes 38. The 64-bit sum keeps a large transpose from overflowing
        // before the clamp.
        const auto note = (std::int64_t) event.note + event.transpose + (base - 48) + lift;
        return (int) std::clamp<std::int64_t> (note, 0, 127);
    }

    const auto& scale = selectedScale (parameters);
    const int count = scale.count;
    // Positions -5 to 5 map to 0 to 1. Stopping at 0.9999 keeps the step below two octaves of
    // degrees, and a non-finite position counts as the centre.
    const float x = std::isfinite (event.x) ? std::clamp (event.x / 10.0f + 0.5f, 0.0f, 0.9999f) : 0.5f;

    // Far transposes are bounded so the arithmetic stays in range; no event asks for them.
    const auto transpose = std::clamp (event.transpose, -1200, 1200);
    // A transpose is converted from semitones to scale steps, so 12 semitones move by one full
    // scale. With Major pent., x = 2.5 and no transpose, 2 x 5 x 0.75 gives step 7.
    const int step = (int) (2.0f * (float) count * x) + roundHalfEven ((double) count * transpose / 12.0);
    // The second modulo keeps the degree non-negative: step -1 of five becomes degree 4, one
    // octave down. The difference step - degree is thus a multiple of count, and the division
    // below is exact. Step 7 is degree 2 plus one octave: 48 + 4 + 12 = 64 with root 0.
    const int degree = ((step % count) + count) % count;
    return base + lift + scale.steps[(std::size_t) degree] + 12 * (step - degree) / count + selectedRoot (parameters);
}

PitchClassMask heldPitchClasses (std::span<const std::uint16_t> heldNotes) noexcept
{
    PitchClassMask mask = 0;
    const auto count = std::min<std::size_t> (heldNotes.size(), 128);
    for (std::size_t note = 0; note < count; ++note)
        if (heldNotes[note] != 0)
            mask = (PitchClassMask) (mask | (1u << (note % 12)));
    return mask;
}

PitchClassMask scalePitchClasses (const NoteParameters& parameters) noexcept
{
    const auto& scale = selectedScale (parameters);
    const auto root = selectedRoot (parameters);
    PitchClassMask mask = 0;
    // Adding the root can pass the octave, so the sum wraps: root 9 with step 4 sets bit 1.
    for (int i = 0; i < scale.count; ++i)
        mask = (PitchClassMask) (mask | (1u << ((root + scale.steps[(std::size_t) i]) % 12)));
    return mask;
}

PitchClassMask allowedPitchClasses (bool useHeld, PitchClassMask held, const NoteParameters& parameters) noexcept
{
    // With no key held the scale takes over. Since each scale contains step 0, the result has at
    // least one bit set.
    if (useHeld && (held & 0x0fff) != 0)
        return (PitchClassMask) (held & 0x0fff);
    return scalePitchClasses (parameters);
}

int nearestAllowedNote (int note, PitchClassMask mask) noexcept
{
    note = std::clamp (note, 0, 127);
    const auto allowed = [mask] (int n) { return (mask & (1u << (n % 12))) != 0; };

    // The search widens one semitone at a time and tries the lower note first, so 61 with only C
    // and D allowed gives 60. Eleven steps reach any pitch class, even at either end of the range;
    // only a mask without usable bits falls through and returns the clamped note.
    for (int i = 0; i <= 11; ++i)
    {
        if (note - i >= 0 && allowed (note - i))
            return note - i;
        if (note + i < 128 && allowed (note + i))
            return note + i;
    }
    return note;
}

float eventLevel (int kind) noexcept
{
    return lookUp (levelRanges, kind, 1.0f);
}

// A kind outside the table gets 0: 119, for example, falls between 116..118 and 120..123.
float eventMinInterval (int kind) noexcept
{
    return lookUp (minIntervalRanges, kind, 0.0f);
}

bool isWaterKind (int kind) noexcept
{
    // This test relies on the numeric order of EventKind: any kind numbered between drop and
    // cancel counts as water.
    return (kind >= kindNumber (EventKind::drop) && kind <= kindNumber (EventKind::cancel))
        || kind == kindNumber (EventKind::pickupCrest) || kind == kindNumber (EventKind::grainSettled)
        || kind == kindNumber (EventKind::pickupCrestC) || kind == kindNumber (EventKind::pickupCrestD);
}

} // namespace kinetara
