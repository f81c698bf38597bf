// Seeded random mutation of valid states fed to every reader. Built with KINETARA_SANITIZE it doubles as a
// memory-safety check; KINETARA_FUZZ_ITERATIONS scales the run (default: a few thousand inputs).
#include "state/LabProject.h"
#include "state/StateFixtures.h"
#include "state/TakeFixtures.h"
#include "state/WavePoseState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>

namespace kinetara
{
namespace
{

using testing::makeSamplePose;
using testing::makeSampleWorld;

int iterations (int base)
{
    if (const char* text = std::getenv ("KINETARA_FUZZ_ITERATIONS"))
        return std::max (1, std::atoi (text)) * base / 1000;
    return base;
}

class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : random (seed) {}

    int below (int n) { return std::uniform_int_distribution<int> (0, std::max (0, n - 1)) (random); }

    juce::MemoryBlock mutate (const juce::MemoryBlock& seed)
    {
        auto data = seed;
        const int steps = 1 + below (4);
        for (int i = 0; i < steps; ++i)
            mutateOnce (data);
        return data;
    }

private:
    std::mt19937 random;

    void put (juce::MemoryBlock& data, size_t at, const void* bytes, size_t n)
    {
        if (at + n <= data.getSize())
            data.copyFrom (bytes, (int) at, n);
    }

