/*
 * Draws a frequency-doubling crystal with its beams, pulses, conversion plot and readouts, and
 * turns presses and drags into parameter changes and room commands. Layout comes from small
 * functions of the panel's bounds, used alike by painting and by hit tests, so what is seen and
 * what can be grabbed agree. paint solves the conversion once, has drawFrame lay down the parts
 * that depend on size alone, then draws everything that follows the parameters on top. press
 * chooses a drag or a pulse, drag writes the held parameter, and release follows a probe drag with
 * a command. No state is kept here.
 */
#include "experiment_view/panels/CrystalPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>
#include <numbers>

namespace kinetara
{
namespace crystal_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = CrystalRoom;

        const juce::Colour night (0xff101521), frameGlow (0xff243534), sceneFill (0xff111c25), sceneRim (0xff94b1b1),
            body (0xff1f3438), plotWell (0xff111923);
        constexpr int segments = 36;
        // An odd count on purpose of the spacing: 441 points make 440 intervals, and zOf divides
        // by plotPoints - 1, so the last point falls exactly on the crystal's end.
        constexpr int plotPoints = 441;

        // For texts with bytes beyond ASCII, which juce::String's plain char pointer constructor
        // does not decode as UTF-8.
        juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
        const char* const degreeSign = "\xc2\xb0";

        juce::Colour fundamentalColour (double wavelength)
        {
            // The wavelength's own colour counts for 52 per cent, the fixed colour for the rest,
            // so the beam keeps a tint of its own whatever wavelengthToColour returns.
            return juce::Colour (0xffee9291).interpolatedWith (wavelengthToColour (wavelength), 0.52f);
        }
        juce::Colour harmonicColour (double wavelength) { return wavelengthToColour (wavelength / 2.0).brighter (0.23f); }

        // A juce::String of 0 decimals keeps them all.
        juce::String scaleLabel (double percent, bool fine)
        {
            // Whole numbers would merge on a small scale: a full height of 0.2 per cent needs the
            // labels 0.00, 0.10 and 0.20, which would all round to 0.
            return fine ? fixedNumber (percent, 2) : juce::String (juce::roundToInt (percent));
        }

        juce::String wavelengthText (double nm)
        {
            // Both limits are exclusive, so 380.0 and 780.0 get no suffix, while the harmonic of
            // 700 nm reads 350.0 nm with UV. The parentheses are needed because + binds more
            // tightly than the conditional.
            return fixedNumber (nm, 1) + " nm" + (nm < 380.0 ? "  UV" : nm > 780.0 ? "  IR" : "");
        }

        // The optic axis is dragged around the crystal's centre on the beam axis.
        juce::Point<float> axisCentre (juce::Rectangle<float> s) noexcept
        {
            return { s.getX() + 0.47f * s.getWidth(), s.getY() + 0.52f * s.getHeight() };
        }

