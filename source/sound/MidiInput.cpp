/*
 * Keeps one bit per channel for each MIDI note that is held, and turns key presses into actions in
 * the active area. The bits change before an area is consulted, so code that queries this object
 * during the call sees the new state. Sound Waves also reacts to releases, while the other areas
 * act on presses alone.
 */
#include "sound/MidiInput.h"

#include "sound/ExperimentRooms.h"
#include "sound/ParticleLab.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

namespace kinetara
{
void MidiInput::handle (const juce::uint8* data, int size, int sampleOffset) noexcept
{
    if (data == nullptr || size < 3)
        return;

    const int status = data[0] & 0xf0;
    const int channel = data[0] & 0x0f;
    const auto channelBit = (std::uint16_t) (1u << channel);

    // All sound off and all notes off release that channel's held notes.
    if (status == 0xb0 && (data[1] == 120 || data[1] == 123))
    {
        // The bits are cleared before pruning, because pruneHeldKeys is handed this object to ask
        // which notes are still held.
        for (auto& mask : heldNotes)
            mask = (std::uint16_t) (mask & ~channelBit);
        if (in.areas.soundWavesActive)
            soundWaves.pruneHeldKeys (*this);
        return;
    }

    if (status != 0x80 && status != 0x90)
        return;

    const int note = data[1] & 0x7f;
    const int velocity = data[2] & 0x7f;
    // A note-on with velocity 0 is a release in MIDI, so it clears the bit as a note-off does. A
    // key held on channels 1 and 2 has mask 3; when channel 1 lets go it becomes 2 and still
    // counts as held.
    const bool press = status == 0x90 && velocity > 0;
    auto& mask = heldNotes[(size_t) note];
    mask = (std::uint16_t) (press ? (mask | channelBit) : (mask & ~channelBit));
    const float v = (float) velocity / 127.0f;

    const auto& areas = in.areas;
    if (areas.soundWavesActive)
    {
        if (press)
            soundWaves.pressKey (note, v, in.controls.running);
        else
            soundWaves.pruneHeldKeys (*this);
        return;
    }

    if (! press)
        return;

    if (areas.experimentsActive)
    {
        if (in.controls.running)
        {
            rooms.playNote (note, v, sampleOffset);
            flags.sceneDirty = true;
        }
        return;
    }

    if (areas.particleLabActive() && isOn (in.parameters.chord))
        return;   // held notes only steer chord following

    // The pitch class alone sets the position: C gives -2, B gives 2, and octaves coincide.
    const float e = ((float) (note % 12) / 11.0f - 0.5f) * 4.0f;
    if (areas.waveTankActive)
    {
        TankPoint point { 0.72f * e, 0.0f };
        if (tank.waveTank().snapToOpenCell (point))
            tank.drop (point, v, sampleOffset, false, note);
    }
    else
    {
        const Vec2 at { e, in.labSettings.field == 0 ? -2.1f : -1.5f };
        lab.world().spawnSphere (at, { 0.7f * e, 0.8f + 3.9f * v }, note, 0.21f + 0.19f * v);
    }
    flags.sceneDirty = true;
}

bool MidiInput::anyNoteHeld() const noexcept
{
    for (const auto mask : heldNotes)
        if (mask != 0)
            return true;
    return false;
}
} // namespace kinetara
