#include "views/SoundScope.h"

#include "ui/EditorPalette.h"

namespace kinetara
{
SoundScope::SoundScope (ViewLink&)
{
    setName ("Sound Waves oscilloscope");
    for (auto& t : toggles)
        addChildComponent (t);
}

void SoundScope::update (const SoundWaveSettings& s, float window)
{
    settings = s;
    windowMs = window;
    repaint();
}

void SoundScope::paint (juce::Graphics& g)
{
    g.setColour (EditorPalette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}

std::unique_ptr<SoundScope> makeSoundScope (ViewLink& link)
{
    return std::make_unique<SoundScope> (link);
}
} // namespace kinetara
