/*
 * Tests how wave poses and their tanks are encoded to bytes and read back, across several format
 * versions. The cases start from makeSamplePose(), whose argument sets the number of drop fields,
 * or from an empty pose, then write at a chosen version and read the bytes into a fresh object.
 * Damaged poses have to be refused on both sides, by the writer's ok flag and by the reader's
 * return value. The version passed for reading has to match the one used for writing, as it
 * decides which parts are expected.
 */
#include "state/StateFixtures.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{

using testing::makeSamplePose;
using testing::readPoseBlob;
using testing::writePoseBlob;

// Measures by writing into a temporary writer, so the size follows the format without a constant
// to maintain.
size_t fieldBytes (const WaveField& field, int version)
{
    StateWriter w;
    w.writeWaveField (field, version);
    return w.getData().getSize();
}

size_t tankBytes (const WaveTank& tank)
{
    StateWriter w;
    w.writeWaveTank (tank, stateFormatVersion);
    return w.getData().getSize();
}

TEST (WavePoseCodec, RoundTripKeepsEveryStoredField)
{
    const auto pose = makeSamplePose();
    const auto blob = writePoseBlob (*pose);
    ASSERT_GT (blob.getSize(), 0u);

    auto read = std::make_unique<WavePose>();
    ASSERT_TRUE (readPoseBlob (blob, *read));
    // Writing the pose again and comparing bytes covers every stored field at once, but cannot
    // reveal a field that is missing from both writer and reader. The single expectations below
    // cover that for a selection of fields.
    EXPECT_EQ (writePoseBlob (*read), blob);

    EXPECT_TRUE (read->stored);
    EXPECT_EQ (read->waveTank.openCellCount, pose->waveTank.openCellCount);
    EXPECT_EQ (read->waveTank.listening.sources[5].duration, 144);
    EXPECT_EQ (read->waveTank.surface.sources[0].cells[1], 601);
    EXPECT_EQ (read->waveTank.pickupMask, 7u);
    EXPECT_EQ (read->waveTank.dropFieldAges[1], 2u);
    EXPECT_TRUE (read->fallingSpheres[10].active);
    EXPECT_EQ (read->grains.grains[3].settle, 3);
    EXPECT_FLOAT_EQ (read->oscillatorParameters[8], 9.0f);
    EXPECT_DOUBLE_EQ (read->phases[2], 0.75);
}

TEST (WaveTankCodec, StoresOnlyTheDropFieldsInUse)
{
    const auto none = makeSamplePose (0);
    const auto all = makeSamplePose (8);
    const auto oneField = fieldBytes (all->waveTank.dropFields[0], stateFormatVersion);

    // Holds only if unused drop fields take no space, the rest of the tank keeps its size, and all
    // eight fields are as long as the first.
    EXPECT_EQ (tankBytes (all->waveTank) - tankBytes (none->waveTank), 8 * oneField);
}

