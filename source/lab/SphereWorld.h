#pragma once

#include "lab/ChamberShape.h"
#include "core/SoundEvent.h"

#include <array>
#include <cstdint>

namespace kinetara
{

// Box of wind; width and height are half extents, direction in degrees.
struct WindZone
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float direction = 0.0f;
    float strength = 0.0f;
};

// The Particle Lab settings of one sub-block, filled from the parameters.
struct SphereWorldSettings
{
    std::int32_t shape = 0;
    std::int32_t ball = 1;
    std::int32_t wall = 0;
    std::int32_t field = 0;          // 0 Gravity, 1 Spring, 2 Orbital, 3 Charge, 4 Magnetic
    float strength = 9.81f;
    float bounce = 1.0f;
    float angle = 0.0f;              // radians
    float drag = 0.0f;
    bool split = false;
    bool fuse = false;
    float splitSpeed = 1.65f;
    std::int32_t splitLimit = 24;
    std::int32_t spawnLimit = 24;
    float cradleMass = 1.0f;
    float curveRatio = 1.5f;
    float portalGain = 1.0f;
    float gravitySpin = 0.0f;        // radians per second
    bool quadratic = false;
    bool buoyancy = false;
    std::int32_t wallResponse = 0;   // 0 Material, 1 Trampoline, 2 Mud, 3 Ice, 4 Resonator
    std::int32_t life = 0;
    std::int32_t ghosts = 0;
    float growth = 0.0f;
    float binary = 0.0f;
    float coupling = 3.6f;
    bool mixedBodies = false;
    bool polygonRings = false;
    float ringGap = 0.55f;
    float vortex = 0.0f;
    std::array<WindZone, 3> windZones { { { 0.0f, 0.0f, 0.78f, 2.5f, -79.796f, 0.0f },
                                          { -2.35f, -0.45f, 0.78f, 1.35f, -35.0f, 0.0f },
                                          { 2.35f, 0.45f, 0.78f, 1.35f, -145.0f, 0.0f } } };
    std::array<std::int32_t, 6> sideResponse {};   // 0: use wallResponse, else behaviour + 1
    std::array<std::int32_t, 6> sideMaterial {};   // 0: use wall, else material + 1
    std::array<bool, 6> layerLinks { { true, true, true, true, true, true } };   // AA, AB, BB, AC, BC, CC
    float tunnelling = 0.0f;
    std::array<std::int32_t, 3> gateRegisters { { 12, 24, 36 } };
    Vec2 portalA { -2.65f, -0.72f };
    Vec2 portalB { 2.62f, 0.72f };
    std::array<Vec2, 4> suns { { { -0.72f, 0.0f }, { 0.72f, 0.0f }, { 1.6f, -1.1f }, { -1.6f, 1.1f } } };
    float sunCWeight = 0.0f;
    float sunDWeight = 0.0f;
    float sunAWeight = 1.0f;
    float laserAngle = 0.0f;         // radians
    float portalAngle = 0.0f;        // radians
    float massGrowth = 0.0f;
};

struct Sphere
{
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float radius = 0.31f;
    std::int32_t note = -1;          // -1: chosen automatically
    std::int32_t id = 0;             // unique; actions address spheres by id, never by slot
    std::int32_t contactCooldown = 0;
    std::int32_t splitCooldown = 0;
    bool parked = false;             // waits for Drop sphere
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float tether = 0.0f;             // above 0: swings on the pivot
    float charge = 1.0f;
    std::int32_t portalCooldown = 0;
    bool driven = false;             // harmonograph pen
    bool dormant = false;            // still until struck
    std::int32_t hits = 0;
    std::int32_t ghosts = 0;
    std::array<std::int32_t, 4> periapsisCooldown {};
    std::int32_t material = -1;      // -1: the world's ball material
    std::int32_t role = 0;
    std::int32_t layer = 0;
    float spin = 0.0f;
    float rotation = 0.0f;
    float mass = 0.0f;               // 0: from area and material
    float restitution = -1.0f;       // -1: the material's

    Vec2 position() const noexcept { return { x, y }; }
    Vec2 velocity() const noexcept { return { vx, vy }; }
    void setPosition (Vec2 p) noexcept { x = p.x; y = p.y; }
    void setVelocity (Vec2 v) noexcept { vx = v.x; vy = v.y; }
};

// Barrier kinds: 0 Wall, 1 String, 2 Trampoline, 3 Mud, 4 Ice, 5 Resonator, 6 Rubber band.
struct Barrier
{
    float x = 0.0f;
    float y = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    std::int32_t kind = 0;
    float tension = 1.0f;
    float deflection = 0.0f;
    float vibration = 0.0f;

    Vec2 start() const noexcept { return { x, y }; }
    Vec2 end() const noexcept { return { endX, endY }; }
};

struct MaterialProperties
{
    float density;
    float restitution;
    float friction;
};

// Material 0..3: Wood, Glass, Steel, Rubber (out-of-range indexes are clamped).
MaterialProperties materialProperties (int material) noexcept;