    void mutateOnce (juce::MemoryBlock& data)
    {
        const int size = (int) data.getSize();
        const size_t at = (size_t) below (size);
        static const std::int64_t interesting[] = { 0, 1, -1, 2, 3, 7, 8, 9, 15, 16, 24, 25, 96, 97, 192, 245, 246,
                                                    1175, 1176, 2147483648LL, -2147483649LL,
                                                    std::numeric_limits<std::int64_t>::max(),
                                                    std::numeric_limits<std::int64_t>::min() };
        static const float floats[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                        1.0e15f, -1.0f, 0.0f, 1.0f, 2.84f, 3.0e38f };

        switch (below (9))
        {
            case 0: if (size > 0) data[at] = (char) (data[at] ^ (1 << below (8))); break;
            case 1: if (size > 0) data[at] = (char) below (256); break;
            case 2: { const auto v = interesting[below ((int) std::size (interesting))]; put (data, at & ~(size_t) 7, &v, 8); break; }
            case 3: { const auto v = interesting[below ((int) std::size (interesting))]; put (data, at, &v, 8); break; }
            case 4: { const auto f = floats[below ((int) std::size (floats))]; put (data, at, &f, 4); break; }
            case 5: data.setSize ((size_t) below (size + 1)); break;
            case 6: { const char extra = (char) below (256); data.insert (&extra, 1, at); break; }
            case 7: if (size > 1) data.removeSection (at, (size_t) (1 + below (std::min (64, size - (int) at)))); break;
            default:
            {
                if (size < 2) break;
                const size_t from = (size_t) below (size);
                const size_t n = (size_t) (1 + below (std::min (32, size - (int) from)));
                juce::MemoryBlock chunk ((const char*) data.getData() + from, n);
                data.insert (chunk.getData(), n, at);
                break;
            }
        }
    }
};

void expectSaneWorld (const SphereWorld& w)
{
    ASSERT_GE (w.sphereCount, 0);
    ASSERT_LE (w.sphereCount, SphereWorld::maxSpheres);
    ASSERT_GE (w.barrierCount, 0);
    ASSERT_LE (w.barrierCount, SphereWorld::maxBarriers);
    ASSERT_LT ((unsigned) w.scene, (unsigned) SphereWorld::sceneCount);
    ASSERT_LT ((unsigned) w.curveTrailHead, (unsigned) SphereWorld::trailLength);
    ASSERT_LE ((unsigned) w.settings.shape, 8u);
    for (int i = 0; i < w.sphereCount; ++i)
    {
        const auto& s = w.spheres[(size_t) i];
        ASSERT_TRUE (s.material >= -1 && s.material <= 3 && s.layer >= 0 && s.layer <= 2);
        ASSERT_TRUE (std::isfinite (s.x) && std::isfinite (s.vx));
    }
}

void expectSaneField (const WaveField& f)
{
    for (const auto& s : f.sources)
    {
        ASSERT_GE (s.cellCount, 0);
        ASSERT_LE (s.cellCount, WaveSource::maxCells);
        for (int i = 0; i < s.cellCount; ++i)
            ASSERT_TRUE (s.cells[(size_t) i] >= 0 && s.cells[(size_t) i] < WaveTank::cellCount);
    }
}

void expectSanePose (const WavePose& p)
{
    const auto& t = p.waveTank;
    ASSERT_GE (t.openCellCount, 0);
    ASSERT_LE (t.openCellCount, WaveTank::cellCount);
    for (int i = 0; i < t.openCellCount; ++i)
        ASSERT_TRUE (t.openCells[(size_t) i] >= 42 && t.openCells[(size_t) i] <= 1133);
    ASSERT_LE (t.dropFieldCount, 8u);
    ASSERT_LT (t.nextDropField, 8u);
    expectSaneField (t.surface);
    expectSaneField (t.listening);
    for (const auto& f : t.dropFields)
        expectSaneField (f);
    ASSERT_TRUE (p.grains.grainCount >= 0 && p.grains.grainCount <= TankGrains::capacity);
}

TEST (StateFuzz, MutatedWorldBlobs)
{
    Mutator mutator (0x5eed01);
    const juce::MemoryBlock seeds[] = { testing::writeWorldBlob (makeSampleWorld()),
                                        testing::writeWorldBlob (makeSampleWorld (24, 96)),
                                        testing::writeWorldBlob (makeSampleWorld (1, 0), 3) };
    int tried = 0, accepted = 0;
    for (int i = 0; i < iterations (1500); ++i)
    {
        const auto input = mutator.mutate (seeds[i % 3]);
        auto world = std::make_unique<SphereWorld>();
        ++tried;
        if (decodeWorldBlob (encodeBase64 (input), *world, 3))
        {
            ++accepted;
            expectSaneWorld (*world);
        }
    }
    std::cout << "world blobs tried " << tried << ", accepted " << accepted << std::endl;
}

TEST (StateFuzz, MutatedWavePoseBlobs)
{
    Mutator mutator (0x5eed02);
    auto early = makeSamplePose (0);
    early->waveTank.listening.sources[5] = WaveSource {};
    const juce::MemoryBlock seeds[] = { testing::writePoseBlob (*makeSamplePose (1)), testing::writePoseBlob (*early, 3) };
    const int versions[] = { stateFormatVersion, 3 };

    int tried = 0, accepted = 0;
    auto pose = std::make_unique<WavePose>();
    for (int i = 0; i < iterations (800); ++i)
    {
        const auto input = mutator.mutate (seeds[i % 2]);
        *pose = WavePose {};
        ++tried;
        if (testing::readPoseBlob (input, *pose, versions[i % 2]))
        {
            ++accepted;
            expectSanePose (*pose);
        }
    }
    std::cout << "wave pose blobs tried " << tried << ", accepted " << accepted << std::endl;
}

TEST (StateFuzz, MutatedWavePoseTrees)
{
    Mutator mutator (0x5eed03);
    const auto seed = testing::writePoseBlob (*makeSamplePose (0));
    auto slots = std::make_unique<WavePoseSlots>();

    int tried = 0;
    for (int i = 0; i < iterations (120); ++i)
    {
        juce::ValueTree tree ("WAVE_POSES");
        juce::ValueTree child ("WAVE_POSE");
        auto data = encodeBase64 (compressBlock (mutator.mutate (seed)));
        if (i % 4 == 0)   // damage the text or the zlib stream instead of the blob
        {
            juce::MemoryBlock text (data.toRawUTF8(), data.getNumBytesAsUTF8());
            data = mutator.mutate (text).toString();
        }
        child.setProperty ("slot", mutator.below (4) - (i % 7 == 0 ? 1 : 0), nullptr)
             .setProperty ("format", i % 5 == 0 ? mutator.below (70) : 62, nullptr)
             .setProperty ("data", data, nullptr);
        tree.appendChild (child, nullptr);

        *slots = WavePoseSlots {};
        ++tried;
        readWavePoses (tree, *slots);
        for (const auto& pose : *slots)
            if (pose.stored)
                expectSanePose (pose);
    }
    std::cout << "wave pose trees tried " << tried << std::endl;
}

TEST (StateFuzz, MutatedLabProjectXml)
{
    Mutator mutator (0x5eed04);
    auto project = std::make_unique<LabProject>();
    project->scene = 3;
    project->barrierCount = 3;
    for (int i = 0; i < 3; ++i)
        project->barriers[(size_t) i] = { 0.0f, 0.1f * (float) i, 1.0f, 1.0f, i, 1.0f, 0.0f, 0.0f };
    project->drawnWallMask[77] = 1;
    auto world = makeSampleWorld (2, 1);
    project->poses[0].world = world;
    project->poses[0].hasWorld = 1;
    project->poses[0].sphereCount = 2;
    project->poses[0].spheres = world.spheres;
    project->poses[2].sphereCount = 1;

    const auto xml = writeLabProject (*project).toXmlString (juce::XmlElement::TextFormat().withoutHeader());
    const juce::MemoryBlock seed (xml.toRawUTF8(), xml.getNumBytesAsUTF8());

    int tried = 0, parsed = 0;
    for (int i = 0; i < iterations (600); ++i)
    {
        const auto bytes = mutator.mutate (seed);
        // The framework's XML parser can spin forever on text that is not UTF-8 or that holds a processing
        // instruction inside an element (for example <T n=""><??>>); only the tree is ours to test.
        if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize())
            || bytes.toString().contains ("<?"))
            continue;

