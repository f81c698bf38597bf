/*
 * Pins the binary form of a SphereWorld: what a round trip keeps, how many bytes each part takes,
 * which values are refused and how older versions are read. A blob starts with its version number,
 * and the reader uses it to decide which fields to expect, so writer and reader must apply the
 * same version gates. The sample world from the fixtures feeds all the tests, so changing its
 * values also changes the pinned fingerprints. Sizes are checked as differences from an empty
 * world as well as in absolute bytes.
 */
#include "state/StateFixtures.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{

using testing::makeSampleWorld;
using testing::readWorldBlob;
using testing::writeWorldBlob;

// These sizes are written out by hand on purpose of comparison with the real blobs: a pair takes
// 17 bytes, a barrier 36 and the trail 1536. A new stored field must be added here too.
constexpr size_t sphereBytes = 167;       // from version 3
constexpr size_t pairBytes = 8 + 8 + 1;
constexpr size_t barrierBytes = 4 * 4 + 8 + 3 * 4;
constexpr size_t trailBytes = 192 * 8;

TEST (SphereWorldCodec, RoundTripKeepsEveryStoredField)
{
    const auto world = makeSampleWorld();
    const auto blob = writeWorldBlob (world);
    ASSERT_GT (blob.getSize(), 0u);

    SphereWorld read;
    ASSERT_TRUE (readWorldBlob (blob, read));
    // Writing the read world again and comparing the bytes covers every stored field, including
    // those without a check of their own below.
    EXPECT_EQ (writeWorldBlob (read), blob);

    EXPECT_EQ (read.sphereCount, 3);
    EXPECT_EQ (read.tick, 12345u);
    EXPECT_EQ (read.scene, 3);
    EXPECT_EQ (read.spheres[2].periapsisCooldown[3], 4);
    EXPECT_EQ (read.pairSide[0][1], -1);
    EXPECT_TRUE (read.pairPassing[1][2]);
    EXPECT_EQ (read.pairNextEventTick[0][2], 102u);
    EXPECT_EQ (read.settings.sideMaterial[3], 4);
    EXPECT_FLOAT_EQ (read.curveTrail[191].x, 1.91f);
    // The outline is rebuilt from the chamber preset.
    EXPECT_FLOAT_EQ (read.chamber.radius, 2.9f);
    EXPECT_EQ (read.chamber.vertexCount, 0);
}

TEST (SphereWorldCodec, StoresOnePairEntryPerSpherePair)
{
    // A world without spheres and barriers gives the fixed part. It is larger than the trail alone
    // because all 192 trail points are stored, however many are in use.
    const auto empty = writeWorldBlob (makeSampleWorld (0, 0));
    ASSERT_GT (empty.getSize(), trailBytes);

    for (int n : { 1, 2, 5, 24 })
    {
        const auto blob = writeWorldBlob (makeSampleWorld (n, 0));
        // Each unordered pair is stored once. For 24 spheres that is 24 * 23 / 2 = 276 pairs, so
        // the blob grows by 24 * 167 + 276 * 17 = 8700 bytes.
        const size_t pairs = (size_t) (n * (n - 1) / 2);
        EXPECT_EQ (blob.getSize(), empty.getSize() + (size_t) n * sphereBytes + pairs * pairBytes) << n;
    }

    const auto withBarriers = writeWorldBlob (makeSampleWorld (0, 7));
    EXPECT_EQ (withBarriers.getSize(), empty.getSize() + 7 * barrierBytes);
}

TEST (SphereWorldCodec, RefusesInvalidRecords)
{
    // The accepted cases mark the near side of a limit: scene 15 passes and 16 fails, note -1
    // passes although it is negative, and radius 0.1 is still allowed. A barrier also needs a
    // minimum length, so end points 0.03 apart are refused.
    const struct { const char* name; void (*damage) (SphereWorld&); bool accepted; } cases[] = {
        { "radius 0.95", [] (SphereWorld& w) { w.spheres[1].radius = 0.95f; }, false },
        { "radius 0.1", [] (SphereWorld& w) { w.spheres[1].radius = 0.1f; }, true },
        { "note 128", [] (SphereWorld& w) { w.spheres[0].note = 128; }, false },
        { "note -1", [] (SphereWorld& w) { w.spheres[0].note = -1; }, true },
        { "role 5", [] (SphereWorld& w) { w.spheres[0].role = 5; }, false },
        { "material 4", [] (SphereWorld& w) { w.spheres[0].material = 4; }, false },
        { "negative mass", [] (SphereWorld& w) { w.spheres[0].mass = -1.0f; }, false },
        { "barrier 0.03 long", [] (SphereWorld& w) { w.barriers[0] = { 0.0f, 0.0f, 0.03f, 0.0f, 0, 1.0f, 0.0f, 0.0f }; }, false },
        { "barrier kind 7", [] (SphereWorld& w) { w.barriers[0].kind = 7; }, false },
        { "barrier tension 2.5", [] (SphereWorld& w) { w.barriers[1].tension = 2.5f; }, false },
        { "scene 16", [] (SphereWorld& w) { w.scene = 16; }, false },
        { "scene 15", [] (SphereWorld& w) { w.scene = 15; }, true },
        { "trail head 192", [] (SphereWorld& w) { w.curveTrailHead = 192; }, false },
        { "trail count 193", [] (SphereWorld& w) { w.curveTrailCount = 193; }, false },
        { "chamber preset 9", [] (SphereWorld& w) { w.settings.shape = 9; }, false },
        { "field 5", [] (SphereWorld& w) { w.settings.field = 5; }, false },
        { "strength 300.5", [] (SphereWorld& w) { w.settings.strength = 300.5f; }, false },
        { "wind zone without width", [] (SphereWorld& w) { w.settings.windZones[2].width = 0.0f; }, false },
        { "side material 5", [] (SphereWorld& w) { w.settings.sideMaterial[0] = 5; }, false },
        { "spawn limit 25", [] (SphereWorld& w) { w.settings.spawnLimit = 25; }, false },
        { "wall response 5", [] (SphereWorld& w) { w.settings.wallResponse = 5; }, false },
        { "side response 6", [] (SphereWorld& w) { w.settings.sideResponse[5] = 6; }, false },
        { "negative drop counter", [] (SphereWorld& w) { w.dropCounter = -1; }, false },
        { "circle without radius", [] (SphereWorld& w) { w.chamber.radius = 0.0f; }, false },
        { "negative grabbed id", [] (SphereWorld& w) { w.grabbedId = -3; }, false },
    };

    for (const auto& c : cases)
    {
        auto world = makeSampleWorld();
        c.damage (world);

        // Written by hand instead of through the fixture so that the writer's ok flag can be
        // checked. The version has to come first because the reader expects it there.
        StateWriter writer;
        writer.writeInt64 (stateFormatVersion);
        writer.writeSphereWorld (world, stateFormatVersion);
        EXPECT_EQ (writer.ok, c.accepted) << c.name;

        // The reader refuses the same bytes on its own.
        SphereWorld read;
        const auto blob = writer.getData();
        EXPECT_EQ (readWorldBlob (blob, read), c.accepted) << c.name;
    }
}

