#pragma once

#include "rooms/LabSnapshot.h"
#include "lab/SphereWorld.h"
#include "lab/TankGrains.h"
#include "lab/WavePose.h"
#include "parameters/ParameterSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace kinetara
{
// The handles that only the editor commands, the poses and the snapshot read. An unbound handle
// reads a constant 0.
struct CommandParameters
{
    using H = ParameterHandle;

    H poseSlot, barrierType, tension;
    H bodyEditNote, bodyEditMaterial, bodyEditRole, bodyEditLayer, bodyEditRadius, bodyEditCharge;
    H bodyEditMass, bodyEditRestitution, glassArpeggio;
    H dropLimit, dropHeight, wavePairSpread, wavePairPhase;
    H soundListen, soundGuide, workshopListen;
    std::array<H, WavePose::tankParameterCount> tankPose;             // "tankWall" .. "gravity"
    std::array<H, WavePose::oscillatorParameterCount> oscillators;    // "waveOscHz" .. "waveOscBLevel"

    CommandParameters();

    // Binds every handle to its slot; returns how many slots lie beyond the snapshot.
    int bind (const ParameterSnapshot& snapshot);
};

// One Particle Lab pose slot: the world and the step phases it was stored with.
struct ParticlePose
{
    SphereWorld world {};
    double tickPhase = 0.0;
    std::int32_t publishStep = 0;
    std::int32_t slowMotion = 0;
    bool used = false;
};

// The audio thread's side of the editor hand-offs, allocated once with the engine.
//
// Display snapshot: the audio thread fills `working` outside the lock, then tries `snapshotLock`
// once and copies it over `published`; the editor copies `published` under the same lock.
//
// Wave Tank poses: the audio thread alone reads and writes `wavePoses`. A store marks the slot and
// the end of the block hands the slot to `publishedWavePoses` under `wavePoseLock` (one try; a
// busy lock retries at the next block end), so a reader on another thread copies whole slots only.
struct EditorExchange
{
    LabSnapshot working {};
    LabSnapshot published {};
    LabSnapshot defaults {};          // what a reset puts back, copied in one piece
    PickupHistory publishedPickups {};
    juce::SpinLock snapshotLock;
    std::atomic<std::int64_t> version { 0 };

    std::array<ParticlePose, 3> particlePoses {};

    std::array<WavePose, 3> wavePoses {};
    std::array<WavePose, 3> publishedWavePoses {};
    std::uint32_t unpublishedWavePoses = 0;   // bit per slot, audio thread only
    juce::SpinLock wavePoseLock;
    std::atomic<std::int64_t> wavePoseVersion { 0 };
    // Poses a state load handed over, taken by the audio thread at its next block (under wavePoseLock).
    std::array<WavePose, 3> loadedWavePoses {};
    bool wavePosesLoaded = false;

    // Sphere detail publishing (UI command 23).
    bool sphereDetail = false;
    std::int32_t detailCursor = 0;
    std::array<std::int32_t, SphereWorld::maxSpheres> detailMarks {};
};
} // namespace kinetara
