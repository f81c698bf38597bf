/*
 * Checks the theme by what it answers and by what it paints. Colours and popup options are asked
 * for directly, while buttons and a small panel of controls are painted into images whose pixels
 * are then probed. The panel test takes one live picture first and switches the controls off one
 * at a time against it, so each has to be switched on again before the next. Controls refer to the
 * theme without owning it, so it has to outlive them.
 */
#include "support/OnScreenHost.h"
#include "support/PixelProbe.h"
#include "ui/Controls.h"
#include "ui/EditorPalette.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
    // The image starts transparent and has the button's size, so the button needs its bounds
    // before it is painted.
    juce::Image paintButton (juce::TextButton& button)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        return image;
    }

    // Walks the size of the first image only, so both must have the same size for the answer to
    // mean equality.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
} // namespace

// The order of the members matters: JUCE is initialised before the theme is made and, as members
// are destroyed in reverse, shut down only after the theme is gone.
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
    // Probed four-square within the left end of the button, ten pixels in, away from the centred
    // text.
    const auto body = paintButton (drop).getPixelAt (10, 14);
    EXPECT_GT (body.getRed(), 200);
    EXPECT_LT (body.getBlue(), 170);

    juce::TextButton toggled ("Physics");
    toggled.setLookAndFeel (theme.get());
    toggled.setBounds (0, 0, 60, 28);
    toggled.setToggleState (true, juce::dontSendNotification);
    // Two paints of an unchanged button must match pixel for pixel, so painting may not carry
    // anything over from one call to the next.
    EXPECT_TRUE (sameImage (paintButton (toggled), paintButton (toggled)));

    juce::TextButton off ("Physics");
    off.setLookAndFeel (theme.get());
    off.setBounds (0, 0, 60, 28);
    // The same text and size on both, so the toggle state alone has to make the difference.
    EXPECT_FALSE (sameImage (paintButton (toggled), paintButton (off)));

    drop.setLookAndFeel (nullptr);
    toggled.setLookAndFeel (nullptr);
    off.setLookAndFeel (nullptr);
}

TEST_F (ThemeTest, OnlyTheRoomMenuOpensInTwoColumns)
{
    juce::ComboBox room ("Room"), other ("Experiment");
    juce::Label label;
    // Both boxes get the same 44 items, so the column count cannot come from the length of the
    // list.
    for (int i = 1; i <= 44; ++i)
    {
        room.addItem ("Room " + juce::String (i), i);
        other.addItem ("Item " + juce::String (i), i);
    }
    const auto roomOptions = theme->getOptionsForComboBoxPopupMenu (room, label);
    // Minimum and maximum are both two, which fixes the count instead of leaving it to the menu's
    // layout.
    EXPECT_EQ (roomOptions.getMinimumNumColumns(), 2);
    EXPECT_EQ (roomOptions.getMaximumNumColumns(), 2);
    EXPECT_EQ (theme->getOptionsForComboBoxPopupMenu (other, label).getMaximumNumColumns(), 1);
}

namespace
{
    // A panel with one control of each kind on it, laid out as the editor's columns place them.
    struct ControlPanel : juce::Component
    {
        // The look is set on the panel alone; children without one of their own take it from their
        // parent. The children are members, added by pointer, so the panel does not delete them.
        explicit ControlPanel (juce::LookAndFeel& theme)
        {
            setLookAndFeel (&theme);
            setSize (200, 210);
            for (auto* c : std::initializer_list<juce::Component*> { &fader.caption, &fader.readout, &fader.slider, &chooser.caption,
                                                                     &chooser.box, &button, &toggle })
                addAndMakeVisible (c);
            fader.caption.setText ("Barrier separation", juce::dontSendNotification);
            fader.readout.setText ("1.25", juce::dontSendNotification);
            fader.readout.setColour (juce::Label::textColourId, EditorPalette::text);
            fader.caption.setBounds (10, 10, 120, 16);
            fader.readout.setBounds (130, 10, 60, 16);
            fader.slider.setSliderStyle (juce::Slider::LinearHorizontal);
            fader.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            fader.slider.setRange (0.0, 1.0);
            fader.slider.setValue (0.5, juce::dontSendNotification);
            fader.slider.setBounds (10, 28, 180, 20);
            chooser.caption.setText ("Tank geometry", juce::dontSendNotification);
            chooser.box.addItem ("Rectangle", 1);
            chooser.box.setSelectedId (1, juce::dontSendNotification);
            chooser.caption.setBounds (10, 60, 180, 16);
            chooser.box.setBounds (10, 78, 180, 28);
            button.setBounds (10, 120, 180, 28);
            toggle.setClickingTogglesState (true);
            toggle.setToggleState (true, juce::dontSendNotification);
            toggle.setBounds (10, 160, 180, 28);
        }
        // Runs before the members are destroyed, so the controls stop using the theme while they
        // still exist.
        ~ControlPanel() override { setLookAndFeel (nullptr); }

