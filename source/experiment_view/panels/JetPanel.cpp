/*
 * Draws a liquid jet with its probes and radius gates, a plot of radii over time, a growth chart
 * and a readout column, and handles the mouse on them. The layout functions at the end derive each
 * region from the bounds, and the press, drag and paint code all call them, so handles are grabbed
 * where they are drawn. Before each model copy, recordBeforeCopy compares the incoming model with
 * the shown one and extends or clears the history in the panel's memory. That memory also keeps
 * pictures of the liquid and the chart, which painting refreshes through a const reference.
 * Painting works without the memory too, more slowly and with an empty plot.
 */
#include "experiment_view/panels/JetPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace kinetara
{
namespace jet_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = JetRoom;
        constexpr double twoPi = 2.0 * std::numbers::pi;

        const juce::Colour accent { 0xff63e5df }, blue { 0xff73b9fa }, coral { 0xffffb89d }, grid { 0xff35637c }, ground { 0xff101a28 },
            deep { 0xff091822 }, liquid { 0xff155b85 }, liquidLight { 0xff43c9b7 }, frameGlow { 0xff143149 }, frameBase { 0xff10141e };
        constexpr float dash[] { 4.0f, 5.0f };
        // One grab radius for the four handles, measured from the points that probeTab and gateTab
        // return.
        constexpr float tabReach = 13.0f;

        // Null until recordBeforeCopy has made the memory, so each user of the result tests it.
        const Memory* historyOf (const ExperimentView& view) noexcept { return view.findPanelMemory<Memory>(); }

        void dashedLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour)
        {
            g.setColour (colour);
            drawDashedLineTightly (g, { from, to }, dash, 2, 1.0f);
        }

        // The cell across the scene and the jet's axis.
        struct Cell
        {
            // x0 is the cell's left end, g its width, ya the height of the axis and s the pixels
            // per unit of radius.
            float x0, g, ya, s;
            explicit Cell (juce::Rectangle<float> b) noexcept
            {
                const auto scene = sceneArea (b);
                // The 20 px margin on either side is repeated in press and drag, which turn a
                // pointer back into a fraction of the cell. The three have to change together.
                x0 = scene.getX() + 20.0f;
                g = juce::jmax (scene.getWidth() - 40.0f, 0.0f);
                ya = scene.getCentreY();
                s = radiusScale (b);
            }
            float x1() const noexcept { return x0 + g; }
            // The middle of a cell: cell 0 lies half a cell in from x0 and the last one half a
            // cell short of x1.
            float xOfCell (int i) const noexcept { return x0 + ((float) i + 0.5f) * g / (float) Room::cells; }
        };

        juce::Rectangle<float> plotInner (juce::Rectangle<float> P) noexcept
        {
            return { P.getX() + 10.0f, P.getY() + 10.0f, juce::jmax (P.getWidth() - 20.0f, 0.0f), juce::jmax (P.getHeight() - 20.0f, 0.0f) };
        }

        // The chart's wave numbers across (0 to 4) and growth rates up from the zero line.
        struct ChartScale
        {
            // area is declared first because the members after it are initialised from it, in this
            // order.
            juce::Rectangle<float> area;
            float L, K, I, J, y0;
            // The zero line sits 0.575 of the way down, since positive growth needs the room above
            // it more than the curves need room below.
            explicit ChartScale (juce::Rectangle<float> b) noexcept
                : area (dispersionChart (b)), L (area.getX()), K (area.getY()), I (area.getWidth()), J (area.getHeight()), y0 (K + J / 2.0f + 0.075f * J)
            {
            }
            float x (double kR) const noexcept { return L + (float) kR * I / 4.0f; }
            // The full height stands for a growth rate of 0.79, so with the zero line at 0.575 the
            // top edge is reached at about 0.454.
            float y (double sigma) const noexcept { return y0 - (float) sigma * J / 0.79f; }
        };

        // Below the chart: the legend, then the readouts.
        juce::Rectangle<float> legendArea (juce::Rectangle<float> b) noexcept
        {
            const auto column = columnArea (b);
            // Leaves 21 px under the chart for its wave numbers.
            const float top = dispersionChart (b).getBottom() + 21.0f;
            return { column.getX() + 10.0f, top, juce::jmax (column.getWidth() - 20.0f, 0.0f), juce::jmax (column.getBottom() - 8.0f - top, 0.0f) };
        }

        // Turns the pointer into the value of the parameter that press named to
        // beginParameterDrag: a fraction along the cell for the probes, a distance from the axis
        // for the gates.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            const auto id = view.dragState().dragId;
            if (id == probeDragA || id == probeDragB)
            {
                const float w = juce::jmax (0.0f, scene.getWidth() - 40.0f);
                // In a scene too narrow to hold the cell the value is left as it is rather than
                // divided by zero.
                if (w > 0.0f)
                    view.writeHeld (0, juce::jlimit (0.0f, 1.0f, (e.position.x - (scene.getX() + 20.0f)) / w));
                return;
            }
            // The same scale as radiusScale, so the gate's line stays under the pointer.
            const float h = 0.225f * scene.getHeight();
            if (! (h > 0.0f))
                return;
            // The distance has no sign, so a gate can be dragged below the axis as well. In a
            // scene 400 high, h is 90 and a pointer 63 px from the axis gives 0.7.
            const float r = std::abs (e.position.y - scene.getCentreY()) / h;
            // The neck stays under 1 and the bulge over it, so the two gates cannot change places
            // across the unperturbed radius.
            view.writeHeld (0, id == neckDrag ? juce::jlimit (0.27f, 0.96f, r) : juce::jlimit (1.05f, 1.58f, r));
        }

        // Tries the targets in order: handles, chart, liquid. The first hit ends the search, so a
        // handle lying over the liquid does not also send a pulse. The right button skips straight
        // to the liquid.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = view.shownModel().section<Room>().parameters;
            const bool left = e.mods.isLeftButtonDown();
            if (left)
            {
                // Where two grab circles overlap, the earlier entry wins, so probe A goes before
                // probe B.
                const struct
                {
                    juce::Point<float> at;
                    std::int32_t id;
                    ParameterIndex parameter;
                } tabs[] { { probeTab (b, p, true), probeDragA, param::jetProbeA },
                           { probeTab (b, p, false), probeDragB, param::jetProbeB },
                           { gateTab (b, p, true), neckDrag, param::jetNeck },
                           { gateTab (b, p, false), bulgeDrag, param::jetBulge } };
                for (const auto& tab : tabs)
                    if (e.position.getDistanceFrom (tab.at) < tabReach)
                    {
                        view.beginParameterDrag (tab.id, tab.parameter);
                        return;
                    }
                const auto chart = dispersionChart (b);
                if (chart.contains (e.position) && chart.getWidth() > 0.0f)
                {
                    // Undoes ChartScale::x: a click a quarter of the way across means a wave
                    // number of 1. The nearest mode is chosen, so a click between the marks works
                    // too.
                    view.setParameters (param::jetMode, (float) nearestMode (p, (e.position.x - chart.getX()) * 4.0 / chart.getWidth()));
                    return;
                }
            }
            // Buttons other than left and right end here.
            if (! left && ! e.mods.isRightButtonDown())
                return;
            const auto scene = sceneArea (b);
            const float w = juce::jmax (0.0f, scene.getWidth() - 40.0f), x = scene.getX() + 20.0f;
            // The right end is excluded, so the position sent is at least 0 and below 1. With a
            // width of zero no x passes, which also keeps the division below from being reached.
            if (e.position.x >= x && e.position.x < x + w && e.position.y >= scene.getY() && e.position.y < scene.getY() + juce::jmax (0.0f, scene.getHeight()))
                view.postRoomCommand (left ? 130 : 131, { (e.position.x - x) / w, 0.0f });
        }

        // Has to run while the view still holds the previous model, because each decision compares
        // the incoming one with it.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            // A model of another room leaves the history untouched. It is dropped later, when this
            // room comes back and the shown model is still the other room's.
            if (incoming.room != Room::index)
                return;
            auto& history = view.panelMemory<Memory>().history;
            const auto& old = view.shownModel();
            const auto& next = incoming.section<Room>();
            const auto& was = old.section<Room>();
            // A new run or a time that goes backwards starts the history over; otherwise the plot
            // would join two runs with a line running back in time.
            if (old.room != Room::index || next.heap.runs != was.heap.runs || next.heap.time < was.heap.time)
                history.clear();
            // A halted jet adds nothing while its time stands still. Moving a probe does add a
            // sample at the same time, so the plot shows a vertical step to the radius at the new
            // place.
            if (history.empty() || next.heap.time != was.heap.time || next.parameters.probeA != was.parameters.probeA
                || next.parameters.probeB != was.parameters.probeB)
            {
                // The radii come from the incoming model's shape, so a sample's time and values
                // belong together.
                const auto& shape = next.view.shape;
                history.append ({ next.heap.time, (float) shape.neckRadius, (float) shape.bulgeRadius, (float) shape.probeRadiusA, (float) shape.probeRadiusB });
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the liquid to apply an axial impulse. Right-click reverses it. Drag either optical probe or radius gate. Click a mode in the "
                   "dispersion chart to compare waves.";
        }

        constexpr const char* parameterIds[] { "jetProbeA", "jetProbeB", "jetNeck", "jetBulge", "jetMode" };

        // A surface through the cell centres, its ends at the radius across the seam; `m` scales
        // every radius, `side` -1 draws the upper surface and +1 the lower.
        juce::Path surfacePath (const Cell& c, const std::array<float, Room::cells>& radii, float m, float side)
        {
            // The cell is periodic, so both ends take the mean of the first and last radius: 0.9
            // and 1.1 give 1.0 at either end, and the surface would meet itself when repeated.
            const float E = 0.5f * (radii[0] + radii[Room::cells - 1]);
            // Two points more than there are cells, one for each end. Point i therefore belongs to
            // cell i - 1.
            return polylinePath (Room::cells + 2, [&] (int i)
            {
                if (i == 0 || i == Room::cells + 1)
                    return juce::Point<float> { i == 0 ? c.x0 : c.x1(), c.ya + side * c.s * m * E };
                return juce::Point<float> { c.xOfCell (i - 1), c.ya + side * c.s * m * radii[(size_t) i - 1] };
            });
        }

        // Over the scene's ground: the cell's divisions, the axis and the unperturbed radius.
        void drawSceneGrid (juce::Graphics& g, juce::Rectangle<float> b)
        {
            // Used both for the frame's picture and for the ground kept under the liquid. Sharing
            // it makes the copied pixels blend into the frame around them.
            const auto scene = sceneArea (b);
            const Cell c (b);
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (scene.reduced (2.0f).getSmallestIntegerContainer());
            // Nine lines bound eight divisions, the odd ones fainter.
            for (int i = 0; i <= 8; ++i)
            {
                g.setColour (grid.withAlpha (i % 2 == 1 ? 0.24f : 0.43f));
                g.fillRect (c.x0 + (float) i * c.g / 8.0f, scene.getY() + 24.0f, 1.0f, juce::jmax (scene.getHeight() - 52.0f, 0.0f));
            }
            g.setColour (grid.withAlpha (0.48f));
            g.fillRect (c.x0, c.ya, c.g, 1.0f);
            for (const float side : { -1.0f, 1.0f })
                dashedLine (g, { c.x0, c.ya + side * c.s }, { c.x1(), c.ya + side * c.s }, grid.withAlpha (0.48f));
        }

        // The liquid's gradient runs straight down, so each row of it has one colour.
        juce::ColourGradient liquidFill (const Cell& c)
        {
            const auto darkest = juce::Colour::fromFloatRGBA (liquid.getFloatRed() / 1.8f, liquid.getFloatGreen() / 1.8f, liquid.getFloatBlue() / 1.8f, 1.0f);
            // The gradient is fixed to the axis and the scale, not to the moving surface, so it
            // changes with the bounds alone and its row colours can be kept.
            juce::ColourGradient fill (liquid, c.x0, c.ya - 1.75f * c.s, darkest, c.x0, c.ya + 1.75f * c.s, false);
            // The stops run over 3.5 radii from 1.75 above the axis. The one at 0.31 lies about
            // 0.67 of a radius above it and the one at 0.52 just below it.
            fill.addColour (0.31, liquidLight.interpolatedWith (accent, 0.45f));
            fill.addColour (0.52, liquid.interpolatedWith (accent, 0.59f));
            fill.addColour (0.67, liquid);
            return fill;
        }

        // JUCE's gradient fill of the same edge table, with a row's colour written where JUCE
        // blends each pixel with the colour it looks up for it: opaque, so the same pixels.
        struct LiquidRows
        {
            // References to the opened image and the kept colours; both have to outlive the
            // iteration that uses this.
            const juce::Image::BitmapData& pixels;
            const std::vector<juce::PixelARGB>& colours;
            juce::PixelRGB* line = nullptr;
            juce::PixelARGB colour;

            void setEdgeTableYPos (int y) noexcept
            {
                // The cast presumes an RGB image. The line starts at the image's left edge, so the
                // edge table's x can index it directly.
                line = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
                // Indexed by the image's row, so the list must reach down to the lowest row that
                // is filled.
                colour = colours[(size_t) y];
            }
            void handleEdgeTablePixel (int x, int level) const noexcept { line[x].blend (colour, (juce::uint32) level); }
            void handleEdgeTablePixelFull (int x) const noexcept { line[x].set (colour); }
            // Handles a run of equal coverage. 0xff means fully covered and is written outright;
            // lower levels at the outline are mixed with the ground already there.
            void handleEdgeTableLine (int x, int width, int level) const noexcept
            {
                for (int i = x; i < x + width; ++i)
                    if (level < 0xff)
                        line[i].blend (colour, (juce::uint32) level);
                    else
                        line[i].set (colour);
            }
        };

        // The liquid costs more than the rest of the scene: JUCE blends a gradient into each of
        // its pixels. Where only the scene's ground and grid lie under it, it is filled into a
        // picture of them a row at a time and copied. False, having drawn nothing, elsewhere.
        bool fillLiquidByRows (juce::Graphics& g, const Memory& memory, juce::Rectangle<float> b, const Cell& c, const juce::Path& outline)
        {
            // The picture has one pixel per unit, so it serves a plain pixel display at scale 1
            // and nothing else.
            if (g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
                return false;
            // Below the scene's captions and inside its rounded corners.
            const auto scene = sceneArea (b);
            const auto plain = wholePixelsWithin (juce::Rectangle<float>::leftTopRightBottom (scene.getX() + 12.0f, scene.getY() + 24.0f,
                                                                                           scene.getRight() - 12.0f, scene.getBottom() - 12.0f));
            // The pixels JUCE's fill would take, under its tight clip.
            const auto area = outline.getBounds().getSmallestIntegerContainer().expanded (1);
            // Checked before anything is drawn, so the caller can still fill the path itself. A
            // surface that swells beyond the plain region falls back this way for as long as it
            // does.
            if (! plain.contains (area) || area.isEmpty())
                return false;
            auto& kept = memory.pictures;
            // The ground and row colours follow from the bounds, so they are rebuilt when these
            // change. The liquid picture is refreshed on each call.
            if (kept.bounds != b || kept.ground.isNull())
            {
                // The pictures reach from the view's origin to the region's far corner, so picture
                // and view coordinates are the same and need no offset. Pixels outside the region
                // stay unset, but the area copied out always lies within it.
                kept.ground = juce::Image (juce::Image::RGB, plain.getRight(), plain.getBottom(), false);
                kept.liquid = juce::Image (juce::Image::RGB, plain.getRight(), plain.getBottom(), false);
                {
                    // The block ends the drawing before the pixels are opened directly.
                    juce::Graphics under (kept.ground);
                    under.reduceClipRegion (plain);
                    // Repeats what drawFixed puts there, the ground colour and then the grid,
                    // because the liquid's soft edge is mixed with these pixels.
                    under.fillAll (ground);
                    drawSceneGrid (under, b);
                }
                // The colours JUCE's fill gives each row, as its renderer works them out.
                auto fill = liquidFill (c);
                juce::HeapBlock<juce::PixelARGB> table;
                const int entries = rendererGradientTable (fill, table);
                juce::RenderingHelpers::GradientPixelIterators::Linear rows (fill, {}, table, entries - 1);
                // Rows above the region keep an empty colour; the fill does not reach them.
                kept.rowColours.assign ((size_t) plain.getBottom(), {});
                for (int y = plain.getY(); y < plain.getBottom(); ++y)
                {
                    rows.setY (y);
                    // Pixel 0 stands for the whole row, as the gradient does not change with x.
                    kept.rowColours[(size_t) y] = rows.getPixel (0);
                }
                kept.bounds = b;
            }
            {
                // Lays fresh ground under the area first, wiping what an earlier frame left there.
                // Older liquid outside the area may remain, but it is not drawn.
                const juce::Image::BitmapData from (kept.ground, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData to (kept.liquid, juce::Image::BitmapData::readWrite);
                // Three bytes for each RGB pixel.
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y), (size_t) area.getWidth() * 3);
                juce::EdgeTable edges (area, outline, {});
                // Starts without a line or colour; iterating sets both at the start of each row
                // before any of its pixels.
                LiquidRows filler { to, kept.rowColours, nullptr, {} };
                edges.iterate (filler);
            }
            // Comes after the block above, so the pixel access is closed before the picture is
            // drawn. Source and target rectangles match, which makes it a plain copy.
            g.drawImage (kept.liquid, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(),
                         area.getHeight());
            return true;
        }

        // Inside the chart, over the column's ground: its axes and the Rayleigh curve.
        void drawChartGround (juce::Graphics& g, const ChartScale& chart)
        {
            g.setColour (deep);
            fillRoundedRectangleTightly (g, chart.area, 5.0f);
            g.setColour (accent.withAlpha (0.115f));
            // Tints the first quarter, wave numbers 0 to 1, which is the range statusText calls
            // the growth region.
            g.fillRect (chart.L, chart.K, chart.I / 4.0f, chart.J);
            g.setColour (grid.withAlpha (0.57f));
            g.fillRect (chart.L, chart.y0, chart.I, 1.0f);
            for (int k = 1; k <= 4; ++k)
            {
                g.setColour (grid.withAlpha (k == 1 ? 0.85f : 0.5f));
                g.fillRect (chart.x (k), chart.K, 1.0f, chart.J);
            }
            juce::Graphics::ScopedSaveState clipped (g);
            // Keeps the thick strokes from running over the chart's border.
            g.reduceClipRegion (chart.area.getSmallestIntegerContainer());
            const auto& table = rayleighTable();
            g.setColour (blue.withAlpha (0.8f));
            // Spreads the table's points evenly from 0 to 4. drawChartCurves uses the same
            // spacing, so the two curves can be compared point by point.
            strokePolyline (g, curvePoints, [&] (int j) { return juce::Point<float> { chart.x (4.0 * j / (curvePoints - 1)), chart.y (table[(size_t) j]) }; },
                            juce::PathStrokeType (1.55f));
        }

        // Over that, what the settings move: the viscous curve and the modes, the seeded one lit.
        void drawChartCurves (juce::Graphics& g, const ChartScale& chart, const Room::Parameters& p, int seeded)
        {
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (chart.area.getSmallestIntegerContainer());
            // Worked out afresh on each call since it depends on the Ohnesorge number, unlike the
            // Rayleigh curve, which has a fixed table.
            strokePolyline (g, curvePoints, [&] (int j)
            {
                const double kR = 4.0 * j / (curvePoints - 1);
                return juce::Point<float> { chart.x (kR), chart.y (Room::viscousGrowthRate (kR, p.scales.ohnesorge)) };
            }, GlowStroke { accent });

            for (int mode = 0; mode < Room::modeCount; ++mode)
            {
                // A mode with a wave number over 4 falls to the right of the chart and is clipped
                // away.
                const float x = chart.x (modeWaveNumber (p, mode));
                // The seeded mode comes from the running simulation's state and not from the
                // parameters, so it marks the wave that is actually in the jet.
                if (mode == seeded)
                {
                    g.setColour (Colours::gold.withAlpha (0.52f));
                    g.fillRect (x, chart.K, 1.0f, chart.J);
                    drawGlowDot (g, { x, chart.y0 }, Colours::gold, 4.0f);
                }
                else
                {
                    g.setColour (Colours::caption.withAlpha (0.69f));
                    drawEllipseTightly (g, centredSquare ({ x, chart.y0 }, 4.5f), 0.8f);
                }
            }
        }

        // The chart changes only with the settings, and its glowing curve costs more than the rest
        // of the column: it is kept as a picture of the chart over its ground, drawn again when
        // they change. False, having drawn nothing, where no picture serves.
        bool drawKeptChart (juce::Graphics& g, const Memory& memory, juce::Rectangle<float> b, const ChartScale& chart, const Room::Parameters& p, int seeded)
        {
            const auto area = chart.area.getSmallestIntegerContainer();
            // The picture takes in one more pixel on each side, so a chart touching the view's
            // left or top edge would need negative coordinates.
            if (g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty() || area.getX() < 1 || area.getY() < 1)
                return false;
            auto& kept = memory.pictures;
            // These are the values the picture is drawn from: bounds, Ohnesorge number, length and
            // seeded mode. A further input to drawChartCurves has to be compared and stored here
            // as well, or the picture goes stale.
            if (kept.chart.isNull() || kept.chartBounds != b || kept.chartOhnesorge != p.scales.ohnesorge || kept.chartLength != p.length
                || kept.chartMode != seeded)
            {
                // A pixel more each way: JUCE shades a shape's edge differently where it meets the
                // edge of what is painted, and the frame's picture drew the chart unclipped.
                const auto drawn = area.expanded (1);
                // A change of settings alone reuses the image; a new one is made when the size
                // differs.
                if (kept.chart.getWidth() != drawn.getRight() + 1 || kept.chart.getHeight() != drawn.getBottom() + 1)
                    kept.chart = juce::Image (juce::Image::RGB, drawn.getRight() + 1, drawn.getBottom() + 1, false);
                juce::Graphics picture (kept.chart);
                picture.reduceClipRegion (drawn);
                // The column's own ground, so that the chart's rounded corners blend with the same
                // colour as in the frame.
                picture.fillAll (ground);
                drawChartGround (picture, chart);
                drawChartCurves (picture, chart, p, seeded);
                kept.chartBounds = b;
                kept.chartOhnesorge = p.scales.ohnesorge;
                kept.chartLength = p.length;
                kept.chartMode = seeded;
            }
            // Copies the chart's area without the spare pixel around it.
            g.drawImage (kept.chart, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
            return true;
        }

        // What follows from the bounds alone, drawn once into the frame's picture: the headings,
        // the grounds, the scene's grid, the plot's levels, the chart's axes and its Rayleigh curve.
        void drawFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // Drawn beneath everything that moves. The unused last argument is part of the
            // signature the frame expects.
            const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            const juce::Rectangle<float> header { b.getX() + 24.0f, b.getY() + 12.0f, e, 22.0f };
            drawFittedText (g, "CAPILLARY JET", header, accent, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "RAYLEIGH-PLATEAU INSTABILITY", header, Colours::caption, 9.0f, true, juce::Justification::centredRight);
            drawFittedText (g, "Surface tension and the stability of a liquid cylinder", header.withY (b.getY() + 32.0f), Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);

            const auto scene = sceneArea (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, scene, 11.0f);
            drawFittedText (g, "FREE SURFACE", { scene.getX() + 10.0f, scene.getY() + 5.0f, juce::jmax (scene.getWidth() - 20.0f, 0.0f), 15.0f },
                            Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawSceneGrid (g, b);

            drawFittedText (g, "Click to pulse the jet   /   Right-click reverses it   /   Drag the probes or radius gates",
                            { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 15.0f }, Colours::caption, 9.0f, false, juce::Justification::centredLeft);

            const auto P = plotArea (b);
            const juce::Rectangle<float> heading { P.getX(), P.getY() - 19.0f, P.getWidth(), 15.0f };
            drawFittedText (g, "RADIUS OVER TIME", heading, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "MIN   MAX   A   B", heading, blue, 9.0f, false, juce::Justification::centredRight);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, P, 8.0f);
            const auto inner = plotInner (P);
            g.setColour (grid.withAlpha (0.68f));
            for (const float rho : { 0.5f, 1.0f, 1.5f })
                g.fillRect (inner.getX(), inner.getBottom() - inner.getHeight() * rho / 2.0f, inner.getWidth(), 1.0f);

            const auto column = columnArea (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, column, 11.0f);
            drawFittedText (g, "GROWTH VS. WAVELENGTH", { column.getX() + 11.0f, column.getY() + 6.0f, juce::jmax (column.getWidth() - 22.0f, 0.0f), 16.0f },
                            Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            const ChartScale chart (b);
            drawChartGround (g, chart);
            for (int k = 1; k <= 4; ++k)
                drawFittedText (g, juce::String (k), juce::Rectangle<float> (16.0f, 12.0f).withCentre ({ chart.x (k), chart.K + chart.J + 8.0f }), Colours::caption,
                                8.0f, false, juce::Justification::centred);
            drawFittedText (g, "kR", { chart.L - 3.0f, chart.K + chart.J + 2.0f, 18.0f, 12.0f }, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            // These two lines take up to 26 px; paintColumn skips 33 before its rows, so a line
            // added here needs a larger skip there.
            auto legend = legendArea (b);
            drawFittedText (g, "BLUE   RAYLEIGH", legend.removeFromTop (juce::jmin (13.0f, legend.getHeight())), blue, 8.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "TEAL   VISCOUS MODEL", legend.removeFromTop (juce::jmin (13.0f, legend.getHeight())), accent, 8.0f, true,
                            juce::Justification::centredLeft);
        }

        void paintScene (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room, const Memory* memory)
        {
            const auto& p = room.parameters;
            const auto& radii = room.view.radii;
            const auto scene = sceneArea (b);
            const Cell c (b);

            const juce::Rectangle<float> top { scene.getX() + 10.0f, scene.getY() + 5.0f, juce::jmax (scene.getWidth() - 20.0f, 0.0f), 15.0f };
            // Written before the clip is set. It turns coral for either reason the run can stop,
            // which statusText puts into words.
            drawFittedText (g, statusText (room), top, room.heap.stop != Room::running ? coral : accent, 8.5f, true, juce::Justification::centredRight);

            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (scene.reduced (2.0f).getSmallestIntegerContainer());

            const auto upper = surfacePath (c, radii, 1.0f, -1.0f);
            const auto lower = surfacePath (c, radii, 1.0f, 1.0f);
            // The same mean as in surfacePath, so the lower edge of the outline meets the upper
            // path's ends and the stroked lower surface.
            const float E = 0.5f * (radii[0] + radii[Room::cells - 1]);
            {
                // Follows the upper surface from left to right and returns along the lower one,
                // giving a single closed shape.
                juce::Path outline (upper);
                outline.lineTo (c.x1(), c.ya + c.s * E);
                for (int i = Room::cells - 1; i >= 0; --i)
                    outline.lineTo (c.xOfCell (i), c.ya + c.s * radii[(size_t) i]);
                outline.lineTo (c.x0, c.ya + c.s * E);
                outline.closeSubPath();

                // Without memory, or where the row fill declines, the ordinary gradient fill gives
                // the liquid.
                if (memory == nullptr || ! fillLiquidByRows (g, *memory, b, c, outline))
                {
                    g.setGradientFill (liquidFill (c));
                    fillPathTightly (g, outline);
                }
                // The scaled surfaces lie between the axis and the surface: inside the liquid.
                for (int j = 1; j <= 6; ++j)
                {
                    // The scale runs from 0.34 to 0.84 of the radius, and the lines nearer the
                    // surface are slightly brighter. They are drawn above the axis alone.
                    const float m = 0.1f * (float) j + 0.24f;
                    g.setColour (juce::Colours::white.withAlpha (0.042f * m + 0.035f));
                    strokePathTightly (g, surfacePath (c, radii, m, -1.0f), juce::PathStrokeType (0.75f));
                }
            }
            // The surfaces come after the fill, which would otherwise cover the inner half of
            // their glow.
            drawGlowStroke (g, upper, accent, 0.9f);
            drawGlowStroke (g, lower, blue, 0.65f);

            for (const bool isNeck : { true, false })
            {
                const auto colour = isNeck ? coral : accent;
                const auto tab = gateTab (b, p, isNeck);
                // The handle marks the upper line, and the second is its mirror image in the axis:
                // with the axis at 200 and the handle at 137 it lies at 263.
                for (const float y : { tab.y, 2.0f * c.ya - tab.y })
                    dashedLine (g, { c.x0, y }, { c.x1(), y }, colour.withAlpha (0.48f));
                const auto box = juce::Rectangle<float> (13.0f, 13.0f).withCentre (tab);
                g.setColour (deep);
                fillRoundedRectangleTightly (g, box, 3.0f);
                drawFittedText (g, isNeck ? "N" : "B", box, colour, 9.0f, true, juce::Justification::centred);
            }

            for (const bool isA : { true, false })
            {
                const auto colour = isA ? Colours::gold : Colours::violet;
                const auto tab = probeTab (b, p, isA);
                // The dots sit at the radius measured at the probe, above and below the axis, so
                // they ride on the surface while the tab stays at the bottom.
                const float r = (float) (isA ? room.view.shape.probeRadiusA : room.view.shape.probeRadiusB);
                dashedLine (g, { tab.x, scene.getY() + 25.0f }, tab, colour.withAlpha (0.49f));
                drawGlowDot (g, { tab.x, c.ya - c.s * r }, colour, 3.0f);
                drawGlowDot (g, { tab.x, c.ya + c.s * r }, colour, 2.5f);
                const auto box = juce::Rectangle<float> (18.0f, 15.0f).withCentre (tab);
                g.setColour (deep);
                fillRoundedRectangleTightly (g, box, 3.0f);
                g.setColour (colour.withAlpha (0.53f));
                g.drawRoundedRectangle (box, 3.0f, 0.8f);
                drawFittedText (g, isA ? "A" : "B", box, colour, 9.0f, true, juce::Justification::centred);
            }

            // Marks the thinnest cell when the run stopped at the neck limit; a numerical stop
            // shows in the status text alone.
            if (room.heap.stop == Room::neckLimitReached)
            {
                const float x = c.xOfCell ((int) room.view.shape.neckIndex);
                g.setColour (coral.withAlpha (0.58f));
                drawEllipseTightly (g, centredSquare ({ x, c.ya }, 17.0f), 1.0f);
                drawDashedLineTightly (g, { x, c.ya - 38.0f, x, c.ya + 38.0f }, dash, 2, 1.0f);
                drawGlowDot (g, { x, c.ya }, coral, 3.5f);
            }
        }

        void paintPlot (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room, const Memory* memory)
        {
            const auto inner = plotInner (plotArea (b));
            const auto yOf = [&] (float rho) { return inner.getBottom() - inner.getHeight() * rho / 2.0f; };
            // With nothing recorded the plot stays empty, showing the frame's level lines.
            if (memory == nullptr || memory->history.empty())
                return;

            const auto [Q, G] = timeWindow (room, memory);
            // The window is at least 12 wide, so the division holds.
            const auto xOf = [&, Q = Q, G = G] (double t) { return inner.getX() + (float) ((t - Q) / (G - Q)) * inner.getWidth(); };
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (inner.getSmallestIntegerContainer());
            const juce::Colour colours[] { coral.withAlpha (0.86f), accent.withAlpha (0.86f), Colours::gold.withAlpha (0.58f), Colours::violet.withAlpha (0.58f) };
            // Member pointers in the order of the colours above and of the heading's MIN, MAX, A,
            // B; the first two are stroked thicker.
            constexpr float HistorySample::*radius[] { &HistorySample::neckRadius, &HistorySample::bulgeRadius, &HistorySample::probeRadiusA,
                                                       &HistorySample::probeRadiusB };
            const auto& history = memory->history;
            for (size_t k = 0; k < std::size (colours); ++k)
            {
                g.setColour (colours[k]);
                // A single sample has no segment, so a line shows from the second one on.
                strokePolyline (g, history.count, [&] (int i)
                {
                    const auto& s = history.fromOldest (i);
                    return juce::Point<float> { xOf (s.time), yOf (s.*radius[k]) };
                }, juce::PathStrokeType (k < 2 ? 1.3f : 0.9f));
            }
        }

        void paintColumn (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room, const Memory* memory)
        {
            const auto& p = room.parameters;
            const ChartScale chart (b);
            // If no picture serves, just the curves are drawn, because the frame already holds the
            // chart's ground.
            if (memory == nullptr || ! drawKeptChart (g, *memory, b, chart, p, room.heap.mode))
                drawChartCurves (g, chart, p, room.heap.mode);

            auto rest = legendArea (b);
            rest.removeFromTop (juce::jmin (33.0f, rest.getHeight()));   // the legend's two lines and the gap
            // An eighth of the remaining height at most, so the eight rows fit a short column.
            const ReadoutRowStyle style { .stacked = false, .rowHeight = juce::jmin (rest.getHeight() / 8.0f, 20.0f), .captionFontHeight = 9.0f, .valueFontHeight = 10.5f };
            // The captions, the colours and the result of readoutValues are matched by position,
            // so a new row has to go into the same place in all three.
            const char* captions[] { "Seed wavelength", "Ohnesorge", "Minimum radius", "Probe A", "Probe B", "Time", "Seed mode amplitude", "Volume / starting volume" };
            const juce::Colour colours[] { Colours::gold, accent, coral, Colours::gold, Colours::violet, blue, accent, Colours::caption };
            const auto values = readoutValues (room);
            for (size_t i = 0; i < values.size(); ++i)
                drawReadoutRow (g, rest, captions[i], values[i], colours[i], style);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        // The column's width is settled first and the scene takes the rest. For bounds of 1000 by
        // 700, e is 952 and c is limited to 264, which leaves a scene 674 wide and 481 high.
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f), c = juce::jlimit (160.0f, 264.0f, 0.327f * e);
        return { b.getX() + 24.0f, b.getY() + 62.0f, e - juce::jmin (e, c + 14.0f), juce::jmax (juce::jmax (b.getHeight() - 62.0f, 0.0f) - 157.0f, 0.0f) };
    }

    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        // Between the scene and the hint line, with 26 px above for its heading. For 700 high that
        // is 569 to 667. If the window is too short, the plot collapses to no height at the bottom
        // limit.
        const float bottom = b.getBottom() - 33.0f, top = scene.getBottom() + 26.0f;
        return { scene.getX(), juce::jmin (bottom, top), scene.getWidth(), juce::jmax (bottom - top, 0.0f) };
    }

    juce::Rectangle<float> columnArea (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        const float x = scene.getRight() + 14.0f;
        // The 38 is the 14 px gap plus the 24 px margin, so in a view 1000 wide the column gets
        // exactly the 264 that sceneArea set aside.
        return { x, scene.getY(), juce::jmax (b.getRight() - 38.0f - scene.getRight(), 0.0f), juce::jmax (b.getBottom() - 33.0f - scene.getY(), 0.0f) };
    }

    juce::Rectangle<float> dispersionChart (juce::Rectangle<float> b) noexcept
    {
        const auto column = columnArea (b);
        // Takes 0.43 of the column up to 158 px, so a taller window gives its extra height to the
        // readouts.
        return { column.getX() + 14.0f, column.getY() + 28.0f, juce::jmax (column.getWidth() - 28.0f, 0.0f),
                 juce::jmax (juce::jmin (0.43f * column.getHeight(), 158.0f), 0.0f) };
    }

    // Pixels for a radius of 1. The widest gate setting, 1.58, comes to about 0.36 of the scene's
    // height and so stays inside the half above the axis.
    float radiusScale (juce::Rectangle<float> b) noexcept { return 0.225f * sceneArea (b).getHeight(); }

    juce::Point<float> probeTab (juce::Rectangle<float> b, const JetRoom::Parameters& p, bool isA) noexcept
    {
        const auto scene = sceneArea (b);
        const Cell c (b);
        // The tabs sit 18 px apart in height and are 15 px tall, so they remain readable when both
        // probes stand at the same position.
        return { c.x0 + (float) (isA ? p.probeA : p.probeB) * c.g, scene.getBottom() - (isA ? 20.0f : 38.0f) };
    }

    juce::Point<float> gateTab (juce::Rectangle<float> b, const JetRoom::Parameters& p, bool isNeck) noexcept
    {
        const Cell c (b);
        // The neck's handle is at the left end and the bulge's at the right, both above the axis.
        return { isNeck ? c.x0 : c.x1(), c.ya - c.s * (float) (isNeck ? p.neck : p.bulge) };
    }

    double modeWaveNumber (const JetRoom::Parameters& p, int mode) noexcept
    {
        // Lengths are in units of the jet's radius, so this is the product kR: a wavelength of 2
        // pi gives 1, the border between growth and oscillation.
        return twoPi / Room::modeWavelength (p.length, mode);
    }

    int nearestMode (const JetRoom::Parameters& p, double kR) noexcept
    {
        int best = 0;
        // The strict comparison keeps the lower mode when two are equally near.
        for (int mode = 1; mode < Room::modeCount; ++mode)
            if (std::abs (modeWaveNumber (p, mode) - kR) < std::abs (modeWaveNumber (p, best) - kR))
                best = mode;
        return best;
    }

    const std::array<float, curvePoints>& rayleighTable()
    {
        // Filled once, on the first call, as it depends on no setting.
        static const auto table = [] {
            std::array<float, curvePoints> t {};
            for (int j = 0; j < curvePoints; ++j)
                t[(size_t) j] = (float) std::sqrt (std::max (Room::inviscidGrowthSquared (4.0 * j / (curvePoints - 1)), 0.0));
            return t;
        }();
        return table;
    }

    std::pair<double, double> timeWindow (const RoomSection<JetRoom>& room, const Memory* memory) noexcept
    {
        // Until time 14 the window ends at 14, so an early trace grows to the right instead of
        // being stretched over the whole plot.
        const double end = std::max (room.heap.time, 14.0);
        if (memory == nullptr || memory->history.empty())
            return { 0.0, end };
        // Shows at least the last 12 units, and more if the history reaches further back. At time
        // 30 with an oldest sample at 22 it is 18 to 30; with an oldest sample at 5 it is 5 to 30.
        return { std::min (end - 12.0, memory->history.fromOldest (0).time), end };
    }

    juce::String statusText (const RoomSection<JetRoom>& room)
    {
        // The reasons for stopping go first, since a stopped run still has a seeded mode that
        // would otherwise name a region.
        if (room.heap.stop == Room::neckLimitReached)
            return "NECK LIMIT REACHED";
        if (room.heap.stop == Room::stepFailed)
            return "NUMERICAL HOLD";
        // A wave number of exactly 1 counts as oscillation.
        return modeWaveNumber (room.parameters, room.heap.mode) < 1.0 ? "LONG WAVE  /  GROWTH REGION" : "SHORT WAVE  /  OSCILLATION REGION";
    }

    std::array<juce::String, 8> readoutValues (const RoomSection<JetRoom>& room)
    {
        const auto& p = room.parameters;
        const auto& shape = room.view.shape;
        // The simulation's radii are relative, so the jet's radius in mm scales them: 0.5 with a
        // radius of 0.8 reads 0.400 mm.
        const auto mm = [&] (double r) { return fixedNumber (r * p.radius, 3) + " mm"; };
        return {
            fixedNumber (Room::modeWavelength (p.length, room.heap.mode), 2) + " R",
            fixedNumber (p.scales.ohnesorge, 4),
            mm (shape.neckRadius),
            mm (shape.probeRadiusA),
            mm (shape.probeRadiusB),
            fixedNumber (room.heap.time * p.scales.capillaryTime * 1000.0, 2) + " ms",
            fixedNumber (shape.modeAmplitude, 4) + " R",
            fixedNumber (shape.meanArea, 5),
        };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        // The glow is centred on the scene. The fixed parts must be in place first, since the
        // liquid, the traces and the rows are laid over them.
        view.drawFrame (g, { frameGlow, frameBase, sceneArea (b).getCentre(), b.getTopRight(), accent.withAlpha (0.22f), 0.8f, &drawFixed });

        paintScene (g, b, room, historyOf (view));
        // Shares the bottom line with the fixed hint, which is set to the left. It is drawn here
        // because it follows the length and radius settings.
        drawFittedText (g, fixedNumber (room.parameters.length * room.parameters.radius, 2) + " mm PERIODIC SPAN",
                        { b.getX() + 24.0f, b.getBottom() - 20.0f, juce::jmax (b.getWidth() - 48.0f, 0.0f), 15.0f }, blue, 9.0f, true,
                        juce::Justification::centredRight);
        paintPlot (g, b, room, historyOf (view));
        paintColumn (g, b, room, historyOf (view));
    }
} // namespace jet_panel

// The range covers the two probes and the two gates, which drag tells apart by id. The recording
// hook is the one before the copy, because recordBeforeCopy needs the old and the new model at
// once.
const PanelRow jetPanel {
    .room = JetRoom::index,
    .paint = &jet_panel::paint,
    .press = &jet_panel::press,
    .firstDragId = jet_panel::probeDragA,
    .lastDragId = jet_panel::bulgeDrag,
    .drag = &jet_panel::drag,
    .recordBeforeCopy = &jet_panel::recordBeforeCopy,
    .tooltip = &jet_panel::tooltip,
    .parameterIds = jet_panel::parameterIds,
};
} // namespace kinetara