// Each case damages one aspect of a pose that is otherwise accepted, so the result can be put down
// to that rule.
TEST (WaveTankCodec, ChecksTankFields)
{
    // Neighbouring values mark a limit from both sides, such as open cells 1133 and 1134. Where
    // two fields must agree, a case changes both, so that the range check and not the mismatch
    // decides: outline 5 comes with tank 5. Other cases depend on the sample's values: its burst
    // lasts 144, so age 145 is too old, and it has 4 grains, so 5 settled ones are too many. The
    // bad index in a drop field sits in one that is in use, since the others are not written.
    const struct { const char* name; void (*damage) (WavePose&); bool accepted; } cases[] = {
        { "pickup mask 1", [] (WavePose& p) { p.waveTank.pickupMask = 1; }, false },
        { "pickup mask 19", [] (WavePose& p) { p.waveTank.pickupMask = 19; }, false },
        { "pickup mask 3", [] (WavePose& p) { p.waveTank.pickupMask = 3; }, true },
        { "pickup mask 15", [] (WavePose& p) { p.waveTank.pickupMask = 15; }, true },
        { "open cell 41", [] (WavePose& p) { p.waveTank.openCells[0] = 41; }, false },
        { "open cell 1134", [] (WavePose& p) { p.waveTank.openCells[3] = 1134; }, false },
        { "open cell 1133", [] (WavePose& p) { p.waveTank.openCells[3] = 1133; }, true },
        { "open count 1177", [] (WavePose& p) { p.waveTank.openCellCount = 1177; }, false },
        { "drop fields 9", [] (WavePose& p) { p.waveTank.dropFieldCount = 9; }, false },
        { "next drop field 8", [] (WavePose& p) { p.waveTank.nextDropField = 8; }, false },
        { "outline 5", [] (WavePose& p) { p.waveTank.outline = 5; p.tank = 5; }, false },
        { "cell index 1176", [] (WavePose& p) { p.waveTank.surface.sources[0].cells[0] = 1176; }, false },
        { "negative cell index", [] (WavePose& p) { p.waveTank.surface.sources[0].cells[1] = -1; }, false },
        { "negative cell index in a drop field", [] (WavePose& p) { p.waveTank.dropFields[1].sources[0].cells[0] = -42; }, false },
        { "26 cell entries", [] (WavePose& p) { p.waveTank.surface.sources[0].cellCount = 26; }, false },
        { "source type 5", [] (WavePose& p) { p.waveTank.surface.sources[0].type = 5; }, false },
        { "burst frequency 8.5", [] (WavePose& p) { p.waveTank.listening.sources[5].frequency = 8.5f; }, false },
        { "burst phase 181", [] (WavePose& p) { p.waveTank.listening.sources[5].phase = 181.0f; }, false },
        { "burst strength 0", [] (WavePose& p) { p.waveTank.listening.sources[5].strength = 0.0f; }, false },
        { "burst duration 17", [] (WavePose& p) { p.waveTank.listening.sources[5].duration = 17; }, false },
        { "burst duration below its age", [] (WavePose& p) { p.waveTank.listening.sources[5].age = 145; }, false },
        { "burst with negative age", [] (WavePose& p) { p.waveTank.listening.sources[5].age = -1; }, false },
        { "grain at x 2.84", [] (WavePose& p) { p.grains.grains[2].x = 2.84f; }, false },
        { "grain settle 12", [] (WavePose& p) { p.grains.grains[2].settle = 12; }, false },
        { "157 grains", [] (WavePose& p) { p.grains.grainCount = 157; }, false },
        { "more settled than grains", [] (WavePose& p) { p.grains.settledCount = 5; }, false },
        { "phase 1, stored wrapped to 0", [] (WavePose& p) { p.phases[1] = 1.0; }, true },
        { "tank index differs from the tank", [] (WavePose& p) { p.tank = 1; }, false },
        { "experiment differs from the tank", [] (WavePose& p) { p.waveExperiment = 3; }, false },
        { "plate pose with outline 0", [] (WavePose& p) { p.waveTank.geometry = 5; p.waveExperiment = 5; p.tank = 0; }, true },
        { "plate pose with another outline", [] (WavePose& p) { p.waveTank.geometry = 5; p.waveExperiment = 5; p.tank = 3; }, false },
    };

    for (const auto& c : cases)
    {
        // A new pose for each case, so that damage does not add up.
        auto pose = makeSamplePose();
        c.damage (*pose);

        // Uses the writer directly because the test needs its ok flag.
        StateWriter writer;
        writer.writeWavePose (*pose, stateFormatVersion);
        EXPECT_EQ (writer.ok, c.accepted) << c.name;

        auto read = std::make_unique<WavePose>();
        // The reader gets the bytes even when the writer has reported failure, and must reach the
        // same verdict from them alone.
        EXPECT_EQ (readPoseBlob (writer.getData(), *read), c.accepted) << c.name;
    }
}

TEST (WaveTankCodec, OscillatorBurstsNeedVersion15)
{
    auto pose = makeSamplePose();
    auto read = std::make_unique<WavePose>();

    EXPECT_TRUE (readPoseBlob (writePoseBlob (*pose, 15), *read, 15));

    // Written at 15, the same bytes claimed to be of version 14 hold a kind the format did not have.
    StateWriter writer;
    writer.writeWavePose (*pose, 14);
    EXPECT_FALSE (writer.ok);
    // A fresh target, so nothing read at version 15 remains in it.
    read = std::make_unique<WavePose>();
    EXPECT_FALSE (readPoseBlob (writer.getData(), *read, 14));

    // With the burst replaced by a default source the same pose fits version 14, which shows that
    // the burst alone was the obstacle.
    pose->waveTank.listening.sources[5] = WaveSource {};
    EXPECT_TRUE (readPoseBlob (writePoseBlob (*pose, 14), *read, 14));
}

TEST (WavePoseCodec, UnstoredPoseIsOneByte)
{
    // A pose as constructed is not marked as stored, and the single byte says so. Reading it
    // succeeds: an absent pose is a valid result, not an error.
    WavePose pose;
    const auto blob = writePoseBlob (pose);
    EXPECT_EQ (blob.getSize(), 1u);

    auto read = std::make_unique<WavePose>();
    EXPECT_TRUE (readPoseBlob (blob, *read));
    EXPECT_FALSE (read->stored);
}

