#include "editor/Editor.h"

#include "processor/Processor.h"
#include "editor/ParticleLabPages.h"
#include "views/Stage.h"

namespace kinetara
{
namespace
{
    constexpr int outerInsetX = 18, outerInsetY = 15;
    constexpr int guideWidth = 222, guideWidthThreshold = 1120;
}

bool Editor::guideIsOpen() const noexcept
{
    return guideOpenChosen ? guideOpen : getWidth() >= guideWidthThreshold;
}

bool Editor::waveguideShown() const
{
    // During a replay the recorded switch decides, once the snapshot carries the Sound Waves settings.
    return rawValue ("soundGuide") >= 0.5f;
}

void Editor::layoutControls()
{
    for (auto* child : getChildren())
        if (child != &tooltipWindow && dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            child->setVisible (false);

    if (replaying)
    {
        layoutFrame();
        return;
    }

    auto area = getLocalBounds().reduced (outerInsetX, outerInsetY);
    layoutHeader (area);

    if (soundWavesVisible)
    {
        layoutSoundWavesFrame (area);
        return;
    }

    // The Experiments laboratory keeps the same frame until its panel layout joins.
    splitFrame (area);
    const auto strip = layoutTakeBar();
    juce::ignoreUnused (strip);
    if (! waveTankVisible && ! experimentsVisible)
    {
        stage->setBounds (mainViewBounds);
        stage->setVisible (true);
    }

    // The column's tab row and the section heading strip under it.
    auto inner = rightColumnBounds.reduced (13);
    inner.removeFromTop (32);
    inner.removeFromTop (9);
    sectionHeadingBounds[0] = sectionHeadingBounds[1] = inner.removeFromTop (29);

    if (! waveTankVisible && ! experimentsVisible)
        particleLabPages->layout (strip);
}

void Editor::splitFrame (juce::Rectangle<int> area)
{
    rightColumnBounds = area.removeFromRight (263);
    area.removeFromRight (12);
    takeBarBounds = area.removeFromBottom (78);
    area.removeFromBottom (9);
    mainViewBounds = area;
}

void Editor::layoutHeader (juce::Rectangle<int>& area)
{
    auto header = area.removeFromTop (40);
    const int y = header.getY() + 4;
    const int h = juce::jmax (0, header.getHeight() - 8);
    const auto place = [y, h] (juce::Component& c, juce::Rectangle<int> slot)
    {
        c.setBounds (slot.getX(), y, slot.getWidth(), h);
        c.setVisible (true);
    };

    auto chooserBlock = header.removeFromRight (juce::jlimit (166, 236, getWidth() - 774));
    header.removeFromRight (12);
    auto labBlock = header.removeFromRight (412);

    header.removeFromRight (10);
    place (aboutButton, header.removeFromRight (59));
    header.removeFromRight (6);
    place (browseButton, header.removeFromRight (69));
    browseButton.setEnabled (! replaying);

    const bool particleLab = ! (waveTankVisible || soundWavesVisible || experimentsVisible);
    const std::pair<juce::TextButton*, bool> labButtons[] {
        { &particleLabButton, particleLab },
        { &waveTankButton, waveTankVisible },
        { &soundWavesButton, soundWavesVisible },
        { &experimentsButton, experimentsVisible },
    };
    for (const auto& [button, active] : labButtons)
    {
        place (*button, labBlock.removeFromLeft (97));
        labBlock.removeFromLeft (8);
        button->setToggleState (active, juce::dontSendNotification);
    }

    // The Room chooser takes this block in the Experiments laboratory when the rooms join.
    if (! replaying && particleLab)
    {
        place (sceneBox, chooserBlock);
        sceneBox.setEnabled (true);
    }

    area.removeFromTop (6);
    auto row = area.removeFromTop (38);
    layoutGlobalTimeRow (row);

    auto hint = area.removeFromTop (17).reduced (2, 0);
    timeHintLabel.setText (replaying ? "Global time scale follows the recording during replay."
                                     : "MIDI pitch follows the time scale in Sound Waves and Waveguide unless Lock MIDI pitch is on.",
                           juce::dontSendNotification);
    timeHintLabel.setBounds (hint);
    timeHintLabel.setVisible (true);
    area.removeFromTop (7);

    layoutGuide (area);
}

void Editor::layoutGlobalTimeRow (juce::Rectangle<int>& row)
{
    auto inside = row.reduced (2, 0);
    globalTimeFader.caption.setBounds (inside.removeFromLeft (120));
    globalTimeFader.readout.setBounds (inside.removeFromRight (68).reduced (5, 7));
    globalTimeFader.slider.setBounds (inside);
    for (juce::Component* c : { (juce::Component*) &globalTimeFader.caption, (juce::Component*) &globalTimeFader.readout,
                                (juce::Component*) &globalTimeFader.slider })
        c->setVisible (true);
}

void Editor::layoutGuide (juce::Rectangle<int>& area)
{
    if (guideIsOpen())
    {
        // The LabGuide panel takes these bounds when it joins.
        if (getWidth() < guideWidthThreshold)
        {
            guideBounds = { area.getX(), area.getY(), guideWidth, area.getHeight() };
        }
        else
        {
            guideBounds = area.removeFromLeft (guideWidth);
            area.removeFromLeft (12);
        }
        return;
    }

    guideBounds = {};
    guideButton.setBounds (area.getX(), area.getY(), juce::jmin (54, area.getWidth()), 29);
    guideButton.setVisible (true);
    area.removeFromLeft (54);
    area.removeFromLeft (9);
}

juce::Rectangle<int> Editor::layoutTakeBar()
{
    auto inner = takeBarBounds.reduced (10, 8);
    auto row = inner.removeFromBottom (25);

    resetDefaultsButton.setBounds (row.removeFromRight (117));
    recordButton.setBounds (row.removeFromLeft (69));
    row.removeFromLeft (5);
    replayButton.setBounds (row.removeFromLeft (69));
    takeStatusLabel.setBounds (replayButton.getRight() + 5, row.getY(), 135, row.getHeight());

    for (juce::Component* c : { (juce::Component*) &resetDefaultsButton, (juce::Component*) &recordButton,
                                (juce::Component*) &replayButton, (juce::Component*) &takeStatusLabel })
        c->setVisible (true);

    inner.removeFromBottom (9);
    return inner;
}

void Editor::layoutFrame()
{
    auto area = getLocalBounds().reduced (outerInsetX, outerInsetY);
    layoutHeader (area);
    splitFrame (area);

    // The recorded area's view (and the wave scope with Measure on) take mainViewBounds when they join.
    if (! waveTankVisible && ! experimentsVisible && ! soundWavesVisible)
    {
        stage->setBounds (mainViewBounds);
        stage->setVisible (true);
    }
    const auto strip = layoutTakeBar();
    recordButton.setVisible (false);
    resetDefaultsButton.setVisible (false);
    replayButton.setBounds (strip.getX(), strip.getY() + 1, juce::jmin (96, strip.getWidth()),
                            juce::jmax (0, strip.getHeight() - 1));
    takeStatusLabel.setBounds (strip.getX() + 108, strip.getY(), juce::jmax (0, strip.getWidth() - 108),
                               strip.getHeight());
}

void Editor::layoutSoundWavesFrame (juce::Rectangle<int> area)
{
    splitFrame (area);
    // The waveguide or the oscilloscope view takes mainViewBounds, and the strip above the take
    // row takes the Sound Waves transport, when they join.
    const auto strip = layoutTakeBar();
    juce::ignoreUnused (strip);

    auto inner = juce::Rectangle<int> (rightColumnBounds.getX() + 14, rightColumnBounds.getY() + 13,
                                       juce::jmax (0, rightColumnBounds.getWidth() - 28),
                                       juce::jmax (0, rightColumnBounds.getHeight() - 26));
    inner.removeFromTop (29);
    inner.removeFromTop (8);
    sectionHeadingBounds[0] = sectionHeadingBounds[1] = inner.removeFromTop (17);
}
} // namespace kinetara
