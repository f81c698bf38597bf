// One editor frame as the window shows it, with a laboratory at its busiest: the editor's tick on a
// newly published snapshot that moved, and a paint of only what the tick asked to repaint, as the
// window system paints it. Making and publishing the snapshot is the audio thread's work and is not
// timed. At the default and the largest window size: the Particle Lab's busiest
// scenes (tests/editor/BusyStageScene.h), the Wave Tank with walls, four pickups and grains
// (tests/editor/BusyTankScene.h), Sound Waves with five layers on each of its pages, and every
// experiment room in its busiest run (tests/experiment_view/ViewFixture.h), one frame every
// 16.7 ms. Targets: 2.5 ms of CPU at 1184 x 740, 3.3 ms at 1610 x 1000, 4 ms of wall time.

#include "../tests/editor/BusySoundViews.h"
#include "../tests/editor/BusyStageScene.h"
#include "../tests/editor/BusyTankScene.h"
#include "../tests/experiment_view/ViewFixture.h"
#include "../tests/support/RepaintRecorder.h"
#include "FrameTiming.h"
#include "editor/Editor.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using namespace kinetara;

void setPlain (Processor& processor, ParameterIndex index, float value)
{
    auto* p = processor.getParameterTree().getParameter (registeredParameterIds[index]);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A click on the shown button of that text, wherever it sits in the editor (which has no window).
bool pressShown (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
        {
            if (button->getClickingTogglesState())
                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
            else if (button->onClick != nullptr)
                button->onClick();
            return true;
        }
        if (pressShown (*child, text))
            return true;
    }
    return false;
}

