#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/OilRoom.h"

namespace kinetara
{
// Room 25: the chamber between the plates with its reticle, the two timing detectors, the field
// arrows, the droplet with its velocity arrow and the rings of recent events, and a column of the
// trial timings and the estimates drawn from them. Stateless.
extern const PanelRow oilPanel;

namespace oil_panel
{
    inline constexpr std::int32_t detectorDrag = 38;

    juce::Rectangle<float> chamberArea (juce::Rectangle<float> bounds) noexcept;
    // A height as a fraction of the half gap (upward positive) and back.
    float heightToY (juce::Rectangle<float> chamber, double fraction) noexcept;
    double yToHeight (juce::Rectangle<float> chamber, float y) noexcept;
    // The column's status line for a state.
    juce::String statusText (const OilRoom::State& s);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace oil_panel
} // namespace kinetara
