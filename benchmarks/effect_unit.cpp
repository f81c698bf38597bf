/*
 * Times every effect type on its own, sending the same precomputed sine block through one
 * EffectUnit set up before the timed loop.
 */
#include "parameters/ParameterTables.h"
#include "sound/EffectUnit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace kinetara;

namespace
{
// One 512-sample block of the waveguide's microphone signal through one effect type at its
// default controls, fully wet.
void effectBlock (benchmark::State& state)
{
    const int type = (int) state.range (0);
    std::array<float, 4> controls {};
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i] = effectTypes[(size_t) type].controls[i].defaultValue;

    EffectUnit unit;
    unit.allocate (48000.0);
    unit.configure (type, 1.0f, controls);

    // 512 samples at 220 Hz hold about 2.35 cycles, so the phase jumps where the block repeats.
    std::vector<float> block (512);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0.3f * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * (double) i / 48000.0);

    float sum = 0.0f;
    for (auto _ : state)
    {
        for (float x : block)
            sum += unit.processSample (x);
        // Keeps the summed output observable, so the compiler can't drop the processing.
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) block.size());
    state.SetLabel (effectTypes[(size_t) type].name);
}
} // namespace

// DenseRange includes its upper end, hence the - 1.
BENCHMARK (effectBlock)->DenseRange (0, effectTypeCount - 1)->Unit (benchmark::kMicrosecond);
