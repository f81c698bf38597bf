/*
 * Runs the panel of a magnet on a rail through a coil: pointer input moves the magnet, model
 * states are recorded into a trace, and both are painted. The row at the end hands these functions
 * to the view. A press starts a drag that writes the release position, and letting go posts the
 * room's command. Recording fills a trace kept in the view's histories, which painting reads back.
 * Painting first reduces the model to display units, then draws the frame with its fixed parts,
 * the moving scene and the curves. Fixed and moving parts are separate functions that line up
 * because they use the same layout figures, so change those together.
 */
#include "experiment_view/panels/FaradayPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>

namespace kinetara
{
namespace faraday_panel
{
    namespace
    {
        const juce::Colour accent { 0xffffbf84 }, cyan { 0xff8ce0e8 }, red { 0xffed7590 }, ground { 0xff121923 };
        constexpr double flashLifetimeMs = 620.0;
        constexpr std::array<const char*, 1> parameterIds { "faradayRelease" };

        // The 200 mm ends of the rail lie 43% of the scene's width from its centre, which leaves
        // 7% free at either side. In a scene 500 px wide the half rail is 215 px.
        float halfRail (juce::Rectangle<float> scene) noexcept { return 0.43f * scene.getWidth(); }
        float railY (juce::Rectangle<float> scene) noexcept { return scene.getY() + scene.getHeight() / 2.0f - 6.0f; }
        float railX (juce::Rectangle<float> scene, double millimetres) noexcept
        {
            // With a half rail of 215 px, 100 mm lands 107.5 px right of the centre. Nothing is
            // clamped here, so a position past 200 mm maps beyond the rail's end.
            return scene.getCentreX() + (float) (millimetres / 200.0) * halfRail (scene);
        }

        // Writes the pointer's place on the rail, in millimetres, as the held value. A pointer
        // beyond either end pins the value at -200 or 200.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (view.dragState().dragId == magnetDrag)
                view.writeHeld (0, (float) juce::jlimit (-200.0, 200.0, screenToRail (view, e.position.x)));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            // Any point of the scene at least 8 px inside its edge starts the drag, not just the
            // magnet itself.
            if (! e.mods.isLeftButtonDown() || ! sceneArea (view).reduced (8.0f).contains (e.position))
                return;
            // The immediate call to drag brings the magnet to the pointer on the press itself,
            // without waiting for the first mouse move.
            if (view.beginParameterDrag (magnetDrag, param::faradayRelease))
                drag (view, e);
        }

        // Letting the magnet go releases it from where it was pulled.
        void release (ExperimentView& view)
        {
            // The drag id must still be set when this runs. A press that started no magnet drag
            // therefore posts no command.
            if (view.dragState().dragId == magnetDrag)
                view.postRoomCommand (0);
        }

        // Emptied by a release or a restart (the run counter) and by a clock that went back.
        void record (ExperimentView& view)
        {
            const auto& room = view.shownModel().section<FaradayRoom>();
            const auto& s = room.state;
            auto& trace = view.histories().faradayTrace;
            const auto steps = (std::int64_t) s.steps;
            // The run counter catches a new run even if its step count is already past the old
            // one. The step comparison catches a clock that went back within the same run.
            if ((std::int64_t) s.runs != trace.runCounter || steps < trace.clock)
            {
                // The new counter has to be stored along with the clearing, or the next call would
                // see a difference again and empty the trace once more.
                trace.clear();
                trace.runCounter = (std::int64_t) s.runs;
            }
            // A model seen twice at the same step adds no second sample, while an empty trace
            // takes its first sample even if the step equals the stored clock. Steps run at 360
            // per second, so step 720 is stored as 2.0 s. Voltage and current are stored in mV and
            // mA, the current as 0 with an open circuit.
            if (s.running && (trace.empty() || steps != trace.clock))
                trace.append ({ (double) s.steps / 360.0, FaradayRoom::measure (room.parameters, s) * 1000.0,
                                room.parameters.open ? 0.0 : s.I * 1000.0 });
            // The clock follows the model even when nothing was appended, so the next call
            // compares with the latest step seen.
            trace.clock = steps;
        }

        const char* tooltip (const LabModel&)
        {
            return "Pull the magnet along the rail and release it to induce a voltage pulse. Open the circuit to compare the voltage with zero current.";
        }

