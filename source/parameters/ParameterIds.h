#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace kinetara
{

// Run-time built IDs of the numbered families; numbers are decimal without leading zeros.
juce::String solarNoteId (int body);
juce::String trammelNoteId (int track, int detector);
juce::String rhythmBeadNoteId (int ring, int step);

// "guideFx" + the short name of effect row `row` (1 to 21) + the control number 0 to 3.
juce::String effectControlId (int row, int control);

// An event kind's parameters: its ID followed by "", "Channel", "Instrument" or "Note".
juce::String eventParameterId (int kind, const char* ending);

// Row accessors shared by the layout, the registration and the editor. None checks the
// index; callers pass only rows inside the table.
template <typename Table>
constexpr auto tableRow (const Table& table, int index) noexcept
{
    return &table[static_cast<std::size_t> (index)];
}

template <typename Table>
constexpr auto effectTypeRow (const Table& table, int index) noexcept { return tableRow (table, index); }
template <typename Table>
constexpr auto tableRow24 (const Table& table, int index) noexcept { return tableRow (table, index); }
template <typename Table>
constexpr auto moonTableRow (const Table& table, int index) noexcept { return tableRow (table, index); }
template <typename Table>
constexpr auto parameterIdRow (const Table& table, int index) noexcept { return tableRow (table, index); }

// Default positions of the wave pickups L, R, C and D in tank coordinates.
void defaultPickupPositions (std::array<std::array<float, 2>, 4>& out) noexcept;

using IdRow2 = std::array<const char*, 2>;
using IdRow3 = std::array<const char*, 3>;
using IdRow6 = std::array<const char*, 6>;

// Wind zones: slot s of zone z at 6z + s (strength, centre X, centre Y, half width,
// half height, direction); zone A's first, second and fourth slots are the wind column.
extern const std::array<const char*, 18> windZoneIds;

// Per pickup L, R, C, D: X, Y, level, pan, crest note and the letter used in names.
extern const std::array<IdRow6, 4> pickupIds;

// Per oscillator layer A to E: on, shape, frequency, level, phase, duty, and their defaults.
extern const std::array<IdRow6, 5> soundLayerIds;
extern const std::array<std::array<float, 6>, 5> soundLayerDefaults;

// Wave oscillator A {X, Y, level}, oscillator B likewise, then the shared
// {frequency, phase, burst duration}.
extern const std::array<IdRow3, 3> waveOscillatorIds;

// Point families of the rooms, each member's coordinates in order.
extern const std::array<IdRow2, 3> seismicStationIds;
extern const std::array<IdRow3, 3> electricChargeIds;
extern const std::array<IdRow2, 2> diffusionProbeIds;
extern const std::array<IdRow2, 2> reactionProbeIds;
extern const std::array<IdRow2, 2> flowProbeIds;
extern const std::array<IdRow2, 2> opticalReceiverIds;

// Rhythm rings A to C: pulses, MIDI note, phase, Euclidean hits.
extern const std::array<std::array<const char*, 4>, 3> rhythmRingIds;
extern const std::array<const char*, 3> rhythmBeadMaskIds;
extern const std::array<const char*, 3> trammelSensorMaskIds;
extern const std::array<const char*, 4> keyArcIds;
extern const std::array<const char*, 4> harpStringIds;

// Stems of the per-wall families, each followed by the wall number 1 to 6.
extern const std::array<const char*, 4> wallFamilyStems; // wallNote, sideResponse, sideVoicing, sideMaterial
extern const std::array<const char*, 3> windNoteIds;

// Bodies of the Solar System room: the eight planets, then the twelve moons.
inline constexpr int solarBodyCount = 20;
extern const std::array<const char*, solarBodyCount> solarBodyNames;

inline constexpr int trammelTrackCount = 3;
inline constexpr int rhythmRingCount = 3;
inline constexpr int familyStepCount = 16;

} // namespace kinetara
