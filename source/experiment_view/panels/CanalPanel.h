#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/CanalRoom.h"

namespace kinetara
{
// Room 43: the water surface in the moving frame with its crests, the two gauges and their level,
// the free profiles' overlay and the rail of start handles; a space-time history below it; a
// column with each soliton's outgoing shift and five readouts. The handles, the gauge tabs and the
// level tab are dragged.
extern const PanelRow canalPanel;

namespace canal_panel
{
    inline constexpr std::int32_t startDrag = 76;
    inline constexpr std::int32_t gaugeDragA = 77;
    inline constexpr std::int32_t gaugeDragB = 78;
    inline constexpr std::int32_t levelDrag = 79;

    inline constexpr int waterfallWidth = CanalRoom::profilePoints;
    inline constexpr int waterfallRows = 166;

    // The space-time history: a ring of rows, the next row written at `head`.
    struct Memory : PanelMemory
    {
        static constexpr int room = CanalRoom::index;

        juce::Image waterfall;
        int head = 0;
        int rows = 0;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> waterArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    // The elevation at the water area's top, in depths.
    double heightScale (const RoomSection<CanalRoom>& room) noexcept;
    juce::Point<float> sourceHandle (juce::Rectangle<float> bounds, const RoomSection<CanalRoom>& room, int soliton) noexcept;
    juce::Point<float> gaugeTab (juce::Rectangle<float> bounds, const RoomSection<CanalRoom>& room, bool gaugeA) noexcept;
    juce::Point<float> levelTab (juce::Rectangle<float> bounds, const RoomSection<CanalRoom>& room) noexcept;

    juce::Colour waterfallColour (float elevation) noexcept;
    // One row of the history from the shown surface, recreating the image first when the rules ask.
    void recordRow (Memory& memory, const RoomSection<CanalRoom>& room);

    juce::String crestText (int count);
    juce::String shiftText (const CanalRoom::Parameters& p, const CanalRoom::Soliton& soliton);
    juce::String timeText (const CanalRoom::Parameters& p, const CanalRoom::State& s);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace canal_panel
} // namespace kinetara
