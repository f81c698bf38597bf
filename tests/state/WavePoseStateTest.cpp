/*
 * Tests how the three pose slots are saved as children of a ValueTree and restored from it. Each
 * child names its slot and format and carries the encoded pose, compressed and then written as
 * base-64 text. Reading undoes these steps in reverse order and judges each child on its own, so a
 * bad one costs its own slot and not the others. Several tests send the tree through XML text, as
 * a saved state would go.
 */
#include "state/StateFixtures.h"
#include "state/WavePoseState.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{

using testing::makeSamplePose;

// Fills slots 0 and 2 and leaves 1 empty, so tests can tell a slot number from a child's position.
// In slot 2 outline and tank change together, because a pose in which they differ is refused.
std::unique_ptr<WavePoseSlots> makeSlots()
{
    auto slots = std::make_unique<WavePoseSlots>();
    (*slots)[0] = *makeSamplePose();
    (*slots)[2] = *makeSamplePose (8);
    (*slots)[2].waveTank.outline = 4;
    (*slots)[2].tank = 4;
    return slots;
}

// Takes any slot, format and text unchecked, so that tests can build children the writer would not
// produce.
juce::ValueTree poseChild (int slot, int format, const juce::String& data)
{
    juce::ValueTree child ("WAVE_POSE");
    child.setProperty ("slot", slot, nullptr).setProperty ("format", format, nullptr).setProperty ("data", data, nullptr);
    return child;
}

// The same two steps as the real data property, compression first and text second.
juce::String compressedText (const juce::MemoryBlock& blob)
{
    return encodeBase64 (compressBlock (blob));
}

TEST (WavePoseState, RoundTripThroughXml)
{
    const auto slots = makeSlots();
    const auto tree = writeWavePoses (*slots);
    ASSERT_EQ (tree.getNumChildren(), 2);
    // The second child holds slot 2: empty slots get no child, so the slot has to be read from the
    // property.
    EXPECT_EQ ((int) tree.getChild (1).getProperty ("slot"), 2);
    EXPECT_EQ ((int) tree.getChild (1).getProperty ("format"), 62);

    auto read = std::make_unique<WavePoseSlots>();
    // XML turns the properties into text, so slot and format must also be understood as strings.
    readWavePoses (juce::ValueTree::fromXml (tree.toXmlString()), *read);
    EXPECT_TRUE ((*read)[0].stored);
    EXPECT_FALSE ((*read)[1].stored);
    EXPECT_TRUE ((*read)[2].stored);
    EXPECT_EQ ((*read)[2].waveTank.outline, 4);
    EXPECT_EQ ((*read)[2].waveTank.dropFieldCount, 8u);
    EXPECT_EQ (testing::writePoseBlob ((*read)[0]), testing::writePoseBlob ((*slots)[0]));
}

TEST (WavePoseState, APhaseThatReachedOneIsSavedWrapped)
{
    auto slots = makeSlots();
    (*slots)[0].phases[1] = 1.0;
    const auto tree = writeWavePoses (*slots);
    ASSERT_EQ (tree.getNumChildren(), 2);

    auto read = std::make_unique<WavePoseSlots>();
    readWavePoses (juce::ValueTree::fromXml (tree.toXmlString()), *read);
    ASSERT_TRUE ((*read)[0].stored);
    // A phase of 1.0 is the same point of the cycle as 0.0. It must come back as exactly 0, and
    // must not cost the slot its pose.
    EXPECT_EQ ((*read)[0].phases[1], 0.0);
}

TEST (WavePoseState, NothingStoredWritesNoChild)
{
    const auto slots = std::make_unique<WavePoseSlots>();
    EXPECT_EQ (writeWavePoses (*slots).getNumChildren(), 0);

    auto read = makeSlots();
    *read = WavePoseSlots {};
    // An invalid tree has no children and is accepted like an empty one.
    readWavePoses (juce::ValueTree(), *read);
    for (const auto& pose : *read)
        EXPECT_FALSE (pose.stored);
}

TEST (WavePoseState, PosesThatFailTheirChecksAreLeftOut)
{
    auto slots = makeSlots();
    (*slots)[0].tank = 1;   // differs from its tank's outline
    const auto tree = writeWavePoses (*slots);
    // Slot 2 is still written, so one refused pose does not stop the saving of the rest.
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ ((int) tree.getChild (0).getProperty ("slot"), 2);
}

