// One editor frame: the sync tick with a newly published snapshot to take, then a full paint of the
// window into an image, at the default and the largest window size; then the same frame on every
// page of every laboratory at both sizes, and a page switch at 1184 x 740: one layout pass and the
// full paint. The guide opens by default at that width; the frame with it hidden shows its share, and
// the guide's text layout of its longest guide, which runs only when the guide or its width
// changes, is reported on its own. A 60 Hz frame has 16.7 ms.

#include "FrameTiming.h"
#include "editor/Editor.h"
#include "processor/Processor.h"
#include "views/LabGuide.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Each iteration: a fresh snapshot published, the editor's tick, and the whole window painted.
void syncAndPaint (benchmark::State& state, kinetara::Processor& processor, kinetara::Editor& editor)
{
    auto& engine = processor.getSoundEngine();
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        engine.editPublishedSnapshot ([] (kinetara::LabSnapshot&, kinetara::PickupHistory&) {});
        editor.syncWithProcessor();
        kinetara::bench::WindowPaint paint (image);
        editor.paintEntireComponent (paint.g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

void editorFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));

    syncAndPaint (state, processor, editor);
}

// A click on the shown button of that text, as the user gives it; the tick then shows its page.
bool press (kinetara::Editor& editor, const juce::String& text)
{
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible() && button->getButtonText() == text)
        {
            if (button->getClickingTogglesState())
                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
            else if (button->onClick != nullptr)
                button->onClick();
            editor.syncWithProcessor();
            return true;
        }
    return false;
}

struct Page
{
    const char* name;
    std::vector<const char*> presses;
};

const Page pages[] {
    { "physics", {} },
    { "rules/environment", { "Rules" } },
    { "rules/particles", { "Rules", "Particles" } },
    { "rules/wind", { "Rules", "Wind" } },
    { "rules/collisions", { "Rules", "Collisions" } },
    { "sound", { "Sound" } },
    { "routing", { "Routing" } },
    { "routing/motion", { "Routing", "Motion / sphere" } },
    { "routing/sphere", { "Routing", "Motion / sphere", "Sphere physics" } },
    { "tank", { "Wave Tank" } },
    { "tank/surface", { "Wave Tank", "Surface" } },
    { "tank/osc", { "Wave Tank", "Osc." } },
    { "tank/pickups", { "Wave Tank", "Pickups" } },
    { "tank/sound", { "Wave Tank", "Sound" } },
    { "tank/routing", { "Wave Tank", "Routing" } },
    { "soundWaves/oscilloscope", { "Sound Waves" } },
    { "soundWaves/waveguide", { "Sound Waves", "Waveguide" } },
    { "soundWaves/effects", { "Sound Waves", "Waveguide", "Effects" } },
    { "experiments/controls", { "Experiments" } },
    { "experiments/routing", { "Experiments", "Routing" } },
    { "browser", { "Browse" } },
    { "about", { "About" } },
};

// The editor at the benchmark's size on a page; false when a button on the way is not shown.
bool openPage (kinetara::Editor& editor, const Page& page, const benchmark::State& state)
{
    editor.setSize ((int) state.range (0), (int) state.range (1));
    for (const auto* text : page.presses)
        if (! press (editor, text))
            return false;
    return true;
}

// A frame on the page, or with `switching` a page switch: one layout pass and the full paint.
void pageFrame (benchmark::State& state, const Page& page, bool switching)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    if (! openPage (editor, page, state))
    {
        state.SkipWithError ("a button on the way to the page is not shown");
        return;
    }
    if (! switching)
    {
        syncAndPaint (state, processor, editor);
        return;
    }
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        editor.resized();
        kinetara::bench::WindowPaint paint (image);
        editor.paintEntireComponent (paint.g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

kinetara::LabGuide* findGuide (kinetara::Editor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* guide = dynamic_cast<kinetara::LabGuide*> (child))
            return guide;
    return nullptr;
}

// The default page with the guide shown (range 1) or hidden by its "Hide" button (range 0).
void guideFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    editor.setSize (1184, 740);
    editor.syncWithProcessor();
    auto* guide = findGuide (editor);
    if (guide == nullptr || ! guide->isVisible())
    {
        state.SkipWithError ("the guide is not open at 1184 x 740");
        return;
    }
    if (state.range (0) == 0)
    {
        for (auto* child : guide->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Hide")
                button->onClick();
        editor.syncWithProcessor();
        if (guide->isVisible())
        {
            state.SkipWithError ("\"Hide\" left the guide open");
            return;
        }
    }
    syncAndPaint (state, processor, editor);
}

// The longest of every guide the user can open, by its three texts together.
const kinetara::GuideText& longestGuide()
{
    const kinetara::GuideText* longest = &kinetara::oscilloscopeGuide[0];
    const auto length = [] (const kinetara::GuideText& t) { return std::strlen (t.physics) + std::strlen (t.hear) + std::strlen (t.use); };
    const auto consider = [&] (const auto& table)
    {
        for (const auto& text : table)
            if (length (text) > length (*longest))
                longest = &text;
    };
    consider (kinetara::roomGuides);
    consider (kinetara::mechanismGuides);
    consider (kinetara::particleLabGuides);
    consider (kinetara::waveTankGuides);
    consider (kinetara::waveguideGuide);
    consider (kinetara::waveguideEffectsGuide);
    return *longest;
}

// The guide's text laid out again, as when its guide or width changes, at its size in the editor.
void guideLayout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    editor.setSize (1184, 740);
    editor.syncWithProcessor();
    const auto* shown = findGuide (editor);
    if (shown == nullptr || shown->getWidth() < 64)
    {
        state.SkipWithError ("the guide is not open at 1184 x 740");
        return;
    }
    kinetara::LabGuide guide ([] {});
    guide.setSize (shown->getWidth(), shown->getHeight());
    guide.setGuide ("The longest guide", &longestGuide());

    for (auto _ : state)
    {
        guide.rebuildDocument();
        benchmark::DoNotOptimize (guide.scroller().getViewedComponent()->getHeight());
    }
}

const bool registered = []
{
    for (const auto& page : pages)
    {
        benchmark::RegisterBenchmark ((std::string ("editorFrame/page/") + page.name).c_str(), pageFrame, page, false)
            ->Apply (kinetara::bench::windowSizes)
            ->Apply (kinetara::bench::perFrame);
        benchmark::RegisterBenchmark ((std::string ("editorPageSwitch/") + page.name).c_str(), pageFrame, page, true)
            ->Args ({ 1184, 740 })
            ->Apply (kinetara::bench::perFrame);
    }
    return true;
}();
} // namespace

BENCHMARK (editorFrame)->Apply (kinetara::bench::windowSizes)->Apply (kinetara::bench::perFrame);
BENCHMARK (guideFrame)->ArgName ("guideOpen")->Arg (1)->Arg (0)->Apply (kinetara::bench::perFrame);
BENCHMARK (guideLayout)->Unit (benchmark::kMillisecond);
