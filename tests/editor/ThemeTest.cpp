#include "ui/EditorPalette.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
    juce::Image paintButton (juce::TextButton& button)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        return image;
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
} // namespace

class ThemeTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<Theme> theme = makeTheme();
};

TEST_F (ThemeTest, SetsThePaletteColours)
{
    EXPECT_EQ (theme->findColour (juce::PopupMenu::backgroundColourId), EditorPalette::control);
    EXPECT_EQ (theme->findColour (juce::PopupMenu::highlightedBackgroundColourId), EditorPalette::peach);
    EXPECT_EQ (theme->findColour (juce::PopupMenu::highlightedTextColourId), EditorPalette::background);
    EXPECT_EQ (theme->findColour (juce::ComboBox::textColourId), EditorPalette::text);
    EXPECT_EQ (theme->findColour (juce::Label::textColourId), EditorPalette::mutedText);
}

TEST_F (ThemeTest, DropButtonKeepsItsPeachBodyAndTheGlowRepeats)
{
    juce::TextButton drop ("drop");
    drop.setLookAndFeel (theme.get());
    drop.setBounds (0, 0, 110, 28);
    const auto body = paintButton (drop).getPixelAt (10, 14);
    EXPECT_GT (body.getRed(), 200);
    EXPECT_LT (body.getBlue(), 170);

    juce::TextButton toggled ("Physics");
    toggled.setLookAndFeel (theme.get());
    toggled.setBounds (0, 0, 60, 28);
    toggled.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (sameImage (paintButton (toggled), paintButton (toggled)));

    juce::TextButton off ("Physics");
    off.setLookAndFeel (theme.get());
    off.setBounds (0, 0, 60, 28);
    EXPECT_FALSE (sameImage (paintButton (toggled), paintButton (off)));

    drop.setLookAndFeel (nullptr);
    toggled.setLookAndFeel (nullptr);
    off.setLookAndFeel (nullptr);
}

TEST_F (ThemeTest, OnlyTheRoomMenuOpensInTwoColumns)
{
    juce::ComboBox room ("Room"), other ("Experiment");
    juce::Label label;
    for (int i = 1; i <= 44; ++i)
    {
        room.addItem ("Room " + juce::String (i), i);
        other.addItem ("Item " + juce::String (i), i);
    }
    const auto roomOptions = theme->getOptionsForComboBoxPopupMenu (room, label);
    EXPECT_EQ (roomOptions.getMinimumNumColumns(), 2);
    EXPECT_EQ (roomOptions.getMaximumNumColumns(), 2);
    EXPECT_EQ (theme->getOptionsForComboBoxPopupMenu (other, label).getMaximumNumColumns(), 1);
}
} // namespace kinetara::test
