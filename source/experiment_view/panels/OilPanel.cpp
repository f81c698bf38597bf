/*
 * Draws an oil-drop chamber with its timing readouts and turns mouse input into parameter drags
 * and room commands. Painting and pointer handling both get their geometry from chamberArea, and
 * heightToY and yToHeight convert gate heights to pixels and back, so what is drawn and what can
 * be grabbed stay aligned. A press near a gate handle starts a parameter drag, and later moves
 * arrive in drag, which writes the new height. Nothing is stored between calls: each paint reads
 * the shown model and the recent events afresh, and the table row at the end hands these functions
 * to the view.
 */
#include "experiment_view/panels/OilPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace oil_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = OilRoom;

        const juce::Colour accent (0xffebc49b), plateShade (0xff584136), chamberBase (0xff141e28), frameGlow (0xff302821),
            frameGround (0xff11151e);
        constexpr double ringMs = 500.0;
        // Elementary charge in coulombs. It turns the estimated charge into multiples of e and a
        // count of charges back into coulombs for the balance voltage.
        constexpr double electron = 1.602176634e-19;

        juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
        juce::String dash() { return utf8 ("\xe2\x80\x94"); }

        // A free release also sets the drop moving but is not a timed trial. Both the status line
        // and the choice between stored and live conditions in paint depend on this test.
        bool trialRunning (const Room::State& s) noexcept { return s.moving && s.mode != Room::freeRelease; }

        // Which gate is moving was settled in press, so only the pointer's height matters here.
        // The value is not limited at this point: a pointer above the chamber gives more than 1.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            view.writeHeld (0, (float) yToHeight (chamberArea (view.getLocalBounds().toFloat()), e.position.y));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The 18 pixel margin matters because the handles sit on the chamber's right edge, so
            // about half of each grab circle lies outside the chamber.
            const auto C = chamberArea (view.getLocalBounds().toFloat());
            if (! C.expanded (18.0f).contains (e.position))
                return;
            // Tested before the handles, so a right click on a handle discards the drop and starts
            // no drag.
            if (e.mods.isRightButtonDown())
            {
                view.postRoomCommand (36);   // discard the drop
                return;
            }
            if (! e.mods.isLeftButtonDown())
                return;
            // The live gates are used even during a trial, because paint draws the handles at the
            // live heights and not at the trial's own.
            const auto& p = view.shownModel().section<Room>().parameters;
            if (e.position.x > C.getRight() - 23.0f)
            {
                // The low gate is tried first, so it wins when both handles lie within 15 pixels
                // of the pointer. A press in this strip that hits neither falls through to the
                // double-click test.
                for (const auto& [height, id] : { std::pair { p.lowGate, param::oilLowGate }, std::pair { p.highGate, param::oilHighGate } })
                    if (e.position.getDistanceFrom ({ C.getRight(), heightToY (C, height) }) < 15.0f)
                    {
                        // Both gates share one drag id, which must stay inside the id range given
                        // in oilPanel; the parameter id tells them apart.
                        view.beginParameterDrag (detectorDrag, id);
                        return;
                    }
            }
            // The position is sent as fractions from the chamber's centre, with y turned upward: a
            // double-click a quarter of the way down the middle sends 0 and 0.5. The size checks
            // keep the divisions away from zero.
            if (e.getNumberOfClicks() >= 2 && C.contains (e.position) && C.getWidth() > 0.0f && C.getHeight() > 0.0f)
                view.postRoomCommand (31, { 2.0f * (e.position.x - C.getCentreX()) / C.getWidth(),
                                            -2.0f * (e.position.y - C.getCentreY()) / C.getHeight() });
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the detector handles, double-click to introduce a new drop or right-click to discard it. Time the fall and field runs to "
                   "measure the charge.";
        }

        constexpr const char* parameterIds[] { "oilLowGate", "oilHighGate" };

        void arrow (juce::Graphics& g, juce::Line<float> line, float headLength)
        {
            juce::Path path;
            path.addArrow (line, 0.9f, 4.5f, headLength);
            fillPathTightly (g, path);
        }
    } // namespace

    // Reserves a readout column of 175 to 279 pixels on the right and centres the chamber in what
    // is left. For a 900 by 600 view the column takes 277.2, leaving 562.8; the height is 540 - 58
    // - 35 = 447, and the width is the smaller of 545.3 and 519.8, so the chamber starts at x
    // 51.5, y 88.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 60.0f, 0.0f), ih = juce::jmax (b.getHeight() - 60.0f, 0.0f);
        const float k = juce::jlimit (175.0f, 279.0f, 0.33f * iw), lw = iw - juce::jmin (iw, k);
        const float H = juce::jmax (juce::jmax (ih - 58.0f, 0.0f) - 35.0f, 0.0f), W = juce::jmin (1.22f * H, lw - 43.0f);
        return { b.getX() + 30.0f + lw / 2.0f - W / 2.0f, b.getY() + 88.0f, W, H };
    }

    // Fraction 1 is the top edge, 0 the centre and -1 the bottom. With the top at 88 and a height
    // of 447, a fraction of 0.5 lands at 199.75.
    float heightToY (juce::Rectangle<float> C, double fraction) noexcept
    {
        return C.getY() + (float) (1.0 - fraction) * C.getHeight() / 2.0f;
    }

    // An empty chamber has no scale to invert, so it reports the centre, 0, and avoids dividing by
    // zero.
    double yToHeight (juce::Rectangle<float> C, float y) noexcept
    {
        return C.getHeight() > 0.0f ? 1.0 - 2.0 * (y - C.getY()) / C.getHeight() : 0.0;
    }

    juce::String statusText (const OilRoom::State& s)
    {
        if (trialRunning (s))
        {
            static const char* const phases[] { "Waiting for first gate", "Timing between gates", "Timing complete" };
            // The range check guards the array index as well: any phase outside 0 to 2 is reported
            // as a charge change.
            return s.phase >= 0 && s.phase < 3 ? phases[s.phase] : "Charge changed during trial";
        }
        return s.moving ? "Tracking drop" : "Ready";
    }

    namespace
    {
        // The chamber with its scale and plates stays put: drawn once into the frame's picture.
        void drawChamber (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // Worked out again from the bounds because this runs as a plain function pointer
            // handed to drawFrame. Since the result is kept, anything that follows parameters or
            // state belongs in paint.
            const auto C = chamberArea (b);
            const float cx = C.getX(), cy = C.getY(), cw = C.getWidth(), ch = C.getHeight();
            g.setGradientFill (juce::ColourGradient (chamberBase.brighter (0.29f), C.getCentre(), chamberBase.darker (0.38f), C.getTopLeft(), true));
            fillRoundedRectangleTightly (g, C, 6.0f);
            g.setColour (accent.withAlpha (0.31f));
            g.drawRoundedRectangle (C, 6.0f, 1.0f);

            // Eleven lines split the height into twelfths. The sixth is the centre line and is
            // drawn stronger; the third, sixth and ninth, at height fractions 0.5, 0 and -0.5, get
            // the longer ticks.
            for (int i = 1; i <= 11; ++i)
            {
                const float ly = std::round (cy + (float) i * ch / 12.0f);
                g.setColour (Colours::caption.withAlpha (i == 6 ? 0.21f : 0.075f));
                drawLineTightly (g, cx, ly, cx + cw, ly, 1.0f);
                g.setColour (accent.withAlpha (0.58f));
                drawLineTightly (g, cx, ly, cx - (i % 3 == 0 ? 10.0f : 6.0f), ly, 0.9f);
            }

            for (const bool upper : { true, false })
            {
                // Each plate is 14 pixels thick and centred on a chamber edge, so half of it
                // covers the chamber; the voltage labels in paint use the same 7 pixel offset.
                const juce::Rectangle<float> plate { cx - 12.0f, upper ? cy - 7.0f : cy + ch - 7.0f, cw + 24.0f, 14.0f };
                g.setGradientFill (juce::ColourGradient (accent.darker (0.43f), plate.getTopLeft(), plateShade, plate.getBottomLeft(), false));
                fillRoundedRectangleTightly (g, plate, 3.0f);
                g.setColour (accent.withAlpha (0.62f));
                g.drawRoundedRectangle (plate, 3.0f, 1.0f);
            }
        }
    } // namespace

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& live = room.parameters;
        const auto& s = room.state;
        const auto b = view.getLocalBounds().toFloat();
        const auto C = chamberArea (b);
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const float cx = C.getX(), cy = C.getY(), cw = C.getWidth(), ch = C.getHeight();

        const bool running = trialRunning (s);
        // A field-on trial has the field whatever the switch says, a free release follows the live
        // switch, and a field-off trial has none.
        const bool fieldOn = s.mode == Room::riseTrial || (s.mode == Room::freeRelease && live.field);
        // A drop that is out keeps its own charge; before that, the readouts preview the charge
        // set in the parameters.
        const int n = s.out ? s.charge : (int) live.charge;
        // During a trial the stored conditions drive the dynamics, voltage and gap, so moving a
        // control meanwhile does not alter the figures shown for that run.
        const auto& use = running ? s.conditions : live;
        const auto d = Room::dropletDynamics (use, n, fieldOn);
        const auto estimate = Room::estimateDroplet (s);

        view.drawFrame (g, { frameGlow, frameGround, C.getCentre(), b.getBottomRight(), juce::Colours::transparentBlack, -1.0f, &drawChamber });
        // The two title lines share at most 45 pixels and shrink on a low view: at a height of 40
        // the title gets 12 and the subtitle 0.
        const float head = juce::jlimit (0.0f, 45.0f, h - 28.0f), t = juce::jmin (21.0f, head);
        drawFittedText (g, "MILLIKAN OIL DROP", { x + 24.0f, y + 14.0f, juce::jmax (w - 48.0f, 0.0f), t }, accent, 13.0f, true,
                        juce::Justification::centredLeft);
        drawFittedText (g, "Two timed traversals  /  Viscous drag and quantized charge", { x + 24.0f, y + 14.0f + t, juce::jmax (w - 48.0f, 0.0f), head - t },
                        Colours::caption, 12.0f, false, juce::Justification::centredLeft);

        if (fieldOn && std::abs (d.E) > 1.0)
        {
            g.setColour (Colours::teal.withAlpha (0.8f * (float) juce::jlimit (0.1, 0.65, std::abs (d.E) / 650000.0)));
            // The sign picks the direction: a positive field gives a negative offset, so the arrow
            // starts below the middle and points up, and a negative field points it down.
            const float sy = (d.E < 0.0 ? 0.16f : -0.16f) * ch, mid = cy + ch / 2.0f;
            for (int i = 1; i <= 5; ++i)
            {
                const float ax = cx + (float) i * cw / 6.0f;
                arrow (g, { ax, mid - sy, ax, mid + sy }, 5.4f);
            }
        }

        for (const bool upper : { true, false })
        {
            const float py = upper ? cy - 7.0f : cy + ch - 7.0f;
            const double volts = upper && fieldOn ? (double) use.voltage : 0.0;
            drawFittedText (g, fixedNumber (volts, 1) + " V", { cx - 12.0f, upper ? py - 18.0f : py + 15.0f, 78.0f, 18.0f }, accent, 10.4f, true,
                            juce::Justification::centredLeft);
        }

        for (const bool upper : { false, true })
        {
            const auto colour = upper ? Colours::violet : Colours::teal;
            const float ly = std::round (heightToY (C, upper ? live.highGate : live.lowGate));
            // Outside a trial both heights come from the same parameters and no second line
            // appears. If a gate is dragged during a trial, the faint line marks where that trial
            // still has it.
            const float frozen = std::round (heightToY (C, upper ? use.highGate : use.lowGate));
            if (std::abs (frozen - ly) > 1.0f)
            {
                g.setColour (colour.withAlpha (0.26f));
                drawLineTightly (g, cx, frozen, cx + cw, frozen, 1.0f);
            }
            g.setColour (colour.withAlpha (0.63f));
            drawLineTightly (g, cx, ly, cx + cw, ly, 1.0f);
            drawGlowDot (g, { cx + cw, ly }, colour, 4.5f);
            drawFittedText (g, upper ? "U" : "L", { cx + cw + 8.0f, ly - 7.0f, 14.0f, 14.0f }, colour, 10.4f, true, juce::Justification::centredLeft);
        }

        for (const auto& ev : view.recentEvents().entries)
        {
            // Serial 0 marks an entry to skip, and events from other rooms are passed over by
            // their kind range.
            if (ev.serial == 0 || ev.kind < kindNumber (Room::firstKind) || ev.kind > kindNumber (Room::lastKind))
                continue;
            const double age = nowMs - ev.receivedMs;
            if (age < 0.0 || age >= ringMs)
                continue;
            // Age runs from 0 to 1 over the ring's life. At 250 ms it is 0.5, which gives a size
            // of 22, between 7 and 37, and an opacity of 0.35.
            const float a = (float) (age / ringMs);
            const auto colour = ev.kind == kindNumber (EventKind::oilUpperGate)   ? Colours::violet
                              : ev.kind == kindNumber (EventKind::oilLowerGate) ? Colours::teal
                                                                                  : accent;
            g.setColour (colour.withAlpha (0.7f * (1.0f - a)));
            // Event y grows downward, while the drop's y below grows upward, and the two use
            // different scales; keep the signs and divisors apart.
            const juce::Point<float> at { cx + cw * (0.5f + ev.x * 0.5f / 3.6f), cy + ch * (0.5f + ev.y / 5.4f) };
            drawEllipseTightly (g, centredSquare (at, (14.0f + 60.0f * a) / 2.0f), 1.4f);
        }

        if (s.out)
        {
            // Positions are measured from the chamber's centre: a y of half the gap reaches the
            // top edge, and an x of 1.15 the right edge.
            const juce::Point<float> drop { cx + cw * (0.5f + s.x * 0.5f / 1.15f), cy + ch * (0.5f - s.y / use.gap) };
            drawGlowDot (g, drop, accent, use.radius + 4.7f);
            if (s.moving)
            {
                // Upward velocity is positive and screen y grows downward, hence the minus: 0.5
                // mm/s gives -38.5, an arrow 38.5 pixels up. Lengths stop at 58, and those of 5 or
                // less are not drawn.
                const float L = (float) juce::jlimit (-58.0, 58.0, -77.0 * d.velocity);
                if (std::abs (L) > 5.0f)
                {
                    g.setColour (accent.withAlpha (0.68f));
                    arrow (g, { drop.x + 13.0f, drop.y, drop.x + 13.0f, drop.y + L }, 5.0f);
                }
            }
        }

        const float R = x + w - 24.0f;
        juce::Rectangle<float> column { juce::jmin (R, cx + cw + 39.0f), cy, juce::jmax (R - (cx + cw + 39.0f), 0.0f), juce::jmax (h - 48.0f, 0.0f) };
        // Each call cuts up to 39 pixels off the top of the shared column, so the order of the
        // calls is the order on screen. Once the column is used up, later rows get zero height.
        const auto readout = [&] (const juce::String& caption, const juce::String& value, juce::Colour colour)
        {
            auto row = column.removeFromTop (juce::jmin (39.0f, column.getHeight()));
            const auto top = row.removeFromTop (juce::jmin (row.getHeight(), 14.0f));
            drawFittedText (g, caption, top, Colours::caption, 10.3f, true, juce::Justification::centredLeft);
            drawFittedText (g, value, row, colour, 15.3f, true, juce::Justification::centredLeft);
        };
        const auto timing = [&] (const Room::Record& r)
        {
            // A duration of zero means no timing to show, so a dash stands in for both figures.
            return r.duration > 0.0f ? fixedNumber (r.duration, 3) + " s  /  " + fixedNumber (r.velocity, 3) + " mm/s" : dash();
        };
        static const char* const modes[] { "Manual drop", "Field-off timing", "Field-on timing" };
        readout (modes[juce::jlimit (0, 2, (int) s.mode)], statusText (s), accent);
        readout ("FALL TIMING", timing (s.fall), Colours::violet);
        readout ("FIELD TIMING", timing (s.rise), Colours::teal);
        readout ("ESTIMATED RADIUS", estimate.radiusValid ? fixedNumber (estimate.radius, 3) + utf8 (" \xc2\xb5m") : dash(), Colours::ink);
        readout ("ESTIMATED CHARGE", estimate.chargeValid ? fixedNumber (estimate.charge / electron, 3) + " e" : dash(), accent);
        readout ("TERMINAL DRIFT", fixedNumber (d.velocity, 3) + " mm/s", Colours::ink);
        readout ("SLIP FACTOR", fixedNumber (d.cunningham, 4), Colours::caption);
        if (live.reveal)
        {
            readout ("SIMULATED CHARGE", juce::String (-n) + " e", accent);
            // At balance the electric force n·e·V/gap equals W, so V = gap·W/(n·e), with 0.001
            // taking the gap from millimetres to metres. A gap of 5, W of 3.2e-14 and n of 10 give
            // 99.9 V. An uncharged drop has no balance voltage, and skipping it avoids dividing by
            // zero.
            if (n != 0)
                readout ("BALANCE VOLTAGE", fixedNumber ((double) use.gap * 0.001 * d.W / (n * electron), 1) + " V", Colours::teal);
        }

        const float eh = juce::jmax (h - 22.0f, 0.0f);
        drawFittedText (g, "Drag detectors  /  Double-click to introduce a drop  /  Right-click to discard",
                        { x + 24.0f, y + 11.0f + eh - juce::jmin (eh, 19.0f), juce::jmax (w - 48.0f, 0.0f), juce::jmin (eh, 19.0f) }, Colours::caption,
                        11.0f, false, juce::Justification::centredLeft);
    }
} // namespace oil_panel

const PanelRow oilPanel {
    .room = OilRoom::index,
    .paint = &oil_panel::paint,
    .press = &oil_panel::press,
    .firstDragId = oil_panel::detectorDrag,
    .lastDragId = oil_panel::detectorDrag,
    .drag = &oil_panel::drag,
    .tooltip = &oil_panel::tooltip,
    .parameterIds = oil_panel::parameterIds,
};
} // namespace kinetara
