#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace kinetara
{
// The typeface the plug-in carries (DejaVu Sans, regular and bold, compiled in at build time), so
// that every text looks the same on any machine, whichever fonts it has. Its glyphs are read from
// the font files by our own reader on every platform: the platforms' readers differ in hinting and
// metrics, so the same file would not give the same pixels.
juce::Typeface::Ptr carriedTypeface (bool bold);

// Whether the carried typeface has a glyph of its own for the character, rather than drawing the
// missing-glyph box.
bool carriedTypefaceHasGlyph (bool bold, juce::juce_wchar character);

// While one of these exists, every juce::Font, whatever its name, resolves to the carried typeface:
// JUCE resolves a font through the process's default look-and-feel, so this covers the fonts of
// JUCE's own components (text editors, alert windows, tooltips) too. Fonts resolved before are
// forgotten when the first one is made. Message thread only.
class CarriedTypefaceScope
{
public:
    CarriedTypefaceScope();
    ~CarriedTypefaceScope();

private:
    std::shared_ptr<void> resolver;   // the look-and-feel that resolves fonts, shared by every scope
    JUCE_DECLARE_NON_COPYABLE (CarriedTypefaceScope)
};
} // namespace kinetara
