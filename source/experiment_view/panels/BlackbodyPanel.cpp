/*
 * Draws a thermal spectrum with its readouts and turns presses on it into parameter drags.
 * Painting and hit tests share the same layout and axis conversions, so what is drawn is also what
 * can be grabbed. When a new model arrives, the recorder refreshes a cached colour and band shares
 * in the panel's memory; painting only looks that memory up and copes with its absence. A press
 * picks a handle and opens a parameter drag, and the drag code then reads the drag id to decide
 * what value the pointer's wavelength stands for.
 */
#include "experiment_view/panels/BlackbodyPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>

namespace kinetara
{
namespace blackbody_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = BlackbodyRoom;

        // Lavender stands for the ultraviolet side and for the reference curve, salmon for the
        // infrared side, in the plot and in the column alike.
        const juce::Colour lavender { 0xffb2a1ff };
        const juce::Colour salmon { 0xffe59175 };
        const juce::Colour night { 0xff171620 };
        const juce::Colour frameGlow { 0xff3d303a };
        constexpr int curveSteps = 240;

        // The accent of the changing texts and of the curve: the cached emitter colour with 24%
        // gold mixed in. Before the recorder has made the memory, white takes the colour's place.
        juce::Colour hotColour (const Memory* memory)
        {
            const auto c = memory != nullptr ? memory->colour : std::array<float, 3> { 1.0f, 1.0f, 1.0f };
            return juce::Colour::fromFloatRGBA (c[0], c[1], c[2], 1.0f).interpolatedWith (Colours::gold, 0.24f);
        }

        // Zero lies 6 pixels above the plot's bottom and Bmax 14 below its top. In a plot 220
        // high, half of Bmax stands 100 pixels above the zero level. Bmax must be above zero,
        // which paint ensures.
        float radianceToY (juce::Rectangle<float> P, double B, double Bmax) noexcept
        {
            return P.getBottom() - 6.0f - (float) (B / Bmax) * (P.getHeight() - 20.0f);
        }

        // Samples 241 points at equal steps along the axis, not at equal steps of wavelength, so
        // the points are evenly spread on the screen. Curves that are to be compared must get the
        // same Bmax.
        juce::Path plotCurve (juce::Rectangle<float> P, double T, double emissivity, double Bmax)
        {
            return polylinePath (curveSteps + 1, [&] (int i)
            {
                const double a = (double) i / curveSteps;
                return juce::Point<float> { P.getX() + (float) a * P.getWidth(),
                                            radianceToY (P, Room::spectralRadiance (Room::axisToWavelength (a), T, emissivity), Bmax) };
            });
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The layout is worked out again from the current bounds, so a drag stays right if the
            // view is resized meanwhile. An empty plot would make the conversion below divide by
            // zero.
            const auto P = plotArea (view.getLocalBounds().toFloat());
            if (! (P.getWidth() > 0.0f))
                return;
            const double lambda = xToWavelength (P, e.position.x);
            // The peak handle sets a temperature, so its wavelength goes through Wien's law: 500
            // nm gives about 5,800 K, and moving right cools the emitter. An edge or the probe
            // stores the wavelength itself in whichever parameter the press has taken hold of.
            view.writeHeld (0, (float) (view.dragState().dragId == peakDrag ? Room::wienConstant / lambda : lambda));
        }

