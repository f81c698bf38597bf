// One Particle Lab frame in its busiest form (tests/editor/BusyStageScene.h), taken from a new
// snapshot and painted into an image, for every scene at the large window size and for one scene at
// the smallest. The Stage's clock advances one 60 Hz frame per iteration, as in the editor, so
// trails hold what they hold on screen. A frame has 16.7 ms; the Stage should stay below 3 ms of
// it. The Harmonograph (scene 9) keeps 4 s of trail.

#include "../tests/editor/BusyStageScene.h"
#include "FrameTiming.h"
#include "editor/ProcessorViewLink.h"
#include "processor/Processor.h"
#include "views/Stage.h"

#include <benchmark/benchmark.h>

namespace
{
using kinetara::LabSnapshot;
using namespace kinetara::test;

void stagePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::ProcessorViewLink link { processor };
    auto stage = kinetara::makeStage (link);
    stage->setBounds (0, 0, (int) state.range (0), (int) state.range (1));
    stage->showVectors = true;
    stage->showLog = true;

    auto snapshot = std::make_unique<LabSnapshot>();
    fillBusyScene (*snapshot, (int) state.range (2));
    int frame = 0;
    double now = 1.0e6;
    for (; frame < busyWarmUpFrames; ++frame, now += busyFrameMs)
    {
        moveBusyScene (*snapshot, frame);
        stage->updateAt (*snapshot, now);
    }

    juce::Image image (juce::Image::ARGB, stage->getWidth(), stage->getHeight(), true);
    // The first frame loads the fonts and builds the cached layers, once per editor.
    {
        juce::Graphics g (image);
        stage->paintAt (g, now);
    }
    for (auto _ : state)
    {
        moveBusyScene (*snapshot, frame++);
        now += busyFrameMs;
        stage->updateAt (*snapshot, now);
        juce::Graphics g (image);
        stage->paintAt (g, now);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

void everyScene (benchmark::internal::Benchmark* b)
{
    b->Args ({ 860, 560, 13 });
    for (int scene = 0; scene < 16; ++scene)
        b->Args ({ 1200, 780, scene });
}
} // namespace

BENCHMARK (stagePaint)
    ->Apply (everyScene)
    ->ArgNames ({ "width", "height", "scene" })
    ->Apply (kinetara::bench::perFrame);
