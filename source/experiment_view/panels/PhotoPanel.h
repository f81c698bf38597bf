#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/PhotoRoom.h"

namespace kinetara
{
// Room 12: the vacuum tube with its lamp, photocathode and collector and the particles in flight,
// a card of readouts, the collected current against the retarding voltage, and the wavelength
// strip. A click on the tube sends a photon; the strip tunes the wavelength, the plot the voltage.
extern const PanelRow photoPanel;

namespace photo_panel
{
    inline constexpr std::int32_t wavelengthDrag = 10;
    inline constexpr std::int32_t voltageDrag = 11;

    // The tube's light, electrodes and field marks over the frame, kept opaque while the beam,
    // the lamp, the field's direction and the tube's place stay.
    struct Memory : PanelMemory
    {
        static constexpr int room = PhotoRoom::index;

        mutable juce::Image tube;
        mutable juce::Rectangle<float> area;
        mutable float wavelength = 0.0f;
        mutable bool lamp = false;
        mutable int field = 0;
    };

    juce::Rectangle<float> tubeArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> spectrumStrip (juce::Rectangle<float> bounds) noexcept;
    // Its horizontal axis runs from -2 V at the left edge to 7 V at the right.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    juce::String stateText (const PhotoRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace photo_panel
} // namespace kinetara
