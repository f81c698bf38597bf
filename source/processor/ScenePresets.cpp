/*
 * Holds the scene and gravity tables and turns a scene number into a list of parameter writes with
 * a matching gravity reference. sceneChoice applies nothing itself; it only returns the list. The
 * values of the chosen row come first, then the same fixed values and SphereWorldSettings defaults
 * for each scene, so that the result does not depend on what was set before.
 */
#include "processor/ScenePresets.h"

#include "lab/SphereWorld.h"

namespace kinetara
{
// The row index is the scene number, so reordering rows changes which scene a number loads. The
// strength column has two meanings: it is gravity where field is 0 and the field's strength
// otherwise.
const std::array<ScenePreset, 16> scenePresets { {
    //  name               shape ball wall field strength bounce decay root scale split
    { "Free Fall",          0,   1,   0,   0,   9.81f,   1.0f,  1.0f,  0,   0, false },
    { "Ricochet",           2,   3,   2,   0,   2.5f,    1.06f, 1.0f,  5,   2, false },
    { "Fission",            1,   1,   1,   0,   3.8f,    1.18f, 1.15f, 2,   1, true },
    { "Orbit",              3,   2,   1,   2,   6.1f,    1.09f, 1.4f,  9,   0, false },
    { "Pulse Circle",       4,   3,   1,   0,   3.5f,    1.18f, 0.85f, 0,   1, false },
    { "Plinko Lab",         0,   0,   2,   0,   9.81f,   0.93f, 0.68f, 7,   0, false },
    { "Pendulum Wave",      0,   2,   0,   0,   9.81f,   1.0f,  0.74f, 4,   0, false },
    { "Charge Lab",         2,   1,   2,   3,   3.7f,    0.93f, 1.32f, 1,   1, false },
    { "Newton's Cradle",    0,   2,   0,   0,   9.81f,   1.2f,  0.68f, 4,   0, false },
    { "Harmonograph",       0,   1,   0,   1,   9.5f,    0.93f, 1.05f, 5,   0, false },
    { "Cyclotron",          0,   1,   1,   4,   4.0f,    0.98f, 1.15f, 2,   1, false },
    { "Wormhole",           0,   3,   2,   0,   0.0f,    1.2f,  0.72f, 7,   2, false },
    { "Chaos Pendulum",     0,   2,   0,   0,   9.81f,   0.95f, 0.82f, 2,   1, false },
    { "Escape Arena",       3,   3,   2,   0,   0.0f,    1.2f,  0.74f, 0,   0, false },
    { "Domino Chain",       0,   2,   0,   0,   0.0f,    1.11f, 0.69f, 2,   0, false },
    { "Coupled Springs",    0,   2,   0,   1,   11.0f,   0.96f, 1.2f,  5,   2, false },
} };

// The row index is the gravity reference. Earth has to stay at index 1 with exactly 9.81f, because
// sceneChoice compares with that value and answers 1.
const std::array<GravityReference, 14> gravityReferences { {
    { "Zero gravity", 0.0f }, { "Earth", 9.81f }, { "Moon", 1.62f }, { "Mars", 3.71f },
    { "Mercury", 3.7f }, { "Venus", 8.87f }, { "Jupiter", 24.79f }, { "Saturn", 10.44f },
    { "Uranus", 8.87f }, { "Neptune", 11.15f }, { "Pluto", 0.62f }, { "Ceres", 0.27f },
    { "Titan", 1.35f }, { "Sun", 274.0f },
} };

SceneChoice sceneChoice (int scene)
{
    SceneChoice choice;
    // A number outside the table, such as -1 or 16, gives a choice without writes.
    if (scene < 0 || scene >= (int) scenePresets.size())
        return choice;

    const auto& row = scenePresets[(size_t) scene];
    auto& w = choice.writes;
    const auto set = [&w] (ParameterIndex parameter, float value) { w.push_back ({ parameter, value }); };
    using namespace param;

    set (shape, (float) row.shape);
    set (ball, (float) row.ball);
    set (wall, (float) row.wall);
    set (field, (float) row.field);
    if (row.field == 0)
    {
        // The exact comparison works because the table uses the same float literal. Free Fall with
        // 9.81f gives 1, while Ricochet with 2.5f gives -1, a custom gravity.
        choice.gravityReference = row.strength == 9.81f ? 1 : -1;
        set (gravity, row.strength);
    }
    else
    {
        // Here gravity is not written and gravityReference keeps its initial value: Orbit, with
        // field 2, writes 6.1 to strength alone.
        set (strength, row.strength);
    }
    set (bounce, row.bounce);
    set (decay, row.decay);
    set (root, (float) row.root);
    set (param::scale, (float) row.scale);
    set (split, row.split ? 1.0f : 0.0f);

    set (fuse, 0.0f); set (splitSpeed, 1.65f); set (cradleMass, 1.0f); set (curveRatio, 1.5f);
    set (portalGain, 1.0f); set (portalAngle, 0.0f); set (laserAngle, 0.0f); set (massGrowth, 0.0f);

    // Positions are read from a default-constructed settings object rather than repeated as
    // numbers, so a changed default there reaches the scenes too.
    const SphereWorldSettings defaults;
    set (portalAX, defaults.portalA.x); set (portalAY, defaults.portalA.y);
    set (sunAX, defaults.suns[0].x); set (sunAY, defaults.suns[0].y);
    set (portalBX, defaults.portalB.x); set (portalBY, defaults.portalB.y);
    set (sunBX, defaults.suns[1].x); set (sunBY, defaults.suns[1].y);
    set (sunCX, defaults.suns[2].x); set (sunCY, defaults.suns[2].y);
    set (sunCWeight, 0.0f);
    set (sunDX, defaults.suns[3].x); set (sunDY, defaults.suns[3].y);
    set (sunDWeight, 0.0f);
    set (sunAWeight, 1.0f);

    set (wallResponse, 0.0f); set (gravitySpin, 0.0f); set (gravitySync, 0.0f); set (autoSlow, 0.0f);

    // The column order must match the values array below, since both are indexed by k. There are
    // three rows, so windZones must not hold more than three zones.
    constexpr ParameterIndex zones[3][6] { { wind, windX, windY, windWidth, windHeight, windDirection },
                                           { windB, windBX, windBY, windBWidth, windBHeight, windBDirection },
                                           { windC, windCX, windCY, windCWidth, windCHeight, windCDirection } };
    for (size_t zone = 0; zone < defaults.windZones.size(); ++zone)
    {
        const auto& z = defaults.windZones[zone];
        // The leading 0 goes to wind, windB and windC, while the other five values put the zone
        // back to its default place, size and direction.
        const float values[6] = { 0.0f, z.x, z.y, z.width, z.height, z.direction };
        for (size_t k = 0; k < 6; ++k)
            set (zones[zone][k], values[k]);
    }

    // Not every starting value is 0: ringGap, the gate registers, the layers and coupling have
    // their own, so these writes cannot become one loop that clears.
    set (vortex, 0.0f); set (polygonRings, 0.0f); set (ringGap, 0.55f); set (quadratic, 0.0f);
    set (buoyancy, 0.0f); set (life, 0.0f); set (ghosts, 0.0f); set (tunnelling, 0.0f);
    set (innerGateRegister, 12.0f); set (middleGateRegister, 24.0f); set (outerGateRegister, 36.0f);
    for (const auto layer : { layerAA, layerAB, layerBB, layerAC, layerBC, layerCC })
        set (layer, 1.0f);
    // A parameter missing from this list keeps whatever value it had before the scene was loaded,
    // so a new one that scenes should reset needs its own write.
    set (growth, 0.0f); set (binary, 0.0f); set (coupling, 3.6f); set (mixedBodies, 0.0f);
    set (angle, 0.0f); set (drag, 0.0f);
    return choice;
}
} // namespace kinetara