        // The targets are tried in a fixed order: the peak handle, the filter's edges, then the
        // plot. The peak handle straddles the plot's top edge, so testing the plot first would
        // turn presses on its lower half into probe moves.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto P = plotArea (b);
            const auto& p = view.shownModel().section<Room>().parameters;
            const juce::Point<float> peak { wavelengthToX (P, Room::peakWavelength (p.temperature)), P.getY() };
            // The centre is that of the marker drawn in paintPlot. Its corners are about 9 pixels
            // away, so the 13 pixel radius takes in the whole marker and a little around it.
            if (e.position.getDistanceFrom (peak) <= 13.0f)
            {
                view.beginParameterDrag (peakDrag, param::blackbodyTemperature);
                return;
            }
            const auto bar = colourBar (b);
            const juce::Rectangle<float> grown { bar.getX() - 10.0f, bar.getY() - 4.0f, juce::jmax (0.0f, bar.getWidth() + 20.0f),
                                                 juce::jmax (0.0f, bar.getHeight() + 8.0f) };
            // With the filter off no handles are drawn, and a press on the bar does nothing.
            if (p.filter && grown.contains (e.position))
            {
                // The nearer drawn edge, whichever setting holds it.
                const float dL = std::abs (e.position.x - wavelengthToX (P, p.filterLow));
                const float dH = std::abs (e.position.x - wavelengthToX (P, p.filterHigh));
                // The host may hold the two settings in reverse. With low at 800 and high at 400,
                // the model shows 400 and 800; a press near 400 finds the drawn low edge nearer,
                // but the settings are not ordered, so the high parameter is taken, which is the
                // one holding 400. A tie goes to the drawn low edge.
                const bool ordered = view.plainParameter (param::blackbodyFilterLow, p.filterLow) <= view.plainParameter (param::blackbodyFilterHigh, p.filterHigh);
                view.beginParameterDrag (edgeDrag, (dL <= dH) == ordered ? param::blackbodyFilterLow : param::blackbodyFilterHigh);
                return;
            }
            // The drag has to be open before the first write, since drag() reads its id and writes
            // to the held parameter. If the link lacks the parameter, nothing is written.
            if (P.contains (e.position) && view.beginParameterDrag (probeDrag, param::blackbodyProbe))
                drag (view, e);   // the probe jumps to the press
        }

        void release (ExperimentView& view)
        {
            // The id is read here, so the drag state must not be reset before this runs. The other
            // two drags change settings without taking a reading.
            if (view.dragState().dragId == probeDrag)
                view.postRoomCommand (24);   // read the radiance where the probe came to rest
        }

        void recordAfterCopy (ExperimentView& view)
        {
            // Runs once the view's copy is the new model, and makes the memory on its first call.
            // Paint has a const view and cannot make it.
            updateColour (view.panelMemory<Memory>(), view.shownModel().section<Room>().parameters);
        }

        const char* tooltip (const LabModel&)
        {
            // A string literal, so the pointer stays valid for as long as the view remembers it.
            return "Move the peak handle to change the temperature. Click or drag inside the plot to read spectral radiance. Drag the filter handles to set which wavelengths pass.";
        }

        // These are the parameters that press can take hold of; one added there belongs in this
        // list too.
        constexpr const char* parameterIds[] { "blackbodyTemperature", "blackbodyFilterLow", "blackbodyFilterHigh", "blackbodyProbe" };

        // The column beside the plot: the swatch, the band bar, its caption and three readout cards.
        struct Column
        {
            juce::Rectangle<float> swatch, bar, visible;
            struct Card
            {
                // The full card with its two text lines, the caption above the value.
                juce::Rectangle<float> card, caption, value;
            };
            std::array<Card, 3> cards;
        };
        // Cuts the parts off the top of one rectangle, each limited to what is left, so a low view
        // shrinks the lower parts to nothing instead of letting them run out of the column. With a
        // plot 326 high the column has 360: swatch 119, bar 8, caption 20 and gap 3 leave 210, of
        // which the three cards take 48 each.
        Column columnLayout (juce::Rectangle<float> b, juce::Rectangle<float> P) noexcept
        {
            Column layout;
            // The column reaches 34 pixels below the plot, beside the colour bar.
            const float cx = P.getRight() + 23.0f, cw = juce::jmax (b.getRight() - cx - 22.0f, 0.0f), U = juce::jmax (P.getHeight() + 34.0f, 0.0f);
            juce::Rectangle<float> column { cx, P.getY(), cw, U };
            layout.swatch = column.removeFromTop (juce::jmin (U, 0.4f * U, 119.0f));
            layout.bar = column.removeFromTop (juce::jmin (column.getHeight(), 8.0f));
            layout.visible = column.removeFromTop (juce::jmin (column.getHeight(), 20.0f));
            column.removeFromTop (juce::jmin (column.getHeight(), 3.0f));
            for (auto& readout : layout.cards)
            {
                const float row = juce::jmin (0.161f * P.getHeight(), 48.0f, column.getHeight());
                const auto card = column.removeFromTop (row);
                // Four of the row's pixels separate it from the next card. A row of 48 gives a
                // card of 44, a caption of 15 and a value of 23.
                const float inner = juce::jmax (row - 10.0f, 0.0f), k = juce::jmin (inner, 15.0f);
                const float width = juce::jmax (card.getWidth() - 18.0f, 0.0f);
                readout = { card.withHeight (juce::jmax (row - 4.0f, 0.0f)), { card.getX() + 9.0f, card.getY() + 3.0f, width, k },
                            { card.getX() + 9.0f, card.getY() + 3.0f + k, width, inner - k } };
            }
            return layout;
        }

        struct Header
        {
            juce::Rectangle<float> overline, title, caption, value;
        };
        // Splits the heading into a left block for the names and a right block of up to 153 pixels
        // for the temperature. The right block is served first: a view 600 wide leaves 405 for the
        // left, one 195 wide leaves it nothing. Heights are limited in the same way, so none turns
        // negative.
        Header headerLayout (juce::Rectangle<float> b) noexcept
        {
            const float left = b.getX() + 21.0f, W = juce::jmax (b.getWidth() - 42.0f, 0.0f), top = b.getY() + 17.0f;
            const float L = juce::jmax (b.getHeight() - 34.0f, 0.0f), r = juce::jmin (L, 18.0f), block = juce::jmin (W, 153.0f);
            const float c = juce::jmin (L, 19.0f);
            return { { left, top, W - block, r }, { left, top + r, W - block, juce::jmin (L - r, 36.0f) }, { left + W - block, top, block, c },
                     { left + W - block, top + c, block, juce::jmin (L - c, 25.0f) } };
        }

        // The plot's card and its ultraviolet and infrared bands, the spectrum strip, the captions,
        // the readout cards and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            // Works from the bounds alone, since the frame is kept as a picture between paints.
            // Whatever depends on a setting or on the room's state has to be drawn by the
            // functions that paint calls afterwards, or it would go stale.
            const auto header = headerLayout (b);
            drawFittedText (g, "Blackbody Spectrum", header.title, Colours::ink, 26.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "EMITTER TEMPERATURE", header.caption, Colours::caption, 10.4f, true, juce::Justification::centredRight);

            const auto P = plotArea (b);
            // The text has characters beyond ASCII, so its bytes must be marked as UTF-8 for
            // juce::String to read them properly.
            drawFittedText (g, juce::CharPointer_UTF8 ("B\xce\xbb \xc2\xb7 W m\xe2\x81\xbb\xc2\xb2 sr\xe2\x81\xbb\xc2\xb9 nm\xe2\x81\xbb\xc2\xb9"),
                            { P.getX(), P.getY() - 24.0f, 0.52f * P.getWidth(), 18.0f }, Colours::caption, 10.5f, true,
                            juce::Justification::centredLeft);
            g.setColour (night.withAlpha (0.69f));
            fillRoundedRectangleTightly (g, P, 8.0f);
            const auto band = [&] (double from, double to, juce::Colour colour)
            {
                const float x0 = wavelengthToX (P, from), x1 = wavelengthToX (P, to);
                g.setColour (colour);
                g.fillRect (juce::Rectangle<float> (juce::jmin (x0, x1), P.getY(), std::abs (x1 - x0), P.getHeight()));
            };
            // The gap from 380 to 780 nm is the visible range, left untinted. The limits match
            // those of the shares in updateColour and should change together with them.
            band (100.0, 380.0, lavender.withAlpha (0.08f));
            band (780.0, 16000.0, salmon.withAlpha (0.085f));

            const auto S = colourBar (b);
            g.setColour (lavender.withAlpha (0.21f));
            fillRoundedRectangleTightly (g, S, 3.0f);
            // Fifty strips of 8 nm, the last from 772 to 780. Each strip begins at the position
            // where the one before it ends, so no gaps open between them.
            for (int lambda = 380; lambda <= 772; lambda += 8)
            {
                const float x0 = wavelengthToX (P, lambda), x1 = wavelengthToX (P, lambda + 8);
                g.setColour (wavelengthToColour (lambda).withAlpha (0.9f));
                g.fillRect (juce::Rectangle<float> (x0, S.getY(), x1 - x0, S.getHeight()));
            }
            // Under the filter's handles, which stop short of these captions.
            const float row = S.getY() + 16.0f, a = juce::jmin (P.getWidth(), 76.0f), c = juce::jmin (P.getWidth() - a, 76.0f);
            drawFittedText (g, "100 nm", { P.getX(), row, a, 16.0f }, Colours::caption, 10.1f, false, juce::Justification::centredLeft);
            drawFittedText (g, "16 000 nm", { P.getRight() - c, row, c, 16.0f }, Colours::caption, 10.1f, false, juce::Justification::centredRight);
            // The centre caption gets what the two ends leave: 48 pixels of a plot 200 wide,
            // nothing at 100, where the right caption is already down to 24.
            drawFittedText (g, "LOG WAVELENGTH", { P.getX() + a, row, juce::jmax (P.getWidth() - a - c, 0.0f), 16.0f }, Colours::caption, 10.1f,
                            true, juce::Justification::centred);

            const auto column = columnLayout (b, P);
            g.setColour (night.withAlpha (0.72f));
            for (const auto& card : column.cards)
                fillRoundedRectangleTightly (g, card.card, 5.0f);
            // This caption's text and colour are constant. Those of the other two cards change
            // with the temperature or the probe, so paintColumn draws them.
            drawFittedText (g, "PASSBAND POWER", column.cards[2].caption, lavender, 10.3f, true, juce::Justification::centredLeft);

            const float Lh = juce::jmax (b.getHeight() - 32.0f, 0.0f), z = juce::jmin (Lh, 20.0f);
            // Ends 16 pixels above the bottom edge: in a view 400 high it covers 364 to 384.
            drawFittedText (g, "Drag the peak or filter handles  /  Click the spectrum to measure it",
                            { b.getX() + 22.0f, b.getY() + 16.0f + Lh - z, juce::jmax (b.getWidth() - 44.0f, 0.0f), z }, Colours::caption, 11.0f,
                            false, juce::Justification::centredLeft);
        }

        // The heading's changing half, laid over the places that the fixed picture leaves free.
        // The temperature is cut to whole kelvins, not rounded.
        void paintHeader (juce::Graphics& g, juce::Rectangle<float> b, const Room::Parameters& p, juce::Colour hot)
        {
            const auto header = headerLayout (b);
            drawFittedText (g, "THERMAL RADIATION", header.overline, hot, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, juce::String ((int) p.temperature) + " K", header.value, hot, 19.0f, true, juce::Justification::centredRight);
        }

        // Works from back to front: passband, grid, reference, main curve, border, then the
        // markers. Both curves, the grid and the probe's dot use one Bmax, so their heights can be
        // compared.
        void paintPlot (juce::Graphics& g, juce::Rectangle<float> P, const RoomSection<Room>& room, juce::Colour hot, double Bmax)
        {
            const auto& p = room.parameters;
            const double T = p.temperature, lambdaPeak = Room::peakWavelength (T);
            const auto x = [&] (double lambda) { return wavelengthToX (P, lambda); };

            drawFittedText (g, "WIEN PEAK  " + fixedNumber (lambdaPeak, 1) + " nm",
                            { P.getX() + 0.52f * P.getWidth(), P.getY() - 24.0f, 0.48f * P.getWidth(), 18.0f }, hot, 10.6f, true,
                            juce::Justification::centredRight);

            if (p.filter)
            {
                const float x0 = x (p.filterLow), x1 = x (p.filterHigh);
                g.setColour (Colours::teal.withAlpha (0.13f));
                g.fillRect (juce::Rectangle<float> (juce::jmin (x0, x1), P.getY(), std::abs (x1 - x0), P.getHeight()));
            }

            for (int i = 1; i <= 4; ++i)
            {
                const double level = i * Bmax / 4.0;
                const float y = radianceToY (P, level, Bmax);
                g.setColour (Colours::caption.withAlpha (0.13f));
                drawLineTightly (g, P.getX() + 4.0f, y, P.getRight() - 4.0f, y, 1.0f);
                // A small scale needs the extra decimals: with Bmax 0.2 the lowest line is 0.05,
                // which one decimal could not tell from its neighbours.
                drawFittedText (g, fixedNumber (level, Bmax < 1.0 ? 3 : 1), { P.getRight() - 92.0f, y - 12.0f, 83.0f, 15.0f }, Colours::caption,
                                9.2f, false, juce::Justification::centredRight);
            }

            if (p.reference)
            {
                g.setColour (lavender.withAlpha (0.85f));
                // The reference is an ideal emitter, so its emissivity is 1 whatever the room's
                // own setting is.
                strokePathTightly (g, plotCurve (P, p.referenceTemp, 1.0, Bmax), juce::PathStrokeType (1.2f));
                const float m = juce::jmax (P.getHeight() - 18.0f, 0.0f);
                drawFittedText (g, "REF " + juce::String ((int) p.referenceTemp) + " K",
                                { P.getX() + 9.0f, P.getY() + 9.0f + m - juce::jmin (m, 18.0f), juce::jmax (P.getWidth() - 18.0f, 0.0f), juce::jmin (m, 18.0f) },
                                lavender, 10.1f, true, juce::Justification::centredRight);
            }

            const auto curve = plotCurve (P, T, p.emissivity, Bmax);
            // The filled shape is a copy, because the open curve is still needed for the glowing
            // stroke; stroking the closed one would also outline the plot's sides and bottom.
            auto area = curve;
            area.lineTo (P.getRight(), P.getBottom());
            area.lineTo (P.getX(), P.getBottom());
            area.closeSubPath();
            g.setGradientFill (juce::ColourGradient (hot.withAlpha (0.29f), { 0.0f, P.getY() }, hot.withAlpha (0.026f), { 0.0f, P.getBottom() }, false));
            fillPathTightly (g, area);
            drawGlowStroke (g, curve, hot);
            g.setColour (Colours::gold.withAlpha (0.29f));
            // Comes after the fills, which would otherwise tint the border.
            g.drawRoundedRectangle (P, 8.0f, 1.0f);

            // Centred on the plot's top edge at the peak wavelength, the point that press measures
            // its distance from.
            const juce::Rectangle<float> marker { x (lambdaPeak) - 8.0f, P.getY() - 4.5f, 16.0f, 9.0f };
            g.setColour (night);
            fillRoundedRectangleTightly (g, marker, 2.5f);
            g.setColour (hot);
            g.drawRoundedRectangle (marker, 2.5f, 1.3f);

            const float probeX = x (p.probe);
            g.setColour (Colours::teal.withAlpha (0.7f));
            drawLineTightly (g, probeX, P.getY() + 6.0f, probeX, P.getBottom() - 3.0f, 1.0f);
            // The same temperature, emissivity and scale as the main curve put the dot exactly on
            // it.
            drawGlowDot (g, { probeX, radianceToY (P, Room::spectralRadiance (p.probe, T, p.emissivity), Bmax) }, Colours::teal, 3.6f);

            // Zero means that there is no photon to show, so the tick is left out.
            if (room.state.lastWavelength > 0.0)
            {
                const float lastX = x (room.state.lastWavelength);
                g.setColour (wavelengthToColour (room.state.lastWavelength).withAlpha (0.9f));
                drawLineTightly (g, lastX, P.getBottom(), lastX, P.getBottom() - 15.0f, 2.0f);
            }
        }

        void paintFilterHandles (juce::Graphics& g, juce::Rectangle<float> P, juce::Rectangle<float> S, const Room::Parameters& p)
        {
            if (p.filter)
                for (const float edge : { p.filterLow, p.filterHigh })
                {
                    // Stands 4.5 pixels out above and below the 12 pixel bar. The edges come from
                    // the model's copy, the same values press compares the pointer with.
                    const juce::Rectangle<float> handle { wavelengthToX (P, edge) - 4.5f, S.getCentreY() - 10.5f, 9.0f, 21.0f };
                    g.setColour (night);
                    fillRoundedRectangleTightly (g, handle, 2.0f);
                    g.setColour (Colours::teal);
                    g.drawRoundedRectangle (handle, 2.0f, 1.5f);
                }
        }

        // Fills in the layout whose empty cards are already in the fixed picture. Without a memory
        // the bar stays empty and the visible share reads 0.0%, while the readouts below still
        // work from the parameters.
        void paintColumn (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> P, const Room::Parameters& p, const Memory* memory,
                          juce::Colour hot)
        {
            const auto column = columnLayout (b, P);
            const auto& swatch = column.swatch;
            const float cx = swatch.getX(), cw = swatch.getWidth(), V = swatch.getHeight();
            // Raised by 6 pixels to leave room for the label. In a swatch 119 high the radius is
            // about 33, so the disc ends near 87 and the label begins at 103.
            const juce::Point<float> centre { cx + cw / 2.0f, P.getY() + V / 2.0f - 6.0f };
            const float q = juce::jmin (0.28f * V, 34.5f);
            // An emissivity of zero radiates nothing, so an outlined dark disc replaces the glow.
            // Otherwise the colour is darkened as emissivity falls: not at all at 1, by 0.35 at
            // 0.5.
            if (p.emissivity > 0.0f)
            {
                const auto c = memory != nullptr ? memory->colour : std::array<float, 3> {};
                drawGlowDot (g, centre, juce::Colour::fromFloatRGBA (c[0], c[1], c[2], 1.0f).darker (0.7f * (1.0f - p.emissivity)), q);
            }
            else
            {
                g.setColour (night);
                fillEllipseTightly (g, centredSquare (centre, q));
                g.setColour (Colours::caption.withAlpha (0.22f));
                drawEllipseTightly (g, centredSquare (centre, q), 1.0f);
            }
            const float label = juce::jmin (V, 16.0f);
            drawFittedText (g, "NORMALIZED COLOUR", swatch.withTrimmedTop (V - label), Colours::caption, 10.1f, true, juce::Justification::centred);

            const auto& bar = column.bar;
            const double uv = memory != nullptr ? memory->uv : 0.0, visible = memory != nullptr ? memory->visible : 0.0,
                         ir = memory != nullptr ? memory->ir : 0.0;
            float at = bar.getX();
            for (const auto& [share, colour] : { std::pair { uv, lavender }, std::pair { visible, hot }, std::pair { ir, salmon } })
            {
                // Each piece starts where the last one ended and is cut at the bar's right edge,
                // so rounding in the shares can't push it outside. In a column 200 wide, shares of
                // 0.1, 0.4 and 0.5 give 20, 80 and 100 pixels.
                const float width = juce::jmin ((float) share * cw, bar.getRight() - at);
                g.setColour (colour.withAlpha (0.76f));
                g.fillRect (juce::Rectangle<float> (at, bar.getY(), juce::jmax (width, 0.0f), bar.getHeight()));
                at += juce::jmax (width, 0.0f);
            }
            drawFittedText (g, fixedNumber (visible * 100.0, 1) + "% visible power", column.visible, hot, 11.2f, true, juce::Justification::centred);

            const double T = p.temperature;
            const auto left = juce::Justification::centredLeft;
            const auto& cards = column.cards;
            drawFittedText (g, "TOTAL EXITANCE", cards[0].caption, hot, 10.3f, true, left);
            drawFittedText (g, "PROBE  " + juce::String ((int) p.probe) + " nm", cards[1].caption, Colours::teal, 10.3f, true, left);
            // The share of the emitted power that lies between the filter's edges; without a
            // filter everything passes, shown as 100.0%. Emissivity doesn't enter into it.
            const double passband = p.filter ? Room::bandFraction (T, p.filterLow, p.filterHigh) : 1.0;
            // In the order of the cards: exitance turned from watts to kilowatts, radiance at the
            // probe, then the passband share.
            const juce::String values[] { fixedNumber (Room::totalExitance (T, p.emissivity) * 0.001, 1) + juce::String (juce::CharPointer_UTF8 (" kW/m\xc2\xb2")),
                                          fixedNumber (Room::spectralRadiance (p.probe, T, p.emissivity), 4), fixedNumber (passband * 100.0, 1) + "%" };
            for (size_t i = 0; i < cards.size(); ++i)
                drawFittedText (g, values[i], cards[i].value, Colours::ink, 14.0f, true, left);
        }
    } // namespace

    // The one source of the plot's place, for painting and pressing alike. Its bottom lies at 0.72
    // of the height, given bounds that start at zero as local bounds do. A view of 800 x 600 gives
    // a plot about 530 wide and 326 high from y 106; at height 140 the plot's height is 0, and
    // callers must cope with that.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> b) noexcept
    {
        const float top = juce::jmin (b.getY() + 106.0f, 0.72f * b.getHeight());
        return { b.getX() + 22.0f, top, juce::jmax (0.72f * juce::jmax (b.getWidth() - 44.0f, 0.0f) - 14.0f, 0.0f),
                 juce::jmax (0.72f * b.getHeight() - (b.getY() + 106.0f), 0.0f) };
    }

    // Has the plot's left edge and width, so wavelengthToX with the plot's rectangle also places
    // things on the bar.
    juce::Rectangle<float> colourBar (juce::Rectangle<float> b) noexcept
    {
        const auto P = plotArea (b);
        return { P.getX(), P.getBottom() + 12.0f, P.getWidth(), 12.0f };
    }

    // Does not clamp: a wavelength beyond the axis may land outside the plot.
    float wavelengthToX (juce::Rectangle<float> plot, double wavelength) noexcept
    {
        return plot.getX() + (float) Room::wavelengthToAxis (wavelength) * plot.getWidth();
    }

    // The inverse of wavelengthToX. The plot must have some width, and a pointer left or right of
    // it gives an axis position below 0 or above 1.
    double xToWavelength (juce::Rectangle<float> plot, float x) noexcept
    {
        return Room::axisToWavelength ((double) ((x - plot.getX()) / plot.getWidth()));
    }

    void updateColour (Memory& memory, const BlackbodyRoom::Parameters& p)
    {
        // The temperature is the cache's key, so a new snapshot at the same temperature costs one
        // comparison. Emissivity is not part of it, as none of the kept values is worked out from
        // it.
        if (p.temperature == memory.temperature)
            return;
        memory.temperature = p.temperature;
        const auto c = Room::colourOf (p.temperature);
        memory.colour = { (float) c.r, (float) c.g, (float) c.b };
        // Counts from 1 nm, further down than the plot's axis, which begins at 100 nm.
        memory.uv = Room::bandFraction (p.temperature, 1.0, 380.0);
        memory.visible = Room::bandFraction (p.temperature, 380.0, 780.0);
        // The infrared share is the remainder, so it also takes in what lies beyond the plot's
        // right end: 0.12 and 0.45 leave 0.43. The floor stops rounding from making it negative.
        memory.ir = juce::jmax (1.0 - memory.uv - memory.visible, 0.0);
        ++memory.rebuilds;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto* memory = view.findPanelMemory<Memory>();
        const auto b = view.getLocalBounds().toFloat();
        const auto P = plotArea (b);
        const auto hot = hotColour (memory);
        const double T = p.temperature;

        // A curve is highest at its peak wavelength, so this one value scales the whole plot. The
        // floor keeps the later division valid when emissivity, and with it the radiance, is zero.
        double Bmax = juce::jmax (0.001, Room::spectralRadiance (Room::peakWavelength (T), T, p.emissivity));
        // A hotter reference can rise above the main curve. If its peak is 4 and the main one 1,
        // the scale becomes 4 and the main curve reaches a quarter of the usable height.
        if (p.reference)
            Bmax = juce::jmax (Bmax, Room::spectralRadiance (Room::peakWavelength (p.referenceTemp), p.referenceTemp, 1.0));

        // Has to come first: it covers the whole view and brings the fixed parts that the calls
        // below draw over.
        view.drawFrame (g, { frameGlow, night, P.getCentre(), b.getTopRight(), Colours::gold.withAlpha (0.23f), 0.6f, &paintFixed });
        paintHeader (g, b, p, hot);
        paintPlot (g, P, room, hot, Bmax);
        const auto S = colourBar (b);
        paintFilterHandles (g, P, S, p);
        paintColumn (g, b, P, p, memory, hot);

        // The tallies take 0.67 of the inner width and the last photon the other 0.33, so they
        // meet without overlapping: about 506 and 249 pixels in a view 800 wide.
        const float talliesWidth = 0.67f * juce::jmax (b.getWidth() - 44.0f, 0.0f);
        const auto& n = room.state.counts;
        drawFittedText (g, "UV  " + juce::String (n[0]) + "     VIS  " + juce::String (n[1]) + "     IR  " + juce::String (n[2]) + "     BLOCKED  " + juce::String (n[3]),
                        { b.getX() + 22.0f, S.getY() + 40.0f, talliesWidth, 20.0f }, Colours::caption, 10.7f, true, juce::Justification::centredLeft);
        if (room.state.lastWavelength > 0.0)
            drawFittedText (g, "LAST PHOTON  " + fixedNumber (room.state.lastWavelength, 1) + " nm",
                            { b.getX() + 22.0f + talliesWidth, S.getY() + 40.0f, talliesWidth * 0.33f / 0.67f, 20.0f }, hot, 10.5f, true,
                            juce::Justification::centredRight);
    }
} // namespace blackbody_panel

// Drags are routed by the id range, so the filter edge's id has to lie between the peak's and the
// probe's. The wheel, mode, finish and recordBeforeCopy entries stay null, as this panel doesn't
// use them.
const PanelRow blackbodyPanel {
    .room = BlackbodyRoom::index,
    .paint = &blackbody_panel::paint,
    .press = &blackbody_panel::press,
    .firstDragId = blackbody_panel::peakDrag,
    .lastDragId = blackbody_panel::probeDrag,
    .drag = &blackbody_panel::drag,
    .release = &blackbody_panel::release,
    .recordAfterCopy = &blackbody_panel::recordAfterCopy,
    .tooltip = &blackbody_panel::tooltip,
    .parameterIds = blackbody_panel::parameterIds,
};
} // namespace kinetara
