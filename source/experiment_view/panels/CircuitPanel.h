#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/CircuitRoom.h"

namespace kinetara
{
// Room 5: the schematic of the series loop with its switch, and a scope of the capacitor voltage
// and loop current over eight undamped periods, glowing along the part already discharged.
extern const PanelRow circuitPanel;

namespace circuit_panel
{
    // Seconds of circuit time the scope spans: eight undamped periods, never below 9 ms.
    double scopeWindow (const CircuitRoom::Parameters& p) noexcept;
    // The voltage the curves are drawn for: the released one while discharging.
    float curveVoltage (const RoomSection<CircuitRoom>& room) noexcept;
    juce::Rectangle<float> scopeArea (juce::Rectangle<float> bounds) noexcept;
    // "Underdamped  /  R critical 89.44 ohm" and its kin.
    juce::String dampingLine (const CircuitRoom::Parameters& p);
    juce::String windowCaption (const CircuitRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace circuit_panel
} // namespace kinetara
