// One frame of the experiment view, for every panel of the panel table: the next model handed
// over, then a paint, after 5 s of its room's ticks handed over at the editor's 60 Hz
// (tests/experiment_view/ViewFixture.h: room 5 released once, so its whole curves glow; room 10 at
// 35 sweeps/s with the field cycling, 175 sweeps on its loop), so that the recorders' work counts
// with the paint. `panel/N` paints a view of 1184 x 740; `panel_in_editor/N/window:W` the view at
// the size the editor gives it in its default (1184 x 740) and its largest (1610 x 1000) window.
// A panel should stay below 2 ms in the default window and 2.8 ms in the largest.

#include "../tests/experiment_view/ViewFixture.h"
#include "FrameTiming.h"
#include "editor/EditorGeometry.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kinetara;
using namespace kinetara::test;

// Rooms whose recorder rebuilds on a change do that change before each timed paint, so that the
// rebuild is in the frame: room 14 moves a charge, room 20 changes the temperature, room 23
// drags the source (57,600 mappings); room 21 rewrites its image on every update anyway.
void changeBeforeFrame (LabModel& model, long frame)
{
    const float step = frame % 2 == 0 ? 0.01f : -0.01f;
    if (model.room == ElectricRoom::index)
        model.section<ElectricRoom>().parameters.charges[0].x += step;
    if (model.room == BlackbodyRoom::index)
        model.section<BlackbodyRoom>().parameters.temperature += 100.0f * step;
    if (model.room == GravlensRoom::index)
        model.section<GravlensRoom>().parameters.sourceX += step;
}

void paintFrames (benchmark::State& state, int room, juce::Point<int> size)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    auto view = makeExperimentView (link);
    view->setSize (size.x, size.y);

    RoomRun run (room);
    auto snapshot = std::make_unique<LabSnapshot>();
    double now = 1.0e6;
    // Rooms 39 and 42 fill their whole trace rings first.
    const int warmUpFrames = room == JunctionRoom::index ? 4096 : (room == EchoRoom::index ? 1500 : 5 * snapshotsPerSecond);
    for (int frame = 0; frame < warmUpFrames; ++frame, now += 1000.0 / snapshotsPerSecond)
    {
        run.advance (roomTicksPerSecond / snapshotsPerSecond);
        snapshot->labModel = run.model;
        view->updateAt (*snapshot, now);
    }

    juce::Image image (juce::Image::ARGB, size.x, size.y, true);
    // The first paint loads the fonts, once per editor.
    {
        juce::Graphics g (image);
        view->paintAt (g, now);
    }
    // Each frame takes the next snapshot first, so a recorder that rebuilds on new inputs (room
    // 15's image while it sweeps, room 16's curve while its barrier moves, room 14's field map
    // after a charge moved) works in the frame; the room's own ticks stay outside it.
    long frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        run.advance (roomTicksPerSecond / snapshotsPerSecond);
        changeBeforeFrame (run.model, frame++);
        snapshot->labModel = run.model;
        now += 1000.0 / snapshotsPerSecond;
        state.ResumeTiming();
        view->updateAt (*snapshot, now);
        juce::Graphics g (image);
        view->paintAt (g, now);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

void panelPaint (benchmark::State& state)
{
    paintFrames (state, (int) state.range (0), { panelWidth, panelHeight });
}

// The experiment view's bounds in an editor window of the given width (the default and the
// largest window, each with its default guide).
juce::Point<int> viewSizeInWindow (int windowWidth)
{
    geometry::EditorView window;
    window.width = windowWidth;
    window.height = windowWidth == maximumEditorWidth ? maximumEditorHeight : 740;
    window.laboratory = geometry::Laboratory::experiments;
    window.guideOpen = geometry::guideOpensByDefault (windowWidth);
    const auto bounds = geometry::editorGeometry (window).mainView;
    return { bounds.getWidth(), bounds.getHeight() };
}

void panelInEditor (benchmark::State& state)
{
    paintFrames (state, (int) state.range (0), viewSizeInWindow ((int) state.range (1)));
}

void everyPanel (benchmark::internal::Benchmark* b)
{
    for (const auto* row : panelRows())
        b->Arg (row->room);
}

void everyPanelInBothWindows (benchmark::internal::Benchmark* b)
{
    for (const auto* row : panelRows())
        for (const int width : { 1184, maximumEditorWidth })
            b->Args ({ row->room, width });
}
} // namespace

BENCHMARK (panelPaint)->Name ("panel")->Apply (everyPanel)->ArgName ("")->Apply (kinetara::bench::perFrame);
BENCHMARK (panelInEditor)->Name ("panel_in_editor")->Apply (everyPanelInBothWindows)->ArgNames ({ "", "window" })
    ->Apply (kinetara::bench::perFrame);
