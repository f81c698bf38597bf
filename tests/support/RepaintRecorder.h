#pragma once

// Watches one component's repaints and paints without changing them: every repaint asked of it or
// of any child reaches its cached image's invalidate, and every paint of it goes through paint.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kinetara::test
{
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    // The component owns its cached image, so the recorder lives as long as the component does.
    static RepaintRecorder& watch (juce::Component& watched)
    {
        auto* recorder = new RepaintRecorder (watched);
        watched.setCachedComponentImage (recorder);
        recorder->clear();
        return *recorder;
    }

    // Regions asked to repaint since the last clear, in the component's own coordinates.
    const juce::RectangleList<int>& asked() const noexcept { return regions; }
    int paints() const noexcept { return paintCount; }
    void clear() noexcept { regions.clear(); }

    void paint (juce::Graphics& g) override
    {
        ++paintCount;
        component.paintEntireComponent (g, false);
    }

    bool invalidateAll() override
    {
        regions.add (component.getLocalBounds());
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        regions.add (area.getIntersection (component.getLocalBounds()));
        return true;
    }

    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& watched) : component (watched) {}

    juce::Component& component;
    juce::RectangleList<int> regions;
    int paintCount = 0;
};
} // namespace kinetara::test
