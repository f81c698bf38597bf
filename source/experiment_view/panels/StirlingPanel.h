#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/StirlingRoom.h"

#include <array>

namespace kinetara
{
// Room 30: the alpha engine with both cylinders following the crank, the duct and regenerator,
// the flywheel with its crank pins and the optical gate, the pressure-volume loop with the live
// state, and a readout column. Dragging the flywheel turns the crank; the outer marker (or any
// right-drag) places the gate.
extern const PanelRow stirlingPanel;

namespace stirling_panel
{
    inline constexpr std::int32_t crankDrag = 45;
    inline constexpr std::int32_t gateDrag = 46;

    // The loop's plot as last drawn, and the points it was drawn from.
    struct Memory : PanelMemory
    {
        static constexpr int room = StirlingRoom::index;
        static constexpr int loopPoints = 181;

        mutable juce::Image loop;   // opaque
        mutable std::array<float, 4 + 3 * loopPoints> loopKey {};
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> flywheelArea (juce::Rectangle<float> scene) noexcept;
    // The gate's outer marker, and the box of its label beyond it.
    juce::Point<float> gateMarker (juce::Rectangle<float> flywheel, float gateDegrees) noexcept;
    juce::Rectangle<float> gateLabelBox (juce::Rectangle<float> flywheel, float gateDegrees);
    // The pointer's direction from the flywheel's centre as a fraction of a turn, clockwise from the top.
    double turnAt (juce::Rectangle<float> flywheel, juce::Point<float> at) noexcept;
    // The net work as the column reads it: 0 below half a millijoule.
    double shownNetWork (const StirlingRoom::Cycle& cycle) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace stirling_panel
} // namespace kinetara
