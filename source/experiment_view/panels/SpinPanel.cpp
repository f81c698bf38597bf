/*
 * Draws a two-stage Stern-Gerlach bench with dials, beams, moving atoms and outcome bars, and
 * turns presses into axis drags or a room command. The PanelRow at the end hands the functions to
 * the shared view. The room's parameters supply the layout, the axes and the predictions, and its
 * state supplies the atoms and the counts. beamPoint is the common geometry: it maps a progress u
 * from 0 to 1 to a place on the screen for beams, atoms and event rings. paintBeams and paint
 * repeat some numbers worked out from its curve, and these have to change with it.
 */
#include "experiment_view/panels/SpinPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>
#include <numbers>

namespace kinetara
{
namespace spin_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        const juce::Colour plus { 0xff7fe1ea };
        const juce::Colour minus { 0xffc8a6fc };
        const juce::Colour shutter { 0xfff8bb94 };
        const juce::Colour neutral { 0xffb9cbd6 };
        const juce::Colour sceneFill { 0xff101626 };
        const juce::Colour beamFade { 0xff2a3040 };
        const juce::Colour dialFace { 0xff181e32 };
        const juce::Colour outcomeBox { 0xff151a28 };

        const juce::Colour& signColour (double s) noexcept { return s > 0.0 ? plus : minus; }

        double smooth (double t) noexcept
        {
            t = juce::jlimit (0.0, 1.0, t);
            // A smoothstep: the slope is 0 at both ends, so beams bend without corners. 0.25 gives
            // 0.0625 * 2.5 = 0.156 and 0.5 gives 0.5. Thanks to the clamp, callers may pass values
            // outside 0 to 1 and get the nearer end.
            return t * t * (3.0 - 2.0 * t);
        }

        float axisY (juce::Rectangle<float> scene) noexcept { return scene.getCentreY() + 27.0f; }