TEST (WavePoseCodec, OlderVersionsLeaveLaterPartsAsConstructed)
{
    const auto pose = makeSamplePose();
    pose->waveTank.listening.sources[5] = WaveSource {};   // no bursts before version 15

    // Each row lists what a version can hold. Grains arrive with 4, and by 7 there are twelve
    // falling spheres instead of three, tank parameters and all pickups. Oscillator parameters are
    // there by 15. Versions between the rows are not tested here.
    const struct { int version; bool grains; int fallingSpheres; bool tankParameters; bool oscillatorParameters; bool allPickups; } cases[] = {
        { 3, false, 3, false, false, false },
        { 4, true, 3, false, false, false },
        { 7, true, 12, true, false, true },
        { 15, true, 12, true, true, true },
    };

    for (const auto& c : cases)
    {
        auto read = std::make_unique<WavePose>();
        ASSERT_TRUE (readPoseBlob (writePoseBlob (*pose, c.version), *read, c.version)) << c.version;
        // The sample has 4 grains. A version without them must leave the count at 0 instead of
        // failing.
        EXPECT_EQ (read->grains.grainCount, c.grains ? 4 : 0) << c.version;
        // Sphere 10 lies beyond the three that older versions store, so it tells the two layouts
        // apart, while sphere 0 is kept by every version in the table.
        EXPECT_EQ (read->fallingSpheres[10].active, c.fallingSpheres == 12) << c.version;
        EXPECT_TRUE (read->fallingSpheres[0].active) << c.version;
        EXPECT_EQ (read->tankParametersStored, c.tankParameters) << c.version;
        EXPECT_EQ (read->oscillatorParametersStored, c.oscillatorParameters) << c.version;
        // Mask 7 has three bits set. Versions that do not store it give 3, the first two.
        EXPECT_EQ (read->waveTank.pickupMask, c.allPickups ? 7u : 3u) << c.version;
        EXPECT_FLOAT_EQ (read->waveTank.pickups[3].x, 2.1f) << c.version;   // D's position: stored or default
        EXPECT_FLOAT_EQ (read->waveTank.detectors[4].level, 0.3f) << c.version;
    }
}

// The stored form itself: moving, dropping or retyping a field, or a gate, changes these.
TEST (WavePoseCodec, StoredBytesArePinned)
{
    // The size shows how much a layout grew, for example 72 bytes from version 2 to 3 and 106 from
    // 3 to 4 for the same pose. The fingerprint also catches what leaves the size alone, such as
    // two swapped fields of equal width. Rows below version 15 have no burst because those
    // versions cannot store one. A change to the sample pose alters these numbers too, even if the
    // format stays the same.
    const struct { int dropFields; bool burst; int version; size_t size; std::uint64_t fingerprint; } cases[] = {
        { 0, false, 2, 34981, 15086025802706761940ULL },
        { 0, false, 3, 35053, 11933859945419144877ULL },
        { 0, false, 4, 35159, 3597291191987249282ULL },
        { 0, false, 7, 35395, 14685445777151361123ULL },
        { 2, true, 15, 55476, 14067824268160972203ULL },
        { 8, true, 62, 115524, 5452847274062742280ULL },
    };

    for (const auto& c : cases)
    {
        const auto pose = makeSamplePose (c.dropFields);
        if (! c.burst)
            pose->waveTank.listening.sources[5] = WaveSource {};
        const auto blob = writePoseBlob (*pose, c.version);
        EXPECT_EQ (blob.getSize(), c.size) << c.dropFields << " drop fields, version " << c.version;
        EXPECT_EQ (testing::fingerprint (blob), c.fingerprint) << c.dropFields << " drop fields, version " << c.version;
    }
}

TEST (WaveTankCodec, Version2DetectorsFillWholeGroups)
{
    auto pose = makeSamplePose();
    // Detector 3 is the first of the group 3 to 5, and its values are the ones expected in the
    // whole group.
    pose->waveTank.detectors[3] = { 0.6f, 9 };
    pose->waveTank.listening.sources[5] = WaveSource {};

    StateWriter writer;
    writer.writeWaveTank (pose->waveTank, 2);
    ASSERT_TRUE (writer.ok);

    auto read = std::make_unique<WaveTank>();
    const auto blob = writer.getData();
    StateReader reader (blob);
    ASSERT_TRUE (reader.readWaveTank (*read, 2));
    // Nothing may be left over, which shows that reader and writer agree on the length of a
    // version 2 tank.
    EXPECT_TRUE (reader.isExhausted());
    // Detector 4 shows the effect best: the sample gives it level 0.3, and after reading it has
    // the group's 0.6.
    for (int k = 3; k < 6; ++k)
    {
        EXPECT_FLOAT_EQ (read->detectors[(size_t) k].level, 0.6f);
        EXPECT_EQ (read->detectors[(size_t) k].hold, 9);
    }
}

} // namespace
} // namespace kinetara
