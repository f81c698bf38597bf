#include "sound/SoundEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kinetara;

namespace
{
// One end of block on the audio thread (fill the working snapshot, hand it over under the lock)
// and the editor tick that copies it out.
void publishAndPull (benchmark::State& state, bool waveTank, bool sphereDetail)
{
    auto engine = std::make_unique<SoundEngine>();
    auto editorCopy = std::make_unique<LabSnapshot>();
    auto editorPickups = std::make_unique<PickupHistory>();

    engine->resetSimulation();
    for (int i = 0; i < SphereWorld::maxSpheres; ++i)
        engine->lab().world().spawnSphere ({ -3.0f + 0.25f * (float) i, -1.0f + 0.08f * (float) i }, { 1.0f, 0.5f }, -1, 0.2f);
    engine->controlStep().overrideArea ({ false, false, waveTank });
    engine->showSphereDetail (sphereDetail);

    std::int64_t seen = 0, seenPickups = 0;
    int pickups = 0;
    for (auto _ : state)
    {
        engine->changes().sceneDirty = true;
        engine->publishSnapshot();
        engine->pullLabSnapshot (*editorCopy, &seen);
        if (waveTank)
            engine->pullPickupHistory (*editorPickups, pickups, seenPickups);
        benchmark::DoNotOptimize (editorCopy->sphereCount);
    }

    // Working to published, then published to the editor's copy.
    const auto perPublish = 2 * sizeof (LabSnapshot) + (waveTank ? 2 * sizeof (PickupHistory) : 0);
    state.counters["bytesCopied"] = (double) perPublish;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) perPublish);
}
} // namespace

BENCHMARK_CAPTURE (publishAndPull, particleLab, false, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (publishAndPull, particleLabWithSphereDetail, false, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (publishAndPull, waveTank, true, false)->Unit (benchmark::kMicrosecond);
