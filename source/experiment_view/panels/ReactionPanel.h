#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/ReactionRoom.h"

namespace kinetara
{
// Room 21: the product V of the Gray-Scott dish as a shaded image with the two probes and flashes
// of brush strokes and probe crossings, and a column with the legend, the probe readings, the
// island count, the coverage, the iteration and the edge mode. A left-drag seeds, a right-drag
// washes, the probes are dragged.
extern const PanelRow reactionPanel;

namespace reaction_panel
{
    inline constexpr std::int32_t probeDrag = 31;
    inline constexpr std::int32_t brushDrag = 32;

    // The field's image, rewritten on every update, and the stroke in progress.
    struct Memory : PanelMemory
    {
        static constexpr int room = ReactionRoom::index;

        juce::Image image;
        std::int32_t brushCode = 26;           // 26 seeds, 27 washes
        juce::Point<float> brushPoint;         // grid point of the last brush command
        int renders = 0;
    };

    juce::Rectangle<float> gridArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> reactionToScreen (juce::Rectangle<float> grid, juce::Point<float> g) noexcept;
    juce::Point<float> screenToReaction (juce::Rectangle<float> grid, juce::Point<float> at) noexcept;
    juce::Colour cellColour (const ReactionRoom::Field& v, int column, int row) noexcept;
    void renderGrid (Memory& memory, const ReactionRoom::Field& v);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace reaction_panel
} // namespace kinetara