        void drawGlow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, double v)
        {
            const float s = (float) std::sqrt (juce::jlimit (0.0, 1.0, v));
            const juce::Line<float> line (from, to);
            g.setColour (colour.withAlpha (0.13f * s));
            drawLineTightly (g, line, 6.0f * s + 5.5f);
            g.setColour (colour.withAlpha (0.87f * s));
            drawLineTightly (g, line, 1.9f * s + 1.3f);
        }

        // The scene's fixed geometry: the beam axis and the crystal block's corners.
        struct Block
        {
            float ya, cl, cr, ct;
            juce::Rectangle<float> front;
        };
        // The front face reaches 0.28 of the scene's height either side of the beam axis. A scene
        // of 800 by 200 at the origin has its axis at 104 and a block from 144 to 608 across and
        // 48 to 160 down. The values are returned in member order, which the structured bindings
        // of the callers rely on as well.
        Block blockIn (juce::Rectangle<float> S) noexcept
        {
            const float sx = S.getX(), sy = S.getY(), sw = S.getWidth(), sh = S.getHeight();
            const float ya = sy + 0.52f * sh, cl = sx + 0.18f * sw, cr = sx + 0.76f * sw, ct = ya - 0.28f * sh;
            return { ya, cl, cr, ct, { cl, ct, cr - cl, 0.56f * sh } };
        }

        // The plot's inner box: its left edge, width, height and baseline.
        struct PlotBox
        {
            float ix, iw, ih, yb;
        };
        // Leaves 31 units on the left, 6 on the right, 24 above and 21 below: an area of 400 by
        // 200 at the origin gives a box 363 by 155 with its baseline at 179. probeAt repeats the
        // horizontal margins, so a change here has to be made there too.
        PlotBox plotBoxIn (juce::Rectangle<float> area) noexcept
        {
            const float ih = juce::jmax (area.getHeight() - 45.0f, 0.0f);
            return { area.getX() + 31.0f, juce::jmax (area.getWidth() - 37.0f, 0.0f), ih, area.getY() + 24.0f + ih };
        }

        // The column starts 19 right of the scene and ends 24 before the panel's edge. In a panel
        // too narrow for that its width is zero, not negative.
        juce::Rectangle<float> readoutColumn (juce::Rectangle<float> b, juce::Rectangle<float> S) noexcept
        {
            const float x = b.getX(), w = b.getWidth(), sx = S.getX(), sw = S.getWidth();
            return { juce::jmin (x + w - 24.0f, sx + sw + 19.0f), S.getY(), juce::jmax (x + w - 24.0f - (sx + sw + 19.0f), 0.0f),
                     juce::jmax (b.getHeight() - 48.0f, 0.0f) };
        }

        // The next readout row off the column: its caption's strip, then the value's.
        std::pair<juce::Rectangle<float>, juce::Rectangle<float>> nextReadout (juce::Rectangle<float>& column) noexcept
        {
            // Cuts the row off the caller's column, so each call moves on by 40 units: 13 for the
            // caption, 27 for the value. paintFixed and paint walk their own copies in the same
            // order, which is what sets each value under its caption. A short column gives the
            // caption its height first: 10 units left make a caption of 10 and a value of 0.
            auto row = column.removeFromTop (juce::jmin (column.getHeight(), 40.0f));
            const auto top = row.removeFromTop (juce::jmin (row.getHeight(), 13.0f));
            return { top, row };
        }

        // Also called by press for the probe's first jump. An id other than axisDrag is taken as
        // the probe.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            // The clamp settles pointers outside the quarter turn: below the beam axis on the
            // right the angle is negative and becomes 0, up and to the left it passes 90 and stays
            // at 90.
            if (view.dragState().dragId == axisDrag)
                view.writeHeld (0, (float) juce::jlimit (0.0, 90.0, angleAt (b, e.position)));
            else if (plotArea (b).getWidth() > 0.0f)
                view.writeHeld (0, (float) juce::jlimit (0.03, 0.97, probeAt (b, e.position.x)));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = view.shownModel().section<Room>().parameters;
            // The handle is tested before the scene because it lies inside it; in the other order
            // grabbing it would send a pulse. The reach of 18 is far wider than the ball of 4.1
            // that is drawn. Starting this drag leaves the angle as it was until the pointer
            // moves.
            if (e.position.getDistanceFrom (axisHandle (b, p.angle)) < 18.0f)
                view.beginParameterDrag (axisDrag, param::crystalAngle);
            else if (plotArea (b).contains (e.position))
            {
                // The value is written only if the drag really began, since drag depends on the
                // view's drag state.
                if (view.beginParameterDrag (probeDrag, param::crystalPosition))
                    drag (view, e);   // the probe jumps to the press
            }
            else if (sceneArea (b).contains (e.position))
                view.postRoomCommand (0);   // a pump pulse
        }

        // Ending an axis drag posts nothing; the command belongs to the probe alone.
        void release (ExperimentView& view)
        {
            if (view.dragState().dragId == probeDrag)
                view.postRoomCommand (30);   // read the probe where it was placed
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the optic-axis handle to tune phase matching. Drag on the plot to place the detector. Click the pump to send a pulse.";
        }

        constexpr const char* parameterIds[] { "crystalAngle", "crystalPosition" };

        // Plots the harmonic's share of the power along the crystal, scaled to the values at hand.
        // E is the share at the crystal's end, already clamped by the caller.
        void paintPlot (juce::Graphics& g, juce::Rectangle<float> area, const Room::Parameters& p, const Room::Conversion& c, double E,
                        juce::Colour harmonic)
        {
            const float py = area.getY();
            // Named, not bound: the lambdas below take them, which clang refuses for bindings.
            const auto box = plotBoxIn (area);
            const float ix = box.ix, iw = box.iw, ih = box.ih, yb = box.yb;
            const double L = p.length, halfPeriod = 2.0 * c.quarterLength;
            // When a whole halfPeriod fits into the crystal, the solution's maximum sets the
            // scale, otherwise the output does. A halfPeriod of 0 falls to the second case.
            const double R = halfPeriod > 0.0 && halfPeriod < L ? c.maximum : E;
            // A tenth of headroom above the reference: R = 0.4 gives a full height of 0.44 and the
            // labels 0, 22 and 44. The lower limit also keeps toY's division away from zero.
            const double Q = juce::jlimit (0.002, 1.0, 1.1 * R);
            // The clamp flattens values beyond the scale at the box's edge, so no curve leaves the
            // plot.
            const auto toY = [&] (double v) { return yb - (float) juce::jlimit (0.0, 1.0, v / Q) * ih; };
            const auto toX = [&] (double z) { return ix + iw * (float) (z / L); };

            // Left of the grid lines, which stay put.
            for (int i = 0; i <= 4; i += 2)
                drawFittedText (g, scaleLabel (i * Q / 4.0 * 100.0, Q < 0.02), { ix - 37.0f, yb - ih * (float) i / 4.0f - 7.5f, 32.0f, 15.0f },
                                Colours::caption, 9.0f, false, juce::Justification::centredRight);
            drawFittedText (g, fixedNumber (L, 2) + " mm", { ix + iw - 87.0f, yb, 87.0f, 20.0f }, Colours::caption, 10.0f, false,
                            juce::Justification::centredRight);

            const juce::Rectangle<float> note { ix, py + 3.0f, iw, 18.0f };
            // At the limit of 55 each span of two halfPeriods still gets 8 of the 440 intervals;
            // denser curves would be sampled too coarsely. The test for a positive halfPeriod
            // comes first and guards the division.
            if (halfPeriod > 0.0 && L / (2.0 * halfPeriod) > 55.0)
            {
                // Too many oscillations to draw: their envelope instead.
                const float top = toY (c.maximum);
                g.setColour (harmonic.withAlpha (0.22f));
                g.fillRect (juce::Rectangle<float> { ix, top, iw, yb - top });
                drawFittedText (g, "OSCILLATION ENVELOPE", note, harmonic, 9.9f, true, juce::Justification::centredRight);
            }
            else
            {
                const auto zOf = [&] (int j) { return L * j / (plotPoints - 1); };
                strokePolyline (g, plotPoints, [&] (int j) { return juce::Point<float> { toX (zOf (j)), toY (Room::harmonicFraction (c, zOf (j))) }; },
                                GlowStroke { harmonic });
                // The comparison belongs to the curve branch alone, since its note uses the same
                // strip as the envelope's.
                if (p.comparison)
                {
                    const auto weak = polylinePath (plotPoints, [&] (int j)
                    {
                        return juce::Point<float> { toX (zOf (j)), toY (Room::undepletedFraction (c.dk, c.kappa, c.P, zOf (j))) };
                    });
                    juce::Path dashed;
                    const float dashes[] { 5.0f, 4.0f };
                    // createDashedStroke yields the outlines of the dashes, 5 long with gaps of 4,
                    // and the final 2 is the array's length. The result is therefore filled, not
                    // stroked again.
                    juce::PathStrokeType (1.2f).createDashedStroke (dashed, weak, dashes, 2);
                    g.setColour (Colours::violet.withAlpha (0.53f));
                    fillPathTightly (g, dashed);
                    drawFittedText (g, "DASHED  /  WEAK LIMIT", note, Colours::violet, 9.9f, true, juce::Justification::centredRight);
                }
            }

            // The probe is stored as a fraction of the length, so a change of length keeps its
            // place on screen. Its dot takes the exact share at that depth even when the envelope
            // is shown.
            const double zp = (double) p.position * L;
            const float x = toX (zp);
            g.setColour (Colours::violet.withAlpha (0.59f));
            drawLineTightly (g, x, py + 24.0f, x, yb, 1.0f);
            drawGlowDot (g, { x, toY (Room::harmonicFraction (c, zp)) }, Colours::violet, 4.3f);
        }

        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // scene's ground and the crystal block, the plot's well with its caption and grid, the
        // readouts' captions and the hint. Nothing a frame draws before them reaches them.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const auto S = sceneArea (b);
            const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
            // Up to 43 units hold both header lines. The first takes up to 21 and the second the
            // rest: a height of 60 leaves 32, split into 21 and 11.
            const float u = juce::jmin (juce::jmax (h - 28.0f, 0.0f), 43.0f), r = juce::jmin (u, 21.0f);
            drawFittedText (g, "NONLINEAR CRYSTAL", { x + 24.0f, y + 14.0f, juce::jmax (w - 48.0f, 0.0f), r }, Colours::teal, 13.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, utf8 ("\xce\xb2-BBO  /  Type I second-harmonic generation"), { x + 24.0f, y + 14.0f + r, juce::jmax (w - 48.0f, 0.0f), u - r },
                            Colours::caption, 12.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneFill.withAlpha (0.89f));
            fillRoundedRectangleTightly (g, S, 11.0f);
            g.setColour (sceneRim.withAlpha (0.23f));
            g.drawRoundedRectangle (S, 11.0f, 1.0f);

            // The crystal block: top face, then the front face with its faint planes.
            const auto [ya, cl, cr, ct, front] = blockIn (S);
            // The top face is the front's upper edge shifted by 9 right and 9 up. It is filled
            // before the front, whose rounded corners and rim then lie over the shared edge.
            juce::Path top;
            top.startNewSubPath (cl, ct);
            top.lineTo (cl + 9.0f, ct - 9.0f);
            top.lineTo (cr + 9.0f, ct - 9.0f);
            top.lineTo (cr, ct);
            top.closeSubPath();
            g.setColour (body.brighter (0.38f));
            fillPathTightly (g, top);
            // Both gradient points share the same x, so the shade changes only from top to bottom.
            g.setGradientFill (juce::ColourGradient (body.brighter (0.2f), { cl, ct }, body.darker (0.64f), { cl, front.getBottom() }, false));
            fillRoundedRectangleTightly (g, front, 3.0f);
            g.setColour (Colours::teal.withAlpha (0.36f));
            g.drawRoundedRectangle (front, 3.0f, 1.2f);
            g.setColour (Colours::teal.withAlpha (0.068f));
            for (int i = 1; i < 8; ++i)
            {
                const float lx = cl + front.getWidth() * (float) i / 8.0f;
                drawLineTightly (g, lx, ct, lx, front.getBottom(), 1.0f);
            }

            const auto area = plotArea (b);
            const float px = area.getX(), py = area.getY(), pw = area.getWidth(), ph = area.getHeight();
            g.setColour (plotWell);
            // The well is larger than plotArea by 10 at the sides and 7 above and below. press
            // tests plotArea itself, so this rim does not start a probe drag.
            fillRoundedRectangleTightly (g, { px - 10.0f, py - 7.0f, pw + 20.0f, ph + 14.0f }, 9.0f);
            drawFittedText (g, "SECOND-HARMONIC POWER (%)", { px, py, pw, 20.0f }, Colours::caption, 10.3f, true, juce::Justification::centredLeft);
            const auto [ix, iw, ih, yb] = plotBoxIn (area);
            g.setColour (Colours::caption.withAlpha (0.16f));
            for (int i = 0; i <= 4; ++i)
            {
                const float gy = yb - ih * (float) i / 4.0f;
                drawLineTightly (g, ix, gy, ix + iw, gy, 1.0f);
            }
            drawFittedText (g, "0 mm", { ix, yb, 70.0f, 20.0f }, Colours::caption, 10.0f, false, juce::Justification::centredLeft);

            // The order of these captions must match the values table in paint; the two are paired
            // by position alone.
            auto column = readoutColumn (b, S);
            for (const auto& caption : { juce::String ("FUNDAMENTAL"), juce::String ("SECOND HARMONIC"), juce::String ("OUTPUT CONVERSION"),
                                         juce::String ("PROBE CONVERSION"), juce::String ("PHASE MATCH"), utf8 ("MISMATCH  \xce\x94k"),
                                         juce::String ("COHERENCE LENGTH") })
                drawFittedText (g, caption, nextReadout (column).first, Colours::caption, 10.2f, true, juce::Justification::centredLeft);

            const float rr = juce::jmax (h - 22.0f, 0.0f);
            drawFittedText (g, "Drag the optic axis or the probe  /  Click the pump or play MIDI",
                            { x + 24.0f, y + 11.0f + rr - juce::jmin (rr, 19.0f), juce::jmax (w - 48.0f, 0.0f), juce::jmin (rr, 19.0f) }, Colours::caption,
                            11.0f, false, juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        // The readouts get a quarter of the inner width, held between 136 and 211, and the scene
        // gets the rest. A panel 900 wide has 852 inside, so a quarter, 213, is cut to 211 and the
        // scene is 641 wide. The smaller of f and k is subtracted, which keeps a narrow panel's
        // width from going negative.
        const float f = juce::jmax (b.getWidth() - 48.0f, 0.0f), k = juce::jlimit (136.0f, 211.0f, 0.25f * f);
        const float e = juce::jmax (juce::jmax (b.getHeight() - 48.0f, 0.0f) - 78.0f, 0.0f);
        return { b.getX() + 24.0f, b.getY() + 68.0f, f - juce::jmin (f, k), 0.52f * e };
    }

    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const auto s = sceneArea (b);
        // The plot starts 23 below the scene and ends 41 above the panel's bottom. In a low panel
        // t stops at that lower limit and the height becomes zero.
        const float t = juce::jmin (b.getBottom() - 41.0f, s.getBottom() + 23.0f);
        return { s.getX() + 10.0f, t, juce::jmax (s.getWidth() - 20.0f, 0.0f), juce::jmax (b.getBottom() - 41.0f - t, 0.0f) };
    }

    juce::Point<float> axisHandle (juce::Rectangle<float> b, float angleDegrees) noexcept
    {
        // Angles run anticlockwise from the beam's direction, 0 to the right and 90 straight up,
        // hence the minus on y. In a scene 200 high the handle circles at a radius of 72, so 30
        // degrees puts it about 62.4 right of the centre and 36 above.
        const auto s = sceneArea (b);
        const double a = angleDegrees * std::numbers::pi / 180.0;
        const auto centre = axisCentre (s);
        return { centre.x + 0.36f * s.getHeight() * (float) std::cos (a), centre.y - 0.36f * s.getHeight() * (float) std::sin (a) };
    }

    double angleAt (juce::Rectangle<float> b, juce::Point<float> pointer) noexcept
    {
        // The inverse of axisHandle, whatever the pointer's distance: 10 right and 10 above the
        // centre gives 45. The result spans the full turn from -180 to 180, and the caller limits
        // it.
        const auto centre = axisCentre (sceneArea (b));
        return std::atan2 (-(double) (pointer.y - centre.y), (double) (pointer.x - centre.x)) * 180.0 / std::numbers::pi;
    }

    double probeAt (juce::Rectangle<float> b, float x) noexcept
    {
        const auto P = plotArea (b);
        // The same box as plotBoxIn, 31 in from the left and 6 from the right. A plot from x = 34
        // and 621 wide has a span of 584 starting at 65, so x = 357 gives 0.5. The result is not
        // limited here, and a plot without any span gives 0.
        const double span = juce::jmax (0.0f, juce::jmax (0.0f, P.getWidth() - 31.0f) - 6.0f);
        return span > 0.0 ? (x - (P.getX() + 31.0f)) / span : 0.0;
    }

    // The unnamed time argument plays no part: pulses are placed from the positions held in the
    // room's state.
    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto b = view.getLocalBounds().toFloat();
        const auto S = sceneArea (b);
        const float sx = S.getX(), sy = S.getY(), sw = S.getWidth(), sh = S.getHeight();
        const auto [ya, cl, cr, ct, front] = blockIn (S);
        const juce::Point<float> source { sx + 0.075f * sw, ya }, upperExit { sx + 0.91f * sw, sy + 0.4f * sh },
            lowerExit { sx + 0.91f * sw, sy + 0.64f * sh };

        // Solved once per paint and passed on, so beams, pulses, plot and readouts all show the
        // same solution.
        const auto c = Room::solveConversion (p);
        const double L = p.length;
        const double E = juce::jlimit (0.0, 1.0, Room::harmonicFraction (c, L));
        const auto fundamental = fundamentalColour (p.wavelength), harmonic = harmonicColour (p.wavelength);

        // Has to come before the beams and dots, which are drawn over the block and the well it
        // contains.
        view.drawFrame (g, { frameGlow, night, S.getCentre(), b.getBottomRight(), juce::Colours::transparentBlack, -1.0f, &paintFixed });

        // Without irradiance the beams are left out, while the source, the axis, the probe and the
        // plot are still drawn.
        if (p.irradiance > 0.0f)
        {
            drawGlow (g, source, { cl, ya }, fundamental, 1.0);
            // The exits share the power: E = 0.4 draws the fundamental at 0.6 and the harmonic at
            // 0.4. Inside the crystal a single line stands for the whole path, here at 0.63; its
            // offset of 0.33 keeps it visible even at full conversion.
            drawGlow (g, { cr, ya }, upperExit, fundamental, 1.0 - E);
            drawGlow (g, { cr, ya }, lowerExit, harmonic, E);
            drawGlow (g, { cl, ya }, { cr, ya }, fundamental, 0.5 * (1.0 - E) + 0.33);
            for (int k = 0; k < segments; ++k)
            {
                // Each slice takes the share at its middle, so the beam brightens and fades along
                // the crystal as the plot does. With a length of 7.2 mm the first slice is read at
                // 0.1 mm. The slices run 4 units below the axis, beside the fundamental.
                const double v = Room::harmonicFraction (c, L * (k + 0.5) / segments);
                drawGlow (g, { cl + (cr - cl) * (float) k / segments, ya + 4.0f }, { cl + (cr - cl) * (float) (k + 1) / segments, ya + 4.0f },
                          harmonic, v);
            }
        }

        drawGlowDot (g, source, fundamental, 5.0f);
        drawGlowDot (g, upperExit, fundamental.withMultipliedSaturation (0.69f), 4.4f);
        // A negligible harmonic gets no dot. Above that its radius grows with the root of E from
        // 2.2 to 4.4, being 3.3 at E = 0.25.
        if (E > 1e-4)
            drawGlowDot (g, lowerExit, harmonic, 2.2f * (float) std::sqrt (E) + 2.2f);

        drawFittedText (g, "PUMP", { source.x - 32.0f, ya + 3.0f, 44.0f, 44.0f }, fundamental, 10.2f, true, juce::Justification::centred);
        drawFittedText (g, utf8 ("\xcf\x89"), { upperExit.x - 7.0f, upperExit.y - 28.0f, 24.0f, 24.0f }, fundamental, 12.0f, true,
                        juce::Justification::centredLeft);
        drawFittedText (g, utf8 ("2\xcf\x89"), { lowerExit.x - 9.0f, lowerExit.y, 28.0f, 28.0f }, harmonic, 12.0f, true,
                        juce::Justification::centredLeft);

        const auto H = axisHandle (b, p.angle);
        // The same point as axisCentre gives, about which axisHandle turns. The line runs through
        // it to 0.68 of the handle's distance on the far side.
        const juce::Point<float> P { sx + 0.47f * sw, ya };
        g.setColour (Colours::ink.withAlpha (0.6f));
        drawLineTightly (g, { P - (H - P) * 0.68f, H }, 1.12f);
        drawGlowDot (g, H, Colours::ink, 4.1f);
        // Measured, and standing on the handle's ball rather than over it.
        const auto angle = fixedNumber (p.angle, 3) + utf8 (degreeSign);
        drawFittedText (g, angle, { H.x - 11.0f, H.y - 4.1f - 3.0f - 14.0f, fittedTextFont (11.0f, true).getStringWidthFloat (angle) + 2.0f, 14.0f },
                        Colours::ink, 11.0f, true, juce::Justification::centredLeft);

        // The same fraction places the marker in the plot, so both show one depth although their
        // widths differ.
        const float probeX = cl + (cr - cl) * p.position;
        g.setColour (Colours::violet.withAlpha (0.64f));
        drawLineTightly (g, probeX, ct + 7.0f, probeX, front.getBottom() - 7.0f, 1.0f);

        // The count is limited to the array's capacity before it is used as a bound, so a damaged
        // count cannot index past the pulses.
        for (int i = 0; i < juce::jlimit (0, Room::pulseCapacity, room.state.count); ++i)
        {
            const float f = juce::jlimit (0.0f, 1.0f, room.state.pulses[(size_t) i].position);
            // A pulse shifts from the fundamental's colour to the harmonic's by the share
            // converted at its depth: a share of 0.3 mixes in 30 per cent.
            const auto mix = (float) juce::jlimit (0.0, 1.0, Room::harmonicFraction (c, f * L));
            drawGlowDot (g, { cl + (cr - cl) * f, ya }, fundamental.interpolatedWith (harmonic, mix), 5.6f);
        }

        paintPlot (g, plotArea (b), p, c, E, harmonic);

        auto column = readoutColumn (b, S);
        const double coherence = Room::coherenceLength (c.dk);
        // One entry per caption in paintFixed, in the same order. An infinite coherence length is
        // shown as a sign, not passed to fixedNumber.
        const std::pair<juce::String, juce::Colour> values[] {
            { wavelengthText (p.wavelength), fundamental },
            { wavelengthText (p.wavelength / 2.0), harmonic },
            { fixedNumber (E * 100.0, 2) + " %", harmonic },
            { fixedNumber (Room::harmonicFraction (c, (double) p.position * L) * 100.0, 2) + " %", Colours::violet },
            { fixedNumber (Room::phaseMatchingAngle (p.wavelength), 3) + utf8 (degreeSign), Colours::ink },
            { fixedNumber (c.dk, 3) + utf8 (" mm\xe2\x81\xbb\xc2\xb9"), Colours::ink },
            { std::isinf (coherence) ? utf8 ("\xe2\x88\x9e") : fixedNumber (coherence, 3) + " mm", Colours::caption },
        };
        for (const auto& [value, colour] : values)
            drawFittedText (g, value, nextReadout (column).second, colour, 15.0f, true, juce::Justification::centredLeft);
    }
} // namespace crystal_panel

// The drag ids form a range from axisDrag to probeDrag, and one drag and one release function
// serve both, telling them apart by the view's dragId. As designators they must keep the order of
// PanelRow's members.
const PanelRow crystalPanel {
    .room = CrystalRoom::index,
    .paint = &crystal_panel::paint,
    .press = &crystal_panel::press,
    .firstDragId = crystal_panel::axisDrag,
    .lastDragId = crystal_panel::probeDrag,
    .drag = &crystal_panel::drag,
    .release = &crystal_panel::release,
    .tooltip = &crystal_panel::tooltip,
    .parameterIds = crystal_panel::parameterIds,
};
} // namespace kinetara
