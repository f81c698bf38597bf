/*
 * Draws the cycloid room and turns pointer presses and drags into parameter writes. Painting and
 * hit testing both start from sceneArea and transformOf, so a marker is grabbed where it is drawn.
 * A press stores its transform in the panel memory, and later drag calls invert that stored
 * transform to get metres back from pixels. Painting lays the fixed frame down first, then the
 * scene, the cards and the timing strip over it, with the fastest and longest finish times worked
 * out once per paint and handed on. The same memory holds the picture of the grid and tracks
 * between paints.
 */
#include "experiment_view/panels/CycloidPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace kinetara
{
namespace cycloid_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = CycloidRoom;
        constexpr float pi = std::numbers::pi_v<float>;

        // Indexed by track, by bead and by crossing event alike, so index 0 must mean the same
        // competitor in each. In the trough the single track is gold and these colours are left to
        // the beads.
        const std::array<juce::Colour, 3> trackColours { juce::Colour (0xff84eed5), juce::Colour (0xff9eb9ff), juce::Colour (0xffffb980) };
        const juce::Colour sceneFill { 0xff101826 }, gateTag { 0xff454044 }, markerFace { 0xff151823 }, cardFill { 0xff121927 };
        // Entry i must name the parameter behind p.starts[i], since press picks a marker by its
        // index in starts and drags the parameter found here.
        constexpr std::array<ParameterIndex, 3> startIds { param::cycloidStartA, param::cycloidStartB, param::cycloidStartC };

        const RoomSection<Room>& section (const ExperimentView& view) noexcept { return view.shownModel().section<Room>(); }
        bool bowl (const RoomSection<Room>& room) noexcept { return room.parameters.mode == 1; }

        // Horizontal distance in metres from the origin to a gate. The race measures from the
        // start across the span, the trough from the centre across half its width, which is height
        // times pi / 2. With gate 0.5, a span of 10 gives 5 m; a trough of height 2 gives about
        // 1.57 m on either side. The gate case in drag is the inverse and must change with this.
        float gateReach (const RoomSection<Room>& room) noexcept
        {
            const auto& p = room.parameters;
            return p.gate * (bowl (room) ? p.height * pi / 2.0f : p.span);
        }

        // Model y grows downwards like screen y, so the finish at (span, height) lies below and to
        // the right of the start.
        juce::Point<float> finishPoint (const Transform& t, const Room::Parameters& p) noexcept
        {
            return t.toScreen ({ p.span, p.height });
        }

        // curveX and curveY are fractions of the span and height, not metres, so the handle moves
        // along when the finish is dragged. curveY may exceed 1, which puts the handle below the
        // finish.
        juce::Point<float> handlePoint (const Transform& t, const Room::Parameters& p) noexcept
        {
            return t.toScreen ({ (double) p.span * p.curveX, (double) p.height * p.curveY });
        }

        // The order of first and second matters: drag writes them back as held values 0 and 1.
        void begin (ExperimentView& view, std::int32_t dragId, const Transform& t, LayoutParameter first,
                    std::optional<LayoutParameter> second = {})
        {
            // The transform is stored just when the drag was accepted, so a refused press leaves
            // the earlier one untouched.
            if (view.beginParameterDrag (dragId, first, second))
                view.panelMemory<Memory>().grab = t;
        }

        // The tests run in order of priority: gates first, then the trough's start markers, or in
        // a race the start, the finish and the curve handle. Where two targets overlap, the
        // earlier test takes the press.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& room = section (view);
            const auto& p = room.parameters;
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            const auto t = transformOf (scene, room);
            const auto m = e.position;

            // The target is centred on the GATE tag that paintScene draws, 17 px below the scene's
            // top. It reaches 18 px sideways and 13 px up or down, a little beyond the 31 by 14 px
            // tag. The left gate exists in the trough alone.
            const float G = gateReach (room);
            const float xR = t.origin.x + t.scale * G, xL = t.origin.x - t.scale * G;
            if (std::abs (m.y - (scene.getY() + 17.0f)) < 13.0f && (std::abs (m.x - xR) < 18.0f || (bowl (room) && std::abs (m.x - xL) < 18.0f)))
            {
                begin (view, gateDrag, t, param::cycloidGate);
                return;
            }
            if (bowl (room))
            {
                // Takes the closest marker less than 16 px away, not the first one hit, because
                // start markers can sit close together: at distances 9 and 6 the second wins. An
                // exact tie keeps the lower index.
                int nearest = -1;
                float best = 16.0f;
                for (int i = 0; i < 3; ++i)
                {
                    const float d = m.getDistanceFrom (t.toScreen (Room::tautochronePoint (p, p.starts[(size_t) i])));
                    if (d < best)
                    {
                        best = d;
                        nearest = i;
                    }
                }
                if (nearest >= 0)
                    begin (view, startDrag, t, startIds[(size_t) nearest]);
                // Leaves even when no marker was hit, so the race's start, finish and curve handle
                // cannot be pressed in the trough.
                return;
            }
            // The start is a button rather than a handle: it posts a command and begins no drag.
            if (m.getDistanceFrom (t.origin) < 17.0f)
                view.postRoomCommand (56);
            else if (m.getDistanceFrom (finishPoint (t, p)) < 15.0f)
                begin (view, finishDrag, t, param::cycloidSpan, param::cycloidHeight);
            else if (m.getDistanceFrom (handlePoint (t, p)) < 15.0f)
                begin (view, curveDrag, t, param::cycloidCurveX, param::cycloidCurveY);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& room = section (view);
            // The shown model may have moved to another room while the button is held; nothing is
            // written then.
            if (view.shownModel().room != Room::index)
                return;
            const auto& p = room.parameters;
            const auto& grab = view.panelMemory<Memory>().grab;
            // Guards the divisions below. Written as a negated comparison, it turns away a NaN
            // scale as well as zero and negative ones.
            if (! (grab.scale > 0.0f))
                return;
            // Inverts toScreen with the stored transform: origin x 100, scale 40 and pointer x 300
            // give u = 5 m. The current transform would feed back on itself, since a larger span
            // shrinks the scale and the same pointer position would then read as a still larger
            // span.
            const float u = (e.position.x - grab.origin.x) / grab.scale, v = (e.position.y - grab.origin.y) / grab.scale;
            switch (view.dragState().dragId)
            {
                case curveDrag:
                    // Back from metres to the fractions handlePoint multiplies out. The limits
                    // keep the handle horizontally between the endpoints, while vertically it may
                    // go down to 2.5 heights.
                    view.writeHeld (0, juce::jlimit (0.02f, 0.98f, u / p.span));
                    view.writeHeld (1, juce::jlimit (0.12f, 2.5f, v / p.height));
                    break;
                case gateDrag:
                    // The inverse of gateReach. In the trough abs lets either gate be dragged:
                    // with height 2 and u = -1.57 the fraction is 3.14 / 6.28 = 0.5, and both
                    // gates move together. In a race a pointer left of the start gives a negative
                    // fraction, which is held at 0.05.
                    view.writeHeld (0, juce::jlimit (0.05f, 0.95f, bowl (room) ? 2.0f * std::abs (u) / (p.height * pi) : u / p.span));
                    break;
                case startDrag:
                {
                    // The start whose bowl point lies under the pointer.
                    double lo = -0.98, hi = 0.98;
                    // Bisection on x, which relies on the trough point moving right as the start
                    // value grows. Twenty halvings narrow the 1.96 wide range to about 0.000002. A
                    // pointer beyond either end settles at that end, near -0.98 or 0.98, so no
                    // further limit is needed. The pointer's height plays no part.
                    for (int i = 0; i < 20; ++i)
                    {
                        const double mid = 0.5 * (lo + hi);
                        if ((double) u > Room::tautochronePoint (p, mid).x)
                            lo = mid;
                        else
                            hi = mid;
                    }
                    view.writeHeld (0, (float) (0.5 * (lo + hi)));
                    break;
                }
                case finishDrag:
                    // The finish is the transform's model point itself, so u and v are the span
                    // and height directly, held to 0.5 to 30 m and 0.5 to 15 m.
                    view.writeHeld (0, juce::jlimit (0.5f, 30.0f, u));
                    view.writeHeld (1, juce::jlimit (0.5f, 15.0f, v));
                    break;
                default:
                    break;
            }
        }

        // The memory the paint keeps its pictures in.
        void recordBeforeCopy (ExperimentView& view, const LabModel&) { view.panelMemory<Memory>(); }

        const char* tooltip (const LabModel&)
        {
            return "Drag the gate, the custom curve handle or finish. In the trough, drag bead start markers to change the launch height.";
        }

        constexpr const char* parameterIds[] { "cycloidGate",   "cycloidStartA", "cycloidStartB", "cycloidStartC", "cycloidSpan",
                                               "cycloidHeight", "cycloidCurveX", "cycloidCurveY" };

        // The label sits in a box 104 px wide centred on the marker, from 23 to 9 px above its
        // centre or from 10 to 24 px below it.
        void drawMarker (juce::Graphics& g, juce::Point<float> at, juce::Colour colour, const char* label, bool above)
        {
            const auto face = centredSquare (at, 7.5f);
            g.setColour (markerFace);
            fillEllipseTightly (g, face);
            g.setColour (colour.withAlpha (0.82f));
            drawEllipseTightly (g, face, 1.25f);
            const float cy = above ? at.y - 16.0f : at.y + 17.0f;
            drawFittedText (g, label, { at.x - 52.0f, cy - 7.0f, 104.0f, 14.0f }, colour, 8.5f, true, juce::Justification::centred);
        }

        struct TrackPoints
        {
            // Sized for three tracks laid end to end, 387 points. The trough fills just the first
            // 129, so readers must stop at tracks * Memory::trackPoints.
            std::array<juce::Point<float>, 3 * Memory::trackPoints> at;
            int tracks = 0;
        };

        // Samples the tracks in screen coordinates. The divisor 128 is one less than the 129
        // points, so both ends are hit exactly: a race track runs from 0 to 1, and the trough from
        // -1 at k = 0 through 0 at k = 64 to 1 at k = 128. Changing Memory::trackPoints means
        // changing 128 too.
        TrackPoints trackPoints (const Transform& t, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const bool trough = bowl (room);
            TrackPoints points;
            points.tracks = trough ? 1 : 3;
            for (int track = 0; track < points.tracks; ++track)
                for (int k = 0; k < Memory::trackPoints; ++k)
                    points.at[(size_t) (track * Memory::trackPoints + k)] =
                        t.toScreen (trough ? Room::tautochronePoint (p, -1.0 + 2.0 * k / 128.0)
                                           : Room::trackPoint (p, room.view.angleSpan, room.view.radius, track, k / 128.0));
            return points;
        }

        void strokeGridAndTracks (juce::Graphics& g, juce::Rectangle<float> grid, const Transform& t, const TrackPoints& points, bool trough)
        {
            // Half a metre a line, at least 21 px apart.
            const float spacing = juce::jmax (21.0f, t.scale / 2.0f);
            g.setColour (trackColours[1].withAlpha (0.11f));
            // Finds the first line at or after the grid's left edge such that one line passes
            // through the origin. With spacing 30 and the origin 100 px in, 6100 mod 30 = 10, so
            // lines fall at 10, 40, 70 and 100. The added 200 spacings keep the dividend positive
            // for an origin left of the edge, where fmod would return a negative offset. Below a
            // scale of 42 the 21 px minimum takes over and lines no longer mark half metres.
            for (float gx = grid.getX() + std::fmod (t.origin.x - grid.getX() + 200.0f * spacing, spacing); gx < grid.getRight(); gx += spacing)
                drawLineTightly (g, std::round (gx), grid.getY(), std::round (gx), grid.getBottom(), 1.0f);
            for (float gy = grid.getY() + std::fmod (t.origin.y - grid.getY() + 200.0f * spacing, spacing); gy < grid.getBottom(); gy += spacing)
                drawLineTightly (g, grid.getX(), std::round (gy), grid.getRight(), std::round (gy), 1.0f);

            for (int track = 0; track < points.tracks; ++track)
                strokePolyline (g, Memory::trackPoints, [&] (int k) { return points.at[(size_t) (track * Memory::trackPoints + k)]; },
                                GlowStroke { trough ? Colours::gold : trackColours[(size_t) track] });
        }

        // The grid and the tracks are a quarter of a frame of strokes that change only with the
        // settings, over the scene's opaque ground: kept as a picture of the grid's pixels (and the
        // one around it that its lines touch) while the tracks' glow stays inside it.
        void drawGridAndTracks (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> grid, const Transform& t,
                                const RoomSection<Room>& room)
        {
            const bool trough = bowl (room);
            const auto points = trackPoints (t, room);
            // The view is const here, so the memory is looked up rather than created and may be
            // absent. Its picture and key are mutable for this reason.
            const auto* memory = view.findPanelMemory<Memory>();
            const auto area = grid.expanded (1.0f).getSmallestIntegerContainer();
            juce::Rectangle<float> reach;
            // The first point seeds the box, so that the empty default rectangle at (0, 0) does
            // not stretch it.
            for (int i = 0; i < points.tracks * Memory::trackPoints; ++i)
                reach = i == 0 ? juce::Rectangle<float> (points.at[0], points.at[0]) : reach.getUnion ({ points.at[(size_t) i], points.at[(size_t) i] });
            // Strokes directly when the picture could not stand in for the strokes: no memory to
            // keep it in, a vector device, a display scale other than 1 (the picture has one pixel
            // per unit), no area, or a track within 16 px of the edge, where its glow might be cut
            // off.
            if (memory == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty()
                || ! area.toFloat().contains (reach.expanded (16.0f)))
            {
                strokeGridAndTracks (g, grid, t, points, trough);
                return;
            }
            // Holds 8 + 774 = 782 floats. The trough fills the first 266 and the rest stay zero,
            // so comparing whole arrays is well defined in both modes.
            std::array<float, std::tuple_size_v<decltype (memory->tracksKey)>> key {};
            // These eight values and the points below are what strokeGridAndTracks draws from. Any
            // new input to it must join the key, or a stale picture would go on being shown.
            const float head[] { grid.getX(), grid.getY(), grid.getRight(), grid.getBottom(), t.origin.x, t.origin.y, t.scale, trough ? 1.0f : 0.0f };
            std::copy (std::begin (head), std::end (head), key.begin());
            for (int i = 0; i < points.tracks * Memory::trackPoints; ++i)
            {
                key[(size_t) (8 + 2 * i)] = points.at[(size_t) i].x;
                key[(size_t) (9 + 2 * i)] = points.at[(size_t) i].y;
            }
            auto& picture = memory->tracks;
            // A picture not yet made has empty bounds, which cannot match the non-empty area, so
            // the first paint gets here whatever the key holds.
            if (picture.getBounds() != area.withZeroOrigin() || key != memory->tracksKey)
            {
                // Reuses the pixels when just the key has changed. The new image is not cleared,
                // because fillAll covers every pixel next.
                if (picture.getBounds() != area.withZeroOrigin())
                    picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
                juce::Graphics cache (picture);
                cache.fillAll (sceneFill);
                // Moves the area's corner to the picture's (0, 0), so the strokes can use the same
                // view coordinates as when drawn directly.
                cache.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
                strokeGridAndTracks (cache, grid, t, points, trough);
                memory->tracksKey = key;
            }
            g.drawImageAt (picture, area.getX(), area.getY());
        }

        void paintScene (juce::Graphics& g, juce::Rectangle<float> S, const Transform& t, const RoomSection<Room>& room, const ExperimentView& view,
                         double nowMs)
        {
            const auto& p = room.parameters;
            const bool trough = bowl (room);
            juce::Graphics::ScopedSaveState clip (g);
            // Insets the clip by a pixel to spare the border drawn by paintFixed. The width and
            // height are held at zero or more for very small views.
            g.reduceClipRegion (juce::Rectangle<float> { S.getX() + 1.0f, S.getY() + 1.0f, juce::jmax (S.getWidth() - 2.0f, 0.0f),
                                                         juce::jmax (S.getHeight() - 2.0f, 0.0f) }
                                    .getSmallestIntegerContainer());

            const juce::Rectangle<float> grid { S.getX() + 10.0f, S.getY() + 10.0f, juce::jmax (S.getWidth() - 20.0f, 0.0f),
                                                juce::jmax (S.getHeight() - 20.0f, 0.0f) };
            // Must come before the gates, markers and beads: the cached picture is opaque and
            // would cover them.
            drawGridAndTracks (g, view, grid, t, room);

            const float q = gateReach (room);
            for (const float side : { 1.0f, -1.0f })
            {
                // The trough has a gate on each side of its centre; a race has the right one
                // alone.
                if (side < 0.0f && ! trough)
                    continue;
                const float X = t.origin.x + t.scale * side * q;
                g.setColour (Colours::gold.withAlpha (0.07f));
                g.fillRect (X - 5.0f, S.getY() + 16.0f, 10.0f, grid.getHeight() - 8.0f);
                g.setColour (Colours::gold.withAlpha (0.78f));
                drawLineTightly (g, std::round (X), S.getY() + 14.0f, std::round (X), S.getY() + 10.0f + grid.getHeight(), 1.0f);
                const juce::Rectangle<float> tag { X - 15.5f, S.getY() + 10.0f, 31.0f, 14.0f };
                g.setColour (gateTag);
                fillRoundedRectangleTightly (g, tag, 3.0f);
                drawFittedText (g, "GATE", tag, Colours::gold, 8.0f, true, juce::Justification::centred);
            }

            if (trough)
            {
                static constexpr std::array<const char*, 3> letters { "A", "B", "C" };
                for (int i = 0; i < 3; ++i)
                    drawMarker (g, t.toScreen (Room::tautochronePoint (p, p.starts[(size_t) i])), trackColours[(size_t) i], letters[(size_t) i], true);
                // The trough's origin is at its top centre, so the lowest point is straight below
                // it at x = 0.
                drawMarker (g, t.toScreen ({ 0.0, p.height }), Colours::ink, "LOW POINT", false);
            }
            else
            {
                const auto handle = handlePoint (t, p), finish = finishPoint (t, p);
                const float dashes[] { 4.0f, 5.0f };
                g.setColour (trackColours[2].withAlpha (0.23f));
                drawDashedLineTightly (g, { t.origin, handle }, dashes, 2, 1.0f);
                drawDashedLineTightly (g, { handle, finish }, dashes, 2, 1.0f);
                drawMarker (g, handle, trackColours[2], "CUSTOM CURVE", false);
                drawMarker (g, t.origin, Colours::ink, "START", true);
                drawMarker (g, finish, Colours::ink, "FINISH", false);
            }

            // Counts down so that bead 0 is painted last and lies on top where beads coincide.
            for (int i = 2; i >= 0; --i)
            {
                const auto& bead = room.view.beads[(size_t) i];
                // Before a race has run, bead 0 alone stands for the three at their common start.
                // In the trough a bead without a positive finish time is left out, and its marker
                // still shows where it is.
                const bool shown = trough ? bead.finishTime > 0.0 : (room.state.raceTime > 0.0 || i == 0);
                if (shown)
                    drawGlowDot (g, t.toScreen ({ bead.state.x, bead.state.y }), trackColours[(size_t) i],
                                 4.8f + 0.3f * juce::jmin (bead.state.speed, 5.0f));
            }

            for (const auto& e : view.recentEvents().entries)
            {
                // Relies on the six gate and finish kinds being numbered consecutively, three
                // gates and then three finishes. The remainder by 3 below then gives the bead:
                // offsets 1 and 4 both take colour 1.
                if (e.serial == 0 || e.kind < kindNumber (EventKind::cycloidGateA) || e.kind > kindNumber (EventKind::cycloidFinishC))
                    continue;
                const double age = (nowMs - e.receivedMs) / 1000.0;
                // A ring lives for 0.42 s. Halfway, at 0.21 s, its alpha has fallen from 0.72 to
                // 0.36 and its size has grown from 10 to 16.7. A negative age, from a time later
                // than nowMs, is skipped.
                if (age < 0.0 || age > 0.42)
                    continue;
                const auto colour = trackColours[(size_t) ((e.kind - kindNumber (EventKind::cycloidGateA)) % 3)];
                // Turns event coordinates back into model metres using the current settings. In a
                // race x from -3.8 to 3.8 maps to 0 to span; in the trough it maps to -pi/2 to
                // pi/2 times the height, the two rims. In both, y from -1.9 to 1.9 maps to 0 to
                // height.
                const double mx = trough ? e.x / 7.6 * pi * p.height : (e.x / 7.6 + 0.5) * p.span;
                const double my = (e.y / 3.8 + 0.5) * p.height;
                g.setColour (colour.withAlpha (0.72f * (float) (1.0 - age / 0.42)));
                drawEllipseTightly (g, centredSquare (t.toScreen ({ mx, my }), (float) (32.0 * age + 10.0)), 1.25f);
            }
        }

        // The three cards beside the scene, top down.
        std::array<juce::Rectangle<float>, 3> cardAreas (juce::Rectangle<float> b, juce::Rectangle<float> S)
        {
            // The 38 is the 14 px gap to the scene plus the 24 px outer margin. Together with
            // sceneArea this gives cards 136 to 188 px wide whenever the view has room for them.
            const float cx = S.getRight() + 14.0f, cw = b.getRight() - S.getRight() - 38.0f;
            // Three equal cards and two 10 px gaps fill the scene's height: 320 px gives cards of
            // 100 at offsets 0, 110 and 220. For a very low scene the pitch turns negative, and
            // the limits in the loop yield cards of zero height.
            const float pitch = (S.getHeight() - 20.0f) / 3.0f;
            float top = S.getY(), remaining = S.getHeight();
            std::array<juce::Rectangle<float>, 3> cards;
            for (auto& card : cards)
            {
                const float k = juce::jmax (0.0f, juce::jmin (remaining, pitch));
                card = { cx, top, cw, k };
                remaining -= k;
                const float gap = juce::jmin (remaining, 10.0f);
                remaining -= gap;
                top += k + gap;
            }
            return cards;
        }

        // A card's text rows below its name.
        juce::Rectangle<float> cardText (juce::Rectangle<float> card)
        {
            return { card.getX() + 10.0f, card.getY() + 6.0f, juce::jmax (card.getWidth() - 20.0f, 0.0f), juce::jmax (card.getHeight() - 12.0f, 0.0f) };
        }

        // Removes the strip it returns from rows, so successive calls walk down the card. Once the
        // space runs out it returns shortened and then empty strips.
        juce::Rectangle<float> cut (juce::Rectangle<float>& rows, float h) { return rows.removeFromTop (juce::jmin (rows.getHeight(), h)); }

        void paintCards (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room, double fastest)
        {
            const auto cards = cardAreas (b, S);
            for (int i = 0; i < 3; ++i)
            {
                const auto& bead = room.view.beads[(size_t) i];
                const auto colour = trackColours[(size_t) i];
                const auto card = cards[(size_t) i];
                g.setColour (colour.withAlpha (room.state.arrived[(size_t) i] ? 0.64f : 0.23f));
                g.drawRoundedRectangle (card, 9.0f, 1.0f);

                auto rows = cardText (card);
                // Skips the name row that paintFixed has already drawn; the 15 px must match the
                // height used there.
                cut (rows, 15.0f);
                drawFittedText (g, finishText (bead.finishTime), cut (rows, 23.0f), Colours::ink, 16.0f, true, juce::Justification::centredLeft);
                drawFittedText (g, fixedNumber (bead.state.speed, 2) + " m/s", cut (rows, 13.0f), Colours::caption, 10.0f, false,
                                juce::Justification::centredLeft);
                // Differences under 0.0005 s, half of the last digit shown, count as a tie, so
                // several cards can be highlighted at once. cardNote uses the same threshold for
                // its wording.
                if (bead.finishTime > 0.0)
                    drawFittedText (g, cardNote (room, i, fastest), cut (rows, 13.0f), bead.finishTime - fastest < 0.0005 ? colour : Colours::caption,
                                    9.0f, false, juce::Justification::centredLeft);
            }
        }

        // Centre of a bead's line in the 67 px band that starts 35 px below the scene: about 46,
        // 68.5 and 91 px down for beads 0 to 2. Both the fixed lines and the moving symbols use
        // it, which keeps them aligned.
        float stripLine (float base, int bead) noexcept { return base + 35.0f + ((float) bead + 0.5f) * 67.0f / 3.0f; }

        // What depends only on the size and the mode (the variant, 1 for the trough): the titles, the
        // scene's ground, the cards' grounds and names, the strip's ground and lines, the footer's hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int trough)
        {
            const auto S = sceneArea (b);
            const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The title takes up to 22 px and the subtitle what is left of 45. A view 60 px high
            // leaves 30, so the subtitle gets 8.
            const float hb = juce::jlimit (0.0f, 45.0f, b.getHeight() - 30.0f), th = juce::jmin (hb, 22.0f);
            drawFittedText (g, "CYCLOID RACE", { b.getX() + 24.0f, b.getY() + 15.0f, iw, th }, Colours::gold, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g,
                            trough != 0 ? "Huygens' equal-time descent  /  Three launch heights on one curve"
                                        : "Bernoulli's fastest descent  /  Three paths between the same endpoints",
                            { b.getX() + 24.0f, b.getY() + 15.0f + th, iw, hb - th }, Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, S, 10.0f);
            g.setColour (trackColours[1].withAlpha (0.22f));
            g.drawRoundedRectangle (S, 10.0f, 1.0f);

            static constexpr std::array<const char*, 3> raceNames { "Cycloid", "Straight", "Custom curve" }, letters { "A", "B", "C" };
            // The same cardAreas, cardText and cut as in paintCards, so that the names line up
            // with the times written below them.
            const auto cards = cardAreas (b, S);
            for (int i = 0; i < 3; ++i)
            {
                g.setColour (cardFill.withAlpha (0.92f));
                fillRoundedRectangleTightly (g, cards[(size_t) i], 9.0f);
                auto rows = cardText (cards[(size_t) i]);
                drawFittedText (g, trough != 0 ? juce::String ("BEAD ") + letters[(size_t) i] : juce::String (raceNames[(size_t) i]), cut (rows, 15.0f),
                                trackColours[(size_t) i], 9.0f, true, juce::Justification::centredLeft);
            }

            const float x = b.getX() + 24.0f, base = S.getBottom();
            drawFittedText (g, "CROSSING TIMES", { x, base + 11.0f, iw, 17.0f }, Colours::gold, 9.0f, true, juce::Justification::centredLeft);
            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, { x, base + 28.0f, iw, 81.0f }, 8.0f);
            // The lines are inset 17 px at each end of the strip. paintStrip repeats these two
            // values for its time scale, so they must change together.
            const float lx = b.getX() + 41.0f, lw = juce::jmax (iw - 34.0f, 0.0f);
            for (int i = 0; i < 3; ++i)
            {
                g.setColour (trackColours[(size_t) i].withAlpha (0.18f));
                const float ly = stripLine (base, i);
                drawLineTightly (g, lx, ly, lx + lw, ly, 1.0f);
            }

            drawFittedText (g,
                            trough != 0 ? "Drag the bead markers or gates  /  Release all three together"
                                        : "Drag the custom curve, finish or gate  /  Click the start to release",
                            { x, b.getBottom() - 21.0f, iw, 15.0f }, Colours::caption, 10.0f, false, juce::Justification::centredLeft);
        }

        void paintStrip (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room, double longest)
        {
            const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), x = b.getX() + 24.0f, base = S.getBottom();
            drawFittedText (g, "Ring  Gate     Dot  Arrival   /   Effective g " + fixedNumber (room.view.effectiveGravity, 2),
                            { x, base + 11.0f, iw, 17.0f }, Colours::caption, 9.0f, false, juce::Justification::centredRight);

            const float lx = b.getX() + 41.0f, lw = juce::jmax (iw - 34.0f, 0.0f);
            // Linear time scale that puts the slowest finish at the right end: with longest 2 s
            // and 300 px, 0.5 s lies 75 px in. paint starts longest at 0.001, so the division is
            // never by zero.
            const auto at = [&] (double time) { return lx + (float) (time / longest) * lw; };
            for (int i = 0; i < 3; ++i)
            {
                const auto& bead = room.view.beads[(size_t) i];
                const auto colour = trackColours[(size_t) i];
                const float ly = stripLine (base, i);
                // A time of zero or less means there is no crossing to show, so no symbol is
                // drawn. Symbols are faint until the bead has really crossed, which makes the
                // strip a forecast as well as a record.
                if (bead.gateTime > 0.0)
                {
                    g.setColour (colour.withAlpha (room.state.gatePassed[(size_t) i] ? 1.0f : 0.46f));
                    drawEllipseTightly (g, centredSquare ({ at (bead.gateTime), ly }, 4.3f), 1.4f);
                }
                if (bead.finishTime > 0.0)
                {
                    g.setColour (colour.withAlpha (room.state.arrived[(size_t) i] ? 1.0f : 0.46f));
                    fillEllipseTightly (g, centredSquare ({ at (bead.finishTime), ly }, 4.3f));
                }
            }
            if (room.state.raceTime > 0.0)
            {
                const float cx = std::round (at (room.state.raceTime));
                g.setColour (Colours::ink.withAlpha (0.64f));
                drawLineTightly (g, cx, base + 35.0f, cx, base + 102.0f, 1.0f);
            }
        }
    } // namespace

    // Leaves 24 px at each side, 63 px above for the titles, 141 px below for the strip and
    // footer, and a card column at the right. A view of 848 by 600 gives a column of 188 + 14 =
    // 202 and a scene of 598 by 396. When the view is narrower than the column the width becomes
    // zero, not negative.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float c = juce::jlimit (136.0f, 188.0f, 0.245f * iw) + 14.0f;
        return { b.getX() + 24.0f, b.getY() + 63.0f, iw - juce::jmin (iw, c), juce::jmax (b.getHeight() - 63.0f - 141.0f, 0.0f) };
    }

    // Fits the tracks inside a 25 px margin at one scale for both axes, and centres them. For a
    // 650 by 350 scene with span 10 and a depth of 2, the scale is min(60, 150) = 60, and the
    // tracks leave 115 px free above and below.
    Transform transformOf (juce::Rectangle<float> S, const RoomSection<Room>& room) noexcept
    {
        const auto& p = room.parameters;
        const bool trough = bowl (room);
        const float a = juce::jmax (S.getWidth() - 50.0f, 0.0f), b = juce::jmax (S.getHeight() - 50.0f, 0.0f);
        const float e = trough ? p.height * pi : p.span;
        // A cycloid turned through more than pi passes its lowest point, two radii down, before it
        // climbs to the finish, so the fit has to allow for that depth rather than the finish's
        // height.
        const float depth = room.view.angleSpan > std::numbers::pi ? 2.0f * (float) room.view.radius : p.height;
        // The custom handle can also lie deeper than the finish, and the deepest of the three
        // decides.
        const float h = trough ? p.height : juce::jmax (juce::jmax (p.curveY, 1.0f) * p.height, depth);
        // The floor keeps the scale positive in a scene with no room, which drag needs for its
        // division.
        const float s = juce::jmax (juce::jmin (a / e, b / h), 0.01f);
        // A race has its origin at the left end, at the start; the trough has it in the middle,
        // with points on both sides.
        const float ox = trough ? S.getX() + 25.0f + a / 2.0f : S.getX() + 25.0f + a / 2.0f - s * e / 2.0f;
        return { { ox, S.getY() + 25.0f + b / 2.0f - s * h / 2.0f }, s };
    }

    const char* statusText (const CycloidRoom::State& state) noexcept
    {
        if (state.running)
            return "DESCENT IN PROGRESS";
        // A stopped race with time on the clock has ended, and one at zero has not begun.
        return state.raceTime > 0.0 ? "TRIAL COMPLETE" : "READY";
    }

    juce::String finishText (double finishTime)
    {
        return finishTime > 0.0 ? fixedNumber (finishTime, 3) + " s" : juce::String ("At low point");
    }

    juce::String cardNote (const RoomSection<CycloidRoom>& room, int bead, double fastest)
    {
        const double finish = room.view.beads[(size_t) bead].finishTime;
        if (bowl (room))
        {
            const double start = room.parameters.starts[(size_t) bead];
            // On a cycloid the height above the lowest point grows with the square of the distance
            // along the curve, so the start value is squared and its sign drops out: start -0.5
            // with height 2 gives 0.50 m.
            return "Release height " + fixedNumber (start * start * (double) room.parameters.height, 2) + " m";
        }
        if (finish - fastest < 0.0005)
            return "Fastest of these tracks";
        return "+" + fixedNumber (finish - fastest, 3) + " s";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto b = view.getLocalBounds().toFloat();
        const auto S = sceneArea (b);
        const auto t = transformOf (S, room);
        // Must be drawn first, since paintFixed fills the grounds of the scene, cards and strip
        // that the later steps draw on.
        view.drawFrame (g, { juce::Colour (0xff282d36), juce::Colour (0xff121019), S.getCentre(), b.getBottomRight(),
                             Colours::gold.withAlpha (0.23f), 0.5f, &paintFixed, bowl (room) ? 1 : 0 });

        // A fastest of 0 means none found yet, and beads without a positive finish time are passed
        // over: times 0, 1.5 and 1.2 give longest 1.5 and fastest 1.2. If no bead has one, fastest
        // falls back to longest.
        double longest = 0.001, fastest = 0.0;
        for (const auto& bead : room.view.beads)
        {
            longest = std::max (longest, bead.finishTime);
            if (bead.finishTime > 0.0 && (fastest <= 0.0 || bead.finishTime < fastest))
                fastest = bead.finishTime;
        }
        if (fastest <= 0.0)
            fastest = longest;

        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        drawFittedText (g, statusText (room.state), { b.getX() + 24.0f, b.getY() + 14.0f, iw, juce::jlimit (0.0f, 19.0f, b.getHeight() - 28.0f) },
                        trackColours[0], 9.0f, true, juce::Justification::centredRight);

        paintScene (g, S, t, room, view, nowMs);
        paintCards (g, b, S, room, fastest);
        paintStrip (g, b, S, room, longest);

        drawFittedText (g, fixedNumber (room.state.raceTime, 3) + " s elapsed", { b.getX() + 24.0f, b.getBottom() - 21.0f, iw, 15.0f }, Colours::gold,
                        10.0f, true, juce::Justification::centredRight);
    }
} // namespace cycloid_panel

// The drag ids are given as a range from first to last, so the gate and start ids must stay
// numbered between curveDrag and finishDrag.
const PanelRow cycloidPanel {
    .room = CycloidRoom::index,
    .paint = &cycloid_panel::paint,
    .press = &cycloid_panel::press,
    .firstDragId = cycloid_panel::curveDrag,
    .lastDragId = cycloid_panel::finishDrag,
    .drag = &cycloid_panel::drag,
    .recordBeforeCopy = &cycloid_panel::recordBeforeCopy,
    .tooltip = &cycloid_panel::tooltip,
    .parameterIds = cycloid_panel::parameterIds,
};
} // namespace kinetara
