/*
 * Checks how a LabProject turns into a ValueTree and back, and what the reader does with trees it
 * didn't write. A tree with the wrong type or version gives an empty project for the scene passed
 * in, while single values out of range are clamped and the rest is kept. World blobs are stricter:
 * one bad value, a wrong scene or an extra byte refuses the whole blob. makeProject supplies the
 * filled project, and the tests then edit its tree or build small trees by hand.
 */
#include "state/LabProject.h"
#include "state/StateFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace kinetara
{
namespace
{

using testing::makeSampleWorld;

// Fills pose slot 1 and leaves slot 0 empty, so a round trip can show both that a pose survives
// and that an empty one stays empty.
std::unique_ptr<LabProject> makeProject (int scene)
{
    auto project = std::make_unique<LabProject>();
    project->scene = scene;
    project->barrierCount = 2;
    project->barriers[0] = { -1.0f, 0.0f, 1.0f, 0.5f, 2, 1.5f, 0.1f, 0.0f };
    project->barriers[1] = { 0.0f, -1.0f, 0.0f, 1.0f, 6, 0.5f, 0.0f, 2.0f };
    // Set cells at the start, in the middle and far along the mask, so a shifted or shortened mask
    // can't compare equal.
    project->drawnWallMask[0] = 1;
    project->drawnWallMask[500] = 1;
    project->drawnWallMask[1175] = 1;

    auto& pose = project->poses[1];
    auto world = makeSampleWorld();
    world.scene = scene;
    pose.world = world;
    // A pose carries a whole world as well as its own sphere list, and the two are stored
    // separately. The round trip therefore checks the sphere count in both places.
    pose.hasWorld = 1;
    pose.sphereCount = world.sphereCount;
    pose.spheres = world.spheres;
    pose.barrierCount = 1;
    pose.barriers[0] = project->barriers[0];
    pose.radius = 2.9f;
    pose.elapsed = 777;
    pose.phase = 0.5;
    pose.publishStep = 4;
    pose.slow = 1000;
    return project;
}

// The tree as the host gets it back: through XML, where every property becomes text.
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    return juce::ValueTree::fromXml (tree.toXmlString());
}

TEST (LabProjectState, RoundTripThroughXml)
{
    const auto project = makeProject (3);
    const auto tree = throughXml (writeLabProject (*project));
    EXPECT_EQ ((int) tree.getProperty ("version"), 5);

    const auto read = std::make_unique<LabProject> (readLabProject (tree, 3));
    EXPECT_EQ (read->scene, 3);
    EXPECT_EQ (read->barrierCount, 2);
    EXPECT_EQ (read->barriers[1].kind, 6);
    EXPECT_FLOAT_EQ (read->barriers[1].vibration, 2.0f);
    EXPECT_EQ (read->drawnWallMask, project->drawnWallMask);

    const auto& pose = read->poses[1];
    EXPECT_EQ (read->poses[0].sphereCount, 0);
    EXPECT_EQ (pose.sphereCount, 3);
    EXPECT_EQ (pose.hasWorld, 1);
    EXPECT_EQ (pose.world.sphereCount, 3);
    EXPECT_EQ (pose.world.tick, 12345u);
    EXPECT_EQ (pose.barrierCount, 1);
    EXPECT_EQ (pose.elapsed, 777);
    EXPECT_DOUBLE_EQ (pose.phase, 0.5);
    EXPECT_EQ (pose.publishStep, 4);
    EXPECT_EQ (pose.slow, 1000);
    EXPECT_EQ (pose.spheres[2].id, 3);
    EXPECT_EQ (pose.spheres[2].layer, 2);
    EXPECT_FLOAT_EQ (pose.spheres[1].x, -0.6f);
}

TEST (LabProjectState, EmptyPosesWriteNoPoseChild)
{
    LabProject project;
    const auto tree = writeLabProject (project);
    // A pose without spheres is left out of the tree, and a missing child reads back as an empty
    // pose.
    EXPECT_FALSE (tree.getChildWithName ("POSE").isValid());

    const auto read = std::make_unique<LabProject> (readLabProject (tree, 0));
    for (const auto& pose : read->poses)
        EXPECT_EQ (pose.sphereCount, 0);
}

TEST (LabProjectState, InvalidTreesGiveTheEmptyProjectOfTheScene)
{
    // The project is filled, so zero barriers and spheres after reading mean that its contents
    // were dropped. Scene 4 still comes back even for the missing tree, so it is taken from the
    // argument.
    auto tree = writeLabProject (*makeProject (4));

    // A ValueTree is a handle to shared data, so a plain copy would carry one case's version
    // change into the others; createCopy makes the trees independent. Versions 0 and 6 lie just
    // outside the accepted 1 to 5.
    const struct { const char* name; juce::ValueTree tree; } cases[] = {
        { "no tree", juce::ValueTree() },
        { "version 6", tree.createCopy().setProperty ("version", 6, nullptr) },
        { "version 0", tree.createCopy().setProperty ("version", 0, nullptr) },
        { "no version", [&] { auto t = tree.createCopy(); t.removeProperty ("version", nullptr); return t; }() },
        { "foreign type", [&] { juce::ValueTree t ("OTHER_PROJECT"); t.copyPropertiesAndChildrenFrom (tree, nullptr); return t; }() },
    };

    for (const auto& c : cases)
    {
        const auto read = std::make_unique<LabProject> (readLabProject (c.tree, 4));
        EXPECT_EQ (read->scene, 4) << c.name;
        EXPECT_EQ (read->barrierCount, 0) << c.name;
        EXPECT_EQ (read->poses[1].sphereCount, 0) << c.name;
    }
}

TEST (LabProjectState, WaveMaskNeedsItsExactSize)
{
    auto tree = writeLabProject (*makeProject (0));
    const auto good = tree.getProperty ("wave").toString();

    juce::MemoryBlock small (147, true);
    // With every bit set, cell 500 would read as 1 if this shorter block were accepted.
    small.fillWith (0xff);
    // JUCE writes a block as its byte count, a dot and the encoded bytes. The last two cases
    // change just the count: decoding resizes the block to that number first, so an unchecked
    // 1000000000 would ask for about a gigabyte.
    const struct { const char* name; juce::String text; bool read; } cases[] = {
        { "as written", good, true },
        { "281 characters", good + juce::String::repeatedString ("A", 281 - good.length()), false },
        { "147 bytes", small.toBase64Encoding(), false },
        { "huge byte count", "1000000000." + good.fromFirstOccurrenceOf (".", false, false), false },
        { "negative byte count", "-148." + good.fromFirstOccurrenceOf (".", false, false), false },
    };

    for (const auto& c : cases)
    {
        tree.setProperty ("wave", c.text, nullptr);
        const auto read = std::make_unique<LabProject> (readLabProject (tree, 0));
        // The project had cell 500 set, so 0 means the whole mask was ignored rather than partly
        // read.
        EXPECT_EQ (read->drawnWallMask[500], c.read ? 1 : 0) << c.name;
    }
}

TEST (LabProjectState, BarrierListsStopAtTheLimitOrAForeignChild)
{
    juce::ValueTree barriers ("BARRIERS");
    // Four more than the 96 slots; the reader has to stop by itself, since the array behind the
    // pointer ends there.
    for (int i = 0; i < 100; ++i)
        barriers.appendChild (juce::ValueTree ("BARRIER").setProperty ("x", 1.0, nullptr), nullptr);

    std::array<Barrier, SphereWorld::maxBarriers> slots {};
    std::int32_t count = 0;
    readBarriers (barriers, slots.data(), count);
    EXPECT_EQ (count, 96);

    barriers.removeAllChildren (nullptr);
    barriers.appendChild (juce::ValueTree ("BARRIER"), nullptr);
    barriers.appendChild (juce::ValueTree ("BARRIER"), nullptr);
    // The foreign child ends the list: the barrier after it is not read, so the count is 2 and not
    // 3.
    barriers.appendChild (juce::ValueTree ("SPHERE"), nullptr);
    barriers.appendChild (juce::ValueTree ("BARRIER"), nullptr);
    // Reset before the call, so the count left by the previous read can't satisfy the check.
    count = 0;
    readBarriers (barriers, slots.data(), count);
    EXPECT_EQ (count, 2);
    EXPECT_FLOAT_EQ (slots[0].tension, 1.0f);

    juce::ValueTree clamped ("BARRIER");
    // Barriers read from a tree are pulled into range instead of refused: kind 9 becomes 6 and y
    // -7 becomes -3.2.
    clamped.setProperty ("kind", 9, nullptr).setProperty ("y", -7.0, nullptr).setProperty ("tension", "nan", nullptr);
    barriers.removeAllChildren (nullptr);
    barriers.appendChild (clamped, nullptr);
    count = 0;
    readBarriers (barriers, slots.data(), count);
    EXPECT_EQ (slots[0].kind, 6);
    EXPECT_FLOAT_EQ (slots[0].y, -3.2f);
}

TEST (LabProjectState, PoseValuesAreClamped)
{
    juce::ValueTree tree ("LAB_PROJECT");
    tree.setProperty ("version", 5, nullptr);

    juce::ValueTree pose ("POSE");
    // Each value lies outside its range. Phase 1.0 comes back as 0, elapsed -5 as 0, publishStep 9
    // as 5 and radius 4 as 2.9. The slow value 1.0e12 doesn't fit 32 bits, so it has to be limited
    // to 138240 before any narrowing; narrowing first could give an arbitrary number.
    pose.setProperty ("slot", 2, nullptr)
        .setProperty ("phase", 1.0, nullptr)
        .setProperty ("elapsed", -5, nullptr)
        .setProperty ("publishStep", 9, nullptr)
        .setProperty ("slow", 1.0e12, nullptr)
        .setProperty ("radius", 4.0, nullptr);
    juce::ValueTree sphere ("SPHERE");
    sphere.setProperty ("note", 200, nullptr).setProperty ("vx", 1000.0, nullptr).setProperty ("material", -7.9, nullptr);
    pose.appendChild (sphere, nullptr);
    // A sphere without properties still counts and takes the defaults, here charge 1 and radius
    // 0.31.
    pose.appendChild (juce::ValueTree ("SPHERE"), nullptr);
    tree.appendChild (pose, nullptr);
    tree.appendChild (juce::ValueTree ("POSE").setProperty ("slot", 3, nullptr), nullptr);

    // Going through XML makes the reader parse these numbers from text, as it does for a tree
    // restored by the host.
    const auto read = std::make_unique<LabProject> (readLabProject (throughXml (tree), 9));
    const auto& p = read->poses[2];
    EXPECT_EQ (p.sphereCount, 2);
    EXPECT_EQ (p.phase, 0.0);
    EXPECT_EQ (p.elapsed, 0);
    EXPECT_EQ (p.publishStep, 5);
    EXPECT_EQ (p.slow, 138240);
    EXPECT_FLOAT_EQ (p.radius, 2.9f);
    EXPECT_EQ (p.hasWorld, 0);
    EXPECT_EQ (p.spheres[0].note, 127);
    EXPECT_FLOAT_EQ (p.spheres[0].vx, 88.0f);
    EXPECT_EQ (p.spheres[0].material, -1);
    EXPECT_FLOAT_EQ (p.spheres[1].charge, 1.0f);
    EXPECT_FLOAT_EQ (p.spheres[1].radius, 0.31f);
    // Scene 9 marks the first sphere of a pose as the harmonograph pen.
    EXPECT_TRUE (p.spheres[0].driven);
    EXPECT_FALSE (p.spheres[1].driven);
}

TEST (LabProjectState, TwoSphereScenesDropLonelyPoses)
{
    juce::ValueTree tree ("LAB_PROJECT");
    tree.setProperty ("version", 5, nullptr);
    juce::ValueTree pose ("POSE");
    pose.setProperty ("slot", 0, nullptr);
    pose.appendChild (juce::ValueTree ("SPHERE"), nullptr);
    tree.appendChild (pose, nullptr);

    // The same one-sphere pose is read for each scene. Scenes 12 and 15 drop it; scene 11 keeps
    // it, which shows that the pose itself is valid.
    for (int scene : { 12, 15, 11 })
    {
        const auto read = std::make_unique<LabProject> (readLabProject (tree, scene));
        EXPECT_EQ (read->poses[0].sphereCount, scene == 11 ? 1 : 0) << scene;
    }
}

TEST (LabProjectState, WorldBlobMustMatchTheSceneAndHoldSpheres)
{
    auto world = makeSampleWorld();
    const auto text = encodeWorldBlob (world);
    ASSERT_TRUE (text.isNotEmpty());

    SphereWorld read;
    // The sample world belongs to scene 3, so asking for scene 4 refuses it and leaves the target
    // as it was.
    EXPECT_FALSE (decodeWorldBlob (text, read, 4));
    EXPECT_EQ (read.sphereCount, 0);   // untouched
    EXPECT_TRUE (decodeWorldBlob (text, read, 3));
    EXPECT_EQ (read.sphereCount, 3);

    world.sphereCount = 0;
    EXPECT_FALSE (decodeWorldBlob (encodeWorldBlob (world), read, 3));

    // The blob is complete and valid up to the added byte, so the decoder must also check that
    // nothing is left over.
    auto longer = testing::writeWorldBlob (makeSampleWorld());
    longer.append ("", 1);
    EXPECT_FALSE (decodeWorldBlob (encodeBase64 (longer), read, 3));
    EXPECT_FALSE (decodeWorldBlob (juce::String::repeatedString ("A", 35001), read, 3));

    world.spheres[0].radius = 2.0f;
    // The count goes back to 3 so that sphere 0, with its radius beyond the limit, is part of what
    // gets stored. The encoder then returns empty text instead of a blob that its own reader would
    // refuse.
    world.sphereCount = 3;
    EXPECT_TRUE (encodeWorldBlob (world).isEmpty());
}

TEST (LabProjectState, Version1KeepsPoseBarriersBesideThePoses)
{
    auto tree = writeLabProject (*makeProject (2));
    // Rebuilds the version 1 layout from a current tree: the pose loses its own barrier list and a
    // shared POSE_BARRIERS child takes its place beside it.
    tree.setProperty ("version", 1, nullptr);
    auto pose = tree.getChildWithName ("POSE");
    const auto own = pose.getChildWithName ("BARRIERS");
    // The pose is a handle into the tree, so removing the child here changes the tree that is read
    // below.
    pose.removeChild (own, nullptr);

    juce::ValueTree shared ("POSE_BARRIERS");
    for (int i = 0; i < 3; ++i)
        shared.appendChild (juce::ValueTree ("BARRIER").setProperty ("endX", 1.0, nullptr), nullptr);
    tree.appendChild (shared, nullptr);

    const auto read = std::make_unique<LabProject> (readLabProject (tree, 2));
    // Three shared barriers replace the single one the pose had, while the project's own two stay
    // separate.
    EXPECT_EQ (read->poses[1].barrierCount, 3);
    EXPECT_EQ (read->barrierCount, 2);
}

TEST (LabProjectState, RepeatedSlotAppendsSpheresUpToTheLimit)
{
    juce::ValueTree tree ("LAB_PROJECT");
    tree.setProperty ("version", 5, nullptr);
    // Both children name slot 1. The first gives spheres 1 to 20, and the second adds four more
    // before the limit of 24, so the last id is 24. Plain values are overwritten instead, so
    // elapsed ends as 11 from the second child.
    for (int k = 0; k < 2; ++k)
    {
        juce::ValueTree pose ("POSE");
        pose.setProperty ("slot", 1, nullptr).setProperty ("elapsed", 10 + k, nullptr);
        for (int i = 0; i < 20; ++i)
            pose.appendChild (juce::ValueTree ("SPHERE"), nullptr);
        tree.appendChild (pose, nullptr);
    }

    const auto read = std::make_unique<LabProject> (readLabProject (tree, 0));
    EXPECT_EQ (read->poses[1].sphereCount, 24);
    EXPECT_EQ (read->poses[1].spheres[23].id, 24);
    EXPECT_EQ (read->poses[1].elapsed, 11);
}

} // namespace
} // namespace kinetara
