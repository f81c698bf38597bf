// One editor frame: the sync tick with a newly published snapshot to take, then a full paint of the
// window into an image, at the default and the largest window size; then the same frame on every
// page of every laboratory at 1184 x 740, and a page switch there: one layout pass and the full
// paint. A 60 Hz frame has 16.7 ms.

#include "editor/Editor.h"
#include "processor/Processor.h"

#include <benchmark/benchmark.h>

#include <vector>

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

// The editor at 1184 x 740 on a page; false when a button on the way is not shown.
bool openPage (kinetara::Editor& editor, const Page& page)
{
    editor.setSize (1184, 740);
    for (const auto* text : page.presses)
        if (! press (editor, text))
            return false;
    return true;
}

void pageFrame (benchmark::State& state, const Page& page)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    if (! openPage (editor, page))
    {
        state.SkipWithError ("a button on the way to the page is not shown");
        return;
    }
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

void pageSwitch (benchmark::State& state, const Page& page)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    kinetara::Processor processor;
    kinetara::Editor editor (processor);
    if (! openPage (editor, page))
    {
        state.SkipWithError ("a button on the way to the page is not shown");
        return;
    }
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        editor.resized();
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

const bool registered = []
{
    for (const auto& page : pages)
    {
        benchmark::RegisterBenchmark ((std::string ("editorFrame/page/") + page.name).c_str(), pageFrame, page)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark ((std::string ("editorPageSwitch/") + page.name).c_str(), pageSwitch, page)
            ->Unit (benchmark::kMillisecond);
    }
    return true;
}();
} // namespace

BENCHMARK (editorFrame)->Args ({ 1184, 740 })->Args ({ 1610, 1000 })->Unit (benchmark::kMillisecond);
