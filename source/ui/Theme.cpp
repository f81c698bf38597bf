/*
 * Paints buttons, labels, combo boxes and sliders in the editor's palette, and measures text so
 * that the checks for what fits agree with the painting. A button's background is reduced to a
 * ButtonLook, whose painted image is kept and reused; its text is fitted separately, with the
 * result kept per button. buttonText and labelTextWidth serve both the painting and the checks, so
 * a change there moves both. Labels without subscripts are left to the base class. A few controls
 * get special treatment by their component name, which therefore must match the strings compared
 * here.
 */
#include "ui/Theme.h"

#include "ui/EditorPalette.h"
#include "ui/DrawingHelpers.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    // How far a fitted button text may be squeezed.
    constexpr float fittedButtonScale = 0.72f;

    // The character a subscript stands for (U+2080 to U+209C), or 0.
    juce::juce_wchar subscriptBase (juce::juce_wchar c)
    {
        // Indexed by the distance from U+2080, so the order must follow the code points: U+2082
        // gives entry 2, the digit 2. The \0 fills the place of U+208F, which has no character,
        // and reads as "not a subscript" like anything out of range.
        static constexpr char32_t bases[] = U"0123456789+\u2212=()\0aeox\u0259hklmnpst";
        if (c < 0x2080 || c > 0x209c)
            return 0;
        return (juce::juce_wchar) bases[c - 0x2080];
    }

    bool hasSubscript (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (subscriptBase (p.getAndAdvance()) != 0)
                return true;
        return false;
    }

    // How far below the baseline a subscript's own baseline sits, for the text's height.
    constexpr float subscriptDrop = 0.2f;
} // namespace

// These colours are defaults that components look up here; one set on a component itself takes
// precedence. The caller owns the theme and must keep it alive while components use it.
std::unique_ptr<Theme> makeTheme()
{
    auto theme = std::make_unique<Theme>();
    theme->setColour (juce::PopupMenu::backgroundColourId, EditorPalette::control);
    theme->setColour (juce::PopupMenu::textColourId, EditorPalette::text);
    theme->setColour (juce::PopupMenu::highlightedBackgroundColourId, EditorPalette::peach);
    theme->setColour (juce::PopupMenu::highlightedTextColourId, EditorPalette::background);
    theme->setColour (juce::ComboBox::textColourId, EditorPalette::text);
    theme->setColour (juce::Label::textColourId, EditorPalette::mutedText);
    return theme;
}

juce::Colour Theme::disabledBody()
{
    return EditorPalette::control.darker (0.18f);
}

juce::Colour Theme::disabledMark()
{
    return EditorPalette::mutedText.withAlpha (0.48f);
}

void Theme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const bool isDrop = button.getName() == "drop";
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();

    // isColourSpecified asks the button itself, not the theme, so only a button given its own "on"
    // colour gets the tinted body. Any other uses peach as its accent, also while it is off or
    // disabled.
    const bool hasOnColour = on && enabled && button.isColourSpecified (juce::TextButton::buttonOnColourId);
    const auto accent = hasOnColour ? button.findColour (juce::TextButton::buttonOnColourId) : EditorPalette::peach;

    juce::Colour body;
    if (! enabled)
    {
        body = disabledBody();
    }
    else
    {
        // The order decides: a drop button stays peach even when toggled on, and a button's own
        // colour comes before the common "on" body.
        body = isDrop        ? EditorPalette::peach
             : hasOnColour   ? EditorPalette::control.interpolatedWith (accent, 0.16f)
             : ! on          ? EditorPalette::control
                             : juce::Colour (toggledOnBody);
        if (down)
            body = body.brighter (0.19f);
        else if (highlighted)
            body = body.brighter (0.09f);
    }

    const bool plainOutline = ! enabled || (! on && ! isDrop && ! button.hasKeyboardFocus (true));
    // Equal looks share one image, so the look has to hold all that paintButtonLook depends on. A
    // new influence on the painting must become part of ButtonLook and its comparison, or a button
    // could show another one's picture.
    const ButtonLook look { button.getWidth(), button.getHeight(), body.getARGB(), accent.getARGB(),
                            (plainOutline ? EditorPalette::outline : accent.withAlpha (0.82f)).getARGB(), on && enabled && ! isDrop };

    // The kept images have one pixel per unit, so at another scale they would be resampled and
    // blur; the button is then painted directly. An image also needs a positive size.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || look.width <= 0 || look.height <= 0)
    {
        paintButtonLook (g, look);
        return;
    }
    auto kept = std::find_if (buttonLooks.begin(), buttonLooks.end(), [&] (const auto& entry) { return entry.first == look; });
    if (kept == buttonLooks.end())
    {
        // The editor shows a few dozen looks; a bound keeps a resizing window from hoarding them.
        if (buttonLooks.size() >= 256)
            buttonLooks.clear();
        juce::Image image (juce::Image::ARGB, look.width, look.height, true);
        {
            juce::Graphics drawn (image);
            paintButtonLook (drawn, look);
        }
        buttonLooks.emplace_back (look, image);
        // Taken afresh, because clearing or growing the vector invalidates the iterator found
        // before.
        kept = buttonLooks.end() - 1;
    }
    g.drawImageAt (kept->second, 0, 0);
}

