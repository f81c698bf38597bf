// One Wave Tank frame in its busiest forms at the editor's default size (1184 x 740), the Tank in
// the editor's view area and the WaveScope in the strip "Measure" takes from its bottom:
// - planar: heights that change every frame (so the field picture is made again), contours,
//   32 fresh event rings, 12 falling spheres, four pickups, a moving source and the oscillators;
// - beads: every bead of the ellipse with its shadow, and the 156 plate grains;
// - scope: four traces over 8 s with event markers and the hover readout.
// Then the busiest experiment with grains, the plate, planar and in beads, at the Tank's and the
// scope's boxes with "Measure" on in both window sizes: update and paint, wall and CPU per frame.
// A 60 Hz frame has 16.7 ms; each of these should stay below 4 ms of it.

#include "../tests/editor/BusyTankScene.h"
#include "FrameTiming.h"
#include "WaveTankEditor.h"
#include "editor/ProcessorViewLink.h"
#include "views/Tank.h"
#include "views/WaveScope.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace
{
using namespace kinetara;
using namespace kinetara::test;

// The editor's view area at 1184 x 740, and the scope strip cut from its bottom.
struct ViewBoxes
{
    juce::Rectangle<int> tank, scope;
};

ViewBoxes editorViewBoxes (Processor& processor)
{
    Editor editor (processor);
    editor.setSize (1184, 740);
    juce::Rectangle<int> view;
    for (auto* child : editor.getChildren())
        if (child->getName() == "Interactive simulation")
            view = child->getBounds();
    auto tank = view;
    const auto scope = tank.removeFromBottom (juce::jlimit (176, 212, view.getHeight() / 3));
    return { view, scope.withZeroOrigin() };
}

// The Tank's and the scope's boxes in a window of the benchmark's size on the Wave Tank with
// "Measure" on; none, and the benchmark skipped, when the editor shows no such Wave Tank.
std::optional<ViewBoxes> measuredBoxes (benchmark::State& state, Processor& processor)
{
    Editor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));
    auto* tank = bench::childNamed (editor, "Interactive wave tank");
    auto* scope = bench::childNamed (editor, "Pickup displacement");
    if (! bench::openMeasuredWaveTank (processor, editor) || tank == nullptr || scope == nullptr || ! scope->isVisible())
    {
        state.SkipWithError ("no Wave Tank with \"Measure\" on");
        return std::nullopt;
    }
    return ViewBoxes { tank->getLocalBounds(), scope->getLocalBounds() };
}

// The double slit shows the oscillators; the plate, which has none, its grains.
void paintTank (benchmark::State& state, Processor& processor, juce::Rectangle<int> box, bool beads, bool plate)
{
    ProcessorViewLink link { processor };
    auto tank = makeTank (link);
    tank->setBounds (box);
    tank->beadsView = beads;
    tank->oscillatorMode = ! plate;
    tank->grainsShown = plate;

    auto snapshot = std::make_unique<LabSnapshot>();
    fillBusyTank (*snapshot);
    if (plate)
        snapshot->tank.experiment = WaveTank::chladniPlate;
    int frame = 40;
    double now = 1.0e6;
    juce::Image image (juce::Image::ARGB, tank->getWidth(), tank->getHeight(), true);
    // The first frame loads the fonts.
    {
        tank->updateAt (*snapshot, now);
        juce::Graphics g (image);
        tank->paintAt (g, now);
    }
    for (auto _ : state)
    {
        moveBusyTank (*snapshot, frame++);
        now += tankFrameMs;
        tank->updateAt (*snapshot, now);
        bench::WindowPaint paint (image);
        tank->paintAt (paint.g, now);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
    state.counters["viewWidth"] = tank->getWidth();
    state.counters["viewHeight"] = tank->getHeight();
}

void tankFrame (benchmark::State& state, bool beads)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    paintTank (state, processor, editorViewBoxes (processor).tank.withZeroOrigin(), beads, beads);
}

void tankPlanar (benchmark::State& state) { tankFrame (state, false); }
void tankBeads (benchmark::State& state) { tankFrame (state, true); }

void plateWithGrains (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    if (const auto boxes = measuredBoxes (state, processor))
        paintTank (state, processor, boxes->tank, state.range (2) != 0, true);
}

void paintScope (benchmark::State& state, juce::Rectangle<int> box)
{
    WaveScope scope;
    scope.setBounds (box);
    scope.pickupMask = 15;
    scope.windowBox.setSelectedId (8, juce::dontSendNotification);
    fillBusyHistory (scope.history);
    const auto plot = scope.plotArea();
    const juce::Point<float> p { plot.getCentreX(), plot.getCentreY() };
    scope.mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scope,
                       &scope, juce::Time (0), p, juce::Time (0), 1, false });

    juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
    {
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
    }
    int n = 0;
    for (auto _ : state)
    {
        // A new tick's sample every frame, as the tank runs.
        scope.history.noteEvent (17 + n % 4);
        scope.history.write ({ 0.01f * (float) (n % 30), -0.2f, 0.1f, 0.05f });
        ++n;
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
    state.counters["viewWidth"] = scope.getWidth();
    state.counters["viewHeight"] = scope.getHeight();
}

void waveScope (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    paintScope (state, editorViewBoxes (processor).scope);
}

void measuredScope (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    if (const auto boxes = measuredBoxes (state, processor))
        paintScope (state, boxes->scope);
}

void plateViews (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "width", "height", "beads" });
    for (const int beads : { 0, 1 })
        b->Args ({ 1184, 740, beads })->Args ({ 1610, 1000, beads });
}
} // namespace

BENCHMARK (tankPlanar)->Unit (benchmark::kMillisecond);
BENCHMARK (tankBeads)->Unit (benchmark::kMillisecond);
BENCHMARK (waveScope)->Unit (benchmark::kMillisecond);
BENCHMARK (plateWithGrains)->Apply (plateViews)->Apply (bench::perFrame);
BENCHMARK (measuredScope)->Apply (bench::windowSizes)->Apply (bench::perFrame);
