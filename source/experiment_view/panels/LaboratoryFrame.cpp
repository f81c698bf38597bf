/*
 * Paints the shared surroundings of the laboratory rooms and calls a painter passed in by the room
 * for the scene itself. The shown room's index picks the accent and glow, while the caller
 * supplies the texts. paint works from back to front: frame, heading texts, clipped scene, event
 * rings, then the hint.
 */
#include "experiment_view/panels/LaboratoryFrame.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"

namespace kinetara
{
namespace laboratory_frame
{
    juce::Colour accentOf (int room) noexcept
    {
        // Any index other than 1 and 2 falls back to teal, so no room is without a colour; glowOf
        // branches the same way.
        return room == 1 ? ExperimentColours::violet : room == 2 ? ExperimentColours::gold : ExperimentColours::teal;
    }

    juce::Colour glowOf (int room) noexcept
    {
        return juce::Colour (room == 1 ? 0xff211c39u : room == 2 ? 0xff30231bu : 0xff102731u);
    }

    PanelFrame frameOf (const ExperimentView& view) noexcept
    {
        const int room = view.shownModel().room;
        const auto b = view.getLocalBounds().toFloat();
        return { glowOf (room), juce::Colour (0xff10131a), b.getCentre(), b.getTopLeft(), accentOf (room).withAlpha (0.24f), 0.75f };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs, const Texts& texts, ScenePainter scene,
                juce::Rectangle<int> covered)
    {
        const int room = view.shownModel().room;
        const auto b = view.getLocalBounds().toFloat();
        const auto accent = accentOf (room);
        const auto area = view.getModelArea();
        // The clip reaches 10 px past the model area on every side, which leaves room for strokes
        // and glows at its edge.
        const juce::Rectangle<int> sceneClip { juce::roundToInt (area.getX() - 10.0f), juce::roundToInt (area.getY() - 10.0f),
                                               juce::roundToInt (juce::jmax (0.0f, area.getWidth() + 20.0f)),
                                               juce::roundToInt (juce::jmax (0.0f, area.getHeight() + 20.0f)) };
        {
            const juce::Graphics::ScopedSaveState saved (g);
            // Only the part of the covered area inside the scene's clip is left out. Outside it
            // the scene cannot paint, so skipping the frame there would leave a gap. An empty area
            // excludes nothing.
            g.excludeClipRegion (covered.getIntersection (sceneClip));
            view.drawFrame (g, frameOf (view));
        }

        const float x = b.getX() + 21.0f, y = b.getY() + 16.0f;
        const float wi = juce::jmax (0.0f, b.getWidth() - 42.0f), hi = juce::jmax (0.0f, b.getHeight() - 32.0f);
        const float th = juce::jmin (20.0f, hi);
        drawFittedText (g, texts.title, { x, y, wi, th }, accent, 11.0f, true, juce::Justification::centredLeft);
        // The mode line gets what the title leaves, at most 34 px: with hi = 40 it is 20 px high.
        drawFittedText (g, texts.mode, { x, y + th, wi, juce::jmax (0.0f, juce::jmin (34.0f, hi - th)) }, ExperimentColours::ink, 25.0f, true,
                        juce::Justification::centredLeft);
        // The formula shares the title's row, aligned right.
        drawFittedText (g, texts.formula, { x, y, wi, juce::jmin (25.0f, hi) }, ExperimentColours::caption, 14.0f, false,
                        juce::Justification::centredRight);

        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (sceneClip);
            if (scene != nullptr)
                scene (g, view, nowMs);
            // The rings are drawn inside the same clip, and also when no scene painter is given.
            view.drawEventRings (g, nowMs);
        }

        drawFittedText (g, texts.hint, { x, y + hi - 24.0f, wi, 24.0f }, ExperimentColours::caption, 12.0f,
                        false, juce::Justification::centredLeft);
    }

    juce::Rectangle<float> pressArea (const ExperimentView& view) noexcept
    {
        const auto area = view.getModelArea();
        return { area.getX() - 4.0f, area.getY() - 4.0f, juce::jmax (0.0f, area.getWidth() + 8.0f), juce::jmax (0.0f, area.getHeight() + 8.0f) };
    }
} // namespace laboratory_frame
} // namespace kinetara
