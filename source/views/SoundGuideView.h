#pragma once

#include "core/SoundWaves.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kinetara
{
// The waveguide: source, panels and microphone along the tube, or the effect scope beside it.
class SoundGuideView : public juce::Component
{
public:
    SoundGuideView();

    void update (const SoundWaveSettings& settings, bool running, bool interactive, bool effectsPageShown,
                 const SoundTrace& trace, int effectIndex);
    void updateFreezeButton();
    void paint (juce::Graphics& g) override;

    juce::ComboBox viewChooser, zoomChooser, sweepChooser;
    juce::TextButton freezeButton;
    float viewStart = 0.0f, cursor = -1.0f, spectrumCursorHz = 0.0f;
    int zoom = 1;

private:
    SoundWaveSettings settings {};
    bool effectsOpen = false;
};

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink& link);
} // namespace kinetara
