#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/TidesRoom.h"

#include <array>

namespace kinetara
{
// Room 32: the Earth from above its pole with its rotation ticks, the exaggerated equatorial
// ocean, the Moon on its scaled orbit, the Sun's direction, the two gauges, a 36-hour forecast at
// both gauges and a readout column. The Moon drags its orbit, a gauge its longitude.
extern const PanelRow tidesPanel;

namespace tides_panel
{
    inline constexpr std::int32_t moonDrag = 48;
    inline constexpr std::int32_t gaugeDrag = 49;

    // The Earth's disc filled alone over a clear picture, for `earthFor`: blended in, it gives the
    // pixels the fill itself gives, without working out its radial gradient each frame.
    struct Memory : PanelMemory
    {
        static constexpr int room = TidesRoom::index;

        mutable juce::Image earth;
        mutable juce::Rectangle<float> earthFor;
        // The texts that follow the settings alone (the forecast's level labels and four
        // readouts), kept as a picture over the frame's pixels and drawn again when one changes.
        mutable juce::Image texts;
        mutable juce::Rectangle<float> textsBounds;
        mutable std::array<juce::String, 7> settled;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    float earthRadius (juce::Rectangle<float> scene) noexcept;
    float moonOrbitRadius (juce::Rectangle<float> scene, float distance) noexcept;
    // The point at a direction (counter-clockwise from +x) and radius from the scene's centre.
    juce::Point<float> pointAt (juce::Rectangle<float> scene, double angle, float radius) noexcept;
    // What a Moon drag to `at` writes: the offset in degrees and the distance in Earth radii.
    std::pair<float, float> moonSettingsAt (juce::Rectangle<float> scene, const TidesRoom::State& s, juce::Point<float> at) noexcept;
    // The gauge longitude in degrees that puts a gauge under `at` as the Earth stands.
    float gaugeLongitudeAt (juce::Rectangle<float> scene, const TidesRoom::State& s, juce::Point<float> at) noexcept;
    juce::String tidePeriodText (const TidesRoom::Forcing& f);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace tides_panel
} // namespace kinetara
