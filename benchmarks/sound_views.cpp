// One frame of each Sound Waves view in its busiest form: the sync tick's update, then one paint
// into an image, at the view's bounds in the default (1184 x 740) and the largest (1610 x 1000)
// window, as the editor lays them out with the guide open. A warm-up frame loads the fonts first.
// A frame has 16.7 ms; a view's frame should stay near 2 ms of it.

#include "../tests/editor/BusySoundViews.h"
#include "FrameTiming.h"
#include "editor/EditorGeometry.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kinetara;
using namespace kinetara::test;

constexpr double frameMs = 1000.0 / 60.0;

// The view's size in the window of the benchmark's arguments; the oscilloscope and the waveguide
// take the same bounds.
juce::Rectangle<int> viewBounds (const benchmark::State& state)
{
    geometry::EditorView view;
    view.width = (int) state.range (0);
    view.height = (int) state.range (1);
    view.laboratory = geometry::Laboratory::soundWaves;
    return geometry::editorGeometry (view).mainView.withZeroOrigin();
}

template <typename View, typename Tick>
void paintFrames (benchmark::State& state, View& view, Tick&& tick)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        tick();
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }
    for (auto _ : state)
    {
        tick();
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

// Five layers with the sum overlaid and a time cursor; every frame `change` moves the layers
// (frame 0, 1, ...).
template <typename Change>
void scopeFrames (benchmark::State& state, Change&& change)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    SoundLink link { processor };
    auto scope = makeSoundScope (link);
    scope->setBounds (viewBounds (state));
    scope->overlay = true;
    auto settings = busySoundSettings();
    settings.playKeys = 0;
    scope->update (settings, 24.0f);
    {
        juce::Image warm (juce::Image::ARGB, scope->getWidth(), scope->getHeight(), true);
        juce::Graphics g (warm);
        scope->paintEntireComponent (g, false);   // places the plot for the click
    }
    const auto p = scope->getLocalBounds().toFloat().getRelativePoint (0.42f, 0.4f);
    scope->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, scope.get(), scope.get(), juce::Time(), p, juce::Time(), 1, false));
    int frame = 0;
    float windowMs = 24.0f;
    paintFrames (state, *scope, [&]
    {
        change (settings, windowMs, frame++);
        scope->update (settings, windowMs);
    });
}

// Layer A's phase dragged: its row and the sum are drawn anew every frame.
void soundScopePaint (benchmark::State& state)
{
    scopeFrames (state, [] (SoundWaveSettings& settings, float&, int frame)
    {
        settings.layers[0].phase = std::fmod ((float) frame, 360.0f);
    });
}

// The time window dragged: every row is drawn anew every frame.
void soundScopeWindowPaint (benchmark::State& state)
{
    scopeFrames (state, [] (SoundWaveSettings&, float& windowMs, int frame)
    {
        windowMs = 20.0f + (float) (frame % 100) * 0.1f;
    });
}

struct GuideBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    SoundLink link { processor };
    std::unique_ptr<SoundGuideView> view = makeSoundGuideView (link);
    SoundWaveSettings settings = busySoundSettings();
    SoundTrace trace = busyTrace();
    double now = 1.0e6;

    explicit GuideBench (const benchmark::State& state) { view->setBounds (viewBounds (state)); }

    void tick (bool effects)
    {
        now += frameMs;
        view->updateAt (settings, true, true, effects, trace, 7, now);
    }
};

// Both panels with repeated bounces and a pulse travelling.
void soundGuideTubePaint (benchmark::State& state)
{
    GuideBench bench (state);
    int frame = 0;
    paintFrames (state, *bench.view, [&]
    {
        if (frame++ % 120 == 0)
            ++bench.settings.pulseCount;
        bench.tick (false);
    });
}

// The effect scope's five views; the spectrum at the 8192-point transform of a new capture each
// frame.
void soundGuideScopePaint (benchmark::State& state)
{
    GuideBench bench (state);
    const int viewId = (int) state.range (2);
    bench.view->viewBox().setSelectedId (viewId, juce::sendNotificationSync);
    bench.view->fftSizeBox().setSelectedId (3, juce::sendNotificationSync);
    bench.tick (true);
    const auto middle = bench.view->plot().getCentre();
    bench.view->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), middle,
                                             juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bench.view.get(),
                                             bench.view.get(), juce::Time(), middle, juce::Time(), 1, false));
    fillBusyRing (*bench.link.published, 48000.0);
    paintFrames (state, *bench.view, [&]
    {
        // A live trace: the ring moves on with every frame, and a new capture comes.
        bench.trace.writeIndex = (bench.trace.writeIndex + 5) % SoundTrace::capacity;
        ++bench.link.published->version;
        bench.tick (true);
    });
}

void scopeViews (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "width", "height", "view" });
    for (const auto& [width, height] : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
        for (int view = 1; view <= 5; ++view)
            b->Args ({ width, height, view });
}
} // namespace

BENCHMARK (soundScopePaint)->Name ("SoundScopePaint")->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
BENCHMARK (soundScopeWindowPaint)->Name ("SoundScopeWindowPaint")->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
BENCHMARK (soundGuideTubePaint)->Name ("SoundGuideTubePaint")->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
BENCHMARK (soundGuideScopePaint)->Name ("SoundGuideScopePaint")->Apply (scopeViews)->Apply (kinetara::bench::perFrame);
