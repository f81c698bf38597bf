#pragma once

#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"
#include "sound/NoteChoice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace kinetara
{
class ExperimentRooms;
class ParticleLab;
class SoundWavesArea;
class TankHub;

// The host's MIDI notes: which notes each channel holds (the chord the notes follow), and what a
// key press does in the active area.
class MidiInput
{
public:
    struct Inputs
    {
        const ActiveArea& areas;
        const SubBlockControls& controls;
        const SphereWorldSettings& labSettings;
        const EngineParameters& parameters;
    };

    MidiInput (Inputs inputs, ChangeFlags& flags, ParticleLab& lab, TankHub& tank, ExperimentRooms& rooms,
               SoundWavesArea& soundWaves) noexcept
        : in (inputs), flags (flags), lab (lab), tank (tank), rooms (rooms), soundWaves (soundWaves) {}

    void prepare() noexcept { heldNotes.fill (0); }

    // One message of three or more bytes at its sample.
    void handle (const juce::uint8* data, int size, int sampleOffset) noexcept;

    // Whether no channel holds the note; the Sound Waves keyboard drops such notes.
    bool isNoteFree (int note) const noexcept { return note < 0 || note > 127 || heldNotes[(size_t) note] == 0; }
    bool anyNoteHeld() const noexcept;
    PitchClassMask heldPitchClasses() const noexcept { return kinetara::heldPitchClasses (heldNotes); }
    // Bit c set while channel c + 1 holds the note.
    std::uint16_t channelsHolding (int note) const noexcept { return heldNotes[(size_t) (note & 127)]; }

    // Scene snapshots: per note, a bit for each channel holding it.
    void capture (std::array<std::uint16_t, 128>& s) const noexcept { s = heldNotes; }
    void restore (const std::array<std::uint16_t, 128>& s) noexcept { heldNotes = s; }

private:
    Inputs in;
    ChangeFlags& flags;
    ParticleLab& lab;
    TankHub& tank;
    ExperimentRooms& rooms;
    SoundWavesArea& soundWaves;

    std::array<std::uint16_t, 128> heldNotes {};
};
} // namespace kinetara
