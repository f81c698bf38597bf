#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/BlackbodyRoom.h"

namespace kinetara
{
// Room 20: Planck's curve of the emitter over a logarithmic wavelength axis with the UV and IR
// bands, the comparison curve and the passband, the probe and the Wien peak, the strip of visible
// colours with the filter handles, and a column with the emitter's colour, its power shares and
// readouts. The peak handle sets the temperature, the strip's handles the filter, the plot the probe.
extern const PanelRow blackbodyPanel;

namespace blackbody_panel
{
    inline constexpr std::int32_t peakDrag = 28;
    inline constexpr std::int32_t edgeDrag = 29;
    inline constexpr std::int32_t probeDrag = 30;

    // The emitter's colour and power shares, recomputed only when the temperature changes.
    struct Memory : PanelMemory
    {
        static constexpr int room = BlackbodyRoom::index;

        float temperature = -1.0f;
        std::array<float, 3> colour {};
        double uv = 0.0, visible = 0.0, ir = 0.0;
        int rebuilds = 0;
    };

    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> colourBar (juce::Rectangle<float> bounds) noexcept;
    float wavelengthToX (juce::Rectangle<float> plot, double wavelength) noexcept;
    double xToWavelength (juce::Rectangle<float> plot, float x) noexcept;
    void updateColour (Memory& memory, const BlackbodyRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace blackbody_panel
} // namespace kinetara
