#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/SeismicRoom.h"

namespace kinetara
{
// Room 13: the station map with the spreading wavefronts of the last quake, the picks and the
// reconstructed hypocentre, a card of first arrivals and three illustrative seismograms. A press
// on the map moves the epicentre (its release starts a quake); a press on a station drags it.
extern const PanelRow seismicPanel;

namespace seismic_panel
{
    inline constexpr std::int32_t sourceDrag = 12;
    inline constexpr std::int32_t stationDrag = 13;

    // The 36 x 23 km map, centred on the origin.
    juce::Rectangle<float> mapArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> mapToScreen (juce::Rectangle<float> map, double x, double y) noexcept;
    juce::Point<float> screenToMap (juce::Rectangle<float> map, juce::Point<float> at) noexcept;
    juce::String statusText (const SeismicRoom::State& quake);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace seismic_panel
} // namespace kinetara
