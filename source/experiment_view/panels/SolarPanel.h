#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/SolarRoom.h"

namespace kinetara
{
// Room 3: the orbit map of the eight planets around the sun with the solar gate, the moons and
// local gates of the planets that play them, and a card with the inspected planet's moon system.
extern const PanelRow solarPanel;

namespace solar_panel
{
    // Drag ids: the solar gate around the sun, the moon gate around the card's centre.
    inline constexpr std::int32_t solarGateDrag = 1;
    inline constexpr std::int32_t moonGateDrag = 2;

    // The orbit map is the model mapping moved this far left, so that the card fits at the right.
    inline constexpr float mapShift = 72.0f;
    inline constexpr float cardUnit = 64.0f;   // px per moon-orbit unit in the card

    juce::Point<float> mapPoint (const ExperimentView& view, RoomPoint model) noexcept;
    juce::Point<float> cardCentre (juce::Rectangle<float> bounds) noexcept;
    // Where planet i is drawn on the map.
    juce::Point<float> planetOnMap (const ExperimentView& view, const RoomSection<SolarRoom>& room, int planet) noexcept;
    // The gate's far end; its near end is the centre, or the opposite end with both ends on.
    juce::Line<float> gateLine (juce::Point<float> centre, float length, float angleDegrees, bool bothEnds) noexcept;
    // "Off", "Auto" or the note's name.
    juce::String noteTag (int note);
    // "Local moon gate", "Moon events off" or "No natural moons" for the inspected planet.
    const char* moonStatus (const SolarRoom::Parameters& p) noexcept;
    bool hasMoons (int planet) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace solar_panel
} // namespace kinetara