        const RoomSection<SpinRoom>& section (const ExperimentView& view) { return view.shownModel().section<SpinRoom>(); }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            // A dial answers up to 30 px from its centre and is tested before the source strip.
            // The two overlap in scenes narrower than 250 px, where 0.29 - 0.17 of the width is
            // less than 30 px, and there the dial wins.
            for (int dial = 0; dial < 2; ++dial)
                if (e.position.getDistanceFrom (dialCentre (scene, dial)) < 30.0f)
                {
                    const bool first = dial == 0;
                    if (view.beginParameterDrag (dialDrag, first ? param::spinLabFirstPolar : param::spinLabLastPolar,
                                                 first ? param::spinLabFirstAzimuth : param::spinLabLastAzimuth))
                    {
                        // Set before mouseDrag, because drag reads heldElement to learn which dial
                        // is moving; both dials share one drag id.
                        view.dragState().heldElement = dial;
                        view.mouseDrag (e);
                    }
                    // Leaves even if no drag could begin, so that a press on a dial does not also
                    // reach the source.
                    return;
                }
            if (juce::Rectangle<float> (scene.getX(), scene.getY(), juce::jmax (0.0f, 0.17f * scene.getWidth()), scene.getHeight()).contains (e.position))
                view.postRoomCommand (53);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const int dial = view.dragState().heldElement;
            if (dial < 0 || dial > 1)
                return;
            const auto angles = dialAnglesAt (dialCentre (sceneArea (view.getLocalBounds().toFloat()), dial), e.position);
            // Slot 0 is the polar angle and slot 1 the azimuth, in the order that press passed
            // them to beginParameterDrag. Near the dial's centre the azimuth is not written, so
            // the axis keeps its direction there.
            view.writeHeld (0, angles.polar);
            if (angles.turnsAzimuth)
                view.writeHeld (1, angles.azimuth);
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the source to send atoms. Drag either analyzer dial to set its axis. Distance from the dial centre sets the polar angle.";
        }

        constexpr const char* parameterIds[] { "spinLabFirstPolar", "spinLabFirstAzimuth", "spinLabLastPolar", "spinLabLastAzimuth" };

        void paintBeams (juce::Graphics& g, juce::Rectangle<float> scene, const SpinRoom::Parameters& p)
        {
            const auto& a = p.analysis;
            const bool coherent = p.layout == SpinRoom::coherent;
            const float yc = axisY (scene), d = 0.17f * scene.getHeight();
            // m is the progress at which the two paths start to close again. It and d repeat
            // beamPoint's values, since the shutter's place below is computed by hand.
            const double m = coherent ? 0.60 : 0.64;
            for (const double s : { 1.0, -1.0 })
            {
                const bool open = s > 0.0 ? p.openUp : p.openDown;
                const auto& colour = signColour (s);
                // An open path runs to u = 0.76, where the two paths have met on the axis again. A
                // blocked one stops at u = 0.61, at its shutter. The argument for the last outcome
                // has no effect here, because the second split begins at 0.77.
                strokePolyline (g, open ? 77 : 62, [&] (int j) { return beamPoint (scene, j / 100.0, s, s, coherent); },
                                GlowStroke { colour.withMultipliedSaturation (open ? 0.9f : 0.3f) });
                if (! open)
                {
                    // The path's height at u = 0.61, with the first split already complete and
                    // left out. The sequential layout is still at the full d; the coherent one has
                    // begun to close, smooth (0.083) = 0.02, and gives 0.98 d. The x factor 0.5985
                    // is 0.08 + 0.85 * 0.61.
                    const float y61 = yc - d * (float) (s * (1.0 - smooth ((0.61 - m) / 0.12)));
                    g.setColour (shutter.withAlpha (0.9f));
                    fillRoundedRectangleTightly (g, { scene.getX() + 0.5985f * scene.getWidth() - 3.5f, y61 - 11.0f, 7.0f, 22.0f }, 2.5f);
                }
                const double probability = s > 0.0 ? a.finalPlusProbability : a.finalMinusProbability;
                // The second half starts on the axis at u = 0.76, whose x is 0.08 + 0.85 * 0.76 =
                // 0.726, and goes on from 0.77 to 1. The colour fades towards beamFade as the
                // probability falls: 1 gives no fade, 0.25 gives 0.33 and 0 gives 0.66. jmax keeps
                // a slightly negative probability out of sqrt.
                strokePolyline (g, 25, [&] (int k)
                {
                    return k == 0 ? juce::Point<float> { scene.getX() + 0.726f * scene.getWidth(), yc } : beamPoint (scene, (76 + k) / 100.0, 0.0, s, coherent);
                }, GlowStroke { colour.interpolatedWith (beamFade, (float) (0.66 * (1.0 - std::sqrt (juce::jmax (probability, 0.0))))) });
            }
        }

        void paintDials (juce::Graphics& g, juce::Rectangle<float> scene, const SpinRoom::Parameters& p)
        {
            const float yc = axisY (scene);
            for (int dial = 0; dial < 2; ++dial)
            {
                const auto& colour = dial == 0 ? plus : minus;
                const double polar = dial == 0 ? p.firstPolar : p.lastPolar;
                const double azimuth = (dial == 0 ? p.firstAzimuth : p.lastAzimuth) * std::numbers::pi / 180.0;
                const auto c = dialCentre (scene, dial);
                // The tip's distance shows the polar angle at 24 px for 180 degrees, so 90 degrees
                // falls on the 12 px circle from paintFixed. The scale has to agree with
                // dialAnglesAt, or the tip would not stay under the pointer.
                const juce::Point<float> tip { c.x + (float) (std::cos (azimuth) * polar * 0.13333334),
                                               c.y - (float) (std::sin (azimuth) * polar * 0.13333334) };
                g.setColour (colour.withAlpha (0.82f));
                drawLineTightly (g, { c, tip }, 1.4f);
                drawGlowDot (g, tip, colour, 3.4f);
                const juce::Rectangle<float> magnet { c.x - 10.0f, yc - 20.5f, 20.0f, 41.0f };
                g.setColour (colour.withAlpha (0.17f));
                fillRoundedRectangleTightly (g, magnet, 4.0f);
                g.setColour (colour.withAlpha (0.5f));
                g.drawRoundedRectangle (magnet, 4.0f, 1.0f);
            }
        }

        void paintAtoms (juce::Graphics& g, juce::Rectangle<float> scene, const SpinRoom::State& s)
        {
            for (int i = 0; i < juce::jlimit (0, SpinRoom::maxAtoms, s.atomCount); ++i)
            {
                const auto& atom = s.atoms[(size_t) i];
                const double u = atom.progress;
                if (u < 0.0)
                    continue;
                // The layout comes from the atom, not from the parameters, so an atom may follow a
                // different curve from the beams now drawn.
                const bool coherent = atom.coherentLayout != 0;
                // With no first outcome set, the atom appears on both paths at once between u =
                // 0.26 and 0.65. Each dot's size follows the square root of its branch's
                // probability: 0.5 gives 2.5 * 0.707 + 1.9 = 3.67 for both. A branch at 0.001 or
                // less is left out.
                if (atom.firstOutcome == 0 && u > 0.26 && u < 0.65)
                {
                    const double pp = atom.plusProbability;
                    if (pp > 0.001)
                        drawGlowDot (g, beamPoint (scene, u, 1.0, atom.finalOutcome, coherent), plus, (float) (2.5 * std::sqrt (pp) + 1.9));
                    if (pp < 0.999)
                        drawGlowDot (g, beamPoint (scene, u, -1.0, atom.finalOutcome, coherent), minus, (float) (2.5 * std::sqrt (1.0 - pp) + 1.9));
                    continue;
                }
                // The colour changes where beamPoint's splits begin: neutral up to 0.25, the first
                // outcome's sign up to 0.77, then the final one's. A first outcome of 0 stays
                // neutral.
                const juce::Colour colour = u < 0.25 ? neutral
                                            : u < 0.77 ? (atom.firstOutcome == 1 ? plus : (atom.firstOutcome == -1 ? minus : neutral))
                                                       : (atom.finalOutcome >= 1 ? plus : minus);
                drawGlowDot (g, beamPoint (scene, u, atom.firstOutcome, atom.finalOutcome, coherent), colour, 4.1f);
            }
        }

        // What depends only on the size and the layout: the titles, the scene's ground and grid, the
        // dial faces and the outcome box's ground. The opaque grounds cost most of a frame.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int layout)
        {
            const auto scene = sceneArea (b);
            const float sx = scene.getX(), sy = scene.getY(), sw = scene.getWidth(), sh = scene.getHeight();
            const float innerWidth = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            const float hb = juce::jlimit (0.0f, 44.0f, b.getHeight() - 26.0f), th = juce::jmin (hb, 21.0f);
            drawFittedText (g, "STERN-GERLACH", { b.getX() + 24.0f, b.getY() + 13.0f, innerWidth, th }, plus, 13.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, layout == SpinRoom::coherent ? "Ideal coherent splitter and recombiner" : "Sequential spin-1/2 analyzers",
                            { b.getX() + 24.0f, b.getY() + 13.0f + th, innerWidth, hb - th }, Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, scene, 11.0f);
            g.setColour (plus.withAlpha (0.24f));
            g.drawRoundedRectangle (scene, 11.0f, 1.0f);
            g.setColour (Colours::caption.withAlpha (0.095f));
            for (int i = 1; i <= 7; ++i)
            {
                const float x = std::round (sx + (float) i * sw / 8.0f);
                drawLineTightly (g, x, sy + 11.0f, x, sy + sh - 11.0f, 1.0f);
            }
            const float yc = axisY (scene);
            g.setColour (Colours::caption.withAlpha (0.21f));
            drawLineTightly (g, sx + 12.0f, std::round (yc), sx + sw - 12.0f, std::round (yc), 1.0f);

            for (int dial = 0; dial < 2; ++dial)
            {
                const auto& colour = dial == 0 ? plus : minus;
                const auto c = dialCentre (scene, dial);
                g.setColour (dialFace);
                fillEllipseTightly (g, centredSquare (c, dialRadius));
                g.setColour (colour.withAlpha (0.51f));
                drawEllipseTightly (g, centredSquare (c, dialRadius), 1.3f);
                g.setColour (colour.withAlpha (0.24f));
                drawEllipseTightly (g, centredSquare (c, 12.0f), 0.75f);
                drawLineTightly (g, c.x - dialRadius, c.y, c.x + dialRadius, c.y, 0.6f);
                drawLineTightly (g, c.x, c.y - dialRadius, c.x, c.y + dialRadius, 0.6f);
                drawFittedText (g, dial == 0 ? "ANALYZER A" : "ANALYZER B", { c.x - 57.0f, c.y - 42.0f, 114.0f, 16.0f }, colour, 10.1f, true,
                                juce::Justification::centred);
            }

            // The box runs from 14 px under the scene to 36 px above the bottom, and bh goes
            // negative in a low view, hence the limits below. paintOutcomes repeats by and bh to
            // place its rows on this ground, so both must change together.
            const float by = sy + sh + 14.0f, bh = b.getBottom() - (sy + sh) - 50.0f;
            g.setColour (outcomeBox);
            fillRoundedRectangleTightly (g, { sx, by, sw, juce::jmax (bh, 0.0f) }, 10.0f);
            const juce::Rectangle<float> header { sx + 12.0f, by + 7.0f, juce::jmax (sw - 24.0f, 0.0f), juce::jlimit (0.0f, 18.0f, bh - 14.0f) };
            drawFittedText (g, "FINAL OUTCOMES", header, Colours::caption, 10.3f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Bars measured  /  Markers predicted", header, Colours::caption, 10.0f, false, juce::Justification::centredRight);

            const float f = juce::jmax (b.getHeight() - 16.0f, 0.0f);
            drawFittedText (g, "Click the source to send atoms  /  Drag an analyzer dial to turn its measurement axis",
                            { b.getX() + 24.0f, b.getY() + 8.0f + f - juce::jmin (f, 18.0f), innerWidth, juce::jmin (f, 18.0f) }, Colours::caption, 10.5f,
                            false, juce::Justification::centredLeft);
        }

        void paintOutcomes (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> scene, const RoomSection<SpinRoom>& room)
        {
            const auto& s = room.state;
            const auto& a = room.parameters.analysis;
            const float bx = scene.getX(), by = scene.getBottom() + 14.0f, bw = scene.getWidth(), bh = b.getBottom() - scene.getBottom() - 50.0f;

            const double n = (double) (s.finalPlusCount + s.finalMinusCount + s.blockedCount);
            // Shares of the three counts' sum: 30, 50 and 20 give 0.3, 0.5 and 0.2. With nothing
            // counted yet the share is 0, which avoids a division by zero and leaves the bars
            // empty while the markers still show.
            const auto share = [n] (std::int64_t k) { return n > 0.0 ? (double) k / n : 0.0; };
            const double measured[] { share (s.finalPlusCount), share (s.finalMinusCount), share (s.blockedCount) };
            const double predicted[] { a.finalPlusProbability, a.finalMinusProbability, juce::jmax (1.0 - a.transmission, 0.0) };
            const char* labels[] { "B +", "B -", "Blocked" };
            const juce::Colour colours[] { plus, minus, shutter };

            const float rh = juce::jmax (juce::jmax (bh - 18.0f, 0.0f) - 25.0f, 0.0f);
            const float lx = bx + 14.0f, iw2 = juce::jmax (bw - 28.0f, 0.0f), lw = juce::jmin (71.0f, iw2), tw = juce::jmin (97.0f, iw2 - lw);
            const float bw2 = iw2 - lw - tw;
            float top = by + 34.0f, remaining = rh;
            for (int r = 0; r < 3; ++r)
            {
                const float h = juce::jmin (remaining, rh / 3.0f);
                drawFittedText (g, labels[r], { lx, top, lw, h }, colours[r], 10.2f, true, juce::Justification::centredLeft);
                drawFittedText (g, fixedNumber (measured[r] * 100.0, 1) + "% / " + fixedNumber (predicted[r] * 100.0, 1) + "%", { lx + lw + bw2, top, tw, h },
                                Colours::caption, 10.0f, false, juce::Justification::centredRight);
                const float barTop = top + (h - 5.0f) / 2.0f;
                g.setColour (colours[r].withAlpha (0.18f));
                fillRoundedRectangleTightly (g, { lx + lw, barTop, bw2, 5.0f }, 2.5f);
                g.setColour (colours[r].withAlpha (0.73f));
                fillRoundedRectangleTightly (g, { lx + lw, barTop, juce::jmax ((float) measured[r] * bw2, 0.0f), 5.0f }, 2.5f);
                g.setColour (Colours::ink);
                const float marker = std::round (lx + lw + (float) predicted[r] * bw2);
                drawLineTightly (g, marker, barTop - 3.0f, marker, barTop + 8.0f, 1.0f);
                top += h;
                remaining -= h;
            }
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> column, const RoomSection<SpinRoom>& room)
        {
            const auto& s = room.state;
            const auto& a = room.parameters.analysis;
            const auto row = [&] (const char* caption, const juce::String& value, juce::Colour colour)
            {
                // column is captured by reference and each call cuts up to 40 px off its top, so
                // the order of the calls is the order on screen. Once the column is used up,
                // further rows get zero height.
                auto r = column.removeFromTop (juce::jmin (column.getHeight(), 40.0f));
                const auto top = r.removeFromTop (juce::jmin (r.getHeight(), 15.0f));
                drawFittedText (g, caption, top, Colours::caption, 10.0f, true, juce::Justification::centredLeft);
                drawFittedText (g, value, r, colour, 16.0f, true, juce::Justification::centredLeft);
            };
            const auto& r = a.outputVector;
            row ("PREPARED ATOMS", juce::String ((juce::int64) s.preparedCount), Colours::ink);
            row ("A + / - RECORDED", juce::String ((juce::int64) s.firstPlusCount) + " / " + juce::String ((juce::int64) s.firstMinusCount), plus);
            row ("B + / - RECORDED", juce::String ((juce::int64) s.finalPlusCount) + " / " + juce::String ((juce::int64) s.finalMinusCount), minus);
            row ("TRANSMISSION", fixedNumber (a.transmission * 100.0, 1) + "%", Colours::ink);
            row ("PATH STATE", pathStateText (room.parameters), shutter);
            row ("OUTPUT POLARIZATION", fixedNumber (std::sqrt (r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), 3), Colours::ink);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        // The readout column takes 22.4% of the inner width, limited to 148 to 199 px, and the
        // scene gets the rest. A view 848 px wide has 800 inside, so the column takes 179.2 and
        // the scene 620.8. The jmin below stops the scene at zero width in a very narrow view.
        const float c = juce::jlimit (148.0f, 199.0f, 0.224f * iw);
        return { b.getX() + 24.0f, b.getY() + 70.0f, iw - juce::jmin (iw, c),
                 0.62f * juce::jmax (juce::jmax (juce::jmax (b.getHeight() - 48.0f, 0.0f) - 46.0f, 0.0f) - 29.0f, 0.0f) };
    }

    juce::Point<float> dialCentre (juce::Rectangle<float> scene, int which) noexcept
    {
        // 0.29 and 0.73 stand close to where beamPoint starts the two splits, 0.2925 for u = 0.25
        // and 0.7345 for u = 0.77, so each dial and its magnet sit at their split.
        return { scene.getX() + (which == 0 ? 0.29f : 0.73f) * scene.getWidth(), scene.getY() + 48.0f };
    }

    juce::Point<float> beamPoint (juce::Rectangle<float> scene, double u, double first, double last, bool coherent) noexcept
    {
        const double m = coherent ? 0.60 : 0.64;
        const double d = 0.17 * scene.getHeight();
        // Two terms that do not overlap. The first opens from u = 0.25 to 0.40 and closes from m
        // to m + 0.12, thus by 0.72 or 0.76; the second opens from 0.77 to 0.92. At u = 0.36 with
        // first = 1, smooth (0.733) = 0.825, so the beam is 0.825 d above the axis. first and last
        // act as signs, and 0 keeps that stage on the axis.
        const double offset = (1.0 - smooth ((u - m) / 0.12)) * smooth ((u - 0.25) / 0.15) * first + smooth ((u - 0.77) / 0.15) * last;
        return { scene.getX() + (float) (0.08 + 0.85 * u) * scene.getWidth(), axisY (scene) - (float) (d * offset) };
    }

    DialAngles dialAnglesAt (juce::Point<float> centre, juce::Point<float> at) noexcept
    {
        const auto delta = at - centre;
        const float d = delta.getDistanceFromOrigin();
        DialAngles angles;
        // The distance from the centre is the polar angle, and anything beyond the rim stays at
        // 180. A pointer half the radius straight up gives polar 90 and azimuth 90.
        angles.polar = juce::jmin (d * 180.0f / dialRadius, 180.0f);
        // At the centre atan2 has no meaningful direction, so up to 0.75 px the azimuth is not
        // computed and callers must check this flag first.
        angles.turnsAzimuth = d > 0.75f;
        if (angles.turnsAzimuth)
            angles.azimuth = (float) (std::atan2 (-(double) delta.y, (double) delta.x) * 180.0 / std::numbers::pi);
        return angles;
    }

    juce::String pathStateText (const SpinRoom::Parameters& p)
    {
        if (! p.analysis.pathsResolved)
            return "Coherent";
        // Resolved paths in the coherent layout without a tag are reported as filtered; a tag or
        // the sequential layout gives the plain resolved text.
        return p.layout == SpinRoom::coherent && ! p.tag ? "Filtered" : "Resolved";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto b = view.getLocalBounds().toFloat();
        const auto scene = sceneArea (b);
        const float sx = scene.getX(), sy = scene.getY(), sw = scene.getWidth(), sh = scene.getHeight();
        const float yc = axisY (scene), d = 0.17f * sh;
        const bool coherent = p.layout == SpinRoom::coherent;

        view.drawFrame (g, { juce::Colour (0xff292644), juce::Colour (0xff10121c), scene.getCentre(), b.getBottomRight(), plus.withAlpha (0.24f), 0.5f,
                             &paintFixed, coherent ? (int) SpinRoom::coherent : (int) SpinRoom::sequential });

        paintBeams (g, scene, p);

        const auto q = beamPoint (scene, 0.0, 0.0, 0.0, coherent);
        const juce::Rectangle<float> source { q.x - 16.5f, q.y - 19.5f, 25.0f, 39.0f };
        g.setGradientFill ({ neutral.withAlpha (0.62f), source.getTopLeft(), juce::Colour (0xff323944), source.getBottomRight(), false });
        fillRoundedRectangleTightly (g, source, 6.0f);
        g.setColour (neutral.withAlpha (0.67f));
        g.drawRoundedRectangle (source, 6.0f, 1.0f);
        drawGlowDot (g, q, neutral, 4.2f);
        drawFittedText (g, "SOURCE", juce::Rectangle<float> (60.0f, 60.0f).withCentre ({ q.x, q.y + 39.0f }), Colours::caption, 9.7f, true,
                        juce::Justification::centred);

        paintDials (g, scene, p);

        if (coherent)
        {
            // u = 0.72 is where the coherent paths finish closing, 0.60 + 0.12.
            const auto rc = beamPoint (scene, 0.72, 0.0, 0.0, true);
            g.setColour (shutter.withAlpha (0.42f));
            drawEllipseTightly (g, centredSquare (rc, 14.0f), 1.3f);
            // Under the lower beam, whose glow would run through it just below the recombiner.
            const float top = juce::jmax (rc.y + 22.0f, yc + d + 5.5f);
            drawFittedText (g, p.analysis.pathsResolved ? "PATH RESOLVED" : "RECOMBINE", { rc.x - 61.0f, top, 122.0f, 16.0f }, shutter, 9.5f, true,
                            juce::Justification::centred);
        }

        for (const float s : { 1.0f, -1.0f })
        {
            // 0.93 is beamPoint's x at u = 1, and yc - s * d its height there, so the ports sit at
            // the beam ends. The labels go 21 px outwards, above for plus and below for minus.
            const juce::Point<float> port { sx + 0.93f * sw, yc - s * d };
            g.setColour (signColour (s).withAlpha (0.37f));
            g.drawRoundedRectangle ({ port.x - 9.5f, port.y - 10.0f, 19.0f, 20.0f }, 4.0f, 1.05f);
            drawFittedText (g, s > 0.0f ? "B +" : "B -", juce::Rectangle<float> (40.0f, 40.0f).withCentre ({ port.x, port.y + 21.0f * s }), signColour (s),
                            10.5f, true, juce::Justification::centred);
        }

        paintAtoms (g, scene, room.state);

        const double m = coherent ? 0.60 : 0.64;
        for (const auto& event : view.recentEvents().entries)
        {
            // The range test relies on the spin kinds lying next to each other in EventKind, from
            // spinSource to spinBDown; a new spin kind outside that range would draw no ring.
            if (event.serial == 0 || event.kind < kindNumber (EventKind::spinSource) || event.kind > kindNumber (EventKind::spinBDown))
                continue;
            // Age runs from 0 to 1 over 510 ms. At 255 ms it is 0.5, which gives a radius of 13.5
            // px and an alpha of 0.41.
            const float age = (float) ((nowMs - event.receivedMs) / 510.0);
            if (age < 0.0f || age >= 1.0f)
                continue;
            const double s = event.y <= 0.0f ? 1.0 : -1.0;
            juce::Point<float> centre = q;
            juce::Colour colour = signColour (s);
            // First-stage events ring a point partway along the first split, blocked ones their
            // shutter and final ones the port at u = 1, while source events keep q.
            if (event.kind == kindNumber (EventKind::spinAUp) || event.kind == kindNumber (EventKind::spinADown))
                centre = beamPoint (scene, 0.36, s, 0.0, coherent);
            else if (event.kind == kindNumber (EventKind::spinBlocked))
            {
                // The same formula as the shutter in paintBeams, so the ring stays centred on it
                // as long as both are changed together.
                centre = { sx + 0.5985f * sw, yc - d * (float) (s * (1.0 - smooth ((0.61 - m) / 0.12))) };
                colour = shutter;
            }
            else if (event.kind != kindNumber (EventKind::spinSource))
                centre = beamPoint (scene, 1.0, 0.0, s, coherent);
            g.setColour (colour.withAlpha (0.82f * (1.0f - age)));
            drawEllipseTightly (g, centredSquare (centre, 17.0f * age + 5.0f), 1.3f);
        }

        paintOutcomes (g, b, scene, room);
        paintReadouts (g, { sx + sw + 17.0f, sy + 2.0f, juce::jmax (b.getWidth() - 48.0f, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) }, room);

    }
} // namespace spin_panel

const PanelRow spinPanel {
    .room = SpinRoom::index,
    .paint = &spin_panel::paint,
    .press = &spin_panel::press,
    .firstDragId = spin_panel::dialDrag,
    .lastDragId = spin_panel::dialDrag,
    .drag = &spin_panel::drag,
    .tooltip = &spin_panel::tooltip,
    .parameterIds = spin_panel::parameterIds,
};
} // namespace kinetara
