// processBlock of one 8192-sample block carrying N host MIDI events (note-ons and note-offs spread
// over the block), built in time order as a host builds it. The time per event stays flat as N
// grows when a block's MIDI is handled in linear time.
#include "core/MidiInOrder.h"
#include "processor/Processor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 8192;

void fill (juce::MidiBuffer& midi, int events)
{
    midi.clear();
    int last = 0;
    for (int i = 0; i < events; ++i)
    {
        const int note = 36 + i / 2 % 60;
        const juce::uint8 data[3] { (juce::uint8) (i % 2 == 0 ? 0x90 : 0x80), (juce::uint8) note, (juce::uint8) (i % 2 == 0 ? 100 : 0) };
        addMidiInOrder (midi, last, data, 3, (int) ((juce::int64) i * blockSize / events));
    }
}

void processBlockDenseMidi (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto events = (int) state.range (0);

    for (auto _ : state)
    {
        state.PauseTiming();
        fill (midi, events);
        state.ResumeTiming();
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["events"] = events;
    state.counters["perEvent"] = benchmark::Counter ((double) events, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

// Filling the block alone: what a host tool pays before the plug-in sees it.
void fillDenseMidi (benchmark::State& state)
{
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        fill (midi, (int) state.range (0));
        benchmark::DoNotOptimize (midi.data.begin());
    }
}
} // namespace

BENCHMARK (processBlockDenseMidi)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (fillDenseMidi)->Arg (1000)->Arg (10000)->Unit (benchmark::kMicrosecond);
