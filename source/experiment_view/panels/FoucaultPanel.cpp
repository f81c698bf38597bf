/*
 * Draws a pendulum floor in plan, a globe and readout cards from the model the view shows, and
 * turns mouse drags into parameter writes. Press chooses what was grabbed, starts a parameter drag
 * under one of three ids and runs drag at once; drag reads the id back from the view's drag state,
 * and release posts a room command after the bob was held. Painting and hit testing take their
 * places from the same geometry functions, so a change to floorArea, globeArea or gateEnds moves
 * the picture and its grab zones together. The parts that depend on size alone go through the
 * frame's callback, while paint draws the moving parts over them.
 */
#include "experiment_view/panels/FoucaultPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>

namespace kinetara
{
namespace foucault_panel
{
    namespace
    {
        const juce::Colour accent { 0xffffd292 }, aqua { 0xff94ece4 }, slate { 0xff9bacbd }, night { 0xff101821 };
        // Age at which an event's ring has faded out; paintFloor skips older entries.
        constexpr double flashLifetimeMs = 740.0;
        // Both are fractions of the floor's radius. The gate's handles and the compass letters are
        // placed from gateReach; pegRing equals the 0.625 ring in paintFixedLayer, which is
        // written there as a literal, so the two have to change together.
        constexpr float gateReach = 0.925f, pegRing = 0.625f;
        constexpr std::array<float, 2> dashes { 4.0f, 5.0f };

        constexpr std::array<const char*, 4> parameterIds { "foucaultHeading", "foucaultAmplitude", "foucaultGate", "foucaultLatitude" };

        // Unit vector for a bearing in turns rather than degrees: 0 points at N and 0.25 at E, as
        // the compass letters use it. Callers holding degrees divide by 360 first.
        juce::Point<float> directionOf (double turns) noexcept
        {
            const auto d = FoucaultRoom::swingDirection (turns);
            return { d[0], d[1] };
        }

        // A bearing in degrees written as the parameters keep it, within -180..180.
        float wrappedDegrees (double degrees) noexcept { return (float) std::remainder (degrees, 360.0); }

        // The index given to writeHeld is the position of the parameter in the beginParameterDrag
        // call in press, so for the bob 0 is the heading and 1 the amplitude, while the gate and
        // the globe each have just index 0.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& d = view.dragState();
            if (d.dragId == bobDrag)
            {
                const auto floor = floorArea (view);
                // The floor's radius stands for an amplitude of 12, hence 24 over the width. With
                // a floor 480 px wide, a pointer 100 px from the centre gives 100 * 24 / 480 = 5.
                // The limits hold it within 0.5 to 12, also when the pointer leaves the disc, and
                // a floor of no width gives 0.5 instead of a division by zero.
                const float distance = e.position.getDistanceFrom (floor.getCentre());
                view.writeHeld (0, wrappedDegrees (bearingOf (view, e.position)));
                view.writeHeld (1, juce::jlimit (0.5f, 12.0f, floor.getWidth() > 0.0f ? distance * 24.0f / floor.getWidth() : 0.5f));
            }
            else if (d.dragId == gateDrag)
            {
                // dragGrab is 180 when the handle opposite the bearing is held, which can take the
                // sum past 180 degrees: a pointer at 30 gives 210, and wrapping turns it into
                // -150.
                view.writeHeld (0, wrappedDegrees (bearingOf (view, e.position) + d.dragGrab));
            }
            else if (d.dragId == globeDrag)
            {
                const auto globe = globeArea (view);
                // The height divides below, so a globe squeezed to nothing leaves the latitude as
                // it was.
                if (globe.getHeight() <= 0.0f)
                    return;
                // Height on the globe is the sine of the latitude. On a globe 200 px high, a
                // pointer 50 px above the centre gives s = 0.5 and so 30 degrees. The limit keeps
                // asin defined when the pointer goes past a pole, where the latitude stays at 90
                // or -90. paintGlobe places the site's dot by the inverse.
                const float s = juce::jlimit (-1.0f, 1.0f, 2.0f * (globe.getCentreY() - e.position.y) / globe.getHeight());
                view.writeHeld (0, std::asin (s) * 57.2957763671875f);
            }
        }

        // The handles are tested before the floor because they sit at 0.925 of its radius, inside
        // the disc, where the bob's drag would otherwise take every press on them. The globe is
        // tried just for presses outside the disc.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto floor = floorArea (view);
            const auto c = floor.getCentre();
            const float R = floor.getWidth() / 2.0f;
            // gateEnds returns the end opposite the bearing first, so nearEnd is that one,
            // whatever its distance from the pointer. The test for the half turn below depends on
            // this order.
            const auto [nearEnd, farEnd] = gateEnds (floor, view.shownModel().section<FoucaultRoom>().parameters.gate);

