#pragma once

#include "core/SoundWaves.h"
#include "ui/DrawingHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

namespace kinetara
{
// The drawing shared by the Sound Waves views.
namespace soundview
{
    // The record's defaults with layer A on: what a view shows before its first update.
    inline SoundWaveSettings initialSettings()
    {
        SoundWaveSettings s;
        s.layers[0].on = 1;
        return s;
    }

    inline void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, const juce::Font& font,
                      juce::Colour colour, juce::Justification justification)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (s, area, justification, true);
    }

    inline float rounded (float v) { return (float) juce::roundToInt (v); }
} // namespace soundview

// The rounded panel behind a Sound Waves view: a vertical gradient from `top` down to the
// editor's background, outlined, with the furniture that only moves with the size drawn over it.
// A full-size gradient fill costs more than a view's traces, and it changes only with the size,
// so it is drawn once and copied: the rounded ends blend, the opaque rows between them are
// copied as they are.
class SoundPanelBackdrop
{
public:
    using Furniture = std::function<void (juce::Graphics&)>;

    explicit SoundPanelBackdrop (juce::Colour topColour) : top (topColour) {}

    // The furniture is drawn again only when the size or its key changes.
    void draw (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture = {}, int key = 0);

private:
    juce::Colour top;
    juce::Image image;
    PanelRows rows;
    juce::Rectangle<int> size;
    float scale = 0.0f;
    int drawnKey = 0;
};
// A trace path with one point per pixel column, less the points that lie within `tolerance`
// pixels of the straight line their neighbours would draw instead. Stroking costs by the segment;
// a smooth wave needs a few in every ten columns to look the same. x must not decrease.
class TracePathBuilder
{
public:
    static constexpr float tolerance = 0.05f;

    TracePathBuilder() = default;
    explicit TracePathBuilder (juce::Path& target) { begin (target); }
    ~TracePathBuilder() { finish(); }

    void begin (juce::Path& target)
    {
        finish();
        path = &target;
        path->clear();
        started = pending = false;
    }

    void add (juce::Point<float> p)
    {
        if (! started)
        {
            path->startNewSubPath (p);
            anchor = p;
            started = true;
            return;
        }
        const float dx = p.x - anchor.x;
        const float slope = dx > 0.0f ? (p.y - anchor.y) / dx : 0.0f;
        if (pending && dx > 0.0f && slope >= low && slope <= high)
        {
            // Every skipped point stays within the tolerance of the line to this one.
            low = juce::jmax (low, (p.y - tolerance - anchor.y) / dx);
            high = juce::jmin (high, (p.y + tolerance - anchor.y) / dx);
            last = p;
            return;
        }
        if (pending)
        {
            path->lineTo (last);
            anchor = last;
        }
        last = p;
        pending = true;
        const float d = p.x - anchor.x;
        if (d > 0.0f)
        {
            low = (p.y - tolerance - anchor.y) / d;
            high = (p.y + tolerance - anchor.y) / d;
        }
        else
            low = high = std::numeric_limits<float>::quiet_NaN();   // a vertical step: nothing can join it
    }

    void finish()
    {
        if (pending)
            path->lineTo (last);
        pending = false;
    }

private:
    juce::Path* path = nullptr;
    juce::Point<float> anchor, last;
    float low = 0.0f, high = 0.0f;
    bool started = false, pending = false;
};
} // namespace kinetara
