#pragma once

// What the Stage's painting files share: scene and field numbers, the colour tables, the text
// drawing that is safe on both painting threads, and the clip of the panel's inside.

#include "rooms/LabSnapshot.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"

#include <juce_graphics/juce_graphics.h>

#include <iterator>

namespace kinetara::stage
{
inline constexpr float pi = juce::MathConstants<float>::pi;
inline constexpr int panelCorner = 12;

inline constexpr int harmonographScene = 9, wormholeScene = 11, escapeArenaScene = 13, coupledSpringsScene = 15;
// The escape arena's gate rings, in world units.
inline constexpr float gateRingRadii[] { 0.85f, 1.58f, 2.31f };
inline constexpr int gravityField = 0, springField = 1, orbitalField = 2, chargeField = 3, magneticField = 4;

inline const juce::Colour barrierColours[] { EditorPalette::peach, EditorPalette::lavender, EditorPalette::cyan,
                                             juce::Colour (0xffb07650), juce::Colour (0xffa9d9ee),
                                             juce::Colour (0xffe8cb87), juce::Colour (0xffffa0cc) };
inline constexpr int barrierKinds = (int) std::size (barrierColours);
inline const juce::Colour zoneColours[] { EditorPalette::cyan, EditorPalette::lavender, EditorPalette::peach };

inline juce::String p2 (float v)
{
    return fixedNumber (v, 2);
}

// A frame can be drawn on two threads, and JUCE's glyph loading is not thread-safe: the
// Stage's text is laid out and drawn one caller at a time, and not at all outside the clip.
inline juce::CriticalSection textLock;

inline void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                       juce::Colour colour, juce::Justification justification)
{
    if (! g.getClipBounds().intersects (area.expanded (juce::roundToInt (font.getHeight()))))
        return;
    const juce::ScopedLock sl (textLock);
    drawTextIn (g, text, area, font, colour, justification);
}

inline juce::Rectangle<int> intRect (float x, float y, float w, float h)
{
    return { (int) x, (int) y, juce::jmax (0, (int) w), juce::jmax (0, (int) h) };
}

inline void clipToPanelInside (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto inner = bounds.reduced (1);
    g.reduceClipRegion (inner);
    for (const auto& corner : { inner.withSize (12, 12), inner.withSize (12, 12).withRightX (inner.getRight()),
                                inner.withSize (12, 12).withBottomY (inner.getBottom()),
                                inner.withSize (12, 12).withRightX (inner.getRight()).withBottomY (inner.getBottom()) })
        g.excludeClipRegion (corner);
}
} // namespace kinetara::stage