        // An opaque ground, against which translucent marks get a definite colour.
        void paint (juce::Graphics& g) override { g.fillAll (EditorPalette::panel); }

        juce::Image picture() { return createComponentSnapshot (getLocalBounds(), true, 1.0f); }

        Fader fader;
        Chooser chooser;
        juce::TextButton button { "Tune gap" }, toggle { "Double barrier" };
    };

    // The largest difference in one channel, not the sum; alpha is ignored. For (200, 100, 50) and
    // (190, 103, 50) it is 10.
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()) });
    }
} // namespace

// Switched off, each kind of control drops the colours of a live one (the accent, the main text
// and the caption colour) from its body, marks and captions alike, and its body turns the disabled one.
TEST_F (ThemeTest, AControlSwitchedOffLooksOff)
{
    ControlPanel panel (*theme);
    // Inside the thumb, below the track.
    const auto thumb = juce::Point<int> (juce::roundToInt (panel.fader.slider.getPositionOfValue (0.5)), 12)
                       + panel.fader.slider.getPosition();
    // The disabled mark is expected as it appears once laid over the panel, since the probe reads
    // the blended pixel.
    const auto onPanel = EditorPalette::panel.overlaidWith (Theme::disabledMark());
    struct Kind
    {
        const char* name;
        juce::Component& control;
        // For the slider this includes the caption and the readout. The test disables only the
        // slider itself, so its labels have to follow by themselves.
        std::vector<juce::Component*> drawn;   // what the control's look covers
        juce::Point<int> probe;
        juce::Colour liveColour, offColour;
    };
    // Probes are in panel coordinates, the space of the pictures: the chooser's is (10, 78) + (4,
    // 14) = (14, 92).
    const Kind kinds[] {
        { "slider", panel.fader.slider, { &panel.fader.slider, &panel.fader.caption, &panel.fader.readout }, thumb,
          EditorPalette::peach, onPanel },
        { "chooser", panel.chooser.box, { &panel.chooser.box, &panel.chooser.caption }, panel.chooser.box.getPosition() + juce::Point<int> (4, 14),
          EditorPalette::control, Theme::disabledBody() },
        { "button", panel.button, { &panel.button }, panel.button.getPosition() + juce::Point<int> (4, 14),
          EditorPalette::control, Theme::disabledBody() },
        { "switch", panel.toggle, { &panel.toggle }, panel.toggle.getPosition() + juce::Point<int> (4, 14),
          juce::Colour (Theme::toggledOnBody), Theme::disabledBody() },
    };
    // Taken once while everything is enabled; each kind is compared with this same picture.
    const auto live = panel.picture();
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        kind.control.setEnabled (false);
        const auto off = panel.picture();
        writePng (off, juce::String ("disabled-") + kind.name + ".png");
        // Looks for leftovers over each part's whole bounds, because a single probe would miss a
        // caption or an arrow still in a live colour.
        for (auto* part : kind.drawn)
            for (const auto colour : { EditorPalette::peach, EditorPalette::text, EditorPalette::mutedText })
                EXPECT_EQ (pixelsNear (off, part->getBounds(), colour, 24), 0)
                    << part->getName() << " at " << part->getBounds().toString() << " keeps the live 0x"
                    << juce::String::toHexString ((int) colour.getARGB());
        // Bodies are gradients: the probe is near the top, where the fill is lifted by about a tenth.
        EXPECT_LE (channelDistance (live.getPixelAt (kind.probe.x, kind.probe.y), kind.liveColour), 12);
        EXPECT_LE (channelDistance (off.getPixelAt (kind.probe.x, kind.probe.y), kind.offColour), 12)
            << juce::String::toHexString ((int) off.getPixelAt (kind.probe.x, kind.probe.y).getARGB());
        kind.control.setEnabled (true);
        // Switching on again must restore the probed pixel exactly, with no tolerance.
        EXPECT_EQ (channelDistance (panel.picture().getPixelAt (kind.probe.x, kind.probe.y), live.getPixelAt (kind.probe.x, kind.probe.y)), 0);
    }
}
} // namespace kinetara::test
