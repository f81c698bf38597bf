#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/RotorRoom.h"

namespace kinetara
{
// Room 22: the spinning box in a fixed oblique view with its axes, the angular momentum and the
// optical gate ring around it, readouts and a strip chart of the body-frame momentum. Dragging the
// body aims the tilt of the next release; the gate's handle turns the gate.
extern const PanelRow rotorPanel;

namespace rotor_panel
{
    inline constexpr std::int32_t bodyDrag = 33;
    inline constexpr std::int32_t gateDrag = 34;

    // The body-frame momentum over |L|, one sample per model step since the last release.
    struct Memory : PanelMemory
    {
        static constexpr int room = RotorRoom::index;

        HistoryRing<RotorRoom::Vector, 360> trail;
        std::uint64_t steps = 0, releases = 0;
    };

    // Empties the trail on a new release or a clock that went back; a sample per new step.
    void record (Memory& memory, const RotorRoom::State& state) noexcept;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> projectVector (juce::Rectangle<float> area, const RotorRoom::Vector& v) noexcept;
    // The screen point of the gate at `degrees` around L, just outside the unit sphere.
    juce::Point<float> gateHandle (juce::Rectangle<float> area, const RotorRoom::State& state, double degrees) noexcept;
    // The gate angle of the 2-degree grid (or `current`) whose handle is strictly nearest `at`.
    float nearestGate (juce::Rectangle<float> area, const RotorRoom::State& state, float current, juce::Point<float> at) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace rotor_panel
} // namespace kinetara
