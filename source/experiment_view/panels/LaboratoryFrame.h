#pragma once

#include "experiment_view/PanelTable.h"

namespace kinetara
{
struct PanelFrame;

// The frame the three laboratory rooms (0 Optics, 1 Rhythm, 2 Mechanics) share: glow, border,
// title, mode line, formula and hint around the room's scene, which is drawn clipped to the model
// area with the recent-event rings over it.
namespace laboratory_frame
{
    struct Texts
    {
        juce::String title, mode, formula, hint;
    };

    // The accent and the glow at the centre: teal, violet and gold for rooms 0, 1 and 2.
    juce::Colour accentOf (int room) noexcept;
    juce::Colour glowOf (int room) noexcept;

    // The glow and border behind the shown room's panel.
    PanelFrame frameOf (const ExperimentView& view) noexcept;

    using ScenePainter = void (*) (juce::Graphics&, const ExperimentView&, double nowMs);
    // `covered`: where the scene paints opaque pixels over everything, so the frame is not copied there.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs, const Texts& texts, ScenePainter scene,
                juce::Rectangle<int> covered = {});

    // Where a press of these rooms counts: the model area grown by 4 px on every side.
    juce::Rectangle<float> pressArea (const ExperimentView& view) noexcept;
} // namespace laboratory_frame
} // namespace kinetara
