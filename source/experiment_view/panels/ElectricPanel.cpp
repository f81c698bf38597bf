/*
 * Shows three movable charges on a bench with their field lines, equipotentials, a probe and a
 * tracer, and turns mouse input into parameter writes and tracer launches. recordAfterCopy brings
 * the panel's Memory up to date with the shown model: renderFieldMap retraces the curves when an
 * input changed, and the tracer's trail grows or restarts. paint then lays the moving marks over
 * that map and fills in the readouts; without a Memory it still draws the bench, but no curves or
 * trail. press decides what a gesture holds, and drag and release tell the cases apart by the drag
 * id. Painting and hit testing both start from fieldArea, with fieldToScreen and screenToField as
 * inverses, so a press lands on what was drawn.
 */
#include "experiment_view/panels/ElectricPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"

#include <cmath>

namespace kinetara
{
namespace electric_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = ElectricRoom;

        // warm marks positive charges and positive levels and blue negative ones; charges,
        // contours and flashes share these colours, so a change here shifts several meanings at
        // once.
        const juce::Colour warm { 0xffffb374 };
        const juce::Colour blue { 0xff7bc3fa };
        const juce::Colour green { 0xffa4e9cf };
        const juce::Colour dark { 0xff101827 };
        constexpr double flashMs = 700.0;
        constexpr float maxThrow = 4.0f;
        // The row is the charge's index in Parameters::charges, and the columns are x then y.
        // press passes a row to beginParameterDrag, and drag later writes x to slot 0 and y to
        // slot 1, so the column order must hold.
        constexpr ParameterIndex chargeIds[3][2] { { param::electricAX, param::electricAY }, { param::electricBX, param::electricBY }, { param::electricCX, param::electricCY } };
        constexpr const char* letters[] { "A", "B", "C" };
        // Zero is left out. renderFieldMap puts the negative levels in one path and the positive
        // ones in another so that they can be stroked in different colours.
        constexpr double levels[] { -3.3, -2.0, -1.15, -0.55, 0.55, 1.15, 2.0, 3.3 };

        // A unit step along the field (signed), or none where it is too weak to have a direction.
        juce::Point<double> along (const Room::Parameters& p, juce::Point<double> at, double sign)
        {
            const auto f = Room::fieldAt (p, { at.x, at.y });
            const double m = std::hypot (f.ex, f.ey);
            // The cut-off also keeps the division away from zero. The zero vector it yields is
            // what traceFieldLines recognises as the end of a line.
            return m < 0.001 ? juce::Point<double> {} : juce::Point<double> { sign * f.ex / m, sign * f.ey / m };
        }

        // Follows the field from a ring of starting points around the source charges, adding one
        // subpath per line in field coordinates. A line ends at the bench's edge, at a charge,
        // where the field has no direction, or after 190 steps.
        void traceFieldLines (juce::Path& path, const Room::Parameters& p)
        {
            bool anyPositive = false;
            for (const auto& c : p.charges)
                anyPositive = anyPositive || c.q >= Room::absentBelow;
            for (const auto& c : p.charges)
            {
                // With a positive charge on the bench only positive ones start lines; negative
                // ones do so only when no positive one is there. Charges of +1, -1 and one absent
                // give 14 lines, while -1, -1 and one absent give 28.
                if (! Room::isPresent (c) || (anyPositive && c.q < 0.0f))
                    continue;
                const double sign = c.q > 0.0f ? 1.0 : -1.0;   // a negative source is followed against the field
                for (int i = 0; i < 14; ++i)
                {
                    const double angle = juce::MathConstants<double>::twoPi * i / 14.0;
                    juce::Point<double> at { c.x + 0.285 * std::cos (angle), c.y + 0.285 * std::sin (angle) };
                    path.startNewSubPath (at.toFloat());
                    // The bound ends lines that would otherwise wander: 190 steps of 0.069 make at
                    // most about 13.1 units, longer than the bench's width of 9.4.
                    for (int step = 0; step < 190; ++step)
                    {
                        if (! Room::isInsideBench ({ at.x, at.y }) || Room::touchesCharge (p, { at.x, at.y }))
                            break;
                        // Midpoint rule: the direction is sampled half a step ahead (0.0345) and
                        // then used for the full step of 0.069 from the present point. This
                        // follows bends more closely than using the direction at the start of the
                        // step.
                        const auto mid = at + along (p, at, sign) * 0.0345;
                        const auto move = along (p, mid, sign) * 0.069;
                        // A normal step has a squared length of about 0.0048, so this is met only
                        // when along returned no direction at the midpoint. Without it the
                        // remaining steps would pile up identical points.
                        if (move.x * move.x + move.y * move.y < 1e-6)
                            break;
                        at += move;
                        path.lineTo (at.toFloat());
                    }
                }
            }
        }

