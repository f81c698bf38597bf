#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace kinetara
{
// Adds an event at or after every event the buffer holds. MidiBuffer::addEvent looks for its place
// from the start, so filling a block in time order through it costs the square of its events; in
// order the place is the end. Another event, and a system message, goes through addEvent.
inline void addMidiInOrder (juce::MidiBuffer& buffer, int& lastSample, const juce::uint8* data, int size, int sample)
{
    const bool inOrder = buffer.data.isEmpty() || sample >= lastSample;
    const bool channelMessage = size > 0 && data[0] >= 0x80 && data[0] < 0xf0;
    if (channelMessage)
        size = juce::jmin (size, juce::MidiMessage::getMessageLengthFromFirstByte (data[0]));
    if (! inOrder || ! channelMessage)
    {
        buffer.addEvent (data, size, sample);
        lastSample = juce::jmax (lastSample, sample);
        return;
    }
    // The buffer's own layout: the sample, the size, the bytes.
    const auto at = buffer.data.size();
    const auto length = (juce::uint16) size;
    buffer.data.insertMultiple (at, 0, (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + size);
    auto* d = buffer.data.begin() + at;
    const auto position = (juce::int32) sample;
    std::memcpy (d, &position, sizeof (position));
    std::memcpy (d + sizeof (position), &length, sizeof (length));
    std::memcpy (d + sizeof (position) + sizeof (length), data, (size_t) size);
    lastSample = sample;
}
} // namespace kinetara
