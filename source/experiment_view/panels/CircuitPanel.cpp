/*
 * Draws the series circuit panel and posts the discharge command when it is pressed. paint reads
 * the room's section of the shown model, hands paintFixed to the view's drawFrame with a variant
 * number, then lays the curves and the bottom texts over that frame, so the order of these calls
 * matters. scopeArea and CaptionBand are used by both the fixed and the moving part, which keeps
 * grid, curves and captions aligned. No state is held here: the curves are worked out again on
 * every paint from the room's parameters and state.
 */
#include "experiment_view/panels/CircuitPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace circuit_panel
{
    namespace
    {
        // Height of the loop's upper wire, on which switch, resistor, coil and plates are centred.
        // It is a panel coordinate that is not offset by b.getY(), so the schematic relies on
        // bounds that start at y = 0, as getLocalBounds gives.
        constexpr float wireY = 127.0f;
        // Counts the segments, not the points: the sampling loop runs to j <= curveSegments and so
        // places 441 points, the last exactly at the window's end.
        constexpr int curveSegments = 440;
        // The curves fill 0.43 of the scope's height either side of its mid-line at V0 and V0 / Z0.
        constexpr float curveReach = 0.43f;

        using Colours = ExperimentColours;

        // Characteristic impedance sqrt (L / C) in ohms, with L in mH and C in microfarads.
        double impedance (const CircuitRoom::Parameters& p) noexcept
        {
            // The factor 1000 is what remains of 1e-3 / 1e-6 after the units are converted: 20 mH
            // and 10 microfarads give sqrt (2000), about 44.72 ohms.
            return std::sqrt ((double) p.L / (double) p.C * 1000.0);
        }

        // The pointer's position is not looked at, so a left press counts wherever in the panel it
        // is delivered. Other buttons do nothing.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (e.mods.isLeftButtonDown())
                view.postRoomCommand (0);
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the circuit or scope to discharge the capacitor. The waveform shows voltage and current.";
        }

        void paintSchematic (juce::Graphics& g, juce::Rectangle<float> b, bool closed)
        {
            // Resistor, coil and plates sit at fixed offsets from the middle d, the switch at
            // fixed offsets from the left end. The loop is 0.72 of the panel wide but at most 414:
            // a width of 500 gives m = 180, a width of 600 gives 207. The switch's right contact
            // stays left of the resistor while m is at least 174, a panel about 484 wide.
            const float d = b.getX() + b.getWidth() / 2.0f;
            const float m = juce::jmin (0.72f * b.getWidth(), 414.0f) / 2.0f;
            const float left = d - m, right = d + m;

            // Separate sub-paths leave gaps where the parts go. The first runs from the switch's
            // left contact around the bottom to the right plate, the next three join plate to
            // coil, coil to resistor and resistor to switch. Their ends repeat the offsets used
            // for the parts below, so both must move together.
            juce::Path wires;
            wires.startNewSubPath (left + 32.0f, wireY);
            wires.lineTo (left, wireY);
            wires.lineTo (left, 181.0f);
            wires.lineTo (right, 181.0f);
            wires.lineTo (right, wireY);
            wires.lineTo (d + 107.0f, wireY);
            wires.startNewSubPath (d + 93.0f, wireY);
            wires.lineTo (d + 28.0f, wireY);
            wires.startNewSubPath (d - 27.0f, wireY);
            wires.lineTo (d - 67.0f, wireY);
            wires.startNewSubPath (d - 107.0f, wireY);
            wires.lineTo (left + 67.0f, wireY);
            wires.startNewSubPath (left + 32.0f, wireY);
            // The switch's blade, hinged at the left contact: flat on the wire when closed, its
            // tip 15 units higher when open.
            wires.lineTo (left + 66.0f, closed ? wireY : 112.0f);
            g.setColour (Colours::teal.withAlpha (0.6f));
            strokePathTightly (g, wires, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

            juce::Path parts;
            // The zigzag places six corners 20 / 3 apart, starting half a step in, so they spread
            // evenly over the resistor's 40 units: the first at 3.33, the last at 36.67,
            // alternately 7 above and 7 below the wire.
            parts.startNewSubPath (d - 107.0f, wireY);
            for (int i = 0; i < 6; ++i)
                parts.lineTo (d - 107.0f + ((float) i + 0.5f) * 20.0f / 3.0f, wireY + (i % 2 == 0 ? -7.0f : 7.0f));
            parts.lineTo (d - 67.0f, wireY);
            parts.startNewSubPath (d - 27.0f, wireY);
            // The absolute sine makes four humps, all above the wire, over the coil's 55 units.
            // Each hump takes ten steps: i = 5 is a peak 10 units high, i = 10 is back on the
            // wire.
            for (int i = 1; i <= 40; ++i)
                parts.lineTo (d - 27.0f + 55.0f * (float) i / 40.0f,
                              wireY - 10.0f * std::abs (std::sin (4.0f * juce::MathConstants<float>::pi * (float) i / 40.0f)));
            for (const float x : { d + 93.0f, d + 107.0f })
            {
                parts.startNewSubPath (x, 114.0f);
                parts.lineTo (x, 140.0f);
            }
            drawGlowStroke (g, parts, Colours::gold);

            g.setColour (Colours::teal);
            for (const float x : { left + 32.0f, left + 67.0f })
                fillEllipseTightly (g, centredSquare ({ x, wireY }, 2.1f));

            const char* labels[] { "R", "L", "C" };
            const float centres[] { d - 87.0f, d, d + 100.0f };
            for (int i = 0; i < 3; ++i)
                drawFittedText (g, labels[i], { centres[i] - 14.0f, 92.0f, 28.0f, 18.0f }, Colours::gold, 12.0f, true,
                                juce::Justification::centred);
        }

        // The scope's box, grid and mid-line.
        void paintScopeGrid (juce::Graphics& g, juce::Rectangle<float> s)
        {
            // Nine lines make eight divisions, one undamped period each as long as scopeWindow is
            // not held at its 9 ms floor. At the floor a division is 1.125 ms instead.
            const float ws = s.getWidth(), hs = s.getHeight(), top = s.getY();
            const float ym = top + hs / 2.0f;
            g.setColour (juce::Colour (0xff09141d));
            fillRoundedRectangleTightly (g, s, 8.0f);
            g.setColour (Colours::teal.withAlpha (0.13f));
            for (int i = 0; i <= 8; ++i)
            {
                const float x = s.getX() + (float) i * ws / 8.0f;
                drawLineTightly (g, x, top, x, top + hs, 1.0f);
            }
            g.setColour (Colours::teal.withAlpha (0.31f));
            drawLineTightly (g, s.getX(), ym, s.getRight(), ym, 1.2f);
        }

        // The band over the scope: the curves' names in its first w1 + w2, the window's caption after them.
        struct CaptionBand
        {
            // The names take their room first and the window's caption gets the rest: a scope 300
            // wide splits into 121, 89 and 90, one 150 wide into 121, 29 and nothing. w2 is
            // computed from w1, so w1 has to stay declared before it.
            explicit CaptionBand (juce::Rectangle<float> s)
                : row (s.getX(), s.getY() - 24.0f, s.getWidth(), 19.0f), w1 (juce::jmin (s.getWidth(), 121.0f)),
                  w2 (juce::jmin (s.getWidth() - w1, 89.0f))
            {
            }
            juce::Rectangle<float> row;
            float w1, w2;
        };

        // Draws both curves faintly over the whole window, then once more with a glow, clipped to
        // the time already elapsed. The full response is sampled afresh from the start of the
        // discharge, so no past samples need to be stored.
        void paintCurves (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<CircuitRoom>& room)
        {
            const auto& p = room.parameters;
            const bool discharging = room.state.running != 0;
            const auto s = scopeArea (b);
            const float ws = s.getWidth(), hs = s.getHeight(), top = s.getY();
            const float ym = top + hs / 2.0f;

            const double window = scopeWindow (p);
            const double v0 = curveVoltage (room);
            // The peak current of an undamped loop released at v0. Dividing by it puts both curves
            // on the same scale, although one is in volts and the other in amperes.
            const double i0 = v0 / impedance (p);
            // The division is sound because scopeWindow has a positive floor. Times past the
            // window stay at 1, which lights the curves to their end.
            const float progress = (float) juce::jlimit (0.0, 1.0, room.state.t / window);
            // The parameters' ranges keep both scales positive; a damaged record draws no curves.
            const bool drawable = v0 > 0.0 && i0 > 0.0 && std::isfinite (v0) && std::isfinite (i0);

            juce::Path voltage, current;
            // When drawable is false the loop does not run and both paths stay empty, so the
            // divisions by v0 and i0 below are not reached.
            for (int j = 0; drawable && j <= curveSegments; ++j)
            {
                const auto r = CircuitRoom::responseAt (p, window * j / curveSegments, v0);
                const float x = s.getX() + ws * (float) j / (float) curveSegments;
                // Screen y grows downwards, hence the minus. At the start voltage / v0 is 1, which
                // in a scope 200 high lies 86 above the mid-line.
                const float yv = ym - (float) (r.voltage / v0) * curveReach * hs;
                const float yi = ym - (float) (r.current / i0) * curveReach * hs;
                if (j == 0)
                {
                    voltage.startNewSubPath (x, yv);
                    current.startNewSubPath (x, yi);
                }
                else
                {
                    voltage.lineTo (x, yv);
                    current.lineTo (x, yi);
                }
            }

            // The entries refer to the two paths above without copying them, so this table must
            // not outlive them.
            const struct
            {
                const juce::Path& path;
                juce::Colour colour;
            } curves[] { { voltage, Colours::gold }, { current, Colours::teal } };
            for (const auto& curve : curves)
            {
                g.setColour (curve.colour.withAlpha (0.28f));
                strokePathTightly (g, curve.path, juce::PathStrokeType (1.0f));
            }
            if (discharging && drawable)
            {
                const int from = (int) std::floor (s.getX());
                // Rounding outwards, plus one unit, keeps the leading edge inside the clip: a
                // scope at x = 42 and 440 wide with progress 0.25 gives 42 to 153. Vertically the
                // clip spans the whole panel, so the glow is not cut at the scope's box.
                const int to = (int) std::ceil (s.getX() + juce::jmax (0.0f, ws * progress + 1.0f));
                // Restores the clip at the end of this block. Without it the progress line and the
                // caption below would be clipped too.
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (from, juce::roundToInt (std::floor (b.getY())), to - from,
                                    juce::roundToInt (std::ceil (b.getHeight())));
                for (const auto& curve : curves)
                    drawGlowStroke (g, curve.path, curve.colour);
            }
            if (discharging && progress < 1.0f)
            {
                const float x = s.getX() + ws * progress;
                g.setColour (Colours::ink.withAlpha (0.54f));
                drawLineTightly (g, x, top, x, top + hs, 1.0f);
            }

            const CaptionBand band { s };
            drawFittedText (g, windowCaption (p), band.row.withTrimmedLeft (band.w1 + band.w2), Colours::caption, 11.0f, false,
                            juce::Justification::centredRight);
        }

        juce::Rectangle<float> bottomLine (juce::Rectangle<float> b) noexcept
        {
            // Keeps 11 units free above and below and gives up line height first: a panel 40 high
            // leaves a line of 18, one of 22 or less a line of zero height.
            const float h = b.getHeight(), lineHeight = juce::jmin (23.0f, juce::jmax (0.0f, h - 22.0f));
            return { b.getX() + 21.0f, b.getY() + h - 11.0f - lineHeight, juce::jmax (0.0f, b.getWidth() - 42.0f), lineHeight };
        }

        constexpr const char* hint = "Click to discharge   /   200x slowed";
        // switchClosed and hintKept are bits of the variant passed to paintFixed, so they must
        // remain distinct powers of two. They combine to four pictures, 0 to 3.
        constexpr int switchClosed = 1;
        // The hint is drawn after the damping line; kept with the frame only while the two stay apart.
        constexpr int hintKept = 2;

        // What stays put while the switch stays as it is: the header, the schematic, the scope's
        // grid and curve names, and the hint while the damping line keeps clear of it.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int variant)
        {
            const float x = b.getX(), y = b.getY(), h = b.getHeight();
            const float innerWidth = juce::jmax (0.0f, b.getWidth() - 42.0f);
            // The room's heading takes its height first and the title gets what is left between
            // the 16-unit margins: a height of 60 gives 19 and 9.
            const float titleHeight = juce::jmax (0.0f, juce::jmin (19.0f, h - 32.0f));
            drawFittedText (g, "ELECTROMAGNETISM", { x + 21.0f, y + 16.0f, innerWidth, titleHeight }, Colours::teal, 11.0f,
                            true, juce::Justification::centredLeft);
            drawFittedText (g, "Series RLC Circuit",
                            { x + 21.0f, y + 16.0f + titleHeight, innerWidth,
                              juce::jmax (0.0f, juce::jmin (36.0f, h - 32.0f - titleHeight)) },
                            Colours::ink, 26.0f, true, juce::Justification::centredLeft);
            // The text holds UTF-8 bytes beyond ASCII, which a juce::String made from a plain char
            // pointer does not decode; CharPointer_UTF8 says how to read them.
            drawFittedText (g, juce::CharPointer_UTF8 ("Lq\xe2\x80\xb3 + Rq\xe2\x80\xb2 + q/C = 0"),
                            { x + 21.0f, y + 21.0f, innerWidth, juce::jmax (0.0f, juce::jmin (22.0f, h - 42.0f)) },
                            Colours::caption, 12.0f, false, juce::Justification::centredRight);

            paintSchematic (g, b, (variant & switchClosed) != 0);
            const auto s = scopeArea (b);
            paintScopeGrid (g, s);
            const CaptionBand band { s };
            drawFittedText (g, "Capacitor voltage", band.row.withWidth (band.w1), Colours::gold, 11.5f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Loop current", { band.row.getX() + band.w1, band.row.getY(), band.w2, band.row.getHeight() },
                            Colours::teal, 11.5f, false, juce::Justification::centredLeft);
            if ((variant & hintKept) != 0)
                drawFittedText (g, hint, bottomLine (b), Colours::caption, 11.5f, false, juce::Justification::centredRight);
        }
    } // namespace

    double scopeWindow (const CircuitRoom::Parameters& p) noexcept
    {
        // At 5000 rad/s eight periods last about 10.05 ms and are used as they are; at 6000 they
        // would last 8.38 ms, so the window becomes 9 ms.
        return juce::jmax (8.0 * juce::MathConstants<double>::twoPi / CircuitRoom::angularFrequency (p), 0.009);
    }

    float curveVoltage (const RoomSection<CircuitRoom>& room) noexcept
    {
        // At rest the curves follow the V0 parameter and preview the next discharge. While
        // running, a change of V0 does not rescale them.
        return room.state.running != 0 ? room.state.vc : room.parameters.V0;
    }

    juce::Rectangle<float> scopeArea (juce::Rectangle<float> b) noexcept
    {
        // 224 units above are kept for header, schematic and caption band, 65 below for the bottom
        // line. A panel of 600 by 500 gives a scope of 516 by 211.
        return { b.getX() + 42.0f, b.getY() + 224.0f, juce::jmax (0.0f, b.getWidth() - 84.0f),
                 juce::jmax (0.0f, b.getHeight() - 289.0f) };
    }

    juce::String dampingLine (const CircuitRoom::Parameters& p)
    {
        const double zeta = CircuitRoom::dampingRatio (p);
        // The tolerance is tested first because computed ratios seldom hit 1 exactly: 0.99995
        // counts as critical, although it is also below 1.
        const char* kind = std::abs (zeta - 1.0) < 1e-4 ? "Critical damping" : zeta < 1.0 ? "Underdamped" : "Overdamped";
        return juce::String (kind) + "  /  R critical " + fixedNumber (CircuitRoom::criticalResistance (p), 2) + " ohm";
    }

    juce::String windowCaption (const CircuitRoom::Parameters& p)
    {
        return fixedNumber (scopeWindow (p) * 1000.0, 1) + " ms displayed";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<CircuitRoom>();
        const auto b = view.getLocalBounds().toFloat();
        const auto bottom = bottomLine (b);
        const auto damping = dampingLine (room.parameters);
        // Measures both texts with the sizes, weights and alignments used to draw them, which must
        // be kept equal. Each box grows by 2, so the texts count as apart with a gap of about 4
        // units or more.
        const bool hintApart = ! fittedTextBox (damping, bottom, 12.0f, true, juce::Justification::centredLeft).expanded (2.0f)
                                     .intersects (fittedTextBox (hint, bottom, 11.5f, false, juce::Justification::centredRight).expanded (2.0f));
        const bool closed = room.state.running != 0;

        view.drawFrame (g, { juce::Colour (0xff152d35), juce::Colour (0xff0b1219), b.getCentre(), b.getTopLeft(),
                             Colours::teal.withAlpha (0.25f), 0.6f, &paintFixed,
                             (closed ? switchClosed : 0) | (hintApart ? hintKept : 0) });
        paintCurves (g, b, room);
        drawFittedText (g, damping, bottom, Colours::gold, 12.0f, true, juce::Justification::centredLeft);
        // The hint goes on last when the texts meet, so that it lies over the damping line.
        // Otherwise paintFixed has drawn it already, and drawing it here as well would double it.
        if (! hintApart)
            drawFittedText (g, hint, bottom, Colours::caption, 11.5f, false, juce::Justification::centredRight);
    }
} // namespace circuit_panel

// The header's extern declaration gives this const object external linkage; without that include
// it would be local to this source. The designators have to follow the order of PanelRow's
// members.
const PanelRow circuitPanel {
    .room = CircuitRoom::index,
    .paint = &circuit_panel::paint,
    .press = &circuit_panel::press,
    .tooltip = &circuit_panel::tooltip,
};
} // namespace kinetara
