/*
 * Shows a pinned rod buckling under an axial load and lets the mouse change its load, its sensor
 * height and its branch. Drawing and hit testing share one geometry: the scene rectangle comes
 * from the view's bounds, a scale in pixels per rod length comes from the scene, and rod
 * coordinates map to the screen through both. Painting reads the solved state from the shown model
 * and works out no mechanics of its own, apart from one lazily filled table of end shortening
 * against load. A press picks a sensor, the hinge or a side of the rod, in that order, and a drag
 * then writes the held parameter.
 */
#include "experiment_view/panels/BucklingPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace buckling_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = BucklingRoom;

        const juce::Colour accent { 0xffefc28a }, rod { 0xffc5c9d8 }, ground { 0xff202331 };

        // Spreads the table indices evenly over load ratios from 1.0 at i = 0 to 1.38 at the last
        // entry. The code that fills the table and the code that plots it both use this mapping,
        // so a change here keeps them in step.
        double tableRatio (int i) noexcept { return 1.0 + 0.38 * i / (tableSize - 1); }

        // The sensor on side j (+1 above the axis) at the first antinode of the mode.
        juce::Point<float> sensorPoint (juce::Rectangle<float> scene, const RoomSection<Room>& room, int j) noexcept
        {
            // A mode below 1 is raised to 1 so the division below stays finite. With a chord ratio
            // of 0.8, mode 1 puts the sensor at 0.4, the middle of the chord, and mode 2 at 0.2.
            const double n = std::max (room.parameters.mode, 1);
            return rodPoint (scene, room.view.chordRatio / (2.0 * n), j * (double) room.parameters.height);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            const float scale = rodScale (scene);
            // Written as a negation so that a NaN scale is rejected along with zero. Both branches
            // below divide by it.
            if (! (scale > 0.0f))
                return;
            // The hinge moves relative to where it was grabbed, while a sensor follows the
            // pointer's absolute position. Both write slot 0, as press begins each drag with a
            // single parameter.
            if (view.dragState().dragId == hingeDrag)
            {
                // Leftwards compresses.
                const float load = (view.dragState().throwStart.x - e.position.x) / scale * 1.42f + view.dragState().dragStartValue;
                // The ceiling of 1.38 matches the end of the plotted table. At a scale of 400
                // pixels, moving 100 pixels left adds 100 / 400 * 1.42 = 0.355, so a drag that
                // began at 0.9 gives 1.255.
                view.writeHeld (0, juce::jlimit (0.0f, 1.38f, load));
            }
            else
            {
                // The absolute distance from the axis lets either sensor be dragged, and crossing
                // the axis does not change the sign. At a scale of 400, a pointer 60 pixels from
                // the centre line gives 0.15. The lower limit keeps the two sensors apart.
                view.writeHeld (0, juce::jlimit (0.015f, 0.35f, std::abs (e.position.y - scene.getCentreY()) / scale));
            }
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            if (! e.mods.isLeftButtonDown() || ! scene.contains (e.position))
                return;
            const auto& room = view.shownModel().section<Room>();
            // The sensors can be grabbed only while the guide is on, which is also the condition
            // for drawing them. If both are within reach the upper one is taken, which makes no
            // difference because they share one height.
            if (room.parameters.guide)
                for (const int j : { 1, -1 })
                    if (e.position.getDistanceFrom (sensorPoint (scene, room, j)) < 14.0f)
                    {
                        view.beginParameterDrag (sensorDrag, param::bucklingHeight);
                        return;
                    }
            if (e.position.getDistanceFrom (rodPoint (scene, room.view.chordRatio, 0.0)) < 24.0f)
            {
                // The grab position and starting load are stored only when the drag has begun. The
                // drag handler measures from them, so stale values would make the load jump.
                if (view.beginParameterDrag (hingeDrag, param::bucklingLoad))
                {
                    view.dragState().throwStart = e.position;
                    view.dragState().dragStartValue = room.parameters.load;
                }
                // Returns even if the drag was refused, so a press on the hinge is not also taken
                // as a choice of side.
                return;
            }
            // Screen y grows downwards, so a smaller y is above the rod. A press exactly on the
            // centre line counts as below.
            view.postRoomCommand (e.position.y < scene.getCentreY() ? 37 : 38);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the right hinge to compress the rod. Drag an optical probe to set its height. Click above or below the rod to choose the equilibrium.";
        }

        constexpr const char* parameterIds[] { "bucklingLoad", "bucklingHeight" };

        // The point p is the apex of the triangle, where the rod ends, and the support hangs below
        // it. The dot comes last so that it covers the apex.
        void drawHinge (juce::Graphics& g, juce::Point<float> p, juce::Colour colour)
        {
            juce::Path triangle;
            triangle.addTriangle (p, { p.x - 13.0f, p.y + 23.0f }, { p.x + 13.0f, p.y + 23.0f });
            g.setColour (ground.brighter (0.72f));
            fillPathTightly (g, triangle);
            g.setColour (colour.withAlpha (0.76f));
            strokePathTightly (g, triangle, juce::PathStrokeType (1.0f));
            drawLineTightly (g, p.x - 17.0f, p.y + 26.0f, p.x + 17.0f, p.y + 26.0f, 1.1f);
            drawGlowDot (g, p, colour, 4.7f);
        }

        void paintColumn (juce::Graphics& g, juce::Rectangle<float> S, const RoomSection<Room>& room)
        {
            const auto& e = room.view;
            const float scale = rodScale (S), cy = S.getCentreY();
            // A is the fixed left end, B the loaded right end and C the place of the right end
            // without shortening. As the chord ratio falls, B moves left from C while A stays put.
            const auto A = rodPoint (S, 0.0, 0.0), B = rodPoint (S, e.chordRatio, 0.0), C = rodPoint (S, 1.0, 0.0);

            g.setColour (ground.darker (0.34f));
            fillRoundedRectangleTightly (g, S, 10.0f);
            g.setColour (rod.withAlpha (0.2f));
            g.drawRoundedRectangle (S, 10.0f, 1.0f);
            // Seven lines each way divide the scene into eighths. The fourth is brighter, and its
            // horizontal line marks the rod's axis, give or take the rounding to whole pixels.
            for (int i = 1; i <= 7; ++i)
            {
                g.setColour (rod.withAlpha (i == 4 ? 0.14f : 0.057f));
                const float x = std::round (S.getX() + (float) i * S.getWidth() / 8.0f), y = std::round (S.getY() + (float) i * S.getHeight() / 8.0f);
                drawLineTightly (g, x, std::round (S.getY() + 7.0f), x, std::round (S.getBottom() - 7.0f), 1.0f);
                drawLineTightly (g, std::round (S.getX() + 7.0f), y, std::round (S.getRight() - 7.0f), y, 1.0f);
            }
            g.setColour (rod.withAlpha (0.25f));
            drawLineTightly (g, { A, C }, 1.0f);

            const auto shape = Room::elasticaShape (e, room.state.branch);
            // A straight rod has no opposite equilibrium to show, so the dashed mirror needs a
            // modulus above zero.
            if (room.parameters.guide && e.modulus > 0.0)
            {
                juce::Path mirror;
                mirror.startNewSubPath (A);
                // Adds the deflection to the centre line where rodPoint subtracts it, which flips
                // the shape. With the centre at 200 and a scale of 400, a deflection of 0.1 puts
                // the rod at 160 and its mirror at 240.
                for (const auto& point : shape)
                    mirror.lineTo (S.getCentreX() + ((float) point[0] - 0.5f) * scale, cy + point[1] * scale);
                juce::Path dashed;
                const float dashes[] { 5.0f, 5.0f };
                // The dashed stroke is produced as an outline, which is why it is filled below and
                // not stroked.
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, mirror, dashes, 2);
                g.setColour (Colours::violet.withAlpha (0.29f));
                fillPathTightly (g, dashed);
            }
            for (size_t i = 1; i < shape.size(); ++i)
            {
                const auto from = rodPoint (S, shape[i - 1][0], shape[i - 1][1]), to = rodPoint (S, shape[i][0], shape[i][1]);
                // Tints a segment by its end point's share of the peak deflection: 0.15 of a 0.2
                // amplitude gives 0.75 of the way to the accent. The amplitude test avoids
                // dividing by zero for a straight rod.
                const float f = e.amplitude > 0.0 ? juce::jlimit (0.0f, 1.0f, std::abs (shape[i][1]) / (float) e.amplitude) : 0.0f;
                const auto colour = rod.interpolatedWith (accent, f);
                g.setColour (colour.withAlpha (0.31f));
                // A wide faint line under a narrow bright one gives the rod a soft edge.
                drawLineTightly (g, { from, to }, 6.5f);
                g.setColour (colour.withAlpha (0.98f));
                drawLineTightly (g, { from, to }, 2.5f);
            }
            drawHinge (g, A, rod);
            drawHinge (g, B, accent);

            // The arrow's tail moves out with the load while its tip stays 8 pixels from the
            // hinge. At a ratio of 1 the tail is 50 pixels out, so the arrow is 42 pixels long; at
            // zero load 11 pixels remain.
            const float a = 19.0f + 31.0f * (float) room.state.loadRatio;
            juce::Path arrow;
            arrow.addArrow ({ B.x + a, B.y, B.x + 8.0f, B.y }, 1.3f, 5.6f, 7.0f);
            g.setColour (accent.withAlpha (0.82f));
            fillPathTightly (g, arrow);
            drawFittedText (g, "P", { B.x + 0.68f * a - 10.0f, B.y - 27.0f, 20.0f, 20.0f }, accent, 11.7f, true, juce::Justification::centred);

            if (room.parameters.guide)
                for (const int j : { -1, 1 })
                {
                    const auto at = sensorPoint (S, room, j);
                    g.setColour (Colours::teal.withAlpha (0.34f));
                    drawLineTightly (g, at.x - 16.0f, at.y, at.x + 24.0f, at.y, 1.0f);
                    // A sensor lights up only when the state is latched and the rod's branch is on
                    // that sensor's side.
                    drawGlowDot (g, at, room.state.latched && j == room.state.branch ? Colours::ink : Colours::teal, 4.0f);
                }
        }

        void paintPlot (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room)
        {
            const auto& table = shorteningTable();
            // The plot starts 19 pixels below the scene and ends 32 above the bottom edge. With a
            // scene bottom of 400 and a view bottom of 600, top is 419 and the height is 149. In a
            // low view the height becomes zero and top stays above the margin.
            const float yb = b.getBottom(), top = juce::jmin (yb - 32.0f, S.getBottom() + 19.0f);
            const float ph = juce::jmax (yb - 32.0f - (S.getBottom() + 19.0f), 0.0f);
            const juce::Rectangle<float> box { S.getX(), top, S.getWidth(), ph };
            g.setColour (ground.darker (0.36f));
            fillRoundedRectangleTightly (g, box, 9.0f);
            drawFittedText (g, "LOAD AND END SHORTENING", { S.getX() + 10.0f, top, juce::jmax (S.getWidth() - 20.0f, 0.0f), juce::jmin (ph, 21.0f) },
                            Colours::caption, 10.4f, true, juce::Justification::centredLeft);

            const float px = S.getX() + 28.0f, pw = juce::jmax (juce::jmax (S.getWidth() - 30.0f, 0.0f) - 13.0f, 0.0f);
            // Takes 29 pixels for the caption and 24 for the labels below the curve, so a height
            // of 149 leaves 96 for the plot itself.
            const float qh = juce::jmax (juce::jmax (ph - 29.0f, 0.0f) - 24.0f, 0.0f), pb = top + 29.0f + qh;
            // Maps a shortening fraction and a load ratio to the screen. The table's last entry
            // lands on the right edge, and Room::maxRatio on the top.
            const auto toPlot = [&] (double u, double r) {
                return juce::Point<float> { px + (float) u * pw / table.back(), pb - (float) (r / Room::maxRatio) * qh };
            };
            for (const double r : { 0.0, 0.5, 1.0, 1.38 })
            {
                const float y = toPlot (0.0, r).y;
                // The exact comparison works because r is taken straight from the literals in the
                // list.
                const bool critical = r == 1.0;
                g.setColour (critical ? accent.withAlpha (0.32f) : Colours::caption.withAlpha (0.15f));
                drawLineTightly (g, px, y, px + pw, y, 1.0f);
                drawFittedText (g, fixedNumber (r, 2), { px - 27.0f, y - 7.0f, 23.0f, 14.0f }, critical ? accent : Colours::caption, 9.6f, false,
                                juce::Justification::centredRight);
            }
            juce::Path curve;
            // Starts at zero load and zero shortening. The table begins at ratio 1.0, so the range
            // below the critical load is one straight segment.
            curve.startNewSubPath (px, pb);
            for (int i = 0; i < tableSize; ++i)
                curve.lineTo (toPlot (table[(size_t) i], tableRatio (i)));
            drawGlowStroke (g, curve, accent);
            // The live point uses the solved chord of the shown state, not a lookup in the table.
            drawGlowDot (g, toPlot (1.0 - room.view.chordRatio, room.state.loadRatio), Colours::teal, 4.6f);

            const float r = juce::jmin (ph, 20.0f);
            drawFittedText (g, "0 mm", { S.getX() + 29.0f, top + ph - r, juce::jmax (S.getWidth() - 29.0f, 0.0f), r }, Colours::caption, 10.0f, false,
                            juce::Justification::centredLeft);
            // The axis is a fraction of the rod's length, so this label changes with the length
            // while the curve does not. A last entry of 0.5 and a length of 0.4 read 200.0 mm.
            drawFittedText (g, fixedNumber (table.back() * room.parameters.length * 1000.0f, 1) + " mm",
                            { S.getX(), top + ph - r, juce::jmax (S.getWidth() - 15.0f, 0.0f), r }, Colours::caption, 10.0f, false,
                            juce::Justification::centredRight);
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room)
        {
            const auto& e = room.view;
            const float R = b.getRight() - 24.0f, left = juce::jmin (R, S.getRight() + 21.0f);
            juce::Rectangle<float> column { left, S.getY(), juce::jmax (R - (S.getRight() + 21.0f), 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) };
            ReadoutRowStyle style;
            style.rowHeight = 42.0f;
            style.captionHeight = 15.0f;
            style.valueFontHeight = 16.0f;
            const float L = room.parameters.length;
            drawReadoutRow (g, column, "EQUILIBRIUM", equilibriumText (e, room.state.branch), accent, style);
            drawReadoutRow (g, column, "AXIAL FORCE", fixedNumber (e.axialForce, 2) + " N", Colours::ink, style);
            drawReadoutRow (g, column, "CRITICAL FORCE", fixedNumber (e.criticalForce, 2) + " N", accent, style);
            drawReadoutRow (g, column, "LOAD RATIO", fixedNumber (room.state.loadRatio, 3), Colours::teal, style);
            // The chord ratio is the end distance over the rod's length, so a length of 0.5 and a
            // ratio of 0.92 give 40.00 mm.
            drawReadoutRow (g, column, "END SHORTENING", fixedNumber (L * (1.0 - e.chordRatio) * 1000.0, 2) + " mm", Colours::ink, style);
            drawReadoutRow (g, column, "PEAK DEFLECTION", peakDeflectionText (room.parameters, e), Colours::teal, style);
            drawReadoutRow (g, column, "PEAK BENDING MOMENT", fixedNumber (e.bendingMoment, 3) + juce::String::fromUTF8 (" N\xc2\xb7m"), Colours::ink, style);
        }
    } // namespace

    // Paint, press and drag all take the scene from here, so a change moves the drawing and the
    // hit areas together. A 900 by 648 view at the origin leaves 852 by 600 inside the margins;
    // the side column is capped at 205, giving a scene 647 wide and about 292 high at (24, 70).
    // The clamps keep both sizes from going negative in a tiny view.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float k = juce::jlimit (145.0f, 205.0f, 0.25f * iw);
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.56f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 32.0f, 0.0f) };
    }

    // Gives the pixels for one undeformed rod length, limited by whichever side is tighter. A
    // scene of 647 by 292 gives about 333 from the height, against 505 from the width.
    float rodScale (juce::Rectangle<float> scene) noexcept
    {
        return juce::jmin (1.14f * scene.getHeight(), 0.78f * scene.getWidth());
    }

    // Here s runs along the axis from 0 to 1, with 0.5 at the scene's centre, and d is the upward
    // offset. Both are in rod lengths.
    juce::Point<float> rodPoint (juce::Rectangle<float> scene, double s, double d) noexcept
    {
        const double scale = rodScale (scene);
        return { (float) (scene.getCentreX() + (s - 0.5) * scale), (float) (scene.getCentreY() - d * scale) };
    }

    // The inverse of rodPoint. A scene without a usable scale yields (0, 0) instead of a division
    // by zero.
    juce::Point<double> rodPointAt (juce::Rectangle<float> scene, juce::Point<float> screen) noexcept
    {
        const double scale = rodScale (scene);
        if (! (scale > 0.0))
            return {};
        return { (screen.x - scene.getCentreX()) / scale + 0.5, (scene.getCentreY() - screen.y) / scale };
    }

    const std::array<float, tableSize>& shorteningTable()
    {
        // A function-local static: a second painter waits for the first to fill it.
        static const auto table = []
        {
            std::array<float, tableSize> t {};
            const Room::Parameters reference;
            // Solved once with default parameters and stored as fractions of length, so later
            // parameter changes do not refill the table.
            for (int i = 0; i < tableSize; ++i)
                t[(size_t) i] = (float) (1.0 - Room::solveElastica (reference, tableRatio (i)).chordRatio);
            return t;
        }();
        return table;
    }

    juce::String equilibriumText (const BucklingRoom::Elastica& e, int branch)
    {
        // A modulus of exactly zero marks the unbent rod, for which the branch has no meaning and
        // is ignored.
        if (e.modulus == 0.0)
            return "Straight";
        return branch > 0 ? "Upper branch" : "Lower branch";
    }

    juce::String peakDeflectionText (const BucklingRoom::Parameters& p, const BucklingRoom::Elastica& e)
    {
        // The amplitude is a fraction of the length: 0.25 on a length of 0.4 reads 100.00 mm.
        return fixedNumber ((double) p.length * e.amplitude * 1000.0, 2) + " mm";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto S = sceneArea (b);
        view.drawFrame (g, { juce::Colour (0xff262932), juce::Colour (0xff10131d), S.getCentre(), b.getBottomRight(), {}, -1.0f });

        // The title takes up to 21 pixels of the heading band and the subtitle gets the rest. A
        // view 648 high gives 21 and 24; one 40 high gives 12 and nothing.
        const float band = juce::jlimit (0.0f, 45.0f, b.getHeight() - 28.0f), t = juce::jmin (21.0f, band);
        const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        drawFittedText (g, "EULER BUCKLING", { b.getX() + 24.0f, b.getY() + 14.0f, inner, t }, accent, 13.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Pinned ends  /  Nonlinear elastica under compression", { b.getX() + 24.0f, b.getY() + 14.0f + t, inner, band - t },
                        Colours::caption, 12.0f, false, juce::Justification::centredLeft);

        paintColumn (g, S, room);
        paintPlot (g, b, S, room);
        paintReadouts (g, b, S, room);

        const float e = juce::jmax (b.getHeight() - 18.0f, 0.0f);
        drawFittedText (g, "Drag the hinge to load  /  Move either sensor  /  Click a side to choose the branch",
                        { b.getX() + 24.0f, b.getY() + 9.0f + e - juce::jmin (e, 21.0f), inner, juce::jmin (e, 21.0f) }, Colours::caption, 11.0f,
                        false, juce::Justification::centredLeft);
    }
} // namespace buckling_panel

// The drag ids form a range from hingeDrag to sensorDrag, so a new handle's id has to fit that
// range. Designated initialisers must follow the order in which PanelRow declares its members.
const PanelRow bucklingPanel {
    .room = BucklingRoom::index,
    .paint = &buckling_panel::paint,
    .press = &buckling_panel::press,
    .firstDragId = buckling_panel::hingeDrag,
    .lastDragId = buckling_panel::sensorDrag,
    .drag = &buckling_panel::drag,
    .tooltip = &buckling_panel::tooltip,
    .parameterIds = buckling_panel::parameterIds,
};
} // namespace kinetara
