/*
 * Draws a chamber of diffusing walkers with a movable membrane and two probes, and turns presses
 * and drags into room commands and parameter changes. chamberArea fixes the chamber from the
 * view's bounds, and screenToChamber and chamberToScreen convert between pixels and micrometres
 * measured from its centre. After a model is copied in, record renders the density into a small
 * image with one pixel per cell and stretches that to the chamber's size in Memory. paint then
 * copies the stretched picture if it still fits, or fills the cells one by one, and lays walkers,
 * flashes, probes, cards and tallies on top.
 */
#include "experiment_view/panels/DiffusionPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <cstring>

namespace kinetara
{
namespace diffusion_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        constexpr int columns = DiffusionRoom::columns, rows = DiffusionRoom::rows;

        const juce::Colour lavender { 0xffaeabff };
        const juce::Colour pink { 0xfff0a5b5 };
        const juce::Colour night { 0xff101925 };
        const juce::Colour floorColour { 0xff111d28 };
        const juce::Colour glow { 0xff263b47 };

        const DiffusionRoom::Parameters& parametersOf (const ExperimentView& view)
        {
            return view.shownModel().section<DiffusionRoom>().parameters;
        }

        juce::Rectangle<float> chamberOf (const ExperimentView& view)
        {
            return chamberArea (view.getLocalBounds().toFloat());
        }

        // One micrometre is the chamber's width over 6.4. The membrane's position counts from the
        // chamber's centre, and this point on the top edge serves the handle, its hit test and the
        // dashed line alike.
        juce::Point<float> membraneTop (juce::Rectangle<float> chamber, const DiffusionRoom::Parameters& p)
        {
            return { chamber.getCentreX() + chamber.getWidth() / 6.4f * DiffusionRoom::membraneX (p), chamber.getY() };
        }

        // Pairs of x and y for each probe: press takes entries 2i and 2i + 1, and dragged writes x
        // to slot 0 and y to slot 1, so this order ties the two together.
        constexpr std::array<ParameterIndex, 4> probeIds { param::diffusionProbeAX, param::diffusionProbeAY, param::diffusionProbeBX, param::diffusionProbeBY };

