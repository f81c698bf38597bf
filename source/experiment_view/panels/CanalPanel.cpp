/*
 * Draws a room of solitary waves on a canal and lets the pointer move its sources, gauges and
 * trigger level. Drawing and hit testing share one set of geometry functions, all derived from the
 * view's bounds, so a handle is grabbed where it is painted. A press picks the parameter and drag
 * id, and later drag events turn the pointer position back into a value by inverting that
 * geometry. Before a new model replaces the shown one, its surface is added as a coloured row to a
 * ring image in the panel memory, which painting only reads.
 */
#include "experiment_view/panels/CanalPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kinetara
{
namespace canal_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = CanalRoom;

        const juce::Colour teal { 0xff75e5d9 }, blue { 0xff76a9ea }, grid { 0xff36516b }, ground { 0xff101b27 }, deep { 0xff0c1521 };
        const juce::Colour waterMid { 0xff247b9a }, waterLow { 0xff165984 }, frameGlow { 0xff163748 }, frameBase { 0xff101421 };
        // Four pixels on, five off, shared by the guide lines and the reference overlay.
        constexpr float dash[] { 4.0f, 5.0f };
        // Indexed by soliton slot, as are the letters below, so both arrays need an entry for each
        // of the room's slots.
        constexpr ParameterIndex startIds[] { param::canalStartA, param::canalStartB, param::canalStartC };
        constexpr const char* letters[] { "A", "B", "C" };
        // Grab radius in pixels around a handle's centre. It reaches past the drawn gauge and
        // level tabs, which extend at most 8.5 pixels sideways from their centres.
        constexpr float tabReach = 13.0f;

        // Elevation 0 lies on the bottom edge and an elevation equal to the scale on the top edge;
        // nothing is clamped, so higher values land above the area. With a height of 385 and a
        // scale of 0.34, an elevation of 0.17 sits 192.5 pixels above the bottom. The scale must
        // not be zero, which heightScale ensures with its floor of 0.34.
        float yOf (juce::Rectangle<float> water, double scale, double elevation) noexcept
        {
            return water.getBottom() - (float) (elevation / scale) * water.getHeight();
        }

        void dashedLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour)
        {
            g.setColour (colour);
            drawDashedLineTightly (g, { from, to }, dash, 2, 1.0f);
        }

        // Where the pointer lies across the canal, 0..1; none when the canal has no width.
        std::optional<float> spanFraction (juce::Rectangle<float> scene, float mx) noexcept
        {
            // The 16-pixel side insets are those of waterArea, so the fraction under the pointer
            // is the one at which a gauge or source is drawn.
            const float w = juce::jmax (0.0f, scene.getWidth() - 32.0f);
            if (! (w > 0.0f))
                return std::nullopt;
            return juce::jlimit (0.0f, 1.0f, (mx - (scene.getX() + 16.0f)) / w);
        }

        // Relies on the drag id that press stored: the level reads the pointer's height, the other
        // three ids read its position across the canal. Values are clamped here before they are
        // written, so a pointer outside the panel yields the nearest limit.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto scene = sceneArea (b);
            const auto& room = view.shownModel().section<Room>();
            const auto id = view.dragState().dragId;
            if (id == levelDrag)
            {
                // The same height as waterArea gives: 28 pixels off the top of the scene, then 65
                // off the bottom. With no height left the division below has no meaning, so the
                // drag is ignored.
                const float Hw = juce::jmax (0.0f, juce::jmax (0.0f, scene.getHeight() - 28.0f) - 65.0f);
                if (! (Hw > 0.0f))
                    return;
                const float t = scene.getY() + 28.0f;
                // The inverse of yOf. With a scale of 0.34 and a water height of 385, a pointer
                // 100 pixels above the bottom gives 0.34 * 100 / 385, about 0.088. The scale is
                // read anew for each event because it can change with the model.
                view.writeHeld (0, juce::jlimit (0.015f, 0.2f, (float) heightScale (room) * (t + Hw - e.position.y) / Hw));
                return;
            }
            const auto p = spanFraction (scene, e.position.x);
            if (! p.has_value())
                return;
            // A start is measured from the middle of the canal, so the fraction is centred before
            // scaling: 0.75 of a span of 80 gives 20. The limit of 42 only bites on spans wider
            // than 84. A gauge stores the plain fraction instead.
            if (id == startDrag)
                view.writeHeld (0, juce::jlimit (-42.0f, 42.0f, (*p - 0.5f) * (float) room.parameters.span));
            else
                view.writeHeld (0, *p);
        }

        // The first handle within reach wins, so the order of the tests settles overlaps. Gauge
        // tabs lie 15 pixels apart vertically and the rail 23 below tab B, both less than two grab
        // radii; at equal x, a press between the tabs that reaches both takes A, and one between B
        // and the rail that reaches both takes B.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& room = view.shownModel().section<Room>();
            const auto near = [&] (juce::Point<float> at) { return e.position.getDistanceFrom (at) <= tabReach; };
            if (near (levelTab (b, room)))
            {
                view.beginParameterDrag (levelDrag, param::canalThreshold);
                return;
            }
            if (near (gaugeTab (b, room, true)))
            {
                view.beginParameterDrag (gaugeDragA, param::canalGateA);
                return;
            }
            if (near (gaugeTab (b, room, false)))
            {
                view.beginParameterDrag (gaugeDragB, param::canalGateB);
                return;
            }
            // Only handles that paintWater draws can be grabbed, so both loops clamp the count
            // alike. Among overlapping sources the lowest slot wins.
            for (int i = 0; i < juce::jlimit (1, Room::slots, room.parameters.count); ++i)
                if (near (sourceHandle (b, room, i)))
                {
                    view.beginParameterDrag (startDrag, startIds[i]);
                    return;
                }
        }

        // Must run while the view still holds the old model, since old and incoming values are
        // compared to decide whether the history goes on or starts again.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            auto& memory = view.panelMemory<Memory>();
            const auto& old = view.shownModel();
            const auto& next = incoming.section<Room>();
            const auto& was = old.section<Room>();
            // Old rows stay only if they belong to the same run, seen through the same span. A
            // switch from another room, a new run, time going backwards or a changed span would
            // otherwise mix rows whose columns or times do not fit together.
            if (old.room != Room::index || memory.waterfall.isNull() || next.state.runs != was.state.runs || next.state.time < was.state.time
                || ! (next.parameters.span == was.parameters.span))
            {
                memory.waterfall = juce::Image (juce::Image::RGB, waterfallWidth, waterfallRows, true);
                memory.head = memory.rows = 0;
            }
            // A fresh history gets its first row at once, even if time stands still. After that a
            // row is added only when time has moved, so repeated updates of a paused model do not
            // scroll the picture.
            if (memory.rows == 0 || next.state.time != was.state.time)
                recordRow (memory, next);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the source handles to set the incoming positions, the gauge tabs to move their sensors, or the level tab to change their threshold.";
        }

        constexpr const char* parameterIds[] { "canalStartA", "canalStartB", "canalStartC", "canalGateA", "canalGateB", "canalThreshold" };

        // Dividing by one less than the number of points puts the first sample exactly on the left
        // edge and the last on the right edge.
        juce::Path profilePath (const std::array<float, Room::profilePoints>& samples, juce::Rectangle<float> water, double scale)
        {
            return polylinePath (Room::profilePoints, [&] (int i)
            {
                return juce::Point<float> { water.getX() + (float) i / (float) (Room::profilePoints - 1) * water.getWidth(),
                                            yOf (water, scale, samples[(size_t) i]) };
            });
        }

        // Paints from back to front: grid, water body, surface line, overlay and crests, then the
        // gauges, level and source handles. Each position goes through the same scale, so curves,
        // dots and the level line can be compared by eye.
        void paintWater (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto W = waterArea (b);
            const double S = heightScale (room);
            const float E = W.getBottom();

            g.setColour (grid.withAlpha (0.48f));
            // Horizontal lines at every 0.05 of elevation below the top. At a scale of 0.34 that
            // is six lines, 0.05 to 0.30; a larger scale adds more, which is why they are drawn
            // here and not in the fixed picture.
            for (int k = 1; 0.05 * k < S; ++k)
                g.fillRect (W.getX(), yOf (W, S, 0.05 * k), W.getWidth(), 1.0f);

            {
                juce::Graphics::ScopedSaveState clip (g);
                // Two spare pixels above and below keep the glow of a surface near the edge from
                // being cut hard. The clip ends with this block because the gauge tabs and the
                // rail lie below the water.
                g.reduceClipRegion (juce::Rectangle<float> (W.getX(), W.getY() - 2.0f, W.getWidth(), W.getHeight() + 4.0f).getSmallestIntegerContainer());
                const auto surface = profilePath (room.view.surface, W, S);
                auto body = surface;
                // Closing the curve below the bottom edge turns it into an area, with the closing
                // line outside the visible water.
                body.lineTo (W.getRight(), E + 2.0f);
                body.lineTo (W.getX(), E + 2.0f);
                body.closeSubPath();
                {
                    juce::Graphics::ScopedSaveState water (g);
                    // Everything in this inner block is cut to the shape under the surface, so
                    // plain full-width rectangles are enough for the gradient and the level lines.
                    g.reduceClipRegion (body);
                    juce::ColourGradient fill (teal.withAlpha (0.86f), W.getX(), yOf (W, S, 0.27), waterLow, W.getX(), E, false);
                    fill.addColour (0.61, waterMid);
                    g.setGradientFill (fill);
                    g.fillRect (W.withHeight (W.getHeight() + 2.0f).withTop (W.getY() - 2.0f));
                    g.setColour (teal.withAlpha (0.2f));
                    for (const double level : { 0.025, 0.051, 0.079, 0.107, 0.138, 0.17, 0.203 })
                        g.fillRect (W.getX(), yOf (W, S, level), W.getWidth(), 1.0f);
                }
                drawGlowStroke (g, surface, teal);
                if (p.reference)
                {
                    juce::Path dashed;
                    // The dashes come out as a filled outline, hence a fill and not a stroke
                    // below.
                    juce::PathStrokeType (1.0f).createDashedStroke (dashed, profilePath (room.view.reference, W, S), dash, 2);
                    g.setColour (Colours::gold.withAlpha (0.69f));
                    fillPathTightly (g, dashed);
                }
                const auto& crests = room.view.crests;
                for (int i = 0; i < juce::jmin (crests.count, Room::maxCrests); ++i)
                {
                    const auto& crest = crests.crests[(size_t) i];
                    // Crest positions are absolute, so the frame's offset is taken off first. A
                    // crest at 30 with an offset of 10 and a span of 80 lands at 20 / 80 + 0.5 =
                    // 0.75 of the width; those outside 0 to 1 have left the view and are skipped.
                    const double f = (crest.position - room.state.frameOffset) / p.span + 0.5;
                    if (f >= 0.0 && f <= 1.0)
                        drawGlowDot (g, { W.getX() + (float) f * W.getWidth(), yOf (W, S, crest.height) }, teal, 3.7f);
                }
            }

            for (const bool isA : { true, false })
            {
                const auto colour = isA ? Colours::gold : Colours::violet;
                const bool active = (isA ? room.state.gaugeA : room.state.gaugeB) != 0;
                const auto tab = gaugeTab (b, room, isA);
                // The line runs on past the bottom of the water to the tab, tying the tab to the
                // column where its gauge reads.
                dashedLine (g, { tab.x, W.getY() }, tab, colour.withAlpha (active ? 0.78f : 0.37f));
                const auto box = juce::Rectangle<float> (17.0f, 14.0f).withCentre (tab);
                // An active gauge gets a darkened fill of its own colour and an ink label; an idle
                // one keeps the deep ground and a coloured label.
                g.setColour (active ? juce::Colour::fromFloatRGBA (colour.getFloatRed() / 1.55f, colour.getFloatGreen() / 1.55f, colour.getFloatBlue() / 1.55f, 1.0f) : deep);
                fillRoundedRectangleTightly (g, box, 3.0f);
                g.setColour (colour.withAlpha (0.52f));
                g.drawRoundedRectangle (box, 3.0f, 0.8f);
                drawFittedText (g, isA ? "A" : "B", box, active ? Colours::ink : colour, 9.0f, true, juce::Justification::centred);
                drawGlowDot (g, { tab.x, yOf (W, S, isA ? room.view.gaugeElevationA : room.view.gaugeElevationB) }, colour, 2.9f);
            }

            const auto level = levelTab (b, room);
            dashedLine (g, { W.getX(), level.y }, level, Colours::violet.withAlpha (0.53f));
            g.setColour (Colours::violet.withAlpha (0.53f));
            fillRoundedRectangleTightly (g, juce::Rectangle<float> (8.0f, 10.0f).withCentre (level), 2.0f);

            for (int i = 0; i < juce::jlimit (1, Room::slots, p.count); ++i)
            {
                const auto at = sourceHandle (b, room, i);
                const auto disc = centredSquare (at, 7.6f);
                g.setColour (deep);
                fillEllipseTightly (g, disc);
                g.setColour (Colours::sourceColours[(size_t) i].withAlpha (0.75f));
                drawEllipseTightly (g, disc, 0.9f);
                drawFittedText (g, letters[i], disc, Colours::sourceColours[(size_t) i], 8.5f, true, juce::Justification::centred);
            }
        }

        // The inset of 16 matches waterArea and the plot shares the scene's left edge and width,
        // so a crest in the water stands above its own trace, to within the rounding to whole
        // pixels.
        juce::Rectangle<int> historyInside (juce::Rectangle<float> b)
        {
            const auto P = plotArea (b);
            return juce::Rectangle<float> (P.getX() + 16.0f, P.getY() + 7.0f, juce::jmax (P.getWidth() - 32.0f, 0.0f), juce::jmax (P.getHeight() - 14.0f, 0.0f))
                .toNearestInt();
        }

        // Where a full history covers the frame with its opaque rows.
        juce::Rectangle<int> historyCover (juce::Rectangle<float> b, const Memory* memory)
        {
            return memory != nullptr && memory->rows == waterfallRows && memory->waterfall.isValid() ? historyInside (b) : juce::Rectangle<int>();
        }

        // The ring is unrolled into at most two image draws, oldest rows on top and newest at the
        // bottom. Until the ring is full the block covers only the lower part of the area and
        // grows upwards. Memory may be null, and then only the guide lines appear.
        void paintHistory (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room, const Memory* memory)
        {
            const auto inner = historyInside (b);
            if (memory != nullptr && memory->rows > 0 && memory->waterfall.isValid() && ! inner.isEmpty())
            {
                const int block = juce::roundToInt ((float) memory->rows * (float) inner.getHeight() / (float) waterfallRows);
                // Adding the ring size before the modulo keeps the value from going negative. With
                // head 40 and all 166 rows filled, the oldest row is 40: the first draw takes rows
                // 40 to 165, which is 126 rows, and the second takes rows 0 to 39.
                const int oldest = (memory->head - memory->rows + waterfallRows) % waterfallRows;
                const int first = juce::jmin (memory->rows, waterfallRows - oldest);
                // Only the first part's height is rounded; the second draw takes what remains of
                // the block, so no gap or overlap appears at the seam. In a block of 332 pixels,
                // 126 of 166 rows take 252 and the other 40 take 80.
                const int firstHeight = juce::roundToInt ((float) first * (float) block / (float) memory->rows);
                const int top = inner.getBottom() - block;
                g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
                // Images are drawn with the current opacity, which earlier translucent colours
                // would otherwise leave reduced.
                g.setOpacity (1.0f);
                g.drawImage (memory->waterfall, inner.getX(), top, inner.getWidth(), firstHeight, 0, oldest, waterfallWidth, first);
                if (first < memory->rows)
                    g.drawImage (memory->waterfall, inner.getX(), top + firstHeight, inner.getWidth(), block - firstHeight, 0, 0, waterfallWidth,
                                 memory->rows - first);
            }
            const auto W = waterArea (b);
            g.setColour (grid.withAlpha (0.6f));
            g.fillRect (W.getCentreX(), (float) inner.getY(), 1.0f, (float) inner.getHeight());
            for (const bool isA : { true, false })
            {
                const float x = gaugeTab (b, room, isA).x;
                dashedLine (g, { x, (float) inner.getY() }, { x, (float) inner.getBottom() }, (isA ? Colours::gold : Colours::violet).withAlpha (0.37f));
            }
        }

        // The 38 is the 14-pixel gap plus the 24-pixel right margin. It is taken from the width
        // together with the scene's right edge, which presumes bounds that start at x 0, as the
        // view's local bounds do.
        juce::Rectangle<float> columnCard (juce::Rectangle<float> b)
        {
            const auto S = sceneArea (b);
            const auto P = plotArea (b);
            return { S.getRight() + 14.0f, S.getY(), b.getWidth() - 38.0f - S.getRight(), P.getBottom() - S.getY() };
        }

        juce::Rectangle<float> columnInside (juce::Rectangle<float> card)
        {
            return { card.getX() + 11.0f, card.getY() + 9.0f, juce::jmax (card.getWidth() - 22.0f, 0.0f), juce::jmax (card.getHeight() - 18.0f, 0.0f) };
        }

        // What only the size and the number of solitons (`count`) decide, drawn once into the
        // frame's picture: headings, grounds, the water's vertical grid, the rail and the column's
        // boxes.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int count)
        {
            const auto S = sceneArea (b);
            const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            drawFittedText (g, "SOLITON CANAL", { b.getX() + 24.0f, b.getY() + 12.0f, e, 22.0f }, teal, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "KORTEWEG-DE VRIES", { b.getX() + 24.0f, b.getY() + 12.0f, e, 22.0f }, blue, 9.0f, true, juce::Justification::centredRight);
            drawFittedText (g, "Shallow-water waves in a moving frame", { b.getX() + 24.0f, b.getY() + 32.0f, e, 22.0f }, Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, S, 11.0f);
            drawFittedText (g, "WATER SURFACE", { S.getX() + 11.0f, S.getY() + 5.0f, juce::jmax (S.getWidth() - 22.0f, 0.0f), 16.0f }, Colours::caption, 9.0f,
                            true, juce::Justification::centredLeft);

            const auto W = waterArea (b);
            g.setColour (deep);
            fillRoundedRectangleTightly (g, W.withHeight (W.getHeight() + 3.0f), 6.0f);
            // Nine lines mark the eighths of the span. The stronger middle one is the zero from
            // which start positions are measured.
            for (int k = 0; k <= 8; ++k)
            {
                g.setColour (grid.withAlpha (k == 4 ? 0.69f : 0.39f));
                g.fillRect (W.getX() + (float) k * 0.125f * W.getWidth(), W.getY(), 1.0f, W.getHeight());
            }
            g.setColour (grid);
            // The rail has to lie 48 pixels below the water, where sourceHandle centres the
            // handles.
            g.fillRect (W.getX(), W.getBottom() + 48.0f, W.getWidth(), 1.0f);

            const auto P = plotArea (b);
            const auto heading = juce::Rectangle<float> (P.getX(), P.getY() - 20.0f, P.getWidth(), 16.0f);
            drawFittedText (g, "SPACE-TIME HISTORY", heading, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "New samples at bottom", heading, blue, 9.0f, false, juce::Justification::centredRight);
            g.setColour (deep);
            fillRoundedRectangleTightly (g, P, 8.0f);

            const auto card = columnCard (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, card, 10.0f);
            auto column = columnInside (card);
            // Takes no more than is left, so in a short card the later rows shrink to nothing
            // instead of running past its end.
            const auto take = [&] (float h) { return column.removeFromTop (juce::jmin (h, column.getHeight())); };
            drawFittedText (g, "OUTGOING PHASE SHIFTS", take (15.0f), Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Relative to freely travelling profiles", take (14.0f), Colours::caption, 9.0f, false, juce::Justification::centredLeft);
            take (7.0f);
            g.setColour (deep);
            // The steps of 53 and 5 pixels, after 15, 14 and 7 above, are repeated in paintColumn,
            // which writes its text into these boxes. Change both together.
            for (int i = 0; i < count; ++i)
            {
                fillRoundedRectangleTightly (g, take (53.0f), 6.0f);
                take (5.0f);
            }

            const juce::Rectangle<float> footer { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 15.0f };
            drawFittedText (g, "Drag sources along the bottom rail   /   Move two gauges or their level", footer, Colours::caption, 9.0f, false,
                            juce::Justification::centredLeft);
        }

        // Writes the changing values over the grounds from paintFixed, so it walks down the column
        // with the same heights and the same clamped count.
        void paintColumn (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& solution = p.solution;
            const auto card = columnCard (b);
            juce::Rectangle<float> column = columnInside (card);
            const auto take = [&] (float h) { return column.removeFromTop (juce::jmin (h, column.getHeight())); };
            // Steps over the two headings and the gap that paintFixed has already drawn.
            take (15.0f + 14.0f + 7.0f);
            for (int i = 0; i < juce::jlimit (1, Room::slots, p.count); ++i)
            {
                const auto& soliton = solution.solitons[(size_t) i];
                const auto box = take (53.0f);
                take (5.0f);
                auto inside = juce::Rectangle<float> (box.getX() + 8.0f, box.getY() + 4.0f, juce::jmax (box.getWidth() - 16.0f, 0.0f),
                                                      juce::jmax (box.getHeight() - 4.0f, 0.0f));
                const auto colour = Colours::sourceColours[(size_t) i];
                const auto line = inside.removeFromTop (juce::jmin (15.0f, inside.getHeight()));
                // The height gives way to the shift: squeezed, never run into it.
                const auto shift = shiftText (p, soliton);
                const float shiftWidth = fittedTextFont (10.0f, true).getStringWidthFloat (shift);
                // Heights are in units of the depth and the depth is in metres, so 0.12 at a depth
                // of 0.5 reads 6.0 cm. The width kept free for the shift includes 6 pixels of
                // space.
                drawFittedText (g, juce::String (letters[i]) + "    " + fixedNumber (p.heights[(size_t) i] * 100.0 * p.depth, 1) + " cm",
                                line.withTrimmedRight (juce::jmin (line.getWidth(), shiftWidth + 6.0f)), colour, 10.6f, true,
                                juce::Justification::centredLeft);
                drawFittedText (g, shift, line, colour, 10.0f, true, juce::Justification::centredRight);
                // Speed is stored as the excess over the wave speed, in units of it: 0.05 at a
                // wave speed of 2 m/s reads 2.100 m/s. The frame speed further down is built from
                // the drift in the same way.
                drawFittedText (g, "Speed " + fixedNumber ((soliton.speed + 1.0) * solution.waveSpeed, 3) + " m/s",
                                inside.removeFromTop (juce::jmin (15.0f, inside.getHeight())), Colours::caption, 9.0f, false,
                                juce::Justification::centredLeft);
            }
            take (7.0f);

            ReadoutRowStyle style;
            style.stacked = false;
            style.rowHeight = 20.0f;
            style.captionFontHeight = 9.0f;
            style.valueFontHeight = 10.4f;
            const auto cm = [&] (double elevation) { return fixedNumber (elevation * p.depth * 100.0, 2) + " cm"; };
            drawReadoutRow (g, column, "Gauge A", cm (room.view.gaugeElevationA), Colours::gold, style);
            drawReadoutRow (g, column, "Gauge B", cm (room.view.gaugeElevationB), Colours::violet, style);
            drawReadoutRow (g, column, "Excess area", fixedNumber (solution.mass, 4) + juce::String (juce::CharPointer_UTF8 (" m\xc2\xb2")), teal, style);
            drawReadoutRow (g, column, "Frame speed", fixedNumber ((p.drift + 1.0) * solution.waveSpeed, 3) + " m/s", blue, style);
            drawReadoutRow (g, column, "Reference crossings", juce::String ((int) room.state.referenceCount), Colours::caption, style);
        }
    } // namespace

    // The side column gets 32 percent of the inner width, held between 155 and 255 pixels, and the
    // scene takes the rest less a 14-pixel gap. At a width of 1048 the inner width is 1000, the
    // column 255 and the scene 731. Sizes bottom out at zero in a tiny view.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float c = juce::jlimit (155.0f, 255.0f, 0.32f * e);
        return { b.getX() + 24.0f, b.getY() + 61.0f, e - juce::jmin (e, c + 14.0f), juce::jmax (juce::jmax (b.getHeight() - 61.0f, 0.0f) - 161.0f, 0.0f) };
    }

    // The 28 pixels on top hold the heading; the 65 below make room for the two gauge tabs and the
    // source rail.
    juce::Rectangle<float> waterArea (juce::Rectangle<float> b) noexcept
    {
        const auto s = sceneArea (b);
        return { s.getX() + 16.0f, s.getY() + 28.0f, juce::jmax (s.getWidth() - 32.0f, 0.0f), juce::jmax (juce::jmax (s.getHeight() - 28.0f, 0.0f) - 65.0f, 0.0f) };
    }

    // Once the view is at least 222 pixels high the plot is a constant 99 pixels, and any further
    // height goes to the scene. At a height of 700 the scene ends at 539 and the plot runs from
    // 570 to 669. In a smaller view the top is held at the bottom edge and the height at zero.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const auto s = sceneArea (b);
        const float bottom = b.getBottom() - 31.0f;
        const float top = juce::jmin (bottom, s.getBottom() + 31.0f);
        return { s.getX(), top, s.getWidth(), juce::jmax (bottom - (s.getBottom() + 31.0f), 0.0f) };
    }

    // Shared by painting, the level tab and the level drag, which must agree on it. With the
    // overlay on, the top makes room for the sum of the active heights plus 6 percent: 0.2, 0.15
    // and 0.1 give 0.477, while 0.2 and 0.1 give 0.318 and so fall back to 0.34.
    double heightScale (const RoomSection<CanalRoom>& room) noexcept
    {
        if (! room.parameters.reference)
            return 0.34;
        double sum = 0.0;
        for (const auto& k : room.parameters.solution.solitons)
            if (k.active)
                sum += k.height;
        return std::max (1.06 * sum, 0.34);
    }

    // A start outside the visible span stays at the end of the rail, where it can still be
    // grabbed. The slot index is clamped too, so it cannot read past the starts.
    juce::Point<float> sourceHandle (juce::Rectangle<float> b, const RoomSection<CanalRoom>& room, int soliton) noexcept
    {
        const auto W = waterArea (b);
        const auto& p = room.parameters;
        const double f = std::clamp (p.starts[(size_t) juce::jlimit (0, Room::slots - 1, soliton)] / p.span + 0.5, 0.0, 1.0);
        return { W.getX() + (float) f * W.getWidth(), W.getBottom() + 48.0f };
    }

    // The two tabs hang at different depths, so gauges at the same place stay apart: the boxes are
    // 14 pixels high and their centres 15 apart.
    juce::Point<float> gaugeTab (juce::Rectangle<float> b, const RoomSection<CanalRoom>& room, bool gaugeA) noexcept
    {
        const auto W = waterArea (b);
        const double gate = gaugeA ? room.parameters.gateA : room.parameters.gateB;
        return { W.getX() + (float) gate * W.getWidth(), W.getBottom() + (gaugeA ? 10.0f : 25.0f) };
    }

    juce::Point<float> levelTab (juce::Rectangle<float> b, const RoomSection<CanalRoom>& room) noexcept
    {
        const auto W = waterArea (b);
        return { W.getRight(), yOf (W, heightScale (room), room.parameters.threshold) };
    }

    // The square root gives low ripples more of the colour range than a linear scale would. An
    // elevation of 0.07 is a quarter of 0.28, so v is 0.5, about 23 percent of the way from the
    // second stop to the third. Below zero the first colour holds, above 0.28 the last.
    juce::Colour waterfallColour (float elevation) noexcept
    {
        static const juce::Colour stops[] { juce::Colour (0xff0b1520), juce::Colour (0xff215a83), juce::Colour (0xff74e9d3), juce::Colour (0xfff6d59c) };
        const float v = std::sqrt (juce::jlimit (0.0f, 1.0f, elevation / 0.28f));
        if (v < 0.4f)
            return stops[0].interpolatedWith (stops[1], v / 0.4f);
        if (v < 0.83f)
            return stops[1].interpolatedWith (stops[2], (v - 0.4f) / 0.43f);
        return stops[2].interpolatedWith (stops[3], (v - 0.83f) / 0.17f);
    }

    // Writes at head and then moves it on, so a full ring loses its oldest row. The image is one
    // pixel wide per surface sample, so no resampling is needed here.
    void recordRow (Memory& memory, const RoomSection<CanalRoom>& room)
    {
        if (memory.waterfall.isNull())
            memory.waterfall = juce::Image (juce::Image::RGB, waterfallWidth, waterfallRows, true);
        {
            // The inner scope ends the write access to the image before the ring moves on.
            const juce::Image::BitmapData pixels (memory.waterfall, 0, memory.head, waterfallWidth, 1, juce::Image::BitmapData::writeOnly);
            for (int i = 0; i < waterfallWidth; ++i)
                pixels.setPixelColour (i, 0, waterfallColour (room.view.surface[(size_t) i]));
        }
        memory.head = (memory.head + 1) % waterfallRows;
        // The number of rows stops at the ring's size; from then on head also marks the oldest
        // row.
        memory.rows = juce::jmin (memory.rows + 1, waterfallRows);
    }

    juce::String crestText (int count)
    {
        return juce::String (count) + (count == 1 ? " CREST" : " CRESTS");
    }

    // An inactive soliton gets words in place of a number. Shifts are in depths, so 1.5 at a depth
    // of 0.3 m reads +0.450 m.
    juce::String shiftText (const CanalRoom::Parameters& p, const CanalRoom::Soliton& soliton)
    {
        if (! soliton.active)
            return "Coincident speed";
        // The sign test looks at the rounded text, not the value: a tiny positive shift that
        // prints as 0.000 gets no plus.
        const auto metres = fixedNumber (soliton.shift * p.depth, 3);
        // A shift that reads as zero carries no sign either way.
        return (soliton.shift > 0.0 && ! metres.containsOnly ("0.") ? "+" : "") + metres + " m";
    }

    // Model time counts in depths over wave speed: 100 at a depth of 0.5 m and 2 m/s is 25
    // seconds. The floor of 0.1 keeps a zero wave speed from dividing by zero. The second figure
    // is the visible length of canal in metres.
    juce::String timeText (const CanalRoom::Parameters& p, const CanalRoom::State& s)
    {
        const double seconds = s.time * p.depth / std::max (p.solution.waveSpeed, 0.1);
        return fixedNumber (seconds, 2) + " s   /   " + fixedNumber (p.span * p.depth, 1) + " m";
    }

    // The frame picture goes first because the live parts are drawn over its grounds. It receives
    // only the clamped soliton count from the model, so whatever else changes must be painted
    // after it.
    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto S = sceneArea (b);
        const auto* memory = view.findPanelMemory<Memory>();
        {
            // The state is restored before the history is painted, as the area excluded here is
            // the very one the history then fills.
            const juce::Graphics::ScopedSaveState saved (g);
            g.excludeClipRegion (historyCover (b, memory));
            view.drawFrame (g, { frameGlow, frameBase, S.getCentre(), b.getTopRight(), teal.withAlpha (0.2f), 0.8f, &paintFixed,
                                 juce::jlimit (1, Room::slots, room.parameters.count) });
        }

        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const juce::Rectangle<float> top { S.getX() + 11.0f, S.getY() + 5.0f, juce::jmax (S.getWidth() - 22.0f, 0.0f), 16.0f };
        drawFittedText (g, crestText (room.view.crests.count), top, teal, 9.0f, true, juce::Justification::centredRight);

        paintWater (g, b, room);
        paintHistory (g, b, room, memory);
        paintColumn (g, b, room);

        const juce::Rectangle<float> footer { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 15.0f };
        drawFittedText (g, timeText (room.parameters, room.state), footer, teal, 9.0f, true, juce::Justification::centredRight);
    }
} // namespace canal_panel

// The drag ids run from 76 to 79 without a gap, so the first and last cover all four. Designated
// initialisers have to keep the member order of PanelRow.
const PanelRow canalPanel {
    .room = CanalRoom::index,
    .paint = &canal_panel::paint,
    .press = &canal_panel::press,
    .firstDragId = canal_panel::startDrag,
    .lastDragId = canal_panel::levelDrag,
    .drag = &canal_panel::drag,
    .recordBeforeCopy = &canal_panel::recordBeforeCopy,
    .tooltip = &canal_panel::tooltip,
    .parameterIds = canal_panel::parameterIds,
};
} // namespace kinetara
