#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/HelmholtzRoom.h"

namespace kinetara
{
// Room 28: the two chambers with their necks, sized by their volumes and glowing with their
// pressure, the bridge (flowing or plugged), the microphone on its rail, the microphone's response
// to the last drive and a readout column. A click pulses the chamber on its side; the microphone
// drags along the rail. Stateless.
extern const PanelRow helmholtzPanel;

namespace helmholtz_panel
{
    inline constexpr std::int32_t microphoneDrag = 43;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> micRail (juce::Rectangle<float> bounds) noexcept;
    // The bridge between the chambers, across the middle of both.
    juce::Rectangle<float> bridgeArea (juce::Rectangle<float> bounds, const HelmholtzRoom::Parameters& p) noexcept;
    float balanceToX (juce::Rectangle<float> rail, double balance) noexcept;
    // The balance under a pointer x: the centre within 4 px of it, else -1..1 along the rail.
    double xToBalance (juce::Rectangle<float> rail, float x) noexcept;
    // The pressure shown in chamber A (0) or B (1).
    double chamberPressure (const RoomSection<HelmholtzRoom>& room, int chamber) noexcept;
    juce::String driveName (int drive);
    juce::String bridgeText (const HelmholtzRoom::Parameters& p);
    juce::String micUpperText (const HelmholtzRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace helmholtz_panel
} // namespace kinetara