// A sphere edit taken from the current snapshot.
struct SphereEdit
{
    std::int32_t material = -1;      // -1: world material
    std::int32_t role = 0;
    std::int32_t layer = 0;
    float radius = 0.0f;             // 0 or less: keep
    float charge = 1.0f;
    bool setCharge = false;
    float mass = -1.0f;              // below 0: keep
    float restitution = -2.0f;       // below -1: keep, -1: the material's
};

// Predicted path of one sphere; pointCount 0 means no preview.
struct SpherePathPreview
{
    std::array<Vec2, 24> points {};
    std::int32_t pointCount = 0;
    bool hit = false;
};

struct LagrangePoints
{
    std::array<Vec2, 5> points {};   // L1 .. L5
};

// Five Lagrange points of a primary and a secondary centre with mass parameter q.
LagrangePoints lagrangePoints (Vec2 primary, Vec2 secondary, float q) noexcept;

// Bar from centre - halfLength * (cos, sin) to centre + halfLength * (cos, sin), tension 1.
Barrier makeSegment (Vec2 centre, float halfLength, float angle, int kind) noexcept;

// The whole state of the Particle Lab: a plain record copied whole into poses, history, snapshots and takes.
struct SphereWorld
{
    static constexpr int maxSpheres = 24;
    static constexpr int maxBarriers = 96;
    static constexpr int trailLength = 192;
    static constexpr int sceneCount = 16;
    static constexpr float maxSpeed = 88.0f;

    template <typename T>
    using PairTable = std::array<std::array<T, maxSpheres>, maxSpheres>;

    SphereWorldSettings settings {};
    ChamberShape chamber = ChamberShape::makePreset (0);
    std::array<Sphere, maxSpheres> spheres {};
    PairTable<std::uint64_t> pairNextEventTick {};
    std::uint64_t tick = 0;
    std::int32_t nextSphereId = 1;
    std::int32_t grabbedId = 0;      // 0: none
    std::int32_t sphereCount = 0;
    std::int32_t dropCounter = 0;
    bool pegsOn = false;
    float rotorAngle = 0.0f;
    std::array<float, 3> swingAngles {};
    float rotorSpeed = 0.0f;
    std::array<float, 3> swingSpeeds {};
    std::array<Barrier, maxBarriers> barriers {};
    std::int32_t barrierCount = 0;
    float gravityTurn = 0.0f;
    std::array<float, 2> pendulumAngles {};
    std::array<float, 2> pendulumSpeeds {};
    std::int32_t pendulumPassCooldown = 0;
    std::int32_t alignmentCooldown = 0;
    PairTable<std::int8_t> pairSide {};
    PairTable<bool> pairPassing {};
    std::int32_t scene = 0;
    float curvePhaseA = 0.0f;
    float curvePhaseB = 0.0f;
    float curveAmplitude = 1.0f;
    std::array<Vec2, trailLength> curveTrail {};
    std::int32_t curveTrailCount = 0;
    std::int32_t curveTrailHead = 0;
    std::int32_t curveCrossCooldown = 0;

    // Settings, scenes and insertion
    void applySettings (const SphereWorldSettings& next) noexcept;
    void resetScene (int sceneIndex) noexcept;
    bool addSphere (Vec2 position, Vec2 velocity, int note, float radius) noexcept;
    int materialOf (const Sphere& sphere) const noexcept;
    void clearPairTables() noexcept;

    // Actions
    bool spawnSphere (Vec2 position, Vec2 velocity, int note, float radius) noexcept;
    void dropSphere() noexcept;
    void removeSphere (int id) noexcept;
    void grabSphere (int id, Vec2 pointer) noexcept;
    void dragSphere (Vec2 pointer) noexcept;
    void releaseSphere (Vec2 throwVelocity) noexcept;
    bool addBarrier (const Barrier& barrier) noexcept;
    bool editSphere (int slot, const SphereEdit& edit) noexcept;
    bool setSphereNote (int slot, int note) noexcept;
    void restoreFrom (const SphereWorld& other) noexcept;
    void loadPoseSpheres (const std::array<Sphere, maxSpheres>& poseSpheres, int count, float chamberRadius, std::uint64_t poseTick) noexcept;

    // Display queries (read only)
    Vec2 sphereAcceleration (int slot) const noexcept;
    Vec2 fieldAt (Vec2 point) const noexcept;
    std::array<Vec2, 4> sunPositions() const noexcept;
    std::array<float, 4> sunWeights() const noexcept;
    Vec2 primarySunPosition() const noexcept;
    SpherePathPreview predictPath (int slot) const noexcept;
    std::array<float, 3> windZoneActivity() const noexcept;
    float tidalStretchAt (Vec2 point) const noexcept;
    float totalEnergy() const noexcept;
    std::array<float, 3> gateAngles() const noexcept;
    std::array<Barrier, 8> rotorBarriers() const noexcept;

