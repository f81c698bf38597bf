#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <type_traits>

namespace kinetara
{
// Fonts, colour tables and small drawing routines shared by the editor and its views.

// The carried typeface at a pixel height; style flags as juce::Font (1 = bold).
juce::Font makeFont (float height, int styleFlags);
// Bold, with the wide letter spacing of section headings.
juce::Font makeHeadingFont (float height);

// The text in the rectangle, shortened with an ellipsis when it does not fit.
void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                 juce::Colour colour, juce::Justification justification);

juce::Colour sphereColour (int id);
juce::Colour eventKindColour (int kind);
juce::Colour tankEventColour (int kind);
juce::Colour pickupColour (int index);

// C, C#, D ... B for pitch classes 0 to 11.
juce::String pitchClassName (int pitchClass);

// JUCE sizes the scan table of every fill to all rows of the clip, so a small shape under a large
// clip pays for hundreds of empty rows. Narrowing the clip to the shape's area first keeps that
// work to its own rows; what is drawn stays the same. Under a clip that is already short, such as
// a band of a frame, narrowing costs more than the rows it saves and is left out. Only the clip is
// scoped: set the colour before each fill, since one set inside may outlast the scope.
class ScopedTightClip
{
public:
    ScopedTightClip (juce::Graphics& graphics, juce::Rectangle<float> area) : g (graphics)
    {
        narrowed = g.getClipBounds().getHeight() > area.getHeight() + shortClipRows;
        if (! narrowed)
            return;
        g.saveState();
        g.reduceClipRegion (area.getSmallestIntegerContainer().expanded (1));
    }
    ~ScopedTightClip()
    {
        if (narrowed)
            g.restoreState();
    }

    static constexpr float shortClipRows = 128.0f;

private:
    juce::Graphics& g;
    bool narrowed = false;
    JUCE_DECLARE_NON_COPYABLE (ScopedTightClip)
};

// Circles as polygons whose sides stray at most 0.1 px from the curve. JUCE flattens an ellipse's
// four curves again on every fill and strokes a ring through its general stroker, which for dots
// and thin rings costs more than filling them. `reversed` winds the other way, to cut a hole.
void addCircle (juce::Path& path, juce::Point<float> centre, float radius, bool reversed = false);
// An empty path to build a shape in. Views fill thousands of small shapes a frame, so on the
// message thread it is one kept path, cleared, which keeps its storage; any other thread (the
// Stage's band) gets `own`. A kept path per thread would wait for the thread's exit, which a
// plug-in's module may not outlive.
juce::Path& scratchPath (juce::Path& own);
// A filled disc, and a ring of the given line width centred on the circle, each under a tight clip.
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter);
void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, float line);

// The open line through samples 0 to count - 1 in order: `pointAt (i)` gives sample i's point, or
// an empty optional to leave the sample out. The line is started by counting its points, not by
// asking the path: a path that holds only its first point still reads as empty. Fewer than two
// points give an empty path. A caller may go on from the last point, to fill the area under it.
template <class PointAt>
juce::Path polylinePath (int count, PointAt&& pointAt)
{
    juce::Path line;
    line.preallocateSpace (3 * juce::jmax (count, 0));
    int points = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::optional<juce::Point<float>> at = pointAt (i);
        if (! at.has_value())
            continue;
        if (points++ == 0)
            line.startNewSubPath (*at);
        else
            line.lineTo (*at);
    }
    if (points < 2)
        line.clear();
    return line;
}

// Strokes polylinePath (count, pointAt); fewer than two points draw nothing. `stroke` is a
// juce::PathStrokeType, drawn in the current colour, or a call (graphics, path) that draws the
// line its own way.
template <class PointAt, class Stroke>
void strokePolyline (juce::Graphics& g, int count, PointAt&& pointAt, const Stroke& stroke)
{
    const auto line = polylinePath (count, pointAt);
    if (line.isEmpty())
        return;
    if constexpr (std::is_invocable_v<const Stroke&, juce::Graphics&, const juce::Path&>)
        stroke (g, line);
    else
        g.strokePath (line, stroke);
}

// A 1 px rounded outline that falls on whole pixels.
void drawPanelOutline (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// An arrow between two view points; nothing when they are less than half a pixel apart.
void drawVectorArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour);

// A drawn stroke in world units, as many points as the processor takes in one stroke.
struct StrokePoint
{
    float x = 0.0f;
    float y = 0.0f;
};
inline constexpr int maxStrokePoints = 97;
using StrokeBuffer = std::array<StrokePoint, maxStrokePoints>;

// Adds a drag point to a stroke that holds at least its press point. Points closer than 0.21 to the
// last one are skipped; a full stroke drops every second interior point to make room.
void appendStrokePoint (StrokeBuffer& points, int& count, StrokePoint p) noexcept;
} // namespace kinetara

namespace kinetara
{
// A panel picture kept between frames: only its rounded corners blend, every other pixel is
// opaque, so the rest is copied as plain RGB, much faster than blending it. The largest
// rectangle of one colour among those rows, such as a scene's plain ground, is filled instead:
// JUCE fills a row in about two thirds of the time it takes to copy one. Only one: around more,
// the copy's clip costs what their fills save.
// While one lives on this thread, what is painted goes to a picture without alpha, which takes a
// copied row as a plain memory copy: PanelRows then copies its rows whole rather than filling.
class ScopedOpaqueTarget
{
public:
    ScopedOpaqueTarget() noexcept;
    ~ScopedOpaqueTarget();
    ScopedOpaqueTarget (const ScopedOpaqueTarget&) = delete;
    ScopedOpaqueTarget& operator= (const ScopedOpaqueTarget&) = delete;
    static bool active() noexcept;
};

struct PanelRows
{
    juce::Image middle;   // null when not split
    int width = 0, height = 0, endRows = 0;
    juce::Rectangle<int> plain;   // in the picture; empty when none is large enough
    juce::Colour plainColour;
    // Between its rounded corners an end is opaque too: the widest such span of each end (in
    // the picture; empty when none) is kept without alpha, so that only the corners blend.
    struct EndSpan
    {
        juce::Rectangle<int> area;
        juce::Image opaque, left, right;   // right of the span and left of it: parts of the picture
    };
    std::array<EndSpan, 2> endSpans;   // top, bottom

    // Splits the top-left width x height of a picture drawn at scale 1. With `checkOpaque` the
    // middle is kept only when every pixel there is opaque; without, the caller knows it is.
    void split (const juce::Image& picture, int width, int height, int endRows, bool checkOpaque);
    void clear() { *this = {}; }

    // Draws that part of the picture at (x, y) by rows; false when it was not split.
    bool draw (juce::Graphics& g, const juce::Image& picture, int x, int y) const;

    // The opaque rows as `draw` places them at (x, y); empty when not split.
    juce::Rectangle<int> middleArea (int x = 0, int y = 0) const noexcept
    {
        return middle.isNull() ? juce::Rectangle<int>() : juce::Rectangle<int> (x, y + endRows, width, height - 2 * endRows);
    }
};
} // namespace kinetara
