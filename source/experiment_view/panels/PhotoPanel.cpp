/*
 * Draws the photoelectric room and turns mouse presses on it into parameter drags or a photon
 * command. The geometry functions derive the tube, plot and strip from the view's bounds, and the
 * painters and the mouse handlers share them, so what is hit is what is drawn. paint lays down the
 * frame, whose fixed parts come from paintFixed, and then adds the tube, card, plot curve and
 * wavelength marker from the shown model. The tube's slow-changing inside is kept as a picture in
 * the view's panel memory, which record asks for and drawTubeInside refreshes when one of its
 * inputs changes. A press starts a drag first and then calls drag, which picks its value range
 * from the drag id in progress.
 */
#include "experiment_view/panels/PhotoPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"

#include <cmath>

namespace kinetara
{
namespace photo_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = PhotoRoom;

        // How long the ring around an event stays, in milliseconds; paintTube divides an event's
        // age by it to get both the ring's growth and its fading.
        constexpr double flashMs = 430.0;
        // 141 points make 140 equal steps over the 9 V axis, about 0.064 V each, with a point
        // exactly on either end.
        constexpr int curvePoints = 141;

        // The inverse of the voltage branch in drag, so the marker lands under the pointer: 2.5 V
        // gives 4.5 / 9, the middle of the plot. Values outside -2..7 V are not clamped and fall
        // outside the plot.
        float voltageToX (juce::Rectangle<float> plot, double V) noexcept
        {
            return plot.getX() + (float) ((V + 2.0) / 9.0) * plot.getWidth();
        }

