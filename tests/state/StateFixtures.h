/*
 * Builds sample worlds and wave poses, stores them as blobs and reads them back, so that tests can
 * start from a valid state with varied contents. A world blob carries its version in front and the
 * reading helper finds it there, while a pose blob is read with a version that the caller must
 * supply. A refused write comes back as an empty block, and a read counts as accepted only if it
 * succeeded and used up every byte.
 */
#pragma once

#include "lab/SphereWorld.h"
#include "lab/WavePose.h"
#include "state/StateCodec.h"

#include <memory>

namespace kinetara::testing
{

// A world in scene 3 with three spheres, two barriers and some history in every stored part.
inline SphereWorld makeSampleWorld (int sphereCount = 3, int barrierCount = 2)
{
    SphereWorld w;
    w.settings.shape = 3;
    w.settings.field = 2;
    w.settings.strength = 12.5f;
    w.settings.sideMaterial = { 1, 2, 3, 4, 0, 1 };
    w.settings.laserAngle = 0.4f;
    w.settings.spawnLimit = 12;
    w.settings.splitLimit = 20;
    w.chamber = ChamberShape::makePreset (3);
    w.scene = 3;
    w.tick = 12345;
    // Ids run from 1 to sphereCount, so the next free one lies just past them.
    w.nextSphereId = sphereCount + 1;
    w.dropCounter = 2;
    w.gravityTurn = 0.25f;
    w.curveTrailCount = 5;
    w.curveTrailHead = 5;
    w.pendulumAngles = { 1.5f, 2.8f };
    w.rotorAngle = 0.36f;

    // The counts are used as given and index the arrays directly, so callers must stay within
    // SphereWorld::maxSpheres and SphereWorld::maxBarriers.
    w.sphereCount = sphereCount;
    for (int i = 0; i < sphereCount; ++i)
    {
        auto& s = w.spheres[(size_t) i];
        s.x = -1.0f + 0.4f * (float) i;
        s.y = 0.3f * (float) i;
        s.vx = 2.0f;
        s.vy = -1.0f;
        s.radius = 0.3f;
        s.id = i + 1;
        // Cycles through -1, 0, 1 and 2, so the first sphere has the lowest value that
        // expectSaneWorld allows.
        s.material = i % 4 - 1;
        s.role = i % 5;
        s.layer = i % 3;
        s.periapsisCooldown = { 1, 2, 3, 4 };
    }

    w.barrierCount = barrierCount;
    for (int i = 0; i < barrierCount; ++i)
        w.barriers[(size_t) i] = { -1.0f, 0.2f * (float) i, 1.0f, 0.2f * (float) i + 0.5f, i % 7, 1.2f, 0.1f, 0.0f };

    // Only entries with i below j are filled. The pair 0 and 1 gets tick 101, side -1 and passing
    // true; the pair 0 and 2 gets tick 102, side 1 and passing false.
    for (int i = 0; i < sphereCount; ++i)
        for (int j = i + 1; j < sphereCount; ++j)
        {
            w.pairNextEventTick[(size_t) i][(size_t) j] = (std::uint64_t) (100 + i * 24 + j);
            w.pairSide[(size_t) i][(size_t) j] = (std::int8_t) ((i + j) % 2 == 0 ? 1 : -1);
            w.pairPassing[(size_t) i][(size_t) j] = j == i + 1;
        }

    for (int k = 0; k < SphereWorld::trailLength; ++k)
        w.curveTrail[(size_t) k] = { 0.01f * (float) k, -0.01f * (float) k };

    return w;
}

// A stored Wave Tank pose on the default ellipse with one running source per field and some grains.
inline std::unique_ptr<WavePose> makeSamplePose (int dropFieldCount = 2)
{
    auto pose = std::make_unique<WavePose>();
    auto& p = *pose;
    p.stored = true;
    p.tank = 2;
    p.waveExperiment = 0;
    p.phases = { 0.25, 0.5, 0.75 };
    p.listeningOutputs = { 0.1f, 0.2f, 0.3f, 0.4f };
    p.fallingSpheres[0] = { 0.5f, 0.5f, 1.0f, 2.0f, true };
    p.fallingSpheres[10] = { -0.5f, 0.2f, 0.5f, 1.0f, true };

    auto& t = p.waveTank;
    t.outline = 2;
    t.geometry = 0;
    t.pickupMask = 7;
    t.built = true;
    t.openCellCount = 0;
    // Opens every third cell from 43 to 1132, 364 in all. The mask, the list and its count
    // describe the same cells and must be changed together.
    for (int cell = 43; cell < 1133; cell += 3)
    {
        t.openMask[(size_t) cell] = 1;
        t.openCells[(size_t) t.openCellCount++] = cell;
        t.mediumFactor[(size_t) cell] = 1.0f;
    }
    t.wallMask[500] = 1;
    t.surface.height[600] = 0.25f;
    t.surface.speed[601] = -0.5f;

    WaveSource drop;
    drop.type = 0;
    drop.age = 3;
    drop.strength = -0.8f;
    drop.cellCount = 2;
    drop.cells[0] = 600;
    drop.cells[1] = 601;
    drop.weights = { 1.0f, 0.5f };
    t.surface.sources[0] = drop;

    WaveSource burst;
    burst.type = 4;
    burst.age = 10;
    burst.strength = 0.5f;
    burst.frequency = 3.0f;
    burst.phase = -90.0f;
    burst.duration = 144;
    burst.cellCount = 1;
    burst.cells[0] = 700;
    burst.weights[0] = 1.0f;
    // MutatedWavePoseBlobs clears this slot before it writes a pose as version 3, so moving the
    // source to another slot means changing that test too.
    t.listening.sources[5] = burst;

    t.dropFieldCount = (std::uint64_t) dropFieldCount;
    // The slots form a ring: with as many fields as slots, the next one is slot 0 again.
    t.nextDropField = (std::uint64_t) dropFieldCount % WaveTank::dropFieldSlots;
    for (int i = 0; i < dropFieldCount; ++i)
    {
        t.dropFields[(size_t) i].sources[0] = drop;
        t.dropFieldAges[(size_t) i] = (std::uint32_t) (i + 1);
    }
    t.detectors[4] = { 0.3f, 7 };

    p.grains.grainCount = 4;
    p.grains.settledCount = 1;
    for (int i = 0; i < 4; ++i)
        p.grains.grains[(size_t) i] = { 0.5f * (float) i, -0.5f * (float) i, i };
    p.grains.armed = { true, false, true, false };
    p.grains.hold = { 1, 2, 3, 4 };

    p.tankParametersStored = true;
    for (int i = 0; i < WavePose::tankParameterCount; ++i)
        p.tankParameters[(size_t) i] = 0.1f * (float) i;
    p.oscillatorParametersStored = true;
    for (int i = 0; i < WavePose::oscillatorParameterCount; ++i)
        p.oscillatorParameters[(size_t) i] = 1.0f + (float) i;

    return pose;
}

// Version followed by the world, as a lab-project pose stores it.
inline juce::MemoryBlock writeWorldBlob (const SphereWorld& world, int version = stateFormatVersion)
{
    StateWriter writer;
    writer.writeInt64 (version);
    writer.writeSphereWorld (world, version);
    // An empty block marks a refused write, so a partly written blob is never handed on.
    return writer.ok ? writer.getData() : juce::MemoryBlock {};
}

inline juce::MemoryBlock writePoseBlob (const WavePose& pose, int version = stateFormatVersion)
{
    StateWriter writer;
    writer.writeWavePose (pose, version);
    return writer.ok ? writer.getData() : juce::MemoryBlock {};
}

// Reads a world blob the way a lab project does; true when accepted.
inline bool readWorldBlob (const juce::MemoryBlock& blob, SphereWorld& world)
{
    StateReader reader (blob);
    // Reading the version also moves the reader past it, so this must come before the world. A
    // version of 0 means that the blob was too short or its version out of range.
    const int version = readBlobVersion (reader, oldestWorldFormatVersion);
    if (version == 0)
        return false;
    reader.readSphereWorld (world, version);
    // Both conditions are needed: ok alone would accept a blob with extra bytes behind the world.
    // After a false result the contents of world should not be relied on.
    return reader.ok && reader.isExhausted();
}

// The version must be the one the blob was written with, as the test passes it in and nothing here
// compares the two.
inline bool readPoseBlob (const juce::MemoryBlock& blob, WavePose& pose, int version = stateFormatVersion)
{
    StateReader reader (blob);
    reader.readWavePose (pose, version);
    return reader.ok && reader.isExhausted();
}

// FNV-1a of the bytes: pins a stored form without keeping its bytes.
inline std::uint64_t fingerprint (const juce::MemoryBlock& blob)
{
    std::uint64_t hash = 14695981039346656037ULL;
    // The cast to an unsigned byte matters where char is signed: a byte of 0xff would otherwise
    // become -1 and flip all 64 bits of the hash. An empty blob returns the starting value.
    for (size_t i = 0; i < blob.getSize(); ++i)
        hash = (hash ^ static_cast<std::uint8_t> (blob[i])) * 1099511628211ULL;
    return hash;
}

} // namespace kinetara::testing
