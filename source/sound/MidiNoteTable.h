#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <limits>

namespace kinetara
{

// One sounding MIDI output note; start and end -1 when idle.
struct MidiNoteSlot
{
    std::int64_t start = -1;   // sample counter of its note-on
    std::int64_t end = -1;     // sample counter at which its note-off is due
    std::uint8_t velocity = 0;
};

// The MIDI notes the engine has sent and not yet ended: one slot per channel 1..16 and note
// 0..127 at (channel - 1) x 128 + note, and the earliest end over all of them. Fixed size; the
// audio thread never allocates here (the MIDI buffer must have room reserved by its owner).
struct MidiNoteTable
{
    static constexpr int channelCount = 16;
    static constexpr int noteCount = 128;
    static constexpr int slotCount = channelCount * noteCount;
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    std::array<MidiNoteSlot, slotCount> slots {};
    std::int64_t earliestEnd = never;

    static constexpr int slotIndex (int channel, int note) noexcept { return (channel - 1) * noteCount + note; }

    // All slots idle, no end pending.
    void reset() noexcept;

    // The sample counter starts again: every sounding note is due at once, so its note-off, which
    // the receiver still waits for, goes out at the next release.
    void restartClock() noexcept;

    // MIDI velocity of a level 0..1: 14 + 113 x level to the nearest integer (halves to even), 1..127.
    static std::uint8_t velocityFor (float level) noexcept;

    // Note-on at the offset now (sample counter `now`), note-off `seconds` later. A note still
    // sounding on the channel is ended at the offset first; a second note-on for the same note
    // and channel in the same sample is ignored, as are channels outside 1..16 and notes outside
    // 0..127.
    void sendMidiNote (juce::MidiBuffer& out, std::int64_t now, double sampleRate, int note, float level,
                       int channel, int sampleOffset, double seconds) noexcept;

    // Note-offs at the offset for every note whose end has come by `now` (or for every sounding
    // note with all); recomputes the earliest end.
    void releaseDueMidiNotes (juce::MidiBuffer& out, std::int64_t now, int sampleOffset, bool all) noexcept;

    // Whether releaseDueMidiNotes would end anything at `now`.
    bool hasDueNotes (std::int64_t now) const noexcept { return now >= earliestEnd; }

    bool isSounding (int channel, int note) const noexcept;
};

} // namespace kinetara
