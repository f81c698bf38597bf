#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/RelativityRoom.h"

namespace kinetara
{
// Room 11: the twin journey as a spacetime diagram in the station's frame (time up, distance to
// the right) with the radio pulses of the ship's clock, a card of clock readouts and the ship's
// transverse light clock. The turnaround marker is the handle that sets the cruise speed.
extern const PanelRow relativityPanel;

namespace relativity_panel
{
    inline constexpr std::int32_t turnaroundDrag = 9;

    juce::Rectangle<float> diagramArea (juce::Rectangle<float> bounds) noexcept;
    // Pixels per second (and per light-second).
    float diagramScale (juce::Rectangle<float> bounds, const RelativityRoom::Parameters& p) noexcept;
    // The event at distance x and station time t; the departure sits 28 px right of the diagram's
    // left edge and 13 px above its bottom.
    juce::Point<float> toScreen (juce::Rectangle<float> bounds, const RelativityRoom::Parameters& p, double x, double t) noexcept;
    juce::String phaseText (const RoomSection<RelativityRoom>& room);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace relativity_panel
} // namespace kinetara
