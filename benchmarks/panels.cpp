// One paint of the experiment view at the large window size, for every panel of the panel table,
// after 5 s of its room's ticks handed over at the editor's 60 Hz (tests/experiment_view/
// ViewFixture.h: room 5 released once, so its whole curves glow; room 10 at 35 sweeps/s with
// the field cycling, 175 sweeps on its loop). Each frame hands the last model over again, so that
// the recorders' work counts with the paint. A frame has 16.7 ms; a panel should stay below 4 ms
// of it.

#include "../tests/experiment_view/ViewFixture.h"
#include "FrameTiming.h"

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

void panelPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    auto view = makeExperimentView (link);
    view->setBounds (0, 0, panelWidth, panelHeight);

    const int room = (int) state.range (0);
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

    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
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

void everyPanel (benchmark::internal::Benchmark* b)
{
    for (const auto* row : panelRows())
        b->Arg (row->room);
}
} // namespace

BENCHMARK (panelPaint)->Name ("panel")->Apply (everyPanel)->ArgName ("")->Apply (kinetara::bench::perFrame);
