// processBlock of 512 samples at 48 kHz in the busiest Particle Lab scene, with 24 spheres and all
// 48 voices sounding. "realTimeFraction" is the share of one core that rendering in real time
// takes (0.05 = 5 %).
#include "processor/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void render (Processor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midi.clear();
    processor.processBlock (buffer, midi);
}

// The scene whose two simulated seconds with 24 spheres give the most events.
int busiestScene()
{
    int best = 0;
    int most = -1;
    for (int scene = 0; scene < SphereWorld::sceneCount; ++scene)
    {
        auto world = std::make_unique<SphereWorld>();
        world->resetScene (scene);
        for (int k = 0; world->sphereCount < SphereWorld::maxSpheres && k < 96; ++k)
            world->spawnSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                                { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
        int events = 0;
        for (int tick = 0; tick < 720; ++tick)
            events += world->step().count;
        if (events > most)
        {
            most = events;
            best = scene;
        }
    }
    return best;
}

void fillSpheres (SoundEngine& engine)
{
    for (int k = 0; engine.lab().world().sphereCount < SphereWorld::maxSpheres && k < 96; ++k)
        engine.lab().world().spawnSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                                  { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
}

// Long resonator and piano voices in every free slot.
void fillVoices (SoundEngine& engine)
{
    for (int k = 0; engine.instruments().pool().activeCount() < VoicePool::voiceCount && k < 96; ++k)
    {
        SoundEvent event;
        event.kind = k % 2 == 0 ? 1 : 0;
        event.x = -4.0f + 0.17f * (float) k;
        event.energy = 2.0f;
        event.material = 2;   // steel rings longest
        engine.startVoice (event, 40 + k % 48, 0.8f);
    }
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
