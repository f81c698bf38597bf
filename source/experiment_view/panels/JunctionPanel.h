#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/JunctionRoom.h"

namespace kinetara
{
// Room 39: the junction as a particle in its tilted washboard potential, a column of measured
// values, and a trace of voltage and drive over time or of the current-voltage curve the bias
// sweep draws, with the voltage gate lines to drag. A press either side of the landscape pulses
// the current.
extern const PanelRow junctionPanel;

namespace junction_panel
{
    inline constexpr std::int32_t gateDrag = 63;
    inline constexpr std::int32_t biasDrag = 64;

    struct TraceSample
    {
        double time = 0.0;
        float voltage = 0.0f, totalCurrent = 0.0f, biasCurrent = 0.0f, filteredVoltage = 0.0f;
        bool rising = true;   // the sweep is off or in its rising half
    };

    // One sample per update in which the room's time moved; emptied when another room was shown
    // before or the time went back.
    struct Memory : PanelMemory
    {
        static constexpr int room = JunctionRoom::index;
        HistoryRing<TraceSample, 4096> trace;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> cardArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    // The plot's vertical half-range and the current-voltage trace's current half-range.
    float voltageRange (const LabModel& model, const Memory* memory) noexcept;
    float currentRange (const JunctionRoom::Parameters& p) noexcept;

    // The texts of the status line and of the readout column, in the column's order.
    juce::String statusText (const JunctionRoom::State& s, const JunctionRoom::Parameters& p);
    std::array<juce::String, 6> readoutValues (const RoomSection<JunctionRoom>& room);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace junction_panel
} // namespace kinetara
