#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kinetara
{
// The editor's look-and-feel; installed on the editor, so every control inherits it.
class Theme : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 toggledOnBody = 0xff392c27;
    static constexpr juce::int64 glowSeed = 520;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};

std::unique_ptr<Theme> makeTheme();
} // namespace kinetara
