#include "processor/ScenePresets.h"

namespace kinetara
{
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

const std::array<GravityReference, 14> gravityReferences { {
    { "Zero gravity", 0.0f }, { "Earth", 9.81f }, { "Moon", 1.62f }, { "Mars", 3.71f },
    { "Mercury", 3.7f }, { "Venus", 8.87f }, { "Jupiter", 24.79f }, { "Saturn", 10.44f },
    { "Uranus", 8.87f }, { "Neptune", 11.15f }, { "Pluto", 0.62f }, { "Ceres", 0.27f },
    { "Titan", 1.35f }, { "Sun", 274.0f },
} };
} // namespace kinetara
