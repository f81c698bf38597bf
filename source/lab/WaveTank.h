#pragma once

#include "core/SoundEvent.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{

// A position on the tank's stage: x -5..5 to the right, y -10/3..10/3 downwards.
struct TankPoint
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator== (const TankPoint&) const = default;
};

// One excitation being fed into a field.
struct WaveSource
{
    static constexpr int maxCells = 25;

    std::int32_t type = 0;   // 0 water drop, 1 sine burst, 2 pulse, 3 moving tone, 4 oscillator burst
    std::int32_t age = 0;    // 0 idle, else ticks since the start plus one
    float strength = 0.0f;
    std::array<std::int32_t, maxCells> cells {};
    std::array<float, maxCells> weights {};
    std::int32_t cellCount = 0;
    TankPoint base {};
    TankPoint centre {};
    float travel = 0.0f;     // how far a moving tone has moved along x
    float frequency = 0.0f;  // oscillator burst only, Hz
    float phase = 0.0f;      // oscillator burst only, degrees
    std::int32_t duration = 0; // oscillator burst only, ticks
};

struct WaveField
{
    static constexpr int cellCount = 42 * 28;
    static constexpr int sourceSlots = 12;

    std::array<float, cellCount> height {};
    std::array<float, cellCount> speed {};
    std::array<WaveSource, sourceSlots> sources {};

    void clear() noexcept { *this = WaveField {}; }
};

struct WaveDetector
{
    float level = 0.0f;
    std::int32_t hold = 0;
};

// The water surface of the Wave Tank: a 42 x 28 grid advanced 72 times per simulated second, with a
// listening twin advanced at audio-control rate and one field per recent excitation for the
// interference detectors. A plain record: it is copied whole into poses, snapshots and takes.
struct WaveTank
{
    static constexpr int columns = 42;
    static constexpr int rows = 28;
    static constexpr int cellCount = columns * rows;
    static constexpr float cellSize = 10.0f / 42.0f;
    static constexpr float halfWidth = 5.0f;
    static constexpr float halfHeight = 10.0f / 3.0f;
    static constexpr int pickupCount = 4;
    static constexpr int dropFieldSlots = 8;
    static constexpr int zoneCount = 3;
    static constexpr int ticksPerSecond = 72;
    static constexpr int listeningStepsPerSecond = 4800;
    static constexpr int chladniPlate = 5;

    std::int32_t outline = 0;   // 0 Square, 1 Circle, 2 Ellipse, 3 Pentagon, 4 Hexagon
    std::int32_t geometry = 0;  // 0 open, 1 single slit, 2 double slit, 3 refraction, 4 barrier, 5 Chladni plate
    std::array<TankPoint, pickupCount> pickups { { { -1.25f, 0.75f }, { 1.1f, -0.54f }, { -2.12f, -0.92f }, { 2.1f, 0.94f } } };
    std::uint32_t pickupMask = 3;  // bit 0 A .. bit 3 D; A and B are always on
    std::array<float, cellCount> mediumFactor {};
    std::array<float, cellCount> curvature {};  // dispersion scratch; stays 0 on closed cells
    float slitWidth = 1.0f;
    float dispersion = 0.0f;
    float movingToneSpeed = 0.56f;
    std::array<std::uint8_t, cellCount> openMask {};
    std::array<std::uint8_t, cellCount> wallMask {};
    float plateFrequency = 138.0f;
    std::array<float, 2> platePhases {};  // surface plate, listening plate
    float plateDrive = 0.0f;
    std::array<std::int32_t, cellCount> openCells {};
    std::int32_t openCellCount = 0;
    bool built = false;
    float waveCoefficient = 0.25f;  // c squared
    float damping = 0.995f;
    float wallReflection = 0.97f;
    float wallSign = 1.0f;
    WaveField surface;
    WaveField listening;
    std::array<WaveField, dropFieldSlots> dropFields {};
    std::array<std::uint32_t, dropFieldSlots> dropFieldAges {};
    std::array<WaveDetector, 9> detectors {};  // index kind * 3 + zone: kind 0 reflection, 1 reinforcement, 2 cancellation
    std::uint64_t nextDropField = 0;
    std::uint64_t dropFieldCount = 0;
    std::uint32_t warmUp = 0;

    // Geometry, pure and callable from any thread.
    static TankPoint cellCentre (int column, int row) noexcept;
    static bool cellAt (TankPoint point, int& column, int& row) noexcept;  // false outside the grid
    static bool insideOutline (int outline, TankPoint point) noexcept;
    static bool insideObstacle (int geometry, TankPoint point, float slitWidth) noexcept;
    static float sampleField (const std::array<float, cellCount>& grid, TankPoint point) noexcept;
    static int zoneOf (TankPoint point) noexcept;

    bool isOpenPoint (TankPoint point) const noexcept;
    bool snapToOpenCell (TankPoint& point) const noexcept;
    bool setPickups (const std::array<TankPoint, pickupCount>& positions, std::uint32_t mask) noexcept;
    bool pickupEnabled (int index) const noexcept { return index >= 0 && index < pickupCount && ((pickupMask >> index) & 1u) != 0; }

    bool drawWall (TankPoint from, TankPoint to, bool rebuildNow) noexcept;
    void rebuild() noexcept;
    void clearWalls() noexcept;
    void setWalls (const std::array<std::uint8_t, cellCount>& mask) noexcept;

    // wallMaterial: 0 Wood, 1 Glass, 2 Steel, 3 Rubber. Returns true when the shape was rebuilt.
    bool configure (int newOutline, int wallMaterial, float waveSpeed, float waveDamp,
                    int newGeometry, float newSlitWidth, float newDispersion) noexcept;

    void dropAt (TankPoint point, int type, float strength) noexcept;
    bool addSource (TankPoint point, float frequencyHz, float phaseDegrees, float strength, float durationSeconds) noexcept;
    bool movingSourcePosition (TankPoint& point) const noexcept;
    void clearWaves() noexcept;

    // One tick of 1/72 s. sustain: hold the Chladni excitation; sensitivity 0.2..3.
    EventBatch step (bool sustain, float sensitivity) noexcept;
    // Advances the listening field by one step and reads the enabled pickups (0 for a disabled one).
    std::array<float, pickupCount> readPickups() noexcept;
    float pickupActivity (int index) const noexcept;
    float plateDisplacementAt (TankPoint point) const noexcept;
    // Surface height under each enabled pickup, 0 for a disabled one.
    std::array<float, pickupCount> pickupHeights() const noexcept;

private:
    bool nearestOpenCentre (TankPoint& point, float maxSquaredDistance) const noexcept;
    void centreSource (WaveSource& source, TankPoint point) const noexcept;
    void addToTank (const WaveSource& source) noexcept;
    void stepField (WaveField& field) noexcept;
    void driveSources (WaveField& field) noexcept;
    void stepSurfacePlate() noexcept;
    void detectReflections (EventBatch& batch, float sensitivity) noexcept;
    void detectInterference (EventBatch& batch, float sensitivity) noexcept;
    void offer (EventBatch& batch, int kind, int zone, float value, int cell, float sensitivity) noexcept;
};

static_assert (std::is_trivially_copyable_v<WaveTank>, "WaveTank is copied whole into poses and snapshots");

} // namespace kinetara