TEST (WavePoseState, ChildrenAreCheckedOneByOne)
{
    const auto pose = makeSamplePose();
    // Without the burst the same pose can be written at version 3 as well.
    pose->waveTank.listening.sources[5] = WaveSource {};
    const auto good = compressedText (testing::writePoseBlob (*pose));
    const auto version3 = compressedText (testing::writePoseBlob (*pose, 3));

    // A complete pose followed by one more byte: the reader must insist on using up the data.
    auto trailing = testing::writePoseBlob (*pose);
    trailing.append ("", 1);

    // Formats 2 and 63 and slots -1 and 3 lie just outside what is accepted. The long text is
    // filled up to 560001 characters. The unstored pose decodes without error but still leaves its
    // slot unstored. Where the format property is missing, the data are version 3 bytes, matching
    // the format assumed then.
    const struct { const char* name; juce::ValueTree child; bool stored; } cases[] = {
        { "valid", poseChild (1, 62, good), true },
        { "format 63", poseChild (1, 63, good), false },
        { "format 2", poseChild (1, 2, good), false },
        { "slot 3", poseChild (3, 62, good), false },
        { "slot -1", poseChild (-1, 62, good), false },
        { "foreign type", [&] { auto c = poseChild (1, 62, good); juce::ValueTree o ("TANK_POSE"); o.copyPropertiesFrom (c, nullptr); return o; }(), false },
        { "no format reads as 3", [&] { auto c = poseChild (1, 3, version3); c.removeProperty ("format", nullptr); return c; }(), true },
        { "data too long", poseChild (1, 62, good + juce::String::repeatedString ("A", 560001 - good.length())), false },
        { "not base-64", poseChild (1, 62, "garbage"), false },
        { "not a zlib stream", poseChild (1, 62, encodeBase64 (testing::writePoseBlob (*pose))), false },
        { "trailing byte", poseChild (1, 62, compressedText (trailing)), false },
        { "unstored pose", poseChild (1, 62, compressedText (testing::writePoseBlob (WavePose {}))), false },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree tree ("WAVE_POSES");
        tree.appendChild (c.child.createCopy(), nullptr);
        // Added after the child under test, so reading has to go on past a bad child to reach this
        // one.
        tree.appendChild (poseChild (0, 62, good), nullptr);

        auto read = std::make_unique<WavePoseSlots>();
        readWavePoses (tree, *read);
        EXPECT_EQ ((*read)[1].stored, c.stored) << c.name;
        EXPECT_TRUE ((*read)[0].stored) << c.name;   // the other slot is unaffected
    }
}

TEST (WavePoseState, Version3PoseGetsDefaultsForLaterParts)
{
    const auto pose = makeSamplePose();
    pose->waveTank.listening.sources[5] = WaveSource {};

    juce::ValueTree tree ("WAVE_POSES");
    auto child = poseChild (2, 3, compressedText (testing::writePoseBlob (*pose, 3)));
    // Without this property the reader has to fall back to format 3 by itself.
    child.removeProperty ("format", nullptr);
    tree.appendChild (child, nullptr);

    auto read = std::make_unique<WavePoseSlots>();
    readWavePoses (tree, *read);
    const auto& p = (*read)[2];
    ASSERT_TRUE (p.stored);
    // The pose that was written had 4 grains, but version 3 has no room for them.
    EXPECT_EQ (p.grains.grainCount, 0);
    EXPECT_FALSE (p.fallingSpheres[10].active);
    EXPECT_FALSE (p.tankParametersStored);
    EXPECT_FALSE (p.oscillatorParametersStored);
    EXPECT_EQ (p.waveTank.pickupMask, 3u);
}

TEST (WavePoseState, LaterChildForTheSameSlotDecides)
{
    const auto good = compressedText (testing::writePoseBlob (*makeSamplePose()));

    juce::ValueTree tree ("WAVE_POSES");
    tree.appendChild (poseChild (1, 62, good), nullptr);
    tree.appendChild (poseChild (1, 62, "12.AAAA"), nullptr);

    auto read = std::make_unique<WavePoseSlots>();
    readWavePoses (tree, *read);
    // The first child alone would fill the slot. The second cannot be decoded and clears it, so an
    // earlier pose does not remain when a later child for the slot is bad.
    EXPECT_FALSE ((*read)[1].stored);
}

TEST (WavePoseState, DecompressedSizeLimit)
{
    const auto pose = makeSamplePose();
    auto blob = testing::writePoseBlob (*pose);

    // Padding after the pose: refused as left-over bytes below the limit, refused unread from the limit on.
    for (size_t size : { (size_t) 280000, (size_t) 280001 })
    {
        auto padded = blob;
        // The added bytes are zeros and compress to very little, so the text stays far below its
        // own length limit and the decompressed size is what counts.
        padded.setSize (size, true);
        juce::ValueTree tree ("WAVE_POSES");
        tree.appendChild (poseChild (0, 62, compressedText (padded)), nullptr);
        auto read = std::make_unique<WavePoseSlots>();
        readWavePoses (tree, *read);
        EXPECT_FALSE ((*read)[0].stored) << size;
    }

    juce::MemoryBlock out;
    juce::MemoryBlock exact (280000, true);
    // The loop above sees a refusal at both sizes and cannot tell the reasons apart, so the limit
    // is tested directly here. It is exclusive: with 280001 given, 280000 bytes pass and 280001 do
    // not.
    EXPECT_TRUE (decompressBlock (compressBlock (exact), 280001, out));
    exact.setSize (280001, true);
    EXPECT_FALSE (decompressBlock (compressBlock (exact), 280001, out));
}

} // namespace
} // namespace kinetara
