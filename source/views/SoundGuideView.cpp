#include "views/SoundGuideView.h"

#include "ui/EditorPalette.h"

namespace kinetara
{
SoundGuideView::SoundGuideView()
{
    setName ("Waveguide");
    for (auto* box : { &viewChooser, &zoomChooser, &sweepChooser })
    {
        box->addItem ("1", 1);
        box->setSelectedId (1, juce::dontSendNotification);
        addChildComponent (*box);
    }
    freezeButton.setButtonText ("Freeze");
    freezeButton.setClickingTogglesState (true);
    addChildComponent (freezeButton);
}

void SoundGuideView::update (const SoundWaveSettings& s, bool, bool, bool effectsPageShown, const SoundTrace&, int)
{
    settings = s;
    effectsOpen = effectsPageShown;
    repaint();
}

void SoundGuideView::updateFreezeButton()
{
    freezeButton.setButtonText (freezeButton.getToggleState() ? "Resume" : "Freeze");
    repaint();
}

void SoundGuideView::paint (juce::Graphics& g)
{
    g.setColour (EditorPalette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink&)
{
    return std::make_unique<SoundGuideView>();
}
} // namespace kinetara
