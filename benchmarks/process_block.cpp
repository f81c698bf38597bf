// processBlock of 512 samples at 48 kHz in the busiest Particle Lab scene, with 24 spheres and all
// 48 voices sounding. "realTimeFraction" is the share of one core that rendering in real time
// takes (0.05 = 5 %).
#include "BusyLab.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kinetara;
using namespace kinetara::bench;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void render (Processor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midi.clear();
    processor.processBlock (buffer, midi);
}

void processBlockBusiestScene (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<Processor>();
    const int scene = busiestScene();
    processor->setScene (scene);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (32768);
    auto& engine = processor->getSoundEngine();
    render (*processor, buffer, midi);   // the first block loads the scene
    fillSpheres (engine);

    for (auto _ : state)
    {
        state.PauseTiming();
        if (engine.lab().world().sphereCount < SphereWorld::maxSpheres)
            fillSpheres (engine);
        fillVoices (engine);
        state.ResumeTiming();

        render (*processor, buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["scene"] = scene;
    state.counters["realTimeFraction"] = benchmark::Counter ((double) blockSize / rate,
                                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (processBlockBusiestScene)->Unit (benchmark::kMicrosecond)->UseRealTime();
