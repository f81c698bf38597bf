#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/GasRoom.h"

#include <array>

namespace kinetara
{
// Room 9: the chamber with its molecules, the piston and its target, the measurements card and
// the histogram of molecular speeds under the Maxwell-Boltzmann curve.
extern const PanelRow gasPanel;

namespace gas_panel
{
    inline constexpr std::int32_t pistonDrag = 7;

    // The chamber in the view, 5.6 by 2.55 model units.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> bounds) noexcept;

    struct SpeedHistogram
    {
        static constexpr int bins = 18;
        double range = 4.0;                 // speeds 0 to this
        std::array<int, bins> counts {};
        // The molecules expected in one bin's width around speed v at the gas's temperature.
        double expected (double v) const noexcept;

        double molecules = 1.0, lightShare = 0.0, kT = 0.0;
    };
    SpeedHistogram speedHistogram (const GasRoom::State& state) noexcept;

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace gas_panel
} // namespace kinetara
