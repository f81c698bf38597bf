// One frame of each Sound Waves view at the large window size in its busiest form: the sync
// tick's update, then one paint into an image. A warm-up frame loads the fonts first. A frame
// has 16.7 ms; each view should stay below 4 ms of it.

#include "../tests/editor/BusySoundViews.h"
#include "FrameTiming.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kinetara;
using namespace kinetara::test;

constexpr double frameMs = 1000.0 / 60.0;

template <typename View, typename Tick>
void paintFrames (benchmark::State& state, View& view, Tick&& tick)
{
    juce::Image image (juce::Image::ARGB, soundViewWidth, soundViewHeight, true);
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

// Five layers with the sum overlaid and a time cursor.
void soundScopePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    SoundLink link { processor };
    auto scope = makeSoundScope (link);
    scope->setBounds (0, 0, soundViewWidth, soundViewHeight);
    scope->overlay = true;
    auto settings = busySoundSettings();
    settings.playKeys = 0;
    scope->update (settings, 24.0f);
    {
        juce::Image warm (juce::Image::ARGB, soundViewWidth, soundViewHeight, true);
        juce::Graphics g (warm);
        scope->paintEntireComponent (g, false);   // places the plot for the click
    }
    const juce::Point<float> p { 500.0f, 300.0f };
    scope->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, scope.get(), scope.get(), juce::Time(), p, juce::Time(), 1, false));
    float phase = 0.0f;
    paintFrames (state, *scope, [&]
    {
        // The layers move a little every frame, so every frame is drawn anew.
        phase = std::fmod (phase + 1.0f, 360.0f);
        settings.layers[0].phase = phase;
        scope->update (settings, 24.0f);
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

    GuideBench() { view->setBounds (0, 0, soundViewWidth, soundViewHeight); }

    void tick (bool effects)
    {
        now += frameMs;
        view->updateAt (settings, true, true, effects, trace, 7, now);
    }
};

// Both panels with repeated bounces and a pulse travelling.
void soundGuideTubePaint (benchmark::State& state)
{
    GuideBench bench;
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
    GuideBench bench;
    const int viewId = (int) state.range (0);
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
        ++bench.link.published->version;
        bench.tick (true);
    });
}
} // namespace

BENCHMARK (soundScopePaint)->Name ("SoundScopePaint")->Apply (kinetara::bench::perFrame);
BENCHMARK (soundGuideTubePaint)->Name ("SoundGuideTubePaint")->Apply (kinetara::bench::perFrame);
BENCHMARK (soundGuideScopePaint)->Name ("SoundGuideScopePaint")->DenseRange (1, 5)->ArgName ("view")->Apply (kinetara::bench::perFrame);
