/*
 * Draws the reaction-diffusion dish and turns mouse strokes over it into room commands or probe
 * moves. Each new field passes once through renderGrid into a small image with one pixel per cell,
 * and paint only stretches that image, through a cache of its own, onto the rectangle that
 * gridArea gives. The press, the drag and the painting share that rectangle and the mapping
 * between it and the square from -1 to 1, so what is hit is what is seen. The panel's Memory
 * carries the image and its render count from update to paint, and the brush code and last brush
 * point from press to drag.
 */
#include "experiment_view/panels/ReactionPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <vector>

namespace kinetara
{
namespace reaction_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = ReactionRoom;

        const juce::Colour mint { 0xffa4e7d5 };
        const juce::Colour amber { 0xfff3d4a1 };
        const juce::Colour night { 0xff10151b };
        const juce::Colour frameGlow { 0xff1b2c30 };
        const juce::Colour probeDisc { 0xff112326 };
        // These are the colours for V at 0, 0.16, 0.42 and 0.65. cellColour blends between those
        // stops and the legend repeats them as fractions of 0.65, so a stop has to move in both
        // places.
        const juce::Colour ramp[] { juce::Colour (0xff091b20), juce::Colour (0xff286970), juce::Colour (0xffbb9a70), juce::Colour (0xfffaf0ca) };
        const juce::Colour reliefLight { 0xffc8f9df };
        const juce::Colour reliefShade { 0xff100b23 };
        // Indexed by probe, then by axis. The x parameter comes first because drag writes x to
        // held slot 0 and y to slot 1.
        constexpr ParameterIndex probeIds[2][2] { { param::reactionProbeAX, param::reactionProbeAY }, { param::reactionProbeBX, param::reactionProbeBY } };

