#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/ZeemanRoom.h"

namespace kinetara
{
// Room 27: the field chamber with the light path or the two terms' split levels, the spectrum of
// the three polarization classes against detuning with the slit, the sweep and the merged peaks,
// and a readout column. The slit drags along the spectrum and reads on release; Shift-drag in the
// chamber sets the field, a click in it scans. Stateless.
extern const PanelRow zeemanPanel;

namespace zeeman_panel
{
    inline constexpr std::int32_t slitDrag = 41;
    inline constexpr std::int32_t fieldDrag = 42;

    juce::Rectangle<float> chamberArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> spectrumArea (juce::Rectangle<float> bounds) noexcept;
    // A detuning in GHz on the plot, and the detuning under a pointer x (clamped to the span).
    float detuningToX (juce::Rectangle<float> plot, double detuning, double span) noexcept;
    double xToDetuning (juce::Rectangle<float> plot, float x, double span) noexcept;
    // The field under a pointer x in the chamber, -1.2..1.2 T.
    double xToField (juce::Rectangle<float> chamber, float x) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace zeeman_panel
} // namespace kinetara
