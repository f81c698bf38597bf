/*
 * Draws and handles the spin echo room: a rotating-frame scene, a readout card with a detuning
 * scale, and a plot of magnetisation against time. The echoPanel row at the end hands these
 * functions to the view. Before each new model replaces the shown one, recordBeforeCopy adds a
 * point to a history kept in the view's panel memory, and paint later plots it over the current
 * time window. Painting, pressing and dragging take their geometry from the same area and tab
 * functions, so a layout change there moves the drawing and its hit targets together. Presses
 * start a parameter drag or post a room command; the model itself is only read here.
 */
#include "experiment_view/panels/EchoPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace echo_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = EchoRoom;

        // Amber marks what can be dragged (gate, interval, detuning), teal the transverse signal
        // and its echoes, lavender the longitudinal curve. The spin packets blend from slowBlue to
        // amber.
        const juce::Colour teal (0xff79efdb), lavender (0xffc4affa), amber (0xfff6b593), slowBlue (0xff7bbfff), ground (0xff151728),
            deep (0xff0b1220), lines (0xff394367), discGlow (0xff253857), frameGlow (0xff293048), frameBase (0xff13121f);

        // Painting has only a const view, so it looks the memory up and may get null; drawPlot
        // then leaves the curves out.
        const Memory* historyOf (const ExperimentView& view) noexcept { return view.findPanelMemory<Memory>(); }

        // The plot's inner frame.
        struct Inner
        {
            // S is initialised from T and R, and members initialise in declaration order, so it
            // has to stay after them. S is the bottom edge, where a value of 0 lies; T is the top,
            // where 1 lies.
            float x, P, T, R, S;
            explicit Inner (juce::Rectangle<float> plot) noexcept
                : x (plot.getX() + 16.0f), P (juce::jmax (plot.getWidth() - 32.0f, 0.0f)), T (plot.getY() + 11.0f),
                  R (juce::jmax (plot.getHeight() - 22.0f, 0.0f)), S (T + R)
            {
            }
            // Maps a time in seconds to a pixel without clamping, so callers test the window
            // first. With P = 400 and a window of 0 to 0.4 s, t = 0.1 lands 100 pixels right of x.
            // The divisor cannot be zero for windows from timeWindow, which are at least 0.32 s
            // wide.
            float xOf (double t, TimeWindow w) const noexcept { return x + (float) ((t - w.t0) / (w.t1 - w.t0)) * P; }
        };

        // Seconds the plot covers for n pulses spaced by tau. The last marker sits at 2n tau, so
        // 1.9 tau remains after it. One pulse at 0.1 s gives 3.9 * 0.1 = 0.39 s; at 0.05 s the
        // product is 0.195 and the 0.32 s floor applies.
        double span (int n, double tau) noexcept { return juce::jmax ((2.0 * n + 1.9) * tau, 0.32); }

        // Turns the pointer position into a value for the parameter that press took hold of, using
        // the inverse of the mapping that draws each handle. The size checks keep a collapsed plot
        // or scale from causing a division by zero.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto id = view.dragState().dragId;
            if (id == gateDrag)
            {
                const auto plot = plotArea (b);
                const float h = juce::jmax (0.0f, plot.getHeight() - 22.0f);
                // Inverse of gateTab: height above the plot's inner bottom as a fraction of its
                // inner height. With h = 83, a pointer 41.5 pixels above the bottom writes 0.5.
                // The 11 and 22 pixel insets must match those in Inner.
                if (h > 0.0f)
                    view.writeHeld (0, juce::jlimit (0.04f, 0.94f, ((plot.getY() + 11.0f) + h - e.position.y) / h));
            }
            else if (id == intervalDrag)
            {
                const auto plot = plotArea (b);
                const float w = juce::jmax (0.0f, plot.getWidth() - 32.0f);
                // The window from the moment of the press is used, not the current one. Outside a
                // run the window's width follows the interval itself, so reading it live would
                // rescale the axis under the pointer with each value written.
                const auto& held = view.dragState().heldTimeWindow;
                // The window is in seconds and the parameter is written in milliseconds, hence the
                // factor of 1000. With a held window of 0 to 0.39 s over 390 pixels, a pointer 100
                // pixels in gives 0.1 s and writes 100.
                if (w > 0.0f)
                    view.writeHeld (0, (float) juce::jlimit (18.0, 420.0, (held[0] + (e.position.x - (plot.getX() + 16.0f)) / w * (held[1] - held[0])) * 1000.0));
            }
            else if (id == detuningDrag)
            {
                const auto strip = detuningScale (b);
                // The centre of the scale is zero and its full width spans 70 Hz. On a strip 140
                // pixels wide, 35 pixels right of centre writes 17.5.
                if (strip.getWidth() > 0.0f)
                    view.writeHeld (0, juce::jlimit (-35.0f, 35.0f, (e.position.x - strip.getCentreX()) * 70.0f / strip.getWidth()));
            }
        }

        // Tests the targets from the smallest to the largest and stops at the first hit, so a
        // press on a handle does not also run the pulse program.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto scene = sceneArea (b);
            // The right button is handled first and always ends here, so it cannot start a drag
            // even when the left button is down too.
            if (e.mods.isRightButtonDown())
            {
                if (scene.contains (e.position))
                    view.postRoomCommand (Room::refocusCode);
                return;
            }
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& room = view.shownModel().section<Room>();
            if (e.position.getDistanceFrom (gateTab (b, room)) < 13.0f)
            {
                view.beginParameterDrag (gateDrag, param::echoGate);
                return;
            }
            // When the interval has no place in the plot, intervalTab returns a point far outside
            // the view, which this distance test cannot reach.
            if (e.position.getDistanceFrom (intervalTab (b, room)) < 13.0f)
            {
                if (view.beginParameterDrag (intervalDrag, param::echoInterval))
                {
                    // drag converts positions with this window, so it has to be stored before the
                    // first interval drag arrives.
                    const auto w = timeWindow (room);
                    view.dragState().heldTimeWindow = { w.t0, w.t1 };
                }
                return;
            }
            if (detuningScale (b).contains (e.position))
            {
                if (view.beginParameterDrag (detuningDrag, param::echoOffset))
                    drag (view, e);   // the detuning jumps to the press
                return;
            }
            if (scene.contains (e.position))
                view.postRoomCommand (Room::programCode);
        }

        // Has to run while the view still holds the previous model, because both the decision to
        // clear and the decision to append compare the incoming state with the shown one.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            if (incoming.room != Room::index)
                return;
            auto& history = view.panelMemory<Memory>().history;
            const auto& old = view.shownModel();
            const auto& room = incoming.section<Room>();
            const auto& shown = room.view.shown;
            const auto& before = old.section<Room>().view;
            // A new run, another shown note, a return from another room or a clock that went
            // backwards each start a fresh trace. Without this, points of two runs would be joined
            // into one curve.
            if (old.room != Room::index || shown.runCounter != before.shown.runCounter || room.view.shownNote != before.shownNote
                || shown.time < before.shown.time)
                history.clear();
            // With pulses the window is fixed from 0 to the span, so later points would not be
            // visible and recording stops 0.01 s past its end. Without pulses the window slides
            // along with time, so recording goes on.
            const int n = pulseCount (room);
            if (n > 0 && shown.time > span (n, pulseInterval (room)) + 0.01)
                return;
            const float transverse = (float) Room::transverseMagnitude (shown.netMagnetisation);
            // Repeated copies of an unchanged state add no point. A changed transverse magnitude
            // at the same time does add one, which draws a sudden step as a vertical stroke. Both
            // sides are compared as float, the precision the history is given.
            if (history.empty() || shown.time != before.shown.time || transverse != (float) Room::transverseMagnitude (before.shown.netMagnetisation))
                history.append ({ shown.time, transverse, (float) shown.netMagnetisation.z });
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the spins to run the selected pulse program. Right-click to refocus manually. Drag the transverse gate, pulse "
                   "interval tab, or detuning scale.";
        }

        constexpr const char* parameterIds[] { "echoGate", "echoInterval", "echoOffset" };

        // What does not move: the headings, the scene's ground with its disc, rings, spokes and
        // captions, the card, and the plot's ground.
        void drawFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // Width between the two 24 pixel side margins, held at zero for a very narrow view.
            const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            drawFittedText (g, "SPIN ECHO", { b.getX() + 24.0f, b.getY() + 12.0f - 11.0f, e, 22.0f }, teal, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "PULSED MAGNETIC RESONANCE", { b.getX() + 24.0f, b.getY() + 12.0f - 11.0f, e, 22.0f }, lavender, 9.0f, true,
                            juce::Justification::centredRight);

            const auto scene = sceneArea (b);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, scene, 11.0f);
            const auto c = scene.getCentre();
            const float f = 0.391f * juce::jmin (scene.getWidth(), scene.getHeight());
            if (f > 0.0f)
            {
                // The radial gradient ends at a diagonal offset of (f, f), about 1.41 radii out,
                // so the rim reaches only some 71 % of the way to the dark colour.
                g.setGradientFill (juce::ColourGradient (discGlow, c, deep, c + juce::Point<float> (f, f), true));
                fillEllipseTightly (g, centredSquare (c, f));
            }
            g.setColour (lines.withAlpha (0.78f));
            for (const float r : { 0.25f, 0.5f, 0.75f })
                drawEllipseTightly (g, centredSquare (c, r * f), 0.7f);
            drawEllipseTightly (g, centredSquare (c, f), 1.1f);
            // Twelve spokes, 30 degrees apart, where every third lies on an axis and is drawn
            // stronger. The sine is negated because screen y grows downwards: k = 3 points
            // straight up, towards Q.
            for (int k = 0; k < 12; ++k)
            {
                const bool major = k % 3 == 0;
                const float a = (float) k * std::numbers::pi_v<float> / 6.0f;
                const juce::Point<float> u { std::cos (a), -std::sin (a) };
                g.setColour (lines.withAlpha (major ? 0.85f : 0.36f));
                drawLineTightly (g, { c, c + u * f }, major ? 0.85f : 0.55f);
                drawLineTightly (g, { c + u * f, c + u * (f + 4.0f) }, 0.95f);
            }
            const auto label = [&] (const char* text, juce::Point<float> at) {
                drawFittedText (g, text, { at.x - 9.5f, at.y - 7.0f, 19.0f, 14.0f }, Colours::caption, 9.0f, true, juce::Justification::centred);
            };
            label ("I", { c.x + f + 13.0f, c.y });
            label ("Q", { c.x, c.y - f - 13.0f });

            const juce::Rectangle<float> labels { scene.getX() + 11.0f, scene.getY() + 5.0f, juce::jmax (scene.getWidth() - 22.0f, 0.0f), 17.0f };
            drawFittedText (g, "ROTATING FRAME", labels, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            const juce::Rectangle<float> legend { labels.getX(), scene.getBottom() - 18.0f, labels.getWidth(), 14.0f };
            drawFittedText (g, "Blue / slow     Amber / fast     Teal / net", legend, Colours::caption, 9.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "65 SPIN PACKETS", legend, lavender, 8.0f, true, juce::Justification::centredRight);

            g.setColour (ground);
            fillRoundedRectangleTightly (g, cardArea (b), 10.0f);

            const auto strip = detuningScale (b);
            drawFittedText (g, "DETUNING", { strip.getX(), strip.getY() - 11.0f, strip.getWidth(), 13.0f }, Colours::caption, 9.0f, true,
                            juce::Justification::centredLeft);
            g.setColour (deep);
            // The bar is 5 pixels high and centred 11 pixels below the strip's top, the height at
            // which paint puts the detuning dot. Presses are accepted over the whole 22 pixel
            // strip.
            fillRoundedRectangleTightly (g, { strip.getX(), strip.getY() + 8.5f, strip.getWidth(), 5.0f }, 2.0f);

            const auto plot = plotArea (b);
            const juce::Rectangle<float> heading { plot.getX(), plot.getY() - 20.0f, plot.getWidth(), 15.0f };
            drawFittedText (g, "MAGNETIZATION VS. TIME", heading, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Teal transverse   /   Violet longitudinal", heading, lavender, 9.0f, false, juce::Justification::centredRight);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, plot, 9.0f);
            const Inner in (plot);
            g.setColour (lines.withAlpha (0.52f));
            for (const float v : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
                g.fillRect (juce::Rectangle<float> (in.x, in.S - v * in.R, in.P, 1.0f));
            // These lines cut the width into eighths whatever the time window is, so they do not
            // mark fixed times.
            for (int i = 1; i <= 7; ++i)
                g.fillRect (juce::Rectangle<float> (in.x + (float) i * in.P / 8.0f, in.T, 1.0f, in.R));

            drawFittedText (g, "Click spins to run   /   Right-click to refocus   /   Drag the gate or interval", { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 15.0f },
                            Colours::caption, 9.0f, false, juce::Justification::centredLeft);
        }

        void drawScene (juce::Graphics& g, juce::Rectangle<float> scene, const RoomSection<Room>& room)
        {
            const auto& shown = room.view.shown;
            const auto& weights = room.parameters.isochromats.weights;
            const auto c = scene.getCentre();
            const float f = 0.391f * juce::jmin (scene.getWidth(), scene.getHeight());
            // Looks down the z axis: x and y are scaled so that a length of 1 reaches the rim, y
            // is flipped for the screen, and z is dropped. A purely longitudinal vector therefore
            // falls on the centre.
            const auto tipOf = [&] (const Room::Vector& v) { return juce::Point<float> (c.x + f * (float) v.x, c.y - f * (float) v.y); };
            // Packet 32 is the middle of indices 0 to 64 and its weight divides the others below,
            // so nothing is drawn unless it is positive. Only 29 of the packets, every second one
            // from 4 to 60, get an arrow.
            if (weights[32] > 0.0)
                for (int i = 4; i <= 60; i += 2)
                {
                    const auto tip = tipOf (shown.magnetisations[(size_t) i]);
                    // An arrow shorter than 3 pixels would be smaller than its own head and has no
                    // readable direction.
                    if (tip.getDistanceFrom (c) < 3.0f)
                        continue;
                    // The index sets the colour, from blue at low to amber at high, and the
                    // relative weight sets the opacity. The middle packet gets 0.6 + 0.12 = 0.72;
                    // one with half its weight gets 0.42.
                    g.setColour (slowBlue.interpolatedWith (amber, (float) i / 64.0f).withAlpha ((float) (0.6 * weights[(size_t) i] / weights[32] + 0.12)));
                    g.drawArrow ({ c, tip }, 1.05f, 4.0f, 5.0f);
                }
            const auto net = tipOf (shown.netMagnetisation);
            const double transverse = Room::transverseMagnitude (shown.netMagnetisation);
            if (net.getDistanceFrom (c) >= 3.0f)
            {
                g.setColour (teal.withAlpha ((float) (0.62 * transverse + 0.23)));
                g.drawArrow ({ c, net }, 2.45f, 8.0f, 10.0f);
                drawGlowDot (g, net, teal, 4.1f);
            }
            drawGlowDot (g, c, lavender, 3.6f);

            // Same rectangle as the ROTATING FRAME heading in drawFixed. The heading is set left
            // and the status right, so they share one line.
            const juce::Rectangle<float> labels { scene.getX() + 11.0f, scene.getY() + 5.0f, juce::jmax (scene.getWidth() - 22.0f, 0.0f), 17.0f };
            drawFittedText (g, statusText (room), labels, teal, 9.0f, true, juce::Justification::centredRight);
        }

        void drawPlot (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<Room>& room, const Memory* memory)
        {
            const auto plot = plotArea (b);
            const Inner in (plot);
            const auto& p = room.parameters;
            const auto& shown = room.view.shown;
            const auto window = timeWindow (room);
            const float dashes[] { 4.0f, 5.0f };

            // The gate line, markers and tabs are drawn before the clip is set, because both tabs
            // reach past the plot's inner frame and would be cut off.
            const float gateY = in.S - (float) p.gate * in.R;
            g.setColour (amber.withAlpha (0.48f));
            drawDashedLineTightly (g, { in.x, gateY, in.x + in.P, gateY }, dashes, 2, 1.0f);
            fillRoundedRectangleTightly (g, centredSquare (gateTab (b, room), 5.5f), 2.0f);

            const int n = pulseCount (room);
            const double tau = pulseInterval (room);
            // Pulses fall on odd multiples of tau and their echoes on even ones. With n = 2 and
            // tau = 50 ms, amber lines stand at 50 and 150 ms and teal ones at 100 and 200 ms.
            // With no pulses the loop does not run.
            for (int i = 1; i <= 2 * n; ++i)
            {
                const double t = i * tau;
                if (t < window.t0 || t > window.t1)
                    continue;
                const float x = in.xOf (t, window);
                g.setColour ((i % 2 == 1 ? amber : teal).withAlpha (0.48f));
                drawDashedLineTightly (g, { x, in.T, x, in.S }, dashes, 2, 1.0f);
            }
            // A tab left of the plot is intervalTab's answer for having nothing to show.
            if (const auto tab = intervalTab (b, room); tab.x >= in.x)
            {
                g.setColour (amber);
                fillRoundedRectangleTightly (g, { tab.x - 5.0f, tab.y - 4.5f, 10.0f, 9.0f }, 2.0f);
            }

            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (juce::Rectangle<float> (in.x, in.T - 2.0f, in.P, in.R + 4.0f).getSmallestIntegerContainer());
            if (memory != nullptr)
            {
                const auto& history = memory->history;
                // Yields no point for samples outside the window, such as old ones that a sliding
                // window has passed.
                const auto plotted = [&] (int k, float y) -> std::optional<juce::Point<float>>
                {
                    const double time = history.fromOldest (k).time;
                    if (time < window.t0 || time > window.t1)
                        return std::nullopt;
                    return juce::Point<float> { in.xOf (time, window), y };
                };
                g.setColour (lavender.withAlpha (0.7f));
                // Longitudinal values run from -1 to 1, so zero lies at mid-height: with R = 83, a
                // value of -0.5 is drawn 20.75 pixels below the middle. The transverse curve runs
                // from 0 to 1 and starts at the bottom edge instead.
                strokePolyline (g, history.count, [&] (int k) { return plotted (k, in.T + in.R / 2.0f - in.R * history.fromOldest (k).longitudinal / 2.0f); },
                                juce::PathStrokeType (1.05f));
                strokePolyline (g, history.count, [&] (int k) { return plotted (k, in.S - in.R * history.fromOldest (k).transverse); }, GlowStroke { teal });
            }
            // The time and amplitude of the last echo are used only once an echo has been counted.
            if (shown.echoesDetected > 0 && shown.lastEchoTime >= window.t0 && shown.lastEchoTime <= window.t1)
                drawGlowDot (g, { in.xOf (shown.lastEchoTime, window), in.S - in.R * (float) shown.lastEchoAmplitude }, teal, 3.6f);
        }
    } // namespace

    // The other areas are derived from this one. The card column takes 35 % of the usable width,
    // held between 167 and 276 pixels, plus a 14 pixel gap: a view 648 wide has e = 600, a 210
    // pixel card and a scene of 376. The 169 pixels kept below hold the plot, its heading and the
    // footer.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f), c = juce::jlimit (167.0f, 276.0f, 0.35f * e);
        return { b.getX() + 24.0f, b.getY() + 62.0f, e - juce::jmin (e, c + 14.0f), juce::jmax (juce::jmax (b.getHeight() - 62.0f, 0.0f) - 169.0f, 0.0f) };
    }

    juce::Rectangle<float> cardArea (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        return { scene.getRight() + 14.0f, scene.getY(), juce::jmax (b.getRight() - scene.getRight() - 38.0f, 0.0f), scene.getHeight() };
    }

    // From a view height of 231 pixels upwards the plot is 105 high (169 - 33 - 31) and extra
    // height goes to the scene. Below that the scene is already at zero and the plot shrinks.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f), top = sceneArea (b).getBottom() + 33.0f;
        return { b.getX() + 24.0f, top, e, juce::jmax (juce::jmax (b.getBottom() - top, 0.0f) - 31.0f, 0.0f) };
    }

    // Lies inside the lower part of the card, 10 pixels in from its left edge. paint keeps the
    // readout rows short enough to stay clear of it.
    juce::Rectangle<float> detuningScale (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        return { scene.getRight() + 24.0f, scene.getBottom() - 40.0f, juce::jmax (b.getRight() - scene.getRight() - 59.0f, 0.0f), 22.0f };
    }

    // During a run the count comes from the run's own state, so changing the protocol or count
    // then does not shift the window or markers. Otherwise it previews the parameters; zero means
    // a protocol without pulses, which makes timeWindow slide.
    int pulseCount (const RoomSection<EchoRoom>& room) noexcept
    {
        const auto& shown = room.view.shown;
        if (shown.running != 0)
            return shown.refocusCount;
        const auto& p = room.parameters;
        return p.protocol == Room::echoTrain ? p.count : (p.protocol == Room::singleEcho ? 1 : 0);
    }

    // Follows the same rule as pulseCount. The two are used together, so both must take their
    // value from the run or both from the parameters.
    double pulseInterval (const RoomSection<EchoRoom>& room) noexcept
    {
        return room.view.shown.running != 0 ? room.view.shown.pulseInterval : room.parameters.interval;
    }

    // With pulses the window starts at 0 and shows the whole sequence. Without them it ends at the
    // current time once that exceeds the span: for a span of 0.32 s, a time of 0.5 s shows 0.18 to
    // 0.5 s.
    TimeWindow timeWindow (const RoomSection<EchoRoom>& room) noexcept
    {
        const int n = pulseCount (room);
        const double d = span (n, pulseInterval (room));
        const double t1 = n > 0 ? d : juce::jmax (room.view.shown.time, d);
        return { t1 - d, t1 };
    }

    juce::Point<float> gateTab (juce::Rectangle<float> b, const RoomSection<EchoRoom>& room) noexcept
    {
        const Inner in (plotArea (b));
        return { in.x, in.S - (float) room.parameters.gate * in.R };
    }

    // Uses the interval parameter even during a run, so the tab can move while the markers keep
    // the run's interval. If a run's window is 0 to 0.32 s and the parameter is 0.4 s, the tab has
    // no place and the point outside the view is returned.
    juce::Point<float> intervalTab (juce::Rectangle<float> b, const RoomSection<EchoRoom>& room) noexcept
    {
        const auto& p = room.parameters;
        const auto w = timeWindow (room);
        if ((p.protocol != Room::singleEcho && p.protocol != Room::echoTrain) || p.interval < w.t0 || p.interval > w.t1)
            return { -100.0f, -100.0f };
        const Inner in (plotArea (b));
        return { in.xOf (p.interval, w), in.T - 1.0f };
    }

    juce::String subtitle (const RoomSection<EchoRoom>& room)
    {
        if (room.view.soundingCount <= 0)
            return "Spin ensemble and quadrature receiver";
        juce::StringArray names;
        // The sounding count can be larger than the array of notes, so the loop is capped at its
        // number of slots.
        for (int i = 0; i < (int) juce::jmin<std::int64_t> (room.view.soundingCount, Room::noteSlots); ++i)
            names.add (midiNoteName (room.view.soundingNotes[(size_t) i]));
        // The separator holds bytes beyond ASCII, so it has to be passed to juce::String
        // explicitly as UTF-8.
        return "MIDI  " + names.joinIntoString (juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")));
    }

    juce::String statusText (const RoomSection<EchoRoom>& room)
    {
        const auto& shown = room.view.shown;
        if (shown.running == 0)
            return "AT EQUILIBRIUM";
        return fixedNumber (Room::transverseMagnitude (shown.netMagnetisation) * 100.0, 1) + " % TRANSVERSE";
    }

    juce::String cardHeading (const RoomSection<EchoRoom>& room)
    {
        // A negative note number stands for the main ensemble and must not reach midiNoteName.
        return room.view.shownNote < 0 ? juce::String ("MAIN ENSEMBLE") : "PROTON SIGNAL  /  " + midiNoteName (room.view.shownNote);
    }

    // paint pairs these strings by index with its captions and colours, so all three lists must
    // keep the same order and length. Times are held in seconds and shown in milliseconds.
    std::array<juce::String, 7> readoutValues (const RoomSection<EchoRoom>& room)
    {
        const auto& p = room.parameters;
        const auto& iso = p.isochromats;
        const auto& shown = room.view.shown;
        return {
            fixedNumber (iso.larmorFrequency, 6) + " MHz",
            fixedNumber (p.spread, 2) + " Hz",
            juce::String (juce::roundToInt (iso.effectiveT2 * 1000.0)) + " ms",
            fixedNumber (shown.beforeRefocus, 3),
            shown.echoesDetected > 0 ? fixedNumber (shown.lastEchoAmplitude, 3) + "  /  " + fixedNumber (shown.lastEchoTime * 1000.0, 1) + " ms"
                                     : juce::String ("-"),
            juce::String ((int) shown.echoesDetected),
            p.receive ? fixedNumber (room.view.receiverCentre, 1) + " Hz I/Q" : juce::String ("Muted"),
        };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto b = view.getLocalBounds().toFloat();
        const float e = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto scene = sceneArea (b);
        // The frame with the fixed drawing comes first, since everything after it is painted on
        // top. drawFixed receives no model, so whatever depends on the room's state is drawn
        // below.
        view.drawFrame (g, { frameGlow, frameBase, scene.getCentre(), b.getTopRight(), lavender.withAlpha (0.22f), 0.8f, &drawFixed, 0 });

        const bool notes = room.view.soundingCount > 0;
        drawFittedText (g, subtitle (room), { b.getX() + 24.0f, b.getY() + 32.0f - 11.0f, e, 22.0f }, notes ? amber : Colours::caption, 11.0f, notes,
                        juce::Justification::centredLeft);

        drawScene (g, scene, room);

        const auto card = cardArea (b);
        const float inner = juce::jmax (card.getHeight() - 18.0f, 0.0f), headingHeight = juce::jmin (inner, 19.0f);
        const juce::Rectangle<float> column { card.getX() + 12.0f, card.getY() + 9.0f, juce::jmax (card.getWidth() - 24.0f, 0.0f), inner };
        drawFittedText (g, cardHeading (room), column.withHeight (headingHeight), Colours::caption, 9.0f, true, juce::Justification::centredLeft);
        auto rows = column.withTrimmedTop (headingHeight);
        // Seven rows share what remains after 49 pixels are kept for the detuning scale, at most
        // 25 each. A height of 154 gives (154 - 49) / 7 = 15; a very low card gives 0 rather than
        // a negative height.
        const float rowHeight = juce::jmax (juce::jmin ((rows.getHeight() - 49.0f) / 7.0f, 25.0f), 0.0f);
        const ReadoutRowStyle style { .stacked = false, .rowHeight = rowHeight, .captionFontHeight = 9.5f, .valueFontHeight = 11.0f };
        const auto values = readoutValues (room);
        const char* captions[] { "Larmor frequency", "Static spread", "Effective T2", "Before refocus", "Last echo", "Echoes detected", "Receiver centre" };
        const juce::Colour colours[] { lavender, amber, lavender, Colours::caption, teal, teal, amber };
        std::array<ReadoutRow, std::size (captions)> readouts;
        for (size_t i = 0; i < readouts.size(); ++i)
            readouts[i] = { captions[i], values[i], colours[i] };
        drawReadoutCard (g, rows, readouts, style);

        const auto strip = detuningScale (b);
        drawFittedText (g, fixedNumber (p.offset, 2) + " Hz", { strip.getX(), strip.getY() - 11.0f, strip.getWidth(), 13.0f }, amber, 9.0f, true,
                        juce::Justification::centredRight);
        // Inverse of the mapping in drag: an offset of -35 sits at the left end of the strip, 0 at
        // its centre and 35 at the right end.
        drawGlowDot (g, { strip.getCentreX() + (float) (p.offset / 70.0) * strip.getWidth(), strip.getY() + 11.0f }, amber, 4.5f);

        drawPlot (g, b, room, historyOf (view));

        // Shares the footer line with the hint from drawFixed, which is set to the left.
        drawFittedText (g, fixedNumber (room.view.shown.time * 1000.0, 1) + " ms", { b.getX() + 24.0f, b.getBottom() - 20.0f, e, 15.0f }, teal, 9.0f, true,
                        juce::Justification::centredRight);
    }
} // namespace echo_panel

// The drag ids given here bound the range that belongs to this panel. A new handle needs an id
// within it, a branch in drag and a hit test in press. Designated initialisers must follow the
// order in which PanelRow declares its members.
const PanelRow echoPanel {
    .room = EchoRoom::index,
    .paint = &echo_panel::paint,
    .press = &echo_panel::press,
    .firstDragId = echo_panel::gateDrag,
    .lastDragId = echo_panel::detuningDrag,
    .drag = &echo_panel::drag,
    .recordBeforeCopy = &echo_panel::recordBeforeCopy,
    .tooltip = &echo_panel::tooltip,
    .parameterIds = echo_panel::parameterIds,
};
} // namespace kinetara
