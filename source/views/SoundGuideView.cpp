#include "views/SoundGuideView.h"

#include "ui/EditorPalette.h"

namespace kinetara
{
SoundGuideView::SoundGuideView (ViewLink&)
{
    setName ("Waveguide");
    for (auto* box : { &viewChooser, &zoomChooser, &sweepChooser, &rangeChooser })
    {
        for (int id = 1; id <= 5; ++id)
            box->addItem (juce::String (id), id);
        box->setSelectedId (1, juce::dontSendNotification);
        addChildComponent (*box);
    }
    freezeButton.setButtonText ("Freeze");
    freezeButton.setClickingTogglesState (true);
    addChildComponent (freezeButton);

    zoomChooser.onChange = [this] { setZoom (zoomChooser.getSelectedId(), 0.5f); };
    rangeChooser.onChange = [this] { spectrumCursorHz = 0.0f; repaint(); };
    freezeButton.onClick = [this]
    {
        if (! freezeButton.getToggleState())
            sweepChooser.setSelectedId (1, juce::dontSendNotification);
        updateFreezeButton();
    };
    sweepChooser.onChange = [this]
    {
        if (sweepChooser.getSelectedId() > 1 && viewChooser.getSelectedId() < 4)
        {
            freezeButton.setToggleState (true, juce::dontSendNotification);
            cursor = viewStart;
        }
        updateFreezeButton();
    };
}

void SoundGuideView::update (const SoundWaveSettings& s, bool, bool, bool effectsPageShown, const SoundTrace&, int)
{
    settings = s;
    effectsOpen = effectsPageShown;
    repaint();
}

void SoundGuideView::setZoom (int id, float anchor)
{
    const int z = 1 << juce::jlimit (0, 4, id - 1);
    viewStart = juce::jlimit (0.0f, 1.0f - 1.0f / (float) z, viewStart + anchor / (float) zoom - anchor / (float) z);
    zoom = z;
    zoomChooser.setSelectedId (juce::jlimit (1, 5, id), juce::dontSendNotification);
    repaint();
}

void SoundGuideView::clearCursors()
{
    cursor = -1.0f;
    spectrumCursorHz = 0.0f;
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

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink& link)
{
    return std::make_unique<SoundGuideView> (link);
}
} // namespace kinetara
