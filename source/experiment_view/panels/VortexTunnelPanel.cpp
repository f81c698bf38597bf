/*
 * Shows a flow past a cylinder as a coloured field with probes, a lift chart and a readout column,
 * and lets the mouse move the handles or send gusts. Before a new model replaces the shown one,
 * record() compares the two, extends the lift history and colours a small image with one pixel to
 * a cell. paint() stretches that image into a kept screen-size picture, renewed only when the
 * image's render count, the field or the scale changed, and lays the live parts over it. Much of
 * the code avoids repeated drawing: the frame is left out under the field, and the outlet's shade
 * is blended into the kept picture once per stretch. These caches live in the panel's Memory and
 * in the view's pictures, and each carries the values it was made for.
 */
#include "experiment_view/panels/VortexTunnelPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"

#include <array>
#include <cmath>
#include <iterator>

namespace kinetara
{
namespace vortex_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = VortexTunnelRoom;

        const juce::Colour accent { 0xff9ef0e1 }, probeB { 0xffdb97d1 };
        const juce::Colour frameGlow { 0xff22313e }, frameGround { 0xff11141e }, fieldGround { 0xff10212d }, chartGround { 0xff101925 };
        const juce::Colour imageGround { 0xff101e2a }, slow { 0xff428782 }, fast { 0xffb8e6e0 }, positive { 0xff6be9de }, negative { 0xffcf78ba };
        // Row k belongs to probes[k] and each row holds x before y, the order in which drag()
        // writes them.
        constexpr ParameterIndex probeIds[2][2] { { param::flowProbeAX, param::flowProbeAY }, { param::flowProbeBX, param::flowProbeBY } };

        // The cylinder under the pointer: closer than its radius plus 5 px to its centre.
        bool onBody (juce::Rectangle<float> field, const Room::Parameters& p, juce::Point<float> at) noexcept
        {
            // The diameter counts in cells of a field 128 wide, so the radius in pixels is width *
            // diameter / 256. At 640 px and a diameter of 12 that is 30 px, and the handle reaches
            // to 35.
            return at.getDistanceFrom (fieldToScreen (field, { p.x, p.y })) < field.getWidth() * p.diameter / 256.0f + 5.0f;
        }

