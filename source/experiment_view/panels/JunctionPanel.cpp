/*
 * Draws the panel of a driven Josephson junction and turns presses on it into parameter drags or
 * current pulses. recordBeforeCopy adds a sample to the view's panel memory while the previous
 * model is still shown, and paint later reads that trace together with the shown model. sceneArea,
 * cardArea and plotArea give painting and hit tests the same layout, and voltageRange and
 * currentRange give them the same scales. A press stores the scale in the view's drag state, where
 * drag needs it to turn pointer positions back into values. The table row at the end hands these
 * functions to the view.
 */
#include "experiment_view/panels/JunctionPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <cmath>
#include <numbers>

namespace kinetara
{
namespace junction_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = JunctionRoom;
        constexpr float pi = std::numbers::pi_v<float>;

        // The colours carry meaning across the panel: accent for voltage and the locked state,
        // amber for drive current and forward running, lavender for the landscape, the gate and
        // backward running.
        const juce::Colour accent (0xff77efdf), amber (0xfffdba86), lavender (0xffb5a7ff), ground (0xff0c1220), card (0xff171f36),
            glowInner (0xff2f2949), glowOuter (0xff0e1422);

        // The bytes are decoded explicitly as UTF-8 because the micro sign lies outside ASCII,
        // which is what a juce::String built from a plain char pointer expects.
        juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
        juce::String microvolts (double v) { return fixedNumber (v, 3) + utf8 (" \xc2\xb5V"); }

        // Const lookup for painting and hit tests. The result can be passed on as it is, since
        // voltageRange and drawPlot both test it for null.
        const Memory* traceOf (const ExperimentView& view) noexcept { return view.findPanelMemory<Memory>(); }

        // The plot's inner frame and its two scales.
        struct PlotScale
        {
            // O and S are the left edge and width of the inner frame, T and R its top and height,
            // and P the height of the zero line. U and C are the values at the frame's edge, so
            // both must be non-zero.
            float O, S, T, R, P, U, C;
            // Zero sits on the middle line and +U on the top edge: with R = 100 and U = 1.4, a
            // value of 0.7 lies 25 px above P.
            float y (double v) const noexcept { return P - (float) (v / U) * R / 2.0f; }
            float x (double i) const noexcept { return O + S / 2.0f + (float) (i / C) * S / 2.0f; }
        };

        // The insets of 12 px at the sides and 10 px above and below are repeated in press and
        // drag, so a change here must be made there too.
        PlotScale plotScale (juce::Rectangle<float> plot, float U, float C) noexcept
        {
            const float O = plot.getX() + 12.0f, S = juce::jmax (plot.getWidth() - 24.0f, 0.0f), T = plot.getY() + 10.0f,
                        R = juce::jmax (plot.getHeight() - 20.0f, 0.0f);
            return { O, S, T, R, T + R / 2.0f, U, C };
        }

