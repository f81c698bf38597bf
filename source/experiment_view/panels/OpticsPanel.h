#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/OpticsRoom.h"

#include <vector>

namespace kinetara
{
// Room 0: the boundary, every traced segment faintly, the pulse front running along them (or
// billiard beads with tails), the source, the detector with its arrival strip and the receivers.
extern const PanelRow opticsPanel;

namespace optics_panel
{
    // What the lit picture holds beyond the paths picture it was copied from: the columns of each
    // row the last frame's lit pieces and beads touched, so that the next frame restores only those.
    struct Memory : PanelMemory
    {
        static constexpr int room = OpticsRoom::index;

        mutable juce::Image copiedFrom;
        mutable std::vector<juce::Range<int>> touched;   // one a row; empty where untouched
    };

    // "16 / 16 rays   ·   0.1 ms spread" and its kin.
    juce::String statusLine (const OpticsRoom::Scene& scene);
    // The lit part of a segment at a pulse time, as fractions along it; empty when it is dark.
    struct LitPart
    {
        bool lit = false;
        float from = 0.0f, to = 0.0f;
    };
    LitPart litPart (const OpticsRoom::RaySegment& segment, float pulseTime, bool beads) noexcept;
    float beadRadius (bool beads, int rays) noexcept;
    // How far the detector's outer ring reaches from its centre, its stroke included.
    float detectorReach (const ExperimentView& view) noexcept;
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace optics_panel
} // namespace kinetara
