#pragma once

#include "experiment_view/PanelTable.h"
#include "parameters/LayoutParameter.h"
#include "rooms/RhythmRoom.h"

#include <array>

namespace kinetara
{
// Room 1: three concentric rings with their steps, the polygon of their sounding steps, the
// turning phase hands and the beads that ride with them. Presses add and remove beads, toggle
// clave steps and shift the rings; the wheel tunes melody beads.
extern const PanelRow rhythmPanel;

namespace rhythm_panel
{
    // What a press holds while it shifts a ring's phase.
    inline constexpr std::int32_t ringPhaseGrab = 10;

    inline constexpr std::array<ParameterIndex, 3> beadIds { param::rhythmBeadsA, param::rhythmBeadsB, param::rhythmBeadsC };
    inline constexpr std::array<ParameterIndex, 3> phaseIds { param::rhythmPhaseA, param::rhythmPhaseB, param::rhythmPhaseC };
    // The note of bead `step` of ring `ring`.
    LayoutParameter beadNoteId (int ring, int step) noexcept;

    // The integer nearest v, halves to the even one.
    double nearestEven (double v) noexcept;
    // The ring whose radius is nearest r (ties keep the outer ring), or -1 when it is farther than
    // `reach` model units.
    int ringNear (double r, double reach) noexcept;
    // The sixteenth of a turn a model point lies at, counted from the ring's displayed phase.
    int beadStepAt (juce::Point<float> p, double phase) noexcept;
    // The interval a new melody bead at `step` lies above its ring's note.
    int melodyOffset (int step) noexcept;
    // A ring's phase after a drag to turn `turn` from a press at `grab` on a phase of `start`.
    float phaseAfter (float start, float grab, float turn) noexcept;

    // The scene inside the frame: cross, rings, steps, polygons, phase hands, beads and labels.
    void paintScene (juce::Graphics& g, const ExperimentView& view);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace rhythm_panel
} // namespace kinetara
