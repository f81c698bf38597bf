// The "LAB_PROJECT" child of the saved state: drawn barriers, drawn tank walls and the Particle Lab poses.
#include "state/LabProject.h"

#include "state/StateCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace kinetara
{

namespace
{
    const juce::Identifier labProjectType ("LAB_PROJECT");
    const juce::Identifier barriersType ("BARRIERS");
    const juce::Identifier poseBarriersType ("POSE_BARRIERS");
    const juce::Identifier barrierType ("BARRIER");
    const juce::Identifier poseType ("POSE");
    const juce::Identifier sphereType ("SPHERE");

    constexpr int labProjectVersion = 5;
    constexpr int waveMaskBytes = 148;
    constexpr int maxWaveTextChars = 280;
    constexpr int maxWorldTextChars = 35000;
    constexpr std::int64_t maxElapsedTicks = 1000000000;
    constexpr int maxSlowSamples = 138240;
    constexpr int harmonographScene = 9;

    // Scenes whose mechanism needs two spheres: a pose with fewer is dropped.
    bool needsTwoSpheres (int scene) { return scene == 12 || scene == 15; }

    int readClampedInt (const juce::ValueTree& tree, const juce::Identifier& name, float min, float max, float fallback)
    {
        return static_cast<int> (readClampedFloat (tree, name, min, max, fallback));
    }

    void setFloat (juce::ValueTree& tree, const juce::Identifier& name, float value)
    {
        tree.setProperty (name, static_cast<double> (value), nullptr);
    }

    juce::ValueTree writeSphere (const Sphere& s)
    {
        juce::ValueTree tree (sphereType);
        setFloat (tree, "x", s.x);
        setFloat (tree, "y", s.y);
        setFloat (tree, "vx", s.vx);
        setFloat (tree, "vy", s.vy);
        setFloat (tree, "radius", s.radius);
        tree.setProperty ("note", s.note, nullptr);
        setFloat (tree, "pivotX", s.pivotX);
        setFloat (tree, "pivotY", s.pivotY);
        setFloat (tree, "tether", s.tether);
        setFloat (tree, "charge", s.charge);
        tree.setProperty ("parked", s.parked, nullptr);
        tree.setProperty ("dormant", s.dormant, nullptr);
        tree.setProperty ("hits", s.hits, nullptr);
        tree.setProperty ("ghosts", s.ghosts, nullptr);
        tree.setProperty ("material", s.material, nullptr);
        tree.setProperty ("role", s.role, nullptr);
        tree.setProperty ("layer", s.layer, nullptr);
        setFloat (tree, "spin", s.spin);
        setFloat (tree, "rotation", s.rotation);
        setFloat (tree, "mass", s.mass);
        setFloat (tree, "restitution", s.restitution);
        return tree;
    }

    void readSphere (const juce::ValueTree& tree, Sphere& s)
    {
        s.x = readClampedFloat (tree, "x", -5.0f, 5.0f, 0.0f);
        s.y = readClampedFloat (tree, "y", -3.3f, 3.3f, 0.0f);
        s.vx = readClampedFloat (tree, "vx", -88.0f, 88.0f, 0.0f);
        s.vy = readClampedFloat (tree, "vy", -88.0f, 88.0f, 0.0f);
        s.radius = readClampedFloat (tree, "radius", 0.12f, 0.9f, 0.31f);
        s.note = readClampedInt (tree, "note", -1.0f, 127.0f, -1.0f);
        s.pivotX = readClampedFloat (tree, "pivotX", -5.0f, 5.0f, 0.0f);
        s.pivotY = readClampedFloat (tree, "pivotY", -3.3f, 3.3f, 0.0f);
        s.tether = readClampedFloat (tree, "tether", 0.0f, 3.0f, 0.0f);
        s.charge = readClampedFloat (tree, "charge", -24.0f, 24.0f, 1.0f);
        s.parked = readClampedFloat (tree, "parked", 0.0f, 1.0f, 0.0f) != 0.0f;
        s.dormant = readClampedFloat (tree, "dormant", 0.0f, 1.0f, 0.0f) != 0.0f;
        s.hits = readClampedInt (tree, "hits", 0.0f, 32.0f, 0.0f);
        s.ghosts = readClampedInt (tree, "ghosts", 0.0f, 12.0f, 0.0f);
        s.material = readClampedInt (tree, "material", -1.0f, 3.0f, -1.0f);
        s.role = readClampedInt (tree, "role", 0.0f, 4.0f, 0.0f);
        s.layer = readClampedInt (tree, "layer", 0.0f, 2.0f, 0.0f);
        s.spin = readClampedFloat (tree, "spin", -150.0f, 150.0f, 0.0f);
        s.rotation = readClampedFloat (tree, "rotation", -3.142f, 3.142f, 0.0f);
        s.mass = readClampedFloat (tree, "mass", 0.0f, 288.0f, 0.0f);
        s.restitution = readClampedFloat (tree, "restitution", -1.0f, 1.0f, -1.0f);
    }

    juce::String encodeWaveMask (const std::array<std::uint8_t, LabProject::tankCells>& mask)
    {
        juce::MemoryBlock bits (waveMaskBytes, true);
        auto* bytes = static_cast<std::uint8_t*> (bits.getData());
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i] != 0)
                bytes[i / 8] = static_cast<std::uint8_t> (bytes[i / 8] | (1u << (i % 8)));
        return encodeBase64 (bits);
    }

    void decodeWaveMask (const juce::String& text, std::array<std::uint8_t, LabProject::tankCells>& mask)
    {
        juce::MemoryBlock bits;
        if (! decodeBase64 (text, maxWaveTextChars, bits) || bits.getSize() != (size_t) waveMaskBytes)
            return;

        const auto* bytes = static_cast<const std::uint8_t*> (bits.getData());
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = static_cast<std::uint8_t> ((bytes[i / 8] >> (i % 8)) & 1u);
    }

    // Integers go through a double so that no text or value can overflow the conversion.
    int readIntProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback, int min, int max)
    {
        return readClampedInt (tree, name, (float) min, (float) max, (float) fallback);
    }

    double readPhase (const juce::ValueTree& tree)
    {
        const double phase = readNumber (tree, "phase", 0.0);
        return std::isfinite (phase) && phase >= 0.0 && phase < 1.0 ? phase : 0.0;
    }

    std::int64_t readElapsed (const juce::ValueTree& tree)
    {
        const double elapsed = readNumber (tree, "elapsed", 0.0);
        if (! std::isfinite (elapsed))
            return 0;
        return static_cast<std::int64_t> (std::clamp (elapsed, 0.0, (double) maxElapsedTicks));
    }

    void readPose (const juce::ValueTree& poseTree, const juce::ValueTree& projectTree, int version, int scene,
                   LabProjectPose& pose)
    {
        const auto worldText = poseTree.getProperty ("world").toString();
        if (worldText.isNotEmpty() && decodeWorldBlob (worldText, pose.world, scene))
            pose.hasWorld = 1;

        const auto barrierSource = version == 1 ? projectTree.getChildWithName (poseBarriersType)
                                                : poseTree.getChildWithName (barriersType);
        readBarriers (barrierSource, pose.barriers.data(), pose.barrierCount);

        pose.phase = readPhase (poseTree);
        pose.publishStep = readIntProperty (poseTree, "publishStep", 0, 0, 5);
        pose.slow = readIntProperty (poseTree, "slow", 0, 0, maxSlowSamples);
        pose.radius = readClampedFloat (poseTree, "radius", 0.0f, 2.9f, 0.0f);
        pose.elapsed = readElapsed (poseTree);

        for (const auto& child : poseTree)
        {
            if (! child.hasType (sphereType))
                continue;
            if (pose.sphereCount >= SphereWorld::maxSpheres)
                break;

            const int slot = pose.sphereCount++;
            auto& sphere = pose.spheres[(size_t) slot];
            sphere.id = slot + 1;
            readSphere (child, sphere);
            sphere.driven = scene == harmonographScene && slot == 0;
        }

        if (needsTwoSpheres (scene) && pose.sphereCount < 2)
            pose.sphereCount = 0;
    }
}

