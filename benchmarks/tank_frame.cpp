// One editor frame on the Wave Tank with "Measure" on: the sync tick with a newly published
// snapshot whose heights and pickup readings moved, then a full paint of the window (the Tank, the
// wave scope and the column) into an image at the default and the largest window size. Target: below 4 ms.

#include "FrameTiming.h"
#include "WaveTankEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void tankFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));
    if (! kinetara::bench::openMeasuredWaveTank (processor, editor))
    {
        state.SkipWithError ("no \"Measure\" toggle in the Wave Tank");
        return;
    }

    auto& engine = processor.getSoundEngine();
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    int frame = 0;

    for (auto _ : state)
    {
        ++frame;
        engine.editPublishedSnapshot ([frame] (kinetara::LabSnapshot& s, kinetara::PickupHistory& pickups)
        {
            s.waveTankActive = 1;
            s.tank.pickupMask = 15;
            for (size_t k = 0; k < s.tank.heights.size(); ++k)
                s.tank.heights[k] = 0.4f * std::sin (0.21f * (float) k + 0.1f * (float) frame);
            for (int n = 0; n < 8; ++n)
                pickups.write ({ std::sin (0.3f * (float) (frame + n)), 0.2f, -0.3f, 0.1f });
        });
        editor.syncWithProcessor();
        kinetara::bench::WindowPaint paint (image);
        editor.paintEntireComponent (paint.g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}
} // namespace

BENCHMARK (tankFrame)->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