        // Leaves the graphics colour at the faint outline's cyan, so a caller has to set its own
        // colour before drawing on.
        void drawCard (juce::Graphics& g, juce::Rectangle<float> card)
        {
            g.setColour (ground.withAlpha (0.73f));
            fillRoundedRectangleTightly (g, card, 9.0f);
            g.setColour (cyan.withAlpha (0.16f));
            g.drawRoundedRectangle (card, 9.0f, 1.0f);
        }

        // The four readout cards under the scene, each with its caption's and its value's line.
        struct ReadoutCard
        {
            juce::Rectangle<float> card, caption, value;
        };
        // The fixed painting takes the backgrounds and captions from here and the scene painting
        // takes the value lines, so text and card stay aligned.
        std::array<ReadoutCard, 4> readoutCards (juce::Rectangle<float> scene) noexcept
        {
            std::array<ReadoutCard, 4> cards;
            juce::Rectangle<float> row { scene.getX(), scene.getBottom() + 9.0f, scene.getWidth(), 43.0f };
            for (int i = 0; i < 4; ++i)
            {
                // Dividing what is left by the cards still to come gives equal slots: 400 px
                // splits into 100, then 300 / 3, 200 / 2 and 100 / 1. The last slot takes the
                // whole remainder, so no rounding gap is left.
                const float c = juce::jmin (row.getWidth(), row.getWidth() / (float) (4 - i));
                const auto card = row.removeFromLeft (c);
                // Of the 43 px height, 37 remain inside the padding: 15 for the caption and 22 for
                // the value below it.
                const float inner = juce::jmax (card.getHeight() - 6.0f, 0.0f), k = juce::jmin (inner, 15.0f);
                // A 100 px slot gives a card 95 px wide, with 5 px as the gap to the next, and
                // text 77 px wide that has 9 px free on both sides.
                const float width = juce::jmax (c - 23.0f, 0.0f);
                cards[(size_t) i] = { card.withWidth (juce::jmax (c - 5.0f, 0.0f)), { card.getX() + 9.0f, card.getY() + 3.0f, width, k },
                                      { card.getX() + 9.0f, card.getY() + 3.0f + k, width, inner - k } };
            }
            return cards;
        }

        // The 75 px under the scene hold the readout row (9 px gap and 43 px height) and then the
        // trace's labels, which start 20 px above this card. In a low panel the top stops at the
        // bottom, so the height becomes 0 rather than negative.
        juce::Rectangle<float> traceCard (juce::Rectangle<float> b) noexcept
        {
            const auto scene = sceneArea (b);
            const float bottom = b.getBottom() - 52.0f, top = juce::jmin (bottom, scene.getBottom() + 75.0f);
            return { scene.getX(), top, scene.getWidth(), bottom - top };
        }

        // An open circuit takes precedence over the drive setting. The numbers 0 to 2 are what
        // paintFixed gets back from its variant with % 3, so both must agree.
        int modeOf (const FaradayRoom::Parameters& p) noexcept { return p.open ? 0 : p.drive ? 1 : 2; }