    // Slot of the first live sphere with this id, or -1.
    int slotOfId (int id) const noexcept;
    bool isLiveSlot (int slot) const noexcept { return slot >= 0 && slot < sphereCount; }

    // Stepping: implemented in SphereWorldStep.cpp and its companions.
    // The queries and actions above also use sphereMass, sphereRestitution, fieldAcceleration,
    // gravityField, sunField and placePendulumBobs from there.
    EventBatch step() noexcept;
    float sphereMass (const Sphere& sphere) const noexcept;
    float sphereRestitution (const Sphere& sphere) const noexcept;
    Vec2 fieldAcceleration (int slot, Vec2 point, Vec2 velocity, float secondsAhead) const noexcept;
    Vec2 gravityField (Vec2 point, const Sphere& sphere, Vec2 gravity, const std::array<Vec2, 3>& winds) const noexcept;
    Vec2 sunField (Vec2 point) const noexcept;
    void placePendulumBobs() noexcept;

    static constexpr float tickSeconds = 1.0f / 360.0f;

    // A hard sphere contact that asked for fission; carried out at the end of the tick.
    struct SplitRequest
    {
        std::int32_t id = 0;
        Vec2 axis {};
        SoundEvent event {};
    };

    // Working data of one tick: lives on the stack of step(), never in the record.
    struct StepContext
    {
        EventBatch batch {};
        Vec2 gravity {};
        float dragFactor = 1.0f;
        std::array<Vec2, 3> winds {};
        std::array<Vec2, maxSpheres> chargeAccelerations {};
        float coupledStretch = 0.0f;
        std::int32_t circleWallImpacts = 0;
        std::array<Barrier, 8> rotorBars {};
        std::array<bool, 18> pegInside {};
        std::array<SplitRequest, maxSpheres> splitRequests {};
        std::int32_t splitRequestCount = 0;
    };

    // Base restitution combined with the world's bounce factor (1.2 gives 0.997).
    static float blendRestitution (float restitution, float scale) noexcept;
    // Friction impulse along the surface, coupling sliding speed and spin.
    static void exchangeSpin (Sphere& sphere, Vec2 normal, float limit) noexcept;
    // Whether a circle overlaps the barrier bowed by its own deflection.
    static bool barrierTouches (Vec2 point, float radius, const Barrier& barrier) noexcept;
    static bool discContains (Vec2 centre, float radius, Vec2 point) noexcept;

    // Surface contacts (SurfaceContacts.cpp)
    void collideSurfaces (Sphere& sphere, StepContext& context) noexcept;
    bool bounceSphere (Sphere& sphere, Vec2 normal, int kind, int side, EventBatch& batch) noexcept;
    bool tunnels (const Sphere& sphere, float approachSpeed, int side) const noexcept;
    void collideBarrier (Sphere& sphere, Barrier& barrier, int rotorIndex, bool vibrating, int barrierIndex, EventBatch& batch) noexcept;
    void collideBarriers (Sphere& sphere, const std::array<Barrier, 8>& rotorBars, EventBatch& batch) noexcept;

    // Sphere pairs, fusion, fission and life (SpherePairs.cpp)
    void collidePairs (StepContext& context) noexcept;
    bool tryFuse (int a, int b, float approachSpeed, EventBatch& batch) noexcept;
    void removeSphereAt (int index) noexcept;
    void splitSphere (int index, Vec2 axis, const SoundEvent& contact, EventBatch& batch) noexcept;
    void registerImpact (Sphere& sphere, float impactSpeed, EventBatch& batch) noexcept;
    bool layersMeet (const Sphere& a, const Sphere& b) const noexcept;

    // Force fields and their events (ForceFields.cpp)
    Vec2 sunAcceleration (Vec2 centre, float weight, Vec2 point) const noexcept;
    void computeChargeAccelerations (StepContext& context) const noexcept;
    Vec2 integrationAcceleration (int slot, Vec2 point, const StepContext& context) const noexcept;
    void detectWindEntry (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept;
    void detectMagneticLine (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept;
    void detectOrbitEvents (Sphere& sphere, Vec2 previousPosition, Vec2 previousVelocity, EventBatch& batch) const noexcept;
    void detectAlignments (EventBatch& batch) noexcept;

    // Scene mechanisms (SceneMechanisms.cpp)
    void advanceStrings() noexcept;
    void advancePegScene() noexcept;
    void driveHarmonograph (Sphere& sphere, EventBatch& batch) noexcept;
    void stepDoublePendulum (EventBatch& batch) noexcept;
    void moveCoupledPair (int slot, float stretch, float dragFactor, EventBatch& batch) noexcept;
    void passPortals (Sphere& sphere, Vec2 previous, EventBatch& batch) noexcept;
    void passGateRings (Sphere& sphere, Vec2 previous, EventBatch& batch) noexcept;
    void detectPendulumPass (const Sphere& sphere, Vec2 previous, EventBatch& batch) const noexcept;
    // End of stepping section.
};

} // namespace kinetara
