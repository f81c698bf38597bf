/*
 * Draws a round trip at constant speed as a spacetime diagram beside the clocks of station and
 * ship, and lets the speed be set by dragging the turnaround. Painting has two layers: paintFixed
 * draws what depends on the panel's size and the leg's length T, and the header, diagram and clock
 * functions add what follows the room's time and speed. The layers line up because both take their
 * places from diagramArea, toScreen and ClockLayout. The mouse code uses the same mapping as the
 * painting, so the handles sit where their rings are drawn. The panel keeps no state of its own
 * beyond the grab offset of a drag.
 */
#include "experiment_view/panels/RelativityPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <bit>
#include <cmath>

namespace kinetara
{
namespace relativity_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = RelativityRoom;

        // Reach of a press around either marker. It is wider than the drawn ring, whose radius is
        // 7, so the markers are easier to hit.
        constexpr float handleRadius = 18.0f;
        constexpr float dashes[] { 4.0f, 5.0f };

        // Turns a line into the outline of its dashes, 4 long with gaps of 5, and fills that in
        // the context's current colour. The caller therefore sets the colour first.
        void strokeDashed (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
        {
            juce::Path line, dashed;
            line.startNewSubPath (from);
            line.lineTo (to);
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
            fillPathTightly (g, dashed);
        }

        constexpr float markerRing = 14.0f;   // diameter

        void ring (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour)
        {
            g.setColour (colour);
            drawEllipseTightly (g, centredSquare (centre, markerRing / 2.0f), 1.4f);
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = view.shownModel().section<Room>().parameters;
            const auto pointer = e.position;
            // The turnaround sits at the ship's distance after one leg, at time T. It is worked
            // out afresh on each press, since it moves with the speed.
            const auto handle = toScreen (b, p, Room::shipDistance (p, p.T), p.T);
            // The turnaround is tested first and the function returns even if the drag is refused,
            // so a press on it can't also restart the clocks in a diagram so small that the two
            // reaches overlap.
            if (pointer.getDistanceFrom (handle) <= handleRadius)
            {
                if (view.beginParameterDrag (turnaroundDrag, param::relativitySpeed))
                    view.dragState().dragGrab = pointer.x - handle.x;
                return;
            }
            if (pointer.getDistanceFrom (toScreen (b, p, 0.0, 0.0)) <= handleRadius)
                view.postRoomCommand (0);   // both clocks start together
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = view.shownModel().section<Room>().parameters;
            const float origin = toScreen (b, p, 0.0, 0.0).x;
            // The width in pixels that light would cover in one leg, which stands for a speed of
            // 1. It depends on the size and T but not on the speed, so the scale holds still
            // during the drag.
            const float span = diagramScale (b, p) * p.T;
            // Written as a negation so that NaN is caught along with zero: with T at 0 the scale
            // is infinite or NaN and so gives no usable span.
            if (! (span > 0.0f))
                return;
            // Only the horizontal place counts. In a panel of 1000 by 600 the span is about 207
            // pixels, so a handle centre 104 to the right of the origin gives a speed of about
            // 0.5. The limit of 0.95 keeps the speed below that of light, where the Lorentz factor
            // would be infinite.
            const float speed = (e.position.x - view.dragState().dragGrab - origin) / span;
            view.writeHeld (0, juce::jlimit (0.0f, 0.95f, speed));
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the departure marker to synchronize both clocks. Drag the turnaround horizontally to set the cruise speed.";
        }

        constexpr const char* parameterIds[] { "relativitySpeed" };

        void paintTitle (juce::Graphics& g, juce::Rectangle<float> b)
        {
            // The right-hand 169 of the heading, or less in a narrow panel, is kept for
            // paintHeader, which makes the same split. Change one and the other has to follow. The
            // left edge is a plain 21, as local bounds start at zero.
            const float u = juce::jmax (b.getWidth() - 42.0f, 0.0f), v = juce::jmin (u, 169.0f);
            const float E = juce::jmax (b.getHeight() - 32.0f, 0.0f);
            const float a = juce::jmin (E, 18.0f);
            drawFittedText (g, "SPECIAL RELATIVITY", { 21.0f, 16.0f, u - v, a }, Colours::violet, 11.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Relativity Clocks", { 21.0f, 16.0f + a, u - v, juce::jmin (E - a, 36.0f) }, Colours::ink, 26.0f,
                            true, juce::Justification::centredLeft);
        }

        void paintHeader (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room)
        {
            const float u = juce::jmax (b.getWidth() - 42.0f, 0.0f), v = juce::jmin (u, 169.0f);
            const float E = juce::jmax (b.getHeight() - 32.0f, 0.0f);
            const float bh = juce::jmin (E, 19.0f);
            // The phase and the speed change during a run, so they are drawn live and not with the
            // title in the fixed layer.
            drawFittedText (g, phaseText (room), { 21.0f + u - v, 16.0f, v, bh }, Colours::teal, 10.5f, true,
                            juce::Justification::centredRight);
            drawFittedText (g, "v/c  " + fixedNumber (room.parameters.beta, 3), { 21.0f + u - v, 16.0f + bh, v, juce::jmin (E - bh, 25.0f) },
                            Colours::gold, 17.0f, true, juce::Justification::centredRight);
        }

        // The diagram's names, box, grid and scales: they move only with the leg's length.
        void paintDiagramGrid (juce::Graphics& g, juce::Rectangle<float> b, const RelativityRoom::Parameters& p)
        {
            // Nothing but T may be read from the parameters here. paintFixed passes a set in which
            // that is the only value filled in.
            const double T = p.T;
            const auto D = diagramArea (b);
            const auto S = [&] (double x, double time) { return toScreen (b, p, x, time); };
            const auto O = S (0.0, 0.0);

            // The heading takes 46 % of the width and the two names share the rest 45 to 55. A
            // diagram 548 wide gives about 252, 133 and 163.
            const float m = juce::jmin (D.getWidth(), 0.46f * D.getWidth());
            const float n = juce::jmin (D.getWidth() - m, 0.45f * (D.getWidth() - m));
            const float labelY = D.getY() - 24.0f;
            drawFittedText (g, "STATION SPACETIME", { D.getX(), labelY, m, 18.0f }, Colours::violet, 11.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Station", { D.getX() + m, labelY, n, 18.0f }, Colours::teal, 10.5f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Ship", { D.getX() + m + n, labelY, D.getWidth() - m - n, 18.0f }, Colours::gold, 10.5f, false,
                            juce::Justification::centredLeft);

            g.setColour (juce::Colour (0xff131b2d));
            fillRoundedRectangleTightly (g, D, 8.0f);
            g.setColour (Colours::violet.withAlpha (0.16f));
            g.drawRoundedRectangle (D, 8.0f, 1.0f);

            // The time labels end clear of the ring around the departure, and give way to the
            // axis name over them.
            const float timeLabelWidth = juce::jlimit (0.0f, 28.0f, O.x - markerRing / 2.0f - 3.0f - (D.getX() - 4.0f));
            // The bottom of the letters of "t (s)": its box is 15 high and starts 1 above the
            // diagram, and the 9.5 font is centred in it. Time labels that would come within 2 of
            // this line are left out.
            const float axisNameBottom = D.getY() - 1.0f + (15.0f + 9.5f) / 2.0f;
            for (int i = 0; i <= 8; ++i)
            {
                // Eight steps cover the whole trip of 2T. The even ones are labelled: 0, half of
                // T, T, one and a half T, and 2T.
                const double time = 2.0 * T * i / 8.0;
                const float y = S (0.0, time).y;
                g.setColour (Colours::violet.withAlpha (0.09f));
                drawLineTightly (g, O.x, y, D.getRight(), y, 1.0f);
                if (i % 2 == 0 && y - 9.8f / 2.0f > axisNameBottom + 2.0f)
                    drawFittedText (g, fixedNumber (time, 1), { D.getX() - 4.0f, y - 8.0f, timeLabelWidth, 16.0f }, Colours::caption, 9.8f,
                                    false, juce::Justification::centredRight);
            }
            const juce::String axisName ("x (light-s)");
            const float axisRight = D.getX() + juce::jmax (D.getWidth() - 8.0f, 0.0f);
            // The distance labels share their row with the axis name, so its measured left end
            // limits how far they may run.
            const float axisNameLeft = axisRight - fittedTextFont (9.5f, false).getStringWidthFloat (axisName);
            for (int j = 1; j <= 5; ++j)
            {
                const double distance = 0.32 * T * j;
                const float x = S (distance, 0.0).x;
                const juce::String label (distance, 1);
                // Distances grow with j, so once one line leaves the box or its label would touch
                // the axis name, all later ones would too, and the loop can stop.
                if (x > D.getRight() - 5.0f || x + fittedTextFont (9.5f, false).getStringWidthFloat (label) / 2.0f + 4.0f > axisNameLeft)
                    break;
                g.setColour (Colours::violet.withAlpha (0.1f));
                drawLineTightly (g, x, D.getY() + 3.0f, x, O.y, 1.0f);
                drawFittedText (g, label, { x - 17.0f, O.y + 1.0f, 34.0f, 13.0f }, Colours::caption, 9.5f, false,
                                juce::Justification::centred);
            }
            drawFittedText (g, "t (s)", { D.getX() + 3.0f, D.getY() - 1.0f, D.getWidth(), 15.0f }, Colours::caption, 9.5f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, axisName, { D.getX(), D.getBottom() - 13.0f, juce::jmax (D.getWidth() - 8.0f, 0.0f), 13.0f },
                            Colours::caption, 9.5f, false, juce::Justification::centredRight);

            // The light cones and the station's worldline, under the ship's.
            const auto R = S (0.0, 2.0 * T);
            // The clip is required: the light lines run out to a distance of 2T, while the scale
            // guarantees a width of only 1.78T.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (D.toNearestInt());
            g.setColour (Colours::violet.withAlpha (0.26f));
            // Light from the departure, and below it light that arrives just at the reunion. Both
            // slope at 45 degrees because a second and a light-second have the same length on
            // screen. They cross at distance T and time T.
            strokeDashed (g, O, S (2.0 * T, 2.0 * T));
            strokeDashed (g, R, S (2.0 * T, 0.0));
            juce::Path station;
            station.startNewSubPath (O);
            station.lineTo (R);
            drawGlowStroke (g, station, Colours::teal);
        }

        void paintDiagram (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const double t = room.state.t, T = p.T;
            const auto D = diagramArea (b);
            const auto S = [&] (double x, double time) { return toScreen (b, p, x, time); };
            // Departure, turnaround and reunion. The first and last lie on the station's line at
            // distance 0, so the ship's path is a bent line between them.
            const auto O = S (0.0, 0.0), U = S (Room::shipDistance (p, T), T), R = S (0.0, 2.0 * T);

            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (D.toNearestInt());
                juce::Path ship;
                ship.startNewSubPath (O);
                ship.lineTo (U);
                ship.lineTo (R);
                drawGlowStroke (g, ship, Colours::gold);

                // The six latest pulses of the ship's clock; each dims once it has reached the station.
                const double interval = Room::lightClockPeriod (p) * Room::lorentzFactor (p);
                // The number of ticks sent so far. Before the first tick it is 0, and the loop,
                // which starts no lower than 1, doesn't run.
                const double latest = std::floor (t / interval);
                // With 7 ticks sent this runs over 2 to 7. Tick 0, the departure itself, is never
                // drawn.
                for (double k = juce::jmax (latest - 5.0, 1.0); k <= latest; k += 1.0)
                {
                    const double sent = k * interval;
                    const double from = Room::shipDistance (p, sent);
                    // Light covers one light-second per second, so distance travelled equals time
                    // elapsed. The cap stops the pulse at the station: one sent from 1.2
                    // light-seconds away has 0.7 left after half a second, and none from 1.2
                    // seconds on.
                    const double travelled = juce::jlimit (0.0, from, t - sent);
                    const auto end = S (from - travelled, sent + travelled);
                    // Full strength of 0.83 holds until the pulse arrives, then falls by 0.38 a
                    // second to a floor of 0.12, which it reaches after about 1.9 seconds.
                    const float alpha = (float) juce::jlimit (0.12, 0.83, 0.83 - 0.38 * juce::jmax (t - Room::signalArrivalTime (p, sent), 0.0));
                    g.setColour (Colours::violet.withAlpha (alpha));
                    drawLineTightly (g, { S (from, sent), end }, 1.4f);
                    fillEllipseTightly (g, centredSquare (end, 2.85f));
                }

                // The dashed line marks the station's present moment. Both dots lie on it, since
                // they share the time t and differ only in distance.
                const auto now = S (0.0, t);
                g.setColour (Colours::teal.withAlpha (0.24f));
                strokeDashed (g, now, { D.getRight(), now.y });
                drawGlowDot (g, now, Colours::teal, 4.1f);
                drawGlowDot (g, S (Room::shipDistance (p, t), t), Colours::gold, 4.0f);
            }

            // Drawn outside the clip, so a marker or name near the box's edge isn't cut. These two
            // rings are the spots that press tests.
            ring (g, U, Colours::gold.withAlpha (0.79f));
            ring (g, O, Colours::violet.withAlpha (0.71f));
            drawFittedText (g, "Turnaround", { U.x + 12.0f, U.y - 11.5f, 88.0f, 17.0f }, Colours::gold, 10.2f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Reunion", { R.x + 11.0f, R.y - 8.0f, 75.0f, 15.0f }, Colours::teal, 10.2f, false,
                            juce::Justification::centredLeft);
        }

