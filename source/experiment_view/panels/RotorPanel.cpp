/*
 * Draws a torque-free rotor as a shaded box with its momentum, gate ring, readouts and momentum
 * trail, and turns pointer drags into its tilt, heading and gate parameters. Painting and hit
 * testing derive their geometry from sceneArea, so what is drawn and what can be grabbed stay
 * aligned as the panel resizes. A press starts at most one of two drags, the moves write held
 * parameter values, and releasing the body posts a room command. After a model copy, record adds
 * the normalised body momentum to the panel memory, which paintStrip later plots. The rest of the
 * picture comes straight from the shown model.
 */
#include "experiment_view/panels/RotorPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace rotor_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Vector = RotorRoom::Vector;

        const juce::Colour night { 0xff11131b };
        const juce::Colour frameGlow { 0xff252430 };
        const juce::Colour well { 0xff141921 };
        // Indexed by body axis 0 to 2, as are the moments and axisColour, so the order must match
        // theirs.
        constexpr const char* axisNames[] { "Minimum I1", "Intermediate I2", "Maximum I3" };

        // One colour per body axis, shared by the box faces, the axis labels and the trail, so a
        // curve in the strip can be matched to a face. An index other than 0 or 1 gives violet.
        const juce::Colour& axisColour (int k) noexcept
        {
            return k == 0 ? Colours::teal : (k == 1 ? Colours::gold : Colours::violet);
        }

        double lengthOf (const Vector& v) noexcept { return std::sqrt (dot3 (v, v)); }
        Vector times (const Vector& v, double k) noexcept { return { v[0] * k, v[1] * k, v[2] * k }; }

        const RoomSection<RotorRoom>& section (const ExperimentView& view) { return view.shownModel().section<RotorRoom>(); }

        // The gate is tested first because its handle lies inside the scene, where the press would
        // otherwise count as a grab of the body. A hidden gate can't be grabbed.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& room = section (view);
            const auto area = sceneArea (view.getLocalBounds().toFloat());
            // The 13 px reach is wider than the dot painted there, which makes the handle easier
            // to hit.
            if (room.parameters.showGate && e.position.getDistanceFrom (gateHandle (area, room.state, room.parameters.gate)) <= 13.0f)
            {
                view.beginParameterDrag (gateDrag, param::rotorGate);
                return;
            }
            // The order of the two parameters matters: drag writes tilt to slot 0 and heading to
            // slot 1.
            if (! area.contains (e.position) || ! view.beginParameterDrag (bodyDrag, param::rotorTilt, param::rotorHeading))
                return;
            // The throw is measured from the press point, not from the body's centre, so grabbing
            // off centre adds no tilt. Clearing throwNow keeps the arrow of an earlier throw from
            // showing before the first move.
            auto& drag = view.dragState();
            drag.throwStart = e.position;
            drag.throwNow = {};
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& room = section (view);
            const auto area = sceneArea (view.getLocalBounds().toFloat());
            auto& drag = view.dragState();
            if (drag.dragId == gateDrag)
            {
                // The current gate goes in as the starting candidate, so small pointer moves don't
                // shake it off its value.
                view.writeHeld (0, nearestGate (area, room.state, room.parameters.gate, e.position));
                return;
            }
            // R is the pull that gives full tilt. The 14 px floor keeps the divisions below finite
            // when the scene is tiny.
            const float R = juce::jmax (0.29f * area.getHeight(), 14.0f);
            const auto moved = e.position - drag.throwStart;
            const float length = moved.getDistanceFromOrigin();
            // The arrow is cut to length R but keeps its direction, so it stops growing just where
            // the tilt reaches its limit.
            const auto o = length > R ? moved * (R / length) : moved;
            drag.throwNow = o;
            // With a scene 200 px high, R is 58. A pull of 29 px straight up then writes tilt 15
            // and heading 90, and a pull of 58 px or more writes tilt 30.
            view.writeHeld (0, juce::jmin (length * 30.0f / R, 30.0f));
            // Screen y grows downwards, so it is negated to make the heading run anticlockwise
            // from the right. Without movement atan2 still gives zero.
            view.writeHeld (1, (float) (std::atan2 (-o.y, o.x) * 180.0 / std::numbers::pi));
            view.repaint();
        }

        void release (ExperimentView& view)
        {
            // Only a body throw ends with a command. A gate drag has already written its value
            // while moving.
            if (view.dragState().dragId == bodyDrag)
                view.postRoomCommand (0);
        }

        void recordAfterCopy (ExperimentView& view)
        {
            record (view.panelMemory<Memory>(), section (view).state);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the body to perturb its initial spin and release it. The optical gate handle turns around the fixed angular momentum.";
        }

        constexpr const char* parameterIds[] { "rotorTilt", "rotorHeading", "rotorGate" };

        // Builds the box from the moments of inertia, turns it by the attitude and fills just the
        // three faces turned to the viewer. The visible faces of a convex box don't overlap in a
        // parallel projection, so no depth sorting is needed.
        void paintBox (juce::Graphics& g, juce::Rectangle<float> area, const RotorRoom::State& s, const Vector& I)
        {
            // The viewing direction is the cross product of the right and up vectors in
            // projectVector. If those change, this must change with them, or the wrong faces are
            // drawn.
            const Vector view { 0.4698463, 0.3420201, 0.8137977 };
            // For a uniform box each moment grows with the sum of the squares of the other two
            // sides, so adding two moments and subtracting the third isolates one side squared.
            // The floor at zero keeps the roots real for moments no solid body could have.
            Vector half { std::sqrt (juce::jmax (0.0, I[1] + I[2] - I[0])), std::sqrt (juce::jmax (0.0, I[0] + I[2] - I[1])),
                          std::sqrt (juce::jmax (0.0, I[0] + I[1] - I[2])) };
            // Scales the first half-extent to 0.59 and keeps the proportions. Moments 1, 1.5 and 2
            // give roots 1.581, 1.225 and 0.707, hence half-extents of about 0.59, 0.457 and
            // 0.264. A first root of zero can't be scaled, so a cube stands in.
            half = half[0] > 0.0 ? times (half, 0.59 / half[0]) : Vector { 0.59, 0.59, 0.59 };

            std::array<juce::Point<float>, 8> corners;
            for (int c = 0; c < 8; ++c)
            {
                // Bit k of the corner number selects the positive side of axis k, so corner 5 is
                // positive on axes 0 and 2. The face loop relies on this numbering.
                const Vector body { (c & 1) ? half[0] : -half[0], (c & 2) ? half[1] : -half[1], (c & 4) ? half[2] : -half[2] };
                corners[(size_t) c] = projectVector (area, RotorRoom::rotateByAttitude (s, body));
            }
            for (int m = 0; m < 3; ++m)
            {
                // A positive t means the positive end of axis m points at the viewer, so that face
                // is drawn, otherwise the opposite one.
                const double t = dot3 (RotorRoom::rotateByAttitude (s, RotorRoom::bodyAxis (m)), view);
                const int n = t > 0.0 ? (1 << m) : 0;
                // Adding the bits of the other two axes one at a time walks around the face
                // without crossing it. For m = 1 with t positive, the corners are 2, 6, 7 and 3.
                const int b1 = 1 << ((m + 1) % 3), b2 = 1 << ((m + 2) % 3);
                const auto p0 = corners[(size_t) n], p1 = corners[(size_t) (n | b1)], p2 = corners[(size_t) (n | b1 | b2)],
                           p3 = corners[(size_t) (n | b2)];
                juce::Path face;
                face.startNewSubPath (p0);
                face.lineTo (p1);
                face.lineTo (p2);
                face.lineTo (p3);
                face.closeSubPath();
                const auto& colour = axisColour (m);
                // The face on the negative end is darkened more, so the two ends of an axis can be
                // told apart when the body turns over.
                g.setGradientFill ({ colour.darker (t > 0.0 ? 0.42f : 0.98f), p0, colour.darker (2.5f), p2, false });
                fillPathTightly (g, face);
                g.setColour (colour.brighter (0.2f).withAlpha (0.82f));
                strokePathTightly (g, face, juce::PathStrokeType (1.25f));
                g.setColour (Colours::ink.withAlpha (0.15f));
                drawLineTightly (g, { p0 + (p2 - p0) * 0.16f, p0 + (p2 - p0) * 0.84f }, 1.0f);
            }
        }

        // The readouts right of the scene: five rows of caption and value, then the moments' ratio
        // under its caption.
        struct Readouts
        {
            std::array<std::pair<juce::Rectangle<float>, juce::Rectangle<float>>, 5> rows;
            juce::Rectangle<float> ratioCaption, ratio;
        };
        // Cuts the column right of the scene from the top down. Each cut is limited to the height
        // left, so a short panel loses the lower entries first: with 100 px left for the rows they
        // get 44, 44 and 12, and the 12 go wholly to the third caption.
        Readouts readoutLayout (juce::Rectangle<float> b) noexcept
        {
            const auto area = sceneArea (b);
            // The left edge never passes the right margin, so a narrow panel gives a column of
            // zero width instead of a negative one.
            const float left = juce::jmin (b.getRight() - 24.0f, area.getRight() + 19.0f);
            juce::Rectangle<float> column { left, area.getY(), juce::jmax (b.getRight() - 24.0f - left, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) };
            Readouts layout;
            for (auto& row : layout.rows)
            {
                auto r = column.removeFromTop (juce::jmin (column.getHeight(), 44.0f));
                row.first = r.removeFromTop (juce::jmin (r.getHeight(), 15.0f));
                row.second = r;
            }
            layout.ratioCaption = column.removeFromTop (juce::jmin (column.getHeight(), 18.0f));
            layout.ratio = column.removeFromTop (juce::jmin (column.getHeight(), 23.0f));
            return layout;
        }

        // The momentum strip under the scene and the line its trail is plotted about.
        struct Strip
        {
            juce::Rectangle<float> panel, caption;
            // Left edge, width and height of the plot, then the y of its zero line.
            float px, pw, ph, ym;
        };
        // In a 1000 by 700 panel at the origin the scene ends at y = 531, so the strip runs from
        // 547 to 665. The plot below the caption band is 96 px high and its zero line lies at 614.
        Strip stripLayout (juce::Rectangle<float> b) noexcept
        {
            const auto area = sceneArea (b);
            const float top = juce::jmin (b.getBottom() - 35.0f, area.getBottom() + 16.0f);
            const juce::Rectangle<float> panel { area.getX(), top, area.getWidth(), juce::jmax (0.0f, b.getBottom() - 35.0f - top) };
            const float ph = juce::jmax (juce::jmax (panel.getHeight() - 6.0f, 0.0f) - 16.0f, 0.0f);
            return { panel,
                     { area.getX() + 10.0f, top + 1.0f, juce::jmax (area.getWidth() - 20.0f, 0.0f), juce::jmin (juce::jmax (panel.getHeight() - 2.0f, 0.0f), 19.0f) },
                     area.getX() + 10.0f, juce::jmax (area.getWidth() - 20.0f, 0.0f), ph, top + 19.0f + ph / 2.0f };
        }

        // The titles, the scene's well and grid, the captions, the strip and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const auto area = sceneArea (b);
            const auto c = area.getCentre();
            const float innerWidth = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The title band is at most 44 px: the first 20 go to the title and the rest to the
            // subtitle, which is the first to vanish when height is short.
            const float gh = juce::jmin (juce::jmax (b.getHeight() - 28.0f, 0.0f), 44.0f), uh = juce::jmin (gh, 20.0f);
            drawFittedText (g, "TORQUE-FREE ROTATION", { b.getX() + 24.0f, b.getY() + 14.0f, innerWidth, uh }, Colours::gold, 12.5f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Euler dynamics  /  Intermediate-axis instability", { b.getX() + 24.0f, b.getY() + 14.0f + uh, innerWidth, gh - uh },
                            Colours::caption, 12.0f, false, juce::Justification::centredLeft);

            g.setColour (well.withAlpha (0.69f));
            fillRoundedRectangleTightly (g, area, 11.0f);
            g.setColour (Colours::violet.withAlpha (0.13f));
            g.drawRoundedRectangle (area, 11.0f, 1.0f);
            // Nine lines each way, a tenth of the scene apart, with the middle pair brighter to
            // mark the centre that projectVector draws about.
            for (int i = -4; i <= 4; ++i)
            {
                g.setColour (Colours::caption.withAlpha (i == 0 ? 0.12f : 0.046f));
                const float x = c.x + area.getWidth() * (float) i / 10.0f, y = c.y + area.getHeight() * (float) i / 10.0f;
                drawLineTightly (g, x, area.getY() + 10.0f, x, area.getBottom() - 10.0f, 1.0f);
                drawLineTightly (g, area.getX() + 10.0f, y, area.getRight() - 10.0f, y, 1.0f);
            }

            const auto readouts = readoutLayout (b);
            // These follow the same order as the values in paintReadouts. Both are matched to the
            // rows by position, so a new readout needs an entry in each and a larger rows array.
            const char* captions[] { "RELEASE AXIS", "HALF-TURN FLIPS", "ROTATION ENERGY", "MOMENTUM MAGNITUDE", "ELAPSED" };
            for (size_t i = 0; i < readouts.rows.size(); ++i)
                drawFittedText (g, captions[i], readouts.rows[i].first, Colours::caption, 10.2f, true, juce::Justification::centredLeft);
            drawFittedText (g, "I1 : I2 : I3", readouts.ratioCaption, Colours::caption, 10.2f, true, juce::Justification::centredLeft);

            const auto strip = stripLayout (b);
            g.setColour (well);
            fillRoundedRectangleTightly (g, strip.panel, 8.0f);
            drawFittedText (g, "BODY MOMENTUM  /  L1, L2, L3", strip.caption, Colours::caption, 10.3f, true, juce::Justification::centredLeft);
            g.setColour (Colours::caption.withAlpha (0.23f));
            g.drawHorizontalLine ((int) std::round (strip.ym), strip.px, strip.px + strip.pw);

            // Anchors the hint 9 px above the panel's bottom edge, in the margin that stripLayout
            // leaves free.
            const float r = juce::jmax (b.getHeight() - 18.0f, 0.0f);
            drawFittedText (g, "Drag and release the body  /  Move the optical gate",
                            { b.getX() + 24.0f, b.getY() + 9.0f + r - juce::jmin (r, 20.0f), innerWidth, juce::jmin (r, 20.0f) }, Colours::caption,
                            11.0f, false, juce::Justification::centredLeft);
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<RotorRoom>& room, const Vector& I)
        {
            const auto& s = room.state;
            const auto layout = readoutLayout (b);
            // A running rotor shows the axis held in its state. Before that, the chosen parameter
            // is shown, so the readout follows the control. The clamp protects the lookup in
            // axisNames.
            const int axis = juce::jlimit (0, 2, s.running ? s.axis : room.parameters.axis);
            const std::pair<juce::String, juce::Colour> values[] { { axisNames[axis], Colours::gold },
                                                                   { juce::String (s.flips), Colours::gold },
                                                                   { fixedNumber (RotorRoom::measure (s), 3), Colours::ink },
                                                                   { fixedNumber (lengthOf (RotorRoom::bodyAngularMomentum (s)), 3), Colours::ink },
                                                                   { fixedNumber (s.elapsed, 2) + " s", Colours::teal } };
            for (size_t i = 0; i < layout.rows.size(); ++i)
                drawFittedText (g, values[i].first, layout.rows[i].second, values[i].second, 15.7f, true, juce::Justification::centredLeft);
            // The leading 1 is fixed text, so the ratio reads correctly only while the first
            // moment is the unit for the other two.
            drawFittedText (g, "1 : " + fixedNumber (I[1], 2) + " : " + fixedNumber (I[2], 2), layout.ratio, Colours::ink, 12.0f, false,
                            juce::Justification::centredLeft);
        }

        void paintStrip (juce::Graphics& g, juce::Rectangle<float> b, const Memory* memory)
        {
            // Memory may not exist yet, and a line needs two samples.
            if (memory == nullptr || memory->trail.count < 2)
                return;
            // Named, not bound: the lambda below takes them, which clang refuses for bindings.
            const auto strip = stripLayout (b);
            const float px = strip.px, pw = strip.pw, ph = strip.ph, ym = strip.ym;
            const int n = memory->trail.count;
            for (size_t k = 0; k < 3; ++k)
            {
                g.setColour (axisColour ((int) k));
                strokePolyline (g, n, [&] (int l)
                {
                    // The newest sample sits at the right edge and older ones step left by pw /
                    // 359, so 360 samples fill the width. Components lie between -1 and 1, and the
                    // factor 0.46 keeps them within the plot: with a height of 96 they swing at
                    // most about 44 px from the zero line.
                    return juce::Point<float> { px + pw - (float) (n - 1 - l) * pw / 359.0f, ym - (float) memory->trail.fromOldest (l)[k] * 0.46f * ph };
                }, juce::PathStrokeType (1.25f));
            }
        }
    } // namespace

    // Adds at most one sample per call, however many steps the room has advanced since the last
    // one.
    void record (Memory& memory, const RotorRoom::State& state) noexcept
    {
        // A new release or a step count that has gone back means a different run, and joining it
        // to the old trail would draw a false jump.
        if (state.releases != memory.releases || state.steps < memory.steps)
        {
            memory.releases = state.releases;
            memory.trail.clear();
        }
        // The same step count means nothing has moved, so repeated copies don't stretch the trail.
        // An empty trail is let through, otherwise a run starting at the remembered step would
        // lose its first sample.
        if (! memory.trail.empty() && state.steps == memory.steps)
            return;
        const auto L = RotorRoom::bodyAngularMomentum (state);
        // Only the direction is stored: (0, 3, 4) becomes (0, 0.6, 0.8). The floor avoids a
        // division by zero, and a zero momentum stays zero.
        memory.trail.append (times (L, 1.0 / juce::jmax (lengthOf (L), 1e-4)));
        memory.steps = state.steps;
    }

    // Takes 24 px margins, a title band, a readout column and a strip off the panel. For 1000 by
    // 700 the column is capped at 207 and the strip at 145, which leaves a scene of 745 by 463 at
    // (24, 68). Each cut is limited to what remains, so small panels give an empty area, never a
    // negative one.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float f = juce::jmax (b.getWidth() - 48.0f, 0.0f), d = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float e = juce::jmin (d, 44.0f);
        const float k = juce::jlimit (125.0f, 207.0f, 0.23f * f);
        const float s = juce::jlimit (97.0f, 145.0f, 0.26f * (d - e));
        return { b.getX() + 24.0f, b.getY() + 24.0f + e, f - juce::jmin (f, k), (d - e) - juce::jmin (d - e, s) };
    }

    // A parallel projection onto two perpendicular unit vectors, right and up, with no
    // perspective. In a 745 by 463 scene one unit is about 193 px, so (0, 1, 0) lands about 181 px
    // above the centre. Scaling by the shorter side keeps the picture undistorted in wide scenes.
    juce::Point<float> projectVector (juce::Rectangle<float> area, const Vector& v) noexcept
    {
        const auto c = area.getCentre();
        const double q = 0.417 * (double) juce::jmin (area.getWidth(), area.getHeight());
        const double r = dot3 (v, { 0.8660254, 0.0, -0.5 });
        const double u = dot3 (v, { -0.1710101, 0.9396926, -0.2961981 });
        return { (float) (c.x + r * q), (float) (c.y - u * q) };
    }

    // Places the gate on a circle of radius 1.05 in the plane spanned by the two basis vectors.
    // Even at its widest it projects to about 0.44 of the shorter side from the centre, so it
    // stays inside the scene.
    juce::Point<float> gateHandle (juce::Rectangle<float> area, const RotorRoom::State& state, double degrees) noexcept
    {
        const auto [e1, e2] = RotorRoom::invariablePlaneBasis (state);
        const double a = degrees * std::numbers::pi / 180.0;
        const double c = 1.05 * std::cos (a), s = 1.05 * std::sin (a);
        return projectVector (area, { c * e1[0] + s * e2[0], c * e1[1] + s * e2[1], c * e1[2] + s * e2[2] });
    }

    // The ring looks like an ellipse on screen, so the pointer's angle about the centre is not the
    // gate angle. Comparing projected distances in 2 degree steps avoids inverting the projection
    // and still works when the ring is seen nearly edge on.
    float nearestGate (juce::Rectangle<float> area, const RotorRoom::State& state, float current, juce::Point<float> at) noexcept
    {
        float best = current;
        float bestDistance = gateHandle (area, state, current).getDistanceSquaredFrom (at);
        // Stops at 178 because 180 is the same place as -180.
        for (int a = -180; a <= 178; a += 2)
        {
            const float d = gateHandle (area, state, a).getDistanceSquaredFrom (at);
            // The strict comparison lets the current gate win ties: a gate at 31 stays there while
            // the pointer is on its handle, although 31 is not among the steps.
            if (d < bestDistance)
            {
                best = (float) a;
                bestDistance = d;
            }
        }
        return best;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& s = room.state;
        const auto b = view.getLocalBounds().toFloat();
        const auto area = sceneArea (b);
        const auto c = area.getCentre();
        // Before a release the moments come from the parameters, so the box reshapes with the
        // controls. A running rotor uses the moments in its state.
        const auto I = s.running ? s.moments : RotorRoom::principalMoments (p);

        view.drawFrame (g, { frameGlow, night, c, b.getBottomRight(), juce::Colours::transparentBlack, -1.0f, &paintFixed });

        // The ring is painted before the box, which therefore covers it where they overlap. The
        // gate's dot comes after the box and stays visible.
        if (p.showGate)
        {
            juce::Path ring;
            for (int i = 0; i <= 96; ++i)
            {
                const auto at = gateHandle (area, s, 3.75 * i);
                if (i == 0)
                    ring.startNewSubPath (at);
                else
                    ring.lineTo (at);
            }
            ring.closeSubPath();
            g.setColour (Colours::teal.withAlpha (0.34f));
            strokePathTightly (g, ring, juce::PathStrokeType (1.0f));
            g.setColour (Colours::teal.withAlpha (0.43f));
            drawLineTightly (g, { c, gateHandle (area, s, p.gate) }, 1.1f);
        }

        if (p.axes)
        {
            // Scaled to a fixed length, so the line shows direction only and the magnitude is left
            // to the readout. The momentum is used without the attitude rotation that the body
            // axes need.
            const auto n = times (s.momentum, 1.2 / juce::jmax (lengthOf (s.momentum), 1e-4));
            const auto tip = projectVector (area, n);
            g.setColour (Colours::ink.withAlpha (0.48f));
            drawLineTightly (g, { projectVector (area, times (n, -0.75)), tip }, 1.0f);
            drawFittedText (g, "L", juce::Rectangle<float> (18.0f, 18.0f).withCentre (tip + juce::Point<float> (11.0f, -2.0f)), Colours::ink,
                            12.0f, true, juce::Justification::centred);
        }

        paintBox (g, area, s, I);

        if (p.axes)
            for (int j = 0; j < 3; ++j)
            {
                const auto axis = RotorRoom::rotateByAttitude (s, RotorRoom::bodyAxis (j));
                // Both reaches exceed the 0.59 half-extent of the longest side, so the ends and
                // labels stand clear of the box. The first axis gets more because the box is
                // longest along it.
                const double reach = j == 0 ? 0.98 : 0.86;
                const auto plus = projectVector (area, times (axis, reach));
                g.setColour (axisColour (j).withAlpha (0.77f));
                drawLineTightly (g, { projectVector (area, times (axis, -reach)), plus }, 1.0f);
                drawFittedText (g, "I" + juce::String (j + 1), juce::Rectangle<float> (20.0f, 20.0f).withCentre (plus + juce::Point<float> (2.0f, -11.0f)),
                                axisColour (j), 10.0f, true, juce::Justification::centred);
            }

        // Marks the axis after the one in the state, wrapping from 2 to 0. A body spinning about
        // one axis carries the others around, so this dot shows the turning that a dot on the spin
        // axis would hide.
        const auto tracked = RotorRoom::rotateByAttitude (s, RotorRoom::bodyAxis ((juce::jlimit (0, 2, s.axis) + 1) % 3));
        drawGlowDot (g, projectVector (area, times (tracked, 0.77)), Colours::gold, 4.1f);
        if (p.showGate)
            drawGlowDot (g, gateHandle (area, s, p.gate), Colours::teal, 5.1f);

        // The arrow starts at the scene's centre wherever the press was, and drag has already
        // limited its length.
        if (view.dragState().dragId == bodyDrag)
        {
            juce::Path arrow;
            arrow.addArrow ({ c, c + view.dragState().throwNow }, 1.5f, 6.0f, 8.0f);
            g.setColour (Colours::gold.withAlpha (0.73f));
            fillPathTightly (g, arrow);
        }

        if (! s.running)
            drawFittedText (g, "RELEASE ROTOR",
                            { area.getX() + 12.0f, area.getBottom() - juce::jmin (area.getHeight(), 24.0f),
                              juce::jmax (area.getWidth() - 12.0f, 0.0f), juce::jmin (area.getHeight(), 24.0f) },
                            Colours::caption, 10.0f, true, juce::Justification::centredLeft);

        paintReadouts (g, b, room, I);
        paintStrip (g, b, view.findPanelMemory<Memory>());
    }
} // namespace rotor_panel

// The callbacks are plain functions that receive the view, so what must last between calls lives
// in its drag state and panel memory. The two drag ids are the ones press starts, and designated
// initialisers must keep the order in which PanelRow declares its fields.
const PanelRow rotorPanel {
    .room = RotorRoom::index,
    .paint = &rotor_panel::paint,
    .press = &rotor_panel::press,
    .firstDragId = rotor_panel::bodyDrag,
    .lastDragId = rotor_panel::gateDrag,
    .drag = &rotor_panel::drag,
    .release = &rotor_panel::release,
    .recordAfterCopy = &rotor_panel::recordAfterCopy,
    .tooltip = &rotor_panel::tooltip,
    .parameterIds = rotor_panel::parameterIds,
};
} // namespace kinetara
