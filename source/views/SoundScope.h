#pragma once

#include "core/SoundWaves.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kinetara
{
// The Sound Waves oscilloscope: the five layers and their sum, drawn from the settings it is handed.
class SoundScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int toggleCount = soundLayerCount + 1;   // the layers, then the sum

    explicit SoundScope (ViewLink& link);

    void update (const SoundWaveSettings& settings, float windowMs);
    void paint (juce::Graphics& g) override;

    juce::TextButton& toggle (int index) noexcept { return toggles[(size_t) index]; }

    // Set by the editor's "Overlay" toggle, which repaints: the sum row also shows the layers.
    bool overlay = false;

private:
    std::array<juce::TextButton, toggleCount> toggles;
    SoundWaveSettings settings {};
    float windowMs = 24.0f;
};

std::unique_ptr<SoundScope> makeSoundScope (ViewLink& link);
} // namespace kinetara
