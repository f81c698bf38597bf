/*
 * Checks the stored forms of sound events and of whole takes in both directions. A fixture lays
 * out the bytes by itself, so the reader can be given values that the writer would refuse, and the
 * writer's output can be compared with bytes it did not produce. Takes go from a raw fixture to a
 * blob, in some tests through text, and then to a recording whose indices point into the parameter
 * registry. The reader answers a bad blob with null, and the writer answers a bad recording with
 * an empty block. The version passed along decides which fields and values are valid.
 */
#include "sound/SnapshotRecords.h"
#include "state/TakeRecords.h"
#include "sound/TakeState.h"

#include "state/TakeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kinetara
{
namespace
{
using testing::RawTake;
using testing::smallParameterSet;

// Writes a sound event field by field as the stored form lays it out, so a test can store what the
// writer refuses.
juce::MemoryBlock rawEvent (const SoundEvent& e)
{
    // Only the values are written, with no names or tags, so the order has to match the reader's
    // exactly. Floats take 4 bytes and integers 8: the first sixteen fields make 7 * 4 + 9 * 8 =
    // 100 bytes, and the last three add 8 + 4 + 8 for 120 in all.
    StateWriter w;
    for (float f : { e.x, e.y, e.energy, e.speed, e.impulse })
        w.writeFloat (f);
    for (int i : { e.note, e.kind, e.transpose, e.material, e.side, e.role, e.instrument, e.gate, e.windZone })
        w.writeInt64 (i);
    w.writeFloat (e.glancing);
    w.writeFloat (e.radius);
    w.writeInt64 (e.tag);
    w.writeFloat (e.mass);
    w.writeInt64 (e.partnerMaterial);
    return w.getData();
}

TEST (SoundEventCodec, ChecksEveryRangedField)
{
    // Some limits depend on the version: kind 31 is valid from version 5 and kind 245 from version
    // 55, so each is tried on both sides of its step. The value -1 is valid for the note,
    // material, instrument, gate and partner material.
    const struct
    {
        const char* name;
        int version;
        std::function<void (SoundEvent&)> change;
        bool accepted;
    } cases[] = {
        { "plain", 62, [] (SoundEvent&) {}, true },
        { "kind 31 at version 5", 5, [] (SoundEvent& e) { e.kind = 31; }, true },
        { "kind 31 at version 4", 4, [] (SoundEvent& e) { e.kind = 31; }, false },
        { "kind 245 at version 55", 55, [] (SoundEvent& e) { e.kind = 245; }, true },
        { "kind 245 at version 54", 54, [] (SoundEvent& e) { e.kind = 245; }, false },
        { "note 128", 62, [] (SoundEvent& e) { e.note = 128; }, false },
        { "material 4", 62, [] (SoundEvent& e) { e.material = 4; }, false },
        { "instrument 8", 62, [] (SoundEvent& e) { e.instrument = 8; }, false },
        { "gate 3", 62, [] (SoundEvent& e) { e.gate = 3; }, false },
        { "partner material 4", 62, [] (SoundEvent& e) { e.partnerMaterial = 4; }, false },
        { "all -1", 62, [] (SoundEvent& e) { e.note = e.material = e.instrument = e.gate = e.partnerMaterial = -1; }, true },
        { "negative energy", 62, [] (SoundEvent& e) { e.energy = -0.5f; }, false },
    };

    for (const auto& c : cases)
    {
        // The starting event is valid, so a refusal comes from the change the case makes.
        SoundEvent event;
        event.x = 0.5f;
        event.energy = 2.0f;
        event.kind = 3;
        event.note = 60;
        c.change (event);

        const auto blob = rawEvent (event);
        StateReader reader (blob);
        SoundEvent read;
        // Before version 3 the last three fields are not stored: read only what the version holds.
        EXPECT_EQ (reader.record (read, std::max (c.version, 3)) && reader.isExhausted(), c.accepted) << c.name;
        if (c.accepted)
        {
            // Comparing the whole struct also covers the fields that no case changes.
            EXPECT_EQ (std::memcmp (&read, &event, sizeof (SoundEvent)), 0) << c.name;
        }

        StateWriter writer;
        // The writer refuses what its reader refuses, but stores a drifted energy at 0.
        if (std::string (c.name) != "negative energy")
        {
            EXPECT_EQ (writer.record (event, std::max (c.version, 3)), c.accepted) << c.name;
        }
    }
}

TEST (SoundEventCodec, Version2StoresSixteenFields)
{
    SoundEvent event;
    event.tag = 4;
    StateWriter writer;
    ASSERT_TRUE (writer.record (event, 2));
    // Seven floats and nine integers make 100 bytes; the tag, mass and partner material are left
    // out.
    EXPECT_EQ (writer.getData().getSize(), 7u * 4 + 9u * 8);

    const auto blob = writer.getData();
    StateReader reader (blob);
    SoundEvent read;
    ASSERT_TRUE (reader.record (read, 2) && reader.isExhausted());
    // The tag of 4 was never stored, so the event read back has -1 instead.
    EXPECT_EQ (read.tag, -1);
}

//==============================================================================
TEST (TakeBlob, WriterStoresTheLaidOutFieldsAndTheReaderMapsThemToTheRegistry)
{
    const auto parameters = smallParameterSet();
    const auto raw = RawTake::sample();
    // The parameter set is passed in the order in which the take stores its IDs, since the stored
    // indices count along that list and not along the registry.
    const auto written = writeTakeBlob (*raw.recording(), raw.blocks.size(), raw.parameterSetInStoredOrder (parameters));
    EXPECT_EQ (written, raw.bytes());

    // Stored in reverse registry order: the reader gives registry indices.
    auto reversed = raw;
    // With the IDs reversed, a reader that passed the stored indices through unchanged would point
    // at the wrong parameters. The loops below therefore compare IDs, not indices.
    reversed.reverseIds();
    const auto text = takeTextOf (reversed.bytes());
    juce::MemoryBlock blob;
    ASSERT_TRUE (takeBlobOf (text, blob));
    const auto read = readTakeBlob (blob, parameters);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->rate, 48000.0);
    EXPECT_EQ (read->take.lengthSamples, 768);
    // There is one last value for each parameter of the registry, whatever order the take stored
    // them in.
    EXPECT_EQ (read->take.lastValues.size(), parameters.size());
    // The reader reserves room up to the limit for changes, not just for those it found.
    EXPECT_GE (read->take.changes.capacity(), (size_t) TakeLimits::changes);
    ASSERT_EQ (read->take.changes.size(), reversed.changes.size());
    for (size_t i = 0; i < reversed.changes.size(); ++i)
    {
        EXPECT_EQ (parameters[read->take.changes[i].index].id, reversed.ids[reversed.changes[i].index]);
        EXPECT_EQ (read->take.changes[i].value, reversed.changes[i].value);
    }
    ASSERT_EQ (read->take.points.size(), reversed.points.size());
    for (size_t i = 0; i < reversed.points.size(); ++i)
        EXPECT_EQ (parameters[read->take.points[i].index].id, reversed.ids[reversed.points[i].index]);

    // Written back in registry order, read and written again: the same bytes.
    const auto rewritten = writeTakeBlob (*read, read->take.blocks.size(), parameters);
    // The first rewrite cannot be compared with the reversed bytes, because its IDs are now in
    // registry order. From there on the order is settled, so another read and write has to
    // reproduce it byte for byte.
    const auto again = readTakeBlob (rewritten, parameters);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (writeTakeBlob (*again, again->take.blocks.size(), parameters), rewritten);
}

TEST (TakeBlob, RefusesWhatCannotReplay)
{
    const auto parameters = smallParameterSet();
    // Many cases sit right at a limit. At 48 kHz, 300 s are 14,400,000 samples, and one more is
    // refused. A change value may lie outside its range by a rounding error, so 2.00005 passes and
    // 2.001 does not. The first block has to give each parameter a value: pointing changes[6] at
    // index 0 leaves that change's own parameter without one. Points of one parameter may share an
    // offset but not go backwards.
    const struct
    {
        const char* name;
        std::function<void (RawTake&)> change;
        bool accepted;
        // True where the reader refuses the raw bytes but the writer still produces a blob, as for
        // the point value 1.01, which it brings into range first.
        bool writerBringsIntoRange = false;
    } cases[] = {
        { "valid", [] (RawTake&) {}, true },
        { "version 1", [] (RawTake& t) { t.version = 1; }, false },
        { "version 63", [] (RawTake& t) { t.version = 63; }, false },
        { "rate 7999", [] (RawTake& t) { t.rate = 7999.0; }, false },
        { "rate 384001", [] (RawTake& t) { t.rate = 384001.0; }, false },
        { "an ID twice", [] (RawTake& t) { t.ids[1] = t.ids[0]; }, false },
        { "an unknown ID", [] (RawTake& t) { t.ids[1] = "retiredParameter"; }, false },
        { "more IDs than parameters", [] (RawTake& t) { t.ids.push_back ("extra"); }, false },
        { "no blocks", [] (RawTake& t) { t = RawTake::empty(); }, false },
        { "length 0", [] (RawTake& t) { t.length = 0; }, false },
        { "sample count 0", [] (RawTake& t) { t.resizeBlock (1, 0); }, false },
        { "sample count 1,048,577", [] (RawTake& t) { t.resizeBlock (1, 0x100001); }, false },
        { "sample count 1,048,576", [] (RawTake& t) { t.resizeBlock (1, 0x100000); }, true },
        { "samples one short of the length", [] (RawTake& t) { t.length = t.sampleSum() + 1; }, false },
        { "changes one short", [] (RawTake& t) { t.blocks[1].changes = 0; }, false },
        { "commands one short", [] (RawTake& t) { t.blocks[0].commands = 0; }, false },
        { "MIDI end past the events", [] (RawTake& t) { t.blocks[1].midiEnd = 4; }, false },
        { "beats per bar 0.2", [] (RawTake& t) { t.blocks[0].quarterNotesPerBar = 0.2; }, false },
        { "scene 16", [] (RawTake& t) { t.blocks[0].scene = 16; }, false },
        { "300 s", [] (RawTake& t) { t.setLength (300 * 48000); }, true },
        { "300 s plus one sample", [] (RawTake& t) { t.setLength (300 * 48000 + 1); }, false },
        { "a value 0.00005 outside", [] (RawTake& t) { t.changes[0].value = 2.00005f; }, true },
        { "a value 0.001 outside", [] (RawTake& t) { t.changes[0].value = 2.001f; }, false },
        { "a change index past the IDs", [] (RawTake& t) { t.changes[7].index = 7; }, false },
        { "first block missing a parameter", [] (RawTake& t) { t.changes[6].index = 0; }, false },
        { "a ramp on a discrete parameter", [] (RawTake& t) { t.points[2].ramp = 1; }, false },
        { "a step on a gliding parameter", [] (RawTake& t) { t.points[0].ramp = 0; }, false },
        { "points of one parameter at 10 then 9", [] (RawTake& t) { t.points[0].offset = 10; t.points[1].offset = 9; }, false },
        { "points of one parameter at 9 then 9", [] (RawTake& t) { t.points[0].offset = 9; t.points[1].offset = 9; }, true },
        { "a point past its block", [] (RawTake& t) { t.points[1].offset = 512; }, false },
        { "a point value above 1", [] (RawTake& t) { t.points[0].value = 1.01f; }, false, true },
        { "a MIDI event past its block", [] (RawTake& t) { t.midi[1].offset = 512; }, false },
        { "MIDI note 128", [] (RawTake& t) { t.midi[0].data1 = 128; }, false },
        { "MIDI velocity 200", [] (RawTake& t) { t.midi[0].data2 = 200; }, false },
        { "MIDI status 0xF0", [] (RawTake& t) { t.midi[0].status = 0xf0; }, false },
        { "MIDI controller 7", [] (RawTake& t) { t.midi[2].data1 = 7; }, false },
        { "command type 35", [] (RawTake& t) { t.commands[0].type = 35; }, false },
        { "random barrier code 7", [] (RawTake& t) { t.commands[0] = { UiCommandType::addBarrierOfKind, 0, 0, 7, 0, 0 }; }, false },
        { "Ising paint at version 21", [] (RawTake& t) { t.version = 21; t.commands[0] = { UiCommandType::paintSpin, 3, 4, 1, 0, 0 }; }, false },
        { "Ising paint at version 22", [] (RawTake& t) { t.version = 22; t.commands[0] = { UiCommandType::paintSpin, 3, 4, 1, 0, 0 }; }, true },
        { "Ising paint at x 28", [] (RawTake& t) { t.commands[0] = { UiCommandType::paintSpin, 28, 4, 1, 0, 0 }; }, false },
        { "Ising paint code 2", [] (RawTake& t) { t.commands[0] = { UiCommandType::paintSpin, 3, 4, 2, 0, 0 }; }, false },
        { "tracer outside the bench", [] (RawTake& t) { t.commands[0] = { UiCommandType::tracer, 4.8f, 0, 0, 0, 0 }; }, false },
        { "spectrometer aim off the unit circle", [] (RawTake& t) { t.commands[0] = { UiCommandType::roomLaunch, 0, 0, 0, 0.5f, 0 }; }, false },
        { "one byte more", [] (RawTake& t) { t.trailingByte = true; }, false },
    };

    for (const auto& c : cases)
    {
        // Each case damages a new sample, so no change carries over to the next.
        auto raw = RawTake::sample();
        c.change (raw);
        // The reader gets the fixture's own bytes, because the writer would not produce most of
        // these blobs.
        EXPECT_EQ (readTakeBlob (raw.bytes(), parameters) != nullptr, c.accepted) << c.name;

        // What the reader refuses is never written either (version, rate and IDs are the writer's own).
        if (auto recording = raw.recording(); recording != nullptr && raw.version >= 2 && raw.version <= 62)
        {
            // The writer is asked only when the parameter set has an entry for each stored ID. The
            // extra trailing byte belongs to the raw bytes and not to the recording, so that case
            // would be written as a valid take.
            if (const auto set = raw.parameterSetInStoredOrder (parameters); set.size() == raw.ids.size() && ! raw.trailingByte)
            {
                // An empty block is the writer's refusal, expected exactly where the reader
                // refuses and the writer does not correct the value.
                EXPECT_EQ (writeTakeBlob (*recording, raw.blocks.size(), set, raw.version).isEmpty(), ! c.accepted && ! c.writerBringsIntoRange) << c.name;
            }
        }
    }
}

TEST (TakeBlob, CompletesParametersTheTakeDidNotKnow)
{
    const auto parameters = smallParameterSet();
    // The value filled in for a missing parameter depends on the take's version, and each
    // parameter has its own step. Without soundPlayKeys, a version 9 take gets 0 and a version 10
    // take gets 1; echoFieldPitch changes from -12 to 0 between versions 60 and 61.
    const struct
    {
        const char* missing;
        int version;
        float value;
    } cases[] = {
        { "soundPlayKeys", 9, 0.0f },
        { "soundPlayKeys", 10, 1.0f },          // its default
        { "soundGuideKeys", 62, 0.0f },
        { "workshopCueDensity", 59, 0.0f },
        { "workshopCueDensity", 60, 0.5f },
        { "echoFieldPitch", 60, -12.0f },
        { "echoFieldPitch", 61, 0.0f },
        { "echoKeyboardMode", 60, 2.0f },       // the range end
        { "echoKeyboardMode", 61, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto raw = RawTake::sample();
        raw.version = c.version;
        // The sample knows the whole parameter set, so removing one parameter leaves exactly one
        // for the reader to complete.
        raw.removeParameter (c.missing);

        const auto read = readTakeBlob (raw.bytes(), parameters);
        ASSERT_NE (read, nullptr) << c.missing << " " << c.version;
        const auto& take = read->take;
        // The first block's change count has to grow along with the list. Left at the stored
        // count, it would hand the added change to the second block and shift the changes of every
        // later block by one.
        ASSERT_EQ (take.blocks[0].changes, parameters.size());
        ASSERT_EQ (take.changes.size(), raw.changes.size() + 1);

        // Appended after the stored changes of the first block, before the second block's.
        const auto& added = take.changes[parameters.size() - 1];
        EXPECT_EQ (parameters[added.index].id, c.missing) << c.version;
        EXPECT_EQ (added.value, c.value) << c.missing << " " << c.version;
        // With P parameters the stored first block has P - 1 changes, at 0 to P - 2. The added one
        // goes to P - 1, so the second block's first change moves from P - 1 to P with its value
        // intact.
        EXPECT_EQ (take.changes[parameters.size()].value, raw.changes[parameters.size() - 1].value);
    }
}

TEST (TakeText, DamagedTextIsRefused)
{
    const auto parameters = smallParameterSet();
    const auto text = takeTextOf (RawTake::sample().bytes());
    ASSERT_TRUE (text.isNotEmpty());

    juce::MemoryBlock blob;
    // Damage may be noticed by the text decoder or only by the blob reader, so either refusal
    // counts. The blob is read only if decoding succeeded.
    EXPECT_FALSE (takeBlobOf (text.substring (0, text.length() - 9), blob) && readTakeBlob (blob, parameters) != nullptr);
    EXPECT_FALSE (takeBlobOf ("12.abc", blob));
    // These ten bytes are encoded properly as text, so it may be left to the blob reader to refuse
    // them.
    EXPECT_FALSE (takeBlobOf (takeTextOf (juce::MemoryBlock ("not a take", 10)), blob) && readTakeBlob (blob, parameters) != nullptr);

    // Any character changed in the text refuses it, unless the change only touched unused bits.
    const auto good = RawTake::sample().bytes();
    // The step spreads at most 97 probes over the text and is at least 1, so the loop ends for
    // short text too. For 970 characters it is 11, which gives 89 probes.
    for (int i = 0; i < text.length(); i += text.length() / 97 + 1)
    {
        auto changed = text;
        // The replacement differs from the character it replaces, even where that is already an A.
        changed = changed.replaceSection (i, 1, text[i] == 'A' ? "B" : "A");
        EXPECT_TRUE (! takeBlobOf (changed, blob) || blob == good) << i;
    }

    // Every flipped byte of the blob is refused or read as a whole take, never half.
    for (size_t i = 0; i < good.getSize(); i += good.getSize() / 89 + 1)
    {
        auto damaged = good;
        // The mask flips four bits, so the byte is certain to change.
        static_cast<std::uint8_t*> (damaged.getData())[i] ^= 0x5a;
        // A flipped byte may still form a valid value, so a refusal is not required. A take that
        // is read has to be complete, with one last value per parameter.
        if (const auto read = readTakeBlob (damaged, parameters))
        {
            EXPECT_EQ (read->take.lastValues.size(), parameters.size());
        }
    }
}

} // namespace
} // namespace kinetara
