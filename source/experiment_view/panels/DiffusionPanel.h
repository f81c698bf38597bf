#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/DiffusionRoom.h"

namespace kinetara
{
// Room 19: the chamber with its walkers of two species over an optional concentration image, the
// membrane and its handle, the two probes, a card per species comparing the measured spread with
// the diffusion law, and the tallies of the room's events.
extern const PanelRow diffusionPanel;

namespace diffusion_panel
{
    inline constexpr std::int32_t probeDrag = 26, membraneDrag = 27;

    struct Memory : PanelMemory
    {
        static constexpr int room = DiffusionRoom::index;

        // The concentration image stretched cell by cell over `chamber`'s whole pixels at one
        // pixel per unit, rebuilt with the image.
        juce::Image screen;
        juce::Rectangle<float> chamber;
    };

    // The 6.4 by 4 µm chamber in the view; empty in a view shorter than 187 px.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> bounds) noexcept;
    // µm from the chamber's centre, y downwards as the lattice's rows; and back.
    juce::Point<float> screenToChamber (juce::Rectangle<float> chamber, juce::Point<float> screen) noexcept;
    juce::Point<float> chamberToScreen (juce::Rectangle<float> chamber, juce::Point<float> micrometres) noexcept;

    // The concentration image, one pixel per cell: each tracer spreads over a 5 x 5 kernel of its
    // species, and the species' colours mix by their shares.
    void renderDensity (juce::Image& image, const DiffusionRoom::State& state);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace diffusion_panel
} // namespace kinetara
