#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/JetRoom.h"

#include <array>
#include <vector>

namespace kinetara
{
// Room 41: one periodic cell of the jet as an axisymmetric profile with its neck and bulge gates
// and two optical probes, the radii over time below it, and a column with the growth-rate chart
// and eight readouts. A click pulses the liquid, the probes and gates are dragged and a click in
// the chart picks the seed mode.
extern const PanelRow jetPanel;

namespace jet_panel
{
    inline constexpr std::int32_t probeDragA = 69;
    inline constexpr std::int32_t probeDragB = 70;
    inline constexpr std::int32_t neckDrag = 71;
    inline constexpr std::int32_t bulgeDrag = 72;
    inline constexpr int curvePoints = 121;

    struct HistorySample
    {
        double time = 0.0;
        float neckRadius = 1.0f, bulgeRadius = 1.0f, probeRadiusA = 1.0f, probeRadiusB = 1.0f;
    };

    // What the panel keeps for a view at one pixel a point: the scene's ground under the liquid,
    // the liquid filled over it and each row's colour of its gradient, for a view of `bounds`.
    struct Pictures
    {
        juce::Image ground, liquid;
        std::vector<juce::PixelARGB> rowColours;
        juce::Rectangle<float> bounds;

        // The growth chart over its ground, in the view's pixels, for these bounds and settings.
        juce::Image chart;
        juce::Rectangle<float> chartBounds;
        double chartOhnesorge = 0.0, chartLength = 0.0;
        int chartMode = -1;
    };

    // One sample per update in which the time or a probe moved; emptied when another room was
    // shown before, a new run began or the time went back.
    struct Memory : PanelMemory
    {
        static constexpr int room = JetRoom::index;
        HistoryRing<HistorySample, 768> history;
        mutable Pictures pictures;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> columnArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> dispersionChart (juce::Rectangle<float> bounds) noexcept;
    // Pixels per unit radius.
    float radiusScale (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> probeTab (juce::Rectangle<float> bounds, const JetRoom::Parameters& p, bool isA) noexcept;
    juce::Point<float> gateTab (juce::Rectangle<float> bounds, const JetRoom::Parameters& p, bool isNeck) noexcept;

    // The seeded mode's wave number in jet radii, kR.
    double modeWaveNumber (const JetRoom::Parameters& p, int mode) noexcept;
    // The mode whose wave number lies nearest kR; ties keep the fewer waves.
    int nearestMode (const JetRoom::Parameters& p, double kR) noexcept;
    // The inviscid growth rate at kR = 4 j / 120, filled once.
    const std::array<float, curvePoints>& rayleighTable();
    // The plot's time window [start, end], capillary times.
    std::pair<double, double> timeWindow (const RoomSection<JetRoom>& room, const Memory* memory) noexcept;

    juce::String statusText (const RoomSection<JetRoom>& room);
    std::array<juce::String, 8> readoutValues (const RoomSection<JetRoom>& room);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace jet_panel
} // namespace kinetara