        // The card of clock readouts and, under it, the box of the transverse light clock.
        struct ClockLayout
        {
            // Both layers build this from the same bounds, so the live readouts and light clock
            // fall inside the boxes painted beneath them.
            explicit ClockLayout (juce::Rectangle<float> b)
            {
                const auto D = diagramArea (b);
                const float W = b.getWidth();
                const float cardX = 0.6f * W + 4.0f;
                // The card ends 23 before the panel's right edge: at a width of 1000 it starts at
                // 604 and is 373 wide. The inner and outer limits keep the width from going
                // negative.
                const float cw = juce::jmax (juce::jmax (0.4f * W - 23.0f, 0.0f) - 4.0f, 0.0f);
                // The card takes at most 49 % of the diagram's height, and never more than 157;
                // the gap, the heading and the box divide what remains. With a diagram 448 high
                // the card gets 157 and the box 260, and its bottom is level with the diagram's.
                const float ch = juce::jmin (0.49f * D.getHeight(), 157.0f);
                card = { cardX, D.getY(), cw, ch };
                const float below = D.getHeight() - ch;
                const float g1 = juce::jmin (below, 10.0f), g2 = juce::jmin (below - g1, 21.0f);
                const float headingY = D.getY() + ch + g1;
                heading = { cardX, headingY, cw, g2 };
                box = { cardX, headingY + g2, cw, juce::jmax (D.getBottom() - headingY - g2, 0.0f) };
            }
            juce::Rectangle<float> card, heading, box;
        };