void Theme::paintButtonLook (juce::Graphics& g, const ButtonLook& look)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) look.width, (float) look.height);
    const juce::Colour body (look.body), accent (look.accent);
    g.setGradientFill (juce::ColourGradient (body.brighter (0.11f), 0.0f, 0.0f,
                                             body.darker (0.28f), 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, 6.0f);

    if (look.glow)
    {
        const auto glowArea = bounds.reduced (1.0f);
        const auto centre = bounds.getCentre();
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.22f), centre.x, centre.y,
                                                 accent.withAlpha (0.0f), bounds.getRight(), centre.y, true));
        g.fillRoundedRectangle (glowArea, 5.0f);

        // The same faint grain on every paint: a fixed seed instead of a stored pattern.
        juce::Random random (glowSeed);
        for (int i = 0; i < 36; ++i)
        {
            // Drawn into named values first, because C++ does not fix the order in which call
            // arguments are evaluated, and the grain must come out the same each time.
            const float a = random.nextFloat();
            const float b = random.nextFloat();
            const float c = random.nextFloat();
            g.setColour (accent.withAlpha (a * 0.046f));
            // With c from 0 to 1 the dot centres stay within 34 % of the width either side of the
            // middle: 16 to 84 on a button 100 wide. Subtracting 2 centres the 4 px dot.
            g.fillEllipse (centre.x + (c - 0.5f) * bounds.getWidth() * 0.68f - 2.0f,
                           centre.y + (b - 0.5f) * bounds.getHeight() * 0.54f - 2.0f, 4.0f, 4.0f);
        }
    }

    g.setColour (juce::Colour (look.outline));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);
}

void Theme::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool isDrop = button.getName() == "drop";
    const auto onText = button.isColourSpecified (juce::TextButton::textColourOnId)
                            ? button.findColour (juce::TextButton::textColourOnId)
                            : EditorPalette::peach;

    if (button.isEnabled())
        g.setColour (isDrop ? EditorPalette::background : button.getToggleState() ? onText : EditorPalette::text);
    else
        g.setColour (disabledMark());

    // Text is measured again only when the button's wording or width changes. The key is the
    // button's address; should a new button reuse it, the entry still holds only if both match,
    // and then the answer is the same.
    auto& fit = textFits[&button];
    if (fit.width != button.getWidth() || fit.text != button.getButtonText())
        fit = { button.getButtonText(), button.getWidth(), wideTextFits (button) };
    const auto text = buttonText (button, fit.fits);
    g.setFont (text.font);
    if (text.fitted)
        g.drawFittedText (button.getButtonText(), text.area, juce::Justification::centred, 1, fittedButtonScale);
    else
        g.drawText (button.getButtonText(), text.area, juce::Justification::centred, true);
}

bool Theme::wideTextFits (const juce::TextButton& button)
{
    return makeFont (13.0f, juce::Font::bold).getStringWidthFloat (button.getButtonText()) <= (float) juce::jmax (button.getWidth() - 6, 0);
}