        // Both drags write a plot coordinate scaled by the range held at the press; a plot with no
        // height or width has no scale and writes nothing.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto plot = plotArea (view.getLocalBounds().toFloat());
            // The range is fixed for the whole drag because voltageRange itself depends on the
            // gate. With a live range, each write could change the scale under the pointer and so
            // the value the next move gives.
            const float range = view.dragState().heldAxisRange;
            if (view.dragState().dragId == gateDrag)
            {
                const float h = juce::jmax (0.0f, plot.getHeight() - 20.0f);
                // This inverts PlotScale::y. With h = 100 and a range of 1.4, a pointer 25 px
                // above the zero line gives 2 * 25 * 1.4 / 100 = 0.7. The lower limit keeps the
                // gate positive, so dragging below the zero line stops at 0.05.
                if (h > 0.0f)
                    view.writeHeld (0, juce::jlimit (0.05f, 4.0f, 2.0f * (plot.getY() + 10.0f + h / 2.0f - e.position.y) * range / h));
            }
            else if (view.dragState().dragId == biasDrag)
            {
                const float w = juce::jmax (0.0f, plot.getWidth() - 24.0f);
                // This inverts PlotScale::x: with w = 300 and a range of 3, a pointer 50 px right
                // of the centre gives a bias of 1.
                if (w > 0.0f)
                    view.writeHeld (0, juce::jlimit (-2.8f, 2.8f, 2.0f * (e.position.x - (plot.getX() + 12.0f + w / 2.0f)) * range / w));
            }
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto plot = plotArea (b);
            const auto& p = view.shownModel().section<Room>().parameters;
            const float h = juce::jmax (0.0f, plot.getHeight() - 20.0f), y0 = plot.getY() + 10.0f;
            const float xr = plot.getX() + 12.0f + juce::jmax (0.0f, plot.getWidth() - 24.0f);
            const float U = voltageRange (view.shownModel(), traceOf (view));
            // The grip is centred where drawPlot fills the small tab, at the right edge on the
            // positive gate line. The mirrored line at minus the gate has no grip.
            const juce::Point<float> tab { xr, y0 + h / 2.0f - (float) p.gate / U * h / 2.0f };
            // The gate is tested before the plot area because its 13 px circle overlaps the plot;
            // in the other order a press on the tab's left side would move the bias in manual
            // mode.
            if (e.position.getDistanceFrom (tab) <= 13.0f)
            {
                if (view.beginParameterDrag (gateDrag, param::junctionGate))
                    view.dragState().heldAxisRange = U;
                return;
            }
            // The bias can be dragged only on the current-voltage plot with the sweep off. The
            // right and bottom edges are exclusive, so a plot without width or height takes no
            // press.
            if (p.display && ! p.sweep && e.position.x >= plot.getX() + 12.0f && e.position.x < xr && e.position.y >= y0 && e.position.y < y0 + h)
            {
                if (view.beginParameterDrag (biasDrag, param::junctionBias))
                {
                    // The range must be stored before drag is called, since drag reads it from the
                    // drag state.
                    view.dragState().heldAxisRange = currentRange (p);
                    drag (view, e);   // the bias jumps to the press
                }
                return;
            }
            const auto scene = sceneArea (b);
            // The left half sends command 65 and the right half 64; a press exactly on the centre
            // line counts as right.
            if (scene.contains (e.position))
                view.postRoomCommand (e.position.x < scene.getCentreX() ? 65 : 64);
        }

        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            if (incoming.room != Room::index)
                return;
            auto& trace = view.panelMemory<Memory>().trace;
            // The shown model is still the previous one here, which is what lets the two times be
            // compared.
            const auto& old = view.shownModel();
            const auto& room = incoming.section<Room>();
            const double previousTime = old.section<Room>().state.time;
            // The room is compared first because a time left from before another room was shown
            // says nothing about continuity. A step back in time would break the trace's rising
            // order, on which the time plot relies.
            if (old.room != Room::index || room.state.time < previousTime)
                trace.clear();
            // The empty test lets the first sample in after a clear even if the time is unchanged.
            // Otherwise an unchanged time adds nothing, so repeated copies of one state do not
            // fill the ring with duplicates. The voltage stored here is the state's rate, the same
            // quantity that readoutValues scales to the junction voltage.
            if (trace.empty() || room.state.time != previousTime)
                trace.append ({ room.state.time, (float) room.state.rate, (float) room.view.totalCurrent, (float) room.view.biasCurrent,
                                (float) room.state.filteredVoltage, ! room.parameters.sweep || room.state.sweepPhase < 0.5 });
        }

        const char* tooltip (const LabModel&)
        {
            return "Click either side of the phase landscape to pulse the current. Drag the voltage gate, or drag the I-V plot in manual mode.";
        }

        // The names belong to the two parameters that press can start dragging.
        constexpr const char* parameterIds[] { "junctionGate", "junctionBias" };

        // The inner area of the landscape: phases across, potentials up.
        struct Landscape
        {
            float x0, J, xc, yt, K, yc;
            explicit Landscape (juce::Rectangle<float> scene) noexcept
                : x0 (scene.getX() + 14.0f), J (juce::jmax (scene.getWidth() - 28.0f, 0.0f)), xc (x0 + J / 2.0f), yt (scene.getY() + 22.0f),
                  K (juce::jmax (scene.getHeight() - 44.0f, 0.0f)), yc (yt + K / 2.0f)
            {
            }
            // Phase zero is in the middle and plus or minus 3 pi at the edges: with J = 300, a
            // phase of pi lies 50 px right of xc.
            float x (double phi) const noexcept { return xc + (float) (phi / (3.0 * std::numbers::pi)) * J / 2.0f; }
        };

        // The order must match readoutValues and the colours in paint, as the three are paired
        // only by position.
        constexpr const char* readoutCaptions[] { "MEASURED DC", "LOCKED STEP", "MICROWAVE FREQ.", "DC BIAS CURRENT", "EQUIVALENT C", "JUNCTION VOLTAGE" };

        // The card's rows, caption over value, and how they are drawn.
        juce::Rectangle<float> readoutColumn (juce::Rectangle<float> b)
        {
            const auto column = cardArea (b);
            return { column.getX() + 11.0f, column.getY() + 8.0f, juce::jmax (column.getWidth() - 22.0f, 0.0f), juce::jmax (column.getHeight() - 16.0f, 0.0f) };
        }

        ReadoutRowStyle readoutStyle (juce::Rectangle<float> rows)
        {
            // The height is split evenly by the number of captions. drawFixed and paint both take
            // their rows from here and from readoutColumn, which keeps each value under its
            // caption.
            const float rowHeight = rows.getHeight() / (float) std::size (readoutCaptions);
            return { .rowHeight = rowHeight, .captionHeight = juce::jmin (rowHeight, 14.0f), .valueHeight = 24.0f, .captionFontHeight = 9.0f,
                     .valueFontHeight = 15.0f };
        }

        // What does not move: the ground of the scene with its grid and captions, the card with its
        // captions, the plot's ground and zero line, and the texts that only the trace switch changes.
        void drawFixed (juce::Graphics& g, juce::Rectangle<float> b, int traceShown)
        {
            const float H = b.getHeight(), e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The heading block is at most 44 px high: the title takes up to 22 px and the
            // subtitle the rest, so a low panel shrinks the subtitle first.
            const float A = juce::jmax (H - 28.0f, 0.0f), G = juce::jmin (A, 44.0f), t = juce::jmin (G, 22.0f);
            drawFittedText (g, "JOSEPHSON JUNCTION", { b.getX() + 24.0f, b.getY() + 14.0f, e, t }, accent, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "A driven superconducting junction  /  Dissipative phase model", { b.getX() + 24.0f, b.getY() + 14.0f + t, e, G - t },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            const auto scene = sceneArea (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, scene, 10.0f);
            g.setColour (lavender.withAlpha (0.23f));
            g.drawRoundedRectangle (scene, 10.0f, 1.0f);
            {
                juce::Graphics::ScopedSaveState saved (g);
                // The clip stays 2 px inside the scene, so that grid lines do not run over the
                // border drawn just before.
                g.reduceClipRegion (scene.reduced (2.0f).getSmallestIntegerContainer());
                const Landscape L (scene);
                for (int i = -3; i <= 3; ++i)
                {
                    // The lines at plus and minus pi are stronger: without current, the potential
                    // -cos(phi) has its crests there, on both sides of the central well.
                    g.setColour (lavender.withAlpha (std::abs (i) == 1 ? 0.24f : 0.095f));
                    drawLineTightly (g, L.x (i * std::numbers::pi), L.yt, L.x (i * std::numbers::pi), L.yt + L.K, 1.0f);
                }
                const juce::Rectangle<float> captions { scene.getX() + 12.0f, scene.getY() + 7.0f, juce::jmax (scene.getWidth() - 24.0f, 0.0f),
                                                        juce::jmin (juce::jmax (scene.getHeight() - 14.0f, 0.0f), 15.0f) };
                drawFittedText (g, "PHASE POTENTIAL", captions, lavender, 9.0f, true, juce::Justification::centredLeft);
                drawFittedText (g, "U / E_J", captions, Colours::caption, 9.0f, false, juce::Justification::centredRight);
                for (int i = -2; i <= 2; ++i)
                {
                    // Five lines divide the height into quarters, with the stronger one at zero
                    // potential.
                    g.setColour (lavender.withAlpha (i == 0 ? 0.19f : 0.08f));
                    drawLineTightly (g, L.x0, L.yc - (float) i * L.K / 4.0f, L.x0 + L.J, L.yc - (float) i * L.K / 4.0f, 1.0f);
                }
                const juce::Rectangle<float> footer { scene.getX() + 12.0f, scene.getBottom() - 17.0f, juce::jmax (scene.getWidth() - 24.0f, 0.0f), 13.0f };
                drawFittedText (g, "Phase window follows current well", footer, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
            }

            g.setColour (card);
            fillRoundedRectangleTightly (g, cardArea (b), 9.0f);
            auto rows = readoutColumn (b);
            const auto style = readoutStyle (rows);
            // Only the captions are drawn here; paint goes through the same rows with empty
            // captions and the values.
            for (const auto* caption : readoutCaptions)
                drawReadoutRow (g, rows, caption, {}, {}, style);

            const auto plot = plotArea (b);
            const bool trace = traceShown != 0;
            const juce::Rectangle<float> heading { plot.getX(), plot.getY() - 18.0f, plot.getWidth(), 16.0f };
            drawFittedText (g, trace ? "CURRENT-VOLTAGE TRACE" : "VOLTAGE AND DRIVE", heading, Colours::caption, 9.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, trace ? "Bias I / I_c     Voltage V / (I_c R)" : "V / (I_c R)    I / I_c", heading, accent, 9.0f, false,
                            juce::Justification::centredRight);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, plot, 9.0f);
            // Only the frame and the zero line are used, and neither depends on the ranges, so any
            // non-zero range would do.
            const auto scale = plotScale (plot, 1.0f, 1.0f);
            g.setColour (Colours::caption.withAlpha (0.24f));
            drawLineTightly (g, scale.O, scale.P, scale.O + scale.S, scale.P, 1.0f);

            drawFittedText (g, trace ? "Teal rising bias   /   Amber falling bias" : "Teal voltage   /   Amber drive   /   Drag the voltage gate",
                            { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 14.0f }, Colours::caption, 9.5f, false, juce::Justification::centredLeft);
        }

        void drawScene (juce::Graphics& g, juce::Rectangle<float> scene, const RoomSection<Room>& room)
        {
            const auto& s = room.state;
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (scene.reduced (2.0f).getSmallestIntegerContainer());
            const Landscape L (scene);
            const double I = room.view.totalCurrent;
            // The potential cannot exceed 1 + 3 pi |I| within the window, so this scale keeps the
            // whole curve inside with some margin. For I = 0.5 the scale is about 6.03, while the
            // highest point, at -3 pi, is about 5.71. The floor of 1.55 takes over near zero
            // current.
            const float M = juce::jmax ((float) std::abs (I) * 3.0f * pi + 1.32f, 1.55f);
            const auto xOf = [&] (double phi) { return L.x (phi); };
            const auto yOf = [&] (double u) { return L.yc - (float) u / M * L.K / 2.0f; };
            const auto potential = [I] (double phi) { return -std::cos (phi) - I * phi; };

            // 241 points give steps of pi / 40, or 80 per well, with both ends of the window
            // included.
            strokePolyline (g, 241, [&] (int k)
            {
                const double phi = (k / 120.0 - 1.0) * 3.0 * std::numbers::pi;
                return juce::Point<float> { xOf (phi), yOf (potential (phi)) };
            }, GlowStroke { lavender });

            // A lock takes precedence over the direction; a rate of exactly zero outside a lock
            // counts as forward.
            const auto particle = s.locked ? accent : (s.rate >= 0.0 ? amber : lavender);
            // The particle goes through the same two mappings as the curve, so it always sits on
            // it, whatever the tilt. The phase is not wrapped here.
            const juce::Point<float> at { xOf (s.phase), yOf (potential (s.phase)) };
            g.setColour (particle.withAlpha (0.13f));
            fillEllipseTightly (g, centredSquare (at, 20.0f));
            drawGlowDot (g, at, particle, 6.0f);
            g.setColour (particle.withAlpha (0.71f));
            drawEllipseTightly (g, centredSquare (at, 10.0f), 1.0f);

            // The same rectangle as the fixed footer: that text is aligned left and this count
            // right.
            const juce::Rectangle<float> footer { scene.getX() + 12.0f, scene.getBottom() - 17.0f, juce::jmax (scene.getWidth() - 24.0f, 0.0f), 13.0f };
            drawFittedText (g, juce::String (s.winding) + " net turns", footer, particle, 9.0f, true, juce::Justification::centredRight);
        }

        void drawPlot (juce::Graphics& g, juce::Rectangle<float> plot, const RoomSection<Room>& room, const Memory* memory, float U)
        {
            const auto& p = room.parameters;
            const auto& s = room.state;
            const auto scale = plotScale (plot, U, currentRange (p));
            g.setColour (lavender.withAlpha (0.48f));
            // The gate is drawn at both signs because the voltage can have either sign.
            for (const double level : { p.gate, -p.gate })
                drawLineTightly (g, scale.O, scale.y (level), scale.O + scale.S, scale.y (level), 1.0f);
            fillRoundedRectangleTightly (g, { scale.O + scale.S - 4.0f, scale.y (p.gate) - 4.5f, 8.0f, 9.0f }, 2.0f);

            if (p.display && p.rf > 0.0)
            {
                const float dashes[] { 4.0f, 5.0f };
                g.setColour (accent.withAlpha (0.25f));
                // Zero is left out because the fixed zero line is already there.
                for (const int n : { -3, -2, -1, 1, 2, 3 })
                {
                    // These are the voltages of the locked steps, n times the drive frequency in
                    // reduced units. With a frequency of 0.6 and a range of 1.4, steps 1 and 2 at
                    // 0.6 and 1.2 are drawn, while step 3 at 1.8 is skipped. The test is needed
                    // because the plot's clip is set only further down.
                    const float y = scale.y (n * p.frequency);
                    if (y >= scale.T && y <= scale.T + scale.R)
                        drawDashedLineTightly (g, { scale.O, y, scale.O + scale.S, y }, dashes, 2, 1.0f);
                }
            }

            // A slow sweep puts many samples on one pixel: a point closer than half a pixel to the
            // last one drawn adds nothing to the stroke but its cost.
            struct Trail
            {
                juce::Path path;
                juce::Point<float> last;
                void start (juce::Point<float> at) { path.startNewSubPath (last = at); }
                void to (juce::Point<float> at)
                {
                    // 0.25 is half a pixel squared. The distance is measured from the last point
                    // kept, not the last sample, so many tiny moves add up and are drawn in the
                    // end.
                    if (at.getDistanceSquaredFrom (last) >= 0.25f)
                        path.lineTo (last = at);
                }
            } first, second;   // rising or voltage; falling or drive
            if (memory != nullptr)
            {
                // The current-voltage trace covers at least one full sweep period, so both
                // branches can appear even when the trace span is shorter.
                const double span = p.display ? juce::jmax (p.sweepPeriod, p.traceSpan) : p.traceSpan;
                // The window never starts before time zero. With a span of 10, time 4 gives a
                // start of 0 and the time plot fills from the left; time 14 gives a start of 4 and
                // it scrolls.
                const double start = juce::jmax (s.time, span) - span;
                bool any = false, lastRising = true;
                memory->trace.forEach ([&] (const TraceSample& t) {
                    if (t.time < start)
                        return;
                    if (p.display)
                    {
                        const juce::Point<float> at { scale.x (t.biasCurrent), scale.y (t.filteredVoltage) };
                        // Rising and falling samples go to separate paths. Each change of
                        // direction starts a new subpath, because joining on would draw a straight
                        // line across from the end of that path's previous branch.
                        auto& trail = t.rising ? first : second;
                        if (any && lastRising == t.rising)
                            trail.to (at);
                        else
                            trail.start (at);
                        lastRising = t.rising;
                    }
                    else
                    {
                        // Voltage and drive share one vertical scale; voltageRange covers both in
                        // this mode.
                        const float x = scale.O + (float) ((t.time - start) / span) * scale.S;
                        if (any)
                        {
                            first.to ({ x, scale.y (t.voltage) });
                            second.to ({ x, scale.y (t.totalCurrent) });
                        }
                        else
                        {
                            first.start ({ x, scale.y (t.voltage) });
                            second.start ({ x, scale.y (t.totalCurrent) });
                        }
                    }
                    any = true;
                });
            }
            juce::Graphics::ScopedSaveState saved (g);
            // The clip is set only now, so the gate tab, which reaches past the inner frame, is
            // not cut by it. The accent stroke is drawn last and lies on top where the two cross.
            g.reduceClipRegion (plot.reduced (3.0f).getSmallestIntegerContainer());
            drawGlowStroke (g, second.path, amber);
            drawGlowStroke (g, first.path, accent);
            if (p.display)
                drawGlowDot (g, { scale.x (room.view.biasCurrent), scale.y (s.filteredVoltage) }, accent, 3.3f);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        // The card's width is 23.6 percent of the content, held between 138 and 185 px, and the
        // scene gets the rest less a 15 px gap. For a width of 848, e is 800, c is 185 and the
        // scene is 600 px wide.
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f), c = juce::jlimit (138.0f, 185.0f, 0.236f * e);
        // The 152 px kept free below the scene are two bands of 31 px and a plot of 90 px. Below a
        // height of 215 px the scene is empty and the plot starts to shrink.
        return { b.getX() + 24.0f, b.getY() + 63.0f, e - juce::jmin (e, c + 15.0f), juce::jmax (juce::jmax (b.getHeight() - 63.0f, 0.0f) - 152.0f, 0.0f) };
    }

    juce::Rectangle<float> cardArea (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        // The 39 px are the 15 px gap and the 24 px margin, so a width of 848 gives back the 185
        // px reserved in sceneArea.
        return { scene.getRight() + 15.0f, scene.getY(), juce::jmax (b.getRight() - scene.getRight() - 39.0f, 0.0f), scene.getHeight() };
    }

    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f), top = sceneArea (b).getBottom() + 31.0f;
        return { b.getX() + 24.0f, top, e, juce::jmax (juce::jmax (b.getBottom() - top, 0.0f) - 31.0f, 0.0f) };
    }

    float voltageRange (const LabModel& model, const Memory* memory) noexcept
    {
        const auto& room = model.section<Room>();
        const auto& p = room.parameters;
        // The gate always stays inside the plot with 15 percent to spare: a gate of 2 gives at
        // least 2.3. The floor of 1.4 keeps the scale from ever reaching zero.
        double U = juce::jmax (1.4, 1.15 * std::abs (p.gate));
        // Peaks get 8 percent of headroom. The current-voltage mode looks at every stored sample,
        // the time mode only at those within the trace span. Without a trace, the gate alone sets
        // the range.
        if (memory != nullptr)
            memory->trace.forEach ([&] (const TraceSample& t) {
                if (p.display)
                    U = juce::jmax (U, 1.08 * std::abs ((double) t.filteredVoltage));
                else if (room.state.time - t.time <= p.traceSpan)
                    U = juce::jmax (U, 1.08 * juce::jmax (std::abs ((double) t.voltage), std::abs ((double) t.totalCurrent)));
            });
        return (float) U;
    }

    float currentRange (const JunctionRoom::Parameters& p) noexcept
    {
        // The range holds the farthest bias the sweep can reach: a bias of 2 with a span of 1.5
        // gives 3.65. With the sweep off, a bias of 2.8, the drag's limit, gives 2.95 and so the
        // floor of 3, which means dragging does not rescale the axis.
        return (float) juce::jmax (std::abs (p.bias) + (p.sweep ? p.sweepSpan : 0.0) + 0.15, 3.0);
    }

    juce::String statusText (const JunctionRoom::State& s, const JunctionRoom::Parameters& p)
    {
        // A lock is reported even though the drive is on as well; the drive is named only while
        // nothing is locked.
        if (s.locked)
            return "PHASE LOCK   n = " + juce::String (s.lockedStep);
        return p.rf > 0.0 ? "MICROWAVE DRIVE" : "DC BIAS";
    }

    std::array<juce::String, 6> readoutValues (const RoomSection<JunctionRoom>& room)
    {
        const auto& p = room.parameters;
        const auto& s = room.state;
        // The model works in reduced units; these two factors turn them into volts and hertz for
        // the display.
        const double Vc = Room::characteristicVoltage (p), fc = Room::characteristicFrequency (p);
        const bool driven = p.rf > 0.0;
        // The measured voltage is the cycle average only with the drive on and more than one cycle
        // counted; until then the filtered value stands in. The capacitance follows from beta = 2
        // pi fc R C: beta = 1, fc = 100 GHz and R = 1 ohm give about 1.592 pF. The ampere text is
        // split in two because A is a hex digit and would otherwise be read as part of the escape
        // before it.
        return {
            microvolts (Vc * 1e6 * (driven && s.cycleCount > 1 ? room.view.averageVoltage : s.filteredVoltage)),
            s.locked ? juce::String (s.lockedStep) + "   /   " + microvolts (Vc * s.lockedStep * p.frequency * 1e6) : juce::String ("Scanning phase"),
            driven ? fixedNumber (fc * p.frequency / 1e9, 3) + " GHz" : juce::String ("Drive off"),
            fixedNumber (room.view.biasCurrent * p.ic, 3) + utf8 (" \xc2\xb5" "A"),
            fixedNumber (p.beta * 1e12 / (fc * 2.0 * std::numbers::pi * p.resistance), 3) + " pF",
            microvolts (Vc * s.rate * 1e6),
        };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto b = view.getLocalBounds().toFloat();
        const float H = b.getHeight(), e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto& s = room.state;
        const auto scene = sceneArea (b), plot = plotArea (b);
        // The frame comes first, as it holds the grounds that everything below is drawn over. The
        // last value tells drawFixed which set of plot texts to use.
        view.drawFrame (g, { glowInner, glowOuter, scene.getCentre(), b.getBottomRight(), lavender.withAlpha (0.25f), 0.5f, &drawFixed, p.display ? 1 : 0 });

        const float A = juce::jmax (H - 28.0f, 0.0f);
        drawFittedText (g, statusText (s, p), { b.getX() + 24.0f, b.getY() + 14.0f, e, juce::jmin (A, 20.0f) }, s.locked ? accent : lavender, 9.0f, true,
                        juce::Justification::centredRight);

        drawScene (g, scene, room);

        auto rows = readoutColumn (b);
        const auto style = readoutStyle (rows);
        const auto values = readoutValues (room);
        // One colour per readout, in the order of readoutValues; a new readout needs an entry here
        // too, or the loop reads past the end.
        const juce::Colour colours[] { accent, lavender, amber, amber, lavender, accent };
        for (size_t i = 0; i < values.size(); ++i)
            drawReadoutRow (g, rows, {}, values[i], colours[i], style);

        const auto* memory = traceOf (view);
        // press calls voltageRange with the same model and trace, so the tab is drawn where a
        // press looks for it.
        drawPlot (g, plot, room, memory, voltageRange (view.shownModel(), memory));

        // The time shares the bottom line with the fixed legend, which is aligned left.
        drawFittedText (g, "t " + fixedNumber (s.time, 2), { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 14.0f }, lavender, 9.5f, true,
                        juce::Justification::centredRight);
    }
} // namespace junction_panel

// The two drag ids are adjacent, so the range from first to last covers exactly the drags that
// press starts. The functions without a header declaration are reached only through this row.
const PanelRow junctionPanel {
    .room = JunctionRoom::index,
    .paint = &junction_panel::paint,
    .press = &junction_panel::press,
    .firstDragId = junction_panel::gateDrag,
    .lastDragId = junction_panel::biasDrag,
    .drag = &junction_panel::drag,
    .recordBeforeCopy = &junction_panel::recordBeforeCopy,
    .tooltip = &junction_panel::tooltip,
    .parameterIds = junction_panel::parameterIds,
};
} // namespace kinetara
