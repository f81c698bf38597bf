// One simulated second (360 ticks) of the busiest Particle Lab scenes with 24 spheres.
// "realTimeFraction" is the share of one core that running the scene in real time takes (0.02 = 2 %).
#include "lab/SphereWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace kinetara;

namespace
{
std::unique_ptr<SphereWorld> crowdedScene (int scene)
{
    SphereWorldSettings s;
    switch (scene)
    {
        case 2: s.shape = 1; s.strength = 3.8f; s.bounce = 1.18f; s.split = true; break;   // Fission
        case 3: s.shape = 3; s.field = 2; s.strength = 6.1f; s.binary = 1.0f; break;       // Orbit
        case 5: s.wall = 2; s.ball = 0; s.bounce = 0.93f; break;                           // Plinko Lab
        case 7: s.shape = 2; s.field = 3; s.strength = 3.7f; break;                        // Charge Lab
        case 13: s.shape = 3; s.strength = 0.0f; s.bounce = 1.2f; s.polygonRings = true; break;   // Escape Arena
        default: break;
    }
    s.fuse = true;
    s.tunnelling = 0.2f;

    auto w = std::make_unique<SphereWorld>();
    w->applySettings (s);
    w->resetScene (scene);
    w->addBarrier ({ -3.0f, 1.2f, -1.0f, 1.6f, 1, 1.0f, 0.0f, 0.0f });
    w->addBarrier ({ 1.0f, 1.4f, 3.0f, 1.0f, 6, 0.7f, 0.0f, 0.0f });
    for (int k = 0; w->sphereCount < SphereWorld::maxSpheres && k < 96; ++k)
        w->addSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                      { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
    return w;
}

void simulatedSecond (benchmark::State& state)
{
    const auto start = crowdedScene ((int) state.range (0));
    auto world = std::make_unique<SphereWorld> (*start);
    int events = 0;

    for (auto _ : state)
    {
        *world = *start;
        for (int t = 0; t < 360; ++t)
            events += world->step().count;
        benchmark::DoNotOptimize (events);
    }

    // Each iteration is one simulated second, so seconds per iteration is the share of real time.
    state.counters["realTimeFraction"] = benchmark::Counter ((double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["eventsPerSecond"] = benchmark::Counter ((double) events / (double) state.iterations());
}
} // namespace

BENCHMARK (simulatedSecond)->ArgName ("scene")->Arg (2)->Arg (3)->Arg (5)->Arg (7)->Arg (13)->Unit (benchmark::kMillisecond);
