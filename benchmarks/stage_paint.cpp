// One Particle Lab frame in its busiest form (tests/editor/BusyStageScene.h), taken from a new
// snapshot and painted into an image, for every scene at the large window size and for one scene at
// the smallest, then for every scene at the Stage's size in the default and the largest editor
// window, with the guide open (as it opens) and hidden; each in one pass (bands 0) and as the
// editor draws it (bands 1: a heavy frame in halves on two threads). The Stage's clock advances
// one 60 Hz frame per iteration, as in the editor, so trails hold what they hold on screen. A frame
// has 16.7 ms; the Stage should stay below 3 ms of it, all threads counted. The Harmonograph
// (scene 9) keeps 4 s of trail. stageRepainted shows a scene as a host runs it, without vectors,
// barriers or the log, each frame asking for what moved and painting only that, as the window does.

#include "../tests/editor/BusyStageScene.h"
#include "FrameTiming.h"
#include "editor/EditorGeometry.h"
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
    stage->parallelPaint = state.range (3) != 0;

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
        kinetara::bench::WindowPaint paint (image);
        stage->paintAt (paint.g, now);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

void stageRepainted (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::ProcessorViewLink link { processor };
    auto stage = kinetara::makeStage (link);
    stage->setBounds (0, 0, (int) state.range (0), (int) state.range (1));

    auto snapshot = std::make_unique<LabSnapshot>();
    fillBusyScene (*snapshot, (int) state.range (2));
    snapshot->barrierCount = 0;
    int frame = 0;
    double now = 1.0e6;
    juce::Image screen (juce::Image::RGB, stage->getWidth(), stage->getHeight(), true);
    const auto show = [&]
    {
        moveBusyScene (*snapshot, frame++);
        now += busyFrameMs;
        stage->updateAt (*snapshot, now);
        const auto asked = stage->repaintChangedAt (now);
        for (const auto& r : asked)
            screen.clear (r);
        kinetara::bench::WindowPaint paint (screen, asked);
        stage->paintAt (paint.g, now);
    };
    for (int k = 0; k < busyWarmUpFrames; ++k)
        show();
    for (auto _ : state)
    {
        show();
        benchmark::DoNotOptimize (screen.getPixelAt (1, 1));
    }
}

void everyScene (benchmark::internal::Benchmark* b)
{
    for (int bands = 0; bands < 2; ++bands)
    {
        b->Args ({ 860, 560, 13, bands });
        for (int scene = 0; scene < 16; ++scene)
            b->Args ({ 1200, 780, scene, bands });
    }
}

void inTheEditor (benchmark::internal::Benchmark* b)
{
    for (const auto& [width, height] : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
        for (const bool guide : { true, false })
        {
            kinetara::geometry::EditorView view;
            view.width = width;
            view.height = height;
            view.guideOpen = guide;
            const auto stage = kinetara::geometry::editorGeometry (view).mainView;
            for (int bands = 0; bands < 2; ++bands)
                for (int scene = 0; scene < 16; ++scene)
                    b->Args ({ stage.getWidth(), stage.getHeight(), scene, bands });
        }
}

// The scenes whose moving parts cover the most of the chamber, in the default and the largest window.
void asTheHostRuns (benchmark::internal::Benchmark* b)
{
    for (const auto& [width, height] : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
    {
        kinetara::geometry::EditorView view;
        view.width = width;
        view.height = height;
        const auto stage = kinetara::geometry::editorGeometry (view).mainView;
        for (const int scene : { 2, 5, 7, 8, 13, 14 })
            b->Args ({ stage.getWidth(), stage.getHeight(), scene });
    }
}
} // namespace

BENCHMARK (stagePaint)
    ->Apply (everyScene)
    ->ArgNames ({ "width", "height", "scene", "bands" })
    ->Apply (kinetara::bench::perFrame);

BENCHMARK (stagePaint)
    ->Name ("stageInEditor")
    ->Apply (inTheEditor)
    ->ArgNames ({ "width", "height", "scene", "bands" })
    ->Apply (kinetara::bench::perFrame);

BENCHMARK (stageRepainted)
    ->Apply (asTheHostRuns)
    ->ArgNames ({ "width", "height", "scene" })
    ->Apply (kinetara::bench::perFrame);
