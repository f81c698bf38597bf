/*
 * Draws the two-cylinder heat engine room and turns mouse drags on its flywheel into crank
 * commands or gate parameter writes. Layout is derived afresh from the panel's bounds by the same
 * functions in painting and in pointer handling, so what is drawn and what can be grabbed stay in
 * step. A press picks the drag kind, follow() then acts on that stored kind for the press and the
 * later moves, and finish() releases the crank. Painting lays moving parts over a size-only layer,
 * and the pressure loop is reused from a cached picture in the panel's memory when that picture
 * still matches.
 */
#include "experiment_view/panels/StirlingPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <tuple>

namespace kinetara
{
namespace stirling_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = StirlingRoom;

        const juce::Colour accent { 0xffefcb91 }, coldColour { 0xff80d9eb }, hotColour { 0xfff0a275 }, steel { 0xff8995a2 };
        const juce::Colour frameGlow { 0xff312328 }, frameGround { 0xff11141e }, regenerator { 0xff221e22 }, body { 0xff161820 };
        const juce::Colour rodShadow { 0xff0c1018 }, wheelShadow { 0xff110d16 }, wheelLight { 0xff4d3d40 }, wheelDark { 0xff181921 };
        const juce::Colour plotGround { 0xff121720 };


        // Angles are in radians, zero at the top and growing clockwise: the sine goes to x and the
        // negated cosine to y because screen y grows downward. An angle of pi / 2 therefore gives
        // the point directly right of the centre. Ticks, pins and the gate share this convention.
        juce::Point<float> onCircle (juce::Point<float> centre, float radius, double angle) noexcept
        {
            return centre + juce::Point<float> ((float) std::sin (angle), (float) -std::cos (angle)) * radius;
        }

        // The drag: the crank follows the pointer's direction by commands, the gate by its parameter.
        void follow (ExperimentView& view, juce::Point<float> at)
        {
            // The wheel is measured again on each call, so a resize during a drag is followed.
            // Within 4 pixels of the centre the direction would swing wildly on a tiny movement,
            // so the last value is left standing.
            const auto wheel = flywheelArea (sceneArea (view.getLocalBounds().toFloat()));
            if (at.getDistanceFrom (wheel.getCentre()) < 4.0f)
                return;
            const double turn = turnAt (wheel, at);
            // The drag id must already be set when this runs, since it alone decides between crank
            // and gate. The crank takes the turn as a fraction, the gate takes degrees: 0.25
            // becomes 90. The cap keeps a fraction just under one, such as 0.99999, from being
            // written as a gate of practically 360.
            if (view.dragState().dragId == crankDrag)
                view.postRoomCommand (48, { (float) turn, 0.0f });
            else
                view.writeHeld (0, juce::jmin ((float) turn * 360.0f, 359.9f));
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e) { follow (view, e.position); }