        // The cards, rail, scales, captions and hint: the variant is the mode and the turns.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int variant)
        {
            // Receives just the bounds and the variant, so whatever depends on the running state
            // has to be drawn by paintScene, paintTrace or paint.
            const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
            // The right-hand block of up to 154 px is kept free of the title. The mode is drawn in
            // its first line, and paint puts the magnet's position beneath it using the same
            // figures.
            const float W = juce::jmax (w - 42.0f, 0.0f), L = juce::jmax (h - 34.0f, 0.0f), block = juce::jmin (W, 154.0f);
            const float left = x + 21.0f, top = y + 17.0f, r = juce::jmin (L, 18.0f);
            drawFittedText (g, "ELECTROMAGNETIC INDUCTION", { left, top, W - block, r }, accent, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Faraday Coil", { left, top + r, W - block, juce::jmin (L - r, 36.0f) }, ExperimentColours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            const int mode = variant % 3;
            drawFittedText (g, mode == 0 ? "OPEN CIRCUIT" : mode == 1 ? "MOTOR DRIVE" : "PASSIVE FEEDBACK", { left + W - block, top, block, r },
                            ExperimentColours::caption, 10.6f, true, juce::Justification::centredRight);

            const auto scene = sceneArea (b);
            const float cx = scene.getCentreX(), yr = railY (scene), hl = halfRail (scene);
            drawCard (g, scene);
            g.setColour (cyan.withAlpha (0.23f));
            drawLineTightly (g, cx - hl, yr, cx + hl, yr, 1.0f);
            // Marks stand every 50 mm, 11 px long at multiples of 100 and 5 px long between them.
            // The remainder test also holds left of the centre: -100 % 100 is 0, -150 % 100 is
            // -50.
            for (int mm = -200; mm <= 200; mm += 50)
            {
                const float tx = railX (scene, mm);
                drawLineTightly (g, tx, yr + 20.0f, tx, yr + (mm % 100 == 0 ? 31.0f : 25.0f), 1.0f);
            }
            drawFittedText (g, juce::String (variant / 3) + " TURNS",
                            { scene.getX() + 10.0f, scene.getY() + 10.0f, juce::jmax (scene.getWidth() - 20.0f, 0.0f),
                              juce::jmin (juce::jmax (scene.getHeight() - 20.0f, 0.0f), 16.0f) },
                            accent, 10.4f, true, juce::Justification::centredLeft);

            // The order must match the values array in paintScene, since captions and values are
            // paired by index alone.
            const std::array<std::pair<const char*, juce::Colour>, 4> captions { { { "INDUCED VOLTAGE", accent }, { "COIL CURRENT", cyan },
                                                                                    { "FLUX LINKAGE", ExperimentColours::caption },
                                                                                    { "RESISTIVE HEAT", red } } };
            const auto cards = readoutCards (scene);
            for (size_t i = 0; i < cards.size(); ++i)
            {
                drawCard (g, cards[i].card);
                drawFittedText (g, captions[i].first, cards[i].caption, captions[i].second, 10.4f, true, juce::Justification::centredLeft);
            }

            const auto panel = traceCard (b);
            drawCard (g, panel);
            // This plot rectangle is computed again in paintTrace. If the two differ, the curves
            // no longer fit the midline and the grid.
            const float px = scene.getX() + 6.0f, pw = juce::jmax (scene.getWidth() - 12.0f, 0.0f);
            const float plotTop = panel.getY() + 5.0f, ph = juce::jmax (panel.getHeight() - 10.0f, 0.0f), ym = plotTop + ph / 2.0f;
            g.setColour (ExperimentColours::caption.withAlpha (0.21f));
            drawLineTightly (g, px, ym, px + pw, ym, 1.0f);
            // Three lines split the four-second window into quarters, so neighbouring lines are
            // one second apart.
            for (int k = 1; k <= 3; ++k)
                drawLineTightly (g, px + pw * (float) k / 4.0f, plotTop, px + pw * (float) k / 4.0f, plotTop + ph, 1.0f);
            // The two cuts skip the places of the voltage and current labels, which paintTrace
            // fills with the same fractions: 34% of the width, then 55% of the rest, leaving about
            // 30% here.
            juce::Rectangle<float> labels { scene.getX(), panel.getY() - 20.0f, scene.getWidth(), 18.0f };
            labels.removeFromLeft (0.34f * labels.getWidth());
            labels.removeFromLeft (0.55f * labels.getWidth());
            drawFittedText (g, "WINDOW  4.0 s", labels, ExperimentColours::caption, 10.4f, true, juce::Justification::centredRight);

            // The hint is set against the bottom margin: in a panel 600 px high it spans 564 to
            // 584 px, 16 px below the trace card's end at 548.
            const float hintArea = juce::jmax (h - 32.0f, 0.0f), hint = juce::jmin (hintArea, 20.0f);
            drawFittedText (g, "Pull and release the magnet  /  Compare the closed winding with the open circuit",
                            { x + 22.0f, y + 16.0f + hintArea - hint, juce::jmax (w - 44.0f, 0.0f), hint }, ExperimentColours::caption, 11.0f,
                            false, juce::Justification::centredLeft);
        }

        // One decimal, and 0 for what would read as -0.0 or 0.0.
        juce::String oneDecimal (double value, const char* unit)
        {
            return (std::abs (value) < 0.05 ? juce::String ("0") : fixedNumber (value, 1)) + unit;
        }

        void paintScene (juce::Graphics& g, const ExperimentView& view, const RoomSection<FaradayRoom>& room, const Shown& shown,
                         double nowMs)
        {
            const auto& p = room.parameters;
            const auto scene = sceneArea (view);
            const float cx = scene.getCentreX(), yr = railY (scene), hl = halfRail (scene);

            // Keeps the drawn magnet on the rail even if the state runs past 200 mm. The
            // millimetre readout in paint is not limited this way.
            const float mx = juce::jlimit (cx - hl, cx + hl, railToScreen (view, shown.state.x * 1000.0));

            // Half the coil's height in pixels, growing with the radius: a radius of 40 gives 38
            // px. The seven ellipses always stand for the winding, whatever the number of turns.
            const float c = 0.4f * p.radius + 22.0f;
            for (int j = -3; j <= 3; ++j)
            {
                const juce::Rectangle<float> turn { cx - 11.5f + 4.0f * (float) j, yr - c, 23.0f, 2.0f * c };
                g.setColour (accent.withAlpha (0.13f));
                fillEllipseTightly (g, turn);
                g.setColour (accent.withAlpha (0.47f));
                drawEllipseTightly (g, turn, 1.5f);
            }

            // The switch sits left of the coil by 30% of the half rail, at most 99 px, so it stays
            // near the coil in a wide view.
            const float sx = cx - juce::jmin (0.3f * hl, 99.0f);
            juce::Path wire;
            wire.startNewSubPath (cx + 12.0f, yr + 0.86f * c);
            wire.lineTo (cx + 12.0f, yr + c + 18.0f);
            wire.lineTo (sx, yr + c + 18.0f);
            wire.lineTo (sx, yr + c - 7.0f);
            // A closed circuit brightens with the current's size: opacity 0.4 at 0 mA, rising to
            // its limit of 0.9 at 125 mA.
            g.setColour (p.open ? ExperimentColours::caption.withAlpha (0.35f)
                                : cyan.withAlpha ((float) juce::jmin (std::abs (shown.current) / 250.0 + 0.4, 0.9)));
            strokePathTightly (g, wire, juce::PathStrokeType (1.45f));
            // The blade's lower end is fixed. When the circuit is open its upper end moves 12 px
            // to the right, and when closed it stands upright.
            drawLineTightly (g, sx, yr + c - 10.0f, sx + (p.open ? 12.0f : 0.0f), yr + c - 23.0f, 1.6f);

            // The halo grows with the voltage's size regardless of sign: opacity 0.03 at 0 mV,
            // 0.18 at 90 mV, and no further increase from about 148 mV.
            g.setColour (cyan.withAlpha (0.3f * (float) juce::jmin (std::abs (shown.emf) / 180.0 + 0.1, 0.92)));
            drawEllipseTightly (g, { cx - 21.5f, yr - c - 10.0f, 43.0f, 2.0f * c + 20.0f }, 4.0f);

            // The sign of the moment decides which half is north; zero counts as positive and puts
            // it on the right. The halves are painted after the coil, so the magnet appears in
            // front of it.
            const bool northRight = p.moment >= 0.0f;
            for (const bool right : { false, true })
            {
                const bool north = right == northRight;
                const auto colour = north ? red : cyan;
                const juce::Rectangle<float> half { right ? mx : mx - 25.0f, yr - 12.5f, 25.0f, 25.0f };
                g.setGradientFill (juce::ColourGradient (colour.brighter (0.28f), half.getTopLeft(), colour.darker (0.67f), half.getBottomRight(),
                                                         false));
                fillRoundedRectangleTightly (g, half, 3.2f);
                drawFittedText (g, north ? "N" : "S", half, ground, 11.5f, true, juce::Justification::centred);
            }

            // Forces under 1 mN show no arrow. Above that the length is 17 px plus 0.27 px per mN,
            // so 100 mN gives 44 px, and it stops growing at 59 px. A positive force points right.
            if (std::abs (shown.force) >= 1.0)
            {
                const float length = (float) (std::min (0.27 * std::abs (shown.force), 42.0) + 17.0) * (shown.force > 0.0 ? 1.0f : -1.0f);
                g.setColour (cyan.withAlpha (0.85f));
                g.drawArrow ({ mx, yr - 28.0f, mx + length, yr - 28.0f }, 1.5f, 7.0f, 8.0f);
            }

            for (const auto& entry : view.recentEvents().entries)
            {
                const double age = nowMs - entry.receivedMs;
                // The range test relies on this room's event kinds being numbered consecutively
                // from faradayRelease to faradayCurrent. An age below zero, from an event stamped
                // later than this frame, is skipped as well.
                if (entry.serial == 0 || entry.kind < kindNumber (EventKind::faradayRelease)
                    || entry.kind > kindNumber (EventKind::faradayCurrent) || age < 0.0 || age >= flashLifetimeMs)
                    continue;
                // Runs from 0 to 1 over the ring's life while the ring widens and fades. At 310 ms
                // it is 0.5, which gives a size of 21 and an opacity of 0.32.
                const float f = (float) (age / flashLifetimeMs);
                g.setColour ((entry.kind == kindNumber (EventKind::faradayNegative) ? red : cyan).withAlpha (0.64f * (1.0f - f)));
                const float ex = railToScreen (view, entry.x / FaradayRoom::metresToRoom * 1000.0);
                drawEllipseTightly (g, centredSquare ({ ex, yr }, 28.0f * f + 7.0f), 1.2f);
            }

            const auto cards = readoutCards (scene);
            const juce::String values[] { oneDecimal (shown.emf, " mV"), oneDecimal (shown.current, " mA"), fixedNumber (shown.flux, 2) + " mWb",
                                          fixedNumber (shown.state.Q * 1000.0, 2) + " mJ" };
            for (size_t i = 0; i < cards.size(); ++i)
                drawFittedText (g, values[i], cards[i].value, ExperimentColours::ink, 14.8f, true, juce::Justification::centredLeft);
        }

        void paintTrace (juce::Graphics& g, const ExperimentView& view, const RoomSection<FaradayRoom>& room)
        {
            const auto scene = sceneArea (view);
            const auto panel = traceCard (view.getLocalBounds().toFloat());
            const float top = panel.getY();
            const float px = scene.getX() + 6.0f, pw = juce::jmax (scene.getWidth() - 12.0f, 0.0f);
            const float plotTop = top + 5.0f, ph = juce::jmax (panel.getHeight() - 10.0f, 0.0f), ym = plotTop + ph / 2.0f;

            // Holding this at four seconds or more makes an early trace grow from the left edge
            // before it scrolls. At 1 s the window is 0 to 4 s, and the newest sample sits a
            // quarter of the way across.
            const double now = std::max ((double) room.state.steps / 360.0, windowSeconds);
            const auto scales = traceScales (view, now);
            const double vs = scales.first, is = scales.second;
            juce::Rectangle<float> labels { scene.getX(), top - 20.0f, scene.getWidth(), 18.0f };
            // The sign is not ASCII, so its two UTF-8 bytes must go through CharPointer_UTF8
            // rather than the plain char constructor.
            const juce::String plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1"));
            drawFittedText (g, "VOLTAGE " + plusMinus + juce::String (juce::roundToInt (vs)) + " mV",
                            labels.removeFromLeft (0.34f * labels.getWidth()), accent, 10.4f, true, juce::Justification::centredLeft);
            drawFittedText (g, "CURRENT " + plusMinus + juce::String (juce::roundToInt (is)) + " mA",
                            labels.removeFromLeft (0.55f * labels.getWidth()), cyan, 10.4f, true, juce::Justification::centredLeft);

            // The samples in the window, oldest first.
            const auto& trace = view.histories().faradayTrace;
            // Yields no point for samples older than the window, which would otherwise land left
            // of the plot. A value equal to the scale reaches 47% of the plot's height from the
            // midline, leaving a small margin; the subtraction puts positive values above it.
            const auto plotted = [&] (int k, double value, double scale) -> std::optional<juce::Point<float>>
            {
                const double time = trace.fromOldest (k).time;
                if (time < now - windowSeconds)
                    return std::nullopt;
                return juce::Point<float> { px + pw - (float) (now - time) * 0.25f * pw, ym - (float) (value / scale) * 0.47f * ph };
            };
            g.setColour (cyan.withAlpha (0.88f));
            strokePolyline (g, trace.count, [&] (int k) { return plotted (k, trace.fromOldest (k).current, is); }, juce::PathStrokeType (1.4f));
            g.setColour (accent.withAlpha (0.9f));
            strokePolyline (g, trace.count, [&] (int k) { return plotted (k, trace.fromOldest (k).voltage, vs); }, juce::PathStrokeType (1.4f));
        }
    } // namespace