Theme::ButtonText Theme::buttonText (const juce::TextButton& button, bool wideFits)
{
    const int width = button.getWidth(), height = button.getHeight();
    const juce::Rectangle<int> wideArea (3, 0, juce::jmax (width - 6, 0), height);
    // From 58 px on, text is set at 13 px if it fits and otherwise at 11.5 px with squeezing
    // allowed. Narrower buttons go straight to the small font, ignore wideFits and give up a pixel
    // of margin per side: width 57 leaves 53 for text, width 58 leaves 52.
    if (width >= 58)
        return wideFits ? ButtonText { makeFont (13.0f, juce::Font::bold), wideArea, false }
                        : ButtonText { makeFont (11.5f, juce::Font::bold), wideArea, true };
    return { makeFont (11.5f, juce::Font::bold), { 2, 0, juce::jmax (width - 4, 0), height }, true };
}

bool Theme::buttonTextIsCut (const juce::TextButton& button)
{
    const auto text = buttonText (button, wideTextFits (button));
    const float width = text.font.getStringWidthFloat (button.getButtonText().trim());
    // Fitted text counts as cut when it fills the area even at full squeeze: in an area 54 wide
    // that starts at a measured width of 75, since 75 * 0.72 = 54. Unfitted text has no squeeze to
    // draw on and is compared as it is.
    return text.fitted ? width * fittedButtonScale >= (float) text.area.getWidth() : width > (float) text.area.getWidth();
}

void Theme::fitCaption (juce::Label& caption)
{
    const auto area = caption.getBorderSize().subtractedFrom (caption.getLocalBounds());
    // The widest text that still fits when squeezed to the minimum scale: at a scale of 0.7, an
    // area of 70 takes text up to 100. The caption needs its text and bounds before this is
    // called.
    const float room = (float) area.getWidth() / juce::Font::getDefaultMinimumHorizontalScaleFactor();
    const auto font = makeFont (captionSize, juce::Font::plain);
    caption.setFont (labelTextWidth (caption.getText(), font) < room ? font : makeFont (smallCaptionSize, juce::Font::plain));
}

juce::GlyphArrangement Theme::labelGlyphs (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // Subscripts take 70 % of the text's height but not less than smallCaptionSize, to stay
    // readable, and never more than the text itself.
    const auto subscriptFont = font.withHeight (juce::jmin (font.getHeight(), juce::jmax (smallCaptionSize, 0.7f * font.getHeight())));
    float x = 0.0f;
    juce::String run;
    const auto addRun = [&]
    {
        glyphs.addLineOfText (font, run, x, 0.0f);
        x += font.getStringWidthFloat (run);
        run.clear();
    };
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (const auto base = subscriptBase (c); base != 0)
        {
            // The pending run goes out first, because that moves x to where the subscript starts.
            // "H₂O" becomes the run "H", a lowered "2", and "O", which the call after the loop
            // adds.
            addRun();
            const auto letter = juce::String::charToString (base);
            glyphs.addLineOfText (subscriptFont, letter, x, subscriptDrop * font.getHeight());
            x += subscriptFont.getStringWidthFloat (letter);
        }
        else
        {
            run += juce::String::charToString (c);
        }
    }
    addRun();
    return glyphs;
}

float Theme::labelTextWidth (const juce::String& text, const juce::Font& font)
{
    if (! hasSubscript (text))
        return font.getStringWidthFloat (text);
    float width = 0.0f;
    auto glyphs = labelGlyphs (text, font);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        width = juce::jmax (width, glyphs.getGlyph (i).getRight());
    return width;
}

void Theme::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited() || ! hasSubscript (label.getText()))
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }
    // As the base draws a label, with the text laid out by labelGlyphs on one line.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
    const float width = labelTextWidth (label.getText(), font);
    // Text 120 wide in an area of 100 is squeezed to 0.83, unless the label's minimum scale is
    // higher; what then still sticks out is cut by the clip below, without an ellipsis.
    const float squeeze = width > area.getWidth() ? juce::jmax (label.getMinimumHorizontalScale(), area.getWidth() / width) : 1.0f;
    const auto box = label.getJustificationType().appliedToRectangle (juce::Rectangle<float> (width * squeeze, font.getHeight()), area);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        // The glyphs were laid out from x = 0 with their baseline at y = 0, so the ascent brings
        // the baseline down into the box. Scaling comes before the move, or the box's position
        // would be squeezed too.
        labelGlyphs (label.getText(), font).draw (g, juce::AffineTransform::scale (squeeze, 1.0f)
                                                         .translated (box.getX(), box.getY() + font.getAscent()));
    }
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

