#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kinetara
{
// Adds to what a view asks to repaint its top and bottom `textRows` whole where they are reached,
// and its first and last rows: the texts there are drawn live, and JUCE flattens a shape within
// the clip's bounds, which those rows keep the same as a whole paint's.
void addTextRowsAndEdges (juce::RectangleList<int>& asked, juce::Rectangle<int> bounds, int textRows);

// A view drawn anew every frame mostly shows the pixels it showed before, yet the window clears
// and fills every pixel it repaints, pixel by pixel, which costs more than most of the drawing.
// So the view paints into a picture first; the window repaints only the rectangles whose pixels
// changed, and the view's paint copies them from the picture.
//
// The picture is opaque: only the view's opaque interior is taken from it. A paint the view makes
// itself (anything else asked it to repaint) shows something the picture may not, so the next
// frame repaints the whole view again. A view that keeps changing around its opaque area, or over
// most of it, paints itself for a while: there the picture would cost more than it saves.
class ChangedArea
{
public:
    // Paints the view into the next picture with `paint` and asks to repaint where it differs from
    // the last one; the whole view when that is not known. `opaque` gives, after the paint, the
    // view's area that needs nothing under it.
    void repaintChanged (juce::Component& view, const std::function<void (juce::Graphics&)>& paint,
                         const std::function<juce::Rectangle<int>()>& opaque);

    // The view's paint: copies the area being painted from the picture when repaintChanged asked
    // for it just now, and has the view paint itself outside the picture's opaque area; anywhere
    // else the view paints itself, and the pictures are forgotten.
    void paint (juce::Graphics& g, const std::function<void (juce::Graphics&)>& paintItself);

    // Changed pixels as row bands (exposed for tests): each band's rows and the columns that changed in them.
    static juce::RectangleList<int> changedRectangles (const juce::Image& before, const juce::Image& after);

private:
    void forget() noexcept;

    juce::Image shown, next;
    juce::Rectangle<int> shownOpaque;
    juce::RectangleList<int> asked;
    double askedAtMs = 0.0;
    int plainFrames = 0;
    juce::uint32 costlySeen = 0;   // a bit a compared frame, newest lowest: its picture did not pay
};
} // namespace kinetara