    juce::Rectangle<float> sceneArea (const ExperimentView& view) noexcept { return sceneArea (view.getLocalBounds().toFloat()); }

    // The scene starts 95 px down and ends at 53% of the height: local bounds 600 px high give a
    // top of 95 and a height of 223. At 150 px the end would come before the start, so the top
    // moves up to 79.5 and the height is 0.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float top = juce::jmin (b.getY() + 95.0f, 0.53f * b.getHeight());
        return { b.getX() + 22.0f, top, juce::jmax (b.getWidth() - 44.0f, 0.0f), juce::jmax (0.53f * b.getHeight() - (b.getY() + 95.0f), 0.0f) };
    }

    float railToScreen (const ExperimentView& view, double millimetres) noexcept
    {
        return railX (sceneArea (view), millimetres);
    }

    double screenToRail (const ExperimentView& view, float x) noexcept
    {
        const auto scene = sceneArea (view);
        const float hl = halfRail (scene);
        // The inverse of railX, without limits, so drag clamps the result itself. A scene of zero
        // width returns the rail's centre instead of dividing by zero.
        return hl > 0.0f ? (double) (x - scene.getCentreX()) / hl * 200.0 : 0.0;
    }

    // Works on a copy of the state, so putting the magnet at its release point leaves the model
    // untouched.
    Shown shownValues (const RoomSection<FaradayRoom>& room, bool held) noexcept
    {
        const auto& p = room.parameters;
        Shown shown;
        shown.state = room.state;
        if (held || ! room.state.running)
        {
            shown.state.x = (double) p.release / 1000.0;
            shown.state.v = 0.0;
            // Only the open circuit forces the current to zero here; in a closed one the state's
            // own current is kept.
            if (p.open)
                shown.state.I = 0.0;
        }
        // The readings must be taken after the position is replaced, so that voltage, force and
        // flux belong to the magnet as drawn. The factors of 1000 give the milli-units.
        shown.emf = FaradayRoom::measure (p, shown.state) * 1000.0;
        shown.current = p.open ? 0.0 : shown.state.I * 1000.0;
        shown.force = FaradayRoom::brakingForce (p, shown.state) * 1000.0;
        shown.flux = FaradayRoom::fluxAt (p, shown.state.x).linkage * 1000.0;
        return shown;
    }

