#pragma once

#include "experiment_view/HistoryRing.h"
#include "rooms/TunnelingRoom.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 4's trails: one ring per trajectory, appended together so they share index and count.
struct LorenzTrails
{
    static constexpr int capacity = 900;
    using Point = std::array<double, 3>;

    HistoryRing<Point, capacity> a, b;
    std::int64_t restarts = -1;   // the room's restart counter at the last sample
    std::int64_t steps = 0;       // the room's clock at the last sample
};

// Room 6: one probe state of its trail.
struct ProbeTrailSample
{
    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0;
};

// Room 10's loop: the applied field and the magnetization at each sweep.
struct FieldMagnetisation
{
    float field = 0.0f;
    float magnetisation = 0.0f;
};

// Room 16: the solution at the set energy with its wave across -4.4..4.4 nm, and the
// transmission over the whole energy axis, for the parameters in `key`.
struct TunnelingCurves
{
    static constexpr int waveSamples = 360, curvePoints = 480;

    TunnelingRoom::Parameters key {};
    TunnelingRoom::Solution solution {};   // no regions: nothing solved yet
    std::array<TunnelingRoom::Complex, waveSamples> wave {};
    std::array<double, curvePoints> curve {};
};

// Room 18: one sample of the coil's trace, in s, mV and mA.
struct FaradayTraceSample
{
    double time = 0.0, voltage = 0.0, current = 0.0;
};

// What the panels record from successive room models, one member per room that keeps any, with
// the room inputs a ring compares against at its next sample. Kept apart from the view: the rings
// are large.
struct PanelHistories
{
    LorenzTrails lorenzTrails;

    // Room 6: the probe's recent states, cleared by a new launch or a clock that went back.
    HistoryRing<ProbeTrailSample, 960> probeTrail;
    std::int64_t probeTrailSteps = 0;
    std::int64_t probeTrailLaunches = 0;

    CountedHistory<FieldMagnetisation, 320> ising;

    TunnelingCurves tunneling;

    // Room 18: the last 320 steps' voltage and current, cleared by a release or a restart.
    CountedHistory<FaradayTraceSample, 320> faradayTrace;
};
} // namespace kinetara
