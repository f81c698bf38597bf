#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/CarriedTypeface.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kinetara
{
// The editor's look-and-feel; installed on the editor, so every control inherits it.
class Theme : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 toggledOnBody = 0xff392c27;
    static constexpr juce::int64 glowSeed = 520;
    // A control that is switched off: the body of a button or box, and its text, arrow, slider
    // fill and thumb.
    static juce::Colour disabledBody();
    static juce::Colour disabledMark();

    // The least height of a control in a row: the shortest slider a column places.
    static constexpr int rowHeight = 10;

    // Captions: the size they are bound with, and the smaller one a caption takes where its box
    // cannot hold its text at the first.
    static constexpr float captionSize = 12.0f, smallCaptionSize = 10.5f;
    static void fitCaption (juce::Label& caption);

    // A label's text as the Theme lays it out: a subscript letter or digit (as in "mₑ") is drawn
    // as its own character at no less than the smallest caption size, lowered below the baseline,
    // since the typeface's subscripts are too small to read at caption sizes. The baseline is at 0.
    static juce::GlyphArrangement labelGlyphs (const juce::String& text, const juce::Font& font);
    static float labelTextWidth (const juce::String& text, const juce::Font& font);

    // Whether a button's text, as drawn, ends in an ellipsis.
    static bool buttonTextIsCut (const juce::TextButton& button);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

private:
    // Every font, the controls' and JUCE's own, in the carried typeface while a Theme exists.
    CarriedTypefaceScope carriedTypeface;
    // A button's background depends on its size and a few colours only; drawn once per look and
    // kept, since the gradients and grain cost more than a copy on every frame.
    struct ButtonLook
    {
        int width = 0, height = 0;
        juce::uint32 body = 0, accent = 0, outline = 0;
        bool glow = false;
        bool operator== (const ButtonLook&) const = default;
    };
    static void paintButtonLook (juce::Graphics& g, const ButtonLook& look);
    // A button's text: a wide button's at 13 bold, a narrow one's or one too long for that at
    // 11.5 bold, squeezed to fit.
    struct ButtonText
    {
        juce::Font font;
        juce::Rectangle<int> area;
        bool fitted;
    };
    static ButtonText buttonText (const juce::TextButton& button, bool wideTextFits);
    static bool wideTextFits (const juce::TextButton& button);
    // Whether a button's text fits at 13 bold, measured once per text and width.
    struct TextFit
    {
        juce::String text;
        int width = 0;
        bool fits = false;
    };
    std::unordered_map<const juce::Button*, TextFit> textFits;
    std::vector<std::pair<ButtonLook, juce::Image>> buttonLooks;
};

std::unique_ptr<Theme> makeTheme();
} // namespace kinetara
