#pragma once

// The Wave Tank at its busiest, shared by the Tank's paint tests and benchmark: a surface that
// moves every frame, drawn walls and the double slit, four pickups, a moving source, 12 falling
// spheres, 156 plate grains, 32 fresh tank events, and a full pickup history with markers.

#include "rooms/LabSnapshot.h"

#include <cmath>

namespace kinetara::test
{
inline constexpr double tankFrameMs = 1000.0 / 60.0;

// The surface of frame `frame`: two travelling ripples, new heights every frame.
inline void moveBusyTank (LabSnapshot& s, int frame)
{
    const float t = (float) frame * 0.05f;
    for (int row = 0; row < WaveTank::rows; ++row)
        for (int column = 0; column < WaveTank::columns; ++column)
        {
            const auto c = WaveTank::cellCentre (column, row);
            const float r1 = std::hypot (c.x + 1.5f, c.y - 0.4f), r2 = std::hypot (c.x - 1.8f, c.y + 0.6f);
            s.tank.heights[(size_t) (row * WaveTank::columns + column)] =
                0.45f * std::sin (4.0f * r1 - 3.0f * t) / (1.0f + r1) + 0.35f * std::cos (5.0f * r2 - 2.0f * t) / (1.0f + r2);
        }
    // Every frame brings one more event; the ring keeps the newest 32 of them fresh.
    s.eventCounter += 1;
    auto& e = s.events[(size_t) (s.eventCounter % LabSnapshot::logSize)];
    e = { -2.0f + 0.13f * (float) (s.eventCounter % 32), 0.09f * (float) (s.eventCounter % 17) - 1.0f, 0.6f,
          17 + (std::int32_t) (s.eventCounter % 4), (std::int64_t) s.eventCounter, -1, -1, -1, 0 };
}

inline void fillBusyTank (LabSnapshot& s)
{
    s.clearCounter = 1;
    s.waveTankActive = 1;
    s.tank.outline = 2;
    s.tank.experiment = 2;
    s.slitWidth = 1.0f;
    s.tank.pickupMask = 15;
    s.tank.pickupLevels = { 0.2f, -0.1f, 0.05f, 0.3f };
    for (int column = 8; column < 20; ++column)
        s.tank.wallMask[(size_t) (6 * WaveTank::columns + column)] = 1;
    s.movingSourcePresent = 1;
    s.movingSource = { -2.5f, 1.2f };
    for (int i = 0; i < LabSnapshot::fallingSpheres; ++i)
    {
        s.fallingHeights[(size_t) i] = 0.4f + 0.2f * (float) i;
        s.fallingPositions[(size_t) i] = { -3.3f + 0.6f * (float) i, 0.8f * std::sin ((float) i) };
    }
    s.grains.grainCount = TankGrains::capacity;
    for (int i = 0; i < TankGrains::capacity; ++i)
        s.grains.grains[(size_t) i] = { 4.0f * std::sin ((float) i * 1.7f), 2.5f * std::cos ((float) i * 0.9f), i % 12 };
    s.grains.settledCount = 13;
    s.eventCounter = 0;
    for (int frame = 0; frame < 40; ++frame)
        moveBusyTank (s, frame);
}

// 577 samples of all four pickups with events on every tenth.
inline void fillBusyHistory (PickupHistory& h)
{
    for (int n = 0; n < 2 * PickupHistory::capacity; ++n)
    {
        const float t = (float) n / 72.0f;
        if (n % 10 == 0)
            h.noteEvent (17 + n / 10 % 4);
        h.write ({ 0.3f * std::sin (6.0f * t), 0.2f * std::cos (5.0f * t), 0.1f * std::sin (9.0f * t), -0.25f * std::sin (3.0f * t) });
    }
}
} // namespace kinetara::test
