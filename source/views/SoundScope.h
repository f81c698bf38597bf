#pragma once

#include "core/SoundWaves.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kinetara
{
// The Sound Waves oscilloscope: the five layers and their sum, drawn from the settings it is handed.
class SoundScope : public juce::Component
{
public:
    SoundScope();

    void update (const SoundWaveSettings& settings, float windowMs);
    void paint (juce::Graphics& g) override;

    bool overlay = false;                       // the sum row also shows the layer traces
    std::array<juce::TextButton, 6> toggles;    // layers A to E, then the sum

private:
    SoundWaveSettings settings {};
    float windowMs = 24.0f;
};

std::unique_ptr<SoundScope> makeSoundScope (ViewLink& link);
} // namespace kinetara
