/*
 * Draws the polarization bench and turns presses and drags on it into parameter changes or a
 * measurement. For painting, beamOf runs the room's parameters and motor phase through the room's
 * own optics into one Beam; the discs, the light between them, the percentage and the transmission
 * plot read from it, so they agree within a frame. A press finds its element with the same
 * elementCentre and elementRadius that place the discs, then leaves the index in the view's drag
 * state for drag to read. The PanelRow at the end hands these functions to the view.
 */
#include "experiment_view/panels/PolarPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>

namespace kinetara
{
namespace polar_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        constexpr double twoPi = juce::MathConstants<double>::twoPi;

        // The parameters the elements 0..3 turn.
        constexpr std::array<ParameterIndex, 4> angles { param::polarInputAngle, param::polarFirstAngle, param::polarMiddleAngle, param::polarAnalyzer };
        // Runs parallel to the list above: entry i names the parameter that a drag of element i
        // writes, so the two must change together. The photodiode, element 4, has no angle and no
        // entry in either.
        constexpr std::array<const char*, 4> angleIds { "polarInputAngle", "polarFirstAngle", "polarMiddleAngle", "polarAnalyzer" };
        constexpr std::array<const char*, 5> elementNames { "Source", "Polarizer", "Middle optic", "Analyzer", "Photodiode" };
        constexpr std::array<const char*, 3> sourceNames { "Linear", "Circular", "Unpolarized" };
        // Milliseconds a ring around the photodiode lasts; paint divides an event's age by it to
        // get a progress from 0 to 1.
        constexpr double readingLifetimeMs = 440.0;

        // The light on the bench: the room's stages and what reaches the photodiode.
        struct Beam
        {
            // The light leaving elements 0, 1 and 2. Entry 0 of a Stokes vector is its intensity,
            // and 1 is drawn as 100%.
            PolarRoom::BeamStages stages;
            double analyzer = 0.0;   // degrees, as the motor has turned it
            PolarRoom::Stokes onDiode {};
        };

        // The analyzer's angle has to come first, since the light on the diode depends on it. It
        // is worked out from the motor's phase as well as the parameters, so the drawn axis, the
        // reading and the plot's marker all follow a scan.
        Beam beamOf (const RoomSection<PolarRoom>& room)
        {
            Beam b;
            b.stages = PolarRoom::configure (room.parameters);
            b.analyzer = PolarRoom::analyzerAngle (room.state.phase, room.parameters);
            b.onDiode = PolarRoom::analyzerOutput (b.stages.middle, b.analyzer);
            return b;
        }