        // The grab zone ends 15 pixels outside the rim, which takes in the gate marker 9 pixels
        // outside it. The marker's own 13 pixel reach also extends 4 pixels inside the rim, and
        // there it wins over the crank.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto wheel = flywheelArea (sceneArea (view.getLocalBounds().toFloat()));
            const auto c = wheel.getCentre();
            const float r0 = wheel.getWidth() / 2.0f;
            if (e.position.getDistanceFrom (c) > r0 + 15.0f)
                return;
            const bool onTab = e.position.getDistanceFrom (gateMarker (wheel, view.shownModel().section<Room>().parameters.gate)) < 13.0f;
            if (e.mods.isRightButtonDown() || onTab)
            {
                // When the parameter drag is refused, the press ends here with neither the cursor
                // nor the gate changed.
                if (! view.beginParameterDrag (gateDrag, param::stirlingGate))
                    return;
            }
            else
            {
                view.beginViewDrag (crankDrag);
            }
            view.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            // Following at once makes a plain click act without waiting for a move. It has to come
            // after the drag has begun, because follow() reads the drag id.
            follow (view, e.position);
        }

        // However the crank's drag ends, the flywheel is let go.
        void finish (ExperimentView& view)
        {
            // Only the crank needs a closing command; a gate drag has nothing to let go and posts
            // none.
            if (view.dragState().dragId == crankDrag)
                view.postRoomCommand (49);
        }

        // The memory the paint keeps its picture in.
        void recordBeforeCopy (ExperimentView& view, const LabModel&) { view.panelMemory<Memory>(); }

        const char* tooltip (const LabModel&)
        {
            return "Drag inside the flywheel to turn both pistons. Drag the outer gate marker or right-drag the flywheel to move the optical gate.";
        }

        constexpr const char* parameterIds[] { "stirlingGate" };

        juce::String generalNumber (double v)
        {
            // Six significant digits without trailing zeros: 300.0 reads "300" and 293.15 reads
            // "293.15". The longest such text, sign and exponent included, fits well within the 32
            // bytes.
            char text[32];
            std::snprintf (text, sizeof (text), "%.6g", v);
            return text;
        }

        // The order here is the order of the values and colours arrays in paint(), which are
        // matched by index. A new caption needs an entry at the same place in both, as
        // readoutCount is taken from this list and bounds their loop.
        constexpr const char* readoutCaptions[] { "NET CYCLE WORK", "HOT / COLD WORK", "POWER AT 1X",    "LIVE PRESSURE",
                                                  "HOT-SIDE GAS",   "REGEN. MEAN TEMP.", "CRANK / TURNS" };
        constexpr int readoutCount = (int) std::size (readoutCaptions);

        // The column's rows, top down.
        std::array<ReadoutBox, readoutCount> readoutBoxes (juce::Rectangle<float> b, juce::Rectangle<float> S)
        {
            // Captions come from the size-only layer and values from paint(), and both take their
            // boxes from here, so they cannot drift apart.
            return readoutRows<readoutCount> ({ S.getRight() + 17.0f, S.getY() + 2.0f, juce::jmax (b.getWidth() - 48.0f, 0.0f),
                                                juce::jmax (b.getHeight() - 48.0f, 0.0f) }, 42.0f);
        }

        // Where the cylinders, the duct and the loop's plot sit: all from the panel's bounds.
        struct Layout
        {
            // Members are initialised in the order they are declared, whatever the constructor's
            // list says. S has to stay first, bt before pt, bh before ph, and pt and ph before pb,
            // or a later value would be computed from an unset one.
            juce::Rectangle<float> S, wheel;
            float ct, ch, cx0, cx1, dt;
            float bt, bh, px, pw, pt, ph, pb;

            // Traced for a panel of 1000 by 700 at the origin: S is 745 wide from x 24 and ends at
            // y 399.5, the cylinder centres fall at 199.1 and 593.9, mirrored about its middle,
            // and the loop's card runs from y 407.5 to 660. Its plot is inset to y 439.5 to 634,
            // leaving room for the header above and the volume labels below.
            explicit Layout (juce::Rectangle<float> b)
                : S (sceneArea (b)), wheel (flywheelArea (S)), ct (S.getY() + 37.0f),
                  ch (0.54f * juce::jmax (juce::jmax (S.getHeight() - 7.0f, 0.0f) - 3.0f, 0.0f)), cx0 (S.getX() + 0.235f * S.getWidth()),
                  cx1 (S.getX() + S.getWidth() - 0.235f * S.getWidth()), dt (S.getY() + 46.0f), bt (S.getBottom() + 8.0f),
                  bh (b.getBottom() - S.getBottom() - 48.0f), px (S.getX() + 45.0f), pw (juce::jmax (juce::jmax (S.getWidth() - 45.0f, 0.0f) - 19.0f, 0.0f)),
                  pt (bt + 32.0f), ph (juce::jmax (juce::jmax (bh - 32.0f, 0.0f) - 26.0f, 0.0f)), pb (pt + ph)
            {
            }
        };

        // Nothing here depends on the crank angle, which is what allows the wheel to be part of
        // the size-only layer; the moving pins are drawn over it later.
        void drawFlywheel (juce::Graphics& g, juce::Rectangle<float> wheel)
        {
            const float r = wheel.getWidth() / 2.0f;
            const auto c = wheel.getCentre();
            g.setColour (wheelShadow.withAlpha (0.62f));
            fillEllipseTightly (g, wheel.expanded (4.0f));
            g.setGradientFill (juce::ColourGradient (wheelLight, wheel.getTopLeft(), wheelDark, wheel.getBottomRight(), false));
            fillEllipseTightly (g, wheel);
            g.setColour (accent.withAlpha (0.74f));
            drawEllipseTightly (g, wheel, 1.7f);
            g.setColour (accent.withAlpha (0.26f));
            drawEllipseTightly (g, centredSquare (c, juce::jmax (2.0f * r - 18.0f, 0.0f) / 2.0f), 0.8f);
            for (int i = 0; i < 24; ++i)
            {
                // The 24 ticks stand 15 degrees apart, and every sixth, at the quarter turns,
                // reaches 10 pixels inward instead of 4.
                const double angle = i * juce::MathConstants<double>::pi / 12.0;
                const float from = i % 6 == 0 ? r - 11.0f : r - 5.0f;
                drawLineTightly (g, { onCircle (c, from, angle), onCircle (c, r - 1.0f, angle) }, 1.0f);
            }
        }

        struct Side
        {
            juce::Colour colour;
            float centre;
            float stroke, temperature;
            double volume;
            juce::Point<float> pin;
        };

        void drawCylinder (juce::Graphics& g, juce::Rectangle<float> S, float ct, float ch, const Side& side, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            // The width grows with the square root of the stroke, so large engines do not crowd
            // the scene: at 300 it is 0.169 of the scene's width, at 1200 only 0.242. It does not
            // fall below 42 pixels.
            const float L = juce::jmax ((0.073f * std::sqrt (side.stroke / 300.0f) + 0.096f) * S.getWidth(), 42.0f), M = side.centre - L / 2.0f;
            // k is the piston's travel from 0 to 1, found by taking the clearance share off the
            // volume. With a stroke of 300, a clearance of 0.05 and a volume of 165, it is 0.55 -
            // 0.05 = 0.5.
            const float k = juce::jlimit (0.0f, 1.0f, (float) (side.volume / side.stroke) - p.clearance);
            // pc is the piston's middle and tp its top. In a cylinder taller than 36 pixels the
            // top starts 13 pixels below the cylinder's, and at full travel the piston's lower
            // edge stops 11 pixels above the bottom, so it stays inside.
            const float pc = S.getY() + 56.0f + (ch - 36.0f) * k, tp = pc - 6.0f;

            // The rod goes down first so that the cylinder's body, painted next, hides the part
            // inside it. The wide dark line gives the narrower coloured one an edge.
            g.setColour (rodShadow);
            drawLineTightly (g, { { side.centre, pc + 6.0f }, side.pin }, 8.0f);
            g.setColour (side.colour.withAlpha (0.57f));
            drawLineTightly (g, { { side.centre, pc + 6.0f }, side.pin }, 4.0f);

            const juce::Rectangle<float> cylinder { M, ct, L, ch };
            g.setColour (body);
            fillRoundedRectangleTightly (g, cylinder, 8.0f);
            // The gas reaches one pixel under the piston's top edge, so no gap shows between them
            // as the piston moves by fractions of a pixel.
            const float top = juce::jmin (tp + 1.0f, ct + 4.0f);
            const juce::Rectangle<float> gas { M + 4.0f, top, juce::jmax (L - 8.0f, 0.0f), juce::jmax (tp + 1.0f - (ct + 4.0f), 0.0f) };
            // Gas brightness follows pressure as a share of the cycle's peak: half the peak gives
            // 0.36 + 0.22 = 0.58. The floor of 1 avoids dividing by zero, and the finite test is
            // needed because a clamp alone lets a NaN through.
            const double full = room.view.pressure / juce::jmax (p.cycle.maxPressure, 1.0);
            const float strength = 0.36f + 0.44f * (float) juce::jlimit (0.0, 1.0, std::isfinite (full) ? full : 0.0);
            g.setGradientFill (juce::ColourGradient (side.colour.withAlpha (strength), gas.getX(), gas.getY(), side.colour.withAlpha (0.12f), gas.getX(),
                                                     gas.getBottom(), false));
            fillRoundedRectangleTightly (g, gas, 4.0f);
            g.setColour (side.colour.withAlpha (0.68f));
            g.drawRoundedRectangle (cylinder, 8.0f, 1.3f);

            const juce::Rectangle<float> piston { side.centre - (L - 10.0f) / 2.0f, tp, L - 10.0f, 12.0f };
            g.setGradientFill (juce::ColourGradient (Colours::ink, piston.getX(), piston.getY(), steel.darker (0.45f), piston.getX(), piston.getBottom(), false));
            fillRoundedRectangleTightly (g, piston, 4.5f);
            g.setColour (side.colour.withAlpha (0.9f));
            g.drawRoundedRectangle (piston, 4.5f, 1.0f);
            drawGlowDot (g, side.pin, side.colour, 4.0f);

            drawFittedText (g, generalNumber (side.temperature) + " K", { side.centre - 63.0f, ct + ch + 7.0f, 126.0f, 18.0f }, Colours::ink, 13.0f, true,
                            juce::Justification::centred);
        }

        void drawLoopGrid (juce::Graphics& g, const Layout& at)
        {
            // Drawn twice over: in the size-only layer, where it shows even without a loop, and
            // again in the cached picture, whose opaque ground covers the first one.
            g.setColour (Colours::caption.withAlpha (0.19f));
            for (int i = 0; i <= 4; ++i)
            {
                const float f = (float) i / 4.0f, x = at.px + f * at.pw, y = at.pb - f * at.ph;
                drawLineTightly (g, x, at.pt, x, at.pb, 1.0f);
                drawLineTightly (g, at.px, y, at.px + at.pw, y, 1.0f);
            }
        }

        struct LoopPoints
        {
            std::array<juce::Point<float>, Memory::loopPoints> at;
            std::array<bool, Memory::loopPoints> expanding;   // of the piece that ends at the point
        };

        void strokeLoop (juce::Graphics& g, const Layout& at, const LoopPoints& loop)
        {
            juce::Path area, expansion, compression;
            area.startNewSubPath (loop.at[0]);
            for (size_t k = 1; k < loop.at.size(); ++k)
            {
                // Each piece is a separate two-point subpath, so a path can hold scattered pieces
                // with no stray line joining them, and each colour's glow is stroked in one go.
                // The flag of point k colours the piece from k - 1 to k, so the flag of point 0
                // colours nothing.
                area.lineTo (loop.at[k]);
                auto& part = loop.expanding[k] ? expansion : compression;
                part.startNewSubPath (loop.at[k - 1]);
                part.lineTo (loop.at[k]);
            }
            area.closeSubPath();
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.24f), at.px, at.pt, hotColour.withAlpha (0.038f), at.px, at.pb, false));
            fillPathTightly (g, area);
            drawGlowStroke (g, compression, coldColour);
            drawGlowStroke (g, expansion, hotColour);
        }

        // The loop's fill and glowing strokes cost a third of a frame and change only with the
        // cycle: over the plot's opaque ground and grid they are kept as a picture of the plot's
        // pixels while the glow stays inside it.
        void drawKeptLoop (juce::Graphics& g, const Memory* memory, const Layout& at, const LoopPoints& loop)
        {
            // Two extra pixels take in the grid lines on the plot's edges, and whole-pixel bounds
            // let the picture be copied without resampling.
            const auto area = juce::Rectangle<float> { at.px, at.pt, at.pw, at.ph }.expanded (2.0f).getSmallestIntegerContainer();
            juce::Rectangle<float> reach (loop.at[0], loop.at[0]);
            for (const auto point : loop.at)
                reach = reach.getUnion ({ point, point });
            // The cached picture is made at one pixel per unit, so scaled displays and vector
            // output are drawn directly to stay sharp. So is a loop that comes within 8 pixels of
            // the picture's edge, where its glow would be cut off.
            if (memory == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty()
                || ! area.toFloat().contains (reach.expanded (8.0f)))
            {
                strokeLoop (g, at, loop);
                return;
            }
            // The key holds everything the picture depends on: four plot measures, then x, y and
            // the expansion flag of each point. If the grid or the strokes come to use another
            // varying value, it must be added here, or an outdated picture would be shown.
            std::array<float, std::tuple_size_v<decltype (memory->loopKey)>> key {};
            key[0] = at.px, key[1] = at.pt, key[2] = at.pw, key[3] = at.ph;
            for (size_t k = 0; k < loop.at.size(); ++k)
            {
                key[4 + 3 * k] = loop.at[k].x;
                key[5 + 3 * k] = loop.at[k].y;
                key[6 + 3 * k] = loop.expanding[k] ? 1.0f : 0.0f;
            }
            auto& picture = memory->loop;
            if (picture.getBounds() != area.withZeroOrigin() || key != memory->loopKey)
            {
                // The image is replaced only when its size changes; otherwise the old one is
                // painted over. It has no alpha and starts uncleared, so the fill below must cover
                // it completely before anything else is drawn.
                if (picture.getBounds() != area.withZeroOrigin())
                    picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
                juce::Graphics cache (picture);
                cache.fillAll (plotGround);
                // The shift lets the drawing functions keep using panel coordinates: the area's
                // top left corner lands on the picture's origin.
                cache.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
                drawLoopGrid (cache, at);
                strokeLoop (cache, at, loop);
                memory->loopKey = key;
            }
            g.drawImageAt (picture, area.getX(), area.getY());
        }

        void drawLoop (juce::Graphics& g, const Memory* memory, const Layout& at, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& c = p.cycle;
            const auto& live = room.view;
            const auto S = at.S;
            const float px = at.px, pw = at.pw, ph = at.ph, pb = at.pb;
            const double theta = 2.0 * juce::MathConstants<double>::pi * room.state.crankPhase;
            // Taking the two swinging cosine parts off the live total leaves the volume the cycle
            // swings about, so the axis stands still as the crank turns. With a total of 500, both
            // half sweeps at 100, theta 0 and a lead of 90 degrees, it is 500 - (0 + 100) = 400.
            const double vm = live.totalVolume - (std::cos (theta + c.phaseLead) * c.halfHotSwept + std::cos (theta) * c.halfColdSwept);
            // The windows are a little wider than the loop, which keeps its glow off the edges.
            // Pressures of 100 to 600 give q = 40, so the axis runs from 60 to 640. The minimum of
            // 1.5 keeps both divisors above zero when the cycle is flat.
            const double u = juce::jmax (1.09 * c.volumeAmplitude, 1.5);
            const double q = juce::jmax (0.08 * (c.maxPressure - c.minPressure), 1.5);
            const double low = c.minPressure - q, span = c.maxPressure + q - low;
            const auto toScreen = [&] (double V, double pressure)
            {
                return juce::Point<float> ((float) (px + (V - (vm - u)) / (2.0 * u) * pw), (float) (pb - (pressure - low) / span * ph));
            };

            // The labels use the same five fractions as the grid lines. They depend on the cycle
            // as well as the size, so they are drawn each time. The finite test comes before the
            // rounding because a NaN has no integer value.
            for (int i = 0; i <= 4; ++i)
            {
                const float f = (float) i / 4.0f, x = px + f * pw, y = pb - f * ph;
                const double volume = (vm - u) + 2.0 * u * f, pressure = (low + span * f) / 100.0;
                if (std::isfinite (volume))
                    drawFittedText (g, juce::String (juce::roundToInt (volume)), { x - 18.0f, pb + 3.0f, 36.0f, 14.0f }, Colours::caption, 9.5f, false,
                                    juce::Justification::centred);
                if (std::isfinite (pressure))
                    drawFittedText (g, fixedNumber (pressure, 1), { S.getX() + 4.0f, y - 7.0f, 36.0f, 14.0f }, Colours::caption, 9.5f, false,
                                    juce::Justification::centredRight);
            }

            // A model whose cycle was never made, or any point that is not a number, draws no loop.
            LoopPoints loop;
            for (int k = 0; k < Memory::loopPoints; ++k)
            {
                const auto s = Room::cycleStateAt (p, c, k / 180.0);
                loop.at[(size_t) k] = toScreen (s.totalVolume, s.pressure);
                // The sum of both rates is the change of the total volume: with one side at -3 and
                // the other at 5 the gas as a whole expands, and the piece is drawn hot.
                loop.expanding[(size_t) k] = s.compressionRate + s.expansionRate > 0.0;
                // Leaving here also skips the live dot; the axis labels are already drawn by then.
                if (! (std::isfinite (loop.at[(size_t) k].x) && std::isfinite (loop.at[(size_t) k].y)) || c.G <= 0.0)
                    return;
            }
            drawKeptLoop (g, memory, at, loop);
            // The dot moves with the crank, so it is drawn over the loop and kept out of the
            // cached picture, which would otherwise be rebuilt for each movement.
            const auto dot = toScreen (live.totalVolume, live.pressure);
            if (std::isfinite (dot.x) && std::isfinite (dot.y))
                drawGlowDot (g, dot, Colours::ink, 4.5f);
        }

        // What depends only on the size: the titles, the duct, the flywheel, the cylinders' names,
        // the loop's ground and grid, the column's captions and the footer.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const Layout at (b);
            const auto S = at.S;
            const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // On a low panel the title gets its height first and the subtitle takes what is left:
            // a height of 40 leaves a band of 14, all of it for the title.
            const float band = juce::jlimit (0.0f, 44.0f, b.getHeight() - 26.0f), t = juce::jmin (21.0f, band);
            drawFittedText (g, "STIRLING ENGINE", { b.getX() + 24.0f, b.getY() + 13.0f, inner, t }, accent, 13.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Alpha configuration  /  Schmidt isothermal cycle", { b.getX() + 24.0f, b.getY() + 13.0f + t, inner, band - t },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            // The duct runs between the cylinders' centre lines; its ends disappear when paint()
            // draws the cylinders over them.
            const juce::Rectangle<float> duct { at.cx0, at.dt, at.cx1 - at.cx0, 22.0f };
            g.setGradientFill (juce::ColourGradient (coldColour.withAlpha (0.33f), duct.getX(), duct.getY(), hotColour.withAlpha (0.44f), duct.getRight(),
                                                     duct.getY(), false));
            fillRoundedRectangleTightly (g, duct, 7.0f);
            g.setColour (accent.withAlpha (0.33f));
            g.drawRoundedRectangle (duct, 7.0f, 1.0f);
            // This must equal the rt in paint(), where the regenerator is drawn, for the label to
            // keep its 5.5 pixel gap above it.
            const float rt = at.dt - 1.5f;
            drawFittedText (g, "REGENERATOR", { (at.cx0 + at.cx1) / 2.0f - 72.5f, rt - 23.5f, 145.0f, 18.0f }, Colours::caption, 9.5f, true,
                            juce::Justification::centred);
            drawFlywheel (g, at.wheel);
            for (const auto& [centre, colour, name] : { std::tuple { at.cx0, coldColour, "COMPRESSION" }, std::tuple { at.cx1, hotColour, "EXPANSION" } })
                drawFittedText (g, name, { centre - 63.0f, S.getY() + 12.0f, 126.0f, 16.0f }, colour, 10.0f, true, juce::Justification::centred);

            // The same colour fills the cached loop picture, so the picture's edges do not show
            // against this card.
            g.setColour (plotGround);
            fillRoundedRectangleTightly (g, { S.getX(), at.bt, S.getWidth(), at.bh }, 10.0f);
            const juce::Rectangle<float> header { S.getX() + 12.0f, at.bt + 8.0f, juce::jmax (S.getWidth() - 24.0f, 0.0f),
                                                  juce::jmin (juce::jmax (at.bh - 16.0f, 0.0f), 18.0f) };
            drawFittedText (g, "PRESSURE / VOLUME LOOP", header, Colours::caption, 10.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "bar  /  cc", header, Colours::caption, 10.0f, false, juce::Justification::centredRight);
            drawLoopGrid (g, at);

            const auto boxes = readoutBoxes (b, S);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, readoutCaptions[i], boxes[(size_t) i].caption, Colours::caption, 10.0f, true, juce::Justification::centredLeft);

            const float e = juce::jmax (b.getHeight() - 16.0f, 0.0f);
            drawFittedText (g, "Drag the flywheel to turn the pistons  /  Drag the outer marker to place the optical gate",
                            { b.getX() + 24.0f, b.getY() + 8.0f + e - juce::jmin (e, 18.0f), inner, juce::jmin (e, 18.0f) }, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        // The readout column takes 24.5% of the inner width, held between 142 and 207. A panel
        // 1000 wide has 952 inside, whose share of 233 is cut to 207, leaving 745 for the scene.
        // The inner minimum stops a very narrow panel from giving a negative width.
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float k = juce::jlimit (142.0f, 207.0f, 0.245f * iw);
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.57f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 28.0f, 0.0f) };
    }

    juce::Rectangle<float> flywheelArea (juce::Rectangle<float> scene) noexcept
    {
        // The tighter of the two limits sets the radius: a scene of 745 by 329.5 allows 90.1 by
        // width but 81.1 by height, so it is 81.1. The wheel rests 18 pixels above the scene's
        // bottom.
        const float r = juce::jmin (0.246f * scene.getHeight(), 0.121f * scene.getWidth());
        return { scene.getCentreX() - r, scene.getBottom() - 18.0f - 2.0f * r, 2.0f * r, 2.0f * r };
    }

    juce::Point<float> gateMarker (juce::Rectangle<float> flywheel, float gateDegrees) noexcept
    {
        // Painting and the press test both take the marker from here, so its grab spot moves with
        // it.
        return onCircle (flywheel.getCentre(), flywheel.getWidth() / 2.0f + 9.0f, juce::degreesToRadians ((double) gateDegrees));
    }

    juce::Rectangle<float> gateLabelBox (juce::Rectangle<float> flywheel, float gateDegrees)
    {
        // Outward from the marker, so that neither the rim nor the gate line runs through it.
        const auto c = flywheel.getCentre(), marker = gateMarker (flywheel, gateDegrees);
        // The marker lies at the radius plus 9 from the centre, so this division yields a
        // direction of length one.
        return boxBeyond (marker, (marker - c) / juce::jmax (marker.getDistanceFrom (c), 1.0f), 7.0f, fittedTextSize ("GATE", 9.0f, true));
    }

    double turnAt (juce::Rectangle<float> flywheel, juce::Point<float> at) noexcept
    {
        return vectorToTurnFraction (at - flywheel.getCentre());
    }

    double shownNetWork (const StirlingRoom::Cycle& cycle) noexcept
    {
        // Work that would print as zero at three decimals becomes exactly zero. Otherwise -0.0003
        // could read "-0.000" and would switch the readout to the cold colour.
        const double n = cycle.netWork();
        return std::abs (n) < 5e-4 ? 0.0 : n;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto& c = p.cycle;
        const auto b = view.getLocalBounds().toFloat();
        const Layout at (b);
        const auto S = at.S;
        const auto wheel = at.wheel;
        const auto centre = wheel.getCentre();
        const float r = wheel.getWidth() / 2.0f;

        // This comes first because everything after it is painted on top of the frame and the
        // size-only layer.
        view.drawFrame (g, { frameGlow, frameGround, S.getCentre(), b.getBottomRight(), accent.withAlpha (0.2f), 0.5f, &paintFixed });

        // The width shows the dead volume within limits: in a scene 745 wide, a dead volume of 200
        // gives 32 + 74.5 = 106.5 pixels, and 800 would give 202.5 but is held at 193.7. Because
        // it varies with a parameter, it is drawn here and not with the duct.
        const float rw = juce::jmin (juce::jmax (0.16f * p.deadVolume + 0.1f * S.getWidth(), 25.0f), juce::jmax (0.26f * S.getWidth(), 25.0f));
        const float rt = at.dt - 1.5f, left = (at.cx0 + at.cx1) / 2.0f - rw / 2.0f;
        const juce::Rectangle<float> regen { left, rt, rw, 25.0f };
        g.setColour (regenerator);
        fillRoundedRectangleTightly (g, regen, 5.0f);
        g.setColour (accent.withAlpha (0.67f));
        g.drawRoundedRectangle (regen, 5.0f, 1.2f);
        for (float x = left + 5.0f; x < left + rw - 2.0f; x += 5.0f)
            drawLineTightly (g, x, rt + 21.0f, x + 2.5f, rt + 4.0f, 0.8f);

        const double theta = 2.0 * juce::MathConstants<double>::pi * room.state.crankPhase;
        // The hot pin runs ahead of the cold one by the phase lead, the same angles drawLoop()
        // uses for the volumes. The pin radii are fixed shares of the wheel and do not follow the
        // strokes.
        const Side sides[] {
            { coldColour, at.cx0, p.coldStroke, p.cold, room.view.compressionVolume, onCircle (centre, 0.67f * r, theta) },
            { hotColour, at.cx1, p.hotStroke, p.hot, room.view.expansionVolume, onCircle (centre, 0.53f * r, theta + c.phaseLead) },
        };
        for (const auto& side : sides)
            drawCylinder (g, S, at.ct, at.ch, side, room);
        drawGlowDot (g, centre, accent, 4.0f);

        const double gate = (double) p.gate * juce::MathConstants<double>::pi / 180.0;
        const auto outer = gateMarker (wheel, p.gate);
        g.setColour (accent.withAlpha (0.52f));
        drawLineTightly (g, { onCircle (centre, r - 9.0f, gate), outer }, 1.2f);
        drawGlowDot (g, outer, accent, 4.8f);
        drawFittedText (g, "GATE", gateLabelBox (wheel, p.gate), accent, 9.0f, true, juce::Justification::centred);

        // The view is const here, so the memory is only looked up. If there is none, the loop is
        // simply drawn directly.
        drawLoop (g, view.findPanelMemory<Memory>(), at, room);

        const double n = shownNetWork (c);
        // Power is the work of one cycle times the speed: 12.5 J at a speed of 4 reads 50.00 W. It
        // uses the same zeroed work as the first row, so the two agree. Pressure is divided by 100
        // for bar, as on the plot's axis.
        const juce::String values[] {
            fixedNumber (n, 3) + " J",
            fixedNumber (c.hotWork, 2) + " / " + fixedNumber (c.coldWork, 2) + " J",
            fixedNumber ((double) p.speed * n, 2) + " W",
            fixedNumber (room.view.pressure / 100.0, 3) + " bar",
            fixedNumber (100.0 * room.view.hotGasFraction, 1) + "%",
            fixedNumber (c.regeneratorTemperature, 1) + " K",
            fixedNumber (360.0 * room.state.crankPhase, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0  /  ")) + juce::String ((juce::int64) room.state.turnsRun),
        };
        const juce::Colour colours[] { n < 0.0 ? coldColour : accent, Colours::ink, accent, Colours::ink, hotColour, Colours::caption, accent };
        const auto boxes = readoutBoxes (b, S);
        for (int i = 0; i < readoutCount; ++i)
            drawFittedText (g, values[i], boxes[(size_t) i].value, colours[i], 17.0f, true, juce::Justification::centredLeft);
    }
} // namespace stirling_panel

// Both drag kinds are routed here by the id range, so a further drag id has to fit between the
// first and the last. Designated initialisers must keep the order in which PanelRow declares its
// fields.
const PanelRow stirlingPanel {
    .room = StirlingRoom::index,
    .paint = &stirling_panel::paint,
    .press = &stirling_panel::press,
    .firstDragId = stirling_panel::crankDrag,
    .lastDragId = stirling_panel::gateDrag,
    .drag = &stirling_panel::drag,
    .finish = &stirling_panel::finish,
    .recordBeforeCopy = &stirling_panel::recordBeforeCopy,
    .tooltip = &stirling_panel::tooltip,
    .parameterIds = stirling_panel::parameterIds,
};
} // namespace kinetara
