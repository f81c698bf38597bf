/*
 * Draws a chamber of moving discs with a piston, a card of measurements and a histogram of speeds
 * beside its equilibrium curve, and lets the piston be dragged. Each frame, paint decides which
 * areas can come from kept pictures, leaves those out of the background, draws the chamber and the
 * card's values, and builds the histogram from the room's state. Memory holds the two pictures
 * with the inputs they were made from and redraws one when an input differs. An area left out of
 * the background has to be covered by its picture in the same frame, so the tests in paint and
 * those in Memory must agree. Without a memory, everything is drawn directly.
 */
#include "experiment_view/panels/GasPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"

#include <cmath>

namespace kinetara
{
namespace gas_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // Also the colours of the two kinds of molecule: species 0 is light blue, the other is
        // warm. Heat, the thermal wall and the equilibrium curve share the warm one.
        const juce::Colour lightBlue { 0xff9ce2f4 };
        const juce::Colour warm { 0xfff3be83 };

        // Starts a drag when the press is within 14 px of the piston sideways and no more than 8
        // px above or below the chamber. Nothing is written yet: the value first changes when the
        // pointer moves.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto chamber = chamberArea (view.getLocalBounds().toFloat());
            const float k = chamber.getWidth() / GasRoom::chamberWidth;
            // Measured from the piston's place in the state, which is where it is drawn; the width
            // parameter may already be ahead of it.
            const float dx = e.position.x - (chamber.getX() + k * view.shownModel().section<GasRoom>().state.pistonPosition);
            if (std::abs (dx) > 14.0f || e.position.y < chamber.getY() - 8.0f || e.position.y > chamber.getBottom() + 8.0f)
                return;
            // The grab offset keeps the piston from jumping under the pointer.
            if (view.beginParameterDrag (pistonDrag, param::gasWidth))
                view.dragState().dragGrab = dx;
        }

        // Undoes the scaling in press. With the chamber at x = 26 and 100 px to a unit, a piston
        // at 3 is drawn at 326; grabbed at 331, the offset is 5, and (331 - 5 - 26) / 100 gives 3
        // again, so the first move starts from the piston's own place.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto chamber = chamberArea (view.getLocalBounds().toFloat());
            // Written as a negated comparison so that a width that is not a number is turned away
            // as well as zero; the width divides below.
            if (! (chamber.getWidth() > 0.0f))
                return;
            const float width = (e.position.x - view.dragState().dragGrab - chamber.getX()) * GasRoom::chamberWidth / chamber.getWidth();
            view.writeHeld (0, juce::jlimit (GasRoom::minWidth, GasRoom::maxWidth, width));
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the piston to compress or expand the gas. The graph compares molecular speeds with the thermal equilibrium curve.";
        }

        // Lays out from fixed offsets, on the assumption that the view's own origin is 0, 0. The
        // right block gets up to 165 px and the title the rest, and each second line takes no more
        // height than the first one left.
        void paintHeader (juce::Graphics& g, float W, float H)
        {
            const float t = juce::jmax (W - 42.0f, 0.0f), gw = juce::jmin (t, 165.0f), E = juce::jmax (H - 32.0f, 0.0f);
            const float u = juce::jmin (E, 19.0f), v = juce::jmin (E, 20.0f);
            drawFittedText (g, "THERMODYNAMICS", { 21.0f, 16.0f, t - gw, u }, warm, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Gas Kinetics", { 21.0f, 16.0f + u, t - gw, juce::jmin (E - u, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "2D HARD DISCS", { 21.0f + t - gw, 16.0f, gw, v }, Colours::caption, 10.5f, true,
                            juce::Justification::centredRight);
            drawFittedText (g, "P A = N kT", { 21.0f + t - gw, 16.0f + v, gw, juce::jmin (E - v, 26.0f) }, lightBlue, 17.0f, true,
                            juce::Justification::centredRight);
        }

        // The kept volume reaches 3 px past the chamber and the rounded box in paintFixed 7 px.
        // Both use this colour, so the picture's edge cannot be seen against the box. It has to
        // stay opaque, because the colour table below is blended over it once for all pixels.
        const juce::Colour chamberFloor { 0xff111c23 };

        // The part of the chamber to the left of the piston. The position is in model units,
        // scaled by pixels per unit.
        juce::Rectangle<float> gasArea (juce::Rectangle<float> c, float pistonPosition) noexcept
        {
            const float px = c.getX() + c.getWidth() / GasRoom::chamberWidth * pistonPosition;
            return { c.getX(), c.getY(), px - c.getX(), c.getHeight() };
        }

        // Shared by the ordinary fill and the table fill, so that the glow has the same end points
        // and colours whichever way it is painted. The end points follow the gas, so moving the
        // piston changes the colour of nearly every pixel.
        juce::ColourGradient gasGlow (juce::Rectangle<float> gas)
        {
            return { lightBlue.withAlpha (0.15f), gas.getBottomLeft(), lightBlue.withAlpha (0.035f), gas.getTopRight(), false };
        }

        // JUCE's fill of the glow over the plain floor, pixel for pixel: where the glow covers a
        // pixel whole, its colour comes from a table of the glow's colours blended over the floor
        // once, where JUCE blends each pixel anew. Writes every pixel of the glow's whole pixels
        // in `clip` and of its edges; the rest is left to the caller.
        void fillGlowOverFloor (juce::Image& picture, juce::Rectangle<int> clip, juce::Rectangle<float> gas)
        {
            // Without an overlap there is no edge table to build and nothing to write.
            const auto clipped = clip.toFloat().getIntersection (gas);
            if (clipped.isEmpty())
                return;
            // Made from the fractional rectangle, the table knows how much of each border pixel
            // the gas covers; a left edge at 10.25 gives that column three quarters coverage. The
            // clip then keeps the writing inside the given pixels.
            juce::EdgeTable edges (clipped);
            edges.clipToRectangle (clip);
            // The colours as JUCE's renderer works them out for an untransformed fill.
            auto glow = gasGlow (gas);
            juce::HeapBlock<juce::PixelARGB> colours;
            // Both tables have this many entries, so one index means the same place along the
            // gradient in either.
            const int entries = rendererGradientTable (glow, colours);
            // JUCE's table for two colours holds at most 256.
            std::array<juce::PixelARGB, 256> overFloor;
            jassert (entries <= (int) overFloor.size());
            // Each translucent colour is blended over the floor once and stored opaque. A pixel
            // wholly under the glow can then be set from the table with no blending, and with the
            // result blending would have given.
            for (int i = 0; i < entries; ++i)
            {
                juce::PixelRGB pixel;
                pixel.set (chamberFloor.getPixelARGB());
                pixel.blend (colours[i]);
                overFloor[i].setARGB (0xff, pixel.getRed(), pixel.getGreen(), pixel.getBlue());
            }
            using Linear = juce::RenderingHelpers::GradientPixelIterators::Linear;
            // The function names and arguments are those that juce::EdgeTable::iterate calls on
            // its receiver, so they cannot be renamed freely. It announces a row first, which sets
            // line and both gradient iterators, and then hands over the pixels and runs of that
            // row.
            struct Rows
            {
                const juce::Image::BitmapData& pixels;
                Linear &glowAt, &blendedAt;
                juce::PixelARGB floor;
                juce::PixelRGB* line = nullptr;

                void setEdgeTableYPos (int y) noexcept
                {
                    // Reads the row as PixelRGB, so the picture passed in has to be of the RGB
                    // format, as drawVolume makes it.
                    line = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
                    glowAt.setY (y);
                    blendedAt.setY (y);
                }
                // Border pixels are covered in part, from 1 to 254 of 255. The floor is written
                // first and the glow blended over it, so what the picture held before does not
                // show through.
                void handleEdgeTablePixel (int x, int level) const noexcept
                {
                    line[x].set (floor);
                    line[x].blend (glowAt.getPixel (x), (juce::uint32) level);
                }
                void handleEdgeTablePixelFull (int x) const noexcept { line[x].set (blendedAt.getPixel (x)); }
                // A run has one coverage throughout: partly covered runs, such as the top row of a
                // gas area that starts between pixels, are blended, the others copied from the
                // table.
                void handleEdgeTableLine (int x, int width, int level) const noexcept
                {
                    for (int i = x; i < x + width; ++i)
                        if (level < 0xff)
                            handleEdgeTablePixel (i, level);
                        else
                            handleEdgeTablePixelFull (i);
                }
            };
            // The last argument is the highest index, one less than the count. Both iterators have
            // the same gradient and the same identity transform and differ in the table alone.
            Linear glowAt (glow, {}, colours, entries - 1), blendedAt (glow, {}, overFloor.data(), entries - 1);
            const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
            Rows rows { pixels, glowAt, blendedAt, chamberFloor.getPixelARGB() };
            edges.iterate (rows);
        }

        // What the piston's place and the wall's setting alone move: the gas's glow, the grid, the
        // gas's outline and its wall. Over the chamber's opaque floor, inside it by 3 px at most.
        // `glowDone`: the glow is there already.
        void paintGasVolume (juce::Graphics& g, juce::Rectangle<float> c, float pistonPosition, bool bath, bool glowDone = false)
        {
            // Drawn in view units at whatever transform the target has, either into the kept
            // picture or straight into the window or a vector device.
            const float k = c.getWidth() / GasRoom::chamberWidth;
            const auto gas = gasArea (c, pistonPosition);
            // With the glow already in the pixels, a second fill would lay it on twice and make
            // the gas too bright.
            if (! glowDone)
            {
                g.setGradientFill (gasGlow (gas));
                g.fillRect (gas);
            }

            // Vertical lines stand 0.4 units apart over the whole chamber, beyond the piston too,
            // and the marks under the chamber in paintFixed repeat this spacing. The horizontal
            // lines, 0.5 units apart, end at the piston.
            g.setColour (lightBlue.withAlpha (0.11f));
            for (int i = 0; i < 14; ++i)
                g.fillRect (c.getX() + k * 0.4f * (float) i, c.getY(), 1.0f, c.getHeight());
            g.setColour (lightBlue.withAlpha (0.12f));
            for (int i = 1; i <= 5; ++i)
                g.fillRect (gas.getX(), c.getY() + k * 0.5f * (float) i, gas.getWidth(), 1.0f);

            g.setColour (lightBlue.withAlpha (0.61f));
            g.drawRect (gas, 1.15f);
            // The wall is the bottom edge of the gas. At its thickest it is 3.5 px, so it reaches
            // 1.75 px below the chamber and stays inside the 3 px margin of volumeArea; a much
            // thicker line would be cut off by the picture.
            g.setColour (warm.withAlpha (bath ? 0.96f : 0.24f));
            drawLineTightly (g, gas.getX(), gas.getBottom(), gas.getRight(), gas.getBottom(), bath ? 3.5f : 1.25f);
        }

        // Bars and curve share one vertical scale, so their heights can be compared directly. The
        // scale is worked out again from each histogram, which keeps the tallest of either at 91
        // percent of the box.
        void paintHistogram (juce::Graphics& g, juce::Rectangle<float> box, const SpeedHistogram& histogram)
        {
            const float x0 = box.getX(), y0 = box.getY(), w0 = box.getWidth(), h0 = box.getHeight();

            std::array<double, 81> expected {};
            // Starting from 1 keeps the division below defined when no molecule is counted.
            double fullest = 1.0;
            for (const int n : histogram.counts)
                fullest = juce::jmax (fullest, (double) n);
            // Fills the curve's samples and finds the largest in one pass: the assignment inside
            // the call stores the value that is compared. 81 samples give 80 steps, so the first
            // is at speed 0 and the last at the full range.
            for (size_t j = 0; j < expected.size(); ++j)
                fullest = juce::jmax (fullest, expected[j] = histogram.expected ((double) j * histogram.range / 80.0));
            // In a box 100 px high with a fullest bin of 13, one molecule is 7 px and that bar is
            // 91 px high.
            const float perMolecule = 0.91f * h0 / (float) fullest;

            const float binWidth = w0 / (float) SpeedHistogram::bins;
            g.setColour (lightBlue.withAlpha (0.56f));
            for (int i = 0; i < SpeedHistogram::bins; ++i)
            {
                // Each bar gives up 2 px on either side, so bins no wider than 4 px would have no
                // width left and are skipped, as are empty ones.
                const float height = perMolecule * (float) histogram.counts[(size_t) i];
                if (height > 0.0f && binWidth > 4.0f)
                    fillRoundedRectangleTightly (g, { x0 + 2.0f + (float) i * binWidth, y0 + h0 - height, binWidth - 4.0f, height }, 2.0f);
            }

            strokePolyline (g, (int) expected.size(), [&] (int j)
            {
                return juce::Point<float> { x0 + w0 * (float) j / 80.0f, y0 + h0 - perMolecule * (float) expected[(size_t) j] };
            }, GlowStroke { warm });

            // The range follows the fastest molecule, so the label at the axis's right end is
            // drawn with the histogram and not with the fixed texts, where the 0 is.
            drawFittedText (g, fixedNumber (histogram.range, 1), { x0, y0 + h0 + 2.0f, w0, 17.0f }, Colours::caption, 10.5f, false,
                            juce::Justification::centredRight);
        }

        // The glow is a large translucent gradient, a third of the panel's frame, and the piston
        // rests most of the time: the volume is kept as a picture in the view's own pixels (the
        // gradient's rounding follows them) and drawn again only when it moves.
        struct Memory : PanelMemory
        {
            static constexpr int room = GasRoom::index;

            // The margin holds what paintGasVolume draws across the chamber's edge, chiefly the
            // lower half of the thermal wall's line.
            static juce::Rectangle<int> volumeArea (juce::Rectangle<float> c) noexcept { return c.getSmallestIntegerContainer().expanded (3); }

            // Around the histogram's box by more than the glow's reach, mitred joins included.
            static juce::Rectangle<int> histogramArea (juce::Rectangle<float> box, juce::Rectangle<int> bounds) noexcept
            {
                return box.getSmallestIntegerContainer().expanded (16).getIntersection (bounds);
            }

            // Brings the picture up to date if needed and copies the chamber's part of it. The
            // picture is opaque and covers its area whole, which is what lets paint leave the
            // background out there.
            void drawVolume (juce::Graphics& g, juce::Rectangle<float> c, float pistonPosition, bool bath) const
            {
                const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
                const auto area = volumeArea (c);
                // The same area in the picture's own pixels. The picture starts at the view's
                // origin, not at the area, so an area ending at 500, 300 with a scale of 2 needs
                // 1000 by 600 pixels.
                const auto pixels = (area.toFloat() * scale).toNearestInt();
                // A picture counted from the origin has no pixels at negative places, so such an
                // area is painted directly. paint makes the same test before it leaves the frame
                // out.
                if (area.getX() < 0 || area.getY() < 0)
                    return paintGasVolume (g, c, pistonPosition, bath);
                // Everything that paintGasVolume's result depends on is compared here, exactly. A
                // new input to that drawing has to be added to this test and to the values stored
                // below, or the old picture would stay on screen.
                if (picture.isNull() || scale != shownScale || c != shownChamber || pistonPosition != shownPiston || bath != shownBath)
                {
                    // The image grows when needed and is otherwise reused, so it may be larger
                    // than the area. Its pixels start undefined, which is why the floor is painted
                    // over the whole area below.
                    if (picture.isNull() || picture.getWidth() < pixels.getRight() || picture.getHeight() < pixels.getBottom())
                        picture = juce::Image (juce::Image::RGB, pixels.getRight(), pixels.getBottom(), false);
                    juce::Graphics volume (picture);
                    volume.reduceClipRegion (pixels);
                    // Table blending works on whole picture pixels, so it applies where one view
                    // unit is one pixel; at other scales the glow goes through the ordinary fill.
                    const bool direct = scale == 1.0f;
                    if (direct)
                    {
                        // The floor around the glow's whole pixels, which it writes itself.
                        const auto inside = wholePixelsWithin (gasArea (c, pistonPosition)).getIntersection (pixels);
                        volume.setColour (chamberFloor);
                        // The bands above, below, left and right of the gas's whole pixels share
                        // no pixel with them. If the gas has no whole pixel, the clip lets fillAll
                        // cover just this area.
                        if (inside.isEmpty())
                            volume.fillAll();
                        else
                            for (const auto band : { pixels.withBottom (inside.getY()), pixels.withTop (inside.getBottom()),
                                                     inside.withX (pixels.getX()).withRight (inside.getX()),
                                                     inside.withX (inside.getRight()).withRight (pixels.getRight()) })
                                volume.fillRect (band);
                        // Comes after the bands, since the glow's partly covered border pixels lie
                        // in them and have to replace the plain floor there.
                        fillGlowOverFloor (picture, pixels, gasArea (c, pistonPosition));
                    }
                    else
                        volume.fillAll (chamberFloor);
                    // The floor and the table fill above work in picture pixels, so the scale is
                    // added after them, and from here on the drawing is in view units. The lines
                    // go over a glow that is already there when direct is true.
                    volume.addTransform (juce::AffineTransform::scale (scale));
                    paintGasVolume (volume, c, pistonPosition, bath, direct);
                    // Stored along with the new picture, so the next frame with equal values skips
                    // straight to the copy.
                    shownScale = scale;
                    shownChamber = c;
                    shownPiston = pistonPosition;
                    shownBath = bath;
                }
                // An image is drawn at the current colour's opacity.
                g.setOpacity (1.0f);
                // Painted straight into the window, JUCE would blend the copy pixel by pixel.
                if (scale != 1.0f || ! WindowContext::copyOpaque (g, picture, pixels, area.getPosition()))
                    g.drawImage (picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels.getX(), pixels.getY(),
                                 pixels.getWidth(), pixels.getHeight());
            }

            // The histogram stays as it was in a good share of frames, and its glow and bars cost
            // more than a copy: it is kept as a picture over the frame while its inputs stay.
            void drawHistogram (juce::Graphics& g, const ExperimentView& view, const PanelFrame& frame, juce::Rectangle<float> box,
                                const SpeedHistogram& histogram) const
            {
                // The frame's look follows from the view's size, so comparing the bounds, the box
                // and the histogram covers everything that ends up in this picture.
                const auto bounds = view.getLocalBounds();
                const auto area = histogramArea (box, bounds);
                if (histogramPicture.getBounds() != bounds || box != shownBox || ! sameHistogram (histogram, shownHistogram))
                {
                    // A new image is needed when the view changes size; a change of the histogram
                    // draws over the old one.
                    if (histogramPicture.getBounds() != bounds)
                        histogramPicture = juce::Image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
                    // A picture of the view's size: the glow narrows the same clip as in the view, so
                    // JUCE flattens it alike.
                    juce::Graphics picture (histogramPicture);
                    {
                        // The background goes under the histogram first and erases the previous
                        // bars. The narrower clip belongs to this step and is undone before the
                        // histogram is drawn.
                        const juce::Graphics::ScopedSaveState state (picture);
                        picture.reduceClipRegion (area);
                        view.drawFrame (picture, frame);
                    }
                    paintHistogram (picture, box, histogram);
                    shownBox = box;
                    shownHistogram = histogram;
                }
                // The picture is as large as the view, but just this area of it is drawn, so just
                // this area is copied.
                drawKeptArea (g, histogramPicture, area);
            }

            // Compares all values paintHistogram works from, either itself or through expected.
            // The comparison is exact, as any difference may move a pixel.
            static bool sameHistogram (const SpeedHistogram& a, const SpeedHistogram& b) noexcept
            {
                return a.counts == b.counts && a.range == b.range && a.molecules == b.molecules && a.lightShare == b.lightShare && a.kT == b.kT;
            }

            // Mutable because painting gets the memory as const: the pictures and the values they
            // were made from are a cache and do not alter what is shown.
            mutable juce::Image picture, histogramPicture;
            mutable juce::Rectangle<float> shownBox;
            mutable SpeedHistogram shownHistogram;
            mutable juce::Rectangle<float> shownChamber;
            mutable float shownScale = 0.0f, shownPiston = 0.0f;
            mutable bool shownBath = false;
        };

        // The result is dropped: the call is made for its effect on the view. paint looks the
        // memory up with findPanelMemory and draws directly when it gets none.
        void record (ExperimentView& view) { view.panelMemory<Memory>(); }

        // A trail shows the way covered in 0.027 time units. At a speed of 10 units and 100 px to
        // a unit it is 27 px long.
        constexpr float trailSeconds = 0.027f, trailWidth = 1.3f;

        // The floor of 2.4 px keeps molecules visible in a small chamber, where they are then
        // drawn larger than the model's radius.
        float moleculeRadius (float k) noexcept { return juce::jmax (GasRoom::radius * k, 2.4f); }

        // How far down the view a molecule's glow or trail reaches.
        float lowestTrail (juce::Rectangle<float> c, const GasRoom::State& s) noexcept
        {
            // The glow has 1.8 times the molecule's radius, as in paintChamber; the two figures
            // have to agree for the result to hold.
            const float k = c.getWidth() / GasRoom::chamberWidth, glow = 1.8f * moleculeRadius (k);
            float lowest = c.getBottom();
            for (int i = 0; i < s.moleculeCount; ++i)
            {
                const auto& m = s.molecules[(size_t) i];
                // Trails point against the motion, so one hangs below a molecule that moves up,
                // when vy is negative. With k = 100 and vy = -10 it reaches 27 + 1.3 = 28.3 px
                // down; a molecule moving down counts with the line's width alone.
                const float trail = -k * juce::jmin (0.0f, trailSeconds * m.vy) + trailWidth;
                lowest = juce::jmax (lowest, c.getY() + k * m.y + juce::jmax (glow, trail));
            }
            return lowest + 1.0f;
        }

        // The volume goes first because it is opaque and would cover anything drawn before it; the
        // piston, the texts and the molecules follow on top. The memory may be null, and then the
        // volume is painted directly.
        void paintChamber (juce::Graphics& g, juce::Rectangle<float> c, const RoomSection<GasRoom>& room, const Memory* memory)
        {
            const auto& s = room.state;
            const float k = c.getWidth() / GasRoom::chamberWidth;
            const float px = c.getX() + k * s.pistonPosition;
            const juce::Rectangle<float> gas { c.getX(), c.getY(), px - c.getX(), c.getHeight() };
            const bool bath = room.parameters.bath;
            // A vector device records the drawing, never a picture of it.
            if (memory != nullptr && ! g.isVectorDevice())
                memory->drawVolume (g, c, s.pistonPosition, bath);
            else
                paintGasVolume (g, c, s.pistonPosition, bath);

            // The thin line marks where the piston is bound: the pulse's target while a pulse
            // lasts, otherwise the width parameter. The piston itself stands at its place in the
            // state, so a gap between them shows that it is still on its way.
            const float target = s.pistonPulseTime > 0.0f ? s.pistonTarget : room.parameters.width;
            g.setColour (lightBlue.withAlpha (0.43f));
            drawLineTightly (g, c.getX() + k * target, c.getY() - 8.0f, c.getX() + k * target, c.getBottom() + 10.0f, 1.0f);

            const juce::Rectangle<float> piston { px - 4.0f, c.getY() - 3.0f, 8.0f, c.getHeight() + 6.0f };
            g.setGradientFill (juce::ColourGradient (lightBlue, piston.getTopLeft(), juce::Colour (0xff31596c), piston.getBottomRight(), false));
            fillRoundedRectangleTightly (g, piston, 4.0f);
            g.setColour (Colours::ink.withAlpha (0.65f));
            fillRoundedRectangleTightly (g, juce::Rectangle<float> (10.0f, 26.0f).withCentre (piston.getCentre()), 4.0f);

            const juce::Rectangle<float> below { c.getX(), c.getBottom() + 17.0f, c.getWidth(), 16.0f };
            drawFittedText (g, bath ? "THERMAL WALL ON" : "INSULATED WALLS", below, bath ? warm : Colours::caption, 10.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "PISTON  " + fixedNumber (s.pistonPosition, 2), below, lightBlue, 10.5f, true,
                            juce::Justification::centredRight);

            // Trail, glow and disc are drawn in this order for each molecule, so its disc stays on
            // top of its own trail.
            const float r = moleculeRadius (k);
            for (int i = 0; i < s.moleculeCount; ++i)
            {
                const auto& m = s.molecules[(size_t) i];
                const auto colour = m.species == 0 ? lightBlue : warm;
                const juce::Point<float> at { c.getX() + k * m.x, c.getY() + k * m.y };
                g.setColour (colour.withAlpha (0.35f));
                drawLineTightly (g, at.x - trailSeconds * k * m.vx, at.y - trailSeconds * k * m.vy, at.x, at.y, trailWidth);
                g.setColour (colour.withAlpha (0.1f));
                fillEllipseTightly (g, centredSquare (at, 1.8f * r));
                // Faster molecules are drawn closer to the ink colour. A speed of 2 mixes in 0.17
                // of it, and the limit of 0.35 is reached at about 4.1.
                g.setColour (colour.interpolatedWith (Colours::ink, juce::jlimit (0.0f, 0.35f, 0.085f * std::hypot (m.vx, m.vy))));
                fillEllipseTightly (g, centredSquare (at, r));
            }
        }

        // Drawn after the molecules, so a flash is not hidden by them. Events carry their place
        // relative to the chamber's centre.
        void paintFlashes (juce::Graphics& g, const ExperimentView& view, double nowMs, juce::Rectangle<float> c)
        {
            for (const auto& e : view.recentEvents().entries)
            {
                // Relies on the gas events having consecutive kinds from gasPiston to gasMolecule;
                // entries with serial 0 are passed over.
                if (e.serial == 0 || e.kind < kindNumber (EventKind::gasPiston) || e.kind > kindNumber (EventKind::gasMolecule))
                    continue;
                const auto flash = eventFlash (nowMs - e.receivedMs, { 320.0, 15.0f, 6.0f, 0.66f });
                if (! flash.visible)
                    continue;
                // Event coordinates run from the centre over 8 by 5 units, so x = 2 gives 2 / 8 +
                // 0.5 = 0.75 of the chamber's width from its left edge.
                const juce::Point<float> at { c.getX() + (e.x / 8.0f + 0.5f) * c.getWidth(), c.getY() + (e.y / 5.0f + 0.5f) * c.getHeight() };
                g.setColour ((e.kind == kindNumber (EventKind::gasThermal) ? warm : lightBlue).withAlpha (flash.alpha));
                drawEllipseTightly (g, centredSquare (at, flash.diameter / 2.0f), 1.1f);
            }
        }

        // Fills the 29 percent of the width that chamberArea leaves free, with 12 px on both
        // sides: 1000 px give x = 722 and a width of 266. It ends 34 px below the chamber, so it
        // also stands beside the piston's caption line.
        juce::Rectangle<float> cardArea (float W, juce::Rectangle<float> c) noexcept
        {
            return { 0.71f * W + 12.0f, c.getY() - 1.0f, juce::jmax (0.29f * W - 24.0f, 0.0f), c.getHeight() + 35.0f };
        }

        // The order has to match the values in paintCardRows, as captions and values are drawn in
        // separate passes and meet by position alone.
        constexpr std::array<const char*, 5> cardCaptions { "Thermal energy kT", "Piston pressure", "Ideal pressure", "Piston work",
                                                            "Heat from wall" };

        // The card's rows, below its heading; with `captions` the captions and separators, else the values.
        void paintCardRows (juce::Graphics& g, juce::Rectangle<float> card, bool captions, const GasRoom::State* s)
        {
            // Both passes derive the rows from the same card and style, otherwise the values would
            // not line up with the captions in the frame. The 20 px taken off the top are the
            // heading's, which paintFixed draws.
            auto inner = card.reduced (10.0f);
            inner.removeFromTop (juce::jmin (inner.getHeight(), 20.0f));
            ReadoutRowStyle style;
            style.stacked = false;
            // Five rows for the five captions; a further caption needs this number changed too.
            style.rowHeight = inner.getHeight() / 5.0f;
            style.captionFontHeight = 10.5f;
            style.valueFontHeight = 13.5f;
            style.captionShare = 0.66f;
            // The captions are kept with the frame and the values drawn each frame, so the rows
            // cannot be fitted to their values: a caption longer than its share puts every value
            // under its caption.
            const float captionWidth = style.captionShare * inner.getWidth();
            // One long caption is enough: once set, the flag stays set, so all rows get the same
            // arrangement. It depends on the width alone and so comes out equal in both passes. An
            // inner width of 246 px allows captions of about 162 px.
            for (const char* caption : cardCaptions)
                style.valueUnder = style.valueUnder || fittedTextFont (style.captionFontHeight, false).getStringWidthFloat (caption) > captionWidth;
            // This pass returns before the state is touched, which is why paintFixed may pass
            // null; the values' pass needs a real state. The separators belong to this pass alone,
            // so they are not laid on twice.
            if (captions)
            {
                style.separator = lightBlue.withAlpha (0.1f);
                for (const char* caption : cardCaptions)
                    drawReadoutRow (g, inner, caption, {}, Colours::ink, style);
                return;
            }
            const std::pair<double, juce::Colour> values[] {
                { GasRoom::measure (*s), warm }, { s->pistonPressure, lightBlue }, { GasRoom::pressure (*s), Colours::ink },
                { s->pistonWork, lightBlue }, { s->bathHeat, warm },
            };
            for (const auto& [value, colour] : values)
                drawReadoutRow (g, inner, {}, fixedNumber (value, 2), colour, style);
        }

        // Starts 61 px below the chamber, leaving room for the piston's caption and the
        // histogram's own labels, and ends 49 px above the view's bottom for the scale and the
        // footer. A low view gives a height of 0, which paint tests before it uses a kept picture.
        juce::Rectangle<float> histogramArea (float W, float H, juce::Rectangle<float> c) noexcept
        {
            const float y0 = c.getBottom() + 61.0f;
            return { 37.0f, y0, juce::jmax (W - 74.0f, 0.0f), juce::jmax (H - y0 - 49.0f, 0.0f) };
        }

        // What only the view's size moves, drawn once with the frame: texts, the chamber's box,
        // the card and the histogram's box.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // The result is kept with the frame, so nothing from the room's state belongs here; it
            // would stay as it was when the picture was made.
            const float W = b.getWidth(), H = b.getHeight();
            const auto c = chamberArea (b);
            paintHeader (g, W, H);

            g.setColour (chamberFloor);
            fillRoundedRectangleTightly (g, c.expanded (7.0f), 7.0f);
            g.setColour (Colours::caption.withAlpha (0.13f));
            g.drawRoundedRectangle (c.expanded (7.0f), 7.0f, 1.0f);

            const auto card = cardArea (W, c);
            g.setColour (juce::Colour (0xff121b24));
            fillRoundedRectangleTightly (g, card, 8.0f);
            g.setColour (lightBlue.withAlpha (0.16f));
            g.drawRoundedRectangle (card, 8.0f, 1.0f);
            auto inner = card.reduced (10.0f);
            drawFittedText (g, "MEASUREMENTS", inner.removeFromTop (juce::jmin (inner.getHeight(), 20.0f)), lightBlue, 10.5f, true,
                            juce::Justification::centredLeft);
            paintCardRows (g, card, true, nullptr);

            const auto box = histogramArea (W, H, c);
            const juce::Rectangle<float> labels { box.getX(), box.getY() - 20.0f, box.getWidth(), 18.0f };
            drawFittedText (g, "MOLECULAR SPEEDS", labels, lightBlue, 10.5f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Thermal equilibrium", labels, warm, 10.5f, false, juce::Justification::centredRight);
            g.setColour (juce::Colour (0xff111b24));
            fillRoundedRectangleTightly (g, box, 6.0f);
            // These marks continue the chamber's vertical grid below its box, with the same count
            // and the same 0.4 unit spacing. Changing one without the other would break the
            // alignment.
            g.setColour (lightBlue.withAlpha (0.11f));
            for (int i = 0; i < 14; ++i)
                g.fillRect (c.getX() + c.getWidth() / GasRoom::chamberWidth * 0.4f * (float) i, c.getBottom() + 7.0f, 1.0f, 5.0f);

            drawFittedText (g, "0", { box.getX(), box.getBottom() + 2.0f, box.getWidth(), 17.0f }, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);

            // The footer ends 12 px above the bottom and gives up its height first when the view
            // is too low.
            const float t = juce::jmax (W - 42.0f, 0.0f), below = juce::jmax (H - 24.0f, 0.0f), z = juce::jmin (below, 18.0f);
            const juce::Rectangle<float> footer { 21.0f, 12.0f + below - z, t, z };
            drawFittedText (g, "Drag the piston  /  MIDI plays compression pulses", footer, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Model units", footer, Colours::caption, 10.5f, false, juce::Justification::centredRight);
        }

    } // namespace

    // The largest chamber of the model's proportions that fits the left 71 percent of the width
    // and upper 59 percent of the height, less margins and heading. A view of 1000 by 700 leaves
    // 658 by 315 px, centred at 355, 250.5. Just the size of b is used, so its origin is taken to
    // be 0, 0. Too small a view gives an empty chamber, which drag and paint test for.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight();
        const float e = juce::jmax (0.71f * W - 52.0f, 0.0f);
        const float top = juce::jmin (0.59f * H, 88.0f) + 5.0f;
        const float d = juce::jmax (juce::jmax (0.59f * H - 88.0f, 0.0f) - 10.0f, 0.0f);
        const float k = juce::jmin (d / GasRoom::chamberHeight, e / GasRoom::chamberWidth);
        return juce::Rectangle<float> (GasRoom::chamberWidth * k, GasRoom::chamberHeight * k)
            .withCentre ({ 26.0f + e / 2.0f, top + d / 2.0f });
    }

    // Density times bin width times the number of molecules is a count per bin, the unit of the
    // bars. With 100 molecules, bins 0.25 wide and a density of 0.4, the curve stands at 10. The
    // two species have different densities, weighted by their shares of the mixture.
    double SpeedHistogram::expected (double v) const noexcept
    {
        return molecules * (range / bins)
             * (lightShare * GasRoom::speedDensity (v, kT, 1.0) + (1.0 - lightShare) * GasRoom::speedDensity (v, kT, 4.0));
    }

    // Two passes are needed, because the bins' width depends on the fastest molecule, which is
    // known after the first.
    SpeedHistogram speedHistogram (const GasRoom::State& s) noexcept
    {
        SpeedHistogram h;
        double fastest = 0.0;
        int light = 0;
        for (int i = 0; i < s.moleculeCount; ++i)
        {
            fastest = juce::jmax (fastest, (double) std::hypot (s.molecules[(size_t) i].vx, s.molecules[(size_t) i].vy));
            light += s.molecules[(size_t) i].species == 0 ? 1 : 0;
        }
        // The 2 percent of headroom puts the fastest molecule at about 98 percent of the axis
        // instead of on its end. The minimum of 4 keeps the range above zero for a gas at rest, as
        // bin widths are divided by below.
        h.range = juce::jmax (1.02 * fastest, 4.0);
        // At least 1, so that the share below does not divide by zero when the chamber is empty.
        h.molecules = juce::jmax (s.moleculeCount, 1);
        h.lightShare = light / h.molecules;
        h.kT = GasRoom::measure (s);
        for (int i = 0; i < s.moleculeCount; ++i)
        {
            const double v = std::hypot (s.molecules[(size_t) i].vx, s.molecules[(size_t) i].vy);
            // The cast rounds down to the bin's index, and the limits keep it inside the array
            // should rounding reach the end.
            ++h.counts[(size_t) juce::jlimit (0, SpeedHistogram::bins - 1, (int) (v / (h.range / SpeedHistogram::bins)))];
        }
        return h;
    }

    // First decides which areas come from kept pictures, then draws the frame without them, then
    // fills them. The chamber precedes the histogram, whose picture would cover any trail reaching
    // into it; hence the test with lowestTrail.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<GasRoom>();
        const auto b = view.getLocalBounds().toFloat();
        const float W = b.getWidth(), H = b.getHeight();
        const auto c = chamberArea (b);

        const PanelFrame frame { juce::Colour (0xff263136), juce::Colour (0xff0d141a), c.getTopRight(), b.getBottomLeft(),
                                 lightBlue.withAlpha (0.23f), 0.6f, &paintFixed };
        const auto* memory = view.findPanelMemory<Memory>();
        // Pictures may replace the frame at one pixel per unit and not on a vector device.
        // drawVolume still works at other scales, but there the frame is drawn beneath its picture
        // too.
        const bool keeps = memory != nullptr && ! g.isVectorDevice() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
        const auto volume = Memory::volumeArea (c);
        // Repeats drawVolume's own test for a negative origin. If the two differed, the frame
        // would be missing where the volume is painted translucently straight into the view.
        const bool keptVolume = keeps && c.getWidth() > 0.0f && volume.getX() >= 0 && volume.getY() >= 0;
        const auto box = histogramArea (W, H, c);
        const auto histogramPixels = Memory::histogramArea (box, view.getLocalBounds());
        // A molecule's trail may reach down past the chamber's texts; over the histogram it must show.
        const bool keptHistogram = keeps && ! box.isEmpty() && lowestTrail (c, room.state) < (float) histogramPixels.getY();
        {
            // The kept pictures cover their areas whole: the frame need not be copied there.
            const juce::Graphics::ScopedSaveState state (g);
            if (keptVolume)
                g.excludeClipRegion (volume);
            if (keptHistogram)
                g.excludeClipRegion (histogramPixels);
            // Drawn inside the saved state, so the excluded areas are open again for the chamber
            // and the histogram afterwards.
            view.drawFrame (g, frame);
        }
        // An empty chamber has no scale, and neither volume nor molecules are drawn; keptVolume is
        // then false as well, so the frame has no hole.
        if (c.getWidth() > 0.0f)
        {
            paintChamber (g, c, room, memory);
            paintFlashes (g, view, nowMs, c);
        }
        // Just the values: their captions are already in the frame.
        paintCardRows (g, cardArea (W, c), false, &room.state);
        const auto histogram = speedHistogram (room.state);
        // keptHistogram implies that a memory was found, so the pointer needs no test. This has to
        // be the same condition that left the frame out, because the picture brings its own
        // background and paintHistogram does not.
        if (keptHistogram)
            memory->drawHistogram (g, view, frame, box, histogram);
        else
            paintHistogram (g, box, histogram);
    }
} // namespace gas_panel

namespace
{
    constexpr std::array<const char*, 1> gasParameterIds { "gasWidth" };
}

// One draggable part, so the first and last drag id are the same. No release handler is given, as
// the drag's writes are all that a piston drag does.
const PanelRow gasPanel {
    .room = GasRoom::index,
    .paint = &gas_panel::paint,
    .press = &gas_panel::press,
    .firstDragId = gas_panel::pistonDrag,
    .lastDragId = gas_panel::pistonDrag,
    .drag = &gas_panel::drag,
    .recordAfterCopy = &gas_panel::record,
    .tooltip = &gas_panel::tooltip,
    .parameterIds = gasParameterIds,
};
} // namespace kinetara