        // Records the point before posting, whatever the post returns, so the next stretch of the
        // stroke starts where this one ended. The caller must have set brushCode, since that code
        // picks seeding or washing.
        bool sendBrush (ExperimentView& view, Memory& memory, juce::Point<float> p)
        {
            memory.brushPoint = p;
            return view.postRoomCommand (memory.brushCode, p);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto grid = gridArea (view.getLocalBounds().toFloat());
            if (view.dragState().dragId == probeDrag)
            {
                // The mapping clamps to -1 and 1, so a probe pulled past the border slides along
                // the edge instead of leaving the dish.
                const auto p = screenToReaction (grid, e.position);
                view.writeHeld (0, p.x);
                view.writeHeld (1, p.y);
                return;
            }
            // Outside the grid the brush pauses and brushPoint keeps its last place. When the
            // pointer comes back, the stroke is joined from there with a straight run.
            if (! grid.contains (e.position))
                return;
            auto& memory = view.panelMemory<Memory>();
            // A copy is needed: sendBrush rewrites brushPoint inside the loop, while every dab is
            // measured from the stroke's old end.
            const auto from = memory.brushPoint;
            const auto d = screenToReaction (grid, e.position) - from;
            // Dabs are spaced by about 0.65 of the brush size, and never closer than one cell.
            // With a brush of 4 the step is 2.6 cells; a move of 0.5 in x spans 19.75 cells and
            // gives 7 dabs about 2.8 cells apart. At most 48 commands go out for one mouse event,
            // so a very long jump is dabbed more widely.
            const float r = juce::jmax (0.65f * view.shownModel().section<Room>().parameters.brush, 1.0f);
            // Half the cell spans 79 and 47: the stroke's length in cells.
            const int n = juce::jmin ((int) (std::hypot (39.5f * d.x, 23.5f * d.y) / r), 48);
            // Counting from 1 skips the start, which was already dabbed, and ends exactly under
            // the pointer. A move shorter than one step gives n = 0: nothing is sent and
            // brushPoint stays, so slow movements add up until a dab is due.
            for (int i = 1; i <= n; ++i)
                sendBrush (view, memory, from + d * ((float) i / (float) n));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto grid = gridArea (view.getLocalBounds().toFloat());
            const auto& p = view.shownModel().section<Room>().parameters;
            // Probes are tested before the grid, so one on the border can also be taken from just
            // outside. Where both are in reach, probe A wins. The right button skips this test and
            // washes even on top of a probe.
            if (e.mods.isLeftButtonDown())
                for (size_t i = 0; i < 2; ++i)
                    if (e.position.getDistanceFrom (reactionToScreen (grid, { p.probes[i].x, p.probes[i].y })) <= 12.0f)
                    {
                        view.beginParameterDrag (probeDrag, probeIds[i][0], probeIds[i][1]);
                        return;
                    }
            if (! grid.contains (e.position) || ! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown()))
                return;
            view.beginViewDrag (brushDrag);
            view.setMouseCursor (juce::MouseCursor::CrosshairCursor);
            auto& memory = view.panelMemory<Memory>();
            // Set before sendBrush, which reads it, and kept for the whole drag. With both buttons
            // down the left one decides, so the stroke seeds.
            memory.brushCode = e.mods.isLeftButtonDown() ? 26 : 27;
            // A click without movement still leaves one dab, and this call gives drag its starting
            // point.
            sendBrush (view, memory, screenToReaction (grid, e.position));
        }

        // Colours the cells when the field changes rather than on each repaint. The render count
        // raised on the way tells drawField that its stretched copy is out of date.
        void recordAfterCopy (ExperimentView& view)
        {
            renderGrid (view.panelMemory<Memory>(), view.shownModel().section<Room>().state.V);
        }

        const char* tooltip (const LabModel&)
        {
            return "Left-drag to seed reactant V. Right-drag to wash it away. Drag either probe by its ring to measure a new place.";
        }

        constexpr const char* parameterIds[] { "reactionProbeAX", "reactionProbeAY", "reactionProbeBX", "reactionProbeBY" };

        void drawField (juce::Graphics& g, const ExperimentView& view, const Memory& memory, juce::Rectangle<float> grid)
        {
            // The stretched copy is kept in physical pixels, so an area 640 wide at scale 1.5 gets
            // a picture 960 wide. Scales below 1 are treated as 1.
            const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
            const auto area = grid.getSmallestIntegerContainer();
            if (area.isEmpty())
                return;
            auto& picture = view.pictures();
            // The copy is rebuilt only if the display scale, the grid's place or the render count
            // has changed. Repaints that merely fade an event ring reuse it.
            if (picture.reactionField.isNull() || picture.reactionScale != scale || picture.reactionGrid != grid
                || picture.reactionRenders != memory.renders)
            {
                const int w = juce::roundToInt ((float) area.getWidth() * scale), h = juce::roundToInt ((float) area.getHeight() * scale);
                // The pixel buffer is reallocated only for a new size. It is created uncleared, so
                // the stretch that follows has to fill it.
                if (picture.reactionField.getWidth() != w || picture.reactionField.getHeight() != h)
                    picture.reactionField = juce::Image (juce::Image::RGB, w, h, false);
                stretchCellImage (memory.image, picture.reactionField, grid, area, scale);
                picture.reactionScale = scale;
                picture.reactionGrid = grid;
                picture.reactionRenders = memory.renders;
            }
            g.setOpacity (1.0f);   // the image takes the context's opacity, left at the mat's
            g.drawImage (picture.reactionField, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, picture.reactionField.getWidth(),
                         picture.reactionField.getHeight());
        }

        // The column beside the grid: its caption, the legend and its scale, four readouts (caption
        // and value), the iteration and the edges.
        struct Column
        {
            juce::Rectangle<float> caption, legend, scale;
            std::array<std::pair<juce::Rectangle<float>, juce::Rectangle<float>>, 4> readouts;
            juce::Rectangle<float> iteration, edges;
        };
        Column columnLayout (juce::Rectangle<float> b, juce::Rectangle<float> G) noexcept
        {
            // The column starts 20 to the right of the grid and ends 24 before the panel's edge.
            // If no room is left its width is 0 rather than negative.
            const float c = juce::jmin (G.getRight() + 20.0f, b.getRight() - 24.0f);
            juce::Rectangle<float> column { c, G.getY(), juce::jmax (b.getRight() - 24.0f - (G.getRight() + 20.0f), 0.0f), G.getHeight() };
            // Cuts the next row off the top, never taking more than is left. In a low panel the
            // last rows shrink to nothing instead of running out of the column.
            const auto take = [&] (float height) { return column.removeFromTop (juce::jmin (column.getHeight(), height)); };
            Column layout;
            layout.caption = take (21.0f);
            layout.legend = take (10.0f);
            layout.scale = take (17.0f);
            // Four readouts share what remains after 65 is held back, of which the two closing
            // lines use 32. A grid 313 high leaves 265 below the scale, so each readout gets 50:
            // 14 for its caption and 36 for its value.
            const float q = juce::jlimit (32.0f, 51.0f, (column.getHeight() - 65.0f) / 4.0f);
            for (auto& readout : layout.readouts)
            {
                auto row = take (q);
                readout.first = row.removeFromTop (juce::jmin (row.getHeight(), 14.0f));
                readout.second = row;
            }
            layout.iteration = take (16.0f);
            layout.edges = take (16.0f);
            return layout;
        }

        // The titles, the grid's mat, the legend, the captions and the hint; the variant is the
        // wrapping of the edges.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int wrap)
        {
            // Only the bounds and the wrap variant may decide what is drawn here. Live readings
            // belong in paint, because this layer is told apart by the variant alone.
            const auto G = gridArea (b);
            const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f), o = juce::jmax (b.getHeight() - 28.0f, 0.0f), t = juce::jmin (o, 22.0f);
            drawFittedText (g, "REACTION-DIFFUSION", { b.getX() + 24.0f, b.getY() + 14.0f, inner, t }, mint, 13.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, juce::CharPointer_UTF8 ("Gray\xe2\x80\x93Scott kinetics   /   U + 2V \xe2\x86\x92 3V   \xc2\xb7   V \xe2\x86\x92 P"),
                            { b.getX() + 24.0f, b.getY() + 14.0f + t, inner, juce::jmin (o - t, 23.0f) }, Colours::caption, 12.0f, false,
                            juce::Justification::centredLeft);

            g.setColour (mint.withAlpha (0.15f));
            fillRoundedRectangleTightly (g, G.expanded (5.0f), 9.0f);

            const auto column = columnLayout (b, G);
            drawFittedText (g, "PRODUCT V", column.caption, mint, 11.0f, true, juce::Justification::centredLeft);
            // In a column without width the gradient's two end points would coincide, so the
            // legend is left out.
            if (column.legend.getWidth() > 0.0f)
            {
                juce::ColourGradient gradient (ramp[0], column.legend.getTopLeft(), ramp[3], column.legend.getTopRight(), false);
                // The inner stops are 0.16 / 0.65 and 0.42 / 0.65, which line the bar up with the
                // thresholds in cellColour.
                gradient.addColour (0.24615384615384614, ramp[1]);
                gradient.addColour (0.6461538461538461, ramp[2]);
                g.setGradientFill (gradient);
                fillRoundedRectangleTightly (g, column.legend, 3.0f);
            }
            drawFittedText (g, "0.00", column.scale, Colours::caption, 10.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "0.65+", column.scale, Colours::caption, 10.0f, false, juce::Justification::centredRight);
            const char* captions[] { "PROBE A", "PROBE B", "ISLANDS", "COVERAGE" };
            for (size_t i = 0; i < column.readouts.size(); ++i)
                drawFittedText (g, captions[i], column.readouts[i].first, Colours::caption, 10.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, wrap != 0 ? "WRAPPED EDGES" : "REFLECTING EDGES", column.edges, Colours::caption, 10.0f, true,
                            juce::Justification::centredLeft);

            const float U = juce::jmax (b.getHeight() - 26.0f, 0.0f), z = juce::jmin (U, 21.0f);
            drawFittedText (g, "Left-drag to seed  /  Right-drag to wash  /  Move probe A or B", { b.getX() + 24.0f, b.getY() + 13.0f + U - z, inner, z },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> gridArea (juce::Rectangle<float> b) noexcept
    {
        const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        // The side column's share is 22 % of the inner width, held between 126 and 207, and
        // includes the gap of 20 before it.
        const float k = juce::jlimit (126.0f, 207.0f, 0.22f * inner);
        const float d = juce::jmax (inner - k, 0.0f);
        const float e = juce::jmax (juce::jmax (b.getHeight() - 48.0f, 0.0f) - 91.0f, 0.0f);
        // The largest 80 by 48 shape that fits both ways, centred in its space. A panel of 1000 by
        // 600 leaves 745 by 461, so the width decides: the grid is 745 by 447 at (24, 93).
        const float s = juce::jmin (48.0f * d / 80.0f, e), w = 80.0f * s / 48.0f;
        return { b.getX() + 24.0f + (d - w) / 2.0f, b.getY() + 86.0f + (e - s) / 2.0f, w, s };
    }

    juce::Point<float> reactionToScreen (juce::Rectangle<float> grid, juce::Point<float> p) noexcept
    {
        // Maps -1 to 1 onto the grid's two edges, with 0 at its centre. Nothing is clamped, so a
        // point outside that range lands outside the grid.
        return { grid.getX() + (p.x / 2.0f + 0.5f) * grid.getWidth(), grid.getY() + (p.y / 2.0f + 0.5f) * grid.getHeight() };
    }

    juce::Point<float> screenToReaction (juce::Rectangle<float> grid, juce::Point<float> at) noexcept
    {
        // Inverts reactionToScreen and clamps: three quarters of the way across gives 0.5. A grid
        // without extent yields 0, which avoids a division by zero.
        const auto axis = [] (float offset, float span) { return span > 0.0f ? juce::jlimit (-1.0f, 1.0f, offset * 2.0f / span - 1.0f) : 0.0f; };
        return { axis (at.x - grid.getX(), grid.getWidth()), axis (at.y - grid.getY(), grid.getHeight()) };
    }

    juce::Colour cellColour (const ReactionRoom::Field& field, int i, int j) noexcept
    {
        // The field is stored row by row, so a cell's index is its column plus the row times the
        // column count.
        const auto v = [&] (int c, int r) { return field[(size_t) (c + Room::columns * r)]; };
        // Between stops the blend is linear: 0.29 lies halfway from the second colour to the
        // third, and 0.535 halfway from the third to the last. From 0.65 upwards the colour no
        // longer changes, hence the plus sign on the legend.
        const float x = v (i, j);
        auto base = x < 0.16f ? ramp[0].interpolatedWith (ramp[1], x / 0.16f)
                              : ramp[1].interpolatedWith (ramp[2], juce::jlimit (0.0f, 1.0f, (x - 0.16f) / 0.26f));
        if (x > 0.42f)
            base = base.interpolatedWith (ramp[3], juce::jlimit (0.0f, 1.0f, (x - 0.42f) / 0.23f));
        // Shades the field like a surface lit from the upper left, using the difference between
        // the lower-right and upper-left neighbours. Neighbours are clamped at the border, in
        // wrapped mode too, so no index leaves the field. The tint is capped at 0.37 or 0.38 to
        // keep the value's own colour readable.
        const float relief = v (juce::jmin (i + 1, Room::columns - 1), juce::jmin (j + 1, Room::rows - 1)) - v (juce::jmax (i - 1, 0), juce::jmax (j - 1, 0));
        return relief >= 0.0f ? base.interpolatedWith (reliefLight, juce::jmin (0.67f * relief, 0.37f))
                              : base.interpolatedWith (reliefShade, juce::jmin (0.65f * -relief, 0.38f));
    }

    void renderGrid (Memory& memory, const ReactionRoom::Field& v)
    {
        if (! memory.image.isValid())
            memory.image = juce::Image (juce::Image::RGB, Room::columns, Room::rows, false);
        const juce::Image::BitmapData pixels (memory.image, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < Room::rows; ++j)
            for (int i = 0; i < Room::columns; ++i)
                pixels.setPixelColour (i, j, cellColour (v, i, j));
        // drawField compares this count with the one its copy was made from; without the step the
        // screen would keep the old field.
        ++memory.renders;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto* memory = view.findPanelMemory<Memory>();
        const auto b = view.getLocalBounds().toFloat();
        const auto G = gridArea (b);

        // Until an update has rendered a field there is no image to show. The frame, the lines and
        // the readouts are drawn all the same.
        const bool fieldShown = memory != nullptr && memory->image.isValid() && ! G.isEmpty();
        {
            // The field is opaque: no backdrop is copied under the part of it clear of the corners.
            juce::Graphics::ScopedSaveState underField (g);
            if (fieldShown)
            {
                // The two strips overlap in a cross that covers all of the grid but its four
                // corners of 5 by 5, where the rounding lets the backdrop show.
                g.excludeClipRegion (wholePixelsWithin (G.reduced (5.0f, 0.0f)));
                g.excludeClipRegion (wholePixelsWithin (G.reduced (0.0f, 5.0f)));
            }
            view.drawFrame (g, { frameGlow, night, G.getCentre(), b.getTopRight(), {}, -1.0f, &paintFixed, p.wrap ? 1 : 0 });
        }
        {
            juce::Graphics::ScopedSaveState clip (g);
            juce::Path rounded;
            rounded.addRoundedRectangle (G, 5.0f);
            g.reduceClipRegion (rounded);
            if (fieldShown)
                drawField (g, view, *memory, G);
            g.setColour (mint.withAlpha (0.095f));
            for (int i = 1; i <= 7; ++i)
                g.drawVerticalLine (juce::roundToInt (G.getX() + (float) i * G.getWidth() / 8.0f), G.getY(), G.getBottom());
            for (int i = 1; i <= 4; ++i)
                g.drawHorizontalLine (juce::roundToInt (G.getY() + (float) i * G.getHeight() / 5.0f), G.getX(), G.getRight());
            for (const auto& e : view.recentEvents().entries)
            {
                // Entries with serial 0 are passed over. The range test relies on the reaction
                // kinds being numbered in one run from reactionSeed to reactionFalling.
                if (e.serial == 0 || e.kind < kindNumber (EventKind::reactionSeed) || e.kind > kindNumber (EventKind::reactionFalling))
                    continue;
                // An event's ring lives for about 476 ms. Halfway, at 238 ms, its radius has grown
                // from 8 to 21 and its opacity has dropped from 0.55 to about 0.275.
                const float f = (float) ((nowMs - e.receivedMs) * 0.0021);
                if (f < 0.0f || f >= 1.0f)
                    continue;
                const bool warm = e.kind == kindNumber (EventKind::reactionSeed) || e.kind == kindNumber (EventKind::reactionRising);
                g.setColour ((warm ? amber : Colours::violet).withAlpha (0.55f * (1.0f - f)));
                // Events carry their place on another scale, so x is divided by 4.3 and y by 2.7
                // first. An x of 2.15 becomes 0.5, three quarters across the grid.
                drawEllipseTightly (g, centredSquare (reactionToScreen (G, { e.x / 4.3f, e.y / 2.7f }), 26.0f * f + 8.0f), 1.35f);
            }
        }
        g.setColour (mint.withAlpha (0.4f));
        g.drawRoundedRectangle (G, 5.0f, 1.0f);

        const auto column = columnLayout (b, G);

        // The probes come after the rounded clip has been dropped, so one at the border keeps its
        // whole disc and letter.
        for (size_t i = 0; i < 2; ++i)
        {
            const auto colour = i == 0 ? mint : amber;
            const juce::String letter = i == 0 ? "A" : "B";
            const auto at = reactionToScreen (G, { p.probes[i].x, p.probes[i].y });
            g.setColour (probeDisc.withAlpha (0.89f));
            fillEllipseTightly (g, centredSquare (at, 9.0f));
            g.setColour (colour);
            drawEllipseTightly (g, centredSquare (at, 9.0f), 1.15f);
            drawFittedText (g, letter, centredSquare (at, 8.0f), colour, 10.0f, true, juce::Justification::centred);
            drawFittedText (g, fixedNumber (room.view.probeSamples[i], 3), column.readouts[i].second, colour, 16.0f, true,
                            juce::Justification::centredLeft);
        }
        drawFittedText (g, juce::String (room.view.islands), column.readouts[2].second, amber, 16.0f, true, juce::Justification::centredLeft);
        // The cast comes first so that the division keeps its fraction: a quarter of the cells
        // reads 25.0 %.
        drawFittedText (g, fixedNumber ((double) room.view.cellsAbove * 100.0 / Room::cells, 1) + " %", column.readouts[3].second, Colours::ink,
                        16.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "ITERATION " + juce::String ((juce::int64) room.view.iterations), column.iteration, Colours::caption, 10.0f, true,
                        juce::Justification::centredLeft);
    }
} // namespace reaction_panel

// The drag ids must span both probeDrag and brushDrag, as one drag handler serves the two and
// tells them apart by id.
const PanelRow reactionPanel {
    .room = ReactionRoom::index,
    .paint = &reaction_panel::paint,
    .press = &reaction_panel::press,
    .firstDragId = reaction_panel::probeDrag,
    .lastDragId = reaction_panel::brushDrag,
    .drag = &reaction_panel::drag,
    .recordAfterCopy = &reaction_panel::recordAfterCopy,
    .tooltip = &reaction_panel::tooltip,
    .parameterIds = reaction_panel::parameterIds,
};
} // namespace kinetara
