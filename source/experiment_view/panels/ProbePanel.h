#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/ProbeRoom.h"

namespace kinetara
{
// Room 6: the rotating Earth-Moon frame with its Lagrange points and section line, the probe and
// its trail, and the launch arrow while a throw is dragged.
extern const PanelRow probePanel;

namespace probe_panel
{
    inline constexpr std::int32_t launchDrag = 4;
    // A throw's velocity is 2.3 times its length, at most 3.5.
    inline constexpr float throwGain = 2.3f;
    inline constexpr float throwCap = 3.5f;

    // Where a point of the rotating frame is drawn.
    juce::Point<float> toScreen (const ExperimentView& view, RoomPoint p) noexcept;
    // The rotating-frame point under a view point.
    juce::Point<float> fromScreen (const ExperimentView& view, juce::Point<float> at) noexcept;
    juce::Point<float> throwVelocity (juce::Point<float> from, juce::Point<float> to) noexcept;
    juce::String jacobiText (const ProbeRoom::State& s);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace probe_panel
} // namespace kinetara
