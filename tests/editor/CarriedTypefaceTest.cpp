#include "ui/CarriedTypeface.h"
#include "ui/DrawingHelpers.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
class CarriedTypefaceTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

// Whatever a font is called, and wherever JUCE makes it, it is drawn in the carried typeface while
// a Theme exists: a machine's own "Liberation Sans" or default sans-serif never takes over.
TEST_F (CarriedTypefaceTest, EveryFontResolvesToTheCarriedFaceWhileAThemeExists)
{
    const auto theme = makeTheme();
    juce::TextEditor editor;
    juce::Label label;
    const struct
    {
        const char* what;
        juce::Font font;
        bool bold;
    } cases[] {
        { "JUCE's default font", juce::Font(), false },
        { "a named machine font", juce::Font ("Liberation Sans", 12.0f, juce::Font::plain), false },
        { "a named bold machine font", juce::Font ("Liberation Sans", 12.0f, juce::Font::bold), true },
        { "the default sans-serif, bold", juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.5f, juce::Font::bold), true },
        { "a text editor's", editor.getFont(), false },
        { "an alert window's message", theme->getAlertWindowMessageFont(), false },
        { "an alert window's title", theme->getAlertWindowTitleFont(), true },
        { "a label's", label.getFont(), false },
        { "the Theme's popup menus", theme->getPopupMenuFont(), false },
        { "makeFont", makeFont (12.0f, juce::Font::plain), false },
        { "makeHeadingFont", makeHeadingFont (11.5f), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.font.getTypefacePtr().get(), carriedTypeface (c.bold).get());
    }
}

// JUCE's own look-and-feel fonts made before the Theme: its typeface cache would otherwise keep
// what it resolved then.
TEST_F (CarriedTypefaceTest, FontsResolvedBeforeTheThemeAreResolvedAgain)
{
    const auto before = juce::Font (13.0f).getTypefacePtr();
    juce::ignoreUnused (before);
    const auto theme = makeTheme();
    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr().get(), carriedTypeface (false).get());
}

TEST_F (CarriedTypefaceTest, CoversTheEditorsSymbolsAndKnowsWhatItLacks)
{
    const struct
    {
        juce::juce_wchar character;
        bool has;
    } cases[] {
        { U'\u2207', true },   // nabla
        { U'\u221D', true },   // proportional to
        { U'\u2081', true },   // subscript one
        { U'\u2091', true },   // subscript e
        { U'\u207B', true },   // superscript minus
        { U'\u27E8', true },   // mathematical left angle bracket
        { U'\u03BB', true },   // lambda
        { U'\uE000', false },  // private use
        { U'\u4E00', false },  // a CJK ideograph
        { U'\u0915', false },  // Devanagari ka
    };
    for (const auto& c : cases)
        for (const bool bold : { false, true })
        {
            SCOPED_TRACE (juce::String::charToString (c.character) + (bold ? " bold" : " regular"));
            EXPECT_EQ (carriedTypefaceHasGlyph (bold, c.character), c.has);
        }
}
} // namespace kinetara::test
