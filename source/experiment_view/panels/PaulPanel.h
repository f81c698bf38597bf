#pragma once

#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/PaulRoom.h"

#include <array>

namespace kinetara
{
class ExperimentView;
struct PanelMemory;

// Room 40: the radial plane of the trap (aperture, field lines, electrodes coloured by the axis
// that focuses now, the two detectors, the ions with their trails and RF samples) and a column
// with the Mathieu stability chart and one card per species.
extern const PanelRow paulPanel;

namespace paul_panel
{
    inline constexpr std::int32_t chartDrag = 65;
    inline constexpr std::int32_t gateXDrag = 66;
    inline constexpr std::int32_t gateYDrag = 67;
    inline constexpr std::int32_t aimDrag = 68;
    inline constexpr float longestAim = 1.8f;

    struct TrailPoint
    {
        float x = 0.0f, y = 0.0f;
        bool active = false;
    };

    struct Circle
    {
        float cx = 0.0f, cy = 0.0f, r = 0.0f;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    Circle trapCircle (juce::Rectangle<float> bounds) noexcept;
    // The centre of a gate's lettered tab: its chord's outer end, or nearer the centre where that
    // end meets an electrode.
    juce::Point<float> gateTab (juce::Rectangle<float> bounds, const PaulRoom::Parameters& p, bool isX) noexcept;
    inline constexpr float tabWidth = 17.0f, tabHeight = 14.0f;
    // An electrode of the pair on the x axis (or the y axis), on the side -1 or 1.
    juce::Rectangle<float> electrodeBox (Circle c, bool xPair, float side) noexcept;
    juce::Rectangle<float> stabilityChart (juce::Rectangle<float> bounds) noexcept;
    // A screen point in aperture radii, y downwards.
    juce::Point<float> trapPoint (juce::Rectangle<float> bounds, juce::Point<float> screen) noexcept;
    // The aim vector a release posts: from the start to the release point, at most 1.8 long.
    juce::Point<float> aimVector (juce::Point<float> start, juce::Point<float> now) noexcept;
    // The edge of the first stability region at q = 1.12 j / 91, filled once.
    const std::array<float, 92>& boundaryTable();

    // The status texts of the chamber and a species card.
    juce::String focusText (double k);
    juce::String speciesFloquetText (const PaulRoom::Parameters& p, const PaulRoom::SpeciesStability& s);

    // The view's rings of the ions' recent positions and their RF samples.
    struct Memory;
    const Memory* findMemory (const ExperimentView& view) noexcept;
    int trailCount (const ExperimentView& view, int species) noexcept;
    int strobeCount (const ExperimentView& view, int species) noexcept;
} // namespace paul_panel
} // namespace kinetara
