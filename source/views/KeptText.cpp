/*
 * Draws one line of text from glyph positions kept between calls, working them out again when one
 * of the four remembered inputs differs.
 */
#include "views/KeptText.h"

namespace kinetara
{
void KeptText::draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                     juce::Colour colour, juce::Justification justification)
{
    // The colour is not compared because it does not affect the layout. The initial -1 matches no
    // justification flags, so the first call lays out.
    if (shownJustification != justification.getFlags() || shownText != text || shownArea != area || shownFont != font)
    {
        shownText = text;
        shownArea = area;
        shownFont = font;
        shownJustification = justification.getFlags();
        // As juce::Graphics::drawText lays out a line with an ellipsis when it does not fit.
        const auto box = area.toFloat();
        glyphs.clear();
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, box.getWidth(), true);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification);
    }
    g.setFont (font);
    g.setColour (colour);
    glyphs.draw (g);
}
} // namespace kinetara
