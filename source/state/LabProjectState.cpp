// The "LAB_PROJECT" child of the saved state: drawn barriers, drawn tank walls and the Particle Lab poses.
#include "state/LabProject.h"

#include "state/StateCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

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
    // The 42 x 28 = 1176 tank cells need 147 bytes at one bit each; the block is one byte longer,
    // and the reader accepts exactly this size.
    constexpr int waveMaskBytes = 148;
    constexpr int maxWaveTextChars = 280;
    constexpr int maxWorldTextChars = 35000;
    constexpr std::int64_t maxElapsedTicks = 1000000000;
    constexpr int maxSlowSamples = 138240;
    constexpr int harmonographScene = 9;

    // Scenes whose mechanism needs two spheres: a pose with fewer is dropped.
    bool needsTwoSpheres (int scene) { return scene == 12 || scene == 15; }

    // The properties of each node, listed once for the tree writer and the tree reader: a reader clamps every
    // value into its range and takes the fallback when the property is missing or not finite.
    template <class Io, RecordOf<Sphere> S>
    void describeNode (Io& io, S& s)
    {
        // Limits run min, max, fallback. The writer ignores them, so an out-of-range value is
        // saved as it stands and clamped only when read.
        io ("x", s.x, -5.0f, 5.0f, 0.0f);
        io ("y", s.y, -3.3f, 3.3f, 0.0f);
        io ("vx", s.vx, -88.0f, 88.0f, 0.0f);
        io ("vy", s.vy, -88.0f, 88.0f, 0.0f);
        io ("radius", s.radius, 0.12f, 0.9f, 0.31f);
        io ("note", s.note, -1, 127, -1);
        io ("pivotX", s.pivotX, -5.0f, 5.0f, 0.0f);
        io ("pivotY", s.pivotY, -3.3f, 3.3f, 0.0f);
        io ("tether", s.tether, 0.0f, 3.0f, 0.0f);
        io ("charge", s.charge, -24.0f, 24.0f, 1.0f);
        io ("parked", s.parked);
        io ("dormant", s.dormant);
        io ("hits", s.hits, 0, 32, 0);
        io ("ghosts", s.ghosts, 0, 12, 0);
        io ("material", s.material, -1, 3, -1);
        io ("role", s.role, 0, 4, 0);
        io ("layer", s.layer, 0, 2, 0);
        io ("spin", s.spin, -150.0f, 150.0f, 0.0f);
        io ("rotation", s.rotation, -3.142f, 3.142f, 0.0f);
        io ("mass", s.mass, 0.0f, 288.0f, 0.0f);
        io ("restitution", s.restitution, -1.0f, 1.0f, -1.0f);
    }

    template <class Io, RecordOf<Barrier> B>
    void describeNode (Io& io, B& b)
    {
        io ("x", b.x, -5.0f, 5.0f, 0.0f);
        io ("y", b.y, -3.2f, 3.2f, 0.0f);
        io ("endX", b.endX, -5.0f, 5.0f, 0.0f);
        io ("endY", b.endY, -3.2f, 3.2f, 0.0f);
        io ("kind", b.kind, 0, 6, 0);
        io ("tension", b.tension, 0.1f, 2.0f, 1.0f);
        io ("deflection", b.deflection, -0.38f, 0.38f, 0.0f);
        io ("vibration", b.vibration, -9.0f, 9.0f, 0.0f);
    }

    // The pose's own properties; its "slot", barriers and spheres belong to the project's structure.
    template <class Io, RecordOf<LabProjectPose> P>
    void describeNode (Io& io, P& pose)
    {
        io ("radius", pose.radius, 0.0f, 2.9f, 0.0f);
        // NodeReader deduces one type from the value and its limits, so the zeros are spelled as
        // std::int64_t; a plain 0 would not compile.
        io ("elapsed", pose.elapsed, std::int64_t { 0 }, maxElapsedTicks, std::int64_t { 0 });
        // The writer answers true only when it stored a world, the reader in every case, so
        // without a world these three are not saved and read back as 0.
        if (io.world (pose))
        {
            io ("phase", pose.phase, 0.0, 1.0, 0.0);
            io ("publishStep", pose.publishStep, 0, 5, 0);
            io ("slow", pose.slow, 0, maxSlowSamples, 0);
        }
    }

    struct NodeWriter
    {
        juce::ValueTree& node;

        template <class T, class... Limits>
        void operator() (const juce::Identifier& name, const T& value, const Limits&...)
        {
            // Floats go in as doubles, which hold them exactly. The cast to juce::int64 is needed
            // where std::int64_t is long, a distinct type whose conversion to var is ambiguous.
            if constexpr (std::is_same_v<T, float>)
                node.setProperty (name, static_cast<double> (value), nullptr);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                node.setProperty (name, static_cast<juce::int64> (value), nullptr);
            else
                node.setProperty (name, value, nullptr);
        }

        // The tick state is stored only beside a world that passes the codec's checks.
        bool world (const LabProjectPose& pose)
        {
            // hasWorld itself is not written: the reader sets it again when the blob decodes.
            const auto text = pose.hasWorld != 0 ? encodeWorldBlob (pose.world) : juce::String();
            if (text.isNotEmpty())
                node.setProperty ("world", text, nullptr);
            return text.isNotEmpty();
        }
    };

    struct NodeReader
    {
        const juce::ValueTree& node;
        // Only world() uses the scene, so the readers of barriers, spheres and single integers
        // leave it at 0.
        int scene = 0;

        // Integers go through a float so that no text or value can overflow the conversion; a tick count
        // needs every digit of a double.
        template <class T>
        void operator() (const juce::Identifier& name, T& value, T min, T max, T fallback)
        {
            if constexpr (std::is_same_v<T, std::int64_t>)
            {
                // A float holds all whole numbers exactly only up to 2^24: 16777217 would come
                // back as 16777216, well inside the tick limit of 1000000000.
                const double number = readNumber (node, name, (double) fallback);
                value = std::isfinite (number) ? static_cast<T> (std::clamp (number, (double) min, (double) max)) : fallback;
            }
            else
            {
                value = static_cast<T> (readClampedFloat (node, name, (float) min, (float) max, (float) fallback));
            }
        }

        // Goes through the clamp to 0..1, after which anything above 0 is true: 0.3 gives true, -2
        // gives false.
        void operator() (const juce::Identifier& name, bool& value) { (*this) (name, value, false, true, false); }

        // A phase outside [min, max) restarts at the fallback rather than sticking to an end.
        void operator() (const juce::Identifier& name, double& value, double min, double max, double fallback)
        {
            const double number = readNumber (node, name, fallback);
            // A stored 1.0 therefore becomes 0, while 0.999 is kept.
            value = std::isfinite (number) && number >= min && number < max ? number : fallback;
        }

        // The tick state is read with or without a world: the hand-off uses it either way.
        bool world (LabProjectPose& pose)
        {
            const auto text = node.getProperty ("world").toString();
            // The blob must also belong to this scene; a refused one leaves hasWorld untouched,
            // and the pose still gets its spheres.
            if (text.isNotEmpty() && decodeWorldBlob (text, pose.world, scene))
                pose.hasWorld = 1;
            return true;
        }
    };

    template <class Record>
    juce::ValueTree writeNode (const juce::Identifier& type, const Record& record)
    {
        juce::ValueTree node (type);
        NodeWriter writer { node };
        describeNode (writer, record);
        return node;
    }

    int readIntProperty (const juce::ValueTree& tree, const juce::Identifier& name, int min, int max, int fallback)
    {
        // Callers that must tell a bad value from a good one pass limits one step wider than the
        // valid range, since clamping to the valid range would hide it.
        int value = 0;
        NodeReader { tree } (name, value, min, max, fallback);
        return value;
    }

    juce::String encodeWaveMask (const std::array<std::uint8_t, LabProject::tankCells>& mask)
    {
        // The block must start zeroed because the loop only sets bits. Cell 10 goes to byte 1, bit
        // 2 (value 4).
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
        // Refused text leaves the mask as it was; accepted text overwrites every cell with 0 or 1.
        if (! decodeBase64 (text, maxWaveTextChars, bits) || bits.getSize() != (size_t) waveMaskBytes)
            return;

        const auto* bytes = static_cast<const std::uint8_t*> (bits.getData());
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = static_cast<std::uint8_t> ((bytes[i / 8] >> (i % 8)) & 1u);
    }
}