        // Marching squares: finds where the level crosses the sides of each of the 56 by 30 grid
        // cells and joins the crossings by short separate segments. The first index of phi runs
        // along x and the second along y.
        void traceLevel (juce::Path& path, const std::array<std::array<double, 31>, 57>& phi, double level)
        {
            // Turns a fractional grid index into field coordinates. It must match the positions at
            // which renderFieldMap samples phi, or the contours would be shifted against the
            // charges.
            const auto point = [] (double i, double j) { return juce::Point<float> ((float) (-4.7 + 9.4 * i / 56.0), (float) (-2.65 + 5.2 * j / 30.0)); };
            for (int i = 0; i < 56; ++i)
                for (int j = 0; j < 30; ++j)
                {
                    const double tl = phi[(size_t) i][(size_t) j], tr = phi[(size_t) i + 1][(size_t) j];
                    const double br = phi[(size_t) i + 1][(size_t) j + 1], bl = phi[(size_t) i][(size_t) j + 1];
                    std::array<juce::Point<float>, 4> crossings;
                    int n = 0;
                    const auto edge = [&] (double a, double b, double ia, double ja, double ib, double jb)
                    {
                        // A corner exactly on the level counts as not below it, so a side is
                        // crossed or not without ambiguity, and a and b differ whenever the
                        // division is reached. With corners 0.4 and 0.8 and level 0.55, t is
                        // 0.375.
                        if ((a < level) == (b < level))
                            return;
                        const double t = (level - a) / (b - a);
                        crossings[(size_t) n++] = point (ia + t * (ib - ia), ja + t * (jb - ja));
                    };
                    // The sides are taken in turn around the cell, so the number of crossings is
                    // 0, 2 or 4 and fits the array. With four crossings the indices are 0 top, 1
                    // right, 2 bottom, 3 left, which the segment pairs below depend on.
                    edge (tl, tr, i, j, i + 1, j);             // top
                    edge (tr, br, i + 1, j, i + 1, j + 1);     // right
                    edge (br, bl, i + 1, j + 1, i, j + 1);     // bottom
                    edge (bl, tl, i, j + 1, i, j);             // left
                    const auto segment = [&] (int a, int b)
                    {
                        path.startNewSubPath (crossings[(size_t) a]);
                        path.lineTo (crossings[(size_t) b]);
                    };
                    if (n == 2)
                        segment (0, 1);
                    else if (n == 4)
                    {
                        // Four crossings mean that opposite corners lie on the same side of the
                        // level, and the crossings can be paired in two ways. The mean of the
                        // corners stands for the cell's centre and decides between them.
                        const double mean = (tl + tr + br + bl) / 4.0;
                        // If the centre is on the top left corner's side, that corner joins the
                        // bottom right one and the other two are cut off. Otherwise, as with
                        // corners 1, 0, 1, 0 and level 0.55 (mean 0.5), the top left and bottom
                        // right corners are cut off.
                        if ((level > mean) == (level > tl))
                        {
                            segment (0, 1);
                            segment (2, 3);
                        }
                        else
                        {
                            segment (0, 3);
                            segment (2, 1);
                        }
                    }
                }
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The area is worked out anew on each move, so a resize during a drag is followed. An
            // area without width has to be turned away because screenToField divides by the width.
            const auto area = fieldArea (view.getLocalBounds().toFloat());
            if (! (area.getWidth() > 0.0f))
                return;
            const auto p = screenToField (area, e.position);
            if (view.dragState().dragId == throwDrag)
            {
                // A throw changes no parameter while it is being aimed; only the arrow's end moves
                // until release posts the launch.
                view.panelMemory<Memory>().throwNow = p;
                view.repaint();
                return;
            }
            view.writeHeld (0, p.x);
            view.writeHeld (1, p.y);
        }

