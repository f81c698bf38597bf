#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/PolarRoom.h"

namespace kinetara
{
// Room 7: the optical bench of source, polarizer, middle optic, analyzer and photodiode with the
// light between them and a glyph of its polarization at each, and the transmission against the
// analyzer's angle. The beam is worked out from the parameters with the room's own optics.
extern const PanelRow polarPanel;

namespace polar_panel
{
    inline constexpr std::int32_t axisDrag = 5;
    inline constexpr int photodiode = 4;

    // Element 0..4 of the bench in the view's own coordinates, and the elements' radius.
    juce::Point<float> elementCentre (const ExperimentView& view, int element) noexcept;
    float elementRadius (const ExperimentView& view) noexcept;
    // "12.5%".
    juce::String formatPercent (double fraction);
    // An axis at `degrees`, counter-clockwise from screen right, through the centre.
    void drawAxis (juce::Graphics& g, juce::Point<float> centre, double degrees, float halfLength, juce::Colour colour);
    // The polarization ellipse of a Stokes vector, a circle pair for unpolarized light.
    void drawState (juce::Graphics& g, juce::Point<float> centre, const PolarRoom::Stokes& s, float size, juce::Colour colour);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace polar_panel
} // namespace kinetara
