#pragma once

#include "views/GuideTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kinetara
{
// The collapsible panel beside the controls that tells what the experiment on screen is, what it
// sounds like and how to play it. The document is laid out again only when its title or text
// change or the panel is resized, so the editor may hand it the guide on every tick.
class LabGuide : public juce::Component
{
public:
    explicit LabGuide (std::function<void()> onHide);

    void setGuide (const juce::String& title, const GuideText* guide);
    void rebuildDocument();

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::String& shownTitle() const noexcept { return title; }
    const GuideText* shownGuide() const noexcept { return guide; }
    juce::Viewport& scroller() noexcept { return viewport; }
    const juce::TextLayout& documentLayout() const noexcept { return document.layout; }

private:
    struct Document : juce::Component
    {
        juce::TextLayout layout;
        void paint (juce::Graphics& g) override;
    };

    Document document;
    juce::Viewport viewport;
    juce::TextButton hideButton { "Hide" };
    const GuideText* guide = nullptr;
    juce::String title;
};
} // namespace kinetara
