/*
 * Draws the two-stream plasma room and handles its probe drags and phase-space clicks. Before an
 * incoming model replaces the shown one, record appends its fundamental amplitude to a history in
 * the view's panel memory, and paintAmplitude plots that history later. paint draws the frame,
 * then thousands of particle dots, then readouts, field curves, amplitude and event flashes. At
 * one pixel a point the dots are blended straight into a kept picture by DotFill, which works
 * through them row by row as edge lists; otherwise they go through JUCE's own rectangle filling.
 * The area and probe functions are shared by painting and hit testing, so both must change
 * together.
 */
#include "experiment_view/panels/PlasmaPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace kinetara
{
namespace plasma_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = PlasmaRoom;

        // streamA also stands for probe A and the amplitude curve, streamB for probe B, so a
        // probe, its flash and its column can be matched by colour.
        const juce::Colour streamA { 0xff7cf5d8 }, streamB { 0xffc990ff }, fieldColour { 0xfff2b778 }, plasmaBlue { 0xff65b0df };
        const juce::Colour plotFill { 0xff081422 }, readoutFill { 0xff101a2b }, tabFace { 0xff152231 };

        const RoomSection<Room>& section (const ExperimentView& view) noexcept { return view.shownModel().section<Room>(); }

        // The 12 px margin inside a plot box. press and the painters both use it, so a click's
        // fraction refers to the same span that the particles are drawn on.
        juce::Rectangle<float> innerOf (juce::Rectangle<float> r) noexcept
        {
            return { r.getX() + 12.0f, r.getY() + 12.0f, juce::jmax (r.getWidth() - 24.0f, 0.0f), juce::jmax (r.getHeight() - 24.0f, 0.0f) };
        }

        // Rounding puts thin lines at the same place within a pixel, so neighbouring grid lines
        // look equally sharp.
        float whole (float v) noexcept { return std::round (v); }

        juce::Rectangle<float> wholePixels (juce::Rectangle<float> r) noexcept
        {
            return r.getSmallestIntegerContainer().toFloat();
        }

        // The probe position along the field plot's curve, 0..1 of the cell.
        std::optional<float> fieldFraction (juce::Rectangle<float> field, float mx) noexcept
        {
            const float span = juce::jmax (0.0f, field.getWidth() - 24.0f);
            // A field plot of 24 px or less has no curve to measure along, and the caller then
            // leaves the probe alone. The fraction itself is not clamped: with the plot at 24 and
            // 424 wide, 136 gives 0.25 and 0 gives a negative value.
            if (! (span > 0.0f))
                return {};
            return (mx - (field.getX() + 12.0f)) / span;
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& p = section (view).parameters;
            const auto& r = section (view).heap;
            // Distances go to the tabs as paintField places them, moved clear of the dots;
            // measuring to their plain places would miss a tab that has moved.
            const float d0 = e.position.getDistanceFrom (probeTabClearOfDot (b, r, 0, p.probeA));
            const float d1 = e.position.getDistanceFrom (probeTabClearOfDot (b, r, 1, p.probeB));
            const bool takeB = d1 < d0;
            // The nearer tab wins within 13 px, and a tie goes to probe A because the comparison
            // above is strict. Grabbing a tab writes no value here, so the probe stays put until
            // the pointer moves.
            if ((takeB ? d1 : d0) <= 13.0f)
            {
                view.beginParameterDrag (probeDrag, takeB ? param::plasmaProbeB : param::plasmaProbeA);
                return;
            }
            const auto phase = phaseSpaceArea (b);
            const auto inner = innerOf (phase);
            // The width test comes first because the click is divided by it. The command carries
            // the click's place as a fraction of the cell; the height of the click is not used.
            if (inner.getWidth() > 0.0f && inner.contains (e.position))
                view.postRoomCommand (55, { (e.position.x - inner.getX()) / inner.getWidth(), 0.0f });
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The pointer's height is ignored and the fraction is held to 0..1, so a probe stops
            // at the cell's edge even when the pointer goes past it.
            if (const auto at = fieldFraction (fieldPlotArea (view.getLocalBounds().toFloat()), e.position.x))
                view.writeHeld (0, juce::jlimit (0.0f, 1.0f, *at));
        }

        // At this point the view still shows the old model, so its room number tells whether the
        // plasma room is being entered. After the copy that difference would be gone and an old
        // curve would continue into the new visit.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            record (view.panelMemory<Memory>(), incoming.section<Room>().heap, view.shownModel().room != Room::index);
        }

        const char* tooltip (const LabModel&)
        {
            return "Click phase space to drive a sinusoidal velocity impulse. Drag either probe tab to move it across the periodic cell.";
        }

        constexpr const char* parameterIds[] { "plasmaProbeA", "plasmaProbeB" };

        // The readout box beside phase space and its rows, top down; the fourth row's caption
        // depends on the regime (the variant).
        constexpr int readoutCount = 6;
        // The order must match the values and colours in paintReadouts, which are paired with
        // these captions by index.
        std::array<const char*, readoutCount> readoutCaptions (int regime) noexcept
        {
            return { "FUNDAMENTAL  |E1|", "CELL LENGTH", "PLASMA TIME", regime == 0 ? "COLD GROWTH EST." : "DEBYE SCALE   k x LD", "ELECTRIC ENERGY",
                     "TOTAL ENERGY DRIFT" };
        }

        juce::Rectangle<float> readoutBox (juce::Rectangle<float> b, juce::Rectangle<float> phase) noexcept
        {
            // 19 px of gap and 24 px of right margin make the 43. With phaseSpaceArea's widths
            // this leaves exactly the column that it reserved.
            return { phase.getRight() + 19.0f, phase.getY(), b.getRight() - phase.getRight() - 43.0f, phase.getHeight() };
        }

        struct ReadoutRow
        {
            juce::Rectangle<float> caption, value;
        };

        std::array<ReadoutRow, readoutCount> readoutRows (juce::Rectangle<float> b, juce::Rectangle<float> phase)
        {
            auto column = readoutBox (b, phase).reduced (12.0f);
            // Rows are at most 43 px high and shrink to fit. A box of 200 px leaves 176 inside, so
            // a row has 29.3 px: 13 for the caption and 16.3 for the value.
            const float rowHeight = juce::jmin (43.0f, column.getHeight() / 6.0f);
            std::array<ReadoutRow, readoutCount> rows;
            for (auto& row : rows)
            {
                // The value first takes the whole row and then gives up its top 13 px to the
                // caption. In a very low row the caption takes it all and the value is left empty.
                row.value = column.removeFromTop (juce::jmin (rowHeight, column.getHeight()));
                row.caption = row.value.removeFromTop (juce::jmin (row.value.getHeight(), 13.0f));
            }
            return rows;
        }

        // What does not move between frames: the title, the boxes, the phase-space grid, the
        // headings, the decade lines, the readouts' ground and captions and the footer.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int regime)
        {
            const float x = b.getX(), y = b.getY(), W = b.getWidth(), H = b.getHeight();
            // The header is at most 45 px high and its title line at most 22, with the subtitle in
            // the rest; a low view squeezes the subtitle first.
            const float hb = juce::jlimit (0.0f, 45.0f, H - 30.0f), th = juce::jmin (hb, 22.0f), iw = juce::jmax (W - 48.0f, 0.0f);
            drawFittedText (g, "PLASMA STREAMS", { x + 24.0f, y + 15.0f, iw, th }, streamA, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Electrostatic particle-in-cell model  /  Mobile electrons and uniform ions", { x + 24.0f, y + 15.0f + th, iw, hb - th },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            const auto phase = phaseSpaceArea (b), field = fieldPlotArea (b);
            // The amplitude box has no function of its own. paintAmplitude derives it from the
            // field box with the same 18 px gap, so the two places must agree.
            const juce::Rectangle<float> amplitude { field.getRight() + 18.0f, field.getY(), field.getWidth(), field.getHeight() };
            for (const auto& box : { phase, field, amplitude })
            {
                g.setColour (plotFill);
                fillRoundedRectangleTightly (g, box, 9.0f);
                g.setColour (plasmaBlue.withAlpha (0.24f));
                g.drawRoundedRectangle (box, 9.0f, 1.0f);
            }

            const auto inner = innerOf (phase);
            const float ix = inner.getX(), iy = inner.getY(), iW = inner.getWidth(), ih = inner.getHeight();
            // Nine lines cut the cell into eighths, and the even ones are stronger to mark the
            // quarters.
            for (int i = 0; i <= 8; ++i)
            {
                g.setColour (plasmaBlue.withAlpha (i % 2 == 0 ? 0.15f : 0.068f));
                const float gx = whole (ix + (float) i * iW / 8.0f);
                drawLineTightly (g, gx, iy, gx, iy + ih, 1.0f);
            }
            // i = 0 is the line of zero velocity, drawn strongest; 4 and -4 are the ends of the
            // velocity range.
            for (int i = -4; i <= 4; ++i)
            {
                g.setColour (plasmaBlue.withAlpha (i == 0 ? 0.31f : 0.085f));
                const float gy = whole (iy + ih / 2.0f - (float) i * ih / 8.0f);
                drawLineTightly (g, ix, gy, ix + iW, gy, 1.0f);
            }
            const juce::Rectangle<float> axis { phase.getX() + 12.0f, phase.getBottom() + 3.0f, juce::jmax (phase.getWidth() - 24.0f, 0.0f), 18.0f };
            drawFittedText (g, "0", axis, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "POSITION   x / L", axis, Colours::caption, 9.0f, true, juce::Justification::centred);
            drawFittedText (g, "1", axis, Colours::caption, 9.0f, false, juce::Justification::centredRight);

            const float fy = field.getY(), fw = field.getWidth(), fh = field.getHeight();
            const juce::Rectangle<float> fieldHeading { field.getX() + 3.0f, fy - 17.0f, juce::jmax (fw - 6.0f, 0.0f), 15.0f };
            drawFittedText (g, "ELECTRIC FIELD", fieldHeading, fieldColour, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "ELECTRON DENSITY", fieldHeading, plasmaBlue, 9.0f, true, juce::Justification::centredRight);
            const juce::Rectangle<float> amplitudeHeading { amplitude.getX() + 3.0f, fy - 17.0f, juce::jmax (fw - 6.0f, 0.0f), 15.0f };
            drawFittedText (g, "FUNDAMENTAL AMPLITUDE", amplitudeHeading, streamA, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "LOG SCALE", amplitudeHeading, Colours::caption, 9.0f, true, juce::Justification::centredRight);

            // The same four insets are computed in paintAmplitude. If they differ, the curve and
            // the gate no longer agree with these decade lines.
            const float al = amplitude.getX() + 11.0f, aw = juce::jmax (fw - 22.0f, 0.0f), ah = juce::jmax (fh - 20.0f, 0.0f), ab = fy + 10.0f + ah;
            g.setColour (Colours::caption.withAlpha (0.13f));
            // On levelFraction's scale these lie at 0, 0.29, 0.59 and 0.88 of the height, evenly
            // spaced by 1 / 3.4.
            for (const double v : { 0.001, 0.01, 0.1, 1.0 })
            {
                const float ly = whole (ab - ah * levelFraction (v));
                drawLineTightly (g, al, ly, al + aw, ly, 1.0f);
            }

            g.setColour (readoutFill.withAlpha (0.86f));
            fillRoundedRectangleTightly (g, readoutBox (b, phase), 9.0f);
            const auto captions = readoutCaptions (regime);
            const auto rows = readoutRows (b, phase);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, captions[(size_t) i], rows[(size_t) i].caption, Colours::caption, 9.0f, true, juce::Justification::centredLeft);

            const juce::Rectangle<float> footer { x + 24.0f, y + H - 22.0f, iw, 16.0f };
            drawFittedText (g, "Click phase space to drive  /  Drag either electric probe", footer, Colours::caption, 10.0f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "4,096 samples  /  Periodic x", footer, Colours::caption, 9.0f, false, juce::Justification::centredRight);
        }

        // Turns a range of particles into small squares: position runs across, velocity upwards
        // from the centre line. V must be above zero, which paint checks before it gets here. The
        // list is refilled rather than rebuilt, so its storage serves the next call.
        void collectParticles (const Room& r, juce::Rectangle<float> inner, float V, int first, int last, juce::RectangleList<float>& dots)
        {
            const float ix = inner.getX(), iw = inner.getWidth(), mid = inner.getCentreY(), half = inner.getHeight() / 2.0f;
            dots.clear();
            dots.ensureStorageAllocated (Room::cells * (last - first));
            for (int c = 0; c < Room::cells; ++c)
                for (int i = first; i < last; ++i)
                {
                    // Particles are stored cell by cell, and first..last selects the same places
                    // within each cell. That is how one stream is picked out of the shared array.
                    const auto& particle = r.particles[(size_t) (Room::perCell * c + i)];
                    // Particles faster than the shown range are left out instead of piling up at
                    // the edge; written as a negation, the test drops NaN velocities too.
                    if (! (std::abs (particle.velocity) <= V))
                        continue;
                    // A velocity of V / 2 lands a quarter of the plot's height above the middle.
                    // Adding without merging skips the comparison with the rectangles already
                    // there, which would grow costly with thousands of dots.
                    dots.addWithoutMerging ({ ix + particle.position * iw - 0.7f, mid - particle.velocity / V * half - 0.7f, 1.4f, 1.4f });
                }
        }

        // The route for contexts where the pixels are not written directly. A stream goes out as
        // one list in a single fill, and the caller's list is reused for the next stream.
        void drawParticles (juce::Graphics& g, const Room& r, juce::Rectangle<float> inner, float V, int first, int last, juce::Colour colour,
                            juce::RectangleList<float>& dots)
        {
            collectParticles (r, inner, V, first, last, dots);
            g.setColour (colour.withAlpha (0.53f));
            g.fillRectList (dots);
        }

        void paintProbeColumns (juce::Graphics& g, juce::Rectangle<float> inner, const Room::Parameters& p)
        {
            for (const int probe : { 0, 1 })
            {
                // The band reaches 3 px to either side, so a probe at 0 or 1 leaves the plot's
                // inside; paint widens its kept area for this.
                const float qx = inner.getX() + (probe == 0 ? p.probeA : p.probeB) * inner.getWidth();
                const auto colour = probe == 0 ? streamA : streamB;
                g.setColour (colour.withAlpha (0.1f));
                g.fillRect (qx - 3.0f, inner.getY(), 6.0f, inner.getHeight());
                g.setColour (colour.withAlpha (0.62f));
                drawLineTightly (g, whole (qx), inner.getY(), whole (qx), inner.getBottom(), 1.0f);
            }
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> phase, const RoomSection<Room>& room)
        {
            const auto& r = room.heap;
            const auto& p = room.parameters;
            const juce::String values[] {
                fixedNumber (r.fundamentalAmplitude, 4),
                fixedNumber (r.cellLength, 3),
                fixedNumber (0.08 * (double) r.stepCount, 2),
                p.regime == 0 ? fixedNumber (Room::twoStreamGrowthRate (p.waveNumber, p.drift), 4)
                              : fixedNumber ((double) p.thermalSpeed * (double) p.waveNumber, 4),
                fixedNumber (r.electricEnergy, 5),
                energyDriftText (r),
            };
            const juce::Colour colours[] { fieldColour, Colours::ink, Colours::ink, p.regime == 0 ? streamA : plasmaBlue, fieldColour, Colours::caption };
            const auto rows = readoutRows (b, phase);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, values[i], rows[(size_t) i].value, colours[i], 14.0f, true, juce::Justification::centredLeft);
        }

        void paintField (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> field, const RoomSection<Room>& room)
        {
            const auto& r = room.heap;
            // Top, usable height and middle of the curves, 5 px inside the box; probeDot repeats
            // these insets to put its dot at the right height.
            const float ft = field.getY() + 5.0f, fb = juce::jmax (field.getHeight() - 10.0f, 0.0f), fm = ft + fb / 2.0f;
            const float cl = field.getX() + 12.0f, cw = juce::jmax (field.getWidth() - 24.0f, 0.0f);
            float Emax = 0.0f, Dmax = 0.0f;
            for (int i = 0; i < Room::cells; ++i)
            {
                Emax = juce::jmax (Emax, std::abs (r.electricField[(size_t) i]));
                Dmax = juce::jmax (Dmax, std::abs (r.electronDensity[(size_t) i] - 1.0f));
            }
            // The peak is scaled to about 87 % of the half height: a largest field of 0.2 gives a
            // scale of 0.23. The floors keep a nearly quiet plasma from being magnified into noise
            // and prevent a division by zero. The field's scale must equal fieldScale, which
            // places the tabs.
            const float Em = juce::jmax (0.08f, 1.15f * Emax), Dm = juce::jmax (0.1f, 1.15f * Dmax);

            g.setColour (Colours::caption.withAlpha (0.22f));
            drawLineTightly (g, cl, whole (fm), cl + cw, whole (fm), 1.0f);
            juce::Path fieldPath, densityPath;
            // One point more than there are cells: the last wraps round to cell 0, so the curve
            // reaches the right edge and shows that the cell is periodic.
            for (int k = 0; k <= Room::cells; ++k)
            {
                const float px = cl + (float) k / (float) Room::cells * cw;
                const float E = r.electricField[(size_t) (k % Room::cells)], n = r.electronDensity[(size_t) (k % Room::cells)];
                // The density is drawn as its deviation from 1, so an undisturbed plasma lies on
                // the same middle line as a zero field.
                const juce::Point<float> fp { px, fm - E / Em * fb / 2.0f }, dp { px, fm - (n - 1.0f) / Dm * fb / 2.0f };
                if (k == 0)
                {
                    fieldPath.startNewSubPath (fp);
                    densityPath.startNewSubPath (dp);
                }
                else
                {
                    fieldPath.lineTo (fp);
                    densityPath.lineTo (dp);
                }
            }
            // The density goes first so that the field curve stays on top where they cross.
            g.setColour (plasmaBlue.withAlpha (0.65f));
            strokePathTightly (g, densityPath, juce::PathStrokeType (1.1f));
            drawGlowStroke (g, fieldPath, fieldColour);

            const auto& p = room.parameters;
            for (const int probe : { 0, 1 })
            {
                const float position = probe == 0 ? p.probeA : p.probeB;
                const auto colour = probe == 0 ? streamA : streamB;
                // The stem, the face and the hit test in press all follow from this one point.
                const auto tab = probeTabClearOfDot (b, r, probe, position);
                const float qx = whole (tab.x);
                g.setColour (colour.withAlpha (0.56f));
                drawLineTightly (g, qx, ft, qx, tab.y, 1.0f);
                drawGlowDot (g, probeDot (b, r, position, Em), colour, probeDotRadius);
                const auto face = centredSquare (tab, probeTabHalf);
                g.setColour (tabFace);
                fillRoundedRectangleTightly (g, face, 4.0f);
                g.setColour (colour.withAlpha (0.84f));
                g.drawRoundedRectangle (face, 4.0f, 1.0f);
                drawFittedText (g, probe == 0 ? "A" : "B", face, colour, 9.0f, true, juce::Justification::centred);
            }
        }

        void paintAmplitude (juce::Graphics& g, juce::Rectangle<float> field, const RoomSection<Room>& room, const Memory* memory)
        {
            const float ax = field.getRight() + 18.0f, fy = field.getY(), fw = field.getWidth(), fh = field.getHeight();
            const float al = ax + 11.0f, aw = juce::jmax (fw - 22.0f, 0.0f), ah = juce::jmax (fh - 20.0f, 0.0f), ab = fy + 10.0f + ah;

            // The threshold passes through the same logarithmic scale as the curve, so the curve
            // crosses this line when the amplitude crosses the threshold. It is drawn before the
            // history check and is therefore there from the start.
            const float gy = ab - ah * levelFraction (room.parameters.threshold);
            g.setColour (fieldColour.withAlpha (0.53f));
            drawLineTightly (g, al, gy, al + aw, gy, 1.0f);
            drawFittedText (g, "GATE", { al + aw - 34.0f, gy - 13.0f, 34.0f, 12.0f }, fieldColour, 8.0f, true, juce::Justification::centredRight);

            if (memory == nullptr || memory->history.empty())
                return;
            const auto& history = memory->history;
            // The window is 28 time units, or 350 steps. Until then its end stays at 28 and the
            // curve grows from the left, a time of 7 lying at a quarter of the width; afterwards
            // the newest point stays at the right edge and the rest scrolls.
            const double tEnd = std::max (28.0, history.newest().time);
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (wholePixels ({ ax + 2.0f, fy + 2.0f, juce::jmax (fw - 4.0f, 0.0f), juce::jmax (fh - 4.0f, 0.0f) }).toNearestInt());
            strokePolyline (g, history.count, [&] (int k) -> std::optional<juce::Point<float>>
            {
                const auto& s = history.fromOldest (k);
                // Samples older than the window give no point, which keeps them from being placed
                // left of the plot.
                if (s.time < tEnd - 28.0)
                    return std::nullopt;
                return juce::Point<float> { al + aw * (float) (1.0 - (tEnd - s.time) / 28.0), ab - ah * levelFraction (s.amplitude) };
            }, GlowStroke { streamA });
        }

        // Draws a fading line across phase space for recent probe and kick events. Entries with
        // serial 0 are empty of events for this purpose and are skipped, as are kinds from other
        // rooms.
        void paintFlashes (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> inner, const PlasmaRoom::Parameters& p, double nowMs)
        {
            for (const auto& e : view.recentEvents().entries)
            {
                if (e.serial == 0)
                    continue;
                const double age = (nowMs - e.receivedMs) / 1000.0;
                // Ages are in seconds here. A negative one would give an alpha above the starting
                // 0.75.
                if (age < 0.0 || age > 0.43)
                    continue;
                float fraction;
                juce::Colour colour;
                // Probe flashes are drawn at the probe's present place, so they move along if it
                // is dragged during the flash.
                if (e.kind == kindNumber (EventKind::plasmaProbeA))
                    fraction = p.probeA, colour = streamA;
                else if (e.kind == kindNumber (EventKind::plasmaProbeB))
                    fraction = p.probeB, colour = streamB;
                else if (e.kind == kindNumber (EventKind::plasmaKick))
                    fraction = juce::jlimit (0.0f, 1.0f, e.x / 7.6f + 0.5f), colour = fieldColour;
                else
                    continue;
                const float fx = whole (inner.getX() + fraction * inner.getWidth());
                g.setColour (colour.withAlpha (0.75f * (float) (1.0 - age / 0.43)));
                drawLineTightly (g, fx, inner.getY(), fx, inner.getBottom(), 1.0f);
            }
        }
    } // namespace

    // Blends a list of rectangles in one colour into the pixels, within clip. Rectangles become
    // fixed-point spans, spans become opposed edge pairs per pixel row, and a row's edges are
    // sorted, summed to coverage, clipped and blended. dots, clip and pixels must share one
    // coordinate system. The work arrays are members, so later calls reuse their storage.
    void DotFill::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, const juce::RectangleList<float>& dots, juce::Colour colour)
    {
        constexpr int scale = 256;
        // The table's rows as juce::EdgeTable takes them from a list: one more than its bounds.
        const auto bounds = dots.getBounds().getSmallestIntegerContainer();
        // The extra row takes the zero-level edge of a dot that ends exactly on the lower bound;
        // the clip may cut it off again.
        const int top = juce::jmax (bounds.getY(), clip.getY()), bottom = juce::jmin (bounds.getBottom() + 1, clip.getBottom());
        if (dots.isEmpty() || top >= bottom)
            return;
        const int rows = bottom - top;
        rowCount.assign ((size_t) rows, 0);
        rowStart.resize ((size_t) rows + 1);

        // Taken from left to right, a row's edges come nearly sorted.
        spans.clear();
        for (const auto& r : dots)
        {
            // Coordinates are in 1/256 pixel, y counted from the bounds' top. With that top at 10,
            // a dot from y 10.25 to 11.65 gets y1 = 64 and y2 = 422, so it touches rows 10 and 11.
            Span span { juce::roundToInt ((float) scale * r.getX()), juce::roundToInt ((float) scale * r.getRight()),
                        juce::roundToInt ((float) scale * r.getY()) - bounds.getY() * scale,
                        juce::roundToInt ((float) scale * r.getBottom()) - bounds.getY() * scale, 0, 0 };
            // A rectangle that rounds to no width or height covers nothing and would leave useless
            // edges.
            if (span.x2 <= span.x1 || span.y2 <= span.y1)
                continue;
            span.first = bounds.getY() + span.y1 / scale;
            span.last = bounds.getY() + span.y2 / scale;
            spans.push_back (span);
        }
        // By the column each starts in; within a column the rows' own sort puts them in order.
        columnCount.assign ((size_t) bounds.getWidth() + 2, 0);
        // The clamp keeps the index within the width + 2 counters even when rounding puts an edge
        // just outside the bounds.
        const auto columnOf = [&] (const Span& span) { return (size_t) juce::jlimit (0, bounds.getWidth() + 1, span.x1 / scale - bounds.getX()); };
        for (const auto& span : spans)
            ++columnCount[columnOf (span)];
        // Turns the counts into start positions: 2, 0, 3 becomes 0, 2, 2. The exchange stores the
        // running start and hands back the old count to add to it.
        for (int c = 0, at = 0; c < (int) columnCount.size(); ++c)
            at += std::exchange (columnCount[(size_t) c], at);
        sorted.resize (spans.size());
        // A start position moves on as its column fills, so spans of one column keep their order
        // and lie side by side.
        for (const auto& span : spans)
            sorted[(size_t) columnCount[columnOf (span)]++] = span;
        std::swap (spans, sorted);
        // A first pass that just counts, two edges for a span in each row it touches within the
        // clip, so that the rows can be laid out in one array.
        for (const auto& span : spans)
            for (int y = juce::jmax (span.first, top), end = juce::jmin (span.last, bottom - 1); y <= end; ++y)
                rowCount[(size_t) (y - top)] += 2;
        // Room for the points clipping adds to a row: each of its two cuts adds three at most.
        int total = 0;
        for (int i = 0; i < rows; ++i)
        {
            rowStart[(size_t) i] = total;
            total += rowCount[(size_t) i] + 6;
        }
        rowStart[(size_t) rows] = total;
        // The array grows when needed and does not shrink; what it holds from before is
        // overwritten as edges are added.
        if ((int) edges.size() < total)
            edges.resize ((size_t) total);
        // The counts have served their purpose in rowStart and now start again from zero as write
        // positions.
        std::fill (rowCount.begin(), rowCount.end(), 0);
        // Writes a pair that raises the level at x1 and lowers it by the same amount at x2, so
        // that a running sum over the sorted edges gives the coverage. Rows outside the range are
        // dropped, matching what the counting pass left out.
        const auto add = [&] (int y, int x1, int x2, int level) {
            if (y < top || y >= bottom)
                return;
            auto& count = rowCount[(size_t) (y - top)];
            auto* row = edges.data() + rowStart[(size_t) (y - top)] + count;
            row[0] = { x1, level };
            row[1] = { x2, -level };
            count += 2;
        };
        for (const auto& span : spans)
        {
            // A dot within one pixel row covers it by its own height; the split into first and
            // last rows below would count too much.
            if (span.first == span.last)
            {
                add (span.first, span.x1, span.x2, span.y2 - span.y1);
                continue;
            }
            // In the example above the first row gets 255 - 64 = 191 and the last 422 & 255 = 166;
            // rows between them are fully covered.
            add (span.first, span.x1, span.x2, 255 - (span.y1 & 255));
            for (int y = span.first + 1; y < span.last; ++y)
                add (y, span.x1, span.x2, 255);
            add (span.last, span.x1, span.x2, span.y2 & 255);
        }

        const auto argb = colour.getPixelARGB();
        for (int i = 0; i < rows; ++i)
        {
            auto& count = rowCount[(size_t) i];
            if (count == 0)
                continue;
            // The windings summed to levels, overlaps saturating, as the table's rows are.
            auto* items = edges.data() + rowStart[(size_t) i];
            // An insertion sort, cheap here because the spans were ordered by column and edges
            // have few places to move.
            for (int k = 1; k < count; ++k)
                for (int j = k; j > 0 && items[j].x < items[j - 1].x; --j)
                    std::swap (items[j], items[j - 1]);
            int level = 0, out = 0;
            for (int k = 0; k < count;)
            {
                // Edges at the same x are summed before a point is written, so that a dot ending
                // where the next begins leaves one change of level and not two.
                const int x = items[k].x;
                level += items[k++].level;
                while (k < count && items[k].x == x)
                    level += items[k++].level;
                int corrected = std::abs (level);
                // Two overlapping dots of 191 sum to 382, which is held at 255. Overlaps within
                // one stream therefore saturate instead of being blended twice.
                if (corrected / scale != 0)
                    corrected = 255;
                items[out++] = { x, corrected };
            }
            // The level behind the last edge must be zero, since blend takes a point's level as
            // valid up to the next point.
            items[out - 1].level = 0;
            count = out;
            // The clip cuts a row only where the table reaches beyond it, and then merges its
            // points as it cuts; a row whose dots all keep inside it only loses repeated levels.
            const bool cutLeft = bounds.getX() < clip.getX(), cutRight = bounds.getRight() > clip.getRight();
            // Cutting costs a copy and a merge, so it is done just for rows with an edge beyond
            // the clip. blend checks no bounds itself and relies on this.
            if ((cutLeft && items[0].x < clip.getX() * scale) || (cutRight && items[count - 1].x > clip.getRight() * scale))
            {
                if (cutLeft)
                    clipRow (i, bounds.getX() * scale, clip.getX() * scale, bounds.getRight() * scale);
                if (cutRight)
                    clipRow (i, clip.getRight() * scale, bounds.getRight() * scale, bounds.getRight() * scale);
            }
            else if (cutLeft || cutRight)
            {
                // Starting from level 0, a point that repeats the level before it is dropped: 166,
                // 166, 0 becomes 166, 0. This gives the same points as clipRow would.
                int kept = 0, last = 0;
                for (int k = 0; k < count; ++k)
                    if (items[k].level != last)
                        last = (items[kept++] = items[k]).level;
                count = kept;
            }
            // The filler is compiled for one pixel layout, so the image's format picks the
            // instance; formats other than RGB are taken as ARGB.
            if (pixels.pixelFormat == juce::Image::RGB)
                blend<juce::PixelRGB> (pixels, top + i, argb, i);
            else
                blend<juce::PixelARGB> (pixels, top + i, argb, i);
        }
    }

    // juce::EdgeTable::excludeRectangle on one row, for the columns from..to.
    void DotFill::clipRow (int row, int from, int to, int right)
    {
        auto& count = rowCount[(size_t) row];
        if (count == 0)
            return;
        auto* items = edges.data() + rowStart[(size_t) row];
        // The row is read from a copy because the result is written back in place and may be
        // longer than the input; the six spare entries per row leave room for that.
        clipped.assign (items, items + count);
        // A mask that lets coverage through, blocks it from the first column to the second, and
        // lets it through again. Its first point, at the smallest int, sets the level to 255
        // without writing anything, because the x does not exceed lastX.
        const Edge other[] { { std::numeric_limits<int>::min(), 255 }, { from, 0 }, { to, 255 }, { std::numeric_limits<int>::max(), 0 } };
        int a = 0, b = 0, n1 = count, n2 = 4, out = 0;
        int x1 = clipped[0].x, x2 = other[0].x, level1 = 0, level2 = 0, lastX = std::numeric_limits<int>::min(), lastLevel = 0;
        while (n1 > 0 && n2 > 0)
        {
            int nextX;
            // Merges two lists sorted by x, taking the smaller next point. When both lie at the
            // same x, both levels are updated in one step, so a single point results.
            if (x1 <= x2)
            {
                if (x1 == x2)
                {
                    level2 = other[b++].level;
                    x2 = b < 4 ? other[b].x : 0;
                    --n2;
                }
                nextX = x1;
                level1 = clipped[(size_t) a++].level;
                x1 = a < count ? clipped[(size_t) a].x : 0;
                --n1;
            }
            else
            {
                nextX = x2;
                level2 = other[b++].level;
                x2 = b < 4 ? other[b].x : 0;
                --n2;
            }
            if (nextX > lastX)
            {
                // Points at or beyond the table's right edge are not written; an open run is
                // closed there after the loop.
                if (nextX >= right)
                    break;
                lastX = nextX;
                // A mask of 255 leaves a level as it is, 166 * 256 / 256 = 166; a mask of 0 gives
                // 166 / 256, which is 0 in whole numbers.
                const int nextLevel = (level1 * (level2 + 1)) / 256;
                if (nextLevel != lastLevel)
                {
                    items[out++] = { nextX, nextLevel };
                    lastLevel = nextLevel;
                }
            }
        }
        // If the merge stopped inside a covered run, this ends it at the right edge, so the row
        // still finishes with level zero.
        if (lastLevel > 0)
            items[out++] = { right, 0 };
        count = out;
    }

    // juce::EdgeTable::iterate on one row, into the renderer's own solid-colour filler.
    template <class Pixel>
    void DotFill::blend (const juce::Image::BitmapData& pixels, int y, juce::PixelARGB colour, int row) const
    {
        const int count = rowCount[(size_t) row];
        // One point alone spans no width, so a row needs at least two to cover something.
        if (count < 2)
            return;
        const auto* items = edges.data() + rowStart[(size_t) row];
        // The false argument makes the filler blend with the pixels already there instead of
        // replacing them, which lets the grid and probe columns show through the dots.
        juce::RenderingHelpers::EdgeTableFillers::SolidColour<Pixel, false> filler (pixels, colour);
        filler.setEdgeTableYPos (y);
        int x = items[0].x, accumulated = 0;
        for (int k = 0; k + 1 < count; ++k)
        {
            const int level = items[k].level, endX = items[k + 1].x, endOfRun = endX / 256;
            // A run that ends within its starting pixel just adds its width times its level; the
            // pixel is written when a later run leaves it.
            if (endOfRun == x / 256)
                accumulated += (endX - x) * level;
            else
            {
                // A run at level 166 from x 10.25 to 11.65 is 2624 to 2982. Pixel 10 gets 192 *
                // 166 / 256 = 124; the remaining 166 * 166 is carried over and gives pixel 11 a
                // value of 107 after the loop.
                accumulated += (0x100 - (x & 0xff)) * level;
                accumulated /= 256;
                x /= 256;
                if (accumulated > 0)
                {
                    if (accumulated >= 255)
                        filler.handleEdgeTablePixelFull (x);
                    else
                        filler.handleEdgeTablePixel (x, accumulated);
                }
                if (level > 0)
                {
                    // The whole pixels between the two partial ones share one level and are filled
                    // as a line. x moves past the first pixel here and is set to the run's end
                    // below.
                    const int pixelsInRun = endOfRun - ++x;
                    if (pixelsInRun > 0)
                        filler.handleEdgeTableLine (x, pixelsInRun, level);
                }
                accumulated = (endX & 0xff) * level;
            }
            x = endX;
        }
        // Writes the last partial pixel. If the row ends exactly on a pixel boundary nothing was
        // carried over, so the pixel beyond the edge is not touched.
        accumulated /= 256;
        if (accumulated > 0)
        {
            x /= 256;
            if (accumulated >= 255)
                filler.handleEdgeTablePixelFull (x);
            else
                filler.handleEdgeTablePixel (x, accumulated);
        }
    }

    void record (Memory& memory, const PlasmaRoom& r, bool cameFromAnotherRoom) noexcept
    {
        // The history restarts on entering the room, after a restart, and when the step count has
        // gone back, since times in it must not run backwards.
        if (cameFromAnotherRoom || r.restartCount != memory.restarts || r.stepCount < memory.steps)
        {
            memory.history.clear();
            memory.restarts = r.restartCount;
        }
        // A model copied again without a new step adds no duplicate. The test for an empty history
        // is needed after a clear, when the step count may happen to equal the remembered one.
        if (memory.history.empty() || r.stepCount != memory.steps)
        {
            memory.history.append ({ 0.08 * (double) r.stepCount, r.fundamentalAmplitude });
            memory.steps = r.stepCount;
        }
    }

    juce::Rectangle<float> phaseSpaceArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        // The readout column takes 22 % of the inner width within 124..180 px, plus a 19 px gap. A
        // view 848 wide has 800 inside: 176 for the column and 605 for the plot.
        const float c = juce::jlimit (124.0f, 180.0f, 0.22f * iw);
        return { b.getX() + 24.0f, b.getY() + 65.0f, iw - juce::jmin (iw, c + 19.0f),
                 0.61f * juce::jmax (juce::jmax (b.getHeight() - 65.0f, 0.0f) - 33.0f, 0.0f) };
    }

    juce::Rectangle<float> fieldPlotArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        // The 34 px between the plots hold the position captions under phase space and the
        // headings above the lower boxes.
        const float top = phaseSpaceArea (b).getBottom() + 34.0f;
        // Half the inner width less 9 px leaves exactly 18 px between the two lower boxes: 391 +
        // 18 + 391 = 800. The 39 px below make room for the footer.
        return { b.getX() + 24.0f, top, juce::jmax (0.5f * iw - 9.0f, 0.0f), juce::jmax (b.getBottom() - top - 39.0f, 0.0f) };
    }

    // Repeats the scale that paintField computes while it scans the cells, for callers such as
    // press that need the dot's height without drawing. The floor of 0.08 makes the result a valid
    // divisor.
    float fieldScale (const PlasmaRoom& record) noexcept
    {
        float Emax = 0.0f;
        for (const float E : record.electricField)
            Emax = juce::jmax (Emax, std::abs (E));
        return juce::jmax (0.08f, 1.15f * Emax);
    }

    juce::Point<float> probeDot (juce::Rectangle<float> b, const PlasmaRoom& record, float position, float scale) noexcept
    {
        const auto field = fieldPlotArea (b);
        const float ft = field.getY() + 5.0f, fb = juce::jmax (field.getHeight() - 10.0f, 0.0f);
        const double E = Room::measure (record.electricField, position);
        // The x does not depend on which probe is asked for, so 0 serves for both. scale has to be
        // above zero; a positive field lies above the middle.
        return { probeTab (b, 0, position).x, ft + fb / 2.0f - (float) E / scale * fb / 2.0f };
    }

    juce::Point<float> probeTabClearOfDot (juce::Rectangle<float> b, const PlasmaRoom& record, int probe, float position) noexcept
    {
        // The face goes just above the dot where its own place would cover it, or below when the
        // plot's top leaves no room above.
        auto tab = probeTab (b, probe, position);
        const float dot = probeDot (b, record, position, fieldScale (record)).y;
        // The distance at which the face and the dot just keep 2 px between them; closer than
        // that, the tab is moved exactly this far from the dot.
        const float apart = probeTabHalf + probeDotRadius + 2.0f;
        if (std::abs (tab.y - dot) < apart)
            tab.y = dot - apart >= fieldPlotArea (b).getY() + probeTabHalf ? dot - apart : dot + apart;
        return tab;
    }

    juce::Point<float> probeTab (juce::Rectangle<float> b, int probe, float position) noexcept
    {
        const auto field = fieldPlotArea (b);
        // Tab A sits 2 px and tab B 18 px above the bottom of the curves, so probes at the same
        // position still show two tabs at different heights.
        return { field.getX() + 12.0f + position * juce::jmax (field.getWidth() - 24.0f, 0.0f),
                 field.getY() + 5.0f + juce::jmax (field.getHeight() - 10.0f, 0.0f) - (probe == 0 ? 2.0f : 18.0f) };
    }

    float levelFraction (double amplitude) noexcept
    {
        // Amplitudes of 0.001 and less lie at the bottom, which also keeps the logarithm away from
        // zero. 1 gives 3 / 3.4 = 0.88, and the top is reached at 10 to the 0.4, about 2.5.
        return (float) juce::jlimit (0.0, 1.0, (std::log10 (std::max (amplitude, 0.001)) + 3.0) / 3.4);
    }

    juce::String energyDriftText (const PlasmaRoom& r)
    {
        // Without a positive reference the drift reads zero instead of dividing by it. Electric
        // 0.5 and kinetic 9.6 against 10 give 1.000 %. The sum is made in double because the drift
        // is a small difference of large numbers.
        const double drift = r.referenceEnergy > 0.0f
                                 ? ((double) r.electricEnergy + (double) r.kineticEnergy) / (double) r.referenceEnergy - 1.0
                                 : 0.0;
        return fixedNumber (drift * 100.0, 3) + " %";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& r = room.heap;
        const auto b = view.getLocalBounds().toFloat();
        const auto phase = phaseSpaceArea (b), field = fieldPlotArea (b), inner = innerOf (phase);
        // The regime goes along as the variant that paintFixed receives, since one fixed caption
        // depends on it. The same object is later compared with the kept ground's frame.
        const PanelFrame frame { juce::Colour (0xff202d47), juce::Colour (0xff0d1220), phase.getCentre(), b.getBottomRight(),
                                 plasmaBlue.withAlpha (0.25f), 0.5f, &paintFixed, p.regime == 0 ? 0 : 1 };
        view.drawFrame (g, frame);

        const float V = p.velocityRange;
        const auto dotArea = wholePixels (inner).toNearestInt();
        // The columns reach 3 px beyond the plot's inside either way.
        const auto plotArea = dotArea.expanded (4, 0);
        const auto* memory = view.findPanelMemory<Memory>();
        // Nothing is drawn as dots before the first restart is counted, and V must be positive
        // because velocities are divided by it.
        const bool dotsShown = r.restartCount != 0 && V > 0.0f;
        // Four fifths of the distance to white are kept, so the red channel goes from 101 to 131.
        const auto brightened = juce::Colour ((juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getRed())), (juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getGreen())),
                                              (juce::uint8) (255 - 0.8 * (255 - plasmaBlue.getBlue())), plasmaBlue.getAlpha());
        struct Stream
        {
            int first, last;
            juce::Colour colour;
        };
        // In regime 0 each cell's particles split into halves for two colours; otherwise one
        // stream covers all 32 and the second entry is not used.
        const std::array<Stream, 2> streams { p.regime == 0 ? Stream { 0, 16, streamA } : Stream { 0, 32, brightened }, Stream { 16, 32, streamB } };
        const int streamCount = p.regime == 0 ? 2 : 1;
        // Direct pixel work needs a bitmap target at one pixel a point, and an area that starts at
        // or right of and below the origin, because the picture is indexed in the view's
        // coordinates.
        if (dotsShown && memory != nullptr && ! g.isVectorDevice() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f
            && ! dotArea.isEmpty() && plotArea.getX() >= 0 && plotArea.getY() >= 0)
        {
            // The dots go straight into the pixels of a picture of the plot's inside, over the
            // frame's pixels and the columns, kept together; the picture then goes in whole.
            auto& picture = memory->phasePicture;
            // The picture starts at the view's origin, so dot coordinates need no shift. It is
            // replaced when it becomes too small and otherwise kept, even if larger than needed.
            if (picture.isNull() || picture.getWidth() < plotArea.getRight() || picture.getHeight() < plotArea.getBottom())
                picture = juce::Image (juce::Image::RGB, plotArea.getRight(), plotArea.getBottom(), false);
            auto& ground = memory->plotGround;
            const std::pair probes { p.probeA, p.probeB };
            // The ground holds the frame and the probe columns, so it is redrawn when the area,
            // the frame or a probe changes. Anything else drawn into it would have to join this
            // test.
            if (ground.isNull() || memory->groundArea != plotArea || ! (memory->groundFrame == frame) || memory->groundProbes != probes)
            {
                ground = juce::Image (juce::Image::RGB, plotArea.getWidth(), plotArea.getHeight(), false);
                juce::Graphics copy (ground);
                // The ground is as large as the plot alone; the shifted origin lets the frame and
                // columns be drawn in view coordinates.
                copy.setOrigin (-plotArea.getPosition());
                view.drawFrame (copy, frame);
                paintProbeColumns (copy, inner, p);
                memory->groundArea = plotArea;
                memory->groundFrame = frame;
                memory->groundProbes = probes;
            }
            {
                // The dots are blended over the picture, so it must be restored from the ground
                // for each paint or they would build up. The braces end the pixel access before
                // the picture is drawn into again.
                const juce::Image::BitmapData from (ground, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData to (picture, plotArea.getX(), plotArea.getY(), plotArea.getWidth(), plotArea.getHeight(),
                                                  juce::Image::BitmapData::writeOnly);
                // Copied row by row because the two images may differ in line length; both are
                // RGB, so the bytes can be taken as they are.
                for (int y = 0; y < plotArea.getHeight(); ++y)
                    std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (plotArea.getWidth() * from.pixelStride));
            }
            for (int k = 0; k < streamCount; ++k)
            {
                const auto& stream = streams[(size_t) k];
                collectParticles (r, inner, V, stream.first, stream.last, memory->dots);
                // JUCE fills a list of one as a rectangle.
                if (memory->dots.getNumRectangles() == 1)
                {
                    juce::Graphics plot (picture);
                    plot.reduceClipRegion (dotArea);
                    plot.setColour (stream.colour.withAlpha (0.53f));
                    plot.fillRectList (memory->dots);
                    continue;
                }
                // Opened anew for each stream, so the access does not overlap with a Graphics on
                // the same picture in the branch above.
                const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
                memory->dotFill.fill (pixels, dotArea, memory->dots, stream.colour.withAlpha (0.53f));
            }
            drawKeptArea (g, picture, plotArea);
        }
        else
        {
            // The same layers in the same order as in the picture: columns first, dots over them.
            // Here the clip keeps the dots inside the plot, as the clip argument of DotFill does
            // there.
            paintProbeColumns (g, inner, p);
            if (dotsShown)
            {
                juce::Graphics::ScopedSaveState clip (g);
                g.reduceClipRegion (dotArea);
                juce::RectangleList<float> dots;
                for (int k = 0; k < streamCount; ++k)
                    drawParticles (g, r, inner, V, streams[(size_t) k].first, streams[(size_t) k].last, streams[(size_t) k].colour, dots);
            }
        }

        const juce::Rectangle<float> top { inner.getX() + 4.0f, inner.getY(), juce::jmax (inner.getWidth() - 8.0f, 0.0f), 14.0f };
        // Drawn after the dots so that the range stays readable where particles crowd the edges.
        drawFittedText (g, "+" + fixedNumber (V, 1), top, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
        drawFittedText (g, "-" + fixedNumber (V, 1), top.withY (inner.getBottom() - 14.0f), Colours::caption, 9.0f, false,
                        juce::Justification::centredLeft);

        paintReadouts (g, b, phase, room);
        paintField (g, b, field, room);
        paintAmplitude (g, field, room, view.findPanelMemory<Memory>());
        // The flashes come last and therefore lie over the particles, and they use the same inner
        // area as the columns.
        paintFlashes (g, view, inner, p, nowMs);
    }
} // namespace plasma_panel

// One drag id serves both probes: press has already chosen the parameter when the drag begins, so
// drag does not need to tell them apart. The recording hook has to be the one before the copy,
// because recordBeforeCopy compares with the model still shown.
const PanelRow plasmaPanel {
    .room = PlasmaRoom::index,
    .paint = &plasma_panel::paint,
    .press = &plasma_panel::press,
    .firstDragId = plasma_panel::probeDrag,
    .lastDragId = plasma_panel::probeDrag,
    .drag = &plasma_panel::drag,
    .recordBeforeCopy = &plasma_panel::recordBeforeCopy,
    .tooltip = &plasma_panel::tooltip,
    .parameterIds = plasma_panel::parameterIds,
};
} // namespace kinetara