        // Tests run from the smallest target to the largest: membrane handle, probes, then the
        // open chamber. A press that catches one of the first two must not inject walkers as well.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& p = parametersOf (view);
            const auto chamber = chamberOf (view);
            const bool left = e.mods.isLeftButtonDown();
            // Comes before the chamber test because the handle sits on the top edge and half of it
            // lies outside the chamber. With the membrane off there is no handle to catch.
            if (left && p.membrane && e.position.getDistanceFrom (membraneTop (chamber, p)) < 14.0f)
            {
                view.beginParameterDrag (membraneDrag, param::diffusionDivider);
                return;
            }
            if (! chamber.contains (e.position))
                return;
            if (left)
            {
                const juce::Point<float> probes[] { { p.probeAX, p.probeAY }, { p.probeBX, p.probeBY } };
                // The first probe within 13 px wins, so where both overlap A is dragged. A right
                // press skips this loop and injects even on top of a probe.
                for (size_t i = 0; i < 2; ++i)
                    if (e.position.getDistanceFrom (chamberToScreen (chamber, probes[i])) < 13.0f)
                    {
                        view.beginParameterDrag (probeDrag, probeIds[2 * i], probeIds[2 * i + 1]);
                        return;
                    }
            }
            // Left posts 20 for species A and right 21 for B, with the place in micrometres; other
            // buttons do nothing.
            if (left || e.mods.isRightButtonDown())
                view.postRoomCommand (left ? 20 : 21, screenToChamber (chamber, e.position));
        }

        // Serves both drags and tells them apart by the id press began them with. The membrane has
        // one held slot, for x, so it must return before slot 1 is written.
        void dragged (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto at = screenToChamber (chamberOf (view), e.position);
            if (view.dragState().dragId == membraneDrag)
            {
                view.writeHeld (0, juce::jlimit (-2.8f, 2.8f, at.x));
                return;
            }
            // Keeps the probe's centre 0.2 inside the chamber, whose edges lie at 3.2 and 2.0, so
            // its mark can still be reached.
            view.writeHeld (0, juce::jlimit (-3.0f, 3.0f, at.x));
            view.writeHeld (1, juce::jlimit (-1.8f, 1.8f, at.y));
        }

        // A cell's whole pixels: the chamber cut at rounded edges, so that the cells tile it.
        juce::Rectangle<int> cellPixels (juce::Rectangle<float> chamber, int column, int row) noexcept
        {
            // Both neighbours of a border compute it from the same index, so there is no gap and
            // no overlap. A length of 10 from 0.3 cut in four has edges 0, 3, 5, 8, 10: widths of
            // 3, 2, 3 and 2. When cells are narrower than a pixel, some come out with zero width.
            const auto edge = [] (float from, float length, int i, int n) { return juce::roundToInt (from + length * (float) i / (float) n); };
            const int left = edge (chamber.getX(), chamber.getWidth(), column, columns), top = edge (chamber.getY(), chamber.getHeight(), row, rows);
            return { left, top, edge (chamber.getX(), chamber.getWidth(), column + 1, columns) - left,
                     edge (chamber.getY(), chamber.getHeight(), row + 1, rows) - top };
        }

        // The block all cells tile together, from the first cell's top left to the last one's
        // bottom right. Rounding can make it differ slightly from the chamber itself.
        juce::Rectangle<int> cellsPixels (juce::Rectangle<float> chamber) noexcept
        {
            return cellPixels (chamber, 0, 0).getUnion (cellPixels (chamber, columns - 1, rows - 1));
        }

        // Writing the cells' pixels once costs a fraction of filling 2,560 rectangles each frame.
        void stretchDensity (Memory& memory, const juce::Image& cells, juce::Rectangle<float> chamber)
        {
            const auto area = cellsPixels (chamber);
            // Remembered so that paintChamber can tell whether the picture was made for the
            // chamber it is about to draw.
            memory.chamber = chamber;
            if (area.isEmpty())
            {
                // A null picture makes paintChamber take its other branch, where empty cells
                // simply draw nothing.
                memory.screen = {};
                return;
            }
            // Not cleared when made: the bands below tile the whole area, so each pixel gets
            // written.
            if (memory.screen.getWidth() != area.getWidth() || memory.screen.getHeight() != area.getHeight())
                memory.screen = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            // The left edge of each column within the picture, with the full width as a last
            // entry, so that column c covers xs[c] up to xs[c + 1] with no special case at the
            // end. Worked out once, as it is the same for all rows.
            std::array<int, columns + 1> xs;
            for (int column = 0; column <= columns; ++column)
                xs[(size_t) column] = column < columns ? cellPixels (chamber, column, 0).getX() - area.getX() : area.getWidth();
            const juce::Image::BitmapData from (cells, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (memory.screen, juce::Image::BitmapData::writeOnly);
            for (int row = 0; row < rows; ++row)
            {
                const auto band = cellPixels (chamber, 0, row);
                // A row squeezed to no height has no line of its own. Writing one anyway would hit
                // the next row's band or, for the last row, run past the picture.
                if (band.isEmpty())
                    continue;
                auto* first = to.getLinePointer (band.getY() - area.getY());
                for (int column = 0; column < columns; ++column)
                {
                    const auto colour = from.getPixelColour (column, row).getPixelARGB();
                    // Steps by the image's own pixel stride, since an RGB image may hold more than
                    // three bytes per pixel on some platforms.
                    for (int x = xs[(size_t) column]; x < xs[(size_t) column + 1]; ++x)
                        reinterpret_cast<juce::PixelRGB*> (first + x * to.pixelStride)->set (colour);
                }
                // The lines of a band are equal, so the first is composed pixel by pixel and the
                // others are copied from it whole.
                for (int y = band.getY() + 1; y < band.getBottom(); ++y)
                    std::memcpy (to.getLinePointer (y - area.getY()), first, (size_t) (area.getWidth() * to.pixelStride));
            }
        }

        // Runs after the copy, so the shown model is already the new one. The cells must be
        // rendered before they are stretched. With density off both pictures keep their old
        // content, which does no harm as paintChamber checks the same parameter.
        void record (ExperimentView& view)
        {
            const auto& room = view.shownModel().section<DiffusionRoom>();
            if (room.parameters.density)
            {
                renderDensity (view.pictures().diffusionDensity, room.state);
                stretchDensity (view.panelMemory<Memory>(), view.pictures().diffusionDensity, chamberOf (view));
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Left-click to inject A, right-click to inject B. Drag a probe or the membrane's top handle to move it.";
        }

        // The unit is spelt in UTF-8 escapes, and the wrapper tells juce::String so; its plain
        // character constructor expects ASCII.
        juce::String micrometres (double value)
        {
            return fixedNumber (value, 3) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb5m\xc2\xb2"));
        }

        // Each walker is a 9 px halo and a 3.6 px disc of its species, from a picture placed on whole
        // pixels of the screen.
        void paintWalkers (juce::Graphics& g, const ExperimentView& view, const DiffusionRoom::State& state, juce::Point<float> centre,
                           float v)
        {
            // Half the sprite's side: 11 px hold the halo of radius 4.5 with a pixel to spare
            // around it for the soft edge.
            constexpr float half = 5.5f;
            auto& pictures = view.pictures();
            const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
            // The two sprites are shared through the view's pictures and redrawn when the display
            // scale changes, not per frame or per walker.
            if (pictures.diffusionWalkerScale != scale || pictures.diffusionWalkers[0].isNull())
            {
                // In physical pixels and rounded up, so the sprite isn't cut: a scale of 1.5 needs
                // 16.5 and gets 17.
                const int side = (int) std::ceil (2.0f * half * scale);
                for (size_t species = 0; species < 2; ++species)
                {
                    auto& image = pictures.diffusionWalkers[species];
                    image = juce::Image (juce::Image::ARGB, side, side, true);
                    juce::Graphics sprite (image);
                    sprite.addTransform (juce::AffineTransform::scale (scale));
                    const auto colour = Colours::speciesColours[species];
                    sprite.setColour (colour.withAlpha (0.11f));
                    sprite.fillEllipse (centredSquare ({ half, half }, 4.5f));
                    sprite.setColour (colour.withAlpha (0.88f));
                    sprite.fillEllipse (centredSquare ({ half, half }, 1.8f));
                }
                pictures.diffusionWalkerScale = scale;
            }
            for (int i = 0; i < state.count; ++i)
            {
                const auto& t = state.tracers[(size_t) i];
                const auto c = DiffusionRoom::cellCentre (t.column, t.row);
                // Snaps the sprite's corner to physical pixels so that it is copied without
                // blurring: 200.3 at scale 2 is 400.6, rounds to 401 and gives 200.5.
                const float x = std::round ((centre.x + c.x * v - half) * scale) / scale;
                const float y = std::round ((centre.y + c.y * v - half) * scale) / scale;
                // The sprite is shrunk first and moved second; the other way round the offset
                // would be scaled too. The mask keeps the index within the two sprites.
                g.drawImageTransformed (pictures.diffusionWalkers[t.species & 1],
                                        juce::AffineTransform::scale (1.0f / scale).translated (x, y));
            }
        }

        // Paints the chamber's inside from the floor up: density, grid, membrane, walkers,
        // flashes, probes. The border and the membrane's handle are left to paint, because the
        // clip set here would cut them.
        void paintChamber (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> chamber, double nowMs)
        {
            const auto& room = view.shownModel().section<DiffusionRoom>();
            const auto& p = room.parameters;
            const float v = chamber.getWidth() / 6.4f, cx = chamber.getCentreX(), cy = chamber.getCentreY();

            // Halos, flashes and probe rings near an edge reach beyond the chamber; the clip trims
            // them there.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (chamber.toNearestInt());
            const auto& image = view.pictures().diffusionDensity;
            const bool cellsShown = p.density && image.isValid();
            {
                // The cells are opaque: the floor shows only around them.
                juce::Graphics::ScopedSaveState floor (g);
                // Keeps the floor from being painted where the cells will cover it anyway. The
                // inner saved state ends this exclusion before the cells are drawn.
                if (cellsShown)
                    g.excludeClipRegion (cellsPixels (chamber));
                g.setColour (floorColour);
                g.fillRect (chamber);
            }
            if (cellsShown)
            {
                // Stretched cell by cell on whole pixels: solid fills cost a fraction of a resampled
                // image over the chamber.
                const auto* memory = view.findPanelMemory<Memory>();
                const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
                // The stretched picture holds one value per logical pixel, so it is used just at
                // scale 1, on a bitmap target, and for the very chamber it was made for. After a
                // resize the chambers differ until the next record, and the cells are filled
                // singly meanwhile.
                if (memory != nullptr && memory->chamber == chamber && memory->screen.isValid() && scale == 1.0f && ! g.isVectorDevice())
                {
                    const auto area = cellsPixels (chamber);
                    // Images are drawn with the context's current opacity, so it is set to full
                    // before the copy.
                    g.setOpacity (1.0f);
                    g.drawImageAt (memory->screen, area.getX(), area.getY());
                }
                else
                {
                    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
                    for (int row = 0; row < rows; ++row)
                        for (int column = 0; column < columns; ++column)
                        {
                            g.setColour (pixels.getPixelColour (column, row));
                            g.fillRect (cellPixels (chamber, column, row));
                        }
                }
            }
            g.setColour (Colours::teal.withAlpha (0.12f));
            // Grid lines one micrometre apart, counted from the centre. The chamber reaches 3.2
            // sideways and 2.0 up and down, so lines at -3..3 and -1..1 are those inside;
            // horizontal ones at 2 would fall on the border.
            for (int k = -3; k <= 3; ++k)
                g.drawVerticalLine (juce::roundToInt (cx + (float) k * v), chamber.getY(), chamber.getBottom());
            for (int k = -1; k <= 1; ++k)
                g.drawHorizontalLine (juce::roundToInt (cy + (float) k * v), chamber.getX(), chamber.getRight());

            const float mx = membraneTop (chamber, p).x;
            if (p.membrane)
            {
                g.setColour (lavender.withAlpha (0.095f));
                g.fillRect (mx - 5.5f, chamber.getY(), 11.0f, chamber.getHeight());
                g.setColour (lavender.withAlpha (0.72f));
                const float dashes[] { 5.0f, 4.0f };
                drawDashedLineTightly (g, { mx, chamber.getY(), mx, chamber.getBottom() }, dashes, 2, 1.25f);
            }

            paintWalkers (g, view, room.state, { cx, cy }, v);

            for (const auto& e : view.recentEvents().entries)
            {
                // The range test relies on the diffusion kinds standing together in EventKind,
                // from inject to out.
                if (e.serial == 0 || e.kind < kindNumber (EventKind::diffusionInject) || e.kind > kindNumber (EventKind::diffusionOut))
                    continue;
                const auto flash = eventFlash (nowMs - e.receivedMs, { 640.0, 19.0f, 5.0f, 0.43f });
                if (! flash.visible)
                    continue;
                // Walkers turned away or lost flash pink, the remaining kinds teal.
                const bool loss = e.kind == kindNumber (EventKind::diffusionReject) || e.kind == kindNumber (EventKind::diffusionOut);
                g.setColour ((loss ? pink : Colours::teal).withAlpha (flash.alpha));
                // Event places use a scale of their own, divided by 1.4, so chamberToScreen, which
                // the probes use, would put these marks elsewhere.
                drawEllipseTightly (g, centredSquare ({ cx + e.x * v / 1.4f, cy + e.y * v / 1.4f }, flash.diameter / 2.0f), 1.2f);
            }

            const juce::Point<float> probes[] { { p.probeAX, p.probeAY }, { p.probeBX, p.probeBY } };
            for (int i = 0; i < 2; ++i)
            {
                const auto c = chamberToScreen (chamber, probes[i]);
                g.setColour (lavender.withAlpha (0.58f));
                // The outer ring is the probe's radius in micrometres and grows with the chamber.
                // The inner one stays at 6 px so the probe can be found and grabbed at any size.
                drawEllipseTightly (g, centredSquare (c, v * p.probeRadius), 1.0f);
                g.setColour (Colours::ink);
                drawEllipseTightly (g, centredSquare (c, 6.0f), 1.5f);
                drawFittedText (g, i == 0 ? "A" : "B", centredSquare (c + juce::Point<float> { 12.0f, -12.0f }, 7.0f), Colours::ink, 11.0f,
                                true, juce::Justification::centred);
            }
        }

        // A species' card beside the chamber and its five lines.
        struct Card
        {
            juce::Rectangle<float> card;
            std::array<juce::Rectangle<float>, 5> rows;
        };
        // Two equal cards share the chamber's height with 10 px between them: a chamber 210 px
        // high gives cards of 100 at offsets 0 and 110. Below 10 px the height turns negative,
        // which is why both callers first check that the chamber is higher than that.
        std::array<Card, 2> cardLayout (juce::Rectangle<float> b) noexcept
        {
            const auto chamber = chamberArea (b);
            const float cr = chamber.getRight() + 19.0f, C = juce::jmax (b.getRight() - cr - 22.0f, 0.0f);
            const float ch = chamber.getHeight(), H = juce::jmin (ch, (ch - 10.0f) / 2.0f);
            std::array<Card, 2> cards;
            for (size_t i = 0; i < cards.size(); ++i)
            {
                const juce::Rectangle<float> card { cr, chamber.getY() + (float) i * (H + juce::jmin (10.0f, ch - 2.0f * H)), C, H };
                juce::Rectangle<float> column { card.getX() + 10.0f, card.getY() + 7.0f, juce::jmax (card.getWidth() - 20.0f, 0.0f),
                                                juce::jmax (card.getHeight() - 14.0f, 0.0f) };
                cards[i].card = card;
                // The five lines want 91 px in all. A card of 100 has 86 inside its margins, so
                // the last line is left with 11; in lower cards the lines vanish from the bottom
                // upwards.
                const float heights[] { 18.0f, 21.0f, 16.0f, 20.0f, 16.0f };
                for (size_t k = 0; k < cards[i].rows.size(); ++k)
                    cards[i].rows[k] = column.removeFromTop (juce::jmin (column.getHeight(), heights[k]));
            }
            return cards;
        }

        // The titles, the cards with their captions and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
            const float W = juce::jmax (w - 42.0f, 0.0f), L = juce::jmax (h - 34.0f, 0.0f);
            // The right-hand block of 129 px holds the walkers' caption, and paint writes the
            // count beneath it. paint repeats these sums, so both have to change together.
            const float r = juce::jmin (L, 18.0f), block = juce::jmin (W, 129.0f), c = juce::jmin (L, 19.0f);
            const float left = x + 21.0f, top = y + 17.0f;
            drawFittedText (g, "STATISTICAL PHYSICS", { left, top, W - block, r }, Colours::teal, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Brownian Diffusion", { left, top + r, W - block, juce::jmin (L - r, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "WALKERS IN CHAMBER", { left + W - block, top, block, c }, Colours::caption, 10.4f, true,
                            juce::Justification::centredRight);
            const auto chamber = chamberArea (b);
            drawFittedText (g, juce::CharPointer_UTF8 ("6.4 \xc3\x97 4.0 \xc2\xb5m Chamber"), { chamber.getX(), chamber.getY() - 23.0f, chamber.getWidth(), 19.0f },
                            Colours::caption, 11.1f, true, juce::Justification::centredLeft);

            const auto cards = cardLayout (b);
            if (chamber.getHeight() > 10.0f)
                for (int species = 0; species < 2; ++species)
                {
                    const auto& card = cards[(size_t) species];
                    const auto colour = Colours::speciesColours[(size_t) species];
                    g.setColour (night.withAlpha (0.66f));
                    fillRoundedRectangleTightly (g, card.card, 8.5f);
                    g.setColour (colour.withAlpha (0.26f));
                    g.drawRoundedRectangle (card.card, 8.5f, 1.0f);
                    const auto left = juce::Justification::centredLeft;
                    drawFittedText (g, species == 0 ? "SPECIES A" : "SPECIES B", card.rows[0], colour, 11.0f, true, left);
                    drawFittedText (g, juce::CharPointer_UTF8 ("MEASURED \xe2\x9f\xa8r\xc2\xb2\xe2\x9f\xa9"), card.rows[2], Colours::caption,
                                    10.2f, true, left);
                }

            // The hint ends 16 px above the view's bottom and is 20 high; chamberArea and the
            // tally row leave that strip free.
            const float hint = juce::jmax (h - 32.0f, 0.0f), hintRow = juce::jmin (hint, 20.0f);
            drawFittedText (g, "Left-click A  /  Right-click B  /  Drag the probes or the membrane handle",
                            { x + 22.0f, y + 16.0f + hint - hintRow, juce::jmax (w - 44.0f, 0.0f), hintRow }, Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);
        }

        // The right-hand count is the total less those on the left, so the two numbers always add
        // up to the species' count.
        void paintCard (juce::Graphics& g, const Card& card, int species, const DiffusionRoom::SpeciesStatistics& s)
        {
            const auto colour = Colours::speciesColours[(size_t) species];
            const auto left = juce::Justification::centredLeft;
            drawFittedText (g, juce::String (s.left) + " left  /  " + juce::String (s.count - s.left) + " right", card.rows[1], Colours::ink,
                            12.6f, false, left);
            drawFittedText (g, micrometres (s.msd), card.rows[3], colour, 15.0f, true, left);
            drawFittedText (g, "FREE " + micrometres (s.predicted), card.rows[4], Colours::caption, 10.3f, true, left);
        }

        // Takes a cell off the row's left: the row shared by the cells still to come.
        void drawDiffusionTally (juce::Graphics& g, juce::Rectangle<float>& row, const char* caption, std::uint32_t count,
                                 juce::Colour colour, int cellsLeft)
        {
            // Dividing what is left by the cells still to come gives equal widths, provided the
            // callers count down to 1: a row of 500 px yields 100 of 500, then 100 of 400, and so
            // on. The last cell takes all the rest, so rounding leaves no gap.
            const float w = row.getWidth();
            const auto cell = row.removeFromLeft (juce::jmin (w, w / (float) cellsLeft));
            drawFittedText (g, juce::String (caption) + " " + juce::String (count), cell, colour, 10.7f, true,
                            juce::Justification::centredLeft);
        }
    } // namespace

    // Fits a 6.4 by 4 chamber at one scale into the space between titles and hint, left of the
    // cards, and centres it there. At 1000 x 700 the height would allow 128.3 px per micrometre
    // and the width 106.9, so the chamber is 683.9 x 427.4 at 22, 136.8. Too small a view gives an
    // empty chamber, which paint tests for.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> b) noexcept
    {
        const float e = juce::jmax (b.getHeight() - 187.0f, 0.0f);
        const float f = juce::jmax (0.73f * juce::jmax (b.getWidth() - 44.0f, 0.0f) - 14.0f, 0.0f);
        const float s = juce::jmin (0.25f * e, f / 6.4f);
        return { b.getX() + 22.0f + (f - 6.4f * s) / 2.0f, b.getY() + 94.0f + (e - 4.0f * s) / 2.0f, 6.4f * s, 4.0f * s };
    }

    juce::Point<float> screenToChamber (juce::Rectangle<float> chamber, juce::Point<float> screen) noexcept
    {
        // Written as a negated comparison so that a width that is not a number is caught along
        // with zero. The result is then the chamber's centre.
        if (! (chamber.getWidth() > 0.0f))
            return {};
        // The vertical axis points down on both sides, so no sign is turned. In a chamber 640 px
        // wide, 150 px right of and 50 below the centre is 1.5, 0.5.
        return (screen - chamber.getCentre()) * (6.4f / chamber.getWidth());
    }

    juce::Point<float> chamberToScreen (juce::Rectangle<float> chamber, juce::Point<float> micrometres) noexcept
    {
        return chamber.getCentre() + micrometres * (chamber.getWidth() / 6.4f);
    }

    // Spreads each walker over the cells around it and colours every cell by how much lies there
    // and by the mix of species. The image is made on first use and then overwritten whole.
    void renderDensity (juce::Image& image, const DiffusionRoom::State& state)
    {
        if (image.isNull())
            image = juce::Image (juce::Image::RGB, columns, rows, false);

        // One grid per species, cleared on each call because the stamps below add up.
        std::array<std::array<float, columns * rows>, 2> grids {};
        for (int i = 0; i < state.count; ++i)
        {
            const auto& t = state.tracers[(size_t) i];
            auto& grid = grids[t.species & 1];
            // A 5 x 5 stamp with weight 1 / (1 + d²): 1 in the walker's own cell, 0.5 beside it,
            // 0.33 diagonally and 0.11 in the corners. Parts beyond the chamber are dropped, not
            // folded back in.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int column = t.column + dx, row = t.row + dy;
                    if (column >= 0 && column < columns && row >= 0 && row < rows)
                        grid[(size_t) (column + columns * row)] += 1.0f / (float) (1 + dx * dx + dy * dy);
                }
        }

        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const size_t k = (size_t) (column + columns * row);
                const float a = grids[0][k], b = grids[1][k], n = a + b;
                // The hue is B's share of the sum: 3 of A and 1 of B lie a quarter of the way
                // towards B. An empty cell takes the floor's colour, which avoids dividing zero by
                // zero.
                const auto cell = n > 0.0f ? Colours::speciesColours[0].interpolatedWith (Colours::speciesColours[1], b / n) : floorColour;
                // The logarithm lets a lone walker show without crowds drowning the picture: a sum
                // of 1 gives a strength of 0.16, 10 gives 0.55, and from about 20 the cap of 0.7
                // holds so that walkers still stand out.
                pixels.setPixelColour (column, row, floorColour.interpolatedWith (cell, juce::jmin (0.23f * std::log (1.0f + n), 0.7f)));
            }
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<DiffusionRoom>();
        const auto& p = room.parameters;
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const auto chamber = chamberArea (b);
        const float ct = chamber.getY(), ch = chamber.getHeight();

        {
            // The chamber's floor is opaque: no backdrop is copied under it.
            juce::Graphics::ScopedSaveState underFloor (g);
            // Leaves out pixels that lie wholly within the chamber and also within the rounded
            // clip paintChamber uses. Either test alone might skip a pixel the floor does not
            // fully cover, and the backdrop would be missing there.
            if (! chamber.isEmpty())
                g.excludeClipRegion (wholePixelsWithin (chamber).getIntersection (chamber.toNearestInt()));
            view.drawFrame (g, { glow, night, chamber.getCentre(), b.getTopRight(), Colours::teal.withAlpha (0.21f), 0.6f, &paintFixed });
        }

        const float W = juce::jmax (w - 42.0f, 0.0f), L = juce::jmax (h - 34.0f, 0.0f);
        const float block = juce::jmin (W, 129.0f), c = juce::jmin (L, 19.0f);
        const float left = x + 21.0f, top = y + 17.0f;
        drawFittedText (g, juce::String (room.state.count) + " / " + juce::String (DiffusionRoom::capacity),
                        { left + W - block, top + c, block, juce::jmin (L - c, 25.0f) }, Colours::ink, 18.1f, true,
                        juce::Justification::centredRight);

        if (! chamber.isEmpty())
            paintChamber (g, view, chamber, nowMs);

        // Drawn after the chamber's clip has ended, so the border keeps its full width; pink marks
        // walls that absorb.
        g.setColour ((p.absorb ? pink : Colours::teal).withAlpha (0.61f));
        g.drawRect (chamber, 1.0f);
        if (p.membrane)
        {
            // Painted last over the border it straddles, and centred on the point press measures
            // its 14 px from.
            const auto handle = juce::Rectangle<float> (17.0f, 9.0f).withCentre (membraneTop (chamber, p));
            g.setColour (night);
            fillRoundedRectangleTightly (g, handle, 3.0f);
            g.setColour (lavender);
            g.drawRoundedRectangle (handle, 3.0f, 1.35f);
        }

        const auto stats = DiffusionRoom::tracerStatistics (room.state, p);
        if (ch > 10.0f)
        {
            const auto cards = cardLayout (b);
            for (int i = 0; i < 2; ++i)
                paintCard (g, cards[(size_t) i], i, stats[(size_t) i]);
        }

        // Running totals kept by the room. The row starts 16 px below the chamber, and the last
        // argument of each call counts the cells still to place, so adding a tally means
        // renumbering the ones before it.
        const auto& tally = room.state.accumulators;
        juce::Rectangle<float> row { x + 22.0f, ct + ch + 16.0f, juce::jmax (w - 44.0f, 0.0f), 29.0f };
        drawDiffusionTally (g, row, "PASSED", tally[DiffusionRoom::passes].total, Colours::teal, 5);
        drawDiffusionTally (g, row, "REJECTED", tally[DiffusionRoom::rejections].total, pink, 4);
        drawDiffusionTally (g, row, "PROBE A", tally[DiffusionRoom::probeA].total, lavender, 3);
        drawDiffusionTally (g, row, "PROBE B", tally[DiffusionRoom::probeB].total, lavender, 2);
        drawDiffusionTally (g, row, "ABSORBED", tally[DiffusionRoom::absorbed].total, pink, 1);
    }
} // namespace diffusion_panel

namespace
{
    // The parameters the pointer can change in this panel: the membrane's position and both
    // coordinates of each probe.
    constexpr std::array<const char*, 5> diffusionParameterIds { "diffusionDivider", "diffusionProbeAX", "diffusionProbeAY",
                                                                 "diffusionProbeBX", "diffusionProbeBY" };
}

// The two drag ids bound a range, probe first and membrane last, and both go to dragged. Recording
// is hooked after the copy, since record reads the model the view shows.
const PanelRow diffusionPanel {
    .room = DiffusionRoom::index,
    .paint = &diffusion_panel::paint,
    .press = &diffusion_panel::press,
    .firstDragId = diffusion_panel::probeDrag,
    .lastDragId = diffusion_panel::membraneDrag,
    .drag = &diffusion_panel::dragged,
    .recordAfterCopy = &diffusion_panel::record,
    .tooltip = &diffusion_panel::tooltip,
    .parameterIds = diffusionParameterIds,
};
} // namespace kinetara