        // Each channel moved towards white by 1 / 1.17 of what is left, or darkened by 1.62.
        juce::Colour brightened (juce::Colour c)
        {
            // The distance to 255 is divided by 1.17, so 0 becomes 37 while 255 stays put and no
            // channel can overflow.
            const auto up = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / 1.17f); };
            return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
        }
        juce::Colour darkened (juce::Colour c)
        {
            // Division keeps black black and takes 255 to 157; alpha is passed through unchanged,
            // as in brightened.
            const auto down = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt ((float) v / 1.62f); };
            return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
        }

        void press (ExperimentView& view, const juce::MouseEvent& e);

        // Serves both drags: the id stored when the drag began decides which area measures the
        // pointer and which range the fraction is stretched over. The value goes to held slot 0,
        // the parameter that press handed to beginParameterDrag.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const bool tuning = view.dragState().dragId == wavelengthDrag;
            const auto area = tuning ? spectrumStrip (b) : plotArea (b);
            // A view too narrow for the area gives it zero width, which would divide by zero
            // below; the negated test also rejects a NaN width.
            if (! (area.getWidth() > 0.0f))
                return;
            // Clamping pins the value to the range's end while the pointer is beyond the area,
            // which happens in a long drag and also for a press in the strip's 4 px margin.
            const float along = juce::jlimit (0.0f, 1.0f, (e.position.x - area.getX()) / area.getWidth());
            // Halfway along gives 220 + 280 = 500 nm on the strip, or 4.5 - 2 = 2.5 V on the plot.
            // These ranges must agree with paintSpectrum and voltageToX, or the markers leave the
            // pointer.
            view.writeHeld (0, tuning ? 220.0f + 560.0f * along : 9.0f * along - 2.0f);
        }

        // Tests the strip, then the plot, then the tube, and acts on the first hit. Presses
        // without the left button do nothing.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto strip = spectrumStrip (b);
            // Four pixels of margin on each side make the 19 px strip a 27 px target. The strip is
            // tested in this grown form but drag still measures along its true width.
            const juce::Rectangle<float> grown { strip.getX() - 4.0f, strip.getY() - 4.0f, juce::jmax (0.0f, strip.getWidth() + 8.0f),
                                                 juce::jmax (0.0f, strip.getHeight() + 8.0f) };
            const auto begin = [&] (std::int32_t id, LayoutParameter parameter)
            {
                // The drag must have begun before drag runs, because drag reads its id from the
                // view. If the view refuses the drag, nothing is written.
                if (view.beginParameterDrag (id, parameter))
                    drag (view, e);   // the value jumps to the press
            };
            if (grown.contains (e.position))
                begin (wavelengthDrag, param::photoWavelength);
            else if (plotArea (b).contains (e.position))
                begin (voltageDrag, param::photoVoltage);
            else if (tubeArea (b).contains (e.position))
                view.postRoomCommand (0);   // one photon
        }

        // The returned reference is dropped on purpose: the call is there for the memory itself.
        // Painting has a const view and can just look the memory up, and drawTubeInside draws
        // without a kept picture when it finds none.
        void record (ExperimentView& view)
        {
            view.panelMemory<Memory>();
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the tube to send a photon. Drag the spectrum to tune wavelength or the plot to set the retarding voltage.";
        }

        constexpr const char* parameterIds[] { "photoWavelength", "photoVoltage" };

        // The kicker, the title, the state and the formula.
        std::array<juce::Rectangle<float>, 4> headerBoxes (juce::Rectangle<float> b)
        {
            // The usable width leaves 21 px at both sides, and the right-hand column takes up to
            // 168 px of it. A 600 px view gives 558 px, split into 390 for the kicker and title
            // and 168 for state and formula. The minima let boxes shrink to nothing in a small
            // view instead of turning negative.
            const float l = juce::jmax (b.getWidth() - 42.0f, 0.0f), r = juce::jmin (l, 168.0f);
            const float E = juce::jmax (b.getHeight() - 32.0f, 0.0f), a = juce::jmin (E, 18.0f), bh = juce::jmin (E, 20.0f);
            return { { { 21.0f, 16.0f, l - r, a }, { 21.0f, 16.0f + a, l - r, juce::jmin (E - a, 35.0f) }, { 21.0f + l - r, 16.0f, r, bh },
                       { 21.0f + l - r, 16.0f + bh, r, juce::jmin (E - bh, 25.0f) } } };
        }

        juce::Rectangle<float> cardArea (juce::Rectangle<float> b, juce::Rectangle<float> T)
        {
            const float W = b.getWidth();
            // In a view 1000 wide the tube is 631 wide, so the card runs from about 690 to 973, 27
            // px short of the right edge. The 23 px added to its height take it down to the bottom
            // of the labels under the tube, which start 6 px below the glass and are 17 px high.
            const float left = 0.68f * W + 0.016f * T.getWidth(), right = juce::jmax (0.32f * W - 27.0f, 0.0f) + 0.68f * W;
            return { left, T.getY(), juce::jmax (right - left, 0.0f), T.getHeight() + 23.0f };
        }

        juce::Rectangle<float> spectrumLabels (juce::Rectangle<float> S)
        {
            // The strip is 19 px high, so the labels begin 6 px below it. The fixed end captions
            // and the moving value share this box and differ by justification.
            return { S.getX(), S.getY() + 25.0f, S.getWidth(), 17.0f };
        }

        void paintElectrode (juce::Graphics& g, juce::Rectangle<float> tube, float x, juce::Colour colour)
        {
            // The plate is 1.8 % of the tube's width but at least 6 px, so it stays visible in a
            // small view; x is its centre line.
            const float plate = juce::jmax (0.018f * tube.getWidth(), 6.0f);
            const juce::Rectangle<float> r { x - plate / 2.0f, tube.getY() + 12.0f, plate, tube.getHeight() - 24.0f };
            // The plate is inset 12 px at top and bottom, so a tube of 24 px or less has no face
            // to fill.
            if (r.getHeight() > 0.0f)
            {
                g.setGradientFill (juce::ColourGradient (brightened (colour), r.getTopLeft(), darkened (colour), r.getBottomRight(), false));
                fillRoundedRectangleTightly (g, r, 4.5f);
            }
            g.setColour (colour.withAlpha (0.24f));
            g.drawRoundedRectangle (r.expanded (3.1f), 5.5f, 1.0f);
        }

        // Where the field between the plates points: 1 when V > 0 pushes electrons back towards
        // the cathode, -1 when it draws them on, 0 when there is none to show.
        int fieldDirection (float V) noexcept
        {
            // Voltages within half a millivolt of zero count as no field, so the marks become
            // dots. The result has three values, which lets the kept picture survive a change of
            // voltage that keeps its sign.
            return std::abs (V) > 0.0005f ? (V > 0.0f ? 1 : -1) : 0;
        }

        // The cathode at 0.36 of the tube, the collector at 0.87 and the lamp 14 px in.
        struct TubePlaces
        {
            float xc, xk, xs, yc;
        };
        // Both paintTubeInside and paintTube take their positions from here, which keeps the live
        // particles and rings lined up with electrodes that may come from the kept picture.
        TubePlaces placesIn (juce::Rectangle<float> T) noexcept
        {
            return { T.getX() + 0.36f * T.getWidth(), T.getX() + 0.87f * T.getWidth(), T.getX() + 14.0f, T.getCentreY() };
        }

        // What of the tube changes only with the beam, the lamp and the field's direction.
        void paintTubeInside (juce::Graphics& g, juce::Rectangle<float> T, float wavelength, bool lamp, int field)
        {
            const auto places = placesIn (T);
            const float xc = places.xc, xk = places.xk, xs = places.xs, yc = places.yc, th = T.getHeight();
            const auto beam = wavelengthToColour (wavelength);
            const juce::Rectangle<float> light { xs, yc - 0.3f * th, xc - xs, 0.6f * th };
            // With the lamp off the beam fades to less than half its alpha but stays visible, so
            // the tuned colour can still be read from the tube.
            g.setGradientFill (juce::ColourGradient (beam.withAlpha (lamp ? 0.22f : 0.095f), { xs, yc }, beam.withAlpha (0.02f), { xc, yc }, false));
            fillRoundedRectangleTightly (g, light, 8.0f);
            g.setColour (beam.withAlpha (0.58f));
            fillRoundedRectangleTightly (g, { xs - 5.0f, yc - 0.3f * th - 2.0f, 11.0f, 0.6f * th + 4.0f }, 5.0f);

            paintElectrode (g, T, xc, Colours::gold);
            paintElectrode (g, T, xk, Colours::teal);

            g.setColour (Colours::caption.withAlpha (0.18f));
            for (int i = 1; i <= 4; ++i)
            {
                // The four marks stand at the fifths of the gap, 20, 40, 60 and 80 % of the way,
                // so none touches an electrode.
                const float x = xc + (xk - xc) * (float) i / 5.0f;
                if (field != 0)
                {
                    // A positive field gives -7, so the arrow starts at x + 7 and ends at x - 7,
                    // pointing left to the cathode; a negative one mirrors it.
                    const float towards = field > 0 ? -7.0f : 7.0f;
                    juce::Path arrow;
                    arrow.addArrow ({ x - towards, yc, x + towards, yc }, 0.8f, 3.5f, 4.5f);
                    fillPathTightly (g, arrow);
                }
                else
                {
                    fillEllipseTightly (g, centredSquare ({ x, yc }, 1.25f));
                }
            }
        }

        // Declared ahead because frameOf needs its address, while its body uses helpers and areas
        // that come later.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int);

        // The same description serves paint and drawTubeInside. They must agree, since the kept
        // tube picture contains this frame's pixels and would otherwise show as a patch of
        // different ground.
        PanelFrame frameOf (const ExperimentView& view)
        {
            const auto b = view.getLocalBounds().toFloat();
            return { juce::Colour (0xff262541), juce::Colour (0xff10131d), tubeArea (b).getCentre(), b.getTopRight(),
                     Colours::violet.withAlpha (0.24f), 0.6f, &paintFixed };
        }

        // At one pixel a point the tube's inside comes from a kept picture that holds the frame
        // beneath it: copied, not drawn.
        void drawTubeInside (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> T, const Room::Parameters& p)
        {
            // Draws directly when there is no memory, when the tube is empty, or at another pixel
            // scale, where a picture of one pixel a point would be resampled.
            const auto* memory = view.findPanelMemory<Memory>();
            const int field = fieldDirection (p.V);
            // The tube's edges may be fractional; the containing whole pixels are what gets cut
            // out of the frame, drawn and copied back.
            const auto whole = T.getSmallestIntegerContainer();
            if (memory == nullptr || whole.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
            {
                paintTubeInside (g, T, p.wavelength, p.lamp, field);
                return;
            }
            auto& kept = memory->tube;
            // These five values are everything that paintTubeInside depends on. The field is
            // compared by direction, so dragging from 1 V to 3 V reuses the picture while crossing
            // zero redraws it. A new input to that painter must be added here as well.
            if (! kept.isValid() || memory->area != T || memory->wavelength != p.wavelength || memory->lamp != p.lamp || memory->field != field)
            {
                // As large as from the view's origin: under a shift JUCE rounds the electrodes'
                // gradients differently.
                if (kept.getWidth() != whole.getRight() || kept.getHeight() != whole.getBottom())
                    kept = juce::Image (juce::Image::RGB, whole.getRight(), whole.getBottom(), false);
                juce::Graphics picture (kept);
                // The picture is created uncleared, and this clip confines the drawing to the
                // tube's pixels; nothing outside them is ever copied out.
                picture.reduceClipRegion (whole);
                // The frame has to go in first because the beam and field marks are translucent
                // and blend with what lies beneath.
                view.drawFrame (picture, frameOf (view));
                paintTubeInside (picture, T, p.wavelength, p.lamp, field);
                // The key is written once the drawing is done. Painting sees the memory as const,
                // which is why these fields are mutable.
                memory->area = T;
                memory->wavelength = p.wavelength;
                memory->lamp = p.lamp;
                memory->field = field;
            }
            // JUCE draws images with the current opacity, so a translucent colour set earlier
            // would otherwise show through in drawImageAt.
            g.setOpacity (1.0f);
            // The direct copy reports whether it was made; if not, the picture is drawn as an
            // ordinary image. It goes to the origin because it is laid out in the view's own
            // coordinates.
            if (WindowContext::copyOpaque (g, kept, whole, whole.getPosition()))
                return;
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (whole);
            g.drawImageAt (kept, 0, 0);
        }

        void paintTube (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> T, double nowMs)
        {
            const auto& room = view.shownModel().section<Room>();
            const auto& p = room.parameters;
            const auto places = placesIn (T);
            const float xc = places.xc, xk = places.xk, xs = places.xs, yc = places.yc;
            const float tx = T.getX(), tw = T.getWidth(), th = T.getHeight();
            // A particle's height is a signed offset from the tube's centre line: 1 lies 22 % of
            // the tube's height below it.
            const auto heightToY = [&] (float v) { return yc + 0.22f * th * v; };
            const auto beam = wavelengthToColour (p.wavelength);

            // The inside is opaque where it comes from the kept picture, so particles and rings
            // have to follow it.
            drawTubeInside (g, view, T, p);

            for (const auto& slot : room.state.slots)
            {
                if (slot.kind == Room::freeSlot)
                    continue;
                const float y = heightToY (slot.y);
                juce::Point<float> at;
                juce::Colour colour;
                float tail = 0.0f, radius = 0.0f;
                if (slot.kind == Room::electron)
                {
                    at = { xc + (xk - xc) * (float) Room::electronPosition (slot), y };
                    colour = slot.collected ? Colours::teal : Colours::gold;
                    // An electron that is not collected turns back after half of its shown time:
                    // with shown 2.0 it is returning from age 1.0 on. The tail's sign flips then,
                    // so that it trails behind the motion.
                    const bool returning = ! slot.collected && slot.age > 0.5f * slot.shown;
                    tail = returning ? 12.0f : -12.0f;
                    radius = 3.2f;
                }
                else
                {
                    // The age over the flight time is the fraction of the way from lamp to
                    // cathode, so a photon starts at the lamp and meets the cathode when its age
                    // equals photonFlight.
                    at = { xs + (xc - xs) * slot.age / Room::photonFlight, y };
                    // The photon carries its own wavelength, so retuning the beam does not
                    // recolour those already in flight.
                    colour = wavelengthToColour (slot.wavelength);
                    tail = -20.0f;
                    radius = 2.7f;
                }
                g.setColour (colour.withAlpha (0.4f));
                drawLineTightly (g, at.x, at.y, at.x + tail, at.y, 1.5f);
                drawGlowDot (g, at, colour, radius);
            }

            for (const auto& e : view.recentEvents().entries)
            {
                // Entries with serial 0 and events outside this room's range of kinds are passed
                // over.
                if (e.serial == 0 || e.kind < kindNumber (Room::firstKind) || e.kind > kindNumber (Room::lastKind))
                    continue;
                const double age = nowMs - e.receivedMs;
                // A paint time earlier than the arrival would give a negative age and an alpha
                // above its start value, so such an event waits.
                if (age < 0.0 || age >= flashMs)
                    continue;
                // The ring grows from 4 to 21 px while its alpha falls from 0.63 to 0; after 215
                // ms it is 12.5 px and 0.315.
                const float u = (float) (age / flashMs);
                const bool collected = e.kind == kindNumber (EventKind::photoCollect);
                const auto colour = collected ? Colours::teal : e.kind == kindNumber (EventKind::photoPhoton) ? beam : Colours::gold;
                g.setColour (colour.withAlpha (0.63f * (1.0f - u)));
                // Collection is marked at the collector, the other kinds at the cathode, at the
                // height stored with the event.
                drawEllipseTightly (g, centredSquare ({ collected ? xk : xc, heightToY (e.y) }, 17.0f * u + 4.0f), 1.3f);
            }

            // The source label claims up to 72 px first and the collector label gets what is left,
            // up to 80, so the two cannot overlap in a narrow tube.
            const float labelY = T.getBottom() + 6.0f, a = juce::jmin (tw, 72.0f), collectorWidth = juce::jmin (tw - a, 80.0f);
            drawFittedText (g, "Source", { tx, labelY, a, 17.0f }, beam, 10.2f, false, juce::Justification::centredLeft);
            drawFittedText (g, "Collector", { T.getRight() - collectorWidth, labelY, collectorWidth, 17.0f }, Colours::teal, 10.2f, false,
                            juce::Justification::centred);
            drawFittedText (g, "Photocathode", { xc - 55.0f, labelY, 110.0f, 17.0f }, Colours::gold, 10.2f, false, juce::Justification::centred);
        }

        void paintCard (juce::Graphics& g, juce::Rectangle<float> card, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            auto column = card.reduced (10.0f, 7.0f);
            ReadoutRowStyle style;
            style.stacked = false;
            // Five equal rows, one for each entry of the array below; a row added there needs this
            // divisor changed too.
            style.rowHeight = column.getHeight() / 5.0f;
            style.captionFontHeight = 10.5f;
            style.valueFontHeight = 13.5f;
            style.captionShare = 0.58f;
            style.separator = Colours::violet.withAlpha (0.1f);
            const ReadoutRow rows[] {
                { "Photon energy", fixedNumber (Room::photonEnergy (p.wavelength), 2) + " eV", wavelengthToColour (p.wavelength) },
                { "Work function", fixedNumber (Room::workFunction (p), 2) + " eV", Colours::gold },
                { "Cutoff wavelength", juce::String (juce::roundToInt (Room::thresholdWavelength (p))) + " nm", Colours::ink },
                { "Stopping voltage", fixedNumber (Room::maxElectronEnergy (p), 2) + " V", Colours::ink },
                { "Measured arrivals", fixedNumber (room.state.meter, 1) + " e/s", Colours::teal },
            };
            drawReadoutCard (g, column, rows, style);
        }

        void paintPlot (juce::Graphics& g, juce::Rectangle<float> P, const Room::Parameters& p)
        {
            // The floor of 1 prevents a division by zero when flux or efficiency is zero. It also
            // keeps weak currents low: a product of 0.4 is drawn against 1, not blown up to full
            // height.
            const double scale = juce::jmax ((double) p.flux * (double) p.efficiency, 1.0);
            // A current equal to the scale reaches 92 % of the plot's height, which leaves
            // headroom; zero lies on the bottom edge.
            const auto toY = [&] (double current) { return P.getBottom() - 0.92f * P.getHeight() * (float) (current / scale); };
            strokePolyline (g, curvePoints, [&] (int j)
            {
                const double V = -2.0 + 9.0 * j / (curvePoints - 1);
                return juce::Point<float> { voltageToX (P, V), toY (Room::currentAt (p, V)) };
            }, GlowStroke { Colours::teal });

            // The dot is computed from the exact voltage rather than from the nearest curve
            // sample, so it moves smoothly between the 0.064 V steps.
            const float x = voltageToX (P, p.V);
            g.setColour (Colours::gold.withAlpha (0.54f));
            drawLineTightly (g, x, P.getY(), x, P.getBottom(), 1.0f);
            drawGlowDot (g, { x, toY (Room::currentAt (p, p.V)) }, Colours::gold, 3.3f);
        }

        void paintSpectrum (juce::Graphics& g, juce::Rectangle<float> S, float wavelength)
        {
            // The inverse of the strip's branch in drag: 500 nm gives 280 / 560, the strip's
            // middle. The marker is 25 px high and stands 3 px out above and below the strip.
            const float x = S.getX() + (wavelength - 220.0f) / 560.0f * S.getWidth();
            g.setColour (Colours::ink);
            g.drawRoundedRectangle ({ x - 3.0f, S.getY() - 3.0f, 6.0f, 25.0f }, 2.0f, 1.5f);
            drawFittedText (g, fixedNumber (wavelength, 1) + " nm", spectrumLabels (S), Colours::ink, 11.4f, true, juce::Justification::centred);
        }

        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // tube's glass, the card, the plot's ground with its captions and grid, and the strip.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // The third box is left out here because the state text follows the parameters; paint
            // draws it over the frame.
            const auto header = headerBoxes (b);
            drawFittedText (g, "QUANTUM OPTICS", header[0], Colours::violet, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Photoelectric Cell", header[1], Colours::ink, 26.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "K max = hc / wavelength - W", header[3], Colours::gold, 10.5f, false, juce::Justification::centredRight);

            const auto T = tubeArea (b);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff28283f), { T.getCentreX(), T.getY() }, juce::Colour (0xff151a2b),
                                                     T.getBottomLeft(), false));
            fillRoundedRectangleTightly (g, T, 13.0f);
            g.setColour (Colours::violet.withAlpha (0.25f));
            g.drawRoundedRectangle (T, 13.0f, 1.25f);

            const auto card = cardArea (b, T);
            g.setColour (juce::Colour (0xff191d30));
            fillRoundedRectangleTightly (g, card, 9.0f);
            g.setColour (Colours::violet.withAlpha (0.14f));
            g.drawRoundedRectangle (card, 9.0f, 1.0f);

            const auto P = plotArea (b);
            drawFittedText (g, "COLLECTION VS. RETARDING VOLTAGE", { P.getX(), P.getY() - 20.0f, P.getWidth(), 17.0f }, Colours::violet, 10.5f,
                            true, juce::Justification::centredLeft);
            drawFittedText (g, "Ideal rate while lit", { P.getX(), P.getY() - 20.0f, P.getWidth(), 17.0f }, Colours::caption, 10.2f, false,
                            juce::Justification::centredRight);
            g.setColour (juce::Colour (0xff141a28));
            fillRoundedRectangleTightly (g, P, 5.5f);
            // Lines stand at -2, 0, 2, 4 and 6 V. The axis runs on to 7 V, so the last line is not
            // the plot's right edge.
            for (int volts = -2; volts <= 6; volts += 2)
            {
                const float x = voltageToX (P, volts);
                g.setColour (Colours::violet.withAlpha (0.12f));
                drawLineTightly (g, x, P.getY(), x, P.getBottom(), 1.0f);
                drawFittedText (g, juce::String (volts), { x - 12.0f, P.getBottom() + 1.0f, 24.0f, 14.0f }, Colours::caption, 9.4f, false,
                                juce::Justification::centred);
            }

            const auto S = spectrumStrip (b);
            if (S.getWidth() > 0.0f)
            {
                juce::ColourGradient ramp (Colours::wavelengthRamp.front(), S.getTopLeft(), Colours::wavelengthRamp.back(), S.getTopRight(), false);
                // The first and last colours were given to the gradient's constructor, so just the
                // stops between them are added. A stop's wavelength becomes its fraction of the
                // strip, the same mapping that places the marker.
                for (size_t i = 1; i + 1 < wavelengthStops.size(); ++i)
                    ramp.addColour ((wavelengthStops[i] - 220.0) / 560.0, Colours::wavelengthRamp[i]);
                g.setGradientFill (ramp);
                fillRoundedRectangleTightly (g, S, 5.0f);
            }
            drawFittedText (g, "220 nm   UV", spectrumLabels (S), Colours::violet, 10.2f, false, juce::Justification::centredLeft);
            drawFittedText (g, "780 nm   IR", spectrumLabels (S), Colours::caption, 10.2f, false, juce::Justification::centredRight);
        }
    } // namespace

    // The tube starts at 101 px and ends at 47 % of the height. A view of 1000 by 700 gives 631 by
    // 228 px; one 200 high puts the top at 94 and the height at zero.
    juce::Rectangle<float> tubeArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight();
        return { 32.0f, juce::jmin (0.47f * H, 101.0f), juce::jmax (juce::jmax (0.68f * W - 32.0f, 0.0f) - 17.0f, 0.0f),
                 juce::jmax (0.47f * H - 101.0f, 0.0f) };
    }

    // Anchored 57 px above the bottom. Like the other areas it ignores the position of the given
    // rectangle and expects local bounds that start at zero.
    juce::Rectangle<float> spectrumStrip (juce::Rectangle<float> b) noexcept
    {
        return { 30.0f, b.getHeight() - 57.0f, juce::jmax (b.getWidth() - 60.0f, 0.0f), 19.0f };
    }

    // From 60 % of the height down to 103 px above the bottom, which leaves room for the volt
    // captions and the strip. At a height of 700 it spans 420 to 597.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        return { 45.0f, 0.6f * b.getHeight(), juce::jmax (b.getWidth() - 90.0f, 0.0f), juce::jmax (0.4f * b.getHeight() - 103.0f, 0.0f) };
    }

    juce::String stateText (const PhotoRoom::Parameters& p)
    {
        const double emax = PhotoRoom::maxElectronEnergy (p);
        // The threshold has to be tested before the voltage. With emax -0.5 and V -1 the second
        // test alone would fail and report electrons that do not exist. An energy equal to the
        // voltage counts as stopped.
        if (emax <= 0.0)
            return "BELOW THRESHOLD";
        if (emax <= (double) p.V)
            return "COLLECTOR STOPPED";
        return "ABOVE THRESHOLD";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto T = tubeArea (b);
        const auto& p = room.parameters;
        view.drawFrame (g, frameOf (view));
        // Repeats the conditions under which stateText reaches its last case, so the colour and
        // the words change together.
        const bool above = Room::maxElectronEnergy (p) > (double) p.V && Room::maxElectronEnergy (p) > 0.0;
        drawFittedText (g, stateText (p), headerBoxes (b)[2], above ? Colours::teal : Colours::caption, 10.5f, true,
                        juce::Justification::centredRight);
        paintTube (g, view, T, nowMs);
        paintCard (g, cardArea (b, T), room);
        paintPlot (g, plotArea (b), room.parameters);
        paintSpectrum (g, spectrumStrip (b), room.parameters.wavelength);
    }
} // namespace photo_panel

// The drag ids form a range from first to last, so the two must stay consecutive. The extern
// declaration in the header is what gives this const object external linkage.
const PanelRow photoPanel {
    .room = PhotoRoom::index,
    .paint = &photo_panel::paint,
    .press = &photo_panel::press,
    .firstDragId = photo_panel::wavelengthDrag,
    .lastDragId = photo_panel::voltageDrag,
    .drag = &photo_panel::drag,
    .recordAfterCopy = &photo_panel::record,
    .tooltip = &photo_panel::tooltip,
    .parameterIds = photo_panel::parameterIds,
};
} // namespace kinetara
