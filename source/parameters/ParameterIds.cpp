/*
 * Builds the string IDs of numbered parameter families on demand and defines the fixed ID, name
 * and default tables of other families. The builders check no index, so eventParameterId and
 * effectControlId rely on callers to stay inside the event and effect tables. Table rows and
 * columns are positional: reordering entries changes which parameter an index means without any
 * compile error. The header's extern declarations give these const arrays external linkage, which
 * they would otherwise lack.
 */
#include "parameters/ParameterIds.h"

#include "parameters/ParameterTables.h"

namespace kinetara
{

juce::String solarNoteId (int body)
{
    return "solarNote" + juce::String (body);
}

// The underscore keeps the two decimal numbers apart: without it (1, 12) and (11, 2) would both
// give trammelNote112.
juce::String trammelNoteId (int track, int detector)
{
    return "trammelNote" + juce::String (track) + "_" + juce::String (detector);
}

juce::String rhythmBeadNoteId (int ring, int step)
{
    return "rhythmBeadNote" + juce::String (ring) + "_" + juce::String (step);
}

// A control number from 0 to 3 is always the single last digit, so it needs no separator.
juce::String effectControlId (int row, int control)
{
    return "guideFx" + juce::String (effectTypeRow (effectTypes, row)->shortName) + juce::String (control);
}

juce::String eventParameterId (int kind, const char* ending)
{
    return juce::String (eventTypes[static_cast<std::size_t> (kind)].id) + ending;
}

// Rows follow pickupIds, so out[1] = { 1.1, -0.54 } belongs to pickupRX and pickupRY.
void defaultPickupPositions (std::array<std::array<float, 2>, 4>& out) noexcept
{
    out = { { { -1.25f, 0.75f }, { 1.1f, -0.54f }, { -2.12f, -0.92f }, { 2.1f, 0.94f } } };
}

// For example, windBWidth is slot 3 of zone 1 and sits at 6 * 1 + 3 = 9.
const std::array<const char*, 18> windZoneIds { {
    "wind", "windX", "windY", "windWidth", "windHeight", "windDirection",
    "windB", "windBX", "windBY", "windBWidth", "windBHeight", "windBDirection",
    "windC", "windCX", "windCY", "windCWidth", "windCHeight", "windCDirection",
} };

// Only the first five columns are parameter IDs; a loop over a row's IDs must stop before the
// letter.
const std::array<IdRow6, 4> pickupIds { {
    { "pickupLX", "pickupLY", "pickupLGain", "pickupLPan", "pickupLNote", "L" },
    { "pickupRX", "pickupRY", "pickupRGain", "pickupRPan", "pickupRNote", "R" },
    { "pickupCX", "pickupCY", "pickupCGain", "pickupCPan", "pickupCNote", "C" },
    { "pickupDX", "pickupDY", "pickupDGain", "pickupDPan", "pickupDNote", "D" },
} };

// Shares its rows and columns with soundLayerDefaults: soundCHz at [2][2] has the default 220.
const std::array<IdRow6, 5> soundLayerIds { {
    { "soundAOn", "soundAShape", "soundAHz", "soundALevel", "soundAPhase", "soundADuty" },
    { "soundBOn", "soundBShape", "soundBHz", "soundBLevel", "soundBPhase", "soundBDuty" },
    { "soundCOn", "soundCShape", "soundCHz", "soundCLevel", "soundCPhase", "soundCDuty" },
    { "soundDOn", "soundDShape", "soundDHz", "soundDLevel", "soundDPhase", "soundDDuty" },
    { "soundEOn", "soundEShape", "soundEHz", "soundELevel", "soundEPhase", "soundEDuty" },
} };

// The first Sound Waves demonstration: only layer A sounds.
const std::array<std::array<float, 6>, 5> soundLayerDefaults { {
    { 1.0f, 0.0f, 220.0f, 0.75f, 0.0f, 0.25f },
    { 0.0f, 0.0f, 220.0f, 0.75f, 0.0f, 0.25f },
    { 0.0f, 0.0f, 220.0f, 0.75f, 0.0f, 0.25f },
    { 0.0f, 0.0f, 220.0f, 0.75f, 0.0f, 0.25f },
    { 0.0f, 0.0f, 220.0f, 0.75f, 0.0f, 0.25f },
} };

// Row 2 is not a third oscillator, so loops over oscillator positions must stop after row 1.
const std::array<IdRow3, 3> waveOscillatorIds { {
    { "waveOscAX", "waveOscAY", "waveOscALevel" },
    { "waveOscBX", "waveOscBY", "waveOscBLevel" },
    { "waveOscHz", "waveOscPhase", "waveOscDuration" },
} };

const std::array<IdRow2, 3> seismicStationIds { { { "seismicAX", "seismicAY" }, { "seismicBX", "seismicBY" }, { "seismicCX", "seismicCY" } } };
const std::array<IdRow3, 3> electricChargeIds { {
    { "electricAX", "electricAY", "electricAQ" },
    { "electricBX", "electricBY", "electricBQ" },
    { "electricCX", "electricCY", "electricCQ" },
} };
const std::array<IdRow2, 2> diffusionProbeIds { { { "diffusionProbeAX", "diffusionProbeAY" }, { "diffusionProbeBX", "diffusionProbeBY" } } };
const std::array<IdRow2, 2> reactionProbeIds { { { "reactionProbeAX", "reactionProbeAY" }, { "reactionProbeBX", "reactionProbeBY" } } };
const std::array<IdRow2, 2> flowProbeIds { { { "flowProbeAX", "flowProbeAY" }, { "flowProbeBX", "flowProbeBY" } } };
const std::array<IdRow2, 2> opticalReceiverIds { { { "optProbeAX", "optProbeAY" }, { "optProbeBX", "optProbeBY" } } };

const std::array<std::array<const char*, 4>, 3> rhythmRingIds { {
    { "rhythmDivisionA", "rhythmNoteA", "rhythmPhaseA", "rhythmHitsA" },
    { "rhythmDivisionB", "rhythmNoteB", "rhythmPhaseB", "rhythmHitsB" },
    { "rhythmDivisionC", "rhythmNoteC", "rhythmPhaseC", "rhythmHitsC" },
} };
const std::array<const char*, 3> rhythmBeadMaskIds { { "rhythmBeadsA", "rhythmBeadsB", "rhythmBeadsC" } };
const std::array<const char*, 3> trammelSensorMaskIds { { "trammelSensorsA", "trammelSensorsB", "trammelSensorsC" } };
// These IDs end in lower-case letters, unlike harpStringIds, and string comparison is
// case-sensitive.
const std::array<const char*, 4> keyArcIds { { "keyArca", "keyArcb", "keyArcc", "keyArcd" } };
const std::array<const char*, 4> harpStringIds { { "harpStringA", "harpStringB", "harpStringC", "harpStringD" } };

const std::array<const char*, 4> wallFamilyStems { { "wallNote", "sideResponse", "sideVoicing", "sideMaterial" } };
const std::array<const char*, 3> windNoteIds { { "windNote1", "windNote2", "windNote3" } };

// A list shorter than solarBodyCount would still compile and leave null names at the end, so
// change both together.
const std::array<const char*, solarBodyCount> solarBodyNames { {
    "Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune",
    "Moon", "Phobos", "Deimos", "Io", "Europa", "Ganymede", "Callisto", "Enceladus",
    "Titan", "Ariel", "Titania", "Triton",
} };

} // namespace kinetara
