// Damaged blobs and trees: each must be refused as a whole without touching the target.
#include "state/LabProject.h"
#include "state/StateFixtures.h"
#include "state/WavePoseState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace kinetara
{
namespace
{

using testing::makeSamplePose;
using testing::makeSampleWorld;

// Measured by writing default settings, so the offsets below follow when the settings record
// grows. No version number is written here, which is why the offsets add 8 bytes for it
// themselves.
size_t settingsBytes()
{
    StateWriter w;
    w.writeSphereWorldSettings (SphereWorldSettings {}, stateFormatVersion);
    return w.getData().getSize();
}

// Offsets into a world blob (version first).
const size_t strengthOffset = 8 + 4 * 8;
// The constants below build on this one and are initialised from top to bottom, so their order
// matters.
const size_t sphereCountOffset = 8 + settingsBytes() + 3 * 8;
const size_t barrierCountOffset = sphereCountOffset + 2 * 8 + 1;
// The sum places the first sphere 93 bytes after the sphere count; its radius follows 24 bytes
// later, behind six four-byte values.
const size_t firstSphereOffset = sphereCountOffset + 2 * 8 + 1 + 8 + 4 + 2 * 8 + 8 + 3 * 4 + 3 * 8 + 4;
const size_t firstRadiusOffset = firstSphereOffset + 6 * 4;

// Overwrites eight bytes in place, in the little-endian order of JUCE streams, so the blob keeps
// its length and a refusal can't come from a size mismatch.
void putInt64 (juce::MemoryBlock& blob, size_t offset, std::int64_t value)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (value);
    blob.copyFrom (out.getData(), (int) offset, out.getDataSize());
}

void putFloat (juce::MemoryBlock& blob, size_t offset, float value)
{
    juce::MemoryOutputStream out;
    out.writeFloat (value);
    blob.copyFrom (out.getData(), (int) offset, out.getDataSize());
}

struct WorldCorruption
{
    const char* name;
    std::function<void (juce::MemoryBlock&)> damage;
};

TEST (CorruptState, DamagedWorldBlobsAreRefusedWhole)
{
    const auto world = makeSampleWorld();
    const auto blob = testing::writeWorldBlob (world);
    // Keeps the in-place writes below inside the blob.
    ASSERT_GT (blob.getSize(), firstRadiusOffset);

    {
        // The offsets above point where they should.
        SphereWorld read;
        // The undamaged blob has to be readable first, otherwise the refusals below would prove
        // nothing. Finding the sample's 3 at the sphere count offset then confirms the computed
        // layout.
        ASSERT_TRUE (testing::readWorldBlob (blob, read));
        StateReader r (blob);
        std::int64_t count = 0;
        r.setPosition ((std::int64_t) sphereCountOffset);
        ASSERT_TRUE (r.readRaw (count));
        ASSERT_EQ (count, 3);
    }

    // Several values sit just past a limit: 25 spheres where 24 fit, 97 barriers where 96 fit. The
    // two values above 32 bits would look valid if narrowed before the check: 0x10000003e becomes
    // 62 and 2^32 + 3 becomes the true count 3. Flipping 0x80 in the fourth byte of a radius sets
    // the sign bit of the little-endian float, making it negative.
    const WorldCorruption cases[] = {
        { "version 63", [] (juce::MemoryBlock& b) { putInt64 (b, 0, 63); } },
        { "version above 32 bits", [] (juce::MemoryBlock& b) { putInt64 (b, 0, 0x10000003eLL); } },
        { "flipped version byte", [] (juce::MemoryBlock& b) { b[0] = (char) (b[0] ^ 0x40); } },
        { "sphere count 25", [] (juce::MemoryBlock& b) { putInt64 (b, sphereCountOffset, 25); } },
        { "sphere count -1", [] (juce::MemoryBlock& b) { putInt64 (b, sphereCountOffset, -1); } },
        { "sphere count 2^32 + 3", [] (juce::MemoryBlock& b) { putInt64 (b, sphereCountOffset, 0x100000003LL); } },
        { "barrier count 97", [] (juce::MemoryBlock& b) { putInt64 (b, barrierCountOffset, 97); } },
        { "NaN field strength", [] (juce::MemoryBlock& b) { putFloat (b, strengthOffset, std::numeric_limits<float>::quiet_NaN()); } },
        { "infinite field strength", [] (juce::MemoryBlock& b) { putFloat (b, strengthOffset, std::numeric_limits<float>::infinity()); } },
        { "flipped byte in a radius", [] (juce::MemoryBlock& b) { b[firstRadiusOffset + 3] = (char) (b[firstRadiusOffset + 3] ^ 0x80); } },
        { "trailing byte", [] (juce::MemoryBlock& b) { b.append ("", 1); } },
        { "empty", [] (juce::MemoryBlock& b) { b.setSize (0); } },
        { "a wave pose instead", [] (juce::MemoryBlock& b) { b = testing::writePoseBlob (*makeSamplePose()); } },
    };

    for (const auto& c : cases)
    {
        // A fresh copy for each case, so damage doesn't add up.
        auto damaged = blob;
        c.damage (damaged);
        const auto text = encodeBase64 (damaged);

        // The target holds one sphere and the blob three, so a partly applied read would show in
        // the count. The scene passed to the decoder matches the sample, which rules out a scene
        // mismatch as the cause of the refusal.
        auto target = makeSampleWorld (1, 0);
        target.scene = 3;
        EXPECT_FALSE (decodeWorldBlob (text, target, 3)) << c.name;
        EXPECT_EQ (target.sphereCount, 1) << c.name;
    }
}

TEST (CorruptState, EveryTruncationOfAWorldIsRefused)
{
    const auto blob = testing::writeWorldBlob (makeSampleWorld());
    // Runs through every proper prefix, from no bytes to one byte short, so a cut falls inside
    // every field and on every boundary between them.
    for (size_t size = 0; size < blob.getSize(); ++size)
    {
        juce::MemoryBlock cut (blob.getData(), size);
        SphereWorld target;
        EXPECT_FALSE (decodeWorldBlob (encodeBase64 (cut), target, 3)) << size;
        EXPECT_EQ (target.sphereCount, 0) << size;
    }
}

TEST (CorruptState, TruncatedWavePosesAreRefused)
{
    const auto blob = testing::writePoseBlob (*makeSamplePose());
    // Samples the cut points: each length below 512, then steps of 61, then the last 64 bytes one
    // by one. Since 61 is odd, the middle cuts fall at changing positions within eight-byte
    // fields.
    std::vector<size_t> sizes;
    for (size_t size = 0; size < 512; ++size)
        sizes.push_back (size);
    for (size_t size = 512; size < blob.getSize(); size += 61)
        sizes.push_back (size);
    for (size_t size = blob.getSize() - 64; size < blob.getSize(); ++size)
        sizes.push_back (size);

    for (auto size : sizes)
    {
        juce::MemoryBlock cut (blob.getData(), size);
        auto pose = std::make_unique<WavePose>();
        EXPECT_FALSE (testing::readPoseBlob (cut, *pose)) << size;
    }
}

TEST (CorruptState, DamagedWavePoseChildrenLeaveTheirSlotEmpty)
{
    const auto pose = makeSamplePose();
    const auto blob = testing::writePoseBlob (*pose);

    // The damage relies on the start of the pose blob: a one-byte stored flag, the tank index in
    // bytes 1 to 8 and the phase in bytes 17 to 24.
    const struct { const char* name; std::function<void (juce::MemoryBlock&)> damage; } cases[] = {
        { "flipped stored flag", [] (juce::MemoryBlock& b) { b[0] = 0; } },
        { "tank index 200", [] (juce::MemoryBlock& b) { putInt64 (b, 1, 200); } },
        { "NaN phase", [] (juce::MemoryBlock& b) { juce::MemoryOutputStream o; o.writeDouble (std::nan ("")); b.copyFrom (o.getData(), 17, 8); } },
        { "trailing byte", [] (juce::MemoryBlock& b) { b.append ("x", 1); } },
        { "last byte gone", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 1); } },
    };

    for (const auto& c : cases)
    {
        auto damaged = blob;
        c.damage (damaged);

        juce::ValueTree tree ("WAVE_POSES");
        juce::ValueTree child ("WAVE_POSE");
        // Slot and format are good and the block is compressed after the damage, so it still
        // unpacks and the refusal has to come from the pose bytes themselves.
        child.setProperty ("slot", 1, nullptr).setProperty ("format", 62, nullptr)
             .setProperty ("data", encodeBase64 (compressBlock (damaged)), nullptr);
        tree.appendChild (child, nullptr);

        // New slots for each case, so nothing read earlier can influence the check.
        auto slots = std::make_unique<WavePoseSlots>();
        readWavePoses (tree, *slots);
        EXPECT_FALSE ((*slots)[1].stored) << c.name;
    }
}

TEST (CorruptState, ForeignTreesAreIgnored)
{
    auto project = std::make_unique<LabProject>();
    project->barrierCount = 1;
    project->barriers[0] = { 0.0f, 0.0f, 1.0f, 1.0f, 0, 1.0f, 0.0f, 0.0f };
    auto tree = writeLabProject (*project);

    juce::ValueTree foreign ("PERFORMANCE_TAKE");
    // The copy has the same properties and children under another type name. The original still
    // gives one barrier, so the type alone decides the result.
    foreign.copyPropertiesAndChildrenFrom (tree, nullptr);
    EXPECT_EQ (readLabProject (foreign, 0).barrierCount, 0);
    EXPECT_EQ (readLabProject (tree, 0).barrierCount, 1);

    auto slots = std::make_unique<WavePoseSlots>();
    // Here the child type is right and the parent type is wrong.
    juce::ValueTree poses ("LAB_PROJECT");
    poses.appendChild (juce::ValueTree ("WAVE_POSE"), nullptr);
    readWavePoses (poses, *slots);
    EXPECT_FALSE ((*slots)[0].stored);
}

} // namespace
} // namespace kinetara
