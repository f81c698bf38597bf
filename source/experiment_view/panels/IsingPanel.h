#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/IsingRoom.h"

namespace kinetara
{
// Room 10: the spin lattice, painted with the mouse, a card of readouts and the magnetization
// against the applied field, drawn from the sweeps the view has seen.
extern const PanelRow isingPanel;

namespace ising_panel
{
    inline constexpr std::int32_t brushDrag = 8;

    // The lattice square, centred in the region left of the card.
    juce::Rectangle<float> latticeArea (juce::Rectangle<float> bounds) noexcept;
    // Paints the cell under `point` with the drag's brush, posting a command for every cell on the
    // line from the cell painted last, so that a fast drag leaves no gaps.
    void brush (ExperimentView& view, juce::Point<float> point);
    // The loop's half-width in field units: 1 or more, in steps of 0.5.
    float fieldScale (const ExperimentView& view) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace ising_panel
} // namespace kinetara
