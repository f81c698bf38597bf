#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/OpticsRoom.h"

namespace kinetara
{
// Room 0: the boundary, every traced segment faintly, the pulse front running along them (or
// billiard beads with tails), the source, the detector with its arrival strip and the receivers.
extern const PanelRow opticsPanel;

namespace optics_panel
{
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
