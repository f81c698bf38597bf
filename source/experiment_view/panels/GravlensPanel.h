#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/GravlensRoom.h"

namespace kinetara
{
// Room 23: a patch of sky with a fixed star field, the lensed image of the source coloured by
// parity, the Einstein ring and the radial caustic, the lens and source markers, the numbered
// images and readouts in the order of their arrivals. Left-drag the star, right-drag the lens; a
// double-click flashes the star.
extern const PanelRow gravlensPanel;

namespace gravlens_panel
{
    inline constexpr std::int32_t skyDrag = 35;
    inline constexpr int imageSide = 240;

    // The lensed sky for the parameters it was rendered for.
    struct Memory : PanelMemory
    {
        static constexpr int room = GravlensRoom::index;

        juce::Image image;
        juce::Rectangle<int> lit;   // the image's pixels that are not clear
        GravlensRoom::Parameters drawn {};
        int renders = 0;

        // The image stretched to the sky's pixels once per render: a stretch while drawing costs
        // more than the render itself.
        mutable juce::Image shown;
        mutable int shownRenders = -1;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> skyToScreen (juce::Rectangle<float> sky, float field, juce::Point<float> mas) noexcept;
    juce::Point<float> screenToSky (juce::Rectangle<float> sky, float field, juce::Point<float> at) noexcept;
    // Renders again only when the lens, the source or the sky they are drawn on changed.
    void renderImage (Memory& memory, const GravlensRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace gravlens_panel
} // namespace kinetara
