// One editor frame: the sync tick with a newly published snapshot to take, then a full paint of the
// window into an image, at the default and the largest window size. A 60 Hz frame has 16.7 ms.

#include "editor/Editor.h"
#include "processor/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
void editorFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));

    auto& engine = processor.getSoundEngine();
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        engine.editPublishedSnapshot ([] (kinetara::LabSnapshot&, kinetara::PickupHistory&) {});
        editor.syncWithProcessor();
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}
} // namespace

BENCHMARK (editorFrame)->Args ({ 1184, 740 })->Args ({ 1610, 1000 })->Unit (benchmark::kMillisecond);