juce::Font Theme::getPopupMenuFont()
{
    return makeFont (14.0f, juce::Font::plain);
}

void Theme::drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int, int, int, int,
                                  juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    const bool enabled = box.isEnabled();
    g.setColour (! enabled ? disabledBody() : buttonDown ? EditorPalette::outline : EditorPalette::control);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (EditorPalette::outline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 6.0f, 1.0f);

    if (enabled && box.hasKeyboardFocus (true))
    {
        g.setColour (EditorPalette::peach);
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 6.0f, 1.0f);
    }

    // The arrow keeps clear of the text area set in positionComboBoxText: in a box 200 wide the
    // text ends at 176 and the arrow spans 181.5 to 188.5.
    const float ax = w - 15.0f, cy = h * 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath (ax - 3.5f, cy - 1.5f);
    arrow.lineTo (ax, cy + 2.0f);
    arrow.lineTo (ax + 3.5f, cy - 1.5f);
    g.setColour (enabled ? EditorPalette::mutedText : disabledMark());
    g.strokePath (arrow, juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font Theme::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (13.0f, juce::Font::bold);
}

void Theme::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 0, box.getWidth() - 32, box.getHeight());
    label.setFont (makeFont (13.0f, juce::Font::bold));
}

juce::PopupMenu::Options Theme::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label);
    // The 44 rooms open in two columns.
    if (box.getName() == "Room")
        options = options.withMinimumNumColumns (2).withMaximumNumColumns (2);
    return options;
}

void Theme::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                      float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const bool isTime = slider.getName() == "Global time scale";
    // The time slider's track sits 7 px higher to make room for the ticks and their labels, which
    // reach about 22 px below it.
    const float cy = (float) y + (float) height * 0.5f - (isTime ? 7.0f : 0.0f);
    const float half = isTime ? 2.0f : 1.5f;

    const bool enabled = slider.isEnabled();
    g.setColour (EditorPalette::outline);
    g.fillRoundedRectangle ((float) x, cy - half, (float) width, 2.0f * half, half);
    g.setColour (enabled ? EditorPalette::peach.withAlpha (0.74f) : disabledMark().withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle ((float) x, cy - half, juce::jmax (sliderPos - (float) x, 0.0f), 2.0f * half, half);

    if (isTime)
    {
        static constexpr double ticks[] { 0.15, 0.25, 0.5, 1.0, 2.0, 4.0, 10.0 };
        g.setFont (makeFont (10.5f, juce::Font::plain));
        for (const double v : ticks)
        {
            // Asking the slider for the proportion applies its own skew, so each tick stands where
            // the thumb stops for that value.
            const double p = slider.valueToProportionOfLength (v);
            const int tx = juce::roundToInt ((double) x + p * width);
            const auto colour = ! enabled ? disabledMark() : v == 1.0 ? EditorPalette::peach : EditorPalette::mutedText;
            g.setColour (colour);
            g.drawVerticalLine (tx, cy + 5.0f, cy + 9.0f);

            const auto label = (v == 0.5 ? juce::String (v, 1) : v < 1.0 ? juce::String (v, 2) : juce::String ((int) v)) + "x";
            // The 32 px label is centred on its tick but held inside the slider: at width 200 a
            // tick at 195 would start its label at 179, and gets 168 instead.
            const int left = tx - 16 < 0 ? 0 : juce::jmin (tx - 16, slider.getWidth() - 32);
            g.drawText (label, juce::Rectangle<int> (left, juce::roundToInt (cy + 10.0f), 32, 12),
                        juce::Justification::centred, true);
        }
    }

    const bool active = slider.isMouseOverOrDragging() || slider.hasKeyboardFocus (false);
    g.setColour (! enabled ? disabledMark() : active ? EditorPalette::text : EditorPalette::peach);
    const float r = isTime ? 5.0f : 4.0f;
    // Drawn last, so that the thumb covers the track and the end of its filled part.
    g.fillEllipse (sliderPos - r, cy - r, 2.0f * r, 2.0f * r);
}
} // namespace kinetara