//==============================================================================
namespace
{
    // Parses the whole trimmed text or nothing: "1.5x", a leading plus and an out-of-range "1e999"
    // all give nullopt. "inf" and "nan" do parse, so callers check for finite values.
    std::optional<double> decimalOf (const juce::var& property)
    {
        const auto text = property.toString().trim().toStdString();
        double value = 0.0;
        const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            return value;
        return std::nullopt;
    }
}

double readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const auto& property = tree.getProperty (name);
    if (property.isString())
        if (const auto value = decimalOf (property))
            return *value;
    // Text with no number at all gives 0 here, not the fallback.
    return property; // not decimal text: JUCE's own conversion, as before
}

std::optional<double> readFiniteNumber (const juce::ValueTree& tree, const juce::Identifier& name)
{
    // A missing property is a void var, which matches neither branch and so gives nullopt. Text
    // that decimalOf refuses gets no second try through JUCE's conversion, unlike in readNumber.
    const auto& property = tree.getProperty (name);
    std::optional<double> value;
    if (property.isString())
        value = decimalOf (property);
    else if (property.isInt() || property.isInt64() || property.isDouble() || property.isBool())
        value = (double) property;

    return value.has_value() && std::isfinite (*value) ? value : std::nullopt;
}

float readClampedFloat (const juce::ValueTree& tree, const juce::Identifier& name, float min, float max, float fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const double value = readNumber (tree, name, fallback);
    if (! std::isfinite (value))
        return fallback;

    // Clamping in double comes before the narrowing, so a value like 1e300 never reaches a float
    // that cannot hold it.
    return static_cast<float> (std::clamp (value, static_cast<double> (min), static_cast<double> (max)));
}

