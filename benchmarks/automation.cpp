// One host block of 512 samples through the automation queue: collecting the points, building the
// live queue and splitting the block into pieces, with and without 16 points on 16 parameters.

#include "processor/Automation.h"
#include "support/FakeAutomationTargets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int blockLength = 512;
constexpr int registered = 2019;
constexpr int automated = 16;

// The registry's size, all parameters continuous or all discrete.
struct Targets final : kinetara::test::FakeAutomationTargets
{
    explicit Targets (bool discrete)
    {
        for (int i = 0; i < registered; ++i)
        {
            const juce::ParameterID id { "p" + juce::String (i), 1 };
            if (discrete)
                add (std::make_unique<juce::AudioParameterChoice> (id, "p", juce::StringArray { "a", "b", "c", "d" }, 0), 0.5f);
            else
                add (std::make_unique<juce::AudioParameterFloat> (id, "p", juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f, 0.5f), 0.5f), 0.5f);
        }
    }
};

// Parameters 0, 126, 252, ... each get one point, spread over the block.
void runBlock (benchmark::State& state, bool withPoints, bool discrete)
{
    Targets targets (discrete);
    kinetara::HostAutomation automation (targets, targets.automationCount());
    int pieces = 0;

    for (auto _ : state)
    {
        automation.beginAutomationBlock (blockLength);

        if (withPoints)
            for (int k = 0; k < automated; ++k)
                automation.addAutomationPoint (*targets.parameters[(std::size_t) (k * (registered / automated))],
                                               (k + 1) * (blockLength / automated) - 1, 1.0f);

        automation.buildLiveQueue();
        pieces = 0;
        automation.forEachPiece (automation.liveQueue(), 0, blockLength, [&] (int, int, bool) { ++pieces; });
        automation.endAutomationBlock();
        benchmark::DoNotOptimize (targets.snapshot.data());
    }

    state.counters["pieces"] = pieces;
}

void BM_BlockWithoutPoints (benchmark::State& state) { runBlock (state, false, false); }
void BM_BlockWith16RampPoints (benchmark::State& state) { runBlock (state, true, false); }
void BM_BlockWith16StepPoints (benchmark::State& state) { runBlock (state, true, true); }
} // namespace

BENCHMARK (BM_BlockWithoutPoints);
BENCHMARK (BM_BlockWith16RampPoints);
BENCHMARK (BM_BlockWith16StepPoints);