TEST (SphereWorldCodec, OlderVersionsKeepDefaultsOfLaterFields)
{
    auto world = makeSampleWorld();
    world.settings.massGrowth = 0.7f;

    // The two limits are stored from version 6 on. Blobs of versions 3 and 5 therefore leave them
    // at the default 24, while 6 and 61 return the sample's 12 and 20.
    const struct { int version; bool hasVersion3Fields; bool hasLimits; } cases[] = {
        { 3, true, false }, { 5, true, false }, { 6, true, true }, { 61, true, true },
    };

    for (const auto& c : cases)
    {
        SphereWorld read;
        ASSERT_TRUE (readWorldBlob (writeWorldBlob (world, c.version), read)) << c.version;
        EXPECT_EQ (read.settings.laserAngle, c.hasVersion3Fields ? 0.4f : 0.0f) << c.version;
        EXPECT_EQ (read.settings.spawnLimit, c.hasLimits ? 12 : 24) << c.version;
        EXPECT_EQ (read.settings.splitLimit, c.hasLimits ? 20 : 24) << c.version;
        EXPECT_EQ (read.spheres[0].periapsisCooldown[2], 3) << c.version;
    }

    // Settings and spheres of version 2 lack the later fields: those keep what the destination held.
    StateWriter writer;
    // A whole blob of version 2 is refused, so the two records are written without a version
    // number and read directly, with the version passed in.
    writer.writeSphereWorldSettings (world.settings, 2);
    writer.writeSphere (world.spheres[0], 2);
    const auto blob = writer.getData();

    StateReader reader (blob);
    SphereWorldSettings settings;
    Sphere sphere;
    EXPECT_TRUE (reader.readSphereWorldSettings (settings, 2));
    EXPECT_TRUE (reader.readSphere (sphere, 2));
    // Having no bytes left shows that the reader skipped exactly the fields the writer left out; a
    // gate missing on one side would shift everything after it.
    EXPECT_TRUE (reader.isExhausted());
    EXPECT_EQ (settings.laserAngle, 0.0f);
    EXPECT_EQ (settings.massGrowth, 0.0f);
    EXPECT_EQ (settings.sideMaterial[0], 0);
    EXPECT_EQ (settings.spawnLimit, 24);
    EXPECT_EQ (sphere.periapsisCooldown[0], 1);
    // Version 2 stores one cooldown per sphere, so the first entry is read and the second keeps
    // its default.
    EXPECT_EQ (sphere.periapsisCooldown[1], 0);
}

// The stored form itself: moving, dropping or retyping a field, or a gate, changes these.
TEST (SphereWorldCodec, StoredBytesArePinned)
{
    // The sizes follow from the parts: 2117 for the empty world, plus 3 * 167 + 3 * 17 + 2 * 36 =
    // 624, gives 2741. Versions 3 and 5 are 16 bytes shorter because they lack the two eight-byte
    // limits. Their equal sizes still have different fingerprints, since the version number is
    // part of the bytes.
    const struct { int spheres; int barriers; int version; size_t size; std::uint64_t fingerprint; } cases[] = {
        { 0, 0, 62, 2117, 9726916864831101320ULL },
        { 3, 2, 3, 2725, 15249732495175048577ULL },
        { 3, 2, 5, 2725, 5103445877048641575ULL },
        { 3, 2, 6, 2741, 2073781282025988494ULL },
        { 3, 2, 62, 2741, 17268007048077539702ULL },
        { 24, 96, 62, 14273, 7972711583283343198ULL },
    };

    for (const auto& c : cases)
    {
        const auto blob = writeWorldBlob (makeSampleWorld (c.spheres, c.barriers), c.version);
        EXPECT_EQ (blob.getSize(), c.size) << c.spheres << " spheres, version " << c.version;
        EXPECT_EQ (testing::fingerprint (blob), c.fingerprint) << c.spheres << " spheres, version " << c.version;
    }
}

TEST (SphereWorldCodec, VersionBelowTheFloorIsRefused)
{
    SphereWorld read;
    // Version 3 is the oldest accepted for a whole world, as the test of older versions shows; 2
    // lies just below it.
    EXPECT_FALSE (readWorldBlob (writeWorldBlob (makeSampleWorld(), 2), read));
}

} // namespace
} // namespace kinetara
