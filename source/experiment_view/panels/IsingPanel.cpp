/*
 * Draws the spin lattice with its readouts and magnetization loop, and turns mouse strokes into
 * spin-painting commands. A press stores the brush value and clears the last cell in the view's
 * drag state, then brush posts one command per cell; the shown model itself is not edited here.
 * After each copy of the model, record offers a field and magnetisation sample to the view's
 * history, which paintLoop and fieldScale read back. Paint draws the frame first, then the lattice
 * from kept pictures, the event rings, the card and the loop. Mouse handling and drawing both take
 * the lattice square from latticeArea, so a pointer hits the cell seen under it.
 */
#include "experiment_view/panels/IsingPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kinetara
{
namespace ising_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        constexpr int side = IsingRoom::side;

        const juce::Colour warm { 0xfff6b576 };   // up spins, the accent
        const juce::Colour blue { 0xff6abbce };   // down spins

        // Zero counts as up: a magnetisation of exactly 0 takes the warm colour.
        juce::Colour signColour (float value) { return value >= 0.0f ? warm : blue; }

        // num / den to the nearest integer, halves to the even one (den > 0).
        int roundHalfEven (int num, int den) noexcept
        {
            // Floor gives the lower neighbour and twice the remainder is compared with den, so the
            // tie test stays in whole numbers. 5/2 has q = 2 and a tie, and 2 is even, so it gives
            // 2; 7/2 has q = 3 and a tie, and gives 4.
            const int q = (int) std::floor ((double) num / (double) den);
            const int twice = 2 * (num - q * den);
            if (twice > den || (twice == den && (q & 1) != 0))
                return q + 1;
            return q;
        }

        // Sends the cell as x = column, y = row, with the stroke's brush value as the code. The
        // shown model is left alone, so the cell changes on screen once a shown model holds the
        // new spin.
        void postCell (ExperimentView& view, int column, int row)
        {
            UiCommand command;
            command.type = UiCommandType::paintSpin;
            command.x = (float) column;
            command.y = (float) row;
            command.code = view.dragState().isingBrushValue;
            view.post (command);
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            // A press outside the square returns before the drag id is set, so it starts no
            // stroke.
            if (! latticeArea (view.getLocalBounds().toFloat()).contains (e.position))
                return;
            auto& drag = view.dragState();
            drag.dragId = brushDrag;
            // The right button gives 1 and any other button 0. The value is fixed for the whole
            // stroke, because dragged does not look at the buttons again.
            drag.isingBrushValue = e.mods.isRightButtonDown() ? 1 : 0;
            // With no previous cell, brush posts the pressed cell alone instead of a line from
            // where the last stroke ended.
            drag.isingBrushCell = -1;
            brush (view, e.position);
        }

        void dragged (ExperimentView& view, const juce::MouseEvent& e) { brush (view, e.position); }

        const char* tooltip (const LabModel&)
        {
            return "Paint spins up with the left mouse button or down with the right. Cycle the field to trace the magnetization loop.";
        }

        // One cell: a rounded square and its sign. The signs are one-pixel bars on whole pixels
        // (a stroke per sign costs more than all the cells), the vertical one cut around the
        // horizontal so that no pixel is blended twice.
        struct CellLayout
        {
            // Everything scales with the cell pitch c. For c = 10 the square is 8.9 wide, its
            // corner 1.4, and arm rounds 1.7 to 2, which makes a sign 5 pixels across. A pitch
            // under 1.1 gives squares of no size rather than negative ones.
            explicit CellLayout (juce::Rectangle<float> lattice)
                : origin (lattice.getPosition()), c (lattice.getWidth() / (float) side), cellSide (juce::jmax (c - 1.1f, 0.0f)),
                  corner (juce::jmin (0.14f * c, 1.7f)), arm (juce::roundToInt (0.17f * c))
            {
            }

            juce::Rectangle<float> square (int i, int j) const noexcept
            {
                // i counts rows downwards and j columns to the right. Half of the 1.1 px gap goes
                // on each side of the square.
                return { origin.x + (float) j * c + 0.55f, origin.y + (float) i * c + 0.55f, cellSide, cellSide };
            }

            juce::Point<int> signCentre (int i, int j) const noexcept
            {
                // Floored to whole pixels, so that the bars of the sign fall on pixel boundaries
                // instead of being smeared over two.
                return { (int) std::floor (origin.x + (float) j * c + 0.5f * c), (int) std::floor (origin.y + (float) i * c + 0.5f * c) };
            }

            // All the cell touches, sign included.
            juce::Rectangle<float> extent (int i, int j) const noexcept
            {
                // The sign can stick out of a very small square. At a pitch of 2 and an origin of
                // 0, the first square spans 0.55 to 1.45 while its sign fills pixel 1 to 2, so the
                // union is what has to be copied.
                const auto centre = signCentre (i, j).toFloat();
                return square (i, j).getUnion ({ centre.x - (float) arm, centre.y - (float) arm, 2.0f * (float) arm + 1.0f, 2.0f * (float) arm + 1.0f });
            }

            void draw (juce::Graphics& g, int i, int j, bool up) const
            {
                // The opacity varies with the position alone, from 0.62 to 0.812: cell (1, 2) has
                // 17 % 9 = 8 and gets 0.812. Since neither time nor neighbours enter, a cell taken
                // from a sheet keeps its shade.
                g.setColour ((up ? warm : blue).withAlpha (0.62f + 0.024f * (float) ((3 * i + 7 * j) % 9)));
                fillRoundedRectangleTightly (g, square (i, j), corner);
                const auto [cx, cy] = signCentre (i, j);
                g.setColour (Colours::ink.withAlpha (up ? 0.15f : 0.12f));
                g.fillRect (cx - arm, cy, 2 * arm + 1, 1);
                if (up)
                {
                    // The upper and lower halves leave out row cy, which the horizontal bar has
                    // already covered.
                    g.fillRect (cx, cy - arm, 1, arm);
                    g.fillRect (cx, cy + 1, 1, arm);
                }
            }

            juce::Point<float> origin;
            // c is declared ahead of cellSide, corner and arm because members are initialised in
            // order of declaration and those three are computed from it.
            float c, cellSide, corner;
            int arm;
        };

        const juce::Colour boxFloor { 0xff151923 };

        // The cells lie on the lattice box's opaque floor: composed onto it once, the picture is
        // copied each frame rather than blended, which at the largest size costs a fifth of the panel.
        struct Memory : PanelMemory
        {
            static constexpr int room = IsingRoom::index;
            // Mutable because paintCells reaches this memory through a const view and still has to
            // refill the pictures. They are the opaque counterparts of the view's isingCells and
            // isingSheets, in the same order.
            mutable juce::Image shown;
            mutable std::array<juce::Image, 2> sheets;
        };

        void record (ExperimentView& view)
        {
            // Called for its effect: it yields a reference, so the memory exists from here on.
            // Painting has a const view, can merely look for it, and falls back to the transparent
            // picture when it is missing.
            view.panelMemory<Memory>();
            const auto& room = view.shownModel().section<IsingRoom>();
            // The sample is passed as a lambda, so the magnetisation is measured when the history
            // calls it and not before. The restart and sweep counts go along to identify the
            // sample.
            view.histories().ising.record (room.state.restartCount, room.state.sweepCount, [&] {
                return FieldMagnetisation { IsingRoom::externalField (room.state, room.parameters), IsingRoom::measure (room.state) };
            });
        }

        juce::Image onFloor (const juce::Image& cells)
        {
            // The image starts uncleared, which is fine because fillAll writes every pixel before
            // the cells are drawn on it.
            juce::Image composed (juce::Image::RGB, cells.getWidth(), cells.getHeight(), false);
            juce::Graphics g (composed);
            g.fillAll (boxFloor);
            g.drawImageAt (cells, 0, 0);
            return composed;
        }

        // The cells from the view's picture. A new place or pixel density draws every cell up into
        // one sheet and down into another; after that a flipped cell's pixels are copied from its
        // sheet: the squares lie 1.1 px apart, so no two share a pixel and a cell copied alone
        // comes out as it would drawn among the others.
        void paintCells (juce::Graphics& g, const ExperimentView& view, const IsingRoom::State& state, juce::Rectangle<float> lattice)
        {
            auto& picture = view.pictures();
            const auto* opaque = view.findPanelMemory<Memory>();
            // At least one picture pixel per unit; a display scale below 1 shrinks the picture as
            // it is drawn.
            const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
            // The picture covers whole units around the lattice. A lattice starting at x = 30.4
            // gets an area starting at 30, and toPicture keeps the remaining 0.4 inside the
            // picture.
            const auto area = lattice.getSmallestIntegerContainer();
            if (area.isEmpty())
                return;
            // The shift comes before the scaling, since the area's corner is given in view units.
            // The same transform later finds each cell's pixels in the sheets.
            const auto toPicture = juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale);
            const CellLayout layout { lattice };
            bool rebuilt = false;
            // Any change of scale or lattice rectangle, even by a fraction of a pixel, moves the
            // edges of the squares, so the comparison is exact and rebuilds everything.
            if (picture.isingCells.isNull() || picture.isingScale != scale || picture.isingLattice != lattice)
            {
                const int w = juce::roundToInt ((float) area.getWidth() * scale), h = juce::roundToInt ((float) area.getHeight() * scale);
                picture.isingCells = juce::Image (juce::Image::ARGB, w, h, true);
                for (const bool up : { true, false })
                {
                    // Sheet 0 holds up and sheet 1 down. The copying below picks its sheet by the
                    // same numbering.
                    auto& sheet = picture.isingSheets[up ? 0 : 1];
                    sheet = juce::Image (juce::Image::ARGB, w, h, true);
                    juce::Graphics cells (sheet);
                    cells.addTransform (toPicture);
                    for (int i = 0; i < side; ++i)
                        for (int j = 0; j < side; ++j)
                            layout.draw (cells, i, j, up);
                }
                picture.isingScale = scale;
                picture.isingLattice = lattice;
                // The comparison further down then finds each nonzero spin changed and copies its
                // cell into the still empty picture.
                picture.isingSpins.fill (0);   // no cell shown yet
                rebuilt = true;
            }
            // The second test catches memory that came into being after the view's picture was
            // built: its image is still null, so its bounds differ and the cells drawn so far are
            // composed into it.
            if (opaque != nullptr && (rebuilt || opaque->shown.getBounds() != picture.isingCells.getBounds()))
            {
                opaque->shown = onFloor (picture.isingCells);
                for (size_t k = 0; k < 2; ++k)
                    opaque->sheets[k] = onFloor (picture.isingSheets[k]);
            }
            if (picture.isingSpins != state.spins)
            {
                // Both pictures take the same cells from their sheets, so the opaque one stays the
                // other composed onto the floor.
                const auto copyCell = [] (juce::Image& to, const juce::Image& from, juce::Rectangle<int> cell) {
                    // Opened for reading and writing because just one cell's rows are replaced and
                    // the rest of the picture must survive.
                    juce::Image::BitmapData shown (to, juce::Image::BitmapData::readWrite);
                    const juce::Image::BitmapData sheet (from, juce::Image::BitmapData::readOnly);
                    // Copies raw bytes with the stride of the target for both images, so the two
                    // must share size and pixel format: ARGB with ARGB, RGB with RGB.
                    for (int y = cell.getY(); y < cell.getBottom(); ++y)
                        std::memcpy (shown.getPixelPointer (cell.getX(), y), sheet.getPixelPointer (cell.getX(), y),
                                     (size_t) (cell.getWidth() * shown.pixelStride));
                };
                const auto bounds = picture.isingCells.getBounds();
                for (int i = 0; i < side; ++i)
                    for (int j = 0; j < side; ++j)
                    {
                        // Spins are stored row by row, as in the cell number brush computes.
                        const auto n = (size_t) (i * side + j);
                        if (picture.isingSpins[n] == state.spins[n])
                            continue;
                        const size_t k = state.spins[n] > 0 ? 0 : 1;
                        // Rounded outwards to whole pixels so that soft edges come along, then cut
                        // to the picture so that the row copies stay within its memory.
                        const auto cell = layout.extent (i, j).transformedBy (toPicture).getSmallestIntegerContainer().getIntersection (bounds);
                        copyCell (picture.isingCells, picture.isingSheets[k], cell);
                        if (opaque != nullptr)
                            copyCell (opaque->shown, opaque->sheets[k], cell);
                    }
                picture.isingSpins = state.spins;
            }
            // Drawing an image uses the current opacity, which may be left over from an earlier
            // translucent colour.
            g.setOpacity (1.0f);
            const auto& shown = opaque != nullptr ? opaque->shown : picture.isingCells;
            g.drawImage (shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, shown.getWidth(), shown.getHeight());
        }

        void paintFlashes (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> lattice, double nowMs)
        {
            const float s = lattice.getWidth(), c = s / (float) side;
            for (const auto& e : view.recentEvents().entries)
            {
                if (e.serial == 0 || (e.kind != kindNumber (EventKind::isingBurst) && e.kind != kindNumber (EventKind::isingSeed)))
                    continue;
                const double age = nowMs - e.receivedMs;
                // An event can have arrived after nowMs was taken, giving a negative age; its ring
                // waits for a later frame. At 410 ms the ring would be fully transparent anyway.
                if (age < 0.0 || age >= 410.0)
                    continue;
                const float u = (float) (age / 410.0);
                // Event positions are centred on zero, with 8 units across the lattice and 5 down.
                // An x of 2 lands at 0.75 of the width.
                const juce::Point<float> centre { lattice.getX() + (e.x / 8.0f + 0.5f) * s, lattice.getY() + (e.y / 5.0f + 0.5f) * s };
                g.setColour (Colours::ink.withAlpha (0.71f * (1.0f - u)));
                // The ring grows as it fades: at 205 ms u is 0.5, the opacity 0.355 and the size
                // 2.3 cells.
                drawEllipseTightly (g, centredSquare (centre, c * (2.1f * u + 1.25f)), 1.7f);
            }
        }

        // A caption on the left 0.61 of the row and its value at the right, over a faint line.
        void drawIsingReadout (juce::Graphics& g, juce::Rectangle<float> row, const char* caption, const juce::String& value,
                               juce::Colour colour)
        {
            const float w = row.getWidth();
            drawFittedText (g, caption, row.withWidth (0.61f * w), Colours::caption, 11.2f, false, juce::Justification::centredLeft);
            // For a row 200 wide the caption takes 122 and the value runs from 123 to 199, a pixel
            // clear on either side.
            drawFittedText (g, value, { row.getX() + 0.61f * w + 1.0f, row.getY(), juce::jmax (0.39f * w - 2.0f, 0.0f), row.getHeight() },
                            colour, 14.5f, true, juce::Justification::centredRight);
            g.setColour (Colours::caption.withAlpha (0.12f));
            g.fillRect (row.withTop (row.getBottom() - 1.0f));
        }

        void paintLoop (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> card, float s)
        {
            const auto& room = view.shownModel().section<IsingRoom>();
            const auto& history = view.histories().ising;

            // The height left between the card and the lattice's bottom is dealt out in order:
            // gap, heading, plot, then 15 for the labels. With s = 400 and a card of 139 that is
            // 11, 21, 214 and 15, so the labels end level with the lattice. When space runs short
            // the plot shrinks to nothing first.
            const float a = juce::jmin (s - card.getHeight(), 11.0f);
            const float rest = juce::jmax (s - card.getHeight() - a, 0.0f);
            const float b = juce::jmin (rest, 21.0f);
            const float headingTop = card.getBottom() + a;
            drawFittedText (g, "MAGNETIZATION VS. FIELD", { card.getX(), headingTop, card.getWidth(), b }, warm, 10.4f, true,
                            juce::Justification::centredLeft);

            const float px0 = card.getX() + 21.0f, py0 = headingTop + b;
            const float pw = juce::jmax (card.getWidth() - 21.0f, 0.0f);
            const float ph = juce::jmax (s - card.getHeight() - a - b - 15.0f, 0.0f);
            g.setColour (juce::Colour (0xff151a24));
            fillRoundedRectangleTightly (g, { px0, py0, pw, ph }, 5.0f);

            const float scale = fieldScale (view);
            // Maps a field and a magnetisation to the plot. A field equal to the scale lands at
            // 0.47 of the width from the middle and m = 1 at 0.46 of the height above it, which
            // keeps the extremes off the border. The scale is at least 1, so the division holds.
            const auto at = [&] (float h, float m) {
                return juce::Point<float> { px0 + pw / 2.0f + (h / scale) * 0.47f * pw, py0 + ph / 2.0f - m * 0.46f * ph };
            };

            for (const int m : { -1, 0, 1 })
            {
                const float y = at (0.0f, (float) m).y;
                g.setColour (Colours::caption.withAlpha (m == 0 ? 0.3f : 0.14f));
                drawLineTightly (g, px0, y, px0 + pw, y, 1.0f);
                drawFittedText (g, juce::String (m), { px0 - 21.0f, y - 7.0f, 16.0f, 14.0f }, Colours::caption, 10.0f, false,
                                juce::Justification::centredRight);
            }
            g.setColour (Colours::caption.withAlpha (0.28f));
            drawLineTightly (g, px0 + pw / 2.0f, py0, px0 + pw / 2.0f, py0 + ph, 1.0f);

            const int n = history.count;
            // Starts at the second sample, as a segment needs two; with fewer nothing is drawn.
            // Older segments are fainter: for 100 samples the opacity climbs from about 0.14 to
            // 0.66. The later sample picks the colour, so a segment crossing zero has the colour
            // of the side it reaches.
            for (int j = 1; j < n; ++j)
            {
                const auto& from = history.fromOldest (j - 1);
                const auto& to = history.fromOldest (j);
                g.setColour (signColour (to.magnetisation).withAlpha (0.13f + 0.54f * (float) j / (float) n));
                drawLineTightly (g, { at (from.field, from.magnetisation), at (to.field, to.magnetisation) }, 1.35f);
            }

            // The dot is measured from the shown model and not taken from the history, so it
            // appears even before a sample is stored.
            const float m = IsingRoom::measure (room.state);
            drawGlowDot (g, at (IsingRoom::externalField (room.state, room.parameters), m), signColour (m), 3.0f);

            const juce::Rectangle<float> labels { px0, py0 + ph, pw, 15.0f };
            drawFittedText (g, fixedNumber (-scale, 1), labels, Colours::caption, 10.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, fixedNumber (scale, 1), labels, Colours::caption, 10.0f, false, juce::Justification::centredRight);
            drawFittedText (g, "H/J", labels, Colours::caption, 10.0f, false, juce::Justification::centred);
        }
        // The header and the lattice's box, under everything else.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const float x = b.getX(), y = b.getY(), W = b.getWidth(), H = b.getHeight();
            // The title gives up to 159 on the right to the reference temperature. Each size is
            // limited by what remains, so a tiny panel gets empty boxes and no negative ones.
            const float t = juce::jmax (W - 42.0f, 0.0f), gw = juce::jmin (t, 159.0f), E = juce::jmax (H - 32.0f, 0.0f);
            const float u = juce::jmin (E, 19.0f);
            drawFittedText (g, "STATISTICAL MECHANICS", { x + 21.0f, y + 16.0f, t - gw, u }, warm, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Ising Magnetism", { x + 21.0f, y + 16.0f + u, t - gw, juce::jmin (E - u, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "ZERO-FIELD REFERENCE", { x + 21.0f + t - gw, y + 16.0f, gw, u }, Colours::caption, 10.0f, true,
                            juce::Justification::centredRight);
            drawFittedText (g, "Critical kT/J  2.269", { x + 21.0f + t - gw, y + 16.0f + u, gw, juce::jmin (E - u, 23.0f) }, warm, 14.0f, true,
                            juce::Justification::centredRight);

            // The box uses the same floor colour that onFloor puts behind the cells, so the copied
            // opaque picture joins it without a seam.
            const auto box = latticeArea (b).expanded (8.0f);
            g.setColour (boxFloor);
            fillRoundedRectangleTightly (g, box, 8.0f);
            g.setColour (warm.withAlpha (0.2f));
            g.drawRoundedRectangle (box, 8.0f, 1.0f);
        }
    } // namespace

    juce::Rectangle<float> latticeArea (juce::Rectangle<float> b) noexcept
    {
        // For bounds of 1000 by 700, e is 538 and d is 557, so the square is 538 wide, starts at x
        // = 26 and is moved down by 9.5 to the middle of the spare height.
        const float e = juce::jmax (0.59f * b.getWidth() - 52.0f, 0.0f);
        const float d = juce::jmax (b.getHeight() - 143.0f, 0.0f);
        const float s = juce::jmin (d, e);
        return { b.getX() + 26.0f + (e - s) / 2.0f, b.getY() + 91.0f + (d - s) / 2.0f, s, s };
    }

    void brush (ExperimentView& view, juce::Point<float> point)
    {
        auto& drag = view.dragState();
        const auto lattice = latticeArea (view.getLocalBounds().toFloat());
        if (! lattice.contains (point))
        {
            // Leaving the lattice forgets the last cell, so coming back in elsewhere starts afresh
            // instead of drawing a line across.
            drag.isingBrushCell = -1;
            return;
        }
        const float c = lattice.getWidth() / (float) side;
        // The limit catches a division that rounds up to side at the far edge.
        const int column = juce::jlimit (0, side - 1, (int) ((point.x - lattice.getX()) / c));
        const int row = juce::jlimit (0, side - 1, (int) ((point.y - lattice.getY()) / c));
        const int cell = row * side + column;
        // Moving within one cell posts nothing, so a slow drag does not repeat the same command.
        if (cell == drag.isingBrushCell)
            return;

        if (drag.isingBrushCell < 0)
        {
            postCell (view, column, row);
        }
        else
        {
            const int row0 = drag.isingBrushCell / side, column0 = drag.isingBrushCell % side;
            // The longer of the two distances sets the step count, so successive cells touch at
            // least by their corners. From column 2, row 3 to column 6, row 5 there are four
            // steps, through rows 4, 4, 4 and 5. The loop starts at 1 because the old cell is
            // already posted, and step n lands exactly on the new one.
            const int n = juce::jmax (std::abs (row - row0), std::abs (column - column0));
            for (int i = 1; i <= n; ++i)
                postCell (view, roundHalfEven (column0 * n + (column - column0) * i, n), roundHalfEven (row0 * n + (row - row0) * i, n));
        }
        drag.isingBrushCell = cell;
    }

    float fieldScale (const ExperimentView& view) noexcept
    {
        const auto& room = view.shownModel().section<IsingRoom>();
        // Includes the current field as well as the stored samples, because paintLoop draws its
        // dot at the current field.
        float largest = juce::jmax (1.0f, std::abs (IsingRoom::externalField (room.state, room.parameters)));
        view.histories().ising.forEach ([&] (const FieldMagnetisation& sample) { largest = juce::jmax (largest, std::abs (sample.field)); });
        // Rounds up to the next half: 1.2 becomes 1.5 and 1.5 stays. Small changes of field thus
        // leave the axis where it is.
        return std::ceil (2.0f * largest) / 2.0f;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<IsingRoom>();
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), W = b.getWidth(), H = b.getHeight();

        // paintFixed is handed to the frame because it depends on the bounds alone. The lattice
        // has to follow, as the frame lies beneath it.
        view.drawFrame (g, { juce::Colour (0xff2d2532), juce::Colour (0xff11151e), b.getCentre(), b.getTopRight(),
                             warm.withAlpha (0.23f), 0.6f, &paintFixed });

        const auto lattice = latticeArea (b);
        const float s = lattice.getWidth(), t = juce::jmax (W - 42.0f, 0.0f);
        paintCells (g, view, room.state, lattice);
        paintFlashes (g, view, lattice, nowMs);

        // For W = 1000 the card runs from 604 to 977. Its height is at most 0.43 of the lattice's,
        // which leaves the rest for paintLoop.
        const juce::Rectangle<float> card { x + 0.6f * W + 4.0f, lattice.getY(),
                                            juce::jmax (juce::jmax (0.4f * W - 23.0f, 0.0f) - 4.0f, 0.0f), juce::jmin (0.43f * s, 139.0f) };
        g.setColour (juce::Colour (0xff1e2230));
        fillRoundedRectangleTightly (g, card, 9.0f);
        g.setColour (warm.withAlpha (0.18f));
        g.drawRoundedRectangle (card, 9.0f, 1.0f);

        auto inner = card.reduced (12.0f, 9.0f);
        // A quarter of the inner height at most, so the four rows always fit.
        const float rowHeight = juce::jmin (0.25f * inner.getHeight(), 29.0f);
        const float m = IsingRoom::measure (room.state);
        drawIsingReadout (g, inner.removeFromTop (rowHeight), "Magnetization M", fixedNumber (m, 3), signColour (m));
        drawIsingReadout (g, inner.removeFromTop (rowHeight), "Applied field H/J",
                          fixedNumber (IsingRoom::externalField (room.state, room.parameters), 3), Colours::ink);
        drawIsingReadout (g, inner.removeFromTop (rowHeight), "Energy per spin",
                          fixedNumber (IsingRoom::energyPerSpin (room.state, room.parameters), 3), blue);
        drawIsingReadout (g, inner.removeFromTop (rowHeight), "Accepted flips",
                          fixedNumber (100.0f * room.state.acceptedFraction, 1) + "%", Colours::ink);

        paintLoop (g, view, card, s);

        const float below = juce::jmax (H - 24.0f, 0.0f);
        const float z = juce::jmin (below, 18.0f);
        // The footer ends 12 above the bottom edge: with H = 700 it spans 670 to 688.
        const float footerTop = y + 12.0f + below - z;
        const float a1 = juce::jmin (t, 85.0f), a2 = juce::jmin (t - a1, 106.0f);
        drawFittedText (g, "Left drag: up", { x + 21.0f, footerTop, a1, z }, warm, 10.5f, false, juce::Justification::centredLeft);
        drawFittedText (g, "Right drag: down", { x + 21.0f + a1, footerTop, a2, z }, blue, 10.5f, false, juce::Justification::centredLeft);
        drawFittedText (g, juce::String (room.state.sweepCount) + " Monte Carlo sweeps", { x + 21.0f + a1 + a2, footerTop, t - a1 - a2, z },
                        Colours::caption, 10.5f, false, juce::Justification::centredRight);
    }
} // namespace ising_panel

// One drag id serves as both ends of the range. The recording hook is the one after the copy,
// because record reads the sample from the shown model.
const PanelRow isingPanel {
    .room = IsingRoom::index,
    .paint = &ising_panel::paint,
    .press = &ising_panel::press,
    .firstDragId = ising_panel::brushDrag,
    .lastDragId = ising_panel::brushDrag,
    .drag = &ising_panel::dragged,
    .recordAfterCopy = &ising_panel::record,
    .tooltip = &ising_panel::tooltip,
};
} // namespace kinetara