juce::ValueTree writeBarriers (const juce::Identifier& type, const Barrier* barriers, int count)
{
    juce::ValueTree tree (type);
    for (int i = 0; i < std::clamp (count, 0, SphereWorld::maxBarriers); ++i)
        tree.appendChild (writeNode (barrierType, barriers[i]), nullptr);
    return tree;
}

void readBarriers (const juce::ValueTree& tree, Barrier* barriers, std::int32_t& count)
{
    // The incoming count is the append position, so it is brought into range before it indexes the
    // array.
    count = std::clamp (count, 0, SphereWorld::maxBarriers);

    for (const auto& child : tree)
    {
        // The first child of another type ends the reading, so barriers must come first and
        // without gaps.
        if (! child.hasType (barrierType) || count >= SphereWorld::maxBarriers)
            break;

        auto& b = barriers[count++];
        // Resets the slot so that fields the property list does not name start from their
        // defaults, not from an earlier barrier.
        b = Barrier {};
        NodeReader reader { child };
        describeNode (reader, b);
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

    // Leftover bytes refuse the blob just as a failed read does, so a layout mismatch is not taken
    // for a world.
    if (! reader.ok || ! reader.isExhausted() || decoded->sphereCount < 1 || decoded->scene != scene)
        return false;

    world = *decoded;
    return true;
}

//==============================================================================
juce::ValueTree writeLabProject (const LabProject& project)
{
    // The scene is not stored: readLabProject gets it from its caller. Barriers and wall mask are
    // written even when empty, poses only when they hold a sphere.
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
        // Empty slots are skipped, so a pose's position among the children does not give its slot;
        // with only slot 2 filled, the single POSE carries slot 2.
        poseTree.setProperty ("slot", slot, nullptr);
        NodeWriter writer { poseTree };
        describeNode (writer, pose);

        poseTree.appendChild (writeBarriers (barriersType, pose.barriers.data(), pose.barrierCount), nullptr);
        // Child order matters: sphere ids are not saved and are dealt out again by position on
        // reading, from 1.
        for (int i = 0; i < std::min (pose.sphereCount, SphereWorld::maxSpheres); ++i)
            poseTree.appendChild (writeNode (sphereType, pose.spheres[(size_t) i]), nullptr);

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

    // The upper limit is one past the newest version, so that 9 clamps to 6 and is refused, not
    // read as 5. A missing version gives 0, also refused.
    const int version = readIntProperty (tree, "version", 0, labProjectVersion + 1, 0);
    if (version < 1 || version > labProjectVersion)
        return project;

    readBarriers (tree.getChildWithName (barriersType), project.barriers.data(), project.barrierCount);
    decodeWaveMask (tree.getProperty ("wave").toString(), project.drawnWallMask);

    for (const auto& poseTree : tree)
    {
        if (! poseTree.hasType (poseType))
            continue;

        // Likewise slot 7 clamps to 3 and is skipped, where an upper limit of 2 would have added
        // it to the last pose. A missing slot counts as 0.
        const int slot = readIntProperty (poseTree, "slot", -1, LabProject::poseSlots, 0);
        if (slot < 0 || slot >= LabProject::poseSlots)
            continue;

        // A repeated slot adds its barriers and spheres to those already read.
        auto& pose = project.poses[(size_t) slot];
        NodeReader reader { poseTree, scene };
        describeNode (reader, pose);

        // Version 1 keeps one POSE_BARRIERS list for the whole project, so every pose gets the
        // same barriers; later versions store them inside each pose.
        const auto barrierSource = version == 1 ? tree.getChildWithName (poseBarriersType) : poseTree.getChildWithName (barriersType);
        readBarriers (barrierSource, pose.barriers.data(), pose.barrierCount);

        for (const auto& child : poseTree)
        {
            // Skips past the BARRIERS child, which the writer puts before the spheres.
            if (! child.hasType (sphereType))
                continue;
            if (pose.sphereCount >= SphereWorld::maxSpheres)
                break;

            const int index = pose.sphereCount++;
            auto& sphere = pose.spheres[(size_t) index];
            sphere.id = index + 1;
            NodeReader sphereReader { child };
            describeNode (sphereReader, sphere);
            // The driven flag is not stored either but derived: in scene 9 the first sphere has
            // it, in other scenes none.
            sphere.driven = scene == harmonographScene && index == 0;
        }

        // A count of 0 marks the slot as empty, so the pose is also left out when this project is
        // written again.
        if (needsTwoSpheres (scene) && pose.sphereCount < 2)
            pose.sphereCount = 0;
    }

    return project;
}

} // namespace kinetara
