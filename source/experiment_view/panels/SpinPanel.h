#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/SpinRoom.h"

namespace kinetara
{
// Room 33: the beam line from the source through analyzer A, the arms with their shutters, the
// recombiner and analyzer B; the two analyzers' dials; the atoms in flight (split pairs while
// their first outcome is undecided); flashes of the recent clicks; the final outcomes measured
// against predicted, and a readout column. The source sends atoms on a click; a dial drags its
// analyzer's axis. Stateless.
extern const PanelRow spinPanel;

namespace spin_panel
{
    inline constexpr std::int32_t dialDrag = 50;
    inline constexpr float dialRadius = 24.0f;

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> dialCentre (juce::Rectangle<float> scene, int which) noexcept;
    // The point of a beam at fraction u of the line, with its first and final displacements.
    juce::Point<float> beamPoint (juce::Rectangle<float> scene, double u, double first, double last, bool coherent) noexcept;
    // The polar angle and, unless the pointer is on the centre, the azimuth a dial drag sets.
    struct DialAngles
    {
        float polar = 0.0f;
        float azimuth = 0.0f;
        bool turnsAzimuth = false;
    };
    DialAngles dialAnglesAt (juce::Point<float> centre, juce::Point<float> at) noexcept;
    // "Coherent", "Filtered" or "Resolved".
    juce::String pathStateText (const SpinRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace spin_panel
} // namespace kinetara
