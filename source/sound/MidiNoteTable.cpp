/*
 * Writes note-on and note-off messages into a MIDI buffer and remembers in a slot when each
 * sounding note must end. Sending fills a slot and can only lower earliestEnd; the release pass
 * empties due slots and rebuilds that minimum from the survivors. Both take the same sample
 * counter, so a restart of it has to go through restartClock.
 */
#include "sound/MidiNoteTable.h"

#include "sound/NoteChoice.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{

namespace
{

void addNoteMessage (juce::MidiBuffer& out, int status, int channel, int note, std::uint8_t velocity, int offset)
{
    // The low nibble carries the channel from 0, so a note-on for channel 3 starts with 0x92.
    const std::uint8_t bytes[3] { (std::uint8_t) (status | (channel - 1)), (std::uint8_t) note, velocity };
    out.addEvent (bytes, 3, std::max (0, offset));
}

} // namespace

void MidiNoteTable::reset() noexcept
{
    slots.fill (MidiNoteSlot {});
    earliestEnd = never;
}

void MidiNoteTable::restartClock() noexcept
{
    earliestEnd = never;
    for (auto& slot : slots)
        if (slot.end >= 0)
        {
            // With -1 here, a note sent at sample 0 of the new clock is not mistaken for a repeat
            // in the same sample.
            slot.start = -1;
            slot.end = 0;
            earliestEnd = 0;
        }
}

std::uint8_t MidiNoteTable::velocityFor (float level) noexcept
{
    // Level 0.5 gives 70.5 and so 70, the even neighbour; a non-finite level gives 14.
    const auto value = std::isfinite (level) ? roundHalfEven (14.0f + 113.0f * level) : 14;
    return (std::uint8_t) std::clamp (value, 1, 127);
}

bool MidiNoteTable::isSounding (int channel, int note) const noexcept
{
    if (channel < 1 || channel > channelCount || note < 0 || note >= noteCount)
        return false;
    return slots[(std::size_t) slotIndex (channel, note)].end >= 0;
}

void MidiNoteTable::sendMidiNote (juce::MidiBuffer& out, std::int64_t now, double sampleRate, int note, float level,
                                  int channel, int sampleOffset, double seconds) noexcept
{
    if (channel < 1 || channel > channelCount || note < 0 || note >= noteCount)
        return;

    auto& slot = slots[(std::size_t) slotIndex (channel, note)];
    if (slot.start == now)
        return;

    if (slot.end >= 0)
        addNoteMessage (out, 0x80, channel, note, 0, sampleOffset);

    slot.velocity = velocityFor (level);
    addNoteMessage (out, 0x90, channel, note, slot.velocity, sampleOffset);

    // A length that is not a number, or negative, ends the note at the next release.
    const auto length = seconds * sampleRate;
    // The upper bound keeps the conversion to an integer defined for huge lengths.
    const auto samples = std::isfinite (length) ? (std::int64_t) std::clamp (length, 0.0, 1.0e15) : 0;
    slot.start = now;
    slot.end = now + samples;
    // Retriggering may leave earliestEnd at the replaced, earlier end; the next release pass then
    // ends nothing for it and recomputes the minimum.
    earliestEnd = std::min (earliestEnd, slot.end);
}

void MidiNoteTable::releaseDueMidiNotes (juce::MidiBuffer& out, std::int64_t now, int sampleOffset, bool all) noexcept
{
    earliestEnd = never;
    for (int index = 0; index < slotCount; ++index)
    {
        auto& slot = slots[(std::size_t) index];
        if (slot.end < 0)
            continue;

        if (all || now >= slot.end)
        {
            // Undoes slotIndex: index 316 is channel 3, note 60.
            addNoteMessage (out, 0x80, index / noteCount + 1, index % noteCount, 0, sampleOffset);
            slot = MidiNoteSlot {};
        }
        else
        {
            earliestEnd = std::min (earliestEnd, slot.end);
        }
    }
}

} // namespace kinetara