            // Stays false when the press hits nothing or the view refuses the drag; then no value
            // is written.
            bool began = false;
            // The grab radius is 14 px, wider than the 5 px ring that is drawn. On a floor so
            // small that both ends are in reach, the opposite end wins, since the offset is chosen
            // by testing nearEnd alone.
            if (e.position.getDistanceFrom (nearEnd) <= 14.0f || e.position.getDistanceFrom (farEnd) <= 14.0f)
            {
                // The end opposite the gate's bearing follows the pointer half a turn round.
                if ((began = view.beginParameterDrag (gateDrag, param::foucaultGate)))
                    view.dragState().dragGrab = e.position.getDistanceFrom (nearEnd) <= 14.0f ? 180.0f : 0.0f;
            }
            else if (e.position.getDistanceFrom (c) > R)
                began = globeArea (view).contains (e.position) && view.beginParameterDrag (globeDrag, param::foucaultLatitude);
            else
                began = view.beginParameterDrag (bobDrag, param::foucaultHeading, param::foucaultAmplitude);
            // Writing at once makes a click without movement set the value too. It has to follow
            // the assignment of dragGrab, or the gate would first jump half a turn when its
            // opposite end is taken.
            if (began)
                drag (view, e);
        }

        // Letting the bob go releases it from where it was drawn.
        void release (ExperimentView& view)
        {
            // Depends on the drag id still being set when release is called. Gate and globe drags
            // have already written their values and need no command.
            if (view.dragState().dragId == bobDrag)
                view.postRoomCommand (0);
        }

        const char* tooltip (const LabModel&)
        {
            return "Draw the bob away from the centre and release it, move the cyan gate handles, or drag on the Earth to set the latitude.";
        }

        // Takes its row off the top of the caller's column, so successive calls stack downwards
        // without any index. The last 4 px of a row are left bare as the gap between cards. A
        // column that has run out yields a row of no height, not a negative one.
        void drawReadout (juce::Graphics& g, juce::Rectangle<float>& column, float rowHeight, const juce::String& caption,
                          const juce::String& value, juce::Colour colour)
        {
            const auto row = column.removeFromTop (juce::jmin (column.getHeight(), rowHeight));
            const float height = juce::jmax (0.0f, row.getHeight() - 4.0f);
            g.setColour (night.withAlpha (0.73f));
            fillRoundedRectangleTightly (g, row.withHeight (height), 4.0f);
            const float inner = juce::jmax (row.getWidth() - 18.0f, 0.0f);
            // The value gets 52 percent of the inner width, at most 97 px, and the caption the
            // rest. A row 200 px wide has 182 inside its margins, so the value takes about 94.6
            // and the caption 87.4.
            const float v = juce::jmin (inner, 0.52f * inner, 97.0f);
            drawFittedText (g, caption, { row.getX() + 9.0f, row.getY(), inner - v, height }, slate, 10.1f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, value, { row.getX() + 9.0f + inner - v, row.getY(), v, height }, colour, 13.7f, true,
                            juce::Justification::centredRight);
        }

