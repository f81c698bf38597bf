#pragma once

#include "lab/TankGrains.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
// The pickup displacement plot under the Wave Tank. The editor pulls the processor's pickup
// history straight into it, stores the pickup mask and enables the toggles of present pickups.
class WaveScope : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    WaveScope();

    std::array<juce::TextButton, 4> toggles;   // L, R, C, D
    juce::ComboBox windowBox;
    PickupHistory history {};
    std::int64_t historyVersion = 0;
    int pickupMask = 3;
    float hoverX = -1.0f;

    void paint (juce::Graphics& g) override;
};

std::unique_ptr<WaveScope> makeWaveScope();
} // namespace kinetara