        // The pointer's place becomes the handle's centre directly, with no grab offset. Slots 0
        // and 1 are the x and y parameters in the order given to beginParameterDrag().
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto f = screenToField (sceneArea (view.getLocalBounds().toFloat()), e.position);
            // A field that has shrunk to no width or height makes screenToField() divide by zero;
            // such a result must not reach the parameters.
            if (! (std::isfinite (f.x) && std::isfinite (f.y)))
                return;
            view.writeHeld (0, f.x);
            view.writeHeld (1, f.y);
        }

        // Probes are tried before the cylinder, so a probe lying on it can still be picked up, and
        // A goes before B where they overlap. What is left of the field takes gusts.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto field = sceneArea (view.getLocalBounds().toFloat());
            if (! field.contains (e.position))
                return;
            const auto& p = view.shownModel().section<Room>().parameters;
            if (e.mods.isLeftButtonDown())
            {
                std::optional<std::array<ParameterIndex, 2>> held;
                for (size_t k = 0; k < 2 && ! held.has_value(); ++k)
                    if (e.position.getDistanceFrom (fieldToScreen (field, { p.probes[k].x, p.probes[k].y })) < 14.0f)
                        held = { probeIds[k][0], probeIds[k][1] };
                if (! held.has_value() && onBody (field, p, e.position))
                    held = { param::flowX, param::flowY };
                // A left press on a handle ends here even if the drag was refused, so it never
                // turns into a gust.
                if (held.has_value())
                {
                    // The held handle jumps to the press at once.
                    if (view.beginParameterDrag (handleDrag, (*held)[0], (*held)[1]))
                        drag (view, e);
                    return;
                }
            }
            // Left presses on the cylinder have already returned, so this stops the other buttons
            // from sending a gust into the body.
            if (onBody (field, p, e.position))
                return;
            view.postRoomCommand (e.mods.isRightButtonDown() ? 45 : 46, screenToField (field, e.position));
        }

        // Must run while shownModel() still holds the previous model, since record() finds out
        // what changed by comparing it with the incoming one.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            record (view.panelMemory<Memory>(), view.shownModel(), incoming);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the cylinder or the vorticity probes. Left-click the flow for a downward gust, right-click for an upward gust.";
        }

        constexpr const char* parameterIds[] { "flowX", "flowY", "flowProbeAX", "flowProbeAY", "flowProbeBX", "flowProbeBY" };

        // The order is shared with the values and colours arrays in paint(), which are matched to
        // these captions by index alone.
        constexpr const char* readoutCaptions[] { "REYNOLDS", "STROUHAL", "DRAG C D", "LIFT C L", "CURL A  /  B", "ADVECTIVE TIME" };
        constexpr int readoutCount = (int) std::size (readoutCaptions);

        // The column's rows beside the field, top down.
        std::array<ReadoutBox, readoutCount> readoutBoxes (juce::Rectangle<float> b, juce::Rectangle<float> field)
        {
            return readoutRows<readoutCount> ({ field.getRight() + 17.0f, field.getY(), juce::jmax (b.getWidth() - 48.0f, 0.0f),
                                                juce::jmax (b.getHeight() - 48.0f, 0.0f) }, 43.0f);
        }

        // The lift chart under the field: its ground and the plot inside it.
        struct Chart
        {
            // Members are initialised in this order and later ones use earlier ones: ct needs bt,
            // ch needs bh, and cy needs both ct and ch. Reordering the declaration would read
            // values not yet set.
            float bt, bh, cw, left, ct, ch, cy;

            // With the field ending at 400 and the bounds at 600, the ground runs from 415 to 562,
            // which leaves 38 px for the footer, and the plot from 443 to 550 with its zero line
            // at 496.5.
            Chart (juce::Rectangle<float> b, juce::Rectangle<float> field)
                : bt (field.getBottom() + 15.0f), bh (b.getBottom() - field.getBottom() - 53.0f), cw (juce::jmax (field.getWidth() - 28.0f, 0.0f)),
                  left (field.getX() + 14.0f), ct (bt + 28.0f), ch (juce::jmax (juce::jmax (bh - 24.0f, 0.0f) - 16.0f, 0.0f)), cy (ct + ch / 2.0f)
            {
            }
        };

        // 0.796875 is 102 / 128, so the shaded part starts at the left edge of column 102.
        float outletX (juce::Rectangle<float> field) noexcept { return field.getX() + 0.796875f * field.getWidth(); }

        // The shade over the outlet sponge, and the line at its start.
        void shadeOutletArea (juce::Graphics& g, juce::Rectangle<float> field)
        {
            // The gradient runs strictly sideways, from fully clear to its strongest at the right
            // border. shadeOutlet() depends on this when it lets one row stand for all.
            const float sx = outletX (field);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x000e1722), sx, field.getY(), juce::Colour (0xb9151e2e), field.getRight(), field.getY(), false));
            g.fillRect (juce::Rectangle<float> { sx, field.getY(), field.getRight() - sx, field.getHeight() });
        }

        void drawOutletLine (juce::Graphics& g, juce::Rectangle<float> field)
        {
            const float sx = outletX (field);
            g.setColour (Colours::caption.withAlpha (0.19f));
            drawLineTightly (g, sx, field.getY(), sx, field.getBottom(), 1.0f);
        }

        void drawOutlet (juce::Graphics& g, juce::Rectangle<float> field)
        {
            shadeOutletArea (g, field);
            drawOutletLine (g, field);
        }

        // The pixels the rounded field box covers whole; the frame is not drawn under them.
        std::array<juce::Rectangle<int>, 2> wholeInField (juce::Rectangle<float> field) noexcept
        {
            // The first rectangle is tall and narrow, the second wide and low; together they form
            // a cross that leaves out the four corners. The inset of 12 px clears the corner
            // radius of 11. Callers rely on this order.
            return { wholePixelsWithin (field.reduced (12.0f, 1.0f)), wholePixelsWithin (field.reduced (1.0f, 12.0f)) };
        }

        // Inside the box the outlet is the same on every row: what it adds to a pixel there is
        // taken once from the graphics context, drawn into a clear row, and blended into the kept
        // picture's whole pixels each time the field is stretched, as JUCE blends it.
        void shadeOutlet (const Memory& memory, juce::Image& picture, juce::Rectangle<float> field, juce::Rectangle<int> area)
        {
            // Works in two steps: the row is rebuilt only for a new field, then blended into every
            // covered row of the freshly stretched picture. Calling it twice on the same picture
            // would darken the outlet twice.
            const auto whole = wholeInField (field);
            if (memory.outletFor != field)
            {
                // The rows are as wide as the area's right edge, so a pixel's index is its screen
                // x and no offset is needed. Shade and line are kept apart because they are
                // blended one after the other, as drawOutlet() paints them.
                juce::Image shade (juce::Image::ARGB, area.getRight(), 1, true), line (juce::Image::ARGB, area.getRight(), 1, true);
                {
                    // This inner block ends the two graphics contexts before the pixels are read
                    // back.
                    juce::Graphics shadeRow (shade), lineRow (line);
                    // Moves the first line of the middle band onto the image's only row. There the
                    // shade and the line cover the pixel's full height, which is not certain at
                    // the field's top or bottom edge.
                    for (auto* g : { &shadeRow, &lineRow })
                        g->addTransform (juce::AffineTransform::translation (0.0f, (float) -whole[1].getY()));
                    shadeOutletArea (shadeRow, field);
                    drawOutletLine (lineRow, field);
                }
                const juce::Image::BitmapData shadeData (shade, juce::Image::BitmapData::readOnly), lineData (line, juce::Image::BitmapData::readOnly);
                const auto* shadeAt = reinterpret_cast<const juce::PixelARGB*> (shadeData.getLinePointer (0));
                const auto* lineAt = reinterpret_cast<const juce::PixelARGB*> (lineData.getLinePointer (0));
                const int width = area.getRight();
                // Clear pixels at the left add nothing and are skipped. If the whole row is clear,
                // this reaches the width and the table becomes empty.
                memory.shadeFrom = 0;
                while (memory.shadeFrom < width && shadeAt[memory.shadeFrom].getNativeARGB() == 0)
                    ++memory.shadeFrom;
                memory.outletShade.assign ((size_t) (3 * (width - memory.shadeFrom)), {});
                for (int x = memory.shadeFrom; x < width; ++x)
                {
                    const auto pixel = shadeAt[x];
                    // The share of the old pixel that stays, in 256ths. A clear pixel gives 256
                    // and leaves the byte as it was; an alpha of 185 gives 71. PixelARGB holds
                    // premultiplied colours, so the shade's own part is simply added.
                    const auto keep = (std::uint16_t) (256 - pixel.getAlpha());
                    auto* bytes = memory.outletShade.data() + 3 * (x - memory.shadeFrom);
                    // Entries follow the byte order of PixelRGB on the platform, so the blending
                    // loop can walk raw bytes without knowing which colour each one is.
                    bytes[juce::PixelRGB::indexR] = { pixel.getRed(), keep };
                    bytes[juce::PixelRGB::indexG] = { pixel.getGreen(), keep };
                    bytes[juce::PixelRGB::indexB] = { pixel.getBlue(), keep };
                }
                // The line is stored as one unbroken run: at a fractional position its single
                // pixel of width may be spread over two neighbouring pixels.
                memory.lineFrom = 0;
                while (memory.lineFrom < width && lineAt[memory.lineFrom].getNativeARGB() == 0)
                    ++memory.lineFrom;
                memory.outletLine.clear();
                for (int x = memory.lineFrom; x < width && lineAt[x].getNativeARGB() != 0; ++x)
                    memory.outletLine.push_back (lineAt[x]);
                memory.outletFor = field;
            }
            const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
            const auto* shade = memory.outletShade.data();
            for (int y = whole[0].getY(); y < whole[0].getBottom(); ++y)
            {
                // Rows in the middle band use the wide rectangle, the rows above and below it the
                // narrow one, so no corner pixel is touched.
                const auto& span = whole[1].getY() <= y && y < whole[1].getBottom() ? whole[1] : whole[0];
                // The picture's first row is the area's top, and the step of one row per point
                // holds because this is called only at a scale of 1.
                auto* row = pixels.getLinePointer (y - area.getY());
                // PixelRGB::blend, in a loop the compiler can widen.
                const int first = juce::jmax (memory.shadeFrom, span.getX());
                // Offsets count three bytes to a pixel. The picture is indexed from the area's
                // left edge and the table from the first shaded pixel, so both start at the same
                // screen x.
                auto* bytes = row + 3 * (first - area.getX());
                const auto* with = shade + 3 * (first - memory.shadeFrom);
                // A byte of 200 under a keep of 71 becomes (200 * 71) >> 8 = 55 plus the shade's
                // part, capped at 255. If the shade starts right of the span, n is not positive
                // and nothing happens.
                for (int k = 0, n = 3 * (span.getRight() - first); k < n; ++k)
                    bytes[k] = (juce::uint8) juce::jmin (255, with[k][0] + ((bytes[k] * with[k][1]) >> 8));
                // Shifted back by the area's left edge, so the pointer can be indexed by screen x
                // like the stored line.
                auto* line = reinterpret_cast<juce::PixelRGB*> (row) - area.getX();
                for (int x = juce::jmax (memory.lineFrom, span.getX()), end = juce::jmin (memory.lineFrom + (int) memory.outletLine.size(), span.getRight()); x < end; ++x)
                    line[x].blend (memory.outletLine[(size_t) (x - memory.lineFrom)]);
            }
        }

        // The image stretched by our own filter into a kept screen-size picture, made again only when
        // the image or the field's place changed. At one pixel a point the picture holds the outlet
        // too where the box covers it whole, and is copied there: true when it was.
        bool copyField (juce::Graphics& g, const ExperimentView& view, const Memory& memory, juce::Rectangle<float> field)
        {
            // Below one physical pixel to a point the picture is still made at full point size,
            // and drawing scales it down.
            const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
            const auto area = field.getSmallestIntegerContainer();
            auto& picture = view.pictures();
            const auto whole = wholeInField (field);
            // The outlet's row is taken inside the box's middle band.
            const bool kept = scale == 1.0f && ! whole[1].isEmpty();
            // The render count stands for the image's content: renderField() raises it each time,
            // which spares comparing pixels.
            if (picture.vortexField.isNull() || picture.vortexScale != scale || picture.vortexGrid != field || picture.vortexRenders != memory.renders)
            {
                // A new image is allocated only for a new size. While the flow runs, every step
                // reuses the same memory.
                const int w = juce::roundToInt ((float) area.getWidth() * scale), h = juce::roundToInt ((float) area.getHeight() * scale);
                if (picture.vortexField.getWidth() != w || picture.vortexField.getHeight() != h)
                    picture.vortexField = juce::Image (juce::Image::RGB, w, h, false);
                // The stretch comes first because the outlet is blended over its result and needs
                // fresh pixels each time.
                stretchCellImage (memory.image, picture.vortexField, field, area, scale);
                if (kept)
                    shadeOutlet (memory, picture.vortexField, field, area);
                picture.vortexScale = scale;
                picture.vortexGrid = field;
                picture.vortexRenders = memory.renders;
            }
            if (! kept)
                return false;
            const auto& image = picture.vortexField;
            const auto copy = [&] (juce::Rectangle<int> r)
            {
                // Tries the direct copy first; when that reports false, the picture is drawn
                // through the graphics context, clipped to the same rectangle.
                if (r.isEmpty() || WindowContext::copyOpaque (g, image, r - area.getPosition(), r.getPosition()))
                    return;
                juce::Graphics::ScopedSaveState clip (g);
                g.reduceClipRegion (r);
                g.drawImageAt (image, area.getX(), area.getY());
            };
            // Splits the cross into three pieces that do not overlap. For a field from y = 72 to
            // 312 the wide piece covers 84 to 300 and the narrow strips 73 to 84 and 300 to 311.
            // The limits in the next two lines keep a strip from reaching outside the tall
            // rectangle.
            copy (whole[1]);
            copy (whole[0].withBottom (juce::jmax (whole[0].getY(), whole[1].getY())));
            copy (whole[0].withTop (juce::jmin (whole[0].getBottom(), whole[1].getBottom())));
            return true;
        }

        // The kept picture, or the ground before the first image, and the outlet, under the rounded
        // box's clip; only outside the copied pixels when they were.
        void drawField (juce::Graphics& g, const ExperimentView& view, bool shown, bool copied, juce::Rectangle<float> field)
        {
            // The copied pixels already hold the outlet, so excluding them is needed for the look
            // as well as for speed: painting them again would shade them twice. What remains then
            // is the thin rim and the corners.
            const juce::Graphics::ScopedSaveState edge (g);
            if (copied)
                for (const auto r : wholeInField (field))
                    g.excludeClipRegion (r);
            if (shown)
            {
                const auto area = field.getSmallestIntegerContainer();
                const auto& image = view.pictures().vortexField;
                g.setOpacity (1.0f);
                // The source is in physical pixels and the target in points, so at a scale of 2
                // the picture lands pixel for pixel without being stretched again.
                g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(), image.getHeight());
            }
            else
            {
                g.setColour (fieldGround);
                g.fillRect (field);
            }
            drawOutlet (g, field);
        }

        // The dark halo reaches 5 px beyond the disc, the same margin onBody() accepts, so the
        // area one can grab is the area one sees.
        void drawCylinder (juce::Graphics& g, juce::Rectangle<float> field, const Room::Parameters& p)
        {
            const auto c = fieldToScreen (field, { p.x, p.y });
            const float d = p.diameter * field.getWidth() / 128.0f;
            g.setColour (juce::Colour (0xff09131d).withAlpha (0.64f));
            fillEllipseTightly (g, centredSquare (c, (d + 10.0f) / 2.0f));
            const auto disc = centredSquare (c, d / 2.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff729698), disc.getTopLeft(), juce::Colour (0xff172230), disc.getBottomRight(), false));
            fillEllipseTightly (g, disc);
            g.setColour (Colours::ink.withAlpha (0.53f));
            drawEllipseTightly (g, disc, 1.4f);
            drawEllipseTightly (g, centredSquare (c, juce::jmax (d - 12.0f, 0.0f) / 2.0f), 0.75f);
            drawLineTightly (g, c.x - 4.0f, c.y, c.x + 4.0f, c.y, 1.0f);
            drawLineTightly (g, c.x, c.y - 4.0f, c.x, c.y + 4.0f, 1.0f);
        }

        // The box's edge as the graphics context strokes it, its outline kept while the box and the
        // scale stay.
        void drawBoxEdge (juce::Graphics& g, const Memory* memory, juce::Rectangle<float> field)
        {
            // Without a Memory there is nowhere to keep the outline, so it is stroked directly.
            if (memory == nullptr)
                return g.drawRoundedRectangle (field, 11.0f, 1.0f);
            const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            // The scale belongs to the key because it sets how finely the rounded corners are
            // broken into segments.
            if (memory->edgeFor != field || memory->edgeScale != scale)
            {
                juce::Path box;
                box.addRoundedRectangle (field, 11.0f);
                memory->edge.clear();
                juce::PathStrokeType (1.0f).createStrokedPath (memory->edge, box, {}, scale);
                memory->edgeFor = field;
                memory->edgeScale = scale;
            }
            g.fillPath (memory->edge);
        }

        // The newest sample sits at the right edge and older ones go left in steps of 1 / 239 of
        // the width, so 240 samples fill the chart and a shorter history starts partway in.
        void drawLift (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> field, const Memory* memory)
        {
            if (memory == nullptr || memory->lift.empty())
                return;
            const Chart chart (b, field);
            const float left = chart.left, cw = chart.cw, ch = chart.ch, cy = chart.cy;
            const auto& ring = memory->lift;
            const int n = ring.count;
            strokePolyline (g, n, [&] (int i)
            {
                // Lift is clamped to 1.8 either way, which is exactly half the plot's height after
                // the division by 3.6. A lift of 0.9 stands a quarter of the height above the
                // middle.
                return juce::Point<float> { left + cw - (float) (n - 1 - i) * cw / 239.0f, cy - ch * juce::jlimit (-1.8f, 1.8f, ring.fromOldest (i)) / 3.6f };
            }, GlowStroke { accent });
        }

        // What depends only on the size: the titles, the chart's ground and grid, the column's
        // captions and the footer.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const auto field = sceneArea (b);
            const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // Title and subtitle share at most 45 px: the title takes up to 21 and the subtitle
            // the rest, which is zero in a very low view, never negative.
            const float band = juce::jlimit (0.0f, 45.0f, b.getHeight() - 26.0f), t = juce::jmin (21.0f, band);
            drawFittedText (g, "VORTEX TUNNEL", { b.getX() + 24.0f, b.getY() + 13.0f, inner, t }, accent, 13.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Flow past a circular cylinder  /  Two-dimensional lattice Boltzmann model",
                            { b.getX() + 24.0f, b.getY() + 13.0f + t, inner, band - t }, Colours::caption, 10.8f, false, juce::Justification::centredLeft);

            const Chart chart (b, field);
            g.setColour (chartGround);
            fillRoundedRectangleTightly (g, { field.getX(), chart.bt, field.getWidth(), chart.bh }, 10.0f);
            const juce::Rectangle<float> header { chart.left, chart.bt + 8.0f, chart.cw, juce::jmin (juce::jmax (chart.bh - 16.0f, 0.0f), 19.0f) };
            drawFittedText (g, "LIFT HISTORY", header, Colours::caption, 10.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "C L", header, Colours::ink, 11.0f, false, juce::Justification::centredRight);
            g.setColour (Colours::caption.withAlpha (0.22f));
            drawLineTightly (g, chart.left, chart.cy, chart.left + chart.cw, chart.cy, 1.0f);
            for (int i = 1; i <= 6; ++i)
            {
                const float x = chart.left + (float) i * chart.cw / 7.0f;
                drawLineTightly (g, x, chart.ct, x, chart.ct + chart.ch, 1.0f);
            }

            // The same boxes are computed again in paint() for the values, which keeps each number
            // with its caption.
            const auto boxes = readoutBoxes (b, field);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, readoutCaptions[i], boxes[(size_t) i].caption, Colours::caption, 10.0f, true, juce::Justification::centredLeft);

            const float e = juce::jmax (b.getHeight() - 16.0f, 0.0f);
            drawFittedText (g, "Drag the cylinder or either probe  /  Click for a gust  /  Right-click reverses it",
                            { b.getX() + 24.0f, b.getY() + 8.0f + e - juce::jmin (e, 18.0f), inner, juce::jmin (e, 18.0f) }, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        // For 900 by 700 at the origin, 852 px are left inside; the column takes 24 % or 204, and
        // the field is about 648 by 324. Half the width keeps the cells square until 64 % of the
        // free height is smaller, as in a view 500 px high, where the field is only 241 high.
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float k = juce::jlimit (141.0f, 210.0f, 0.24f * iw);
        const float fw = iw - juce::jmin (iw, k);
        const float a = juce::jmax (juce::jmax (ih - 48.0f, 0.0f) - 27.0f, 0.0f);
        return { b.getX() + 24.0f, b.getY() + 24.0f + 48.0f, fw, juce::jmin (a, juce::jmin (fw * 64.0f / 128.0f, 0.64f * a)) };
    }

    // Positions are fractions of the field from 0 to 1, not cells; the cylinder and probe
    // parameters use the same unit.
    juce::Point<float> fieldToScreen (juce::Rectangle<float> field, juce::Point<float> f) noexcept
    {
        return { field.getX() + f.x * field.getWidth(), field.getY() + f.y * field.getHeight() };
    }

    // Does not guard against an empty field. press() calls it only for a point inside the field,
    // and drag() checks the result.
    juce::Point<float> screenToField (juce::Rectangle<float> field, juce::Point<float> at) noexcept
    {
        return { (at.x - field.getX()) / field.getWidth(), (at.y - field.getY()) / field.getHeight() };
    }

    // Zero or less counts as not measured yet.
    juce::String strouhalText (float strouhal)
    {
        return strouhal > 0.0f ? fixedNumber (strouhal, 3) : juce::String ("Measuring");
    }

    // The first two numbers of a cell are its velocity components, the third its curl.
    juce::Colour cellColour (const std::array<std::int8_t, 3>& cell, bool speedView) noexcept
    {
        if (speedView)
        {
            // Up to a size of 60 the ground turns into the slow colour, beyond that into the fast
            // one, complete at about 131. A cell of (36, 48) has size 60 and shows the pure slow
            // colour.
            const float s = std::hypot ((float) cell[0], (float) cell[1]) / 60.0f;
            return imageGround.interpolatedWith (slow, juce::jmin (s, 1.0f)).interpolatedWith (fast, juce::jlimit (0.0f, 1.0f, 0.85f * (s - 1.0f)));
        }
        // The square root lifts weak curls: 23 of 93 is a quarter of the range but gives half the
        // colour. Beyond 93 the colour no longer changes.
        const float e = juce::jmin (std::abs ((float) cell[2]) / 93.0f, 1.0f);
        return imageGround.interpolatedWith (cell[2] >= 0 ? positive : negative, std::sqrt (e));
    }

    void renderField (Memory& memory, const VortexTunnelRoom::View& flow, bool speedView)
    {
        // A cell shows one of 256 curls, or one of the speeds of two components of 0 to 128 in
        // size: each colour is worked out once, the first time its view is shown.
        static const auto curls = []
        {
            // The index is the curl plus 128, so -128 lands at 0 and 127 at 255.
            std::array<juce::PixelARGB, 256> table;
            for (int w = -128; w < 128; ++w)
                table[(size_t) (w + 128)] = cellColour ({ 0, 0, (std::int8_t) w }, false).getPixelARGB();
            return table;
        }();
        static const auto speeds = [] (int u, int v)
        {
            // The speed takes the components' sizes only.
            static const auto table = []
            {
                std::vector<juce::PixelARGB> made (129 * 129);
                // The sizes are entered as negative numbers because a signed byte reaches -128 but
                // not 128; the speed comes out the same.
                for (int i = 0; i <= 128; ++i)
                    for (int j = 0; j <= 128; ++j)
                        made[(size_t) (i * 129 + j)] = cellColour ({ (std::int8_t) -i, (std::int8_t) -j, 0 }, true).getPixelARGB();
                return made;
            }();
            // abs() works on int here, so -128 gives 128, the last row or column of the table.
            return table[(size_t) (std::abs (u) * 129 + std::abs (v))];
        };
        if (! memory.image.isValid())
            memory.image = juce::Image (juce::Image::RGB, Room::columns, Room::rows, false);
        const juce::Image::BitmapData pixels (memory.image, juce::Image::BitmapData::writeOnly);
        for (int r = 0; r < Room::rows; ++r)
            for (int c = 0; c < Room::columns; ++c)
            {
                const auto& cell = flow.cells[(size_t) (r * Room::columns + c)];
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (c, r))->set (speedView ? speeds (cell[0], cell[1]) : curls[(size_t) (cell[2] + 128)]);
            }
        // Tells copyField() that its stretched picture is out of date; leaving this out would
        // freeze the field on screen.
        ++memory.renders;
    }

    void record (Memory& memory, const LabModel& shown, const LabModel& incoming)
    {
        const auto& before = shown.section<Room>();
        const auto& now = incoming.section<Room>();
        // Coming from another room, or with a step count that fell, the old samples do not join up
        // with the new ones, so the chart starts afresh.
        const bool returned = shown.room != Room::index;
        if (returned || now.view.steps < before.view.steps)
            memory.lift.clear();
        // Compares for inequality, so a restart to a lower count also adds its first sample. A
        // model that repeats the same step adds none, which keeps a paused flow from drawing a
        // flat line.
        const bool stepped = now.view.steps != before.view.steps;
        if (stepped)
            memory.lift.append (now.view.lift);
        const auto& p = now.parameters;
        const auto& q = before.parameters;
        // A change of view, size or position renders again even when no step came, so the field
        // also reacts while the flow stands still.
        if (! memory.image.isValid() || stepped || p.view != q.view || p.diameter != q.diameter || p.x != q.x || p.y != q.y)
            renderField (memory, now.view, p.view != 0);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto& flow = room.view;
        const auto* memory = view.findPanelMemory<Memory>();
        const auto b = view.getLocalBounds().toFloat();
        const auto F = sceneArea (b);

        {
            // The field or its ground covers the rounded box opaquely, so the frame is not copied
            // under the box's whole pixels away from its corners.
            const juce::Graphics::ScopedSaveState saved (g);
            for (const auto box : wholeInField (F))
                g.excludeClipRegion (box);
            view.drawFrame (g, { frameGlow, frameGround, F.getTopLeft(), b.getBottomRight(), accent.withAlpha (0.22f), 0.5f, &paintFixed });
        }

        // The opaque image covers the ground wherever it is drawn.
        const bool shown = memory != nullptr && memory->image.isValid() && ! F.getSmallestIntegerContainer().isEmpty();
        // The copy happens before the rounded clip is set, so the bulk of the pixels goes through
        // plain rectangles and only the rest pays for the clip.
        const bool copied = shown && copyField (g, view, *memory, F);
        {
            juce::Graphics::ScopedSaveState clip (g);
            juce::Path rounded;
            rounded.addRoundedRectangle (F, 11.0f);
            g.reduceClipRegion (rounded);
            drawField (g, view, shown, copied, F);

            const juce::Rectangle<float> labels { F.getX() + 11.0f, F.getY() + 7.0f, juce::jmax (F.getWidth() - 22.0f, 0.0f),
                                                  juce::jmin (juce::jmax (F.getHeight() - 14.0f, 0.0f), 18.0f) };
            drawFittedText (g, "INFLOW", labels, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "OUTLET", labels, Colours::caption, 9.0f, true, juce::Justification::centredRight);

            if (p.vectors)
            {
                g.setColour (Colours::ink.withAlpha (0.4f));
                // Arrows stand on every seventh row and tenth column to stay readable. Components
                // are scaled by 0.15 px, so a speed of 100 gives 15 px, and speeds up to about 13
                // fall under the 2 px limit and get none.
                for (int r = 7; r < Room::rows; r += 7)
                    for (int c = 5; c < Room::columns; c += 10)
                    {
                        const auto& cell = flow.cells[(size_t) (r * Room::columns + c)];
                        const float du = 0.15f * (float) cell[0], dv = 0.15f * (float) cell[1];
                        if (std::hypot (du, dv) <= 2.0f)
                            continue;
                        const juce::Point<float> at { F.getX() + (float) c * F.getWidth() / 128.0f, F.getY() + (float) r * F.getHeight() / 64.0f };
                        juce::Path arrow;
                        arrow.addArrow ({ at.x - du / 2.0f, at.y - dv / 2.0f, at.x + du / 2.0f, at.y + dv / 2.0f }, 0.8f, 3.0f, 4.0f);
                        fillPathTightly (g, arrow);
                    }
            }

            drawCylinder (g, F, p);

            for (size_t k = 0; k < 2; ++k)
            {
                const auto colour = k == 0 ? accent : probeB;
                const auto at = fieldToScreen (F, { p.probes[k].x, p.probes[k].y });
                drawGlowDot (g, at, colour, 3.9f);
                g.setColour (colour.withAlpha (0.84f));
                drawEllipseTightly (g, centredSquare (at, 10.0f), 1.35f);
                drawFittedText (g, k == 0 ? "A" : "B", { at.x + 5.0f, at.y - 20.0f, 24.0f, 24.0f }, Colours::ink, 12.0f, true, juce::Justification::centred);
            }

            for (const auto& e : view.recentEvents().entries)
            {
                if (e.serial == 0 || e.kind < kindNumber (EventKind::flowLiftUp) || e.kind > kindNumber (EventKind::flowGust))
                    continue;
                // Progress over 520 ms. The negated test drops events ahead of the frame's time as
                // well as finished ones.
                const double a = (nowMs - e.receivedMs) / 520.0;
                if (! (a >= 0.0 && a < 1.0))
                    continue;
                const bool pink = e.kind == kindNumber (EventKind::flowLiftUp) || e.kind == kindNumber (EventKind::flowProbeB);
                g.setColour ((pink ? probeB : accent).withAlpha ((float) (0.8 * (1.0 - a))));
                // Events carry places measured from the field's centre, with 5 units across and 3
                // down: x = 1.25 lies at three quarters of the width.
                const juce::Point<float> at { F.getX() + F.getWidth() * (0.5f + e.x / 5.0f), F.getY() + F.getHeight() * (0.5f + e.y / 3.0f) };
                drawEllipseTightly (g, centredSquare (at, (float) (11.0 + 19.0 * a)), 1.45f);
            }
        }
        // Stroked after the clip has ended, because half of the line lies outside the box and
        // would be cut away.
        g.setColour (accent.withAlpha (0.45f));
        drawBoxEdge (g, memory, F);

        drawLift (g, b, F, memory);

        // The last value is steps * 0.085 / diameter: 1200 steps at a diameter of 12 read 8.5.
        const juce::String values[] {
            fixedNumber (p.reynolds, 1),
            strouhalText (flow.strouhal),
            fixedNumber (flow.drag, 3),
            fixedNumber (flow.lift, 3),
            fixedNumber (flow.curlA, 2) + "  /  " + fixedNumber (flow.curlB, 2),
            fixedNumber ((double) flow.steps * 0.085 / (double) p.diameter, 1),
        };
        const juce::Colour colours[] { accent, Colours::ink, Colours::ink, flow.lift >= 0.0f ? accent : probeB, probeB, Colours::caption };
        const auto boxes = readoutBoxes (b, F);
        for (int i = 0; i < readoutCount; ++i)
            drawFittedText (g, values[i], boxes[(size_t) i].value, colours[i], 17.0f, true, juce::Justification::centredLeft);
    }
} // namespace vortex_panel

// All three handles share one drag id; which one moves is settled by the two parameters handed to
// beginParameterDrag() at the press.
const PanelRow vortexTunnelPanel {
    .room = VortexTunnelRoom::index,
    .paint = &vortex_panel::paint,
    .press = &vortex_panel::press,
    .firstDragId = vortex_panel::handleDrag,
    .lastDragId = vortex_panel::handleDrag,
    .drag = &vortex_panel::drag,
    .recordBeforeCopy = &vortex_panel::recordBeforeCopy,
    .tooltip = &vortex_panel::tooltip,
    .parameterIds = vortex_panel::parameterIds,
};
} // namespace kinetara
