/*
 * Checks a table that turns timed notes into MIDI messages: sendMidiNote writes a note-on and
 * stores the note's end in a slot for its channel and note, and releaseDueMidiNotes later writes
 * the note-off and frees the slot. Times are absolute sample counts, while the offset given with
 * each call only places the message in the buffer. The table also keeps the earliest end over its
 * slots, which must stay in step with every send and release. Tests clear the buffer between steps
 * to see just the new messages.
 */
#include "sound/MidiNoteTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kinetara
{
namespace
{

constexpr double rate = 48000.0;

struct Message
{
    int offset;
    bool on;
    int channel;
    int note;
    int velocity;

    // Lets whole message lists be compared at once, so order, offsets and surplus messages are
    // checked together.
    bool operator== (const Message&) const = default;
};

std::ostream& operator<< (std::ostream& out, const Message& m)
{
    return out << (m.on ? "on" : "off") << " @" << m.offset << " ch" << m.channel << " n" << m.note << " v" << m.velocity;
}

// The buffer's note messages in order; a note-off is any 0x80 message.
std::vector<Message> messagesOf (const juce::MidiBuffer& buffer)
{
    std::vector<Message> out;
    for (const auto metadata : buffer)
    {
        const auto m = metadata.getMessage();
        EXPECT_TRUE (m.isNoteOn (true) || m.isNoteOff (true));
        // Reads the status byte itself, with the channel nibble masked off. A note-on with
        // velocity 0 would thus be listed as on and fail the comparison, even though MIDI
        // receivers treat it as a note-off.
        const auto off = (m.getRawData()[0] & 0xf0) == 0x80;
        out.push_back ({ metadata.samplePosition, ! off, m.getChannel(), m.getNoteNumber(), (int) m.getVelocity() });
    }
    return out;
}

class MidiNoteTableTest : public testing::Test
{
protected:
    void SetUp() override { table.reset(); }

    MidiNoteTable table;
    juce::MidiBuffer out;
};

TEST (MidiNoteVelocityTest, FourteenPlus113TimesLevel)
{
    // Velocity is 14 + 113 * level, rounded, so 0.25 gives 42.25 and then 42. The lower clamp is 1
    // because velocity 0 in a note-on means note-off. NaN counts as level 0.
    const std::pair<float, int> cases[] {
        { 0.0f, 14 }, { 1.0f, 127 }, { 0.5f, 70 },   // 70.5: halves go to even
        { 0.25f, 42 },                                // 42.25
        { -1.0f, 1 }, { 2.0f, 127 },                  // clamped to 1..127
        { std::numeric_limits<float>::quiet_NaN(), 14 },
    };
    for (const auto& [level, velocity] : cases)
        EXPECT_EQ (MidiNoteTable::velocityFor (level), velocity) << level;
}

TEST_F (MidiNoteTableTest, NoteOffFollowsAfterItsDuration)
{
    table.sendMidiNote (out, 1000, rate, 60, 1.0f, 3, 10, 0.1);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 10, true, 3, 60, 127 } }));
    EXPECT_EQ (table.earliestEnd, 1000 + 4800);
    EXPECT_TRUE (table.isSounding (3, 60));

    out.clear();
    // The end itself is already due and the sample before it is not: 0.1 s is 4800 samples, so the
    // note sent at 1000 ends at 5800.
    EXPECT_FALSE (table.hasDueNotes (5799));
    table.releaseDueMidiNotes (out, 5799, 16, false);
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (table.earliestEnd, 5800);

    EXPECT_TRUE (table.hasDueNotes (5800));
    table.releaseDueMidiNotes (out, 5800, 17, false);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 17, false, 3, 60, 0 } }));
    EXPECT_FALSE (table.isSounding (3, 60));
    EXPECT_EQ (table.earliestEnd, MidiNoteTable::never);
}

TEST_F (MidiNoteTableTest, DurationIsTruncatedToWholeSamples)
{
    table.sendMidiNote (out, 0, 44100.0, 40, 0.0f, 1, 0, 0.0105);   // 463.05 samples
    EXPECT_EQ (table.slots[(std::size_t) MidiNoteTable::slotIndex (1, 40)].end, 463);
    EXPECT_EQ (table.slots[(std::size_t) MidiNoteTable::slotIndex (1, 40)].velocity, 14);
}

TEST_F (MidiNoteTableTest, ReStruckNoteIsEndedFirst)
{
    table.sendMidiNote (out, 100, rate, 64, 0.0f, 1, 5, 1.0);
    table.sendMidiNote (out, 200, rate, 64, 1.0f, 1, 7, 0.01);
    // Both messages share offset 7, and their order matters: a note-off after the new note-on
    // would cut the new note. The end moves from 48100 to 680, so the old, longer duration no
    // longer applies.
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 5, true, 1, 64, 14 }, { 7, false, 1, 64, 0 }, { 7, true, 1, 64, 127 } }));
    EXPECT_EQ (table.slots[(std::size_t) MidiNoteTable::slotIndex (1, 64)].end, 200 + 480);

    // The same note on another channel is a separate note.
    out.clear();
    table.sendMidiNote (out, 300, rate, 64, 1.0f, 2, 9, 0.01);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 9, true, 2, 64, 127 } }));
}

