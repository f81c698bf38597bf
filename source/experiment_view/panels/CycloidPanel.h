#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/CycloidRoom.h"

#include <array>

namespace kinetara
{
// Room 35: the race's three tracks (or the bowl) with gates, markers and beads, a timing card per
// bead and a strip of the crossing times. The curve handle, the finish, the gates and the bowl's
// start markers drag; a click on the race's start releases the beads.
extern const PanelRow cycloidPanel;

namespace cycloid_panel
{
    inline constexpr std::int32_t curveDrag = 52;
    inline constexpr std::int32_t gateDrag = 53;
    inline constexpr std::int32_t startDrag = 54;
    inline constexpr std::int32_t finishDrag = 55;

    // A model point (mx, my) in metres lies at (origin.x + scale mx, origin.y + scale my).
    struct Transform
    {
        juce::Point<float> origin;
        float scale = 0.01f;

        juce::Point<float> toScreen (CycloidRoom::Point p) const noexcept
        {
            return { origin.x + scale * (float) p.x, origin.y + scale * (float) p.y };
        }
    };

    // The transform a drag began with, so that the drag keeps it while the scene refits; and the
    // scene's grid and tracks as last drawn, with what they were drawn from.
    struct Memory : PanelMemory
    {
        static constexpr int room = CycloidRoom::index;
        static constexpr int trackPoints = 129;

        Transform grab;
        mutable juce::Image tracks;   // opaque, the grid's whole pixels
        mutable std::array<float, 8 + 3 * 2 * trackPoints> tracksKey {};
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    Transform transformOf (juce::Rectangle<float> scene, const RoomSection<CycloidRoom>& room) noexcept;

    const char* statusText (const CycloidRoom::State& state) noexcept;
    juce::String finishText (double finishTime);
    // The card's note under the time: how high the bowl bead starts, or how far behind the fastest.
    juce::String cardNote (const RoomSection<CycloidRoom>& room, int bead, double fastest);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace cycloid_panel
} // namespace kinetara
