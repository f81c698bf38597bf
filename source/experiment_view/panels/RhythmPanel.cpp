#include "experiment_view/panels/RhythmPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "experiment_view/panels/LaboratoryFrame.h"
#include "parameters/ParameterIds.h"

#include <bit>
#include <cmath>

namespace kinetara
{
namespace rhythm_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = RhythmRoom;

        constexpr std::array<const char*, 3> ringLetters { "A", "B", "C" };

        const RoomSection<RhythmRoom>& shown (const ExperimentView& view) noexcept
        {
            return view.shownModel().section<RhythmRoom>();
        }

        int rawInteger (const ExperimentView& view, LayoutParameter id, int fallback)
        {
            return (int) view.plainParameter (id, (float) fallback);
        }

        double turnOf (juce::Point<float> p) noexcept
        {
            return fractionalPart (std::atan2 ((double) p.y, (double) p.x) / (2.0 * juce::MathConstants<double>::pi) + 0.25);
        }

        // Right press or double-click: add or remove the bead under the pointer.
        void editBead (ExperimentView& view, const juce::MouseEvent& e, juce::Point<float> p)
        {
            const int ring = ringNear (p.getDistanceFromOrigin(), 0.32);
            if (ring < 0)
                return;
            const auto& room = shown (view);
            const int beads = rawInteger (view, beadIds[(size_t) ring], room.parameters.beads[(size_t) ring]);
            const int base = rawInteger (view, param::rhythmBaseMask, room.parameters.baseMask);
            const int ringBit = 1 << ring;
            const int step = beadStepAt (p, (double) room.view.ringPhases[(size_t) ring]);
            const int count = std::popcount ((unsigned) beads & 0xffffu) + ((base & ringBit) != 0 ? 1 : 0);
            const bool remove = e.mods.isRightButtonDown();
            const int limit = room.parameters.beadLimit;

            // Step 0 is the ring's primary bead, the phase hand.
            if (step == 0)
            {
                if (remove)
                    view.setParameters (param::rhythmBaseMask, (float) (base & ~ringBit));
                else if (count < limit)
                    view.setParameters (param::rhythmBaseMask, (float) (base | ringBit));
                return;
            }
            if (remove)
            {
                view.setParameters (beadIds[(size_t) ring], (float) (beads & ~(1 << step)));
                return;
            }
            if (count >= limit)
            {
                view.setParameters (beadIds[(size_t) ring], (float) beads);
                return;
            }
            if (room.parameters.style == Room::melodyOrbits && room.parameters.beadNotes[(size_t) ring][(size_t) step] == 0)
                view.setParameters (beadNoteId (ring, step),
                                        (float) juce::jmin (127, room.parameters.notes[(size_t) ring] + melodyOffset (step)));
            view.setParameters (beadIds[(size_t) ring], (float) (beads | (1 << step)));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown()))
                return;
            const auto area = view.getModelArea();
            const juce::Rectangle<float> grown { area.getX() - 4.0f, area.getY() - 4.0f, juce::jmax (0.0f, area.getWidth() + 8.0f),
                                                 juce::jmax (0.0f, area.getHeight() + 8.0f) };
            if (! grown.contains (e.position))
                return;
            const auto p = view.screenToModel (e.position);
            if (e.mods.isRightButtonDown() || e.getNumberOfClicks() >= 2)
            {
                editBead (view, e, p);
                return;
            }

            const auto& room = shown (view);
            const double r = p.getDistanceFromOrigin();
            if (room.parameters.style == Room::sonClave && ! e.mods.isShiftDown() && std::abs (r - Room::radii[0]) < 0.26)
            {
                const int step = RhythmRoom::stepIndex (nearestEven ((double) vectorToTurnFraction (p) * 16.0), 16);
                const int clave = rawInteger (view, param::rhythmClave, room.parameters.clave);
                view.setParameters (param::rhythmClave, (float) (clave ^ (1 << step)));
                return;
            }

            const int ring = ringNear (r, 0.36);
            if (ring < 0 || ! view.beginParameterDrag (0, phaseIds[(size_t) ring]))
                return;
            auto& drag = view.dragState();
            drag.grabKind = ringPhaseGrab;
            const auto* held = drag.heldParameters[0];
            drag.dragStartValue = held->convertFrom0to1 (held->getValue());
            drag.dragGrab = vectorToTurnFraction (p);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& drag = view.dragState();
            if (drag.grabKind != ringPhaseGrab)
                return;
            const auto p = view.screenToModel (e.position);
            view.writeHeld (0, phaseAfter (drag.dragStartValue, drag.dragGrab, (float) turnOf (p)));
        }

        // In Melody orbits the wheel tunes the bead under the pointer.
        void wheel (ExperimentView& view, const juce::MouseEvent& e, int step)
        {
            const auto& room = shown (view);
            const auto& p = room.parameters;
            if (p.style != Room::melodyOrbits)
                return;
            float best = 19.0f;
            int bestRing = -1, bestBead = -1;
            for (int ring = 0; ring < Room::ringCount; ++ring)
            {
                const int beads = (p.beads[(size_t) ring] & 0xffff) | ((p.baseMask >> ring) & 1);
                for (int s = 0; s < Room::beadSlots; ++s)
                {
                    if (((beads >> s) & 1) == 0)
                        continue;
                    const double angle = ((double) room.view.ringPhases[(size_t) ring] + s / 16.0 - 0.25) * 2.0 * juce::MathConstants<double>::pi;
                    const auto at = view.modelToScreen ({ (float) (Room::radii[(size_t) ring] * std::cos (angle)),
                                                          (float) (Room::radii[(size_t) ring] * std::sin (angle)) });
                    if (const float d = at.getDistanceFrom (e.position); d < best)
                    {
                        best = d;
                        bestRing = ring;
                        bestBead = s;
                    }
                }
            }
            if (bestRing >= 0)
                view.setParameters (beadNoteId (bestRing, bestBead),
                                        (float) juce::jlimit (1, 127, Room::beadNote (p, bestRing, bestBead) + step));
        }

        std::int32_t mode (const LabModel& model)
        {
            return model.section<RhythmRoom>().parameters.style;
        }

        const char* tooltip (const LabModel& model)
        {
            if (model.section<RhythmRoom>().parameters.style != Room::melodyOrbits)
                return nullptr;
            return "Double-click a ring to add a bead. Scroll over a moving bead to change its note. Shift-scroll changes the "
                   "octave. Right-click removes it.";
        }

        const auto parameterIds = []
        {
            std::array<const char*, 8 + 48> ids { "rhythmClave", "rhythmBaseMask", "rhythmBeadsA", "rhythmBeadsB", "rhythmBeadsC",
                                                  "rhythmPhaseA", "rhythmPhaseB", "rhythmPhaseC" };
            for (size_t i = 0; i < param::family::rhythmBeadNote.size(); ++i)
                ids[8 + i] = LayoutParameter (param::family::rhythmBeadNote[i]).id();
            return ids;
        }();

        juce::Point<float> onRing (juce::Point<float> c, double radius, double turn)
        {
            return c + turnFractionToVector (turn, (float) radius);
        }
    } // namespace

    LayoutParameter beadNoteId (int ring, int step) noexcept
    {
        return param::family::rhythmBeadNote[(size_t) (juce::jlimit (0, 2, ring) * familyStepCount + juce::jlimit (0, 15, step))];
    }

    double nearestEven (double v) noexcept
    {
        return v - std::remainder (v, 1.0);
    }

    int ringNear (double r, double reach) noexcept
    {
        int best = 0;
        for (int ring = 1; ring < Room::ringCount; ++ring)
            if (std::abs (Room::radii[(size_t) ring] - r) < std::abs (Room::radii[(size_t) best] - r))
                best = ring;
        return std::abs (Room::radii[(size_t) best] - r) > reach ? -1 : best;
    }

    int beadStepAt (juce::Point<float> p, double phase) noexcept
    {
        return RhythmRoom::stepIndex (nearestEven ((turnOf (p) - phase) * 16.0), 16);
    }

    int melodyOffset (int step) noexcept
    {
        constexpr int offsets[] { 0, 2, 4, 7, 9 };
        return offsets[((step % 5) + 5) % 5];
    }

    float phaseAfter (float start, float grab, float turn) noexcept
    {
        return (float) fractionalPart (fractionalPart ((double) turn) + (double) start - (double) grab);
    }

    void paintScene (juce::Graphics& g, const ExperimentView& view)
    {
        const auto& room = shown (view);
        const auto& p = room.parameters;
        const bool melody = p.style == Room::melodyOrbits;
        const auto area = view.getModelArea();
        const float s = area.getWidth() / 10.0f;
        const auto c = view.modelToScreen ({});

        g.setColour (Colours::caption.withAlpha (0.18f));
        for (int k = 0; k < 4; ++k)
            drawLineTightly (g, { c, onRing (c, 2.53 * s, k / 4.0) }, 1.0f);

        for (int i = 0; i < Room::ringCount; ++i)
        {
            const auto k = Colours::ringColours[(size_t) i];
            const double radius = Room::radii[(size_t) i] * s;
            const int n = Room::ringPulses (p, i);
            const double phase = (double) room.view.ringPhases[(size_t) i];

            g.setColour (k.withAlpha (0.3f));
            drawEllipseTightly (g, centredSquare (c, (float) radius), 1.2f);

            juce::Path polygon;
            int corners = 0;
            for (int t = 0; t < n; ++t)
            {
                const auto at = onRing (c, radius, (double) t / n);
                if (Room::isHit (p, i, t))
                {
                    g.setColour (k.withAlpha (0.88f));
                    fillEllipseTightly (g, centredSquare (at, 3.8f));
                    if (corners++ == 0)
                        polygon.startNewSubPath (at);
                    else
                        polygon.lineTo (at);
                }
                else
                {
                    g.setColour (k.withAlpha (0.48f));
                    drawEllipseTightly (g, centredSquare (at, 3.8f), 1.0f);
                }
            }
            if (corners > 2)
            {
                polygon.closeSubPath();
                g.setColour (k.withAlpha (0.035f));
                fillPathTightly (g, polygon);
            }
            g.setColour (k.withAlpha (0.3f));
            strokePathTightly (g, polygon, juce::PathStrokeType (1.0f));

            if (((p.baseMask >> i) & 1) != 0)
            {
                for (int j = 1; j <= 13; ++j)
                {
                    g.setColour (k.withAlpha (0.54f * (1.0f - (float) j / 14.0f)));
                    drawLineTightly (g, { onRing (c, radius, phase - 0.004 * j), onRing (c, radius, phase - 0.004 * (j - 1)) }, 2.8f);
                }
                const auto hand = onRing (c, radius, phase);
                drawGlowDot (g, hand, k, 6.0f);
                if (melody)
                    drawFittedText (g, midiNoteName (Room::beadNote (p, i, 0)), { hand.x - 16.0f, hand.y - 22.5f, 32.0f, 15.0f }, Colours::ink,
                                    9.0f, true, juce::Justification::centred);
            }

            for (int m = 0; m < Room::beadSlots; ++m)
            {
                if (((p.beads[(size_t) i] >> m) & 1) == 0)
                    continue;
                const auto at = onRing (c, radius, phase + m / 16.0);
                if (! melody)
                {
                    drawGlowDot (g, at, k, 4.7f);
                    continue;
                }
                const int note = Room::beadNote (p, i, m);
                drawGlowDot (g, at, juce::Colour::fromHSV ((float) (note % 12) * 0.071f + 0.12f, 0.58f, 0.99f, 1.0f), 4.7f);
                drawFittedText (g, midiNoteName (note), { at.x - 16.0f, at.y - 20.5f, 32.0f, 15.0f }, Colours::ink, 9.0f, true,
                                juce::Justification::centred);
            }

            drawFittedText (g, juce::String (ringLetters[(size_t) i]) + "  " + midiNoteName (p.notes[(size_t) i]),
                            { area.getX(), area.getY() + 24.0f * (float) i, 70.0f, 19.0f }, k, 12.0f, true, juce::Justification::centredLeft);
        }
        drawGlowDot (g, c, Colours::ink, 2.4f);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& p = shown (view).parameters;
        const bool melody = p.style == Room::melodyOrbits, euclid = p.style == Room::euclidean;
        laboratory_frame::paint (
            g, view, nowMs,
            { "CIRCULAR SEQUENCER", melody ? "Melody orbits" : euclid ? "Euclidean rings" : "Rhythm rings",
              euclid ? juce::String (juce::CharPointer_UTF8 ("hit = (step \xc3\x97 hits) mod steps < hits"))
                     : juce::String (juce::CharPointer_UTF8 ("\xcf\x86 = t / T + \xcf\x86\xe2\x82\x80")),
              melody ? "Double-click to add a bead  /  Scroll over a bead to tune it  /  Right-click to remove"
                     : "Double-click to add a bead  /  Right-click to remove  /  Drag to shift the ring" },
            [] (juce::Graphics& scene, const ExperimentView& v, double) { paintScene (scene, v); });
    }
} // namespace rhythm_panel

const PanelRow rhythmPanel {
    .room = RhythmRoom::index,
    .paint = &rhythm_panel::paint,
    .press = &rhythm_panel::press,
    .drag = &rhythm_panel::drag,
    .wheel = &rhythm_panel::wheel,
    .mode = &rhythm_panel::mode,
    .tooltip = &rhythm_panel::tooltip,
    .parameterIds = rhythm_panel::parameterIds,
};
} // namespace kinetara