        ++tried;
        const auto tree = juce::ValueTree::fromXml (bytes.toString());
        if (tree.isValid())
            ++parsed;

        const auto read = std::make_unique<LabProject> (readLabProject (tree, 3));
        ASSERT_EQ (read->scene, 3);
        ASSERT_TRUE (read->barrierCount >= 0 && read->barrierCount <= SphereWorld::maxBarriers);
        for (const auto& pose : read->poses)
        {
            ASSERT_TRUE (pose.sphereCount >= 0 && pose.sphereCount <= SphereWorld::maxSpheres);
            ASSERT_TRUE (pose.barrierCount >= 0 && pose.barrierCount <= SphereWorld::maxBarriers);
            ASSERT_TRUE (pose.phase >= 0.0 && pose.phase < 1.0);
            if (pose.hasWorld)
                expectSaneWorld (pose.world);
        }
    }
    std::cout << "lab project trees tried " << tried << ", parsed " << parsed << std::endl;
}

// A take's blob and its stored text, damaged: refused, or accepted whole with every index in range.
TEST (StateFuzz, MutatedTakes)
{
    Mutator mutator (0x5eed05);
    const auto parameters = testing::smallParameterSet();
    const auto seed = testing::RawTake::sample().bytes();
    const auto text = takeTextOf (seed);
    const juce::MemoryBlock textSeed (text.toRawUTF8(), text.getNumBytesAsUTF8());

    for (int i = 0; i < iterations (300); ++i)
    {
        juce::MemoryBlock blob = mutator.mutate (seed);
        if (i % 4 == 0 && ! takeBlobOf (mutator.mutate (textSeed).toString(), blob))
            continue;

        const auto read = readTakeBlob (blob, parameters);
        if (read == nullptr)
            continue;
        const auto& take = read->take;
        ASSERT_FALSE (take.blocks.empty());
        ASSERT_EQ (take.lastValues.size(), parameters.size());
        for (const auto& c : take.changes)
            ASSERT_LT (c.index, parameters.size());
        for (const auto& p : take.points)
            ASSERT_LT (p.index, parameters.size());
        ASSERT_EQ (take.blocks.back().midiEnd, (std::int32_t) take.midi.size());
        ASSERT_EQ (take.blocks.back().pointEnd, (std::int32_t) take.points.size());
    }
}

} // namespace
} // namespace kinetara