        // Starts one of three gestures for a left press inside the bench: a throw with Shift, a
        // drag of the nearest charge in reach, or otherwise a drag of the probe.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto area = fieldArea (view.getLocalBounds().toFloat());
            if (! area.contains (e.position))
                return;
            const auto p = screenToField (area, e.position);
            if (e.mods.isShiftDown())
            {
                // Whatever was held is ended before the throw takes over the drag id. Start and
                // end are set to the same point, so a release without movement launches the tracer
                // at rest.
                view.endInteraction();
                auto& memory = view.panelMemory<Memory>();
                memory.throwStart = memory.throwNow = p;
                view.dragState().dragId = throwDrag;
                view.repaint();
                return;
            }
            const auto& room = view.shownModel().section<Room>().parameters;
            // The reach in field units: 112.8 is 12 times 9.4, so the quotient is 12 pixels at the
            // present scale. A bench 376 wide gives 0.3; from a width of 470 upwards the floor of
            // 0.24 applies.
            const float r = juce::jmax (112.8f / area.getWidth(), 0.24f);
            // Starting from the squared reach means that a charge farther away is never chosen,
            // and that no charge in reach leaves the choice at the probe. Charges shown as absent
            // are tested too, so they can still be moved.
            float best = r * r;
            int chosen = -1;   // the probe
            for (int i = 0; i < 3; ++i)
            {
                const auto& c = room.charges[(size_t) i];
                const float d2 = p.getDistanceSquaredFrom ({ c.x, c.y });
                if (d2 <= best)   // ties go to the later charge
                {
                    best = d2;
                    chosen = i;
                }
            }
            if (chosen >= 0)
            {
                // Unlike the probe, a charge is not moved by the press itself; it goes to the
                // pointer with the first drag.
                view.beginParameterDrag (handleDrag, chargeIds[chosen][0], chargeIds[chosen][1]);
                return;
            }
            if (! view.beginParameterDrag (handleDrag, param::electricMeterX, param::electricMeterY))
                return;
            drag (view, e);   // the probe jumps to the press
            // Comes after the probe's new position has been written, so that the tracer is asked
            // for at the place of the double-click.
            if (e.getNumberOfClicks() >= 2)
                view.postRoomCommand (0);   // a tracer from the probe
        }

        // Ends a throw by posting a tracer launch; a released charge or probe needs nothing more
        // here.
        void release (ExperimentView& view)
        {
            if (view.dragState().dragId != throwDrag)
                return;
            const auto& memory = view.panelMemory<Memory>();
            // The launch velocity is 2.2 times the dragged distance, with its length held to
            // maxThrow and its direction kept. A drag of 1 unit gives 2.2; one of 3 units would
            // give 6.6 and is scaled back to 4, the limit reached at about 1.82 units.
            auto v = (memory.throwNow - memory.throwStart) * 2.2f;
            const float length = v.getDistanceFromOrigin();
            if (length > maxThrow)
                v *= maxThrow / length;
            UiCommand command;
            command.type = UiCommandType::tracer;
            command.x = memory.throwStart.x;
            command.y = memory.throwStart.y;
            command.x2 = v.x;
            command.y2 = v.y;
            view.post (command);
        }

        void recordAfterCopy (ExperimentView& view)
        {
            auto& memory = view.panelMemory<Memory>();
            const auto& room = view.shownModel().section<Room>();
            renderFieldMap (memory, room.parameters);

            const auto& tracer = room.state;
            // A different launch count or a step count that went back, say from 40 to 0, means
            // that the stored points belong to another flight. Keeping them would draw a line from
            // the old flight to the new one.
            if (tracer.launches != memory.trailLaunches || tracer.steps < memory.trailStep)
            {
                memory.trail.clear();
                memory.trailLaunches = tracer.launches;
            }
            // The first condition records the starting point before any step has been taken. After
            // that a point is added only when the step count has changed, so a tracer at rest in a
            // paused room does not fill the trail with copies.
            if ((tracer.running && memory.trail.empty()) || tracer.steps != memory.trailStep)
                memory.trail.append ({ tracer.x, tracer.y });
            memory.trailStep = tracer.steps;
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag A, B or C to move the charges. Move the field probe by clicking the map. Double-click to release a tracer, or Shift-drag to give it a launch velocity.";
        }

        constexpr const char* parameterIds[] { "electricMeterX", "electricMeterY", "electricAX", "electricAY",
                                               "electricBX",     "electricBY",     "electricCX", "electricCY" };

        // The four readout cards down the column right of the bench, each its caption and value.
        struct Card
        {
            juce::Rectangle<float> card, caption, value;
        };
        // Shared by paintFixed, which draws grounds and captions, and paint, which draws the
        // values, so the two stay aligned. Heights are limited to what is left of the column, so
        // in a small view the lower cards shrink to nothing instead of going negative.
        std::array<Card, 4> cardsBeside (juce::Rectangle<float> b, juce::Rectangle<float> A)
        {
            juce::Rectangle<float> column { A.getRight() + 22.0f, A.getY(), juce::jmax (b.getWidth() - 22.0f - A.getRight() - 22.0f, 0.0f),
                                            juce::jmax (b.getHeight() - A.getY(), 0.0f) };
            // Four cards and three gaps are meant to fit beside the bench: a bench 200 high gives
            // cards of about 46.5, while one 376 high would give 87 and is held to 63.
            const float height = juce::jmin (A.getHeight() / 4.3f, 63.0f);
            std::array<Card, 4> cards;
            for (auto& c : cards)
            {
                c.card = column.removeFromTop (juce::jmin (height, column.getHeight()));
                column.removeFromTop (juce::jmin (column.getHeight(), 6.0f));
                // The value first takes the card's inner area, then the caption is cut from its
                // top. A card 63 high leaves 58 after the trim, 17 for the caption and 41 for the
                // value.
                c.value = c.card.withTrimmedLeft (10.0f).withTrimmedRight (10.0f).withTrimmedTop (5.0f);
                c.caption = c.value.removeFromTop (juce::jmax (0.0f, juce::jmin (c.card.getHeight() - 10.0f, 17.0f)));
            }
            return cards;
        }

        struct CardLook
        {
            const char* caption;
            juce::Colour colour;
        };
        // The order is that of the cards from the top and must match the values array in paint,
        // since both are paired with the cards by index alone.
        std::array<CardLook, 4> cardLooks()
        {
            return { { { "PROBE POTENTIAL V", blue }, { "FIELD STRENGTH |E|", green }, { "FIELD  Ex / Ey", Colours::caption }, { "TRACER ENERGY", warm } } };
        }

        // The bench's ground, its grid and the field map, inside the bench's clip.
        void paintMap (juce::Graphics& g, juce::Rectangle<float> A, const Memory* memory)
        {
            const float k = A.getWidth() / 9.4f;
            const auto at = [&] (double x, double y) { return fieldToScreen (A, { (float) x, (float) y }); };
            g.setColour (juce::Colour (0xff141c2d));
            g.fillRect (A);
            g.setColour (blue.withAlpha (0.105f));
            for (int x = -4; x <= 4; ++x)
                drawLineTightly (g, at (x, 0).x, A.getY(), at (x, 0).x, A.getBottom(), 1.0f);
            for (int y = -2; y <= 2; ++y)
                drawLineTightly (g, A.getX(), at (0, y).y, A.getRight(), at (0, y).y, 1.0f);
            if (memory == nullptr)
                return;
            // The same mapping as fieldToScreen, written as a transform. The paths stay in field
            // coordinates, so a resize needs no new tracing, and the line widths are in screen
            // units because the transform is applied before stroking.
            const auto toScreen = juce::AffineTransform::scale (k).translated (A.getCentreX(), A.getY() + 2.65f * k);
            // The colours go by path index, as renderFieldMap fills them: field lines, negative
            // levels, positive levels, and the gate's level, which is also stroked wider.
            const juce::Colour colours[] { green.withAlpha (0.27f), blue.withAlpha (0.45f), warm.withAlpha (0.45f), Colours::ink.withAlpha (0.7f) };
            for (size_t i = 0; i < memory->paths.size(); ++i)
            {
                g.setColour (colours[i]);
                g.strokePath (memory->paths[i], juce::PathStrokeType (i == 3 ? 1.3f : 0.8f), toScreen);
            }
        }

        // Declared ahead because frameOf needs its address, while its body uses helpers that come
        // later in the reading order.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int);

        // Used both for the view itself and for the kept bench picture, so the frame seen through
        // the picture's edges is the same as the one around it.
        PanelFrame frameOf (juce::Rectangle<float> b)
        {
            return { juce::Colour (0xff252945), dark, fieldArea (b).getCentre(), b.getTopRight(), blue.withAlpha (0.18f), 0.6f, &paintFixed };
        }

        // Into a picture at one pixel a point the map comes from a kept picture that holds the
        // frame beneath it, as large as from the view's origin so that every shape meets the
        // same pixels.
        void drawMap (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> A, const Memory* memory)
        {
            const auto whole = A.getSmallestIntegerContainer();
            // Steady means that the map has not been rebuilt since the last paint. While a charge
            // is dragged the map is drawn directly, and a picture is made only once it has held
            // still for one paint, which saves filling pictures that would be used once.
            const bool steady = memory != nullptr && memory->rebuilds == memory->seenRebuilds;
            if (memory != nullptr)
                memory->seenRebuilds = memory->rebuilds;
            if (! steady || whole.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
            {
                paintMap (g, A, memory);
                return;
            }
            auto& kept = memory->bench;
            // The picture depends on the bench's exact area and on the count of map rebuilds.
            // Anything else that comes to affect paintMap or the frame has to be added to this
            // test, or an old picture would stay on show.
            if (! kept.isValid() || memory->benchArea != A || memory->benchRebuilds != memory->rebuilds)
            {
                // The picture reaches from the view's origin to the bench's far corner and is not
                // cleared when made. Only the part inside the clip set below is ever painted, so
                // only that part may be shown.
                if (kept.getWidth() != whole.getRight() || kept.getHeight() != whole.getBottom())
                    kept = juce::Image (juce::Image::RGB, whole.getRight(), whole.getBottom(), false);
                juce::Graphics picture (kept);
                picture.reduceClipRegion (whole);
                view.drawFrame (picture, frameOf (view.getLocalBounds().toFloat()));
                paintMap (picture, A, memory);
                memory->benchArea = A;
                memory->benchRebuilds = memory->rebuilds;
            }
            g.setOpacity (1.0f);
            // The fallback draws the whole picture at the origin and relies on the clip that
            // paintBench has set to hide the unpainted part outside the bench. The opacity is set
            // first because image drawing uses the context's current one.
            if (! WindowContext::copyOpaque (g, kept, whole, whole.getPosition()))
                g.drawImageAt (kept, 0, 0);
        }

        // Draws from back to front: map, trail, charges, probe, tracer, throw arrow, flashes. The
        // clip is restored on return, so the border that paint adds afterwards is not cut.
        void paintBench (juce::Graphics& g, juce::Rectangle<float> A, const ExperimentView& view, const Memory* memory, double nowMs)
        {
            const auto& room = view.shownModel().section<Room>();
            const auto& p = room.parameters;
            const float k = A.getWidth() / 9.4f;
            const auto at = [&] (double x, double y) { return fieldToScreen (A, { (float) x, (float) y }); };

            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (A.getSmallestIntegerContainer());
            drawMap (g, view, A, memory);
            if (memory != nullptr)
            {
                const auto& trail = memory->trail;
                strokePolyline (g, trail.count, [&] (int k) { return at (trail.fromOldest (k).x, trail.fromOldest (k).y); }, GlowStroke { green });
            }

            // Charges grow with the bench but do not fall below 8, so their signs stay legible in
            // a small view.
            const float r = juce::jmax (0.22f * k, 8.0f);
            for (size_t i = 0; i < 3; ++i)
            {
                const auto& c = p.charges[i];
                const auto centre = at (c.x, c.y);
                const bool present = Room::isPresent (c);
                const auto colour = ! present ? Colours::caption : c.q > 0.0f ? warm : blue;
                if (! present)
                {
                    g.setColour (Colours::caption.withAlpha (0.32f));
                    drawEllipseTightly (g, centredSquare (centre, r), 1.0f);
                    drawFittedText (g, "0", centredSquare (centre, r), Colours::caption, 15.0f, true, juce::Justification::centred);
                }
                else
                {
                    drawGlowDot (g, centre, colour, r);
                    drawFittedText (g, c.q > 0.0f ? juce::String ("+") : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")), centredSquare (centre, r),
                                    dark, 15.0f, true, juce::Justification::centred);
                }
                drawFittedText (g, letters[i], centredSquare (centre + juce::Point<float> (r + 10.0f, 0.0f), 8.0f), colour, 11.1f, true,
                                juce::Justification::centred);
            }

            const auto probe = at (p.meterX, p.meterY);
            const auto f = Room::fieldAt (p, { p.meterX, p.meterY });
            const double E = std::hypot (f.ex, f.ey);
            g.setColour (green.withAlpha (0.77f));
            if (E > 0.001)
            {
                // The arrow's length follows the field strength up to 1 and then stays at 36:
                // strength 0.5 gives 25. Field y and screen y both grow downwards, so the
                // components are used without a change of sign.
                const float length = 14.0f + 22.0f * (float) std::min (E, 1.0);
                juce::Path arrow;
                arrow.addArrow ({ probe, probe + juce::Point<float> ((float) (f.ex / E), (float) (f.ey / E)) * length }, 1.3f, 6.0f, 7.0f);
                fillPathTightly (g, arrow);
            }
            g.setColour (green);
            drawEllipseTightly (g, centredSquare (probe, 7.0f), 1.45f);
            drawEllipseTightly (g, centredSquare (probe, 2.0f), 1.15f);

            if (room.state.running)
                drawGlowDot (g, at (room.state.x, room.state.y), green, 4.4f);

            if (memory != nullptr && view.dragState().dragId == throwDrag)
            {
                juce::Path arrow;
                arrow.addArrow ({ at (memory->throwStart.x, memory->throwStart.y), at (memory->throwNow.x, memory->throwNow.y) }, 1.5f, 8.0f, 10.0f);
                g.setColour (Colours::ink.withAlpha (0.66f));
                fillPathTightly (g, arrow);
            }

            for (const auto& e : view.recentEvents().entries)
            {
                if (e.serial == 0 || e.kind < kindNumber (Room::firstKind) || e.kind > kindNumber (Room::lastKind))
                    continue;
                // The age is measured against the time the event was received; a negative age or
                // one of 700 ms and more draws nothing.
                const double age = nowMs - e.receivedMs;
                if (age < 0.0 || age >= flashMs)
                    continue;
                // Runs from 0 to 1 over the flash. At 350 ms it is 0.5, which gives a size of 20
                // and an opacity of 0.325, so the ring widens as it fades.
                const float u = (float) (age / flashMs);
                g.setColour ((e.kind == kindNumber (EventKind::electricSource) ? warm : green).withAlpha (0.65f * (1.0f - u)));
                drawEllipseTightly (g, centredSquare (at (e.x, e.y), 30.0f * u + 5.0f), 1.35f);
            }
        }
        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // cards' grounds and captions, and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const auto A = fieldArea (b);
            const float E = juce::jmax (b.getHeight() - 32.0f, 0.0f), bh = juce::jmin (E, 18.0f), inner = juce::jmax (b.getWidth() - 42.0f, 0.0f);
            drawFittedText (g, "ELECTROSTATICS", { 21.0f, 16.0f, inner, bh }, warm, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Electrostatic Bench", { 21.0f, 16.0f + bh, inner, juce::jmin (E - bh, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "FIELD MAP", { A.getX(), A.getY() - 22.0f, A.getWidth(), 18.0f }, blue, 11.0f, true, juce::Justification::centredLeft);

            const auto cards = cardsBeside (b, A);
            const auto looks = cardLooks();
            for (size_t i = 0; i < cards.size(); ++i)
            {
                g.setColour (dark.withAlpha (0.6f));
                fillRoundedRectangleTightly (g, cards[i].card, 7.0f);
                g.setColour (looks[i].colour.withAlpha (0.24f));
                g.drawRoundedRectangle (cards[i].card, 7.0f, 1.0f);
                drawFittedText (g, looks[i].caption, cards[i].caption, looks[i].colour, 10.3f, true, juce::Justification::centredLeft);
            }

            const float z = juce::jmin (E, 20.0f);
            drawFittedText (g, "Drag charges or probe  /  Double-click to release  /  Shift-drag to throw",
                            { 22.0f, 16.0f + E - z, juce::jmax (b.getWidth() - 44.0f, 0.0f), z }, Colours::caption, 11.1f, false,
                            juce::Justification::centredLeft);
        }
    } // namespace

    // Fits a 9.4 by 5.2 bench into the space left by margins, headings and the card column,
    // keeping its proportions. A 1000 by 700 view leaves about 680 by 528, so the width decides
    // and the bench is about 680 by 376. The limits at zero give an empty area for tiny views.
    juce::Rectangle<float> fieldArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight(), inner = juce::jmax (W - 44.0f, 0.0f);
        const float f = juce::jmax (juce::jmin (inner, 0.73f * inner) - 18.0f, 0.0f);
        const float e = juce::jmax (H - 44.0f - 66.0f - 62.0f, 0.0f);
        const float s = juce::jmin (e / 5.2f, f / 9.4f);
        return juce::Rectangle<float> (9.4f * s, 5.2f * s).withCentre ({ 22.0f + f / 2.0f, 88.0f + e / 2.0f });
    }

    // Field x is 0 at the bench's centre, and field y runs from -2.65 at the top to 2.55 at the
    // bottom, so y = 0 lies slightly below the middle. With the area at the origin and 940 wide,
    // (1, -0.65) falls on (570, 200).
    juce::Point<float> fieldToScreen (juce::Rectangle<float> area, juce::Point<float> p) noexcept
    {
        const float k = area.getWidth() / 9.4f;
        return { area.getCentreX() + k * p.x, area.getY() + k * (p.y + 2.65f) };
    }

    // The area must have a width. press meets this through its contains test, which an empty area
    // fails, and drag through a check of its own.
    juce::Point<float> screenToField (juce::Rectangle<float> area, juce::Point<float> at) noexcept
    {
        const float perPixel = 9.4f / area.getWidth();
        return { (at.x - area.getCentreX()) * perPixel, (at.y - area.getY()) * perPixel - 2.65f };
    }

    // Retraces the curves only when something they depend on has changed; moving the probe or the
    // tracer leaves them as they are. The paths are cleared and refilled in place.
    void renderFieldMap (Memory& memory, const ElectricRoom::Parameters& p)
    {
        std::array<float, 9> charges {};
        for (size_t i = 0; i < 3; ++i)
        {
            charges[3 * i] = p.charges[i].x;
            charges[3 * i + 1] = p.charges[i].y;
            charges[3 * i + 2] = p.charges[i].q;
        }
        // Each parameter that shapes the map must be compared here and stored below, or a change
        // to it would leave old curves on show. The filled flag forces the first tracing even if
        // the parameters equal the initial values in Memory.
        if (memory.filled && charges == memory.charges && p.gate == memory.gate && p.grounded == memory.grounded && p.contours == memory.contours)
            return;
        memory.charges = charges;
        memory.gate = p.gate;
        memory.grounded = p.grounded;
        memory.contours = p.contours;
        memory.filled = true;
        // Tells drawMap that its kept picture no longer matches the paths.
        ++memory.rebuilds;
        for (auto& path : memory.paths)
            path.clear();

        traceFieldLines (memory.paths[0], p);
        if (! p.contours)
            return;
        // Sampled once and shared by the levels, since evaluating the field at 57 by 31 points is
        // the repeated cost. 57 by 31 samples bound 56 by 30 cells.
        std::array<std::array<double, 31>, 57> phi {};
        for (int i = 0; i < 57; ++i)
            for (int j = 0; j < 31; ++j)
                phi[(size_t) i][(size_t) j] = Room::fieldAt (p, { -4.7 + 9.4 * i / 56.0, -2.65 + 5.2 * j / 30.0 }).phi;
        for (const double level : levels)
            if (level != (double) p.gate)
                traceLevel (memory.paths[level < 0.0 ? 1 : 2], phi, level);
        traceLevel (memory.paths[3], phi, p.gate);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto b = view.getLocalBounds().toFloat();
        const auto A = fieldArea (b);
        const auto* memory = view.findPanelMemory<Memory>();
        // The frame goes first because the bench and the readouts are drawn on top of it.
        view.drawFrame (g, frameOf (b));

        paintBench (g, A, view, memory, nowMs);
        g.setColour (blue.withAlpha (0.23f));
        g.drawRect (A, 1.0f);

        const juce::Rectangle<float> boundary { A.getX(), A.getBottom() + 13.0f, A.getWidth(), 18.0f };
        if (p.grounded)
        {
            g.setColour (green);
            drawLineTightly (g, A.getX(), A.getBottom(), A.getRight(), A.getBottom(), 2.0f);
            g.setColour (green.withAlpha (0.48f));
            // The hatching's strokes start every 10 along the grounded edge and lean down to the
            // left by 4 across and 6 down.
            for (float x = A.getX() + 3.0f; x < A.getRight() - 6.0f; x += 10.0f)
                drawLineTightly (g, x, A.getBottom(), x - 4.0f, A.getBottom() + 6.0f, 1.0f);
            drawFittedText (g, "GROUND  /  V = 0", boundary, green, 10.6f, true, juce::Justification::centredLeft);
        }
        else
        {
            drawFittedText (g, "OPEN BOUNDARY", boundary, Colours::caption, 10.6f, true, juce::Justification::centredLeft);
        }

        const auto f = Room::fieldAt (p, { p.meterX, p.meterY });
        const auto& tracer = room.state;
        juce::String energy = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
        if (tracer.running)
        {
            // Kinetic plus potential energy, with the potential taken at the tracer's own position
            // and not at the probe. A speed of 4 with mass 1 and no charge gives 8. Without a
            // running tracer the placeholder stays.
            const double v2 = (double) tracer.vx * tracer.vx + (double) tracer.vy * tracer.vy;
            energy = fixedNumber (v2 * p.tracerMass / 2.0 + p.tracerQ * Room::fieldAt (p, { tracer.x, tracer.y }).phi, 3);
        }
        const juce::String values[] { fixedNumber (f.phi, 3), fixedNumber (std::hypot (f.ex, f.ey), 3),
                                      fixedNumber (f.ex, 2) + " / " + fixedNumber (f.ey, 2), energy };
        const auto cards = cardsBeside (b, A);
        for (size_t i = 0; i < cards.size(); ++i)
            drawFittedText (g, values[i], cards[i].value, Colours::ink, 19.0f, true, juce::Justification::centredLeft);
    }
} // namespace electric_panel

// Joins the functions above to the room's entry. The first and last drag ids span both gestures,
// which is why drag and release have to check which of the two is under way.
const PanelRow electricPanel {
    .room = ElectricRoom::index,
    .paint = &electric_panel::paint,
    .press = &electric_panel::press,
    .firstDragId = electric_panel::handleDrag,
    .lastDragId = electric_panel::throwDrag,
    .drag = &electric_panel::drag,
    .release = &electric_panel::release,
    .recordAfterCopy = &electric_panel::recordAfterCopy,
    .tooltip = &electric_panel::tooltip,
    .parameterIds = electric_panel::parameterIds,
};
} // namespace kinetara