        // The floor's disc, rings and compass and the globe's body change only with the size: they
        // are drawn once into the frame's picture.
        void paintFixedLayer (juce::Graphics& g, juce::Rectangle<float> bounds, int)
        {
            {
                // Laid out from the bounds handed in, not from a view. This picture is kept
                // between frames, so nothing taken from the model may be drawn here or it would go
                // stale.
                const auto floor = floorArea (bounds);
                const auto c = floor.getCentre();
                const float R = floor.getWidth() / 2.0f;
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff292f39), c, juce::Colour (0xff171e28), { c.x + R, c.y }, true));
                fillEllipseTightly (g, floor);

                // The fourth figure is the outer rim, with a heavier line. The ring at 0.625 is a
                // little stronger because the pegs stand on it; comparing floats with == works
                // here since both sides are the same literal.
                for (const float f : { 0.2f, 0.41f, 0.625f, 0.82f, 0.985f })
                {
                    const bool outer = f > 0.95f;
                    g.setColour (accent.withAlpha (outer ? 0.57f : f == 0.625f ? 0.3f : 0.19f));
                    drawEllipseTightly (g, centredSquare (c, f * R), outer ? 1.5f : 0.85f);
                }

                // One tick for every 5 degrees, and a longer, brighter one at each sixth, that is
                // every 30 degrees. All end at 0.975 of the radius, so the extra length goes
                // inwards.
                for (int i = 0; i < 72; ++i)
                {
                    const auto d = directionOf (i / 72.0);
                    const bool major = i % 6 == 0;
                    g.setColour (accent.withAlpha (major ? 0.63f : 0.31f));
                    drawLineTightly (g, { c + d * ((major ? 0.92f : 0.95f) * R), c + d * (0.975f * R) }, major ? 1.4f : 0.8f);
                }
                for (int i = 0; i < 4; ++i)
                    drawFittedText (g, compassLetters[(size_t) i], compassLetterBox (floor, i), accent, 12.0f, true, juce::Justification::centred);
            }
            const auto globe = globeArea (bounds);
            const float side = globe.getWidth();
            const float gx = globe.getCentreX(), gy = globe.getCentreY();
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d6373), gx - 0.18f * side, gy - 0.12f * side, night,
                                                     globe.getRight(), globe.getBottom(), true));
            fillEllipseTightly (g, globe);
            g.setColour (aqua.withAlpha (0.42f));
            drawEllipseTightly (g, globe, 1.35f);

            g.setColour (aqua.withAlpha (0.24f));
            // Ellipses of the globe's full height and part of its width look like meridians seen
            // at an angle; the straight line after them is the one facing the viewer.
            for (const float width : { 0.32f, 0.66f })
                drawEllipseTightly (g, juce::Rectangle<float> (width * side, side).withCentre (globe.getCentre()), 0.8f);
            drawLineTightly (g, gx, globe.getY(), gx, globe.getBottom(), 0.85f);
            // Each parallel is an ellipse as wide as the globe is at that latitude and flattened
            // to 0.19 of its width. At 60 degrees the width is half the globe's side and the
            // centre lies 0.433 of the side above the middle.
            for (const float parallel : { -60.0f, -30.0f, 0.0f, 30.0f, 60.0f })
            {
                const float radians = juce::degreesToRadians (parallel);
                const float width = std::cos (radians) * side;
                const bool equator = parallel == 0.0f;
                g.setColour (aqua.withAlpha (equator ? 0.39f : 0.24f));
                drawEllipseTightly (g, juce::Rectangle<float> (width, 0.19f * width).withCentre ({ gx, gy - std::sin (radians) * side / 2.0f }),
                               equator ? 1.05f : 0.8f);
            }
        }

        // Layers go from back to front: gate, release plane, current plane, pegs, bob and event
        // rings. Directions are in turns and lengths in fractions of the floor's radius until they
        // are scaled by R.
        void paintFloor (juce::Graphics& g, const ExperimentView& view, const RoomSection<FoucaultRoom>& room, double nowMs)
        {
            const auto& p = room.parameters;
            const auto& s = room.state;
            const auto floor = floorArea (view);
            const auto c = floor.getCentre();
            const float R = floor.getWidth() / 2.0f;

            const auto ends = gateEnds (floor, p.gate);
            g.setColour (aqua.withAlpha (0.6f));
            g.drawDashedLine ({ ends[0], ends[1] }, dashes.data(), (int) dashes.size(), 1.2f);
            for (const auto end : ends)
                drawEllipseTightly (g, centredSquare (end, gateHandleRadius), 1.4f);

            // Until the bob is released, the state holds no swing to show, so both planes follow
            // the heading parameter and lie on each other. Afterwards the dashed line stays at the
            // release plane while the glowing one turns away from it with planePhase.
            const bool draggingBob = view.dragState().dragId == bobDrag;
            const double releasePlane = s.released ? s.releasePlane : (double) p.heading / 360.0;
            const double plane = s.released ? s.planePhase : (double) p.heading / 360.0;
            // An amplitude of 12 reaches the rim, the same scale drag uses to write it.
            const float reach = (s.released ? s.amplitude : p.amplitude) / 12.0f * R;
            const auto r = directionOf (releasePlane) * reach;
            g.setColour (slate.withAlpha (0.38f));
            g.drawDashedLine ({ c - r, c + r }, dashes.data(), (int) dashes.size(), 1.15f);
            const auto d = directionOf (plane) * reach;
            juce::Path swingPlane;
            swingPlane.startNewSubPath (c - d);
            swingPlane.lineTo (c + d);
            drawGlowStroke (g, swingPlane, accent);

            // The limit keeps the count within the room's maximum, so the bit shift below stays in
            // the mask. With no pegs the loop body does not run, and i / pegs is never a division
            // by zero.
            const int pegs = juce::jlimit (0, FoucaultRoom::maxPegs, (int) p.pegs);
            for (int i = 0; i < pegs; ++i)
            {
                const auto dir = directionOf ((double) i / pegs);
                // Bit i of the mask belongs to the peg at i / pegs of a turn. A standing peg is a
                // dot; a knocked one is drawn lying outwards, from 0.625 to 0.705 of the radius.
                if ((s.knockedPegs & (1u << i)) == 0)
                {
                    g.setColour (accent.withAlpha (0.85f));
                    fillEllipseTightly (g, centredSquare (c + dir * (pegRing * R), 3.5f));
                }
                else
                {
                    g.setColour (aqua.withAlpha (0.44f));
                    drawLineTightly (g, { c + dir * (pegRing * R), c + dir * (0.705f * R) }, 3.2f);
                }
            }

            g.setColour (slate.withAlpha (0.55f));
            drawEllipseTightly (g, centredSquare (c, 6.0f), 1.0f);

            // Taken from the parameters, so it follows the pointer during a drag, even while the
            // state still describes the swing before it.
            const auto releasePoint = floorToScreen (view, directionOf ((double) p.heading / 360.0) * (p.amplitude / 12.0f));
            auto bob = releasePoint;
            // The drag is tested before the released state: a bob held in the hand shows at the
            // pointer's place although the simulation may still be swinging. With neither, it
            // waits at the release point.
            if (draggingBob)
            {
                g.setColour (ExperimentColours::ink.withAlpha (0.55f));
                g.drawArrow ({ c, releasePoint }, 1.6f, 7.0f, 11.0f);
            }
            else if (s.released)
            {
                const auto at = FoucaultRoom::bobPosition (s);
                bob = floorToScreen (view, { at[0], at[1] });
            }
            drawGlowDot (g, bob, accent, 7.4f);

            for (const auto& entry : view.recentEvents().entries)
            {
                const double age = nowMs - entry.receivedMs;
                // Entries with serial 0 are passed over, as are other rooms' events; the kind test
                // relies on this room's kinds being consecutive from foucaultRelease to
                // foucaultGate. A negative age, an event stamped after this frame's time, is
                // skipped so that the ring cannot start with a radius below 6 px.
                if (entry.serial == 0 || entry.kind < kindNumber (EventKind::foucaultRelease)
                    || entry.kind > kindNumber (EventKind::foucaultGate) || age < 0.0 || age >= flashLifetimeMs)
                    continue;
                // The ring grows from 6 to 30 px while it fades from 0.68 to nothing. Halfway, at
                // 370 ms, the radius is 18 px and the alpha 0.34.
                const float f = (float) (age / flashLifetimeMs);
                // Uses the order of the kinds again: foucaultPeg and those after it are aqua, the
                // earlier ones take the bob's colour.
                const bool floorMark = entry.kind >= kindNumber (EventKind::foucaultPeg);
                g.setColour ((floorMark ? aqua : accent).withAlpha (0.68f * (1.0f - f)));
                const juce::Point<float> at { c.x + entry.x * R / FoucaultRoom::floorRadius, c.y + entry.y * R / FoucaultRoom::floorRadius };
                drawEllipseTightly (g, centredSquare (at, 24.0f * f + 6.0f), 1.25f);
            }
        }

        void paintGlobe (juce::Graphics& g, const ExperimentView& view, float latitude)
        {
            const auto globe = globeArea (view);
            const float side = globe.getWidth();
            const float gx = globe.getCentreX(), gy = globe.getCentreY();
            const float site = juce::degreesToRadians (latitude);
            // The vertical place is the inverse of the globe drag's asin, so the dot stays at the
            // pointer's height: latitude 30 lies a quarter of the side above the centre. Sideways
            // it follows a meridian ellipse, not the pointer.
            drawGlowDot (g, { gx + 0.28f * side * std::cos (site), gy - 0.5f * side * std::sin (site) }, accent, 4.5f);
            drawFittedText (g, "LATITUDE " + fixedNumber (latitude, 2) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")),
                            { globe.getX(), globe.getBottom() + 7.0f, side, 18.0f }, aqua, 10.8f, true, juce::Justification::centred);
        }
    } // namespace

    juce::Rectangle<float> floorArea (const ExperimentView& view) noexcept { return floorArea (view.getLocalBounds().toFloat()); }

    // The order is part of the contract: first the end opposite the bearing, then the end at it.
    // press reads them in this order to choose its half turn offset.
    std::array<juce::Point<float>, 2> gateEnds (juce::Rectangle<float> floor, float gateDegrees) noexcept
    {
        const auto u = directionOf ((double) gateDegrees / 360.0) * (gateReach * floor.getWidth() / 2.0f);
        return { floor.getCentre() - u, floor.getCentre() + u };
    }

    juce::Rectangle<float> compassLetterBox (juce::Rectangle<float> floor, int i)
    {
        // Inside the ring the gate's handles turn on, so that a handle at that bearing leaves it whole.
        const auto d = directionOf (i / 4.0);
        const auto handle = floor.getCentre() + d * (gateReach * floor.getWidth() / 2.0f);
        return boxBeyond (handle, -d, gateHandleRadius + 2.5f, fittedTextSize (compassLetters[(size_t) i], 12.0f, true));
    }

    // The largest square that fits 65 percent of the inner width and the height left under the
    // heading, centred in that space. A view of 1000 by 700 gives F = 620.1 and E = 535, so the
    // side is 535 and the centre is at 333.05, 359.5. Small views give a side of 0, which the
    // users that divide by it test for.
    juce::Rectangle<float> floorArea (juce::Rectangle<float> b) noexcept
    {
        const float F = 0.65f * juce::jmax (b.getWidth() - 46.0f, 0.0f);
        const float E = juce::jmax (juce::jmax (b.getHeight() - 46.0f, 0.0f) - 119.0f, 0.0f);
        const float side = juce::jmin (E, F);
        return juce::Rectangle<float> (side, side).withCentre ({ b.getX() + 23.0f + F / 2.0f, b.getY() + 92.0f + E / 2.0f });
    }

    juce::Rectangle<float> globeArea (const ExperimentView& view) noexcept { return globeArea (view.getLocalBounds().toFloat()); }

    // A square in the right 33 percent of the inner width, pinned to the top so that the readouts
    // fit under it. For 1000 by 700 the column starts at 662.18 and the side is 245.34. The
    // floor's share ends at 643.1, so the two areas do not overlap.
    juce::Rectangle<float> globeArea (juce::Rectangle<float> b) noexcept
    {
        const float inner = juce::jmax (b.getWidth() - 46.0f, 0.0f);
        const float C = 0.33f * inner;
        const float left = b.getX() + 23.0f + inner - C;
        const float E = 0.47f * juce::jmax (juce::jmax (b.getHeight() - 46.0f, 0.0f) - 132.0f, 0.0f);
        const float side = juce::jmax (0.0f, juce::jmin (E, C - 24.0f));
        return { left + (C - side) / 2.0f, b.getY() + 118.0f, side, side };
    }

    juce::Point<float> floorToScreen (const ExperimentView& view, juce::Point<float> offset) noexcept
    {
        const auto floor = floorArea (view);
        return floor.getCentre() + offset * (floor.getWidth() / 2.0f);
    }

    // Inverse of floorToScreen. A floor of no size has no scale, and every point then maps to the
    // centre rather than to infinity.
    juce::Point<float> screenToFloor (const ExperimentView& view, juce::Point<float> at) noexcept
    {
        const auto floor = floorArea (view);
        const float R = floor.getWidth() / 2.0f;
        return R > 0.0f ? (at - floor.getCentre()) / R : juce::Point<float>();
    }

    // Screen y grows downwards, so it is negated, and x goes first to make the angle run clockwise
    // from the top: a point straight to the right gives 90. The result lies within -180 to 180,
    // and atan2 accepts a zero offset, so the centre needs no test.
    double bearingOf (const ExperimentView& view, juce::Point<float> at) noexcept
    {
        const auto d = at - floorArea (view).getCentre();
        return juce::radiansToDegrees (std::atan2 ((double) d.x, (double) -d.y));
    }

    // The sign goes into the letters, so the figure is printed without it: 0.03136 turns an hour
    // reads 11.29 with CW. Below a millionth of a turn an hour no direction is given, since the
    // sign of such a value says nothing.
    juce::String formatRate (double p)
    {
        const juce::String degrees (juce::CharPointer_UTF8 (" \xc2\xb0/h"));
        return fixedNumber (std::abs (p) * 360.0, 2) + degrees + (std::abs (p) < 1e-6 ? "" : p > 0.0 ? " CW" : " CCW");
    }

    // The frame goes first, as the background of everything after it. The heading, floor, globe
    // and readouts then use the same bounds, with sizes held at zero or more so that a tiny view
    // gives empty boxes.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<FoucaultRoom>();
        const auto& p = room.parameters;
        const auto& s = room.state;
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const auto floor = floorArea (view);

        view.drawFrame (g, { juce::Colour (0xff292938), night, floor.getCentre(), b.getTopRight(), accent.withAlpha (0.21f), 0.6f,
                                &paintFixedLayer });

        // L is the height available to the heading. Each line takes what it needs from L and the
        // next gets no more than the rest, so lines shrink away in a low view instead of leaving
        // their space.
        const float W = juce::jmax (w - 42.0f, 0.0f), L = juce::jmax (h - 32.0f, 0.0f), block = juce::jmin (W, 172.0f);
        const float left = x + 21.0f, top = y + 16.0f;
        const float r = juce::jmin (L, 18.0f);
        drawFittedText (g, "ROTATING EARTH", { left, top, W - block, r }, accent, 11.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Foucault Pendulum", { left, top + r, W - block, juce::jmin (L - r, 36.0f) }, ExperimentColours::ink, 26.0f, true,
                        juce::Justification::centredLeft);
        const float c = juce::jmin (L, 19.0f);
        const double rate = FoucaultRoom::measure (p.latitude);
        drawFittedText (g, "FLOOR-RELATIVE PRECESSION", { left + W - block, top, block, c }, slate, 10.4f, true,
                        juce::Justification::centredRight);
        drawFittedText (g, formatRate (rate), { left + W - block, top + c, block, juce::jmin (L - c, 25.0f) }, aqua, 18.0f, true,
                        juce::Justification::centredRight);

        paintFloor (g, view, room, nowMs);
        paintGlobe (g, view, p.latitude);

        const auto globe = globeArea (view);
        // The gap of 32 px leaves room for the latitude text, which ends 25 px below the globe.
        const float columnTop = globe.getBottom() + 32.0f, columnLeft = floor.getRight() + 16.0f;
        juce::Rectangle<float> column { columnLeft, columnTop, juce::jmax (0.0f, x + 24.0f + juce::jmax (w - 48.0f, 0.0f) - columnLeft),
                                        juce::jmax (0.0f, y + h - 49.0f - columnTop) };
        const float rowHeight = juce::jmin (column.getHeight() / 4.0f, 34.0f);
        drawReadout (g, column, rowHeight, "SWING PERIOD", fixedNumber (FoucaultRoom::swingPeriod (p), 2) + " s", accent);
        // The time for a full turn is the reciprocal of the rate. Near the equator the rate goes
        // to zero, so a dash replaces a huge or infinite number; the threshold is the one
        // formatRate uses to drop the direction.
        drawReadout (g, column, rowHeight, "FULL PRECESSION",
                     std::abs (rate) < 1e-6 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")) : fixedNumber (1.0 / std::abs (rate), 2) + " h",
                     aqua);
        drawReadout (g, column, rowHeight, "SIMULATED TIME", fixedNumber (s.hours, 2) + " h", ExperimentColours::ink);
        // The difference is not wrapped here, so a drift of 1.25 turns is shown as 450.0 degrees.
        drawReadout (g, column, rowHeight, "BEARING DRIFT",
                     fixedNumber ((s.planePhase - s.releasePlane) * 360.0, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")), accent);

        const float hint = juce::jmin (L, 20.0f);
        drawFittedText (g, juce::String (p.lapse ? "Independent swing and Earth time scales" : "Physical clock") + "  /  Drag bob, gate handles or latitude",
                        { x + 22.0f, y + 16.0f + L - hint, juce::jmax (w - 44.0f, 0.0f), hint }, ExperimentColours::caption, 11.0f, false,
                        juce::Justification::centredLeft);
    }
} // namespace foucault_panel

// The first and last drag id enclose the three ids press can start, 22 to 24, so a new draggable
// part needs an id within that range or a wider one. Designated initialisers have to keep the
// order in which PanelRow declares its members.
const PanelRow foucaultPanel {
    .room = FoucaultRoom::index,
    .paint = &foucault_panel::paint,
    .press = &foucault_panel::press,
    .firstDragId = foucault_panel::bobDrag,
    .lastDragId = foucault_panel::globeDrag,
    .drag = &foucault_panel::drag,
    .release = &foucault_panel::release,
    .tooltip = &foucault_panel::tooltip,
    .parameterIds = foucault_panel::parameterIds,
};
} // namespace kinetara
