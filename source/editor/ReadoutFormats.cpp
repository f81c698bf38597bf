/*
 * Turns a parameter's value into the text shown beside its control. The parameter id is first
 * resolved to one format, by a table of fixed ids and then by the id lists for wind zones, wind
 * notes, walls and pickups; a single switch then writes the number with its unit. An id that
 * matches nowhere gives no text at all, which the caller must handle. A separate function picks
 * the one-line gravity status. Nothing here keeps state, so each result depends on the arguments
 * alone.
 */
#include "editor/ReadoutFormats.h"

#include "parameters/ParameterIds.h"
#include "ui/Controls.h"
#include "ui/NumberText.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kinetara
{
namespace
{
    enum class Format
    {
        percent,       // D(value x 100) %
        times,         // P2 x
        twoDecimals,   // P2
        decibels,      // P1 dB
        gravity,       // P2 m/s², of the value as a float
        degrees,       // D °
        perSecond,     // P2 s⁻¹
        speed,         // P2 m/s
        ratio,         // P3:1
        tenthDegrees,  // P1 °
        oneDecimal,    // P1
        ringGap,       // D(value x 360 / pi) °
        spin,          // D °/s
        integer,       // I
        hertz,         // I Hz
        semitones,     // I st
        ccRange,       // I–(I + 4)
        offOrCount,    // Off at exactly 0, else I
        autoOrNote,    // Auto at I = 0, else the note
        note,          // the note
        metres,        // P2 m
        radius, charge, mass, restitution,
        strength,
        acceleration, halfExtent,
    };

    // Binds one exact parameter id to its format. Ids that come in numbered families are matched
    // in formatOf() instead.
    struct Row
    {
        const char* id;
        Format format;
    };

    constexpr Row rows[] {
        { "workshopListenGain", Format::percent }, { "waveSpeed", Format::percent }, { "waveDamp", Format::percent },
        { "massGrowth", Format::percent }, { "windPadMix", Format::percent }, { "tunnelling", Format::percent },
        { "growth", Format::percent }, { "space", Format::percent }, { "slitWidth", Format::percent },
        { "sourceSpeed", Format::percent }, { "dispersion", Format::percent }, { "pickupMix", Format::percent },
        { "bounce", Format::times }, { "decay", Format::times }, { "cradleMass", Format::times }, { "portalGain", Format::times },
        { "tension", Format::times }, { "sunAWeight", Format::times }, { "globalTime", Format::times },
        { "wavePairSpread", Format::twoDecimals }, { "coupling", Format::twoDecimals }, { "soundReflect", Format::twoDecimals },
        { "strength", Format::strength }, { "gain", Format::decibels }, { "gravity", Format::gravity },
        { "angle", Format::degrees }, { "drag", Format::perSecond }, { "splitSpeed", Format::speed },
        { "curveRatio", Format::ratio }, { "portalAngle", Format::tenthDegrees }, { "laserAngle", Format::tenthDegrees },
        { "vortex", Format::oneDecimal }, { "ringGap", Format::ringGap }, { "gravitySpin", Format::spin },
        { "sparkDrum", Format::integer }, { "motionBody", Format::integer }, { "motionChannel", Format::integer },
        { "plateHz", Format::hertz }, { "innerGateRegister", Format::semitones }, { "middleGateRegister", Format::semitones },
        { "outerGateRegister", Format::semitones }, { "motionCCStart", Format::ccRange }, { "life", Format::offOrCount },
        { "ghosts", Format::offOrCount }, { "dropHeight", Format::metres }, { "bodyEditRadius", Format::radius },
        { "bodyEditCharge", Format::charge }, { "bodyEditMass", Format::mass }, { "bodyEditRestitution", Format::restitution },
    };

    // Searches from the exact table to the families, and the first match wins, so a row in the
    // table overrides any family rule for the same id.
    std::optional<Format> formatOf (const juce::String& id)
    {
        for (const auto& row : rows)
            if (id == row.id)
                return row.format;
        // The wind zone ids form one flat list in runs of six, one run per zone, and the position
        // within the run selects the format. Index 9, for instance, gives 9 % 6 = 3, a half
        // extent. Reordering the ids or adding a seventh per zone would shift the units unless
        // slots and the 6 change with them.
        for (size_t i = 0; i < windZoneIds.size(); ++i)
            if (id == windZoneIds[i])
            {
                constexpr Format slots[] { Format::acceleration, Format::metres, Format::metres,
                                           Format::halfExtent, Format::halfExtent, Format::degrees };
                return slots[i % 6];
            }
        for (const auto* wind : windNoteIds)
            if (id == wind)
                return Format::autoOrNote;
        // Matches by prefix, so any id that starts this way and was not caught above reads as Auto
        // or a note.
        if (id.startsWith ("wallNote"))
            return Format::autoOrNote;
        // Only entries 2, 3 and 4 of each pickup have a readout here; an id from its other entries
        // falls through to no format.
        for (const auto& pickup : pickupIds)
        {
            if (id == pickup[2])
                return Format::percent;
            if (id == pickup[3])
                return Format::twoDecimals;
            if (id == pickup[4])
                return Format::note;
        }
        return std::nullopt;
    }

    // The default stream format: six significant digits, no trailing zeros. A float parameter's 0
    // inside a range such as -0.3..0.35 comes back from its normalised value as -3e-08, which
    // would read as -2.98023e-06%: what lies below any readout's resolution is 0.
    juce::String plain (double value) { return streamNumber (std::abs (value) < 1.0e-5 ? 0.0 : value); }

    // Sharps, with the octave number, and middle C counted as octave 4: 60 reads C4 and 61 reads
    // C#4.
    juce::String noteName (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, 4); }

    // The unit signs are written as UTF-8 bytes, which must be decoded explicitly because
    // juce::String's plain const char* constructor expects ASCII.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace

std::optional<juce::String> readoutText (const juce::String& parameterId, double v, bool springField)
{
    const auto format = formatOf (parameterId);
    if (! format.has_value())
        return std::nullopt;
    // The rounded value serves the integer and note formats; the others work from v itself, so
    // their decimals survive.
    const int i = juce::roundToInt (v);
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Format without a text.
    switch (*format)
    {
        // Scaling comes before plain(), so its cut to zero applies to the percentage: 0.125 reads
        // 12.5%, and -3e-08 becomes -3e-06 and reads 0%.
        case Format::percent: return plain (v * 100.0) + "%";
        case Format::times: return fixedNumber (v, 2) + "x";
        case Format::twoDecimals: return fixedNumber (v, 2);
        case Format::decibels: return fixedNumber (v, 1) + " dB";
        case Format::gravity: return fixedNumber ((double) (float) v, 2) + utf8 (" m/s\xc2\xb2");
        case Format::degrees: return plain (v) + utf8 ("\xc2\xb0");
        case Format::perSecond: return fixedNumber (v, 2) + utf8 (" s\xe2\x81\xbb\xc2\xb9");
        case Format::speed: return fixedNumber (v, 2) + " m/s";
        case Format::ratio: return fixedNumber (v, 3) + ":1";
        case Format::tenthDegrees: return fixedNumber (v, 1) + utf8 ("\xc2\xb0");
        case Format::oneDecimal: return fixedNumber (v, 1);
        // Equals twice the value converted from radians to degrees: pi / 12 reads 30°.
        case Format::ringGap: return plain (v * 360.0 / juce::MathConstants<double>::pi) + utf8 ("\xc2\xb0");
        case Format::spin: return plain (v) + utf8 (" \xc2\xb0/s");
        case Format::integer: return juce::String (i);
        case Format::hertz: return juce::String (i) + " Hz";
        case Format::semitones: return juce::String (i) + " st";
        case Format::ccRange: return juce::String (i) + utf8 ("\xe2\x80\x93") + juce::String (i + 4);
        case Format::offOrCount: return v == 0.0 ? juce::String ("Off") : juce::String (i);
        // Tests the rounded value, so 0.4 also reads Auto, and note number 0 can never appear by
        // name.
        case Format::autoOrNote: return i == 0 ? juce::String ("Auto") : noteName (i);
        case Format::note: return noteName (i);
        case Format::metres: return fixedNumber (v, 2) + " m";
        // Exactly 0 means Keep; any other value is shown as no less than 0.12, so 0.05 reads 0.12
        // m.
        case Format::radius: return v == 0.0 ? juce::String ("Keep") : fixedNumber (juce::jmax (v, 0.12), 2) + " m";
        // The top of the range stands for Keep. The limit of 4.95 catches values that one decimal
        // would show as 5.0.
        case Format::charge: return v >= 4.95 ? juce::String ("Keep") : fixedNumber (v, 1);
        // The sign carries the meaning: negative is Keep, exactly 0 is Material, and only positive
        // values read as kilograms.
        case Format::mass: return v < 0.0 ? juce::String ("Keep") : v == 0.0 ? juce::String ("Material") : fixedNumber (v, 2) + " kg";
        // Two bands below zero hold the special choices: -0.02 reads Keep and -0.01 reads
        // Material. Zero itself is an ordinary value and reads 0.00.
        case Format::restitution: return v < -0.015 ? juce::String ("Keep") : v < 0.0 ? juce::String ("Material") : fixedNumber (v, 2);
        // The number is the same for every field, but the unit is added only when the caller says
        // the field is a spring.
        case Format::strength: return fixedNumber (v, 2) + (springField ? utf8 (" s\xe2\x81\xbb\xc2\xb2") : juce::String());
        case Format::acceleration: return fixedNumber (v, 2) + utf8 (" m/s\xc2\xb2");
        // The parameter holds half the size and the readout shows the whole: 1.5 reads 3.00 m.
        case Format::halfExtent: return fixedNumber (v * 2.0, 2) + " m";
    }
    return std::nullopt;
}

// Reports one condition at most, in order of precedence: rotation hides a synced clock, and either
// hides a fixed angle. With spin 0, clock 1 and angle 0 the text is empty.
juce::String gravityStatusText (double spin, int clockId, double angle)
{
    if (spin != 0.0)
        return "Rotation " + fixedNumber (spin, 1) + utf8 ("\xc2\xb0/s");
    if (clockId > 1)
        return "Tempo-synced";
    if (angle != 0.0)
        return "Angled gravity";
    return {};
}
} // namespace kinetara
