// Performance takes: the busiest Particle Lab block (48 voices, 48 kHz / 512) live and while a
// take records, whose difference is what recording costs ("realTimeFraction" is the share of one
// core that rendering in real time takes: 0.05 = 5 %); and the capture and restore of the whole
// engine with a full history ring, which a take's Record and Replay run inside one block.
#include "BusyLab.h"
#include "sound/SceneSnapshot.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kinetara;
using namespace kinetara::bench;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct BusyProcessor
{
    BusyProcessor()
    {
        processor->setScene (scene);
        processor->prepareToPlay (rate, blockSize);
        midi.ensureSize (32768);
        render();   // the first block loads the scene
        fillSpheres (engine());
    }

    SoundEngine& engine() { return processor->getSoundEngine(); }
    int takeState() const { return processor->getTakeStatus().state.load(); }

    void render()
    {
        midi.clear();
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Spheres and voices topped up, as in the busiest block.
    void refill()
    {
        if (engine().lab().world().sphereCount < SphereWorld::maxSpheres)
            fillSpheres (engine());
        fillVoices (engine());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<Processor> processor = std::make_unique<Processor>();
    int scene = busiestScene();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

void busiestBlock (benchmark::State& state)
{
    const bool recording = state.range (0) != 0;
    BusyProcessor busy;

    for (auto _ : state)
    {
        state.PauseTiming();
        busy.refill();
        // A take holds 300 s; a new one starts (its start captured) outside the timing.
        if (recording && busy.takeState() != TakeStatus::recording)
        {
            busy.processor->postTakeCommand (1);
            busy.render();
        }
        state.ResumeTiming();

        busy.render();
    }

    state.counters["recording"] = busy.takeState() == TakeStatus::recording ? 1 : 0;
    state.counters["realTimeFraction"] = benchmark::Counter ((double) blockSize / rate,
                                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The busiest engine with all 360 worlds of its history ring filled.
struct FullRing : BusyProcessor
{
    FullRing()
    {
        for (int i = 0; i < 8; ++i)
        {
            refill();
            render();
        }
        for (int i = 0; i < WorldHistory::capacity; ++i)
            engine().pushWorldHistory();
        SoundEngine::reserveSnapshot (*snapshot, rate, (int) std::ceil (0.5 * rate));
        engine().captureSnapshot (*snapshot, *ring);
    }

    std::unique_ptr<SceneSnapshot> snapshot = std::make_unique<SceneSnapshot>();
    std::unique_ptr<WorldHistory> ring = std::make_unique<WorldHistory>();
};

void captureScene (benchmark::State& state)
{
    FullRing full;
    for (auto _ : state)
    {
        full.engine().captureSnapshot (*full.snapshot, *full.ring);
        benchmark::DoNotOptimize (full.ring->count);
    }
    state.counters["ringWorlds"] = full.ring->count;
}

void restoreScene (benchmark::State& state)
{
    FullRing full;
    for (auto _ : state)
    {
        full.engine().restoreSnapshot (*full.snapshot, *full.ring);
        benchmark::DoNotOptimize (full.engine().lab().history().count);
    }
    state.counters["ringWorlds"] = full.engine().lab().history().count;
}
} // namespace

BENCHMARK (captureScene)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (restoreScene)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (busiestBlock)->ArgName ("recording")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime();
