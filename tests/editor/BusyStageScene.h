#pragma once

// The Particle Lab at its busiest, shared by the Stage paint benchmark and the frame comparison:
// 24 moving spheres with trails, tethers, vectors and predicted paths, 48 barriers, pegs, water,
// vortex, two suns with Lagrange points, field arrows, fresh event flashes and the event log.

#include "rooms/LabSnapshot.h"

#include <cmath>

namespace kinetara::test
{
inline constexpr double busyFrameMs = 1000.0 / 60.0;
// Frames until the trails hold all they can, also with the Harmonograph's 4 s of fade.
inline constexpr int busyWarmUpFrames = 300;

inline void fillBusyScene (LabSnapshot& s, int scene)
{
    s.clearCounter = 1;
    s.scene = scene;
    s.field = 2;
    s.pegsOn = 1;
    s.buoyancy = 1;
    s.vortex = 1.0f;
    s.sunWeights = { 1.0f, 0.5f, 0.0f, 0.0f };
    s.sunPositions = { { { -0.72f, 0.0f }, { 0.72f, 0.0f }, {}, {} } };
    s.sphereCount = 24;
    for (int i = 0; i < 24; ++i)
    {
        auto& sphere = s.spheres[(size_t) i];
        sphere.id = i + 1;
        sphere.material = i % 5 - 1;
        sphere.spin = 1.0f;
        sphere.vx = 3.0f;
        sphere.vy = -1.0f;
        sphere.tether = i % 4 == 0 ? 1.0f : 0.0f;
        s.vectors[(size_t) i] = { 0.5f, 9.0f };
        s.paths[(size_t) i].pointCount = 24;
        s.paths[(size_t) i].hit = true;
    }
    for (size_t k = LabSnapshot::sphereVectors; k < s.vectors.size(); ++k)
        s.vectors[k] = { 1.0f, 2.0f };
    s.barrierCount = 48;
    for (int j = 0; j < 48; ++j)
        s.barriers[(size_t) j] = { -4.0f + 0.16f * (float) j, 2.0f, -3.8f + 0.16f * (float) j, 2.5f, j % 7, 1.0f, 0.05f, 0.0f };
    s.soundedNoteCounter = 5;
    for (int n = 1; n <= 5; ++n)
        s.soundedNotes[(size_t) n] = { 0.0f, 0.0f, 1.0f, 1, n, 60 + n, -1, -1, 0 };
}

inline void moveBusyScene (LabSnapshot& s, int frame)
{
    for (int i = 0; i < 24; ++i)
    {
        const float a = 0.05f * (float) frame + 0.26f * (float) i;
        auto& sphere = s.spheres[(size_t) i];
        sphere.x = 3.2f * std::cos (a) * (0.4f + 0.025f * (float) i);
        sphere.y = 2.2f * std::sin (a) * (0.4f + 0.025f * (float) i);
        sphere.pivotX = sphere.x * 0.5f;
        sphere.pivotY = -2.0f;
        sphere.rotation = a;
        auto& path = s.paths[(size_t) i];
        for (int k = 0; k < path.pointCount; ++k)
            path.points[(size_t) k] = { sphere.x + 0.05f * (float) k, sphere.y + 0.02f * (float) k };
    }
    // Two events a frame keep all 32 flashes alive, a third of them wall and barrier contacts.
    for (int e = 0; e < 2; ++e)
    {
        const auto n = ++s.eventCounter;
        s.events[(size_t) (n % 32)] = { std::sin ((float) n) * 4.0f, std::cos ((float) n) * 2.5f, 0.8f, (int) (n % 6),
                                        (std::int64_t) n, -1, n % 3 == 0 ? 1 : -1, n % 3 == 1 ? (int) (n % 48) : -1, 0 };
    }
    for (size_t k = 0; k < s.gateAngles.size(); ++k)
        s.gateAngles[k] = 0.01f * (float) frame * (float) (k + 1);
}
} // namespace kinetara::test