//==============================================================================
double readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const auto& property = tree.getProperty (name);
    if (property.isString())
    {
        const auto text = property.toString().trim().toStdString();
        double value = 0.0;
        const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            return value;
    }
    return property; // not decimal text: JUCE's own conversion, as before
}

float readClampedFloat (const juce::ValueTree& tree, const juce::Identifier& name, float min, float max, float fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const double value = readNumber (tree, name, fallback);
    if (! std::isfinite (value))
        return fallback;

    return static_cast<float> (std::clamp (value, static_cast<double> (min), static_cast<double> (max)));
}

juce::ValueTree writeBarriers (const juce::Identifier& type, const Barrier* barriers, int count)
{
    juce::ValueTree tree (type);
    for (int i = 0; i < std::clamp (count, 0, SphereWorld::maxBarriers); ++i)
    {
        const auto& b = barriers[i];
        juce::ValueTree child (barrierType);
        setFloat (child, "x", b.x);
        setFloat (child, "y", b.y);
        setFloat (child, "endX", b.endX);
        setFloat (child, "endY", b.endY);
        child.setProperty ("kind", b.kind, nullptr);
        setFloat (child, "tension", b.tension);
        setFloat (child, "deflection", b.deflection);
        setFloat (child, "vibration", b.vibration);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

void readBarriers (const juce::ValueTree& tree, Barrier* barriers, std::int32_t& count)
{
    count = std::clamp (count, 0, SphereWorld::maxBarriers);

    for (const auto& child : tree)
    {
        if (! child.hasType (barrierType) || count >= SphereWorld::maxBarriers)
            break;

        auto& b = barriers[count++];
        b = Barrier {};
        b.x = readClampedFloat (child, "x", -5.0f, 5.0f, 0.0f);
        b.y = readClampedFloat (child, "y", -3.2f, 3.2f, 0.0f);
        b.endX = readClampedFloat (child, "endX", -5.0f, 5.0f, 0.0f);
        b.endY = readClampedFloat (child, "endY", -3.2f, 3.2f, 0.0f);
        b.kind = readClampedInt (child, "kind", 0.0f, 6.0f, 0.0f);
        b.tension = readClampedFloat (child, "tension", 0.1f, 2.0f, 1.0f);
        b.deflection = readClampedFloat (child, "deflection", -0.38f, 0.38f, 0.0f);
        b.vibration = readClampedFloat (child, "vibration", -9.0f, 9.0f, 0.0f);
    }
}

//==============================================================================
juce::String encodeWorldBlob (const SphereWorld& world)
{
    StateWriter writer;
    writer.writeInt64 (stateFormatVersion);
    writer.writeSphereWorld (world, stateFormatVersion);

    if (! writer.ok)
        return {};

    return encodeBase64 (writer.getData());
}

bool decodeWorldBlob (const juce::String& text, SphereWorld& world, int scene)
{
    juce::MemoryBlock blob;
    if (! decodeBase64 (text, maxWorldTextChars, blob))
        return false;

    StateReader reader (blob);
    const int version = readBlobVersion (reader, oldestWorldFormatVersion);
    if (version == 0)
        return false;

    // Decoded beside the target so that a refused blob leaves the world as it was.
    auto decoded = std::make_unique<SphereWorld> (world);
    reader.readSphereWorld (*decoded, version);

    if (! reader.ok || ! reader.isExhausted() || decoded->sphereCount < 1 || decoded->scene != scene)
        return false;

    world = *decoded;
    return true;
}

//==============================================================================
juce::ValueTree writeLabProject (const LabProject& project)
{
    juce::ValueTree tree (labProjectType);
    tree.setProperty ("version", labProjectVersion, nullptr);
    tree.appendChild (writeBarriers (barriersType, project.barriers.data(), project.barrierCount), nullptr);
    tree.setProperty ("wave", encodeWaveMask (project.drawnWallMask), nullptr);

    for (int slot = 0; slot < LabProject::poseSlots; ++slot)
    {
        const auto& pose = project.poses[(size_t) slot];
        if (pose.sphereCount <= 0)
            continue;

        juce::ValueTree poseTree (poseType);
        poseTree.setProperty ("slot", slot, nullptr);
        setFloat (poseTree, "radius", pose.radius);
        poseTree.setProperty ("elapsed", static_cast<juce::int64> (pose.elapsed), nullptr);

        if (pose.hasWorld != 0)
        {
            const auto worldText = encodeWorldBlob (pose.world);
            if (worldText.isNotEmpty())
            {
                poseTree.setProperty ("world", worldText, nullptr);
                poseTree.setProperty ("phase", pose.phase, nullptr);
                poseTree.setProperty ("publishStep", pose.publishStep, nullptr);
                poseTree.setProperty ("slow", pose.slow, nullptr);
            }
        }

        poseTree.appendChild (writeBarriers (barriersType, pose.barriers.data(), pose.barrierCount), nullptr);

        for (int i = 0; i < std::min (pose.sphereCount, SphereWorld::maxSpheres); ++i)
            poseTree.appendChild (writeSphere (pose.spheres[(size_t) i]), nullptr);

        tree.appendChild (poseTree, nullptr);
    }

    return tree;
}

LabProject readLabProject (const juce::ValueTree& tree, int scene)
{
    LabProject project;
    project.scene = scene;

    if (! tree.isValid() || ! tree.hasType (labProjectType))
        return project;

    const int version = readIntProperty (tree, "version", 0, 0, labProjectVersion + 1);
    if (version < 1 || version > labProjectVersion)
        return project;

    readBarriers (tree.getChildWithName (barriersType), project.barriers.data(), project.barrierCount);
    decodeWaveMask (tree.getProperty ("wave").toString(), project.drawnWallMask);

    for (const auto& child : tree)
    {
        if (! child.hasType (poseType))
            continue;

        const int slot = readIntProperty (child, "slot", 0, -1, LabProject::poseSlots);
        if (slot < 0 || slot >= LabProject::poseSlots)
            continue;

        readPose (child, tree, version, scene, project.poses[(size_t) slot]);
    }

    return project;
}

} // namespace kinetara
