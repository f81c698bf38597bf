// processBlock of 512 samples at 48 kHz in the Sound Waves area. SoundWavesBlock/<type>: the
// waveguide at its busiest (Listen, five held keys, both panels, repeated bounces, a pulse in every
// block) through effect type 0..21. SoundWavesSumBlock: the five layers summed with five held
// keys. "realTimeFraction" is the share of one core that rendering in real time takes.
#include "processor/Processor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void runSoundWaves (benchmark::State& state, bool guide, int effectType)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<Processor>();
    for (const auto& [id, value] : { std::pair { "soundWavesActive", 1.0f }, std::pair { "soundListen", 1.0f },
                                     std::pair { "soundGuide", guide ? 1.0f : 0.0f }, std::pair { "soundMultiReflect", 1.0f },
                                     std::pair { "soundObstacleA", 0.3f }, std::pair { "soundObstacleB", 0.8f },
                                     std::pair { "guideFxType", (float) std::min (effectType, 8) },
                                     std::pair { "guideFxAdditional", (float) std::max (effectType - 8, 0) } })
        processor->setParameterById (id, value);
    for (const char* on : { "soundBOn", "soundCOn", "soundDOn", "soundEOn" })
        processor->setParameterById (on, 1.0f);
    processor->setParameterById ("soundCShape", 1.0f);
    processor->setParameterById ("soundDShape", 5.0f);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (32768);
    for (int k = 0; k < 5; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 5 * k, 0.8f), k);
    processor->processBlock (buffer, midi);

    UiCommand pulse;
    pulse.type = UiCommandType::guidePulse;
    for (auto _ : state)
    {
        midi.clear();
        processor->postUiCommand (pulse);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realTimeFraction"] = benchmark::Counter ((double) blockSize / rate,
                                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void soundWavesBlock (benchmark::State& state) { runSoundWaves (state, true, (int) state.range (0)); }
void soundWavesSumBlock (benchmark::State& state) { runSoundWaves (state, false, 0); }
} // namespace

BENCHMARK (soundWavesBlock)->Name ("SoundWavesBlock")->DenseRange (0, 21)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (soundWavesSumBlock)->Name ("SoundWavesSumBlock")->Unit (benchmark::kMicrosecond)->UseRealTime();
