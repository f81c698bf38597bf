/*
 * Draws the Lorenz attractor as one or two fading trails in a rotatable projection and lets a
 * horizontal drag turn it. After each model copy, record adds the new state to the trails kept in
 * the view's histories, and paint projects those stored points afresh with the current rotation.
 * Because the trails hold unprojected points, a rotation turns the whole past at once. press must
 * store the starting angle and pointer position before drag can work out a new angle.
 */
#include "experiment_view/panels/LorenzPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace lorenz_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        // Each trail is stroked in this many pieces, since one path can have only one opacity;
        // pieceRange and paintTrail must agree on the number.
        constexpr int pieces = 6;

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto area = view.getModelArea();
            const juce::Rectangle<float> grown { area.getX() - 12.0f, area.getY() - 12.0f, juce::jmax (0.0f, area.getWidth() + 24.0f),
                                                 juce::jmax (0.0f, area.getHeight() + 24.0f) };
            // Rooms 3 and 4 share one press test: near room 3's moon dial, or inside the grown area.
            const auto b = view.getLocalBounds().toFloat();
            const bool nearDial = e.position.getDistanceFrom ({ b.getWidth() - 112.0f, 0.34f * b.getHeight() }) < 76.0f;
            if (! nearDial && ! grown.contains (e.position))
                return;
            // The held parameter is read below, so nothing may go on unless the drag has really
            // begun.
            if (! view.beginParameterDrag (rotationDrag, param::lorenzRotation))
                return;
            auto& drag = view.dragState();
            const auto* held = drag.heldParameters[0];
            // The parameter's value is normalised to 0 to 1; the drag calculates in the
            // parameter's own units.
            drag.dragStartValue = held->convertFrom0to1 (held->getValue());
            drag.dragGrab = e.position.x;
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& drag = view.dragState();
            // The angle is worked out from the start of the drag each time, not from the previous
            // move, so rounding to whole pixels does not build up.
            view.writeHeld (0, rotationAfter (drag.dragStartValue, std::round (e.position.x - drag.dragGrab)));
        }

        void recordAfterCopy (ExperimentView& view)
        {
            // This runs after the copy, so the shown model is already the new state.
            record (view.histories().lorenzTrails, view.shownModel().section<LorenzRoom>());
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag to rotate the projection. A note plays when a trajectory crosses the horizontal section upward in Z.";
        }

        juce::Point<float> onScreen (const ExperimentView& view, const LorenzRoom::Point& point, float rotation)
        {
            const auto p = LorenzRoom::projectPoint (point, (double) rotation);
            return view.modelToScreen ({ (float) p.x, (float) p.y });
        }

        void paintTrail (juce::Graphics& g, const ExperimentView& view, const decltype (LorenzTrails::a)& ring,
                         float rotation, juce::Colour colour)
        {
            const int n = ring.count;
            for (int y = 0; y < pieces; ++y)
            {
                // Piece 0 holds the oldest samples.
                const auto range = pieceRange (y, n);
                const int from = range.first, to = range.second;   // not a structured binding: clang 14 cannot capture one
                // A single point makes no line; this also skips the empty pieces of a short trail.
                if (to - from < 2)
                    continue;
                // The opacity rises from 0.13 for the oldest piece to 0.85 for the newest.
                const float a = 0.13f + 0.144f * (float) y;
                // The same path is stroked twice, first as a wide faint halo and then as a thin
                // core, so the points are projected only once.
                strokePolyline (g, to - from, [&] (int k) { return onScreen (view, ring.fromOldest (from + k), rotation); },
                                [&] (juce::Graphics& gr, const juce::Path& path)
                                {
                                    gr.setColour (colour.withAlpha (0.13f * a));
                                    gr.strokePath (path, juce::PathStrokeType (5.0f));
                                    gr.setColour (colour.withAlpha (a));
                                    gr.strokePath (path, juce::PathStrokeType (1.25f));
                                });
            }
        }
    } // namespace

    void record (LorenzTrails& trails, const RoomSection<LorenzRoom>& room) noexcept
    {
        const auto& s = room.state;
        // A restart or a step count that went back means the stored points belong to another run,
        // and joining them to the new state would draw a false line.
        if (s.restarts != trails.restarts || s.steps < trails.steps)
        {
            trails.a.clear();
            trails.b.clear();
            trails.restarts = s.restarts;
        }
        // An unchanged step count adds no duplicate. After a clear the empty test forces an
        // append, which also brings the step count up to date. Both trails are recorded even while
        // the second is hidden, so it appears with its past when switched on.
        if (trails.a.count == 0 || s.steps != trails.steps)
        {
            trails.a.append (s.a);
            trails.b.append (s.b);
            trails.steps = s.steps;
        }
    }

    float rotationAfter (float start, float pixels) noexcept
    {
        // The result is wrapped to the range from -180 to 180: a start of 170 and a turn of 20
        // degrees give -170, so the drag can go round without end.
        return (float) std::remainder ((double) degreesPerPixel * pixels + (double) start, 360.0);
    }

    std::pair<int, int> pieceRange (int piece, int n) noexcept
    {
        // Multiplying before dividing spreads the remainder and makes the last piece end exactly
        // at n. With n = 20, piece 0 is 0 to 3, piece 1 is 2 to 6 after the shared sample is
        // added, and piece 5 ends at 20.
        const int from = piece * n / pieces;
        const int to = (piece + 1) * n / pieces;
        // Every piece but the first starts one sample earlier, so that the pieces join.
        return { piece > 0 && from > 0 && to > from ? from - 1 : from, to };
    }

    juce::String separationText (const LorenzRoom::State& s)
    {
        // The distance is taken in all three dimensions, so it does not change with the rotation.
        const double d = std::hypot (s.a[0] - s.b[0], s.a[1] - s.b[1], s.a[2] - s.b[2]);
        return "Separation  " + fixedNumber (d, 4);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<LorenzRoom>();
        const auto& p = room.parameters;
        const auto& trails = view.histories().lorenzTrails;
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const auto area = view.getModelArea();
        // The area is ten model units wide, so this is the number of pixels per unit, used for
        // both the grid and the section line.
        const float s = area.getWidth() / 10.0f;
        const auto c = area.getCentre();

        view.drawFrame (g, { juce::Colour (0xff202343), juce::Colour (0xff0b1020), b.getCentre(), b.getTopLeft(),
                             Colours::violet.withAlpha (0.26f), 0.6f });
        const float titleHeight = juce::jmax (0.0f, juce::jmin (19.0f, h - 32.0f));
        drawFittedText (g, "DETERMINISTIC CHAOS", { x + 21.0f, y + 16.0f, juce::jmax (0.0f, w - 42.0f), titleHeight }, Colours::violet,
                        11.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Lorenz Attractor",
                        { x + 21.0f, y + 16.0f + titleHeight, juce::jmax (0.0f, w - 42.0f),
                          juce::jmax (0.0f, juce::jmin (35.0f, h - 32.0f - titleHeight)) },
                        Colours::ink, 26.0f, true, juce::Justification::centredLeft);

        g.setColour (Colours::violet.withAlpha (0.12f));
        for (int i = -4; i <= 4; ++i)
        {
            const float gx = (float) juce::roundToInt (c.x + (float) i * s);
            drawLineTightly (g, gx, area.getY(), gx, area.getBottom(), 1.0f);
        }
        for (int k = -2; k <= 2; ++k)
            drawLineTightly (g, area.getX(), c.y + (float) k * s, area.getRight(), c.y + (float) k * s, 1.0f);

        // The section is a plane of constant z, seen edge on as a horizontal line. Its height
        // comes from the projection used for the trails, so the two stay in step.
        const float ys = c.y + s * (float) LorenzRoom::projectPoint ({ 0.0, 0.0, (double) p.section }, 0.0).y;
        const float dashes[] { 4.0f, 5.0f };
        g.setColour (Colours::gold.withAlpha (0.64f));
        drawDashedLineTightly (g, { area.getX(), ys, area.getRight(), ys }, dashes, 2, 1.0f);
        drawFittedText (g, "z = " + fixedNumber (p.section, 1), { area.getRight() - 62.0f, ys - 21.0f, 62.0f, 18.0f }, Colours::gold,
                        11.0f, true, juce::Justification::centredRight);

        paintTrail (g, view, trails.a, p.rotation, Colours::teal);
        if (p.second)
            paintTrail (g, view, trails.b, p.rotation, Colours::violet);
        // The dots show the live state and are drawn after both trails, so that neither trail
        // covers them.
        drawGlowDot (g, onScreen (view, room.state.a, p.rotation), Colours::teal, 4.0f);
        if (p.second)
            drawGlowDot (g, onScreen (view, room.state.b, p.rotation), Colours::violet, 4.0f);

        view.drawEventRings (g, nowMs);

        const float lineHeight = juce::jmin (22.0f, juce::jmax (0.0f, h - 20.0f));
        // The hint and the separation share this line, one aligned left and the other right.
        const juce::Rectangle<float> bottom { x + 20.0f, y + h - 10.0f - lineHeight, juce::jmax (0.0f, w - 40.0f), lineHeight };
        drawFittedText (g, "Drag to rotate   /   Upward crossings play notes", bottom, Colours::caption, 11.5f, false,
                        juce::Justification::centredLeft);
        if (p.second)
            drawFittedText (g, separationText (room.state), bottom, Colours::violet, 12.0f, true, juce::Justification::centredRight);
    }
} // namespace lorenz_panel

namespace
{
    constexpr const char* lorenzIds[] { "lorenzRotation" };
}

// There is only one kind of drag here, so the first and last ids are the same.
const PanelRow lorenzPanel {
    .room = LorenzRoom::index,
    .paint = &lorenz_panel::paint,
    .press = &lorenz_panel::press,
    .firstDragId = lorenz_panel::rotationDrag,
    .lastDragId = lorenz_panel::rotationDrag,
    .drag = &lorenz_panel::drag,
    .recordAfterCopy = &lorenz_panel::recordAfterCopy,
    .tooltip = &lorenz_panel::tooltip,
    .parameterIds = lorenzIds,
};
} // namespace kinetara
