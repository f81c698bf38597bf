/*
 * Draws the Zeeman room's panel and turns pointer gestures over it into parameter writes and room
 * commands. The layout functions are pure functions of the view's bounds, and both painting and
 * mouse handling call them, so a press maps back to the detuning or field drawn under it. A press
 * starts a drag and applies it at once, later moves go through the same function, and release
 * follows up according to the drag id held by the view. Nothing is kept here between calls: each
 * paint samples the spectrum afresh from the shown model. The table at the end is how these
 * functions are handed out.
 */
#include "experiment_view/panels/ZeemanPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace kinetara
{
namespace zeeman_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = ZeemanRoom;

        const juce::Colour accent { 0xff7dd2fa }, ground { 0xff161b2d }, frameGlow { 0xff2f2b44 }, frameGround { 0xff10141e };
        // Indexed by polarization class plus one, so class -1 is entry 0 and class +1 is entry 2.
        // The curves, the header's class names and the peak dots share this order; the term
        // diagram borrows entry 0 for the lower term and entry 2 for the upper.
        const std::array<juce::Colour, 3> classColours { accent, juce::Colour (0xfff3cd96), juce::Colour (0xffd0a0ff) };
        // Counts intervals, so there are 361 points. Being even, it puts sample 180 exactly on
        // zero detuning.
        constexpr int samples = 360;

        juce::Colour classColour (int cls) { return classColours[(size_t) juce::jlimit (0, 2, cls + 1)]; }

        juce::Colour lineColour (const Room::Line& line) { return wavelengthToColour (line.wavelength).brighter (0.32f); }

        // The mapping of drags 41 and 42: the pointer's place across an area, -1..1.
        double across (juce::Rectangle<float> area, float x) noexcept
        {
            // The negated test catches a NaN width as well as an empty area. The result is then
            // the middle of the range, which means zero detuning or zero field, instead of a
            // division by zero.
            if (! (area.getWidth() > 0.0f))
                return 0.0;
            // A held pointer may leave the area, so the result is clamped. With the area starting
            // at 100 and 400 wide, x = 300 gives 0 and x = 550 gives 1.25, limited to 1.
            return juce::jlimit (-1.0, 1.0, 2.0 * (x - area.getX()) / area.getWidth() - 1.0);
        }

        // Serves both drags, choosing the mapping by the view's current drag id. The areas are
        // recomputed on each call, so a resize during a drag is followed.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            if (view.dragState().dragId == slitDrag)
                view.writeHeld (0, (float) xToDetuning (spectrumArea (b), e.position.x, view.shownModel().section<Room>().parameters.span));
            else
                view.writeHeld (0, (float) xToField (chamberArea (b), e.position.x));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto plot = spectrumArea (b), chamber = chamberArea (b);
            // Widens the target by 9 pixels at the sides and 17 above and below, so the slit can
            // be caught at the very ends of the plot. A press in this border still writes a value
            // within the span, because the mapping clamps. This area is tested before the chamber
            // and wins if the two overlap.
            const juce::Rectangle<float> grown { plot.getX() - 9.0f, plot.getY() - 17.0f, juce::jmax (0.0f, plot.getWidth() + 18.0f),
                                                 juce::jmax (0.0f, plot.getHeight() + 34.0f) };
            if (grown.contains (e.position))
            {
                // The drag has to be begun first, since drag() reads the drag id to pick its
                // mapping. If the view refuses it, nothing is written.
                if (view.beginParameterDrag (slitDrag, param::zeemanProbe))
                    drag (view, e);   // the slit jumps to the press
            }
            else if (chamber.contains (e.position))
            {
                // A plain click posts its command and starts no drag; with Shift held, the press
                // sets the field straight away from the pointer's place.
                if (! e.mods.isShiftDown())
                    view.postRoomCommand (0);
                else if (view.beginParameterDrag (fieldDrag, param::zeemanField))
                    drag (view, e);
            }
        }

        void release (ExperimentView& view)
        {
            // A finished field drag needs no follow-up, while the slit's reading is requested
            // once, at the end, and not for each move.
            if (view.dragState().dragId == slitDrag)
                view.postRoomCommand (40);   // read the slit where it came to rest
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the slit across the spectrum and lift the mouse to read it. Shift-drag in the field chamber to change the field.";
        }

        constexpr const char* parameterIds[] { "zeemanProbe", "zeemanField" };

        // The %g format drops trailing zeros, so whole and half values read "2" and "-1.5".
        juce::String generalNumber (double v)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%.6g", v);
            return text;
        }

        // Draws one term as a fan of sublevels that leave a common zero-field line and run flat at
        // their shifted heights, with the Lande factor written below.
        void drawTerm (juce::Graphics& g, juce::Rectangle<float> r, const Room::Term& term, bool upper, float field)
        {
            const auto colour = upper ? classColours[2] : classColours[0];
            const double gl = Room::landeFactor (term);
            // The title takes its height first, then the caption from what remains, so the
            // diagram's share cannot go negative. A height of 100 leaves 66 for the levels; a
            // height of 20 leaves none.
            const float rh = r.getHeight(), t = juce::jmin (rh, 18.0f), bottom = juce::jmin (rh - t, 16.0f);
            drawFittedText (g, upper ? "UPPER TERM" : "LOWER TERM", r.withHeight (t), colour, 10.4f, true, juce::Justification::centredLeft);
            drawFittedText (g, "g = " + fixedNumber (gl, 4), { r.getX(), r.getBottom() - bottom, r.getWidth(), bottom }, Colours::caption, 10.5f,
                            false, juce::Justification::centredLeft);
            const float inner = rh - t - bottom, y0 = r.getY() + t + inner / 2.0f;
            g.setColour (Colours::caption.withAlpha (0.22f));
            drawLineTightly (g, r.getX() + 2.0f, y0, r.getRight(), y0, 1.0f);
            // Doubled quantum numbers keep half-integers exact in an int. For twoJ = 3 the loop
            // visits -3, -1, 1 and 3, which are mJ = -1.5 to 1.5.
            for (int twoM = -term.twoJ; twoM <= term.twoJ; twoM += 2)
            {
                const double mJ = twoM / 2.0;
                // The shift in GHz is subtracted because screen y grows downward, so raised levels
                // go up. A shift of 52 GHz moves a level by 0.4 of the inner height, and at zero
                // field all levels lie on y0.
                const float y = y0 - (float) (gl * Room::bohrGHzPerTesla * (double) field * mJ / 52.0) * 0.4f * inner;
                // Staggers the starts by 22 pixels a sublevel: with twoJ = 3 they lie 0, 22, 44
                // and 66 pixels along.
                const float x = r.getX() + 11.0f * (float) (term.twoJ + twoM);
                juce::Path level;
                level.startNewSubPath (x, y0);
                // The slope ends 34 pixels or more short of the right edge, which leaves at least
                // 5 pixels of flat line before the label.
                level.lineTo (juce::jmin (r.getRight() - 34.0f, x + 43.0f), y);
                level.lineTo (r.getRight() - 29.0f, y);
                g.setColour (colour.withAlpha (0.76f));
                strokePathTightly (g, level, juce::PathStrokeType (1.25f));
                // In a weak field of either sign the levels nearly coincide and their labels would
                // print over each other, so just the highest mJ is labelled.
                if (std::abs (field) > 0.52f || twoM == term.twoJ)
                    drawFittedText (g, generalNumber (mJ), { r.getRight() - 24.0f, y - 9.0f, 25.0f, 18.0f }, Colours::ink, 10.0f, false,
                                    juce::Justification::centredLeft);
            }
        }

        void paintChamber (juce::Graphics& g, juce::Rectangle<float> C, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& line = Room::lineOf (p);
            g.setColour (ground.darker (0.18f));
            fillRoundedRectangleTightly (g, C, 10.0f);
            g.setColour (accent.withAlpha (0.18f));
            g.drawRoundedRectangle (C, 10.0f, 1.0f);
            const float cx = C.getX(), cy = C.getY(), cw = C.getWidth(), ch = C.getHeight();
            if (p.sublevels)
            {
                // Splits the width inside 16-pixel margins into two columns with a gap between
                // them. A chamber 332 wide gives 135, 30 and 135.
                const float e = juce::jmax (cw - 32.0f, 0.0f), a = juce::jmin (e, (e - 30.0f) / 2.0f), gap = juce::jmin (e - a, 30.0f);
                const float h = juce::jmax (ch - 24.0f, 0.0f);
                drawTerm (g, { cx + 16.0f, cy + 12.0f, a, h }, line.lower, false, p.field);
                drawTerm (g, { cx + 16.0f + a + gap, cy + 12.0f, e - a - gap, h }, line.upper, true, p.field);
                return;
            }
            const auto colour = lineColour (line);
            const juce::Point<float> lamp { cx + 0.14f * cw, cy + 0.52f * ch }, observer { cx + 0.86f * cw, cy + 0.52f * ch };
            juce::Path path;
            path.startNewSubPath (lamp);
            path.lineTo (observer);
            drawGlowStroke (g, path, colour);
            drawGlowDot (g, lamp, colour, 5.6f);
            drawGlowDot (g, observer, Colours::ink, 4.5f);
            // Ordered by the filter's value, 0 to 3; the clamp below keeps any other value inside
            // the array.
            static constexpr const char* analyzers[] { "All polarizations", "Pi only", "Sigma minus", "Sigma plus" };
            drawFittedText (g, line.name, { lamp.x - 5.0f, lamp.y + 1.0f, 120.0f, 40.0f }, colour, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, analyzers[juce::jlimit (0, 3, (int) p.filter)], { observer.x - 118.0f, observer.y + 1.0f, 117.0f, 40.0f }, Colours::ink,
                            11.0f, true, juce::Justification::centredRight);
        }

        void paintSpectrum (juce::Graphics& g, juce::Rectangle<float> C, juce::Rectangle<float> P, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& pattern = p.pattern;
            const double span = (double) p.span;
            const float px = P.getX(), py = P.getY(), pw = P.getWidth(), ph = P.getHeight(), pb = P.getBottom();

            g.setColour (ground.darker (0.29f));
            fillRoundedRectangleTightly (g, { C.getX(), py - 22.0f, C.getWidth(), juce::jmax (ph + 44.0f, 0.0f) }, 9.0f);
            juce::Rectangle<float> header { C.getX() + 10.0f, py - 21.0f, juce::jmax (C.getWidth() - 20.0f, 0.0f), juce::jmin (juce::jmax (ph + 42.0f, 0.0f), 20.0f) };
            drawFittedText (g, "DETUNING (GHz)", header, Colours::caption, 10.4f, true, juce::Justification::centredLeft);
            static constexpr const char* classNames[] { "\xcf\x83\xe2\x88\x92", "\xcf\x80", "\xcf\x83+" };
            // Cells are cut from the right, so going from +1 down to -1 makes the names read -1,
            // 0, +1 from left to right.
            for (const int cls : { 1, 0, -1 })
            {
                const auto cell = header.removeFromRight (juce::jmin (header.getWidth(), 31.0f));
                drawFittedText (g, juce::String::fromUTF8 (classNames[cls + 1]), cell, classColour (cls), 12.0f, true, juce::Justification::centred);
            }

            std::array<std::array<float, samples + 1>, 3> spectra {};
            // The floor keeps the vertical scale from dividing by zero and stops a very faint
            // spectrum from being stretched to full height.
            double smax = 0.028;
            for (int i = 0; i <= samples; ++i)
            {
                // With a span of 40, samples 0, 180 and 360 fall at -40, 0 and 40 GHz.
                const double f = (2.0 * i / samples - 1.0) * span;
                double sum = 0.0;
                for (int c = 0; c < 3; ++c)
                {
                    const double s = Room::spectrumAt (pattern, f, c - 1);
                    spectra[(size_t) c][(size_t) i] = (float) s;
                    sum += s;
                }
                // The scale follows the sum of the classes, not the tallest single curve. If the
                // largest sum is 0.6, a class reaching 0.3 peaks at half height. The whole
                // sampling loop must finish before anything is plotted, as yOf reads this maximum.
                smax = std::max (smax, sum);
            }
            const auto xOf = [&] (double f) { return detuningToX (P, f, span); };
            // The clamp matters for dots: a peak's exact offset can fall between two samples and
            // stand slightly above the sampled maximum.
            const auto yOf = [&] (double s) { return pb - (float) juce::jlimit (0.0, 1.0, s / smax) * ph; };

            for (int j = -2; j <= 2; ++j)
            {
                const double f = j * span / 2.0;
                const float x = xOf (f);
                g.setColour (Colours::caption.withAlpha (j == 0 ? 0.32f : 0.12f));
                drawLineTightly (g, x, py, x, pb, 1.0f);
                drawFittedText (g, fixedNumber (f, 1), { x - 21.0f, pb + 1.0f, 42.0f, 20.0f }, Colours::caption, 10.0f, false, juce::Justification::centred);
            }

            for (int c = 0; c < 3; ++c)
            {
                const auto curve = polylinePath (samples + 1, [&] (int i)
                                                 { return juce::Point<float> { px + pw * (float) i / samples, yOf (spectra[(size_t) c][(size_t) i]) }; });
                // The fill is a closed copy, so the outline stroked afterwards follows the curve
                // without tracing the baseline and sides.
                auto area = curve;
                area.lineTo (px + pw, pb);
                area.lineTo (px, pb);
                area.closeSubPath();
                const auto colour = classColours[(size_t) c];
                g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha (0.48f), py, colour.withAlpha (0.06f), pb));
                fillPathTightly (g, area);
                g.setColour (colour.withAlpha (0.85f));
                strokePathTightly (g, curve, juce::PathStrokeType (1.35f));
            }

            const auto total = [&] (double f) { return Room::spectrumAt (pattern, f, Room::allClasses); };
            for (int i = 0; i < std::min (pattern.peakCount, Room::capacity); ++i)
            {
                const auto& peak = pattern.peaks[(size_t) i];
                // Peaks beyond the span would land outside the plot, so they are skipped; one
                // exactly at the edge is drawn. A peak with several members takes the neutral ink
                // colour instead of one class's.
                if (std::abs (peak.offset) <= span)
                    drawGlowDot (g, { xOf (peak.offset), yOf (total (peak.offset)) }, peak.members > 1 ? Colours::ink : classColour (peak.cls), 3.0f);
            }

            // Holds the marker at the plot's edge when the probe lies outside the current span.
            // The readouts use the unclamped probe.
            const float slit = xOf (juce::jlimit (-span, span, (double) p.probe));
            g.setColour (Colours::ink.withAlpha (0.67f));
            drawLineTightly (g, slit, py, slit, pb, 1.0f);

            if (room.state.sweeping)
            {
                // Maps position 0 to -span and 1 to +span, so 0.25 with a span of 40 is -20 GHz.
                const double f = (2.0 * room.state.position - 1.0) * span;
                const float x = xOf (f);
                g.setColour (Colours::teal.withAlpha (0.64f));
                drawLineTightly (g, x, py, x, pb, 1.0f);
                drawGlowDot (g, { x, yOf (total (f)) }, Colours::teal, 4.5f);
            }
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> C, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& pattern = p.pattern;
            const auto& line = Room::lineOf (p);
            const float R = b.getRight() - 24.0f, left = C.getRight() + 19.0f;
            // In a narrow view the column collapses to zero width at the right margin instead of
            // getting a negative size.
            juce::Rectangle<float> column { juce::jmin (R, left), C.getY(), juce::jmax (R - left, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) };
            ReadoutRowStyle style;
            style.captionFontHeight = 10.1f;
            style.valueFontHeight = 15.0f;
            drawReadoutRow (g, column, "UNSHIFTED LINE (AIR)", fixedNumber (line.wavelength, 4) + " nm", lineColour (line), style);
            drawReadoutRow (g, column, "AXIAL FIELD", fixedNumber (p.field, 3) + " T", accent, style);
            drawReadoutRow (g, column, "DOPPLER WIDTH", fixedNumber (pattern.doppler, 3) + " GHz", Colours::ink, style);
            drawReadoutRow (g, column, "TOTAL WIDTH", fixedNumber (pattern.width, 3) + " GHz", Colours::ink, style);
            drawReadoutRow (g, column, "COMPONENTS / PEAKS", juce::String (pattern.componentCount) + "  /  " + juce::String (pattern.peakCount),
                            classColours[2], style);
            drawReadoutRow (g, column, "SLIT OFFSET", fixedNumber (p.probe, 3) + " GHz", Colours::teal, style);
            drawReadoutRow (g, column, "SLIT SIGNAL", fixedNumber (Room::spectrumAt (pattern, (double) p.probe, Room::allClasses), 4), Colours::ink, style);
            drawReadoutRow (g, column, "SCAN ACQUISITIONS", juce::String ((juce::int64) room.state.peakEvents), Colours::teal, style);
        }
    } // namespace

    // The spectrum and the readout column are both placed from this rectangle, so changing it
    // moves the whole layout as well as the mouse targets.
    juce::Rectangle<float> chamberArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        // Reserves a quarter of the inner width for the readouts, within limits. A view 848 wide
        // has 800 inside its margins and gives up 200; one 1000 wide stops at 218.
        const float k = juce::jlimit (150.0f, 218.0f, 0.25f * iw);
        // Takes 40% of the height left after 46 pixels for the titles and 34 at the foot. A view
        // 700 high gives 0.4 x 572 = 228.8.
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.4f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 34.0f, 0.0f) };
    }

    juce::Rectangle<float> spectrumArea (juce::Rectangle<float> b) noexcept
    {
        const auto C = chamberArea (b);
        const float a = C.getBottom() + 14.0f, g = b.getBottom() - 42.0f;
        // The 23 pixels above hold the header and the 22 below the detuning labels. In a 1000 x
        // 700 view at the origin the plot starts at (54, 335.8) and measures 688 x 300.2.
        return { C.getX() + 30.0f, juce::jmin (g, a) + 23.0f, juce::jmax (juce::jmax (C.getWidth() - 30.0f, 0.0f) - 16.0f, 0.0f),
                 juce::jmax (juce::jmax (juce::jmax (g - a, 0.0f) - 23.0f, 0.0f) - 22.0f, 0.0f) };
    }

    float detuningToX (juce::Rectangle<float> plot, double detuning, double span) noexcept
    {
        if (! (span > 0.0))
            return plot.getCentreX();
        // Inverse of xToDetuning within the span, but unclamped, so callers keep values in range
        // themselves. With a plot at 54, 688 wide, and a span of 40, a detuning of 10 gives 54 +
        // 344 + 86 = 484.
        return plot.getX() + plot.getWidth() / 2.0f + (float) (detuning / (2.0 * span)) * plot.getWidth();
    }

    double xToDetuning (juce::Rectangle<float> plot, float x, double span) noexcept { return across (plot, x) * span; }

    // The chamber's left edge means -1.2 T, its centre zero and its right edge 1.2 T.
    double xToField (juce::Rectangle<float> chamber, float x) noexcept { return across (chamber, x) * 1.2; }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto C = chamberArea (b), P = spectrumArea (b);
        view.drawFrame (g, { frameGlow, frameGround, C.getCentre(), b.getBottomRight(), juce::Colours::transparentBlack, -1.0f });

        // The two title lines share at most 45 pixels, the first taking up to 21. They end 59
        // below the top, clear of the chamber at 70, and vanish in a view under 28 high.
        const float band = juce::jlimit (0.0f, 45.0f, b.getHeight() - 28.0f), t = juce::jmin (21.0f, band);
        const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        drawFittedText (g, "ZEEMAN SPECTRUM", { b.getX() + 24.0f, b.getY() + 14.0f, inner, t }, accent, 13.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Magnetic splitting of atomic lines  /  Weak-field LS coupling", { b.getX() + 24.0f, b.getY() + 14.0f + t, inner, band - t },
                        Colours::caption, 12.0f, false, juce::Justification::centredLeft);

        paintChamber (g, C, room);
        paintSpectrum (g, C, P, room);
        paintReadouts (g, b, C, room);

        // Anchors the hint 9 pixels above the bottom edge: at a height of 700 it runs from 670 to
        // 691.
        const float e = juce::jmax (b.getHeight() - 18.0f, 0.0f);
        drawFittedText (g, "Drag the slit  /  Shift-drag in the chamber to vary the field  /  Click the chamber to scan",
                        { b.getX() + 24.0f, b.getY() + 9.0f + e - juce::jmin (e, 21.0f), inner, juce::jmin (e, 21.0f) }, Colours::caption, 11.0f, false,
                        juce::Justification::centredLeft);
    }
} // namespace zeeman_panel

// Designated initializers must follow the order in which PanelRow declares its members. The two
// drag ids bound the range belonging to this panel, so a new drag needs an id inside it or a wider
// range.
const PanelRow zeemanPanel {
    .room = ZeemanRoom::index,
    .paint = &zeeman_panel::paint,
    .press = &zeeman_panel::press,
    .firstDragId = zeeman_panel::slitDrag,
    .lastDragId = zeeman_panel::fieldDrag,
    .drag = &zeeman_panel::drag,
    .release = &zeeman_panel::release,
    .tooltip = &zeeman_panel::tooltip,
    .parameterIds = zeeman_panel::parameterIds,
};
} // namespace kinetara
