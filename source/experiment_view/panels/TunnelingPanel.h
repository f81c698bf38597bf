#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/TunnelingRoom.h"

namespace kinetara
{
struct TunnelingCurves;

// Room 16: the potential diagram with its barriers, the wave at the set energy and the particles
// on their way from the source; below it the transmission against energy. A click on the source
// injects, a barrier's top and outer edge drag its height and width, the plot picks the energy.
extern const PanelRow tunnelingPanel;

namespace tunneling_panel
{
    inline constexpr std::int32_t energyDrag = 19;
    inline constexpr std::int32_t heightDrag = 20;
    inline constexpr std::int32_t widthDrag = 21;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> spectrumArea (juce::Rectangle<float> bounds) noexcept;
    // A position in nm on the diagram, and back.
    float nmToX (juce::Rectangle<float> scene, double nm) noexcept;
    double xToNm (juce::Rectangle<float> scene, float x) noexcept;
    // Solves again what the parameters changed: the whole curve for a new barrier or mass, only
    // the solution and its wave for a new energy.
    void updateCurves (TunnelingCurves& curves, const TunnelingRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace tunneling_panel
} // namespace kinetara
