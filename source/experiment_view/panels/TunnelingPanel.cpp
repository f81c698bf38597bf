/*
 * Draws the tunnelling room and turns mouse input on it into parameter changes and one room
 * command. New parameters reach record(), which brings the cached TunnelingCurves up to date;
 * paint() then only reads that cache together with the shown model, so no equation is solved while
 * drawing. A press is sorted by place into spectrum, source or barrier handle, and a handle stores
 * its start value, grab point and scale in the view's drag state for drag() to use. Painting and
 * hit testing repeat the same layout fractions, so a change to one has to be made in the other.
 * The PanelRow at the end is how the view reaches these functions.
 */
#include "experiment_view/panels/TunnelingPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace tunneling_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = TunnelingRoom;

        const juce::Colour accent { 0xffbba9ff };
        const juce::Colour transmission { 0xff80f5e8 };
        const juce::Colour reflection { 0xffffbc8b };
        const juce::Colour ground { 0xff121122 };
        // How long an event's ring is shown; its growth and fading are both fractions of this
        // time.
        constexpr double flashMs = 660.0;

        // Top of the potential scale: 24 % above the larger of energy and barrier height, and at
        // least 0.6. With E = 1 and V = 2 it is 2.48; with both at 0.3 the floor of 0.6 applies.
        // It is never zero, so callers divide by it without a check.
        double energyTop (const Room::Parameters& p) noexcept
        {
            return std::max ({ 0.6, 1.24 * (double) p.E, 1.24 * (double) p.V });
        }

        // Columns run evenly from 0.02 at j = 0 to 3.00 at the last one. The same 0.02 and 2.98
        // appear in drag() and energyToX(), and all three must agree or the curve, the markers and
        // the pointer drift apart.
        double energyOfColumn (int j) noexcept { return 0.02 + 2.98 * j / (double) (TunnelingCurves::curvePoints - 1); }

        // The plotted height of a transmission, 0..1; in decibels down to -60.
        double plotted (double T, bool log) noexcept
        {
            // The inner floor of 1e-6 keeps log10 away from zero. On the logarithmic scale T = 1
            // gives 1, T = 0.001 is -30 dB and gives 0.5, and anything at or below 1e-6 gives 0.
            return log ? std::max (10.0 * std::log10 (std::max (T, 1e-6)), -60.0) / 60.0 + 1.0 : T;
        }

        // The energy follows the pointer's absolute place, while height and width move relative to
        // the values stored at the press, so a barrier does not jump when it is grabbed off its
        // exact edge.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& held = view.dragState();
            if (held.dragId == energyDrag)
            {
                const auto plot = spectrumArea (view.getLocalBounds().toFloat());
                // A plot without width would divide by zero, so the energy is then left as it is.
                // Outside the plot the fraction is clamped: the left end holds 0.02, the middle
                // 1.51 and the right end 3.00.
                if (plot.getWidth() > 0.0f)
                    view.writeHeld (0, 0.02f + 2.98f * juce::jlimit (0.0f, 1.0f, (e.position.x - plot.getX()) / plot.getWidth()));
                return;
            }
            // Height is read from vertical motion and width from horizontal. The scale already
            // carries the sign: with a top of 2 and a scene 400 px high it is -2 / 112 per pixel,
            // so dragging 56 px up adds 1.
            const float moved = held.dragId == heightDrag ? e.position.y - held.dragGrab : e.position.x - held.dragGrab;
            view.writeHeld (0, moved * held.tunnelDragScale + held.dragStartValue);
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            if (spectrumArea (b).contains (e.position))
            {
                // drag() chooses its branch by the held id, so it is called only after the drag
                // was accepted; the call makes the energy jump to the press without waiting for a
                // movement.
                if (view.beginParameterDrag (energyDrag, param::tunnelEnergy))
                {
                    view.setMouseCursor (juce::MouseCursor::CrosshairCursor);
                    drag (view, e);
                }
                return;
            }
            const auto scene = sceneArea (b);
            // With no region solved, the last-region index further down would wrap around as a
            // size_t, so the press stops here. This also holds back the source until the first
            // solution exists.
            const auto& solution = view.histories().tunneling.solution;
            if (! scene.contains (e.position) || solution.regionCount < 1)
                return;
            const float x = scene.getX(), w = scene.getWidth(), h = scene.getHeight();
            // The source takes the left 10.5 % of the scene, about -4.4 to -3.48 nm, around the
            // dot drawn at -4 nm. It is tested before the barrier handles and wins where they
            // overlap.
            if (e.position.x < x + 0.105f * w)
            {
                view.postRoomCommand (0);
                return;
            }
            const auto& p = view.shownModel().section<Room>().parameters;
            // Pixels per nm, the same scale as nmToX(). It cannot be zero, because a rectangle
            // without width contains no point and the press would have ended above.
            const double k = w / 8.8;
            const double xu = (e.position.x - (x + w / 2.0f)) / k;
            // The right edge of the last region serves as the half width of the whole structure:
            // the tests below compare it with the distance from the centre, which counts on the
            // barriers lying symmetrically about zero.
            const double a = solution.regions[(size_t) solution.regionCount - 1].right;
            const double Emax = energyTop (p);
            // Screen height of the barrier's top. It repeats level() in paintScene() with its 0.91
            // baseline and 0.28 span; if they differ, the grab zone no longer lies on the drawn
            // edge.
            const double yb = scene.getY() + h * (0.91 - 0.28 * p.V / Emax);
            // Over the barrier material only: the gap between two barriers has no top to take hold
            // of.
            const bool inside = std::abs (xu) <= a && ! (p.doubleBarrier && std::abs (xu) < p.gap / 2.0);
            // Begins a drag and then notes what drag() needs to work relative to the press. A
            // refused drag returns first and leaves the stored values alone.
            const auto hold = [&] (std::int32_t id, LayoutParameter parameter, float start, float grab, double scale)
            {
                if (! view.beginParameterDrag (id, parameter))
                    return;
                auto& held = view.dragState();
                held.dragStartValue = start;
                held.dragGrab = grab;
                held.tunnelDragScale = (float) scale;
            };
            // The edge is tested before the top, so a corner drags the width. Outward motion
            // widens on either side. A single barrier grows on both sides of the centre, hence the
            // factor 2: at 100 px per nm, 10 px outward adds 0.2 nm, but 0.1 nm to each of two
            // barriers, whose gap stays.
            if (std::abs (std::abs (xu) - a) * k < 11.0 && e.position.y >= yb - 8.0)
                hold (widthDrag, param::tunnelWidth, p.width, e.position.x, (xu >= 0.0 ? 1.0 : -1.0) * (p.doubleBarrier ? 1.0 : 2.0) / k);
            else if (inside && std::abs (e.position.y - yb) < 12.0)
                hold (heightDrag, param::tunnelHeight, p.V, e.position.y, -Emax / (0.28 * h));
        }

        // Takes the parameters from the shown model, so it has to run once the new model has been
        // copied there, as its place in the panel row says.
        void record (ExperimentView& view)
        {
            updateCurves (view.histories().tunneling, view.shownModel().section<Room>().parameters);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the top of a barrier to set its height, or its outer edge to set its width. Pick an incident energy from the lower plot. Click the source to inject a particle.";
        }

        constexpr const char* parameterIds[] { "tunnelEnergy", "tunnelHeight", "tunnelWidth" };

        // Does not clamp: an energy above 3.00 lands right of the plot. E = 1 lies at 0.98 / 2.98,
        // about a third of the width.
        float energyToX (juce::Rectangle<float> plot, double E) noexcept
        {
            return plot.getX() + (float) ((E - 0.02) / 2.98) * plot.getWidth();
        }

        // Draws only the two numbers; their captions come from paintFixed(), which repeats this
        // column arithmetic. Change both together, or the numbers no longer stand under their
        // headings.
        void paintHeader (juce::Graphics& g, juce::Rectangle<float> b, const Room::Solution& s)
        {
            const float left = b.getX() + 21.0f, top = b.getY() + 16.0f;
            const float W = juce::jmax (b.getWidth() - 42.0f, 0.0f), L = juce::jmax (b.getHeight() - 32.0f, 0.0f);
            // The two columns share 36 % of the width, at most 238 px. At 238 the first is about
            // 117 px wide and the second starts near 124, which leaves the 7 px between them.
            const float r = juce::jmin (L, 18.0f), o = std::min ({ W, 0.36f * W, 238.0f });
            const float bx = left + W - o, first = juce::jmax (0.52f * o - 7.0f, 0.0f);
            const auto column = [&] (float cx, float width, double value)
            {
                drawFittedText (g, fixedNumber (100.0 * value, 2) + "%", { cx, top + r, width, juce::jmin (L - r, 30.0f) }, Colours::ink,
                                21.0f, true, juce::Justification::centredRight);
            };
            column (bx, first, s.T);
            column (bx + 0.52f * o, 0.48f * o, s.R);
        }

        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // grounds of the scene and of the spectrum with the spectrum's axes, and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // Nothing here may depend on the parameters or the state, since a kept picture would
            // go on showing the old value.
            const float left = b.getX() + 21.0f, top = b.getY() + 16.0f;
            const float W = juce::jmax (b.getWidth() - 42.0f, 0.0f), L = juce::jmax (b.getHeight() - 32.0f, 0.0f);
            const float r = juce::jmin (L, 18.0f), o = std::min ({ W, 0.36f * W, 238.0f });
            drawFittedText (g, "QUANTUM MECHANICS", { left, top, W - o, r }, accent, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Quantum Tunneling", { left, top + r, W - o, juce::jmin (L - r, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            const float bx = left + W - o, first = juce::jmax (0.52f * o - 7.0f, 0.0f);
            drawFittedText (g, "TRANSMISSION", { bx, top, first, r }, transmission, 10.5f, true, juce::Justification::centredRight);
            drawFittedText (g, "REFLECTION", { bx + 0.52f * o, top, 0.48f * o, r }, reflection, 10.5f, true, juce::Justification::centredRight);

            const auto plot = spectrumArea (b);
            for (const auto& area : { sceneArea (b), plot })
            {
                g.setColour (ground.withAlpha (0.7f));
                fillRoundedRectangleTightly (g, area, 9.0f);
                g.setColour (accent.withAlpha (0.21f));
                g.drawRoundedRectangle (area, 9.0f, 1.0f);
            }
            const float O = plot.getX(), P = plot.getY(), N = plot.getWidth(), Q = plot.getHeight();
            g.setColour (accent.withAlpha (0.22f));
            // Half height is T = 0.5 on the linear scale and -30 dB on the logarithmic one,
            // because yOf() insets the curve by 6 px at both ends. One line therefore serves both
            // scales and can stay in the fixed picture.
            drawLineTightly (g, O + 6.0f, P + Q / 2.0f, O + N - 6.0f, P + Q / 2.0f, 1.0f);
            for (const double E : { 1.0, 2.0 })
            {
                const float x = energyToX (plot, E);
                drawLineTightly (g, x, P + 5.0f, x, P + Q - 5.0f, 1.0f);
            }

            const float z = juce::jmin (L, 20.0f);
            drawFittedText (g, "Click the source to inject  /  Drag a barrier  /  Pick energy on the spectrum",
                            { b.getX() + 22.0f, b.getY() + 16.0f + L - z, juce::jmax (b.getWidth() - 44.0f, 0.0f), z }, Colours::caption, 11.0f,
                            false, juce::Justification::centredLeft);
        }

        // Layers go from back to front: barriers, energy line, labels, wave, particles, event
        // rings. Wave and barriers share the horizontal scale but not the vertical one, as the
        // wave has its own zero line.
        void paintScene (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> scene, const RoomSection<Room>& room,
                         const TunnelingCurves& curves, double nowMs)
        {
            const auto& p = room.parameters;
            const auto& s = curves.solution;
            const float left = scene.getX(), top = scene.getY(), width = scene.getWidth(), height = scene.getHeight();
            const float right = scene.getRight();
            const double Vmax = energyTop (p);
            const float y0 = top + 0.91f * height;
            const auto level = [&] (double U) { return y0 - (float) (U / Vmax) * 0.28f * height; };

            for (int j = 0; j < s.regionCount; ++j)
            {
                const auto& region = s.regions[(size_t) j];
                // The gap and other stretches without potential have no block to draw. Written as
                // a negation, the test also skips a value that is not a number.
                if (! (region.potential > 0.0))
                    continue;
                const float x1 = nmToX (scene, region.left), x2 = nmToX (scene, region.right), yt = level (region.potential);
                // A faint column carries the barrier's extent up through the wave, so one can see
                // where the wave decays. The solid block over it shows the height; in a very low
                // scene the column shrinks to nothing.
                g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.025f), 0.0f, top + 27.0f, accent.withAlpha (0.17f), 0.0f, y0, false));
                g.fillRect (juce::Rectangle<float> { x1, top + 27.0f, x2 - x1, juce::jmax (y0 - top - 27.0f, 0.0f) });
                const juce::Rectangle<float> block { x1, yt, x2 - x1, juce::jmax (y0 - yt, 0.0f) };
                g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.53f), 0.0f, yt, accent.withAlpha (0.16f), 0.0f, y0, false));
                g.fillRect (block);
                g.setColour (accent.withAlpha (0.85f));
                g.drawRect (block, 1.1f);
                fillRoundedRectangleTightly (g, { (x1 + x2) / 2.0f - 8.0f, yt - 2.0f, 16.0f, 4.0f }, 1.6f);
            }

            const float yE = level (p.E);
            g.setColour (reflection.withAlpha (0.45f));
            drawLineTightly (g, left + 5.0f, yE, right - 5.0f, yE, 1.0f);
            drawFittedText (g, "E = " + fixedNumber (p.E, 3) + " eV", { right - 116.0f, yE - 19.0f, 112.0f, 16.0f }, reflection, 10.7f, true,
                            juce::Justification::centredRight);
            g.setColour (accent.withAlpha (0.28f));
            drawLineTightly (g, left + 5.0f, y0, right - 5.0f, y0, 1.0f);

            const float rowHeight = juce::jmin (juce::jmax (height - 12.0f, 0.0f), 19.0f);
            const float a = juce::jmin (juce::jmax (width - 24.0f, 0.0f), 172.0f);
            drawFittedText (g, juce::String::fromUTF8 ("|\xcf\x88|\xc2\xb2 probability density"), { left + 12.0f, top + 6.0f, a, rowHeight },
                            transmission, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, juce::String::fromUTF8 ("Re \xcf\x88"), { left + 12.0f + a, top + 6.0f, juce::jmax (width - 24.0f, 0.0f) - a, rowHeight },
                            accent, 11.0f, true, juce::Justification::centredLeft);

            if (s.regionCount > 0)
            {
                const float yw = top + 0.54f * height;
                // Starting at 1 means a weak wave is not blown up to full size, while a strong one
                // is scaled down to fit. With a peak density of 4 the peak takes 0.36 of the
                // height and a density of 1 takes 0.09.
                double Pmax = 1.0;
                for (const auto& psi : curves.wave)
                    Pmax = std::max (Pmax, std::norm (psi));
                const double Amax = std::sqrt (Pmax);
                // The real part is taken after turning the stored wave back by the phase: Re(psi *
                // exp(-i * phase)) = re * cos + im * sin. The motion thus needs no new solution,
                // and the density stays still because a turn does not change the modulus.
                const double c = std::cos ((double) room.state.phase), sn = std::sin ((double) room.state.phase);
                juce::Path density, real;
                for (int i = 0; i < TunnelingCurves::waveSamples; ++i)
                {
                    const auto psi = curves.wave[(size_t) i];
                    const float x = left + (float) i * width / (float) (TunnelingCurves::waveSamples - 1);
                    const juce::Point<float> d { x, yw - (float) (std::norm (psi) / Pmax) * 0.36f * height };
                    const juce::Point<float> re { x, yw - (float) (0.095 * height / Amax * (psi.real() * c + psi.imag() * sn)) };
                    if (i == 0)
                    {
                        density.startNewSubPath (d);
                        real.startNewSubPath (re);
                    }
                    else
                    {
                        density.lineTo (d);
                        real.lineTo (re);
                    }
                }
                // The fill is a copy closed along the zero line; the stroked outline stays open,
                // so no glow runs along the bottom.
                auto filled = density;
                filled.lineTo (right, yw);
                filled.lineTo (left, yw);
                filled.closeSubPath();
                g.setGradientFill (juce::ColourGradient (transmission.withAlpha (0.22f), 0.0f, top + 20.0f, transmission.withAlpha (0.015f), 0.0f, yw, false));
                fillPathTightly (g, filled);
                drawGlowStroke (g, density, transmission);
                g.setColour (accent.withAlpha (0.83f));
                strokePathTightly (g, real, juce::PathStrokeType (1.0f));
            }

            const float yl = top + 0.63f * height;
            drawGlowDot (g, { nmToX (scene, -4.0), yl }, accent, 4.0f);
            drawGlowDot (g, { nmToX (scene, 4.0), yl }, transmission, 4.0f);
            // A particle flies from the source at -4 nm to the first barrier's left edge. Its
            // flight value counts down: at the full flight time it is at -4, and halfway to an
            // edge at -1 it is at -2.5.
            const double a0 = s.regionCount > 0 ? s.regions[0].left : 0.0;
            for (const auto& particle : room.state.particles)
                if (particle.flight > 0.0f)
                    drawGlowDot (g, { nmToX (scene, (a0 + 4.0) * (1.0 - particle.flight / Room::flightTime) - 4.0), yl }, accent, 2.5f);

            for (const auto& entry : view.recentEvents().entries)
            {
                // Serial 0 marks an unused entry. Kinds outside this room's range are skipped
                // because the event list can hold others, and so are events that lie ahead of the
                // frame's time or have run out.
                const double age = nowMs - entry.receivedMs;
                if (entry.serial == 0 || entry.kind < kindNumber (Room::firstKind) || entry.kind > kindNumber (Room::lastKind) || age < 0.0
                    || age >= flashMs)
                    continue;
                const float f = (float) (age / flashMs);
                const auto colour = entry.kind == kindNumber (EventKind::tunnelReflect) ? reflection
                                  : entry.kind == kindNumber (EventKind::tunnelSource)  ? accent
                                                                                        : transmission;
                g.setColour (colour.withAlpha (0.85f * (1.0f - f)));
                drawEllipseTightly (g, centredSquare ({ nmToX (scene, entry.x), yl }, 24.0f * f + 4.0f), 1.5f);
            }
        }

        void paintPlot (juce::Graphics& g, juce::Rectangle<float> plot, const RoomSection<Room>& room, const TunnelingCurves& curves)
        {
            const auto& p = room.parameters;
            const auto& st = room.state;
            const float O = plot.getX(), P = plot.getY(), N = plot.getWidth(), Q = plot.getHeight();
            drawFittedText (g, p.log ? "TRANSMISSION (dB) VS ENERGY" : "TRANSMISSION VS ENERGY", { O, P - 22.0f, 0.39f * N, 18.0f }, transmission,
                            10.7f, true, juce::Justification::centredLeft);
            drawFittedText (g, "DETECTED  /  " + juce::String (st.tunnelled) + " tunnel   " + juce::String (st.above) + " above   "
                                   + juce::String (st.reflected) + " reflect",
                            { O + 0.39f * N, P - 22.0f, 0.61f * N, 18.0f }, Colours::caption, 10.4f, true, juce::Justification::centredRight);
            const auto xOf = [&] (double E) { return energyToX (plot, E); };
            // Leaves 6 px free above and below, so full and zero transmission do not touch the
            // plot's border.
            const auto yOf = [&] (double T) { return P + Q - 6.0f - (Q - 12.0f) * (float) plotted (T, p.log); };

            if (p.V > 0.02f)
            {
                g.setColour (reflection.withAlpha (0.27f));
                drawLineTightly (g, xOf (p.V), P + 3.0f, xOf (p.V), P + Q - 3.0f, 1.0f);
            }
            // Even spacing by index is right only because energyOfColumn() spaces its energies
            // evenly too.
            strokePolyline (g, TunnelingCurves::curvePoints, [&] (int j)
            {
                return juce::Point<float> { O + (float) j * N / (float) (TunnelingCurves::curvePoints - 1), yOf (curves.curve[(size_t) j]) };
            }, GlowStroke { transmission });
            g.setColour (transmission.withAlpha (0.45f));
            drawLineTightly (g, xOf (p.E), P, xOf (p.E), P + Q, 1.0f);
            // The dot takes T from the solution at the exact energy, not from the curve. At a
            // resonance narrower than one column it can therefore stand off the line.
            drawGlowDot (g, { xOf (p.E), yOf (curves.solution.T) }, Colours::ink, 4.4f);
        }
    } // namespace

    // The scene ends at 65 % of the height when the bounds start at zero, as the view's local
    // bounds do. A 900 by 700 view gives top 99, height 356 and width 856; when the height is too
    // small the scene is empty, not negative.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float top = juce::jmin (b.getY() + 99.0f, 0.65f * b.getHeight());
        return { b.getX() + 22.0f, top, juce::jmax (b.getWidth() - 44.0f, 0.0f), juce::jmax (0.65f * b.getHeight() - (b.getY() + 99.0f), 0.0f) };
    }

    // Keeps 36 px under the scene for the plot's captions and 48 px at the bottom for the hint. In
    // a view 700 px high the plot runs from 491 to 652.
    juce::Rectangle<float> spectrumArea (juce::Rectangle<float> b) noexcept
    {
        const float below = sceneArea (b).getBottom() + 36.0f, g = b.getY() + b.getHeight() - 48.0f;
        return { b.getX() + 22.0f, juce::jmin (g, below), juce::jmax (b.getWidth() - 44.0f, 0.0f), juce::jmax (g - below, 0.0f) };
    }

    float nmToX (juce::Rectangle<float> scene, double nm) noexcept
    {
        return scene.getCentreX() + (float) nm * scene.getWidth() / 8.8f;
    }

    double xToNm (juce::Rectangle<float> scene, float x) noexcept
    {
        return scene.getWidth() > 0.0f ? (double) (x - scene.getCentreX()) * 8.8 / scene.getWidth() : 0.0;
    }

    void updateCurves (TunnelingCurves& curves, const TunnelingRoom::Parameters& p)
    {
        const auto& key = curves.key;
        // A region count of zero means nothing has been solved yet. The fields are compared
        // exactly, as the key is a plain copy of the last parameters. The logarithmic switch is
        // missing on purpose of cost: it acts only when the curve is drawn.
        const bool shape = curves.solution.regionCount == 0 || p.V != key.V || p.width != key.width || p.gap != key.gap || p.m != key.m
                        || p.doubleBarrier != key.doubleBarrier;
        // Each column solves at its own energy, so the set energy does not matter here, and
        // dragging it costs one solution, not a whole curve.
        if (shape)
            for (int j = 0; j < TunnelingCurves::curvePoints; ++j)
                curves.curve[(size_t) j] = Room::solve (p, energyOfColumn (j)).T;
        else if (p.E == key.E)
        {
            curves.key = p;
            return;
        }
        curves.solution = Room::solve (p, p.E);
        // Samples run from -4.4 to 4.4 nm, the full width of the scene, and paintScene() spreads
        // them evenly over it without storing positions.
        for (int i = 0; i < TunnelingCurves::waveSamples; ++i)
            curves.wave[(size_t) i] = Room::waveAt (curves.solution, (2.0 * i / (TunnelingCurves::waveSamples - 1) - 1.0) * 4.4);
        curves.key = p;
    }

    // The frame goes first because the rest is drawn on top of it. The curves are shown as
    // record() left them.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& curves = view.histories().tunneling;
        const auto b = view.getLocalBounds().toFloat();
        const auto scene = sceneArea (b), plot = spectrumArea (b);
        view.drawFrame (g, { juce::Colour (0xff30334e), ground, scene.getCentre(), b.getTopRight(), accent.withAlpha (0.24f), 0.6f, &paintFixed });
        paintHeader (g, b, curves.solution);
        paintScene (g, view, scene, room, curves, nowMs);
        paintPlot (g, plot, room, curves);
    }
} // namespace tunneling_panel

// The view gets a first and a last drag id, so the panel's ids have to stay consecutive: 19, 20
// and 21, with the height in the middle.
const PanelRow tunnelingPanel {
    .room = TunnelingRoom::index,
    .paint = &tunneling_panel::paint,
    .press = &tunneling_panel::press,
    .firstDragId = tunneling_panel::energyDrag,
    .lastDragId = tunneling_panel::widthDrag,
    .drag = &tunneling_panel::drag,
    .recordAfterCopy = &tunneling_panel::record,
    .tooltip = &tunneling_panel::tooltip,
    .parameterIds = tunneling_panel::parameterIds,
};
} // namespace kinetara
