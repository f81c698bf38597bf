/*
 * Draws the ion trap's chamber, stability chart and species cards, and handles drags of the two
 * gates, of the chart point and of a launch aim. Layout comes from pure functions of the view's
 * bounds that painting and hit testing both call, so what is drawn and what can be taken hold of
 * agree. Chamber positions are in units of the aperture's radius, with trapPoint and onScreen
 * converting either way. Trails and strobe rings are gathered in recordBeforeCopy, while the old
 * model is still the shown one. What depends on the bounds alone goes into the frame, and the
 * column is kept as a picture until one of its keys changes.
 */
#include "experiment_view/panels/PaulPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace paul_panel
{
    // The rings are written as models arrive. The mutable members are caches filled while
    // painting, which has the view and this memory as const.
    struct Memory : PanelMemory
    {
        static constexpr int room = PaulRoom::index;
        // Up to 144 positions and 76 strobe samples are kept for each species.
        std::array<HistoryRing<TrailPoint, 144>, PaulRoom::speciesCount> trails;
        std::array<HistoryRing<juce::Point<float>, 76>, PaulRoom::speciesCount> strobes;
        // The field lines follow the aperture alone: their outlines are built once for its place
        // and size, so a frame only fills them.
        mutable std::array<juce::Path, 2> fieldOutlines;   // the x family, then the y family
        mutable std::array<juce::Rectangle<float>, 2> fieldClips;
        mutable Circle fieldCircle {};
        // The column (the chart's points, the cards and their texts) changes only with a setting or
        // an ion's state: kept as a picture over a copy of the frame's pixels and drawn again when
        // one of them changes.
        mutable juce::Image columnPicture;
        mutable juce::Rectangle<float> columnBounds;
        mutable std::array<juce::String, 15> cardTexts;
        mutable std::array<juce::uint32, 15> cardColours {};
        // Two numbers a species: q at 2j and a at 2j + 1.
        mutable std::array<double, 2 * PaulRoom::speciesCount> chartPoints {};
        // A species index is used to address arrays and so cannot be -1, which makes the first
        // comparison fail.
        mutable int selected = -1;
    };

    namespace
    {
        using Colours = ExperimentColours;
        using Room = PaulRoom;
        const juce::Colour frameGlow { 0xff1c2b3e }, frameBase { 0xff10121e }, ground { 0xff101823 }, deep { 0xff0a121e },
            line { 0xff324259 }, discGlow { 0xff153045 }, warning { 0xfff5a196 };
        // The chart covers q from 0 to chartQ and a from -chartA to chartA. The 0.65 in chartPoint
        // and tuneFromChart is twice chartA and has to change with it.
        constexpr double chartQ = 1.12, chartA = 0.325;

        juce::Colour brightened (juce::Colour c, float amount)
        {
            // Divides the channel's distance from 255 by 1 + amount, so a channel cannot
            // overshoot: 100 with amount 0.25 gives 255 - 155 / 1.25 = 131.
            const auto up = [amount] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
            return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
        }

        // The inverse of trapPoint. y grows downwards in both systems, so there is no flip.
        juce::Point<float> onScreen (Circle c, float x, float y) noexcept { return { c.cx + c.r * x, c.cy + c.r * y }; }

        juce::Point<float> chartPoint (juce::Rectangle<float> chart, double q, double a) noexcept
        {
            // q runs from the left edge and a upwards from the middle: q = 0.56 is half way
            // across, and a = 0.325 lies on the top edge.
            return { chart.getX() + (float) (q / chartQ) * chart.getWidth(), chart.getY() + chart.getHeight() / 2.0f - (float) (a / 0.65) * chart.getHeight() };
        }

        const RoomSection<Room>& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }

        // The chart's point as drive and bias for the species held at the press.
        void tuneFromChart (ExperimentView& view, juce::Point<float> at)
        {
            const auto chart = stabilityChart (view.getLocalBounds().toFloat());
            // A panel too small for a chart leaves it without width or height, and the divisions
            // below would fail.
            if (! (chart.getWidth() > 0.0f && chart.getHeight() > 0.0f))
                return;
            // Pointers outside the chart are held at its edges, so a drag that leaves it goes on
            // at the limit.
            const double q = chartQ * std::clamp ((at.x - chart.getX()) / chart.getWidth(), 0.0f, 1.0f);
            const double a = 0.65 * std::clamp ((chart.getY() + chart.getHeight() / 2.0f - at.y) / chart.getHeight(), -0.5f, 0.5f);
            const double k = Room::mathieuScale (section (view).parameters, view.dragState().heldSpecies);
            // Written this way the test also stops NaN. Both results are divided by k.
            if (! (k > 0.0))
                return;
            // From q = 2 k drive and a = 4 k bias: with k = 0.001, q = 0.56 gives a drive of 280
            // and a = 0.2 a bias of 50. The slots follow the order in which press names the
            // parameters.
            view.writeHeld (0, (float) (q / (2.0 * k)));
            view.writeHeld (1, (float) (a / (4.0 * k)));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = section (view).parameters;
            // The tabs sit on the rim and can lie over the disc, so they are tried before the aim.
            // X comes first where the two are close together.
            for (const bool isX : { true, false })
                if (e.position.getDistanceFrom (gateTab (b, p, isX)) <= 13.0f)
                {
                    view.beginParameterDrag (isX ? gateXDrag : gateYDrag, isX ? param::paulGateX : param::paulGateY);
                    return;
                }
            if (stabilityChart (b).contains (e.position))
            {
                // If the view refuses the drag, the species is not stored and nothing is tuned.
                if (! view.beginParameterDrag (chartDrag, param::paulDrive, param::paulBias))
                    return;
                // Has to be set before tuneFromChart, which reads it. The press itself then moves
                // the point, without waiting for the first drag.
                view.dragState().heldSpecies = Room::clampedSpecies (p.species);
                tuneFromChart (view, e.position);
                return;
            }
            const auto u = trapPoint (b, e.position);
            // u is in aperture radii, so this is the inside of the disc, rim excluded.
            if (u.x * u.x + u.y * u.y < 1.0f)
            {
                view.beginViewDrag (aimDrag);
                view.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
                auto& drag = view.dragState();
                drag.heldSpecies = Room::clampedSpecies (p.species);
                // Start and end begin equal, so a release without movement yields a vector of zero
                // length.
                drag.throwStart = drag.throwNow = u;
                view.repaint();
            }
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            switch (view.dragState().dragId)
            {
                case chartDrag: tuneFromChart (view, e.position); break;
                case gateXDrag:
                case gateYDrag:
                {
                    // Without a radius trapPoint returns the origin, and the gate would jump to 0.
                    const auto c = trapCircle (b);
                    if (! (c.r > 0.0f))
                        return;
                    const auto u = trapPoint (b, e.position);
                    // Gates stop at 0.86 of the radius on either side: a pointer at 1.2 writes
                    // 0.86. The coordinate across the gate's own chord is ignored.
                    view.writeHeld (0, std::clamp (view.dragState().dragId == gateXDrag ? u.x : u.y, -0.86f, 0.86f));
                    break;
                }
                case aimDrag:
                    if (trapCircle (b).r > 0.0f)
                    {
                        // Aiming changes no parameter, so the repaint has to be asked for here to
                        // move the arrow.
                        view.dragState().throwNow = trapPoint (b, e.position);
                        view.repaint();
                    }
                    break;
                default: break;
            }
        }

        void release (ExperimentView& view)
        {
            const auto& drag = view.dragState();
            // The other drags have written their values along the way and need nothing at the end.
            if (drag.dragId != aimDrag)
                return;
            // A click without a drag posts no aim at all; the room chooses the launch direction.
            const auto d = aimVector (drag.throwStart, drag.throwNow);
            UiCommand launch;
            launch.type = UiCommandType::roomCommand;
            // The species is carried in the code: 97 for the first, 98 for the second, 99 for the
            // third. Positions and aim go out in aperture radii.
            launch.code = 97 + drag.heldSpecies;
            launch.x = drag.throwStart.x;
            launch.y = drag.throwStart.y;
            launch.x2 = d.x;
            launch.y2 = d.y;
            view.post (launch);
        }

        // Compares the incoming model with the one still shown, so it must run before the copy;
        // afterwards both would be the same and no relaunch or step back would be noticed.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            auto& memory = view.panelMemory<Memory>();
            const auto& next = incoming.section<Room>().state;
            const auto& old = view.shownModel().section<Room>().state;
            const bool wasHere = view.shownModel().room == Room::index;
            // The step counts within a cycle, so it decides only when the cycles are equal: from
            // cycle 12 step 5 to cycle 12 step 3 is back, to cycle 13 step 0 is not.
            const bool wentBack = next.rfCycles < old.rfCycles || (next.rfCycles == old.rfCycles && next.rfStep < old.rfStep);
            for (int i = 0; i < Room::speciesCount; ++i)
            {
                auto& trail = memory.trails[(size_t) i];
                auto& strobes = memory.strobes[(size_t) i];
                const auto& ion = next.ions[(size_t) i];
                // A new launch clears that species alone. Coming from another room or going back
                // in time clears them all, as old and new points would otherwise be joined by a
                // line.
                if (! wasHere || wentBack || ion.launchCount != old.ions[(size_t) i].launchCount)
                {
                    trail.clear();
                    strobes.clear();
                }
                const TrailPoint point { ion.x, ion.y, ion.active != 0 };
                // While nothing moves no points are added, so a standing model does not push the
                // path out of the ring. A change of the active flag counts as news even at the
                // same place.
                if (trail.empty() || trail.newest().x != point.x || trail.newest().y != point.y || trail.newest().active != point.active)
                    trail.append (point);
                // One sample for each change of cycle, however many models arrive within it. An
                // empty ring takes the current sample at once, without waiting for the next cycle.
                if (ion.strobeValid != 0 && (strobes.empty() || next.rfCycles != old.rfCycles || ! wasHere))
                    strobes.append ({ ion.strobeX, ion.strobeY });
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag in the chamber to aim the selected ion. Drag either detector tab, or set RF and DC by dragging in the Mathieu chart.";
        }

        // The species cards below the chart card, sharing what is left of the column.
        std::array<juce::Rectangle<float>, 3> speciesCards (juce::Rectangle<float> b)
        {
            const auto scene = sceneArea (b);
            const float columnX = scene.getRight() + 14.0f;
            const float columnW = std::max (b.getWidth() - 24.0f - columnX, 0.0f);
            // The 21 px below the chart are the ones drawFixed gives the chart's card, so the two
            // have to change together; 11 px more separate that card from the first species card.
            const float cardBottom = std::max (stabilityChart (b).getBottom() + 21.0f, scene.getY());
            const float space = std::max (scene.getBottom() - cardBottom - 11.0f, 0.0f);
            // Takes off the two 4 px gaps and shares the rest: a space of 188 px gives three cards
            // of 60 px.
            const float height = std::max ((space - 8.0f) / 3.0f, 0.0f);
            float left = space, top = cardBottom + 11.0f;
            std::array<juce::Rectangle<float>, 3> cards;
            for (auto& r : cards)
            {
                const float h = std::min (left, height);
                // left counts the space still free, so cards and gaps shrink to nothing on a short
                // panel and do not run out of the column.
                left -= h;
                r = { columnX, top, columnW, h };
                const float gap = std::min (4.0f, left);
                left -= gap;
                top += h + gap;
            }
            return cards;
        }

        // Each branch only inside the aperture: on x^2 - y^2 = L the radius reaches 1 at |t| = sqrt ((1 - L) / 2).
        void addFieldLines (juce::Path& path, Circle c, bool xFamily)
        {
            for (const double L : { 0.19, 0.46, 0.74 })
            {
                // For L = 0.46 the edge is at t = 0.52, where the other coordinate is 0.854; their
                // squares, 0.27 and 0.73, add up to 1.
                const double edge = std::sqrt ((1.0 - L) / 2.0);
                for (const double sign : { 1.0, -1.0 })
                {
                    bool started = false;
                    const auto add = [&] (double t) {
                        const double other = sign * std::sqrt (t * t + L);
                        // The x family has its branches left and right of the centre, the y family
                        // above and below it. sign picks the branch.
                        const auto pt = xFamily ? onScreen (c, (float) other, (float) t) : onScreen (c, (float) t, (float) other);
                        if (started)
                            path.lineTo (pt);
                        else
                            path.startNewSubPath (pt);
                        started = true;
                    };
                    // The exact ends are added apart from the even steps, so the curve meets the
                    // rim and does not stop up to a step short of it.
                    add (-edge);
                    for (int i = 0; i <= 40; ++i)
                        if (const double t = 0.044 * i - 0.88; std::abs (t) < edge)
                            add (t);
                    add (edge);
                }
            }
        }

        // What strokePathTightly draws for a field-line family, from the outline kept for the circle.
        void paintFieldLines (juce::Graphics& g, const ExperimentView& view, Circle c, bool xFamily, juce::Colour colour)
        {
            const juce::PathStrokeType stroke (1.0f);
            const auto* memory = findMemory (view);
            g.setColour (colour);
            // The kept outlines are flattened for one device pixel to a unit. At another density,
            // or before there is a memory, the lines are built and stroked afresh.
            if (memory == nullptr || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
            {
                juce::Path own;
                addFieldLines (own, c, xFamily);
                return strokePathTightly (g, own, stroke);
            }
            // Both families are rebuilt together, so testing the first outline for emptiness
            // answers for the second too.
            if (memory->fieldCircle.cx != c.cx || memory->fieldCircle.cy != c.cy || memory->fieldCircle.r != c.r || memory->fieldOutlines[0].isEmpty())
            {
                for (const bool x : { true, false })
                {
                    juce::Path lines;
                    addFieldLines (lines, c, x);
                    const auto k = (size_t) (x ? 0 : 1);
                    memory->fieldOutlines[k].clear();
                    stroke.createStrokedPath (memory->fieldOutlines[k], lines, {}, 1.0f);
                    // The bounds are those of the bare lines, so the margin has to cover half the
                    // stroke; at a width of 1 it is 5 px.
                    memory->fieldClips[k] = lines.getBounds().expanded (4.0f * stroke.getStrokeThickness() + 1.0f);
                }
                memory->fieldCircle = c;
            }
            const auto k = (size_t) (xFamily ? 0 : 1);
            const ScopedTightClip clip (g, memory->fieldClips[k]);
            g.fillPath (memory->fieldOutlines[k]);
        }

        void paintElectrodePair (juce::Graphics& g, Circle c, bool xPair, juce::Colour colour)
        {
            for (const float side : { -1.0f, 1.0f })
            {
                // The box has a fixed size in pixels and only its centre follows the radius, so
                // the gradient is set up for each side anew.
                const auto rect = electrodeBox (c, xPair, side);
                g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.54f), rect.getTopLeft(), line, rect.getBottomRight(), false));
                fillRoundedRectangleTightly (g, rect, 5.0f);
                g.setColour (colour.withAlpha (0.52f));
                g.drawRoundedRectangle (rect, 5.0f, 0.9f);
            }
        }

        void paintTab (juce::Graphics& g, juce::Point<float> at, const char* letter, juce::Colour colour)
        {
            // The size is the one gateTab uses to keep the tab clear of the electrodes.
            const auto rect = juce::Rectangle<float> (tabWidth, tabHeight).withCentre (at);
            g.setColour (deep);
            fillRoundedRectangleTightly (g, rect, 3.0f);
            drawFittedText (g, letter, rect, colour, 9.0f, true, juce::Justification::centred);
        }

        // k is the field's coefficient at the present RF step, and a positive one focuses along x.
        // The order counts: field lines, gates and paths lie under the rim, while electrodes, tabs
        // and ions go over it, with the aim's arrow last so that nothing in the chamber hides it.
        void paintChamber (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> scene, double k)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& sec = section (view);
            const auto& p = sec.parameters;
            const auto& s = sec.state;
            const int selected = Room::clampedSpecies (p.species);
            const auto c = trapCircle (b);
            const bool xFocus = k > 0.0;

            const juce::Rectangle<float> head { scene.getX() + 11.0f, scene.getY() + 5.0f, std::max (scene.getWidth() - 22.0f, 0.0f), 16.0f };
            drawFittedText (g, focusText (k), head, k >= 0.0 ? Colours::teal : Colours::gold, 9.0f, true, juce::Justification::centredRight);

            const auto disc = centredSquare ({ c.cx, c.cy }, c.r);
            {
                // The lines brighten with the field until it reaches about 1.37, where 0.19 k
                // meets the cap of 0.26. The small constants in the alphas keep them faintly
                // visible at zero field.
                const float strength = (float) std::min (0.19 * std::abs (k), 0.26);
                paintFieldLines (g, view, c, xFocus, Colours::teal.withAlpha (0.95f * strength + 0.035f));
                paintFieldLines (g, view, c, ! xFocus, Colours::gold.withAlpha (0.66f * strength + 0.035f));

                // The detectors as the disc shows them: the chords of the aperture.
                const float dashes[] { 4.0f, 5.0f };
                const float gx = c.cx + c.r * p.gateX, gy = c.cy + c.r * p.gateY;
                // Half the length of a chord at distance g from the centre is the root of 1 - g *
                // g: a gate at 0.6 has a chord reaching 0.8 of the radius each way. std::max keeps
                // the root real if a gate lies outside the disc.
                const float halfX = c.r * std::sqrt (std::max (1.0f - p.gateX * p.gateX, 0.0f));
                const float halfY = c.r * std::sqrt (std::max (1.0f - p.gateY * p.gateY, 0.0f));
                g.setColour (Colours::teal.withAlpha (0.52f));
                drawDashedLineTightly (g, { gx, c.cy - halfX, gx, c.cy + halfX }, dashes, 2, 1.0f);
                g.setColour (Colours::violet.withAlpha (0.51f));
                drawDashedLineTightly (g, { c.cx - halfY, gy, c.cx + halfY, gy }, dashes, 2, 1.0f);

                // Before the first record there is no memory, and the chamber is drawn without
                // paths or rings.
                if (const auto* memory = findMemory (view))
                {
                    for (int j = 0; j < Room::speciesCount; ++j)
                    {
                        const auto& trail = memory->trails[(size_t) j];
                        const int n = trail.count;
                        const auto colour = Colours::ionColours[(size_t) j];
                        // Each line joins a point to the one before it, so a trail of one point
                        // draws nothing.
                        for (int i = 1; i < n; ++i)
                        {
                            const auto& from = trail.fromOldest (i - 1);
                            // Only the earlier point is tested: the line that leads to the place
                            // of escape is drawn, one leaving an inactive point is not.
                            if (! from.active)
                                continue;
                            const auto& to = trail.fromOldest (i);
                            // Older pieces are fainter: with 144 points the alpha grows from about
                            // 0.07 to 0.66.
                            g.setColour (colour.withAlpha (0.6f * (float) i / (float) n + 0.065f));
                            drawLineTightly (g, { onScreen (c, from.x, from.y), onScreen (c, to.x, to.y) }, j == selected ? 1.75f : 1.15f);
                        }
                    }
                    // Samples go on being recorded while the rings are switched off, so they
                    // appear with their history when switched on.
                    if (p.strobe && p.drive > 0.0)
                        for (int j = 0; j < Room::speciesCount; ++j)
                        {
                            const auto& ring = memory->strobes[(size_t) j];
                            const int n = ring.count;
                            for (int i = 0; i < n; ++i)
                            {
                                const auto& pt = ring.fromOldest (i);
                                // i + 1 lets the newest ring reach the full 0.81.
                                g.setColour (Colours::ionColours[(size_t) j].withAlpha (0.58f * (float) (i + 1) / (float) n + 0.23f));
                                drawEllipseTightly (g, centredSquare (onScreen (c, pt.x, pt.y), 2.6f), 0.85f);
                            }
                        }
                }
            }
            g.setColour (brightened (line, 0.2f));
            drawEllipseTightly (g, disc, 1.25f);

            for (const bool xPair : { true, false })
            {
                // Teal marks the pair along the axis that is focusing now, so the two pairs swap
                // colours as k changes sign.
                paintElectrodePair (g, c, xPair, xPair == xFocus ? Colours::teal : Colours::gold);
                paintTab (g, gateTab (b, p, xPair), xPair ? "X" : "Y", xPair ? Colours::teal : Colours::violet);
            }

            for (int j = 0; j < Room::speciesCount; ++j)
            {
                const auto& ion = s.ions[(size_t) j];
                const auto colour = Colours::ionColours[(size_t) j];
                const auto at = onScreen (c, ion.x, ion.y);
                if (ion.active != 0)
                {
                    drawGlowDot (g, at, colour, 4.8f);
                    if (j == selected)
                    {
                        g.setColour (colour.withAlpha (0.58f));
                        drawEllipseTightly (g, centredSquare (at, 10.0f), 0.7f);
                    }
                }
                else
                {
                    // An inactive ion is a cross at its last position, without glow or selection
                    // ring.
                    g.setColour (colour.withAlpha (0.67f));
                    drawLineTightly (g, at.x - 4.0f, at.y - 4.0f, at.x + 4.0f, at.y + 4.0f, 1.25f);
                    drawLineTightly (g, at.x - 4.0f, at.y + 4.0f, at.x + 4.0f, at.y - 4.0f, 1.25f);
                }
            }

            const auto& drag = view.dragState();
            if (drag.dragId == aimDrag)
            {
                // The species held at the press gives the colour, as it is the one release
                // launches. The arrow follows the pointer at full length, while release shortens
                // the aim to longestAim.
                const auto colour = Colours::ionColours[(size_t) Room::clampedSpecies (drag.heldSpecies)];
                const auto from = onScreen (c, drag.throwStart.x, drag.throwStart.y);
                const auto to = onScreen (c, drag.throwNow.x, drag.throwNow.y);
                juce::Path arrow;
                arrow.addArrow ({ from, to }, 1.35f, 8.0f, 10.0f);
                g.setColour (colour);
                fillPathTightly (g, arrow);
                drawEllipseTightly (g, centredSquare (from, 5.0f), 1.0f);
            }

            const juce::Rectangle<float> foot { scene.getX() + 11.0f, scene.getBottom() - 20.0f, std::max (scene.getWidth() - 22.0f, 0.0f), 15.0f };
            // The momentary voltage: at step 0 the cosine is 1 and the whole drive is shown, a
            // quarter of the way through the cycle it is 0.
            const double volts = p.drive * std::cos (2.0 * std::numbers::pi * s.rfStep / Room::stepsPerPeriod);
            drawFittedText (g, "RF " + fixedNumber (volts, 2) + " V  /  " + fixedNumber (p.radius, 3) + " mm aperture", foot, Colours::caption, 9.0f,
                            false, juce::Justification::centredLeft);
            drawFittedText (g, juce::String (s.rfCycles) + " cycles", foot, Colours::caption, 9.0f, true, juce::Justification::centredRight);
        }

        struct CardText
        {
            juce::String text;
            juce::Colour colour;
        };

        // Each card's lines: the mass and its state, a and q with the stability, the Floquet text.
        std::array<CardText, 15> cardTexts (const RoomSection<Room>& sec)
        {
            static constexpr const char* letters[] { "A", "B", "C" };
            const auto& p = sec.parameters;
            std::array<CardText, 15> texts;
            for (int j = 0; j < Room::speciesCount; ++j)
            {
                const auto colour = Colours::ionColours[(size_t) j];
                const auto& sp = sec.state.stability.species[(size_t) j];
                const bool active = sec.state.ions[(size_t) j].active != 0;
                // Five entries a species, at 5j to 5j + 4. drawCardTexts reads them by the same
                // positions.
                auto* t = texts.data() + 5 * j;
                t[0] = { juce::String (letters[j]) + "   " + fixedNumber (p.mass[(size_t) j], 1) + " u", colour };
                t[1] = { active ? "IN APERTURE" : "ESCAPED", active ? Colours::caption : warning };
                t[2] = { "a " + fixedNumber (sp.mathieuA, 3) + "    q " + fixedNumber (sp.mathieuQ, 3), Colours::caption };
                t[3] = { sp.confined() ? "CONFINED" : "UNSTABLE", sp.confined() ? Colours::teal : warning };
                t[4] = { speciesFloquetText (p, sp), Colours::caption };
            }
            return texts;
        }

        void drawCardTexts (juce::Graphics& g, const std::array<CardText, 15>& texts, const std::array<juce::Rectangle<float>, 3>& cards)
        {
            for (int j = 0; j < Room::speciesCount; ++j)
            {
                const auto& r = cards[(size_t) j];
                // The lines take 0.34, 0.33 and 0.33 of what is left inside the 4 px margins: a
                // card 60 px high has 52 px for them. In the first two lines a second text shares
                // the row from the right.
                const float a = std::max (r.getHeight() - 8.0f, 0.0f);
                const float tx = r.getX() + 10.0f, tw = std::max (r.getWidth() - 20.0f, 0.0f);
                const juce::Rectangle<float> l1 { tx, r.getY() + 4.0f, tw, 0.34f * a };
                const juce::Rectangle<float> l2 { tx, l1.getBottom(), tw, 0.33f * a };
                const juce::Rectangle<float> l3 { tx, l2.getBottom(), tw, 0.33f * a };
                const auto* t = texts.data() + 5 * j;
                drawFittedText (g, t[0].text, l1, t[0].colour, 12.0f, true, juce::Justification::centredLeft);
                drawFittedText (g, t[1].text, l1, t[1].colour, 8.0f, true, juce::Justification::centredRight);
                drawFittedText (g, t[2].text, l2, t[2].colour, 10.0f, false, juce::Justification::centredLeft);
                drawFittedText (g, t[3].text, l2, t[3].colour, 8.0f, true, juce::Justification::centredRight);
                drawFittedText (g, t[4].text, l3, t[4].colour, 9.5f, false, juce::Justification::centredLeft);
            }
        }

        void paintColumnLive (juce::Graphics& g, const ExperimentView& view, const std::array<CardText, 15>& texts)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& sec = section (view);
            const auto& p = sec.parameters;
            const auto& s = sec.state;
            const int selected = Room::clampedSpecies (p.species);
            const auto chart = stabilityChart (b);
            const auto& chosen = s.stability.species[(size_t) selected];
            g.setColour (Colours::caption.withAlpha (0.36f));
            // The end is held to the chart's range, so for a species off the chart the line stops
            // at the border, where its dot is drawn.
            drawLineTightly (g, { chartPoint (chart, 0.0, 0.0), chartPoint (chart, std::min (chosen.mathieuQ, chartQ), std::clamp (chosen.mathieuA, -chartA, chartA)) }, 1.0f);
            for (int j = 0; j < Room::speciesCount; ++j)
            {
                const auto& sp = s.stability.species[(size_t) j];
                const auto colour = Colours::ionColours[(size_t) j];
                // A species at q = 1.3 is drawn at 1.12, and the mark below tells that its true
                // place is farther out.
                const auto at = chartPoint (chart, std::clamp (sp.mathieuQ, 0.0, chartQ), std::clamp (sp.mathieuA, -chartA, chartA));
                drawGlowDot (g, at, colour, j == selected ? 4.3f : 3.0f);
                if (sp.mathieuQ > chartQ || std::abs (sp.mathieuA) > chartA)
                    drawFittedText (g, ">", { at.x - 11.0f, at.y - 13.0f, 10.0f, 12.0f }, colour, 10.0f, true, juce::Justification::centredLeft);
            }

            const auto cards = speciesCards (b);
            for (int j = 0; j < Room::speciesCount; ++j)
            {
                g.setColour (Colours::ionColours[(size_t) j].withAlpha (j == selected ? 0.64f : 0.19f));
                // Only the outline belongs here, as it changes with the selection; the card's
                // ground is part of the frame.
                g.drawRoundedRectangle (cards[(size_t) j], 8.0f, 1.0f);
            }
            drawCardTexts (g, texts, cards);
        }

        // The column's area, where only it draws but for an aim's arrow; empty where the column is
        // drawn as it is.
        juce::Rectangle<int> keptColumnArea (juce::Graphics& g, const ExperimentView& view)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto scene = sceneArea (b);
            const float columnX = scene.getRight() + 14.0f;
            // Two more pixels each way take in the card borders' strokes and their antialiasing.
            const auto area = juce::Rectangle<float> (columnX, scene.getY(), std::max (b.getWidth() - 24.0f - columnX, 0.0f), scene.getHeight())
                                  .expanded (2.0f)
                                  .getSmallestIntegerContainer();
            // The picture is put back pixel for pixel, which needs a density of 1 and a start
            // inside the view. During an aim the column is drawn live, because the arrow may reach
            // into it and an opaque copy laid on afterwards would cut it off.
            if (findMemory (view) == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.getX() < 0
                || area.getY() < 0 || view.dragState().dragId == aimDrag)
                return {};
            return area;
        }

        void paintColumn (juce::Graphics& g, const ExperimentView& view, const PanelFrame& frame, juce::Rectangle<int> area)
        {
            const auto texts = cardTexts (section (view));
            if (area.isEmpty())
                return paintColumnLive (g, view, texts);
            // Cannot be null here: keptColumnArea returns an empty area when there is no memory,
            // and that case has left above.
            const auto* memory = findMemory (view);
            const auto b = view.getLocalBounds().toFloat();
            const auto& s = section (view).state;
            const int selected = Room::clampedSpecies (section (view).parameters.species);
            // The bounds, the picture's existence and the selection are compared first. The
            // selection needs its own key because it changes outlines and dot sizes without
            // changing a text.
            bool same = memory->columnBounds == b && ! memory->columnPicture.isNull() && memory->selected == selected;
            for (size_t i = 0; i < texts.size(); ++i)
                same = same && memory->cardTexts[i] == texts[i].text && memory->cardColours[i] == texts[i].colour.getARGB();
            for (size_t j = 0; j < (size_t) Room::speciesCount; ++j)
                same = same && memory->chartPoints[2 * j] == s.stability.species[j].mathieuQ && memory->chartPoints[2 * j + 1] == s.stability.species[j].mathieuA;
            if (! same)
            {
                // A column more than is kept: JUCE shades a shape a level short where it meets the
                // clip's right edge.
                const auto drawn = area.withTrimmedRight (-1);
                // The picture uses the view's coordinates, so it has to reach to the area's right
                // and bottom edges, not merely have its size. It is replaced only when too small.
                if (memory->columnPicture.isNull() || memory->columnPicture.getWidth() < drawn.getRight() || memory->columnPicture.getHeight() < drawn.getBottom())
                    memory->columnPicture = juce::Image (juce::Image::RGB, drawn.getRight(), drawn.getBottom(), false);
                juce::Graphics picture (memory->columnPicture);
                picture.reduceClipRegion (drawn);
                // The frame is drawn again over the old contents, which clears them and supplies
                // the grounds beneath the live parts. The clip keeps both to the column.
                view.drawFrame (picture, frame);
                paintColumnLive (picture, view, texts);
                // From here the keys are stored. Whatever paintColumnLive comes to depend on has
                // to be among them, or the column would stay as it was when that changed.
                memory->columnBounds = b;
                memory->selected = selected;
                for (size_t i = 0; i < texts.size(); ++i)
                {
                    memory->cardTexts[i] = texts[i].text;
                    memory->cardColours[i] = texts[i].colour.getARGB();
                }
                for (size_t j = 0; j < (size_t) Room::speciesCount; ++j)
                {
                    memory->chartPoints[2 * j] = s.stability.species[j].mathieuQ;
                    memory->chartPoints[2 * j + 1] = s.stability.species[j].mathieuA;
                }
            }
            // Puts back area and not drawn, so the extra column at the right stays unseen.
            drawKeptArea (g, memory->columnPicture, area);
        }

        // Everything that follows from the bounds alone, drawn once into the frame's picture: the
        // chamber and its disc with the guides, the chart with its grid and region, the card
        // grounds, the header and the footer.
        void drawFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const float e = std::max (b.getWidth() - 48.0f, 0.0f);
            drawFittedText (g, "PAUL ION TRAP", { 24.0f, 12.0f, e, 22.0f }, Colours::teal, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "RADIAL QUADRUPOLE", { 24.0f, 12.0f, e, 22.0f }, Colours::violet, 9.0f, true, juce::Justification::centredRight);
            drawFittedText (g, "Three masses in one alternating electric field", { 24.0f, 32.0f, e, 22.0f }, Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);

            const auto scene = sceneArea (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, scene, 11.0f);
            g.setColour (line);
            g.drawRoundedRectangle (scene, 11.0f, 0.85f);
            drawFittedText (g, "RADIAL MOTION", { scene.getX() + 11.0f, scene.getY() + 5.0f, std::max (scene.getWidth() - 22.0f, 0.0f), 16.0f },
                            Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            const auto c = trapCircle (b);
            // With no radius the gradient's two points would coincide and there is no disc to
            // fill.
            if (c.r > 0.0f)
            {
                g.setGradientFill (juce::ColourGradient (discGlow, c.cx, c.cy, deep, c.cx + c.r, c.cy + c.r, true));
                fillEllipseTightly (g, centredSquare ({ c.cx, c.cy }, c.r));
                g.setColour (line.withAlpha (0.73f));
                for (const float f : { 0.25f, 0.5f, 0.75f })
                    drawEllipseTightly (g, centredSquare ({ c.cx, c.cy }, f * c.r), 0.75f);
                drawLineTightly (g, c.cx - c.r, c.cy, c.cx + c.r, c.cy, 1.0f);
                drawLineTightly (g, c.cx, c.cy - c.r, c.cx, c.cy + c.r, 1.0f);
            }

            const float columnX = scene.getRight() + 14.0f;
            const float columnW = std::max (b.getWidth() - 24.0f - columnX, 0.0f);
            const auto chart = stabilityChart (b);
            // Ends 21 px below the chart to hold the q labels; speciesCards starts from the same
            // edge.
            const juce::Rectangle<float> card { columnX, scene.getY(), columnW, std::max (chart.getBottom() + 21.0f - scene.getY(), 0.0f) };
            g.setColour (ground);
            fillRoundedRectangleTightly (g, card, 10.0f);
            drawFittedText (g, "MATHIEU STABILITY", { columnX + 10.0f, scene.getY() + 5.0f, std::max (columnW - 20.0f, 0.0f), 16.0f }, Colours::caption,
                            9.0f, true, juce::Justification::centredLeft);
            g.setColour (deep);
            fillRoundedRectangleTightly (g, chart, 4.0f);
            for (int i = 0; i <= 5; ++i)
            {
                // Labels stop at 1.0 although the chart goes on to 1.12.
                const double q = 0.2 * i;
                const float x = chartPoint (chart, q, 0.0).x;
                g.setColour (line.withAlpha (0.55f));
                drawLineTightly (g, x, chart.getY(), x, chart.getBottom(), 1.0f);
                drawFittedText (g, fixedNumber (q, 1), juce::Rectangle<float> (25.0f, 12.0f).withCentre ({ x, chart.getBottom() + 3.0f + 6.0f }),
                                Colours::caption, 8.0f, false, juce::Justification::centred);
            }
            for (const double a : { -0.3, -0.15, 0.0, 0.15, 0.3 })
            {
                const float y = chartPoint (chart, 0.0, a).y;
                // The exact comparison is sound because a comes from the literal 0.0 in the list.
                g.setColour (a == 0.0 ? brightened (line, 0.3f) : line.withAlpha (0.52f));
                drawLineTightly (g, chart.getX(), y, chart.getRight(), y, 1.0f);
                drawFittedText (g, fixedNumber (a, 2), { chart.getX() - 2.5f - 25.0f, y - 6.0f, 25.0f, 12.0f }, Colours::caption, 8.0f, false,
                                juce::Justification::centred);
            }
            // The axis name rises clear of the top value's label where the chart's top is near it.
            const float topValue = chartPoint (chart, 0.0, 0.3).y;
            const auto topLabel = fittedTextBox (fixedNumber (0.3, 2), { chart.getX() - 2.5f - 25.0f, topValue - 6.0f, 25.0f, 12.0f }, 8.0f, false,
                                                 juce::Justification::centred);
            juce::Rectangle<float> axisName { chart.getX() - 21.5f, chart.getY() - 9.0f, 11.0f, 12.0f };
            const auto nameBox = fittedTextBox ("a", axisName, 9.0f, true, juce::Justification::centredLeft);
            // Moves the name up or not at all. If the label's top is at 100 and the name's bottom
            // at 103, the shift is 100 - 3 - 103 = -6; with room enough jmin gives 0.
            axisName.translate (0.0f, juce::jmin (0.0f, topLabel.getY() - 3.0f - nameBox.getBottom()));
            drawFittedText (g, "a", axisName, Colours::violet, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "q", { chart.getRight() - 0.5f, chart.getBottom() + 3.0f, 11.0f, 12.0f }, Colours::violet, 9.0f, true,
                            juce::Justification::centredLeft);

            const auto& table = boundaryTable();
            juce::Path region;
            region.startNewSubPath (chartPoint (chart, 0.0, 0.0));
            // Runs out along the upper boundary and back along its mirror image, so the region is
            // symmetric about a = 0. The q of entry j has to be the one boundaryTable was filled
            // with.
            for (int j = 1; j <= 91; ++j)
                region.lineTo (chartPoint (chart, chartQ * j / 91.0, table[(size_t) j]));
            for (int j = 91; j >= 1; --j)
                region.lineTo (chartPoint (chart, chartQ * j / 91.0, -table[(size_t) j]));
            region.closeSubPath();
            g.setGradientFill (juce::ColourGradient (Colours::teal.withAlpha (0.35f), chartPoint (chart, 0.65, 0.19), Colours::teal.withAlpha (0.08f),
                                                     chartPoint (chart, 0.6, -0.21), false));
            fillPathTightly (g, region);
            g.setColour (Colours::teal.withAlpha (0.69f));
            strokePathTightly (g, region, juce::PathStrokeType (0.9f));

            g.setColour (ground);
            for (const auto& r : speciesCards (b))
                fillRoundedRectangleTightly (g, r, 8.0f);

            drawFittedText (g, "Aim an ion by dragging   /   Move X or Y gate tabs   /   Drag the chart to tune RF and DC", { 24.0f, b.getHeight() - 20.0f, e, 14.0f },
                            Colours::caption, 9.5f, false, juce::Justification::centredLeft);
            drawFittedText (g, "Rings sample the RF crest", { 24.0f, b.getHeight() - 20.0f, e, 14.0f }, Colours::violet, 9.0f, false,
                            juce::Justification::centredRight);
        }

        void paint (juce::Graphics& g, const ExperimentView& view, double)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& sec = section (view);
            const auto& p = sec.parameters;
            const auto& s = sec.state;
            const auto scene = sceneArea (b);
            const PanelFrame frame { frameGlow, frameBase, scene.getCentre(), { b.getWidth(), 0.0f }, Colours::teal.withAlpha (0.17f), 0.8f, &drawFixed };
            // The kept column covers its area whole: the frame goes only around it.
            const auto column = keptColumnArea (g, view);
            {
                // The saved state puts the clip back afterwards; otherwise the column could not be
                // drawn into its own area. An empty column excludes nothing.
                const juce::Graphics::ScopedSaveState around (g);
                g.excludeClipRegion (column);
                view.drawFrame (g, frame);
            }

            const auto& chosen = s.stability.species[(size_t) Room::clampedSpecies (p.species)];
            // Uses the selected species' a and q, so choosing another species can change the
            // strength shown for the same RF step.
            const double k = Room::mathieuCoefficientAt (chosen.mathieuA, chosen.mathieuQ, s.rfStep);
            paintChamber (g, view, scene, k);
            paintColumn (g, view, frame, column);
        }
    } // namespace

    // The chamber's box, from which the other layout functions start. The column at its right
    // takes 34 percent of the inner width, held between 164 and 286 px, plus a gap of 14.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float e = std::max (b.getWidth() - 48.0f, 0.0f);
        const float c = std::clamp (0.34f * e, 164.0f, 286.0f);
        // With bounds of 800 by 500, e is 752 and the column 255.7, leaving a box 482.3 wide and
        // 406 high. Taking off at most e keeps the width from going negative on a narrow panel.
        return { 24.0f, 61.0f, e - std::min (e, c + 14.0f), std::max (std::max (b.getHeight() - 61.0f, 0.0f) - 33.0f, 0.0f) };
    }

    Circle trapCircle (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        // The radius is 0.405 of the shorter side, so a box of 482 by 406 gives 164 px and leaves
        // the electrodes room outside the rim.
        return { scene.getCentreX(), scene.getCentreY(), 0.405f * std::min (scene.getWidth(), scene.getHeight()) };
    }

    // The X tab sits at the upper end of its upright chord, the Y tab at the left end of its level
    // one. press and paintChamber both ask here, so a shifted tab is also taken hold of where it
    // is drawn.
    juce::Point<float> gateTab (juce::Rectangle<float> b, const PaulRoom::Parameters& p, bool isX) noexcept
    {
        const auto c = trapCircle (b);
        const float g = isX ? p.gateX : p.gateY;
        // A gate at 0.6 puts its tab 0.8 of the radius from the centre line. std::max guards the
        // root for a gate beyond the rim.
        const float across = std::sqrt (std::max (1.0f - g * g, 0.0f));
        auto at = isX ? juce::Point<float> { c.cx + c.r * g, c.cy - c.r * across } : juce::Point<float> { c.cx - c.r * across, c.cy + c.r * g };
        // Along its chord, inwards, as far as the electrode beside its end would cover it.
        constexpr float gap = 2.0f;
        // The X tab can meet the upper electrode, which belongs to the y pair, and the Y tab the
        // left one of the x pair; hence the negation and side -1.
        const auto electrode = electrodeBox (c, ! isX, -1.0f);
        if (juce::Rectangle<float> (tabWidth, tabHeight).withCentre (at).expanded (gap).intersects (electrode))
        {
            if (isX)
                at.y = electrode.getBottom() + gap + tabHeight / 2.0f;
            else
                at.x = electrode.getRight() + gap + tabWidth / 2.0f;
        }
        return at;
    }

    juce::Rectangle<float> electrodeBox (Circle c, bool xPair, float side) noexcept
    {
        // The centre lies 1.065 radii out, on the side given by the sign of side. The plate itself
        // is 12 by 37 px whatever the radius.
        const auto centre = xPair ? juce::Point<float> { c.cx + side * 1.065f * c.r, c.cy } : juce::Point<float> { c.cx, c.cy + side * 1.065f * c.r };
        return juce::Rectangle<float> (xPair ? 12.0f : 37.0f, xPair ? 37.0f : 12.0f).withCentre (centre);
    }

    juce::Rectangle<float> stabilityChart (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        // 30 px into the column, which leaves room for the a labels on the left.
        const float x = scene.getRight() + 44.0f;
        return { x, scene.getY() + 27.0f, std::max (std::max (b.getWidth() - 24.0f - x, 0.0f) - 13.0f, 0.0f),
                 std::max (std::max (0.48f * scene.getHeight() - 27.0f, 0.0f) - 21.0f, 0.0f) };
    }

    juce::Point<float> trapPoint (juce::Rectangle<float> b, juce::Point<float> screen) noexcept
    {
        const auto c = trapCircle (b);
        // Gives the centre where a division by zero would follow, so callers that must tell the
        // two apart test the radius themselves.
        if (! (c.r > 0.0f))
            return {};
        return { (screen.x - c.cx) / c.r, (screen.y - c.cy) / c.r };
    }

    juce::Point<float> aimVector (juce::Point<float> start, juce::Point<float> now) noexcept
    {
        auto d = now - start;
        const float length = d.getDistanceFromOrigin();
        // Keeps the direction and cuts the length to longestAim. A zero vector passes straight
        // through and is not divided by its length.
        return length > longestAim ? d * (longestAim / length) : d;
    }

    const std::array<float, 92>& boundaryTable()
    {
        // Filled on first use and then shared, as the boundary does not depend on the panel or the
        // model. Entry 0 stays 0, and entry 91 belongs to chartQ.
        static const auto table = [] {
            std::array<float, 92> t {};
            for (int j = 1; j < (int) t.size(); ++j)
                t[(size_t) j] = (float) PaulRoom::stabilityBoundary (chartQ * j / 91.0);
            return t;
        }();
        return table;
    }

    juce::String focusText (double k)
    {
        // A narrow band around zero counts as neutral, so rounding in k does not make the text
        // flip between the axes.
        if (std::abs (k) < 0.00001)
            return "FIELD NEUTRAL";
        return k > 0.0 ? "X FOCUSING" : "Y FOCUSING";
    }

    juce::String speciesFloquetText (const PaulRoom::Parameters& p, const PaulRoom::SpeciesStability& s)
    {
        if (s.confined())
            return "Floquet X/Y   " + fixedNumber (p.frequency * 500.0 * s.floquetX.secularRatio, 1) + " / "
                 + fixedNumber (p.frequency * 500.0 * s.floquetY.secularRatio, 1) + " kHz";
        // One RF cycle is a span of pi in the Mathieu equation's variable, so the amplitude grows
        // by exp (pi * rate). The faster axis counts: a rate of 0.1 prints 1.37x.
        return "Growth / RF cycle   " + fixedNumber (std::exp (std::numbers::pi * std::max (s.floquetX.growthRate, s.floquetY.growthRate)), 2) + "x";
    }

    // Null until recordBeforeCopy has run once, so callers test it before use.
    const Memory* findMemory (const ExperimentView& view) noexcept { return view.findPanelMemory<Memory>(); }

    int trailCount (const ExperimentView& view, int species) noexcept
    {
        const auto* m = findMemory (view);
        // Without a memory nothing has been recorded, which counts as 0.
        return m != nullptr ? m->trails[(size_t) PaulRoom::clampedSpecies (species)].count : 0;
    }

    int strobeCount (const ExperimentView& view, int species) noexcept
    {
        const auto* m = findMemory (view);
        return m != nullptr ? m->strobes[(size_t) PaulRoom::clampedSpecies (species)].count : 0;
    }
} // namespace paul_panel

namespace
{
    constexpr const char* paulIds[] { "paulDrive", "paulBias", "paulGateX", "paulGateY" };
}

// Recording hangs on the hook before the copy, because it needs the old and the new model side by
// side. The designators have to follow the order in which PanelRow declares its members.
const PanelRow paulPanel {
    .room = PaulRoom::index,
    .paint = &paul_panel::paint,
    .press = &paul_panel::press,
    .firstDragId = paul_panel::chartDrag,
    .lastDragId = paul_panel::aimDrag,
    .drag = &paul_panel::drag,
    .release = &paul_panel::release,
    .recordBeforeCopy = &paul_panel::recordBeforeCopy,
    .tooltip = &paul_panel::tooltip,
    .parameterIds = paulIds,
};
} // namespace kinetara