    // The minimum scales keep paintTrace from dividing by zero and stop tiny signals from filling
    // the plot. Since older samples are left out, the scale shrinks again once a peak has scrolled
    // away. It needs the same `now` as the plotting, or a drawn sample could exceed its scale.
    std::pair<double, double> traceScales (const ExperimentView& view, double now) noexcept
    {
        double vs = 5.0, is = 2.0;
        view.histories().faradayTrace.forEach ([&] (const FaradayTraceSample& sample)
        {
            if (sample.time < now - windowSeconds)
                return;
            vs = std::max (vs, std::abs (sample.voltage));
            is = std::max (is, std::abs (sample.current));
        });
        return { vs, is };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<FaradayRoom>();
        const auto& p = room.parameters;
        const auto shown = shownValues (room, view.dragState().dragId == magnetDrag);
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

        // The frame goes first because the rest is drawn over it. Mode and turns are packed into
        // one number: passive feedback with 120 turns is 2 + 3 * 120 = 362, from which paintFixed
        // recovers 362 % 3 = 2 and 362 / 3 = 120.
        view.drawFrame (g, { juce::Colour (0xff333447), ground, sceneArea (view).getCentre(), b.getTopRight(), accent.withAlpha (0.2f), 0.6f,
                             &paintFixed, modeOf (p) + 3 * p.turns });

        const float W = juce::jmax (w - 42.0f, 0.0f), L = juce::jmax (h - 34.0f, 0.0f), block = juce::jmin (W, 154.0f);
        const float left = x + 21.0f, top = y + 17.0f, r = juce::jmin (L, 18.0f);
        drawFittedText (g, fixedNumber (shown.state.x * 1000.0, 1) + " mm", { left + W - block, top + r, block, juce::jmin (L - r, 25.0f) },
                        cyan, 18.5f, true, juce::Justification::centredRight);

        paintScene (g, view, room, shown, nowMs);
        paintTrace (g, view, room);
    }
} // namespace faraday_panel

// The header's extern declaration gives this constant external linkage; without it, a
// namespace-scope const would be visible in this file alone. The first and last drag ids are equal
// because the panel has a single drag.
const PanelRow faradayPanel {
    .room = FaradayRoom::index,
    .paint = &faraday_panel::paint,
    .press = &faraday_panel::press,
    .firstDragId = faraday_panel::magnetDrag,
    .lastDragId = faraday_panel::magnetDrag,
    .drag = &faraday_panel::drag,
    .release = &faraday_panel::release,
    .recordAfterCopy = &faraday_panel::record,
    .tooltip = &faraday_panel::tooltip,
    .parameterIds = faraday_panel::parameterIds,
};
} // namespace kinetara
