#pragma once

#include "core/SoundWaves.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kinetara
{
// The waveguide: source, panels and microphone along the tube, or the effect scope beside it.
class SoundGuideView : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SoundGuideView (ViewLink& link);

    void update (const SoundWaveSettings& settings, bool running, bool interactive, bool effectsPageShown,
                 const SoundTrace& trace, int effectIndex);
    void paint (juce::Graphics& g) override;

    // Zoom id 1..5 (1x to 16x) about an anchor fraction of the visible trace.
    void setZoom (int id, float anchor);
    // No measuring cursor on the trace and none on the spectrum.
    void clearCursors();

    int zoomFactor() const noexcept { return zoom; }
    float visibleStart() const noexcept { return viewStart; }
    float traceCursor() const noexcept { return cursor; }
    float spectrumCursor() const noexcept { return spectrumCursorHz; }
    juce::ComboBox& viewBox() noexcept { return viewChooser; }
    juce::ComboBox& zoomBox() noexcept { return zoomChooser; }
    juce::ComboBox& sweepBox() noexcept { return sweepChooser; }
    juce::ComboBox& rangeBox() noexcept { return rangeChooser; }
    juce::TextButton& freeze() noexcept { return freezeButton; }

private:
    void updateFreezeButton();

    SoundWaveSettings settings {};
    bool effectsOpen = false;
    juce::ComboBox viewChooser, zoomChooser, sweepChooser, rangeChooser;
    juce::TextButton freezeButton;
    float viewStart = 0.0f, cursor = -1.0f, spectrumCursorHz = 0.0f;
    int zoom = 1;
};

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink& link);
} // namespace kinetara
