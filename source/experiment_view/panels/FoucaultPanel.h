#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/FoucaultRoom.h"

#include <array>

namespace kinetara
{
// Room 17: the floor under the pendulum in plan (compass, pegs, gate, swing planes and bob), a
// small globe with the site's latitude, the precession rate and four readout cards. Drawn from the
// model alone: the panel keeps nothing between frames.
extern const PanelRow foucaultPanel;

namespace foucault_panel
{
    inline constexpr std::int32_t bobDrag = 22, gateDrag = 23, globeDrag = 24;

    // Over the view's bounds.
    juce::Rectangle<float> floorArea (const ExperimentView& view) noexcept;
    juce::Rectangle<float> floorArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> globeArea (const ExperimentView& view) noexcept;
    juce::Rectangle<float> globeArea (juce::Rectangle<float> bounds) noexcept;
    // The gate's two handles, at its bearing and opposite, and their radius.
    std::array<juce::Point<float>, 2> gateEnds (juce::Rectangle<float> floor, float gateDegrees) noexcept;
    inline constexpr float gateHandleRadius = 5.0f;
    // The compass's N, E, S and W (0 to 3) and the box each is drawn in.
    inline constexpr std::array<const char*, 4> compassLetters { "N", "E", "S", "W" };
    juce::Rectangle<float> compassLetterBox (juce::Rectangle<float> floor, int i);
    // A bob offset in floor radii to the screen and back.
    juce::Point<float> floorToScreen (const ExperimentView& view, juce::Point<float> offset) noexcept;
    juce::Point<float> screenToFloor (const ExperimentView& view, juce::Point<float> at) noexcept;
    // The bearing in degrees, clockwise from north, of a screen point seen from the floor's centre.
    double bearingOf (const ExperimentView& view, juce::Point<float> at) noexcept;
    // "0.00 °/h", "11.29 °/h CW".
    juce::String formatRate (double turnsPerHour);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace foucault_panel
} // namespace kinetara