        void paintClockBoxes (juce::Graphics& g, const ClockLayout& layout)
        {
            g.setColour (juce::Colour (0xff161d30));
            fillRoundedRectangleTightly (g, layout.card, 8.0f);
            g.setColour (Colours::violet.withAlpha (0.19f));
            g.drawRoundedRectangle (layout.card, 8.0f, 1.0f);
            drawFittedText (g, "TRANSVERSE SHIP CLOCK", layout.heading, Colours::violet, 10.5f, true, juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff171f31));
            fillRoundedRectangleTightly (g, layout.box, 8.0f);
            g.setColour (Colours::violet.withAlpha (0.14f));
            g.drawRoundedRectangle (layout.box, 8.0f, 1.0f);
        }

        void paintClocks (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const double t = room.state.t;
            const double gamma = Room::lorentzFactor (p), tau = Room::travellerTime (p, t);
            const ClockLayout layout { b };
            const auto& card = layout.card;
            const auto& box = layout.box;
            const float cw = card.getWidth();

            auto column = card.reduced (10.0f, 7.0f);
            ReadoutRowStyle style;
            style.stacked = false;
            // Five is the number of entries in rows. Adding one means changing this divisor too,
            // or the rows no longer fill the card.
            style.rowHeight = column.getHeight() / 5.0f;
            style.captionFontHeight = 10.6f;
            style.valueFontHeight = 13.2f;
            style.captionShare = 0.56f;
            style.separator = Colours::violet.withAlpha (0.11f);
            const auto seconds = [] (double s) { return fixedNumber (s, 2) + " s"; };
            const ReadoutRow rows[] {
                { "Station clock", seconds (t), Colours::teal },
                { "Ship proper time", seconds (tau), Colours::gold },
                { "Clock difference", seconds (t - tau), Colours::ink },
                { "Lorentz factor", fixedNumber (gamma, 3), Colours::ink },
                { "Radio rate away / back",
                  fixedNumber (Room::dopplerFactor (p, false), 2) + "x / " + fixedNumber (Room::dopplerFactor (p, true), 2) + "x", Colours::violet },
            };
            drawReadoutCard (g, column, rows, style);

            // The ship's light clock as the station sees it: the photon runs a tilted path.
            const float q = juce::jmax (box.getHeight() - 26.0f, 0.0f), f = juce::jmin (q, 16.0f);
            const float captionY = box.getY() + 13.0f + q - f;
            const float s = juce::jmax (cw - 34.0f, 0.0f), left = box.getX() + 17.0f;
            const float beta = p.beta;
            // The mirrors' distance is the largest that lets the tilted path, 2 * gamma * beta
            // times as wide, fit with a margin of 0.55 of that distance, yet stay within 59 % of
            // the free height. At a speed of 0.6 the path is 1.5 times as wide as high. The 0.55
            // also keeps the divisor above zero for a ship at rest. The picture is sized by the
            // box; the gap parameter appears only as a number below.
            const float h = juce::jmin (s / (2.0f * (float) gamma * beta + 0.55f), 0.59f * (q - f));
            const float middle = (box.getY() + 13.0f + captionY) / 2.0f;
            const float yTop = middle - h / 2.0f, yBottom = middle + h / 2.0f;
            g.setColour (Colours::gold.withAlpha (0.28f));
            drawLineTightly (g, left, yTop, left + s, yTop, 1.4f);
            drawLineTightly (g, left, yBottom, left + s, yBottom, 1.4f);

            const float cx = left + s / 2.0f;
            // How far the ship moves while the photon crosses once, in the station's frame: gamma
            // * beta times the mirrors' distance. The sign turns after T, so on the way back the
            // path runs from right to left. At zero speed it is 0 and the photon bounces straight
            // up and down.
            const float o = (float) gamma * beta * h * (t > p.T ? -1.0f : 1.0f);
            juce::Path light;
            light.startNewSubPath (cx - o, yBottom);
            light.lineTo (cx, yTop);
            light.lineTo (cx + o, yBottom);
            drawGlowStroke (g, light, Colours::gold);

            // The photon runs on the ship's proper time, not the station's. The first half of a
            // tick climbs from the lower mirror to the upper, the second comes down: a phase of
            // 0.25 is halfway up and 0.75 halfway down.
            const float phase = (float) fractionalPart (tau / Room::lightClockPeriod (p)), f2 = 2.0f * phase;
            const juce::Point<float> photon = phase < 0.5f ? juce::Point<float> { cx - o + o * f2, yBottom + (yTop - yBottom) * f2 }
                                                           : juce::Point<float> { cx + o * (f2 - 1.0f), yTop + (yBottom - yTop) * (f2 - 1.0f) };
            drawGlowDot (g, photon, Colours::violet, 4.1f);

            drawFittedText (g, "One inertial leg", { left, captionY, s, f }, Colours::caption, 10.2f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, fixedNumber (p.gap, 2) + " light-s gap", { left, captionY, s, f }, Colours::gold, 10.2f, false,
                            juce::Justification::centredRight);
        }
        // What only the size and the leg's length (the variant's bits) move: the title, the
        // diagram's grid, the cards' boxes and the footer.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int legBits)
        {
            // Other fields keep whatever a new Parameters holds, so code called from here must
            // depend on T alone. Anything else that should alter this layer has to be made part of
            // the variant.
            RelativityRoom::Parameters p;
            p.T = std::bit_cast<float> (legBits);
            paintTitle (g, b);
            paintDiagramGrid (g, b, p);
            paintClockBoxes (g, ClockLayout { b });

            const float W = b.getWidth(), H = b.getHeight();
            const float u = juce::jmax (W - 42.0f, 0.0f);
            const float z = juce::jmin (juce::jmax (H - 24.0f, 0.0f), 18.0f);
            // Both notes use this one rectangle, one set to its left and one to its right. In a
            // panel 600 high it runs from 570 to 588.
            const juce::Rectangle<float> footer { 21.0f, 12.0f + juce::jmax (H - 24.0f, 0.0f) - z, u, z };
            drawFittedText (g, "Drag the turnaround to change cruise speed", footer, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Ideal instantaneous turn", footer, Colours::caption, 10.5f, false, juce::Justification::centredRight);
        }
    } // namespace

    juce::Rectangle<float> diagramArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight();
        // Leaves 104 above for the heading and the names, and 48 below for the footer. A panel of
        // 1000 by 600 gives 548 by 448 at (33, 104), and a very small one gives an empty area, not
        // a negative one.
        return { 33.0f, 104.0f, juce::jmax (juce::jmax (0.59f * W - 33.0f, 0.0f) - 9.0f, 0.0f), juce::jmax (H - 104.0f - 48.0f, 0.0f) };
    }

    float diagramScale (juce::Rectangle<float> b, const RelativityRoom::Parameters& p) noexcept
    {
        const auto D = diagramArea (b);
        // One scale serves both axes, the smaller of the two that fit 1.78T across and 2.16T up,
        // so the round trip of 2T has some headroom. With T at 5 and an area of 548 by 448 the
        // height decides, at about 41.5 pixels a second. T must not be 0, as it divides.
        return juce::jmin (D.getWidth() / (1.78f * p.T), D.getHeight() / (2.16f * p.T));
    }

    juce::Point<float> toScreen (juce::Rectangle<float> b, const RelativityRoom::Parameters& p, double x, double t) noexcept
    {
        const auto D = diagramArea (b);
        const double k = diagramScale (b, p);
        // The origin sits 28 in from the left, which makes room for the time labels, and 13 above
        // the bottom, for the distance labels. Time runs upwards, so it is subtracted from the
        // screen's y. Points aren't clamped, which is why the callers clip.
        return { (float) (D.getX() + 28.0 + k * x), (float) (D.getBottom() - 13.0 - k * t) };
    }

    juce::String phaseText (const RoomSection<RelativityRoom>& room)
    {
        const double t = room.state.t, T = room.parameters.T;
        // Time is tested before the running flag, so a completed trip reads as reunited whether or
        // not the flag is still set. The small tolerance accepts a time that rounding left just
        // short of 2T.
        if (t >= 2.0 * T - 1e-9)
            return "REUNITED";
        if (room.state.running != 0)
            return t > T ? "RETURN LEG" : "OUTBOUND";
        return "AT THE STATION";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        // The time argument is unnamed because the panel animates from the room's own t, so the
        // same model and size give the same picture.
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const float W = b.getWidth(), H = b.getHeight();
        // The leg's length, a rare change, moves the grid's labels: its bits tell the fixed layer's looks apart.
        view.drawFrame (g, { juce::Colour (0xff232c46), juce::Colour (0xff0e1320), { W / 2.0f, H / 2.0f - 22.0f }, b.getBottomLeft(),
                             Colours::violet.withAlpha (0.24f), 0.6f, &paintFixed, std::bit_cast<int> (room.parameters.T) });
        // These follow drawFrame because they go on top of its backdrop and fixed layer.
        paintHeader (g, b, room);
        paintDiagram (g, b, room);
        paintClocks (g, b, room);
    }
} // namespace relativity_panel

// One drag exists, so the first and last ids are the same. No recordAfterCopy is given, as paint
// works everything out from the model and there is nothing to store between updates.
const PanelRow relativityPanel {
    .room = RelativityRoom::index,
    .paint = &relativity_panel::paint,
    .press = &relativity_panel::press,
    .firstDragId = relativity_panel::turnaroundDrag,
    .lastDragId = relativity_panel::turnaroundDrag,
    .drag = &relativity_panel::drag,
    .tooltip = &relativity_panel::tooltip,
    .parameterIds = relativity_panel::parameterIds,
};
} // namespace kinetara