// The editor at the benchmark's size, shown (repaints reach no further than a hidden component),
// with `move` making frame k's snapshot. With KINETARA_BENCH_CAPTURES set to a folder, the last
// frame is written there as NAME-WxH.png, to see what was measured.
template <typename Move>
void busyFrames (benchmark::State& state, Processor& processor, const juce::String& name, Move&& move,
                 const char* pageButton = nullptr)
{
    Editor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));
    editor.setVisible (true);
    auto& engine = processor.getSoundEngine();
    int frame = 0;
    // The views stamp what they show with the wall clock (trails, fades), so the frames come at the
    // window's 60 Hz, as on screen; the wait between them is not timed.
    double nextFrameMs = juce::Time::getMillisecondCounterHiRes();
    const auto waitForFrame = [&]
    {
        nextFrameMs += 1000.0 / 60.0;
        const double wait = nextFrameMs - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0.0)
            std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (wait));
    };
    // What the audio thread does, not timed: runs the laboratory on and publishes its snapshot.
    const auto publish = [&]
    {
        ++frame;
        engine.editPublishedSnapshot ([&] (LabSnapshot& s, PickupHistory& h) { move (s, h, frame); });
    };
    for (int k = 0; k < 60; ++k)
    {
        waitForFrame();
        publish();
        editor.syncWithProcessor();
        if (k == 1 && pageButton != nullptr && ! pressShown (editor, pageButton))
        {
            state.SkipWithError ("the page's button is not shown");
            return;
        }
    }

    auto& recorder = test::RepaintRecorder::watch (editor);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
    double paintedShare = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        waitForFrame();
        publish();
        state.ResumeTiming();
        recorder.clear();
        editor.syncWithProcessor();
        kinetara::bench::WindowPaint paint (image, recorder.asked());
        editor.paintEntireComponent (paint.g, true);
        paintedShare += (double) recorder.asked().getBounds().getWidth() * recorder.asked().getBounds().getHeight();
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
    if (const char* dir = std::getenv ("KINETARA_BENCH_CAPTURES"))
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        juce::FileOutputStream out (juce::File (dir).getChildFile (name + "-" + juce::String (state.range (0)) + "x"
                                                           + juce::String (state.range (1)) + ".png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    state.counters["painted"] = paintedShare / ((double) state.iterations() * editor.getWidth() * editor.getHeight());
}

void particleLab (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    const int scene = (int) state.range (2);
    auto busy = std::make_unique<LabSnapshot>();
    test::fillBusyScene (*busy, scene);
    busyFrames (state, processor, "scene" + juce::String (scene), [&] (LabSnapshot& s, PickupHistory&, int frame)
    {
        test::moveBusyScene (*busy, frame);
        s = *busy;
    });
}

void waveTank (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    setPlain (processor, param::lab, 1.0f);
    auto busy = std::make_unique<LabSnapshot>();
    test::fillBusyTank (*busy);
    auto history = std::make_unique<PickupHistory>();
    test::fillBusyHistory (*history);
    busyFrames (state, processor, "tank", [&] (LabSnapshot& s, PickupHistory& h, int frame)
    {
        test::moveBusyTank (*busy, frame);
        s = *busy;
        h = *history;
    });
}

// Five layers of every shape; range 2: 0 the oscilloscope, 1 the waveguide, 2 its effects page
// with the delay and its trace.
void soundWaves (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    const int page = (int) state.range (2);
    setPlain (processor, param::soundWavesActive, 1.0f);
    const float hz[] { 220.0f, 330.0f, 440.0f, 550.0f, 660.0f };
    for (size_t i = 0; i < 5; ++i)
    {
        setPlain (processor, param::family::soundLayerOn[i], 1.0f);
        setPlain (processor, param::family::soundLayerShape[i], (float) i + 1.0f);
        setPlain (processor, param::family::soundLayerHz[i], hz[i]);
    }
    setPlain (processor, param::soundGuide, page > 0 ? 1.0f : 0.0f);
    setPlain (processor, param::guideFxType, page > 1 ? 1.0f : 0.0f);
    const auto trace = test::busyTrace();
    const juce::String name = page == 0 ? "oscilloscope" : page == 1 ? "waveguide" : "effects";
    busyFrames (state, processor, name, [&] (LabSnapshot& s, PickupHistory&, int frame)
    {
        s.soundWavesActive = 1;
        s.soundTrace = trace;
        s.soundTrace.writeIndex = frame % SoundTrace::capacity;
    }, page > 1 ? "Effects" : nullptr);
}

void room (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    const int index = (int) state.range (2);
    setPlain (processor, param::workshopActive, 1.0f);
    const auto choice = roomChoiceWrites (index);
    for (int i = 0; i < choice.count; ++i)
        setPlain (processor, choice.writes[(size_t) i].parameter, choice.writes[(size_t) i].value);

    test::RoomRun run (index);
    run.advance (5 * test::roomTicksPerSecond);
    busyFrames (state, processor, "room" + juce::String (index), [&] (LabSnapshot& s, PickupHistory&, int)
    {
        run.advance (test::roomTicksPerSecond / test::snapshotsPerSecond);
        s.experimentsActive = 1;
        s.labModel = run.model;
    });
}

void scenes (benchmark::internal::Benchmark* b)
{
    for (const auto& size : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
        for (int scene = 0; scene < 16; ++scene)
            b->Args ({ size.first, size.second, scene });
}

void rooms (benchmark::internal::Benchmark* b)
{
    for (const auto& size : { std::pair { 1184, 740 }, std::pair { 1610, 1000 } })
        for (int index = 0; index < roomCount; ++index)
            b->Args ({ size.first, size.second, index });
}
} // namespace

BENCHMARK (particleLab)->Apply (scenes)->ArgNames ({ "width", "height", "scene" })->Apply (kinetara::bench::perFrame);
BENCHMARK (waveTank)->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
BENCHMARK (soundWaves)
    ->ArgsProduct ({ { 1184 }, { 740 }, { 0, 1, 2 } })
    ->ArgsProduct ({ { 1610 }, { 1000 }, { 0, 1, 2 } })
    ->ArgNames ({ "width", "height", "page" })
    ->Apply (kinetara::bench::perFrame);
BENCHMARK (room)->Apply (rooms)->ArgNames ({ "width", "height", "room" })->Apply (kinetara::bench::perFrame);
