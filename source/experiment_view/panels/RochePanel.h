#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/RocheRoom.h"

namespace kinetara
{
// Room 38: the rubble moon in the frame that follows its core grain, the primary when it is in
// view, the two radial gates, grain traces and bonds, gate flashes, an orbit dial with the moon
// handle, a readout box and the history of the largest fragment and of the captured grains.
// Drag the moon on the dial or a gate; click (left: outward, right: inward) a grain's sector.
extern const PanelRow rochePanel;

namespace roche_panel
{
    inline constexpr std::int32_t moonDrag = 61;
    inline constexpr std::int32_t gateDrag = 62;

    struct HistorySample
    {
        double time = 0.0;
        std::int32_t largest = 0;
        std::int32_t captured = 0;
    };

    struct GrainFrame
    {
        std::array<juce::Point<float>, RocheRoom::grainCount> positions {};
    };

    // The two rings are appended together: a frame of grain positions beside each history sample.
    struct Memory : PanelMemory
    {
        static constexpr int room = RocheRoom::index;

        HistoryRing<HistorySample, 512> history;
        HistoryRing<GrainFrame, 28> grainFrames;

        // The lit grains, one picture per colour family and shade, at the radius and pixel
        // density they were drawn for; the painter keeps them (61 gradient fills cost more than
        // the rest of the panel).
        mutable std::array<juce::Image, 33> grainPictures;
        mutable float pictureRadius = 0.0f, pictureScale = 0.0f;

        // The scene transform at a press, so that a drag keeps the mapping it began with while
        // the view refits.
        juce::Point<float> grabOrigin {};
        float grabScale = 0.0f;
    };

    // What the painter and the press rules share; every area empty-safe.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> dialArea (juce::Rectangle<float> bounds) noexcept;
    struct Transform
    {
        juce::Point<float> centre;
        float scale = 1.0f;   // px per satellite radius
    };
    Transform transform (juce::Rectangle<float> bounds, const RocheRoom::Parameters& p) noexcept;
    juce::Point<float> moonHandle (juce::Rectangle<float> bounds, const RocheRoom::Parameters& p, double orbitPhase) noexcept;
    // The orbit distance the dial reads at a pointer position; negative when the dial has no area.
    double dialDistance (juce::Rectangle<float> bounds, juce::Point<float> at) noexcept;

    juce::String statusText (const RocheRoom::ClusterReport& report);
    // The colour family of a grain: 0 accent, 1 near (inner gate crossed), 2 far.
    int family (std::int32_t gateFlags) noexcept;
    void record (ExperimentView& view, const LabModel& incoming);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace roche_panel
} // namespace kinetara
