#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/CrystalRoom.h"

namespace kinetara
{
// Room 24: the crystal block with the pump entering, the harmonic growing inside and both beams
// leaving, the optic-axis handle, the probe and the pulses in flight; the harmonic power along
// the crystal and a readout column. Stateless: the conversion is solved on every paint.
extern const PanelRow crystalPanel;

namespace crystal_panel
{
    inline constexpr std::int32_t axisDrag = 36;
    inline constexpr std::int32_t probeDrag = 37;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> axisHandle (juce::Rectangle<float> bounds, float angleDegrees) noexcept;
    // The optic-axis angle a pointer sets, and the probe fraction, both unclamped.
    double angleAt (juce::Rectangle<float> bounds, juce::Point<float> pointer) noexcept;
    double probeAt (juce::Rectangle<float> bounds, float x) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace crystal_panel
} // namespace kinetara
