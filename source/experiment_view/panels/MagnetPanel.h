#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/MagnetRoom.h"

#include <array>

namespace kinetara
{
// Room 8: the tracker seen along the field, with its four layers, the tracks growing along their
// arcs and fading, the aim of an injection while it is dragged, and the card of the newest track.
extern const PanelRow magnetPanel;

namespace magnet_panel
{
    inline constexpr std::int32_t launchDrag = 6;

    // The detector's bounding square; its radius stands for 0.78 m.
    juce::Rectangle<float> detectorArea (juce::Rectangle<float> bounds) noexcept;
    // A view point in detector metres (y downwards).
    juce::Point<float> screenToDetector (juce::Rectangle<float> bounds, juce::Point<float> point) noexcept;

    struct Readout
    {
        const char* caption;
        juce::String value;
        juce::Colour colour;
    };
    // The card's rows about the newest track.
    std::array<Readout, 6> trackerReadouts (const RoomSection<MagnetRoom>& room);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace magnet_panel
} // namespace kinetara
