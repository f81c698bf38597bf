#pragma once

#include "core/SoundWaves.h"
#include "lab/SphereWorld.h"
#include "lab/TankGrains.h"
#include "lab/WavePose.h"
#include "lab/WaveTank.h"
#include "rooms/LabModel.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{

// One entry of the two display logs. The sounded-note log keeps {note, side, -1, side}, the event
// log {-1, side, struck barrier, 0} in the last four fields.
struct SnapshotLogEntry
{
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.0f;
    std::int32_t kind = 0;
    std::int64_t sequence = 0;
    std::int32_t note = -1;
    std::int32_t side = -1;
    std::int32_t tag = -1;
    std::int32_t spare = 0;
};

// What the views see of the Wave Tank.
struct SnapshotTankView
{
    std::int32_t outline = 2;        // Ellipse
    std::int32_t experiment = 0;
    std::array<TankPoint, WaveTank::pickupCount> pickups { { { -1.25f, 0.75f }, { 1.1f, -0.54f }, { -2.12f, -0.92f }, { 2.1f, 0.94f } } };
    std::int32_t pickupMask = 3;
    std::array<float, WaveTank::pickupCount> pickupLevels {};
    std::array<float, WaveTank::cellCount> heights {};
    std::array<std::uint8_t, WaveTank::cellCount> openMask {};
    std::array<std::uint8_t, WaveTank::cellCount> wallMask {};   // 1 where the user drew a wall
};

// The one record through which the editor sees the simulations. The audio thread fills a working
// copy and hands it over whole; it holds no pointers and is copied with a plain memory copy.
struct LabSnapshot
{
    static constexpr int logSize = 32;
    static constexpr int sphereVectors = SphereWorld::maxSpheres;
    static constexpr int gridColumns = 13;
    static constexpr int gridRows = 9;
    static constexpr int fallingSpheres = WavePose::fallingSphereSlots;

    // Sound Waves block: the settings and the trace are refreshed only while the area is active.
    SoundWaveSettings soundWaves {};
    float timeScale = 1.0f;
    std::uint8_t running = 1;
    float limiterReduction = 0.0f;   // dB
    SoundTrace soundTrace {};
    std::int32_t effectType = 0;     // in force in the effect unit
    std::uint8_t soundWavesActive = 0;

    // Particle Lab block
    std::array<Sphere, SphereWorld::maxSpheres> spheres {};
    std::array<SnapshotLogEntry, logSize> soundedNotes {};
    std::array<Vec2, sphereVectors + gridColumns * gridRows> vectors {};   // accelerations, then the field grid
    std::array<SnapshotLogEntry, logSize> events {};
    std::uint64_t eventCounter = 0;
    std::array<SpherePathPreview, SphereWorld::maxSpheres> paths {};
    std::int32_t sphereCount = 0;
    std::int32_t grabbedId = 0;
    float totalEnergy = 0.0f;
    std::uint64_t soundedNoteCounter = 0;
    std::uint64_t clearCounter = 0;  // views drop their own histories when it changes
    std::int32_t lastSoundedNote = -1;
    std::int32_t scene = 0;
    std::int32_t shape = 0;
    std::int32_t field = 0;
    float chamberRadius = 0.0f;
    float gravityDirection = 0.0f;
    float fieldStrength = 9.81f;
    std::uint8_t pegsOn = 0;

    // Wave Tank block
    SnapshotTankView tank {};
    TankGrains grains {};

    // Experiments block
    std::uint8_t experimentsActive = 0;
    LabModel labModel {};
    double liveSoundValue = 0.0;       // the active room's reading, in its measurement's unit
    float liveSoundFrequency = 110.0f;
    float liveSoundLevel = 0.0f;
    float liveSoundBrightness = 0.0f;
    std::uint8_t liveMeasurementShown = 0;

    // Wave Tank readouts
    float slitWidth = 1.0f;
    std::uint8_t movingSourcePresent = 0;
    TankPoint movingSource {};
    std::array<float, fallingSpheres> fallingHeights {};
    std::array<TankPoint, fallingSpheres> fallingPositions {};

    // Barriers and flags
    std::array<Barrier, 8> pegSegments {};
    std::array<Barrier, SphereWorld::maxBarriers> barriers {};
    std::int32_t barrierCount = 0;
    std::array<std::uint8_t, 3> poseAvailable {};
    std::uint8_t waveTankActive = 0;
    std::uint8_t rewinding = 0;
    std::uint8_t buoyancy = 0;
    float vortex = 0.0f;
    std::array<WindZone, 3> windZones { { { 0.0f, 0.0f, 0.78f, 2.5f, -79.8f, 0.0f },
                                          { 0.0f, 0.0f, 0.78f, 2.5f, -79.8f, 0.0f },
                                          { 0.0f, 0.0f, 0.78f, 2.5f, -79.8f, 0.0f } } };
    float ringGap = 0.55f;
    std::uint8_t polygonRings = 0;
    float drag = 0.0f;
    std::array<float, 3> gateAngles {};
    Vec2 portalA {};
    Vec2 portalB {};
    std::array<Vec2, 4> sunPositions {};
    std::array<float, 4> sunWeights {};
    float tidalStretch = 0.0f;
    float laserAngle = 0.0f;
    Vec2 primarySun {};

    // Fills the tank view from the tank and the falling spheres above it.
    void copyTank (const WaveTank& waveTank, const std::array<FallingSphere, fallingSpheres>& falling,
                   int tankShape, int experiment, float slit) noexcept;

    // Both display logs back to empty entries with their counters at 0.
    void clearLogs() noexcept;
};

static_assert (std::is_trivially_copyable_v<LabSnapshot>, "LabSnapshot is handed over with a plain copy");

// -20 log10 of a limiter gain, with the level floored at -100 dB: 0 while idle, 100 for a gain of 0.
float limiterReductionDb (float gain) noexcept;

} // namespace kinetara
