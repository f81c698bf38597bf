#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kinetara
{
// One line of text as drawTextIn draws it, laid out again only when its text, box, font or
// justification changes. A view that paints every frame keeps one per text: JUCE's own cache of
// laid-out texts holds too few for a whole editor, so without these they are laid out anew each frame.
class KeptText
{
public:
    void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification);

private:
    juce::GlyphArrangement glyphs;
    juce::String shownText;
    juce::Rectangle<int> shownArea;
    juce::Font shownFont;
    int shownJustification = -1;
};
} // namespace kinetara
