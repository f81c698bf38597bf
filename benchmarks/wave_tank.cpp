// One simulated second of the Wave Tank as the sound engine runs it: 72 tank ticks with their pickup
// and grain update, and 4,800 listening steps with the pickup activity. Real time is 1 s per
// iteration, so the reported time per iteration is the share of one core (target below 10 ms, 1 %).
#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

#include <benchmark/benchmark.h>

#include <memory>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace
{
using kinetara::TankGrains;
using kinetara::WaveTank;

// The audio thread runs under a denormal guard (flush to zero, denormals are zero); a decaying
// surface would otherwise spend most of its time on subnormal arithmetic.
void guardDenormals()
{
#if defined(__SSE__)
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif
}

constexpr float dropSpots[][2] = { { -2.4f, 0.0f }, { -2.4f, 1.0f }, { 2.0f, -0.8f }, { -1.0f, -1.6f },
                                   { 1.5f, 1.4f }, { -3.2f, -0.5f }, { 3.0f, 0.3f }, { -0.8f, 1.8f } };

struct Rig
{
    std::unique_ptr<WaveTank> tank = std::make_unique<WaveTank>();
    std::unique_ptr<TankGrains> grains = std::make_unique<TankGrains>();
    int nextDrop = 0;

    Rig (int experiment, float dispersion)
    {
        guardDenormals();
        tank->plateFrequency = 150.0f;
        tank->configure (2, 2, 0.71f, 0.18f, experiment, 1.0f, dispersion);
        tank->setPickups (tank->pickups, 15u);
        // Eight excitations alive at once: every drop field runs.
        for (int i = 0; i < WaveTank::dropFieldSlots; ++i)
            drop (i % 4);
    }

    void drop (int type)
    {
        const auto* spot = dropSpots[nextDrop++ % 8];
        tank->dropAt ({ spot[0], spot[1] }, type, 1.0f);
    }

    void simulatedSecond (bool plate)
    {
        // One new excitation a second keeps all eight drop fields running (each lives 12 s).
        drop (nextDrop % 4);
        const std::array<int, 4> notes { 64, 76, 68, 72 };
        int listening = 0;
        for (int t = 0; t < WaveTank::ticksPerSecond; ++t)
        {
            benchmark::DoNotOptimize (tank->step (plate, 1.0f));
            benchmark::DoNotOptimize (grains->update (*tank, plate, true, 0.043f, notes));

            const int due = (t + 1) * WaveTank::listeningStepsPerSecond / WaveTank::ticksPerSecond;
            for (; listening < due; ++listening)
            {
                benchmark::DoNotOptimize (tank->readPickups());
                for (int p = 0; p < WaveTank::pickupCount; ++p)
                    benchmark::DoNotOptimize (tank->pickupActivity (p));
            }
        }
    }
};

void BM_WaveTankSimulatedSecond (benchmark::State& state)
{
    const auto experiment = (int) state.range (0);
    const float dispersion = (float) state.range (1) / 100.0f;
    Rig rig (experiment, dispersion);
    for (auto _ : state)
        rig.simulatedSecond (experiment == WaveTank::chladniPlate);
    state.counters["openCells"] = rig.tank->openCellCount;
}

// Experiments 0..5 on the Ellipse; the open tank with full dispersion is the busiest.
BENCHMARK (BM_WaveTankSimulatedSecond)
    ->ArgNames ({ "experiment", "dispersion%" })
    ->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 3, 0 })->Args ({ 4, 0 })->Args ({ 5, 0 })
    ->Args ({ 0, 100 })
    ->Unit (benchmark::kMillisecond);

// One tank tick with all eight drop fields running and the detectors at work.
void BM_WaveTankTick (benchmark::State& state)
{
    Rig rig (0, 0.0f);
    int tick = 0;
    for (auto _ : state)
    {
        if (++tick % WaveTank::ticksPerSecond == 0)
            rig.drop (tick % 4);
        benchmark::DoNotOptimize (rig.tank->step (false, 1.0f));
    }
}
BENCHMARK (BM_WaveTankTick)->Unit (benchmark::kMicrosecond);

void BM_WaveTankListeningStep (benchmark::State& state)
{
    Rig rig (0, 0.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (rig.tank->readPickups());
}
BENCHMARK (BM_WaveTankListeningStep)->Unit (benchmark::kMicrosecond);
} // namespace