TEST_F (MidiNoteTableTest, SecondNoteOnInTheSameSampleIsIgnored)
{
    table.sendMidiNote (out, 100, rate, 64, 0.0f, 1, 5, 0.5);
    table.sendMidiNote (out, 100, rate, 64, 1.0f, 1, 5, 0.01);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 5, true, 1, 64, 14 } }));
    // The first note keeps both its velocity and its end. The ignored call must not shorten it to
    // 580.
    EXPECT_EQ (table.slots[(std::size_t) MidiNoteTable::slotIndex (1, 64)].end, 100 + 24000);
}

TEST_F (MidiNoteTableTest, EarliestEndIsTrackedOverAllNotes)
{
    table.sendMidiNote (out, 0, rate, 60, 0.5f, 1, 0, 300 / rate);
    table.sendMidiNote (out, 0, rate, 62, 0.5f, 1, 0, 500 / rate);
    table.sendMidiNote (out, 0, rate, 64, 0.5f, 10, 0, 400 / rate);
    EXPECT_EQ (table.earliestEnd, 300);

    out.clear();
    table.releaseDueMidiNotes (out, 300, 3, false);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 3, false, 1, 60, 0 } }));
    // After a release the earliest end is found again among the notes still sounding, here the 400
    // on channel 10.
    EXPECT_EQ (table.earliestEnd, 400);
    EXPECT_FALSE (table.hasDueNotes (399));

    // Late release: everything due by then ends at once, in slot order.
    out.clear();
    table.releaseDueMidiNotes (out, 600, 4, false);
    // Slots are ordered by channel and then note, so the note ending at 500 on channel 1 comes
    // before the one ending at 400 on channel 10.
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 4, false, 1, 62, 0 }, { 4, false, 10, 64, 0 } }));
    EXPECT_EQ (table.earliestEnd, MidiNoteTable::never);
}

TEST_F (MidiNoteTableTest, ReleaseAllEndsEverySoundingNote)
{
    // These two notes occupy the lowest and highest channel and note, so the sweep has to reach
    // both ends of the table. Neither is due at sample 1.
    table.sendMidiNote (out, 0, rate, 0, 0.5f, 1, 0, 10.0);
    table.sendMidiNote (out, 0, rate, 127, 0.5f, 16, 0, 10.0);
    out.clear();
    table.releaseDueMidiNotes (out, 1, 8, true);
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 8, false, 1, 0, 0 }, { 8, false, 16, 127, 0 } }));
    EXPECT_EQ (table.earliestEnd, MidiNoteTable::never);
    // A free slot has start and end at -1 and velocity 0, and a second release of everything then
    // sends nothing.
    for (const auto& slot : table.slots)
        EXPECT_TRUE (slot.start == -1 && slot.end == -1 && slot.velocity == 0);

    out.clear();
    table.releaseDueMidiNotes (out, 2, 8, true);
    EXPECT_TRUE (out.isEmpty());
}

TEST_F (MidiNoteTableTest, OutOfRangeChannelOrNoteSendsNothing)
{
    // Each pair is one step outside channels 1..16 or notes 0..127. Such a call must leave the
    // earliest end alone too.
    const std::pair<int, int> cases[] { { 0, 60 }, { 17, 60 }, { 1, -1 }, { 1, 128 } };
    for (const auto& [channel, note] : cases)
        table.sendMidiNote (out, 0, rate, note, 1.0f, channel, 0, 0.1);
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (table.earliestEnd, MidiNoteTable::never);
}

TEST_F (MidiNoteTableTest, ZeroLengthNoteEndsAtTheNextRelease)
{
    table.sendMidiNote (out, 50, rate, 60, 1.0f, 1, 2, 0.0);
    table.releaseDueMidiNotes (out, 50, 2, false);
    // The note ends at its own start, 50, so it is due within the same sample, and the note-off
    // still follows the note-on.
    EXPECT_EQ (messagesOf (out), (std::vector<Message> { { 2, true, 1, 60, 127 }, { 2, false, 1, 60, 0 } }));

    out.clear();
    table.sendMidiNote (out, 60, rate, 61, 1.0f, 1, 3, std::nan (""));
    // A NaN duration counts as zero length, so the note ends at its start, 60.
    EXPECT_EQ (table.earliestEnd, 60);
}

} // namespace
} // namespace kinetara
