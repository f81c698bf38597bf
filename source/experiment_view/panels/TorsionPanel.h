#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/TorsionRoom.h"

namespace kinetara
{
// Room 37: the balance from above with its beam twist magnified, the attractors and their pull,
// a readout column, the optical lever's scale with the spot and the gate, and the twist over time
// with the turning points and the fitted equilibrium. The attractors, the beam ends and the gate
// can be dragged.
extern const PanelRow torsionPanel;

namespace torsion_panel
{
    inline constexpr std::int32_t attractorDrag = 58, beamDrag = 59, gateDrag = 60;

    struct TwistSample
    {
        double time = 0.0, angle = 0.0;
    };

    // The twist over time and what a drag holds.
    struct Memory : PanelMemory
    {
        static constexpr int room = TorsionRoom::index;
        HistoryRing<TwistSample, 768> history;
        float heldSign = 1.0f;       // the attractor or beam end held
        float heldRange = 0.0f;      // the spot scale's half range at the press, m
        float pluckAmount = 0.0f;    // rad, shown while a beam end is pulled
        juce::Point<float> grabOrigin {};
        float grabScale = 1.0f;
        juce::Point<float> pressPoint {};
    };

    struct Transform
    {
        float cx = 0.0f, cy = 0.0f, s = 1.0f;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> traceStrip (juce::Rectangle<float> bounds) noexcept;
    Transform transform (juce::Rectangle<float> bounds, const RoomSection<TorsionRoom>& room) noexcept;
    // The spot scale's half range, m.
    double angleRange (const RoomSection<TorsionRoom>& room) noexcept;

    // The readout texts, as the column shows them.
    juce::String periodText (const TorsionRoom::State& s);
    juce::String stiffnessText (const TorsionRoom::State& s);
    juce::String measuredGText (const TorsionRoom::State& s);
    juce::String statusText (const TorsionRoom::State& s);
    // The magnification as the parameter holds it, in the fewest digits that read back to it.
    juce::String magnifyText (double magnify);
} // namespace torsion_panel
} // namespace kinetara
