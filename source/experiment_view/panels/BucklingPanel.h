#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/BucklingRoom.h"

#include <array>

namespace kinetara
{
// Room 26: the pinned column bent along its elastica with the mirrored branch, the load arrow and
// the two deflection sensors, the load against end shortening, and a readout column. The right
// hinge loads the column, a sensor sets its height, a click on either side chooses the branch.
extern const PanelRow bucklingPanel;

namespace buckling_panel
{
    inline constexpr std::int32_t hingeDrag = 39;
    inline constexpr std::int32_t sensorDrag = 40;
    inline constexpr int tableSize = 80;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    // Pixels per column length.
    float rodScale (juce::Rectangle<float> scene) noexcept;
    // A rod point (s along the unloaded axis, d across it upwards, in column lengths) on screen, and back.
    juce::Point<float> rodPoint (juce::Rectangle<float> scene, double s, double d) noexcept;
    juce::Point<double> rodPointAt (juce::Rectangle<float> scene, juce::Point<float> screen) noexcept;
    // End shortening over length of the reference column at load ratios 1 to 1.38; built once.
    const std::array<float, tableSize>& shorteningTable();
    juce::String equilibriumText (const BucklingRoom::Elastica& e, int branch);
    juce::String peakDeflectionText (const BucklingRoom::Parameters& p, const BucklingRoom::Elastica& e);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace buckling_panel
} // namespace kinetara
