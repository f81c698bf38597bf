#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/DecayRoom.h"

namespace kinetara
{
// Room 31: the sample as a grid of nuclei by species, the detection cone to the detector on its
// distance rail, the shield, rays of the recent gammas, the three populations over the last 18 s
// with the expected ones as points, and a readout column. Clicking the sample loads parents,
// right-clicking clears the products, the detector drags along its rail.
extern const PanelRow decayPanel;

namespace decay_panel
{
    inline constexpr std::int32_t detectorDrag = 47;

    struct Sample
    {
        double labTime = 0.0;
        std::int32_t parentCount = 0, daughterCount = 0, stableCount = 0;
        double expectedParent = 0.0, expectedDaughter = 0.0, expectedStable = 0.0;
    };

    struct Memory : PanelMemory
    {
        static constexpr int room = DecayRoom::index;

        HistoryRing<Sample, 320> history;
        std::int64_t runs = 0;

        // The sample's nuclei as the screen shows them, kept while the counts and the sample's
        // place stay: its hundreds of dots cost more than the rest of the scene. A picture at the
        // view's own coordinates, so that each dot's edge shades as it does in place.
        mutable juce::Image nuclei;
        mutable juce::Rectangle<float> nucleiBox;
        mutable std::array<std::int32_t, 3> nucleiCounts { -1, -1, -1 };
    };

    // A new run, a clock that went back or entering the room empties the ring; a sample is taken
    // when the ring is empty, 0.055 s of lab time passed or a count changed.
    void record (Memory& memory, const DecayRoom::State& state, bool entered) noexcept;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> sampleArea (juce::Rectangle<float> scene) noexcept;
    juce::Point<float> detectorPoint (juce::Rectangle<float> scene, float distance) noexcept;
    // The distance that puts the detector under a pointer x, on the rail's 0.8..32 cm.
    float distanceAt (juce::Rectangle<float> scene, float x) noexcept;
    juce::String halfLifeText (double seconds);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace decay_panel
} // namespace kinetara
