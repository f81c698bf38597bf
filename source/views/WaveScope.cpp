#include "views/WaveScope.h"

#include "ui/EditorPalette.h"

namespace kinetara
{
std::unique_ptr<WaveScope> makeWaveScope()
{
    return std::make_unique<WaveScope>();
}

WaveScope::WaveScope()
{
    const char* letters[] { "L", "R", "C", "D" };
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        toggles[i].setButtonText (letters[i]);
        toggles[i].setClickingTogglesState (true);
        toggles[i].setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (toggles[i]);
    }
    for (const int seconds : { 1, 2, 4, 8 })
        windowBox.addItem (juce::String (seconds) + " s", seconds);
    windowBox.setSelectedId (4, juce::dontSendNotification);
    addAndMakeVisible (windowBox);
}

void WaveScope::paint (juce::Graphics& g)
{
    g.fillAll (EditorPalette::panel);
}
} // namespace kinetara
