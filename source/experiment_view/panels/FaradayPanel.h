#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/FaradayRoom.h"

namespace kinetara
{
// Room 18: the magnet on its rail through the coil, the coil's circuit and switch, the braking
// force, four readout cards and a scrolling four-second trace of the voltage and the current,
// recorded from the models the view receives.
extern const PanelRow faradayPanel;

namespace faraday_panel
{
    inline constexpr std::int32_t magnetDrag = 25;
    inline constexpr double windowSeconds = 4.0;

    juce::Rectangle<float> sceneArea (const ExperimentView& view) noexcept;
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    // A rail position in mm to the screen's x and back.
    float railToScreen (const ExperimentView& view, double millimetres) noexcept;
    double screenToRail (const ExperimentView& view, float x) noexcept;

    // What the panel shows of the magnet: the release position at rest while held or before a
    // release, else the running state.
    struct Shown
    {
        FaradayRoom::State state;
        double emf = 0.0, current = 0.0, force = 0.0, flux = 0.0;   // mV, mA, mN, mWb
    };
    Shown shownValues (const RoomSection<FaradayRoom>& room, bool held) noexcept;
    // The trace's scales over the window ending at `now`: at least 5 mV and 2 mA.
    std::pair<double, double> traceScales (const ExperimentView& view, double now) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace faraday_panel
} // namespace kinetara