        // Relies on heldElement, which press sets before its first call here; an index without an
        // angle is ignored.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const int element = view.dragState().heldElement;
            if (element < 0 || element > 3)
                return;
            const auto c = elementCentre (view, element);
            // Close to the centre a pixel of movement swings the angle wildly, and at the centre
            // there is no direction at all, so the axis holds still within 7 pixels.
            if (e.position.getDistanceFrom (c) < 7.0f)
                return;
            // An axis looks the same after half a turn, so the angle is counted in units of 180
            // degrees, hence the factor 2. Screen y grows downward and is negated. A pointer
            // straight above gives atan2 = pi/2 and turns = 0.5, which is 90 degrees; straight
            // below gives -0.5, which wraps to the same 90.
            double turns = 2.0 * std::atan2 (-(e.position.y - c.y), e.position.x - c.x) / twoPi;
            // The analyzer is set so that the scanning axis, as drawn, points at the pointer.
            if (element == 3)
                turns -= view.shownModel().section<PolarRoom>().state.phase;
            // Subtracting the floor brings negative values back into one half turn: with the
            // pointer at 45 degrees, turns is 0.25, a motor phase of 0.75 makes it -0.5, and the
            // parameter is set to 90 degrees.
            view.writeHeld (0, (float) ((turns - std::floor (turns)) * 180.0));
        }

        // The first element within reach takes the press and ends the search, even when it has
        // nothing to turn. An axis jumps to the pointer at once, because the press also runs the
        // first drag step.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& p = view.shownModel().section<PolarRoom>().parameters;
            // The 9 extra pixels make small discs easier to hit. On a narrow view the reaches
            // overlap: at a width of 200 the centres are 38 apart and the reach is 20.6, so
            // between two elements the lower index wins.
            const float reach = elementRadius (view) + 9.0f;
            for (int i = 0; i <= photodiode; ++i)
            {
                if (e.position.getDistanceFrom (elementCentre (view, i)) > reach)
                    continue;
                // A click on the photodiode asks the room for a measurement and starts no drag. A
                // source that is not linear and an empty middle slot have no axis to turn, so
                // their press ends here.
                if (i == photodiode)
                    view.postRoomCommand (0);
                else if ((i == 0 && p.source != PolarRoom::linear) || (i == 2 && p.middle == PolarRoom::empty))
                    return;
                else if (view.beginParameterDrag (axisDrag, angles[(size_t) i]))
                {
                    // Must be set before the call below, which reads it to choose the centre and
                    // to decide whether to take off the motor's phase.
                    view.dragState().heldElement = i;
                    drag (view, e);
                }
                return;
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag a polarizer or wave plate to rotate its axis. Click the photodiode or play MIDI to measure the transmitted light.";
        }

        // Paints the disc and its rings first, then a glyph and a value that depend on the
        // element, then the two lines of text below. The 0.18 w wide text boxes fit the 0.19 w
        // spacing of the centres, so neighbouring labels stay apart.
        void paintElement (juce::Graphics& g, const ExperimentView& view, int i, const RoomSection<PolarRoom>& room, const Beam& beam)
        {
            const auto& p = room.parameters;
            const float w = (float) view.getWidth();
            const float c = elementRadius (view);
            const auto e = elementCentre (view, i);
            const bool bypassed = i == 2 && p.middle == PolarRoom::empty;
            const auto colour = i == 0 ? Colours::gold : i == photodiode ? Colours::teal : Colours::violet;

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2847), e.x, e.y - c, juce::Colour (0xff121426), e.x, e.y + c, false));
            fillEllipseTightly (g, centredSquare (e, c));
            g.setColour (colour.withAlpha (bypassed ? 0.22f : 0.73f));
            drawEllipseTightly (g, centredSquare (e, c), 1.15f);
            g.setColour (colour.withAlpha (0.13f));
            drawEllipseTightly (g, centredSquare (e, c - 5.0f), 1.0f);

            juce::String value;
            switch (i)
            {
                case 0:
                    drawState (g, e, beam.stages.source, 0.65f * c, Colours::gold);
                    // The limit keeps the index inside the three names whatever number the
                    // parameter holds.
                    value = sourceNames[(size_t) juce::jlimit (0, 2, (int) p.source)];
                    break;
                case 1:
                    drawAxis (g, e, p.firstAngle, 0.71f * c, colour);
                    value = fixedNumber (p.firstAngle, 1) + " deg";
                    break;
                case 2:
                    if (p.middle == PolarRoom::polarizer)
                        drawAxis (g, e, p.middleAngle, 0.71f * c, colour);
                    else if (! bypassed)
                    {
                        // A wave plate shows both the light that leaves it, as a small ellipse,
                        // and its own axis, drawn longer and paler so that the two can be told
                        // apart. A polarizer needs the axis alone.
                        drawState (g, e, beam.stages.middle, 0.51f * c, Colours::teal);
                        drawAxis (g, e, p.middleAngle, 0.88f * c, Colours::violet.withMultipliedSaturation (0.55f));
                    }
                    value = bypassed ? juce::String ("Bypass") : fixedNumber (p.middleAngle, 1) + " deg";
                    break;
                case 3:
                    drawAxis (g, e, beam.analyzer, 0.71f * c, colour);
                    value = fixedNumber (beam.analyzer, 1) + " deg";
                    break;
                default:
                    // The glyph's size follows the amplitude, the square root of intensity: at 25%
                    // light it is (0.56 * 0.5 + 0.2) = 0.48 of the radius. The lower bound of 0
                    // keeps a slightly negative intensity from turning the root into NaN. In
                    // darkness drawState draws nothing.
                    drawState (g, e, beam.onDiode, (0.56f * (float) std::sqrt (std::max (beam.onDiode[0], 0.0)) + 0.2f) * c, Colours::teal);
                    value = formatPercent (beam.onDiode[0]);
                    break;
            }
            drawFittedText (g, elementNames[(size_t) i], { e.x - 0.09f * w, e.y + c + 6.5f, 0.18f * w, 19.0f }, Colours::ink, 11.5f,
                            true, juce::Justification::centred);
            drawFittedText (g, value, { e.x - 0.09f * w, e.y + c + 23.5f, 0.18f * w, 19.0f }, colour, 11.0f, false,
                            juce::Justification::centred);
        }

        // Plots the intensity behind the analyzer for angles from 0 to 180 degrees, after which
        // the curve repeats. The marker comes from the same function and the same incoming light,
        // which is what places it on the curve.
        void paintPlot (juce::Graphics& g, juce::Rectangle<float> b, const Beam& beam)
        {
            const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
            const float yp = y + 0.56f * h;
            // The margins leave room for the axis labels. A view of 504 by 400 gives a plot of 400
            // by 120; a view too small for the margins gives 0 rather than a negative size.
            const float wp = juce::jmax (0.0f, w - 104.0f), hp = juce::jmax (0.0f, y + h - yp - 56.0f);
            const float px = x + 52.0f, yb = yp + hp;

            drawFittedText (g, "TRANSMISSION VS. ANALYZER ANGLE", { px, yp - 21.0f, wp, 18.0f }, Colours::violet, 10.5f, true,
                            juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff111325));
            fillRoundedRectangleTightly (g, { px, yp, wp, hp }, 6.0f);

            for (int j = 0; j <= 4; ++j)
            {
                const float gx = px + (float) j * wp / 4.0f;
                g.setColour (Colours::violet.withAlpha (0.13f));
                drawLineTightly (g, gx, yp, gx, yb, 1.0f);
                drawFittedText (g, juce::String (45 * j), { gx - 16.0f, yb + 3.0f, 32.0f, 16.0f }, Colours::caption, 10.5f, false,
                                juce::Justification::centred);
            }
            const char* levels[] { "0%", "50%", "100%" };
            for (int k = 0; k <= 2; ++k)
            {
                const float gy = yb - (float) k * hp / 2.0f;
                g.setColour (Colours::violet.withAlpha (0.12f));
                drawLineTightly (g, px, gy, px + wp, gy, 1.0f);
                drawFittedText (g, levels[k], { px - 34.0f, gy - 7.0f, 28.0f, 14.0f }, Colours::caption, 10.0f, false,
                                juce::Justification::centredRight);
            }

            // 91 points two degrees apart reach from 0 to 180 with both ends included. The curve
            // starts from the light leaving the middle optic, so it does not depend on where the
            // analyzer stands now.
            strokePolyline (g, 91, [&] (int i)
            {
                const int k = 2 * i;
                return juce::Point<float> { px + wp * (float) k / 180.0f, yb - hp * (float) PolarRoom::analyzerOutput (beam.stages.middle, k)[0] };
            }, GlowStroke { Colours::teal });

            // The angle is not clamped here, so the marker stays inside the plot as long as
            // analyzerAngle gives 0 to 180 degrees; 45 lands a quarter of the way across.
            const float xa = px + wp * (float) beam.analyzer / 180.0f;
            g.setColour (Colours::gold.withAlpha (0.54f));
            drawLineTightly (g, xa, yp, xa, yb, 1.0f);
            drawGlowDot (g, { xa, yb - hp * (float) beam.onDiode[0] }, Colours::gold, 3.6f);
        }
    } // namespace

    // The centres lie at 0.12, 0.31, 0.50, 0.69 and 0.88 of the width. Painting and hit testing
    // share them, and paint's thin base line repeats the end values 0.12 and 0.88 and the height
    // 0.33, so these must change together.
    juce::Point<float> elementCentre (const ExperimentView& view, int element) noexcept
    {
        return { (0.19f * (float) element + 0.12f) * (float) view.getWidth(), 0.33f * (float) view.getHeight() };
    }

    // Grows with the width up to 38 pixels, reached at a width of about 655.
    float elementRadius (const ExperimentView& view) noexcept
    {
        return juce::jmin (0.058f * (float) view.getWidth(), 38.0f);
    }

    juce::String formatPercent (double fraction)
    {
        return fixedNumber (fraction * 100.0, 1) + "%";
    }

    // The sine is subtracted from y because screen y grows downward: at 90 degrees the line runs
    // from halfLength below the centre to halfLength above it.
    void drawAxis (juce::Graphics& g, juce::Point<float> c, double degrees, float halfLength, juce::Colour colour)
    {
        const double t = juce::degreesToRadians (degrees);
        const float dx = (float) std::cos (t) * halfLength, dy = (float) std::sin (t) * halfLength;
        juce::Path axis;
        axis.startNewSubPath (c.x - dx, c.y + dy);
        axis.lineTo (c.x + dx, c.y - dy);
        drawGlowStroke (g, axis, colour);
    }

    // The size comes from the caller alone; intensity only decides whether anything is drawn. The
    // sign of v reverses the direction in which the curve is traced, which a closed outline does
    // not show.
    void drawState (juce::Graphics& g, juce::Point<float> c, const PolarRoom::Stokes& s, float size, juce::Colour colour)
    {
        const auto [intensity, q, u, v] = s;
        // Written as a negated comparison so that a NaN intensity is turned away along with
        // darkness.
        if (! (intensity >= 1e-5))
            return;
        // Without a polarized part the angles below would have no meaning, so two plain circles
        // stand for it.
        if (std::sqrt (q * q + u * u + v * v) < 1e-5)
        {
            g.setColour (colour.withAlpha (0.52f));
            drawEllipseTightly (g, centredSquare (c, 0.54f * size), 1.2f);
            drawEllipseTightly (g, centredSquare (c, 0.8f * size), 0.7f);
            return;
        }
        // On the Poincare sphere angles are doubled, hence the halving. psi tilts the long axis
        // and d is the ratio of short to long axis, from -1 to 1. With u = 1 and q = v = 0, psi is
        // 45 degrees and d is 0, a slanted line; with only v = 1, d is tan(45 degrees) = 1, a
        // circle.
        const double psi = std::atan2 (u, q) / 2.0;
        const double d = std::tan (std::atan2 (v, std::hypot (q, u)) / 2.0);
        const double e = std::cos (psi), n = std::sin (psi);
        // 49 points at 48 steps per turn: the last repeats the first and closes the outline.
        strokePolyline (g, 49, [&] (int i)
        {
            const double t = twoPi * i / 48.0;
            return juce::Point<float> { c.x + (float) ((e * std::cos (t) + n * d * std::sin (t)) * size),
                                        c.y + (float) ((-n * std::cos (t) + e * d * std::sin (t)) * size) };
        }, GlowStroke { colour });
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<PolarRoom>();
        const auto beam = beamOf (room);
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        // The readout takes up to 155 pixels at the right and the titles get what is left, which
        // shrinks to 0 on a narrow view instead of going negative.
        const float innerWidth = juce::jmax (0.0f, w - 42.0f), v = juce::jmin (innerWidth, 155.0f);

        view.drawFrame (g, { juce::Colour (0xff221e39), juce::Colour (0xff0d101d), { x + w / 2.0f, y + h / 2.0f - 45.0f },
                                b.getBottomLeft(), Colours::violet.withAlpha (0.24f), 0.6f });
        const float titleHeight = juce::jmax (0.0f, juce::jmin (18.0f, h - 32.0f));
        drawFittedText (g, "WAVE OPTICS", { x + 21.0f, y + 16.0f, innerWidth - v, titleHeight }, Colours::violet, 11.0f, true,
                        juce::Justification::centredLeft);
        drawFittedText (g, "Polarization Bench",
                        { x + 21.0f, y + 16.0f + titleHeight, innerWidth - v, juce::jmax (0.0f, juce::jmin (37.0f, h - 32.0f - titleHeight)) },
                        Colours::ink, 26.0f, true, juce::Justification::centredLeft);
        const float readoutTitle = juce::jmax (0.0f, juce::jmin (19.0f, h - 32.0f));
        const float readoutX = x + 21.0f + innerWidth - v;
        drawFittedText (g, "TRANSMITTED LIGHT", { readoutX, y + 16.0f, v, readoutTitle }, Colours::caption, 10.5f, true,
                        juce::Justification::centredRight);
        drawFittedText (g, formatPercent (beam.onDiode[0]),
                        { readoutX, y + 16.0f + readoutTitle, v, juce::jmax (0.0f, juce::jmin (31.0f, h - 32.0f - readoutTitle)) },
                        Colours::teal, 25.0f, true, juce::Justification::centredRight);

        g.setColour (Colours::violet.withAlpha (0.15f));
        drawLineTightly (g, 0.12f * w, 0.33f * h, 0.88f * w, 0.33f * h, 1.0f);

        // Entry i is the light leaving element i, and so the brightness of the stretch from i to i
        // + 1.
        const std::array<double, 4> intensities { beam.stages.source[0], beam.stages.first[0], beam.stages.middle[0], beam.onDiode[0] };
        for (int i = 0; i < 4; ++i)
        {
            const auto from = elementCentre (view, i), to = elementCentre (view, i + 1);
            // Opacity follows the amplitude, so weak light stays visible: at 25% intensity the
            // core line has alpha 0.93 * 0.5 = 0.465.
            const float e = (float) std::sqrt (std::max (intensities[(size_t) i], 0.0));
            const auto colour = i < 3 ? Colours::violet : Colours::teal;
            struct Line
            {
                float width, alpha;
            };
            // Widest and faintest first, so that the bright core ends up on top of its glow.
            for (const auto line : { Line { 15.0f, 0.065f }, Line { 6.0f, 0.23f }, Line { 1.5f, 0.93f } })
            {
                g.setColour (colour.withAlpha (line.alpha * e));
                drawLineTightly (g, { from, to }, line.width);
            }
        }

        // Painted after the beam so that the discs cover the ends of its stretches.
        for (int i = 0; i <= photodiode; ++i)
            paintElement (g, view, i, room, beam);

        const auto diode = elementCentre (view, photodiode);
        const float c = elementRadius (view);
        for (const auto& entry : view.recentEvents().entries)
        {
            const bool reading = entry.kind == kindNumber (EventKind::polarReading);
            const bool maximum = entry.kind == kindNumber (EventKind::polarMaximum);
            const bool minimum = entry.kind == kindNumber (EventKind::polarMinimum);
            const double age = nowMs - entry.receivedMs;
            // Passes over entries with serial 0, other kinds of event, and those stamped later
            // than this frame or already faded out.
            if (entry.serial == 0 || ! (reading || maximum || minimum) || age < 0.0 || age >= readingLifetimeMs)
                continue;
            // After 110 ms f is 0.25: the ring stands 7.25 pixels outside the disc with alpha
            // 0.525.
            const float f = (float) (age / readingLifetimeMs);
            g.setColour ((minimum ? Colours::violet : maximum ? Colours::gold : Colours::teal).withAlpha (0.7f * (1.0f - f)));
            drawEllipseTightly (g, centredSquare (diode, c + 2.0f + 21.0f * f), 1.4f);
        }

        paintPlot (g, b, beam);

        const float lineHeight = juce::jmin (18.0f, juce::jmax (0.0f, h - 26.0f));
        const juce::Rectangle<float> bottom { x + 21.0f, y + h - 13.0f - lineHeight, innerWidth, lineHeight };
        drawFittedText (g, "Drag the axes  /  Click the photodiode to measure", bottom, Colours::caption, 10.8f, false,
                        juce::Justification::centredLeft);
        drawFittedText (g, room.parameters.scan ? "Motor scanning" : "Manual angle", bottom, Colours::gold, 10.8f, true,
                        juce::Justification::centredRight);
    }
} // namespace polar_panel

// All four axes share one drag id, so heldElement is what tells them apart.
const PanelRow polarPanel {
    .room = PolarRoom::index,
    .paint = &polar_panel::paint,
    .press = &polar_panel::press,
    .firstDragId = polar_panel::axisDrag,
    .lastDragId = polar_panel::axisDrag,
    .drag = &polar_panel::drag,
    .tooltip = &polar_panel::tooltip,
    .parameterIds = polar_panel::angleIds,
};
} // namespace kinetara
