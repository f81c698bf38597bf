/*
 * Draws the seismic room and turns mouse input into parameter writes and a quake command. The
 * table row at the end hands these functions to the view. Painting and mouse handling derive the
 * map rectangle from the same mapArea, so hit tests agree with the picture. Content that depends
 * only on the size is drawn by paintFixed as part of the frame, and the other painters lay the
 * changing state over it. A started quake is drawn from its own snapshot, while the live
 * parameters show where the next one will be.
 */
#include "experiment_view/panels/SeismicPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace seismic_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = SeismicRoom;

        // Cyan stands for P and warm for S in the fronts, picks, table columns and flashes; warm
        // also marks the epicentre.
        const juce::Colour cyan { 0xff92e7ed };
        const juce::Colour warm { 0xfff1ac73 };
        constexpr double flashMs = 460.0;
        constexpr float stationReach = 14.0f;   // px
        // Row i must belong to the same station as letters[i] and parameters.stations[i], because
        // press picks the row by the index of the station it hit.
        constexpr ParameterIndex stationIds[3][2] { { param::seismicAX, param::seismicAY }, { param::seismicBX, param::seismicBY }, { param::seismicCX, param::seismicCY } };
        constexpr const char* letters[] { "A", "B", "C" };

        // Serves both drag ids: slots 0 and 1 are the x and y parameters that press handed to
        // beginParameterDrag, so the same two writes move a station or the epicentre.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto map = mapArea (view.getLocalBounds().toFloat());
            // screenToMap divides by the width, so an empty map has to stop here. The negated test
            // turns away NaN as well.
            if (! (map.getWidth() > 0.0f))
                return;
            const auto km = screenToMap (map, e.position);
            view.writeHeld (0, km.x);
            view.writeHeld (1, km.y);
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto map = mapArea (view.getLocalBounds().toFloat());
            if (! map.contains (e.position))
                return;
            // Stations are tested first because every point of the map is also a valid place for
            // the source. The test uses the live positions, so a station moved since the last
            // quake is grabbed at its faint outline, not at the lettered disc.
            const auto& p = view.shownModel().section<Room>().parameters;
            for (int i = 0; i < 3; ++i)
            {
                const auto& s = p.stations[(size_t) i];
                if (e.position.getDistanceFrom (mapToScreen (map, s.x, s.y)) <= stationReach)
                {
                    // No write happens on the press itself, so a plain click on a station leaves
                    // it where it is; it moves with the first drag event.
                    view.beginParameterDrag (stationDrag, stationIds[i][0], stationIds[i][1]);
                    return;
                }
            }
            if (view.beginParameterDrag (sourceDrag, param::seismicSourceX, param::seismicSourceY))
                drag (view, e);   // the epicentre jumps to the press
        }

        // Runs for a plain click too: press has already moved the source by then, so the command
        // finds the new epicentre. Ending a station drag posts nothing, and the recording on show
        // stays.
        void release (ExperimentView& view)
        {
            if (view.dragState().dragId == sourceDrag)
                view.postRoomCommand (0);   // a quake at the new epicentre
        }

        const char* tooltip (const LabModel&)
        {
            return "Click or drag on the map to start a quake at the chosen place. Drag a station to move it for the next recording.";
        }

        constexpr const char* parameterIds[] { "seismicSourceX", "seismicSourceY", "seismicAX", "seismicAY",
                                               "seismicBX",      "seismicBY",      "seismicCX", "seismicCY" };

        // Shows a dash until the arrival has been picked, so a time already held in the state is
        // not revealed early.
        juce::String timeOr (bool known, double seconds)
        {
            return known ? fixedNumber (seconds, 2) : juce::String ("-");
        }

        // The header's widths: the right-hand column's and the height left under the top margin.
        struct Header
        {
            float o, a, E;
        };
        Header headerIn (juce::Rectangle<float> b) noexcept
        {
            // 42 is a 21 px margin on each side. Bounds of 600 x 400 give o = 558, a = 152 and E =
            // 368, which leaves 406 px for the title; in a narrow view the right column takes the
            // whole width and the title gets none.
            const float o = juce::jmax (b.getWidth() - 42.0f, 0.0f);
            return { o, juce::jmin (o, 152.0f), juce::jmax (b.getHeight() - 32.0f, 0.0f) };
        }

        void paintSpeeds (juce::Graphics& g, juce::Rectangle<float> b, const Room::Parameters& shown)
        {
            const auto [o, a, E] = headerIn (b);
            // The same height as the caption paintFixed puts at the top of this column, so the
            // speeds start right below it.
            const float c = juce::jmin (E, 19.0f);
            drawFittedText (g, "P " + fixedNumber (shown.vP, 2) + "  /  S " + fixedNumber (Room::sWaveSpeed (shown), 2) + " km/s",
                            { 21.0f + o - a, 16.0f + c, a, juce::jmin (E - c, 23.0f) }, cyan, 12.3f, true, juce::Justification::centredRight);
        }

        // The drawing order is the stacking order: wave fronts lowest, then the reconstruction,
        // the epicentre, the stations and the event flashes on top.
        void paintMap (juce::Graphics& g, juce::Rectangle<float> M, const RoomSection<Room>& room, const RecentEvents& events, double nowMs)
        {
            const auto& live = room.parameters;
            const auto& quake = room.state;
            // After a start the picture follows the snapshot, so moving the source or a station
            // does not distort a quake that is already recorded.
            const auto& shown = quake.started ? quake.snapshot : live;
            const float q = M.getWidth() / 36.0f;
            const auto at = [&] (double x, double y) { return mapToScreen (M, x, y); };

            // Wave fronts and range circles grow past the map's edge; the clip keeps them off the
            // card and the seismograms and ends with this function.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (M.getSmallestIntegerContainer());
            const auto centre = at (shown.sourceX, shown.sourceY);
            if (quake.started)
            {
                const double speeds[] { (double) shown.vP, Room::sWaveSpeed (shown) };
                // Each wave gets its current front and three echoes, 0.24 s apart. They are drawn
                // oldest first so the current front ends on top: at a clock of 5 s the times are
                // 4.28, 4.52, 4.76 and 5.
                for (int wave = 0; wave < 2; ++wave)
                    for (int n = 3; n >= 0; --n)
                    {
                        const double t = quake.clock - 0.24 * n, v = speeds[wave];
                        // A front shows at the surface only once its path is longer than the
                        // depth. At 6 km/s and 12 km deep nothing is drawn up to t = 2 s; echoes
                        // with a negative time drop out here too.
                        if (! (v * t > (double) shown.depth))
                            continue;
                        const float radius = (float) Room::epicentralDistance (t, v, shown.depth) * q;
                        // The echoes get 0.25, 0.125 and about 0.083 from the newest to the
                        // oldest. Once the quake is no longer active everything is dimmed, the
                        // main front from 0.77 to about 0.28.
                        float alpha = n == 0 ? 0.77f : 0.25f / (float) n;
                        if (! quake.active)
                            alpha *= 0.37f;
                        g.setColour ((wave == 0 ? cyan : warm).withAlpha (alpha));
                        drawEllipseTightly (g, centredSquare (centre, radius), n == 0 ? 1.65f : 0.85f);
                    }
            }

            const auto& fix = quake.fix;
            // The estimate switch is read from the live parameters, so it acts on the recording
            // already shown without a new quake.
            if (live.estimate && fix.valid)
            {
                g.setColour (Colours::violet.withAlpha (0.62f));
                const float dashes[] { 3.0f, 4.0f };
                for (size_t i = 0; i < 3; ++i)
                {
                    const auto& a = quake.arrivals[i];
                    const double d = Room::pickedDistance (shown, a.pTime, a.sTime);
                    // The picked distance runs down to the source, so the fix's depth is taken out
                    // to get the circle on the surface: 13 km at a depth of 5 km gives 12 km.
                    // Picks that disagree can make d smaller than the depth; the max then shrinks
                    // the circle to a point where the root would give NaN.
                    const float radius = (float) std::sqrt (std::max (d * d - fix.depth * fix.depth, 0.0)) * q;
                    juce::Path circle, dashed;
                    circle.addEllipse (centredSquare (at (shown.stations[i].x, shown.stations[i].y), radius));
                    juce::PathStrokeType (0.9f).createDashedStroke (dashed, circle, dashes, 2);
                    fillPathTightly (g, dashed);
                }
                const auto f = at (fix.x, fix.y);
                g.setColour ((fix.consistent ? Colours::violet : Colours::caption).withAlpha (0.83f));
                drawLineTightly (g, f.x - 7.0f, f.y - 7.0f, f.x + 7.0f, f.y + 7.0f, 1.5f);
                drawLineTightly (g, f.x - 7.0f, f.y + 7.0f, f.x + 7.0f, f.y - 7.0f, 1.5f);
                drawEllipseTightly (g, centredSquare (f, 12.0f), 1.1f);
            }

            const auto next = at (live.sourceX, live.sourceY);
            // The ring for the next epicentre appears only when it lies more than a pixel from the
            // recorded one; otherwise the glowing dot already marks the place.
            if (! quake.started || next.getDistanceFrom (centre) > 1.0f)
            {
                g.setColour (warm.withAlpha (0.68f));
                drawEllipseTightly (g, centredSquare (next, 6.0f), 1.3f);
            }
            if (quake.started)
                drawGlowDot (g, centre, warm, 4.3f);

            for (size_t i = 0; i < 3; ++i)
            {
                const auto& a = quake.arrivals[i];
                // S is tested first because a station with an S pick normally has its P pick as
                // well, and the later arrival decides the colour.
                const auto colour = a.sPicked ? warm : a.pPicked ? cyan : Colours::caption;
                const auto recorded = at (shown.stations[i].x, shown.stations[i].y);
                const auto moved = at (live.stations[i].x, live.stations[i].y);
                // A station moved since the recording gets a faint ring at its new place, tied by
                // a line to the disc where the quake was recorded.
                if (moved.getDistanceFrom (recorded) > 1.0f)
                {
                    g.setColour (cyan.withAlpha (0.35f));
                    drawEllipseTightly (g, centredSquare (moved, 7.0f), 1.0f);
                    drawLineTightly (g, { moved, recorded }, 0.7f);
                }
                g.setColour (juce::Colour (0xff172e2b));
                fillEllipseTightly (g, centredSquare (recorded, 8.5f));
                g.setColour (colour.withAlpha (0.91f));
                drawEllipseTightly (g, centredSquare (recorded, 8.5f), 1.25f);
                drawFittedText (g, letters[i], centredSquare (recorded, 8.5f), Colours::ink, 9.9f, true, juce::Justification::centred);
            }

            // Entries with serial 0 are passed over, as are kinds outside the room's range. The
            // range test relies on the room's event kinds being numbered without foreign ones in
            // between.
            for (const auto& e : events.entries)
            {
                if (e.serial == 0 || e.kind < kindNumber (Room::firstKind) || e.kind > kindNumber (Room::lastKind))
                    continue;
                // A receive time ahead of nowMs gives a negative age and is skipped, so u below
                // stays in 0 to 1. Halfway, at 230 ms, the ring has a radius of 14 px and an alpha
                // of 0.35.
                const double age = nowMs - e.receivedMs;
                if (age < 0.0 || age >= flashMs)
                    continue;
                const float u = (float) (age / flashMs);
                const auto colour = e.kind == kindNumber (EventKind::seismicP) ? cyan
                                    : e.kind == kindNumber (EventKind::seismicFix) ? Colours::violet : warm;
                g.setColour (colour.withAlpha (0.7f * (1.0f - u)));
                // Event positions carry the room's map scale; dividing by it returns the
                // kilometres mapToScreen expects.
                drawEllipseTightly (g, centredSquare (at (e.x / Room::mapScaleX, e.y / Room::mapScaleY), 16.0f * u + 6.0f), 1.3f);
            }
        }

        // Drawn after the map so that wave fronts cannot cover it. The bar is as long as one grid
        // step: a map 720 px wide has 20 px per km, so 80 px.
        void paintScale (juce::Graphics& g, juce::Rectangle<float> M)
        {
            const float q = M.getWidth() / 36.0f, x = M.getX() + 15.0f, y = M.getBottom() - 10.0f;
            g.setColour (Colours::caption.withAlpha (0.62f));
            drawLineTightly (g, x, y, x + 4.0f * q, y, 1.15f);
            drawFittedText (g, "4 km", { x, M.getBottom() - 27.0f, 48.0f, 15.0f }, Colours::caption, 9.4f, false, juce::Justification::centredLeft);
        }

        // The card of first arrivals right of the map, cut into its lines.
        struct Card
        {
            juce::Rectangle<float> area, title, header;
            std::array<juce::Rectangle<float>, 3> rows;
            juce::Rectangle<float> status, position, depth;
            float j, column;   // the letters' width and each time column's

            // Takes only the vertical extent from the row and the columns from the card, which
            // keeps the headings and the times below them aligned.
            juce::Rectangle<float> cell (juce::Rectangle<float> row, int k) const noexcept
            {
                return { row.getX() + j + column * (float) k, row.getY(), column, row.getHeight() };
            }
        };
        Card cardIn (juce::Rectangle<float> b, juce::Rectangle<float> M) noexcept
        {
            const float W = b.getWidth();
            Card card;
            // Begins 8 px past the map's 68 % share and ends 21 px before the right edge: a width
            // of 1000 gives x = 688 and a width of 291.
            card.area = { 0.68f * W + 8.0f, M.getY(), juce::jmax (juce::jmax (0.32f * W - 21.0f, 0.0f) - 8.0f, 0.0f), M.getHeight() };
            auto inner = card.area.reduced (9.0f);
            // Each cut shortens inner, so the order of the calls is the order on the card. When
            // the height runs out the later lines become empty rather than negative.
            const auto cut = [&] (float height) { return inner.removeFromTop (juce::jmin (inner.getHeight(), height)); };
            card.title = cut (18.0f);
            card.j = juce::jmin (inner.getWidth(), 20.0f);
            card.column = (inner.getWidth() - card.j) / 3.0f;
            card.header = cut (18.0f);
            for (auto& row : card.rows)
                row = cut (24.0f);
            cut (7.0f);
            card.status = cut (20.0f);
            card.position = cut (23.0f);
            card.depth = cut (20.0f);
            return card;
        }

        void paintCard (juce::Graphics& g, const Card& card, const Room::State& quake)
        {
            for (size_t i = 0; i < 3; ++i)
            {
                const auto& a = quake.arrivals[i];
                const auto row = card.rows[i];
                drawFittedText (g, timeOr (a.pPicked, a.pTime), card.cell (row, 0), cyan, 11.1f, true, juce::Justification::centred);
                drawFittedText (g, timeOr (a.sPicked, a.sTime), card.cell (row, 1), warm, 11.1f, true, juce::Justification::centred);
                // Only the S pick is asked for, since the P wave of the same quake arrives
                // earlier.
                drawFittedText (g, timeOr (a.sPicked, a.sTime - a.pTime), card.cell (row, 2), Colours::ink, 11.1f, true, juce::Justification::centred);
            }
            drawFittedText (g, statusText (quake), card.status, Colours::violet, 10.6f, true, juce::Justification::centredLeft);
            const auto& fix = quake.fix;
            // Without a valid fix the position and depth lines stay blank, and the status line
            // gives the reason.
            if (fix.valid)
            {
                drawFittedText (g, "X " + fixedNumber (fix.x, 2) + "  Y " + fixedNumber (fix.y, 2) + " km", card.position, Colours::ink, 13.7f, true,
                                juce::Justification::centredLeft);
                drawFittedText (g, fix.consistent ? "Depth  " + fixedNumber (fix.depth, 2) + " km" : "Range error " + fixedNumber (fix.rms, 2) + " km",
                                card.depth, Colours::violet, 11.1f, false, juce::Justification::centredLeft);
            }
        }

        juce::Rectangle<float> seismogramBox (juce::Rectangle<float> b, juce::Rectangle<float> M) noexcept
        {
            // The 31 px under the map hold the caption drawn 20 px above the box; the 51 px left
            // below it make room for the footer.
            const float y0 = M.getBottom() + 31.0f;
            return { 35.0f, y0, juce::jmax (b.getWidth() - 70.0f, 0.0f), juce::jmax (b.getHeight() - y0 - 51.0f, 0.0f) };
        }

        void paintSeismograms (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> M, const Room::State& quake)
        {
            const auto box = seismogramBox (b, M);
            const float y0 = box.getY(), w0 = box.getWidth(), h0 = box.getHeight();
            // The axis spans at least 6 s, which also keeps the division in xOf away from zero
            // while there is no recording.
            const double U = std::max (quake.end, 6.0);
            // The 22 px on the left are the letters' gutter, and t = U lands 4 px before the box's
            // right edge, where the base line ends. With w0 = 526 and U = 6, t = 3 falls at 57 +
            // 250 = 307.
            const auto xOf = [&] (double t) { return 35.0f + 22.0f + (float) (t / U) * (w0 - 26.0f); };
            const float r = h0 / 3.0f;
            for (size_t i = 0; i < 3; ++i)
            {
                const float base = y0 + ((float) i + 0.5f) * r;
                g.setColour (Colours::caption.withAlpha (0.24f));
                drawLineTightly (g, xOf (0.0), base, box.getRight() - 4.0f, base, 1.0f);
                if (! quake.started)
                    continue;
                const auto& a = quake.arrivals[i];
                g.setColour (Colours::ink.withAlpha (0.81f));
                // The 301 points always span 0 to the clock, so the trace grows to the right as
                // time runs and its step widens: 0.05 s at a clock of 15 s.
                strokePolyline (g, 301, [&] (int k)
                {
                    const double t = k * quake.clock / 300.0;
                    const double value = Room::waveform (t - a.sTime, true) + Room::waveform (t - a.pTime, false);
                    // Subtracted because screen y grows downwards. A value of 1 at strength 1
                    // reaches r / 2, the edge of the station's row.
                    return juce::Point<float> { xOf (t), base - (float) value * r / 2.0f * quake.snapshot.strength };
                }, juce::PathStrokeType (0.9f));
                const auto pick = [&] (double t, juce::Colour colour)
                {
                    g.setColour (colour);
                    drawLineTightly (g, xOf (t), base - 0.34f * r, xOf (t), base + 0.34f * r, 1.0f);
                };
                if (a.pPicked)
                    pick (a.pTime, cyan);
                if (a.sPicked)
                    pick (a.sTime, warm);
            }
        }

        juce::Rectangle<float> footerRow (juce::Rectangle<float> b) noexcept
        {
            // Keeps 12 px free below the row: a height of 600 gives rest = 576 and z = 18, so the
            // row runs from 570 to 588.
            const float rest = juce::jmax (b.getHeight() - 24.0f, 0.0f), z = juce::jmin (rest, 18.0f);
            return { 21.0f, 12.0f + rest - z, juce::jmax (b.getWidth() - 42.0f, 0.0f), z };
        }

        void paintFooter (juce::Graphics& g, juce::Rectangle<float> b, const Room::State& quake)
        {
            auto row = footerRow (b);
            // The clock is cut off first and so takes the far right; the two widths must match
            // those paintFixed sets aside for its hint.
            drawFittedText (g, fixedNumber (quake.clock, 2) + " s", row.removeFromRight (juce::jmin (row.getWidth(), 68.0f)), cyan, 10.8f, true,
                            juce::Justification::centredRight);
            if (quake.note >= 0)
                drawFittedText (g, "MIDI " + midiNoteName (quake.note), row.removeFromRight (juce::jmin (row.getWidth(), 76.0f)), Colours::violet,
                                10.8f, true, juce::Justification::centredRight);
        }

        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // map's captions, ground and grid, the card with its headings, the seismograms' caption,
        // ground and letters, and the hint. Nothing a frame draws before them reaches them.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const auto [o, a, E] = headerIn (b);
            const float bh = juce::jmin (E, 18.0f), c = juce::jmin (E, 19.0f);
            drawFittedText (g, "GEOPHYSICS", { 21.0f, 16.0f, o - a, bh }, warm, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Seismic Array", { 21.0f, 16.0f + bh, o - a, juce::jmin (E - bh, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "HOMOGENEOUS CRUST", { 21.0f + o - a, 16.0f, a, c }, Colours::caption, 10.4f, true, juce::Justification::centredRight);

            const auto M = mapArea (b);
            // The three captions share the map's width without overlapping: 500 px splits into
            // 190, 148.8 and the remaining 161.2.
            const float m1 = juce::jmin (M.getWidth(), 0.38f * M.getWidth()), m2 = juce::jmin (M.getWidth() - m1, 0.48f * (M.getWidth() - m1));
            drawFittedText (g, "STATION MAP", { M.getX(), M.getY() - 22.0f, m1, 16.0f }, cyan, 10.7f, true, juce::Justification::centredLeft);
            drawFittedText (g, "P compression", { M.getX() + m1, M.getY() - 22.0f, m2, 16.0f }, cyan, 10.2f, false, juce::Justification::centredLeft);
            drawFittedText (g, "S shear", { M.getX() + m1 + m2, M.getY() - 22.0f, M.getWidth() - m1 - m2, 16.0f }, warm, 10.2f, false,
                            juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff122421));
            fillRoundedRectangleTightly (g, M, 8.0f);
            g.setColour (cyan.withAlpha (0.23f));
            g.drawRoundedRectangle (M, 8.0f, 1.0f);
            {
                const auto at = [&] (double x, double y) { return mapToScreen (M, x, y); };
                juce::Graphics::ScopedSaveState clip (g);
                g.reduceClipRegion (M.getSmallestIntegerContainer());
                // One line every 4 km, with the two through the map's centre brighter. The ranges
                // stay inside the map's half extents of 18 and 11.5 km.
                for (int x = -16; x <= 16; x += 4)
                {
                    g.setColour (cyan.withAlpha (x == 0 ? 0.2f : 0.09f));
                    drawLineTightly (g, at (x, 0).x, M.getY(), at (x, 0).x, M.getBottom(), 1.0f);
                }
                for (int y = -8; y <= 8; y += 4)
                {
                    g.setColour (cyan.withAlpha (y == 0 ? 0.2f : 0.09f));
                    drawLineTightly (g, M.getX(), at (0, y).y, M.getRight(), at (0, y).y, 1.0f);
                }
            }

            const auto card = cardIn (b, M);
            g.setColour (juce::Colour (0xff172521));
            fillRoundedRectangleTightly (g, card.area, 9.0f);
            g.setColour (cyan.withAlpha (0.18f));
            g.drawRoundedRectangle (card.area, 9.0f, 1.0f);
            drawFittedText (g, "FIRST ARRIVALS", card.title, cyan, 10.4f, true, juce::Justification::centredLeft);
            drawFittedText (g, "P (s)", card.cell (card.header, 0), cyan, 10.1f, true, juce::Justification::centred);
            drawFittedText (g, "S (s)", card.cell (card.header, 1), warm, 10.1f, true, juce::Justification::centred);
            drawFittedText (g, "S - P", card.cell (card.header, 2), Colours::ink, 10.1f, true, juce::Justification::centred);
            for (size_t i = 0; i < 3; ++i)
                drawFittedText (g, letters[i], card.rows[i].withWidth (card.j), Colours::ink, 10.1f, true, juce::Justification::centredLeft);

            // The letters sit left of where the traces start.
            const auto box = seismogramBox (b, M);
            drawFittedText (g, "ILLUSTRATIVE SEISMOGRAMS", { 35.0f, box.getY() - 20.0f, box.getWidth(), 16.0f }, cyan, 10.6f, true,
                            juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xff13211f));
            fillRoundedRectangleTightly (g, box, 7.0f);
            const float r = box.getHeight() / 3.0f;
            for (size_t i = 0; i < 3; ++i)
                drawFittedText (g, letters[i], { 39.0f, box.getY() + ((float) i + 0.5f) * r - 7.0f, 14.0f, 14.0f }, Colours::caption, 10.0f, true,
                                juce::Justification::centredLeft);

            // Clear of the clock and the note at the row's right end.
            auto row = footerRow (b);
            // Both widths are cut even when no note is shown, because this picture does not follow
            // the quake's state.
            row.removeFromRight (juce::jmin (row.getWidth(), 68.0f));
            row.removeFromRight (juce::jmin (row.getWidth(), 76.0f));
            drawFittedText (g, "Click or play MIDI to trigger a quake  /  Drag a station", row, Colours::caption, 10.5f, false,
                            juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> mapArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight();
        const float e = juce::jmax (0.68f * W - 66.0f, 0.0f), top = juce::jmin (0.605f * H, 96.0f) + 4.0f;
        const float d = juce::jmax (juce::jmax (0.605f * H - 96.0f, 0.0f) - 8.0f, 0.0f);
        // One scale for both axes, set by the tighter side, keeps circles round. For 1000 x 600, e
        // = 614 and d = 259, so q = min(11.26, 17.06) = 11.26 and the map is about 405 x 259 px,
        // centred at (340, 229.5).
        const float q = juce::jmin (d / 23.0f, e / 36.0f);
        return juce::Rectangle<float> (36.0f * q, 23.0f * q).withCentre ({ 33.0f + e / 2.0f, top + d / 2.0f });
    }

    // Kilometres count from the map's centre and y grows downwards as on the screen. On a map 720
    // px wide, (3, -2) lies 60 px right of the centre and 40 px above it.
    juce::Point<float> mapToScreen (juce::Rectangle<float> map, double x, double y) noexcept
    {
        const double q = map.getWidth() / 36.0;
        return { (float) (map.getCentreX() + x * q), (float) (map.getCentreY() + y * q) };
    }

    // The inverse of mapToScreen. The map's width must not be zero, which the caller has to check,
    // and points outside the map give values beyond its range.
    juce::Point<float> screenToMap (juce::Rectangle<float> map, juce::Point<float> at) noexcept
    {
        const float perPixel = 36.0f / map.getWidth();
        return { (at.x - map.getCentreX()) * perPixel, (at.y - map.getCentreY()) * perPixel };
    }

    juce::String statusText (const SeismicRoom::State& quake)
    {
        // A single missing S pick decides the text before the fix is looked at, so a fix is not
        // reported on while stations are still waiting.
        for (const auto& a : quake.arrivals)
            if (! a.sPicked)
                return "Awaiting three S arrivals";
        if (! quake.fix.valid)
            return "Stations nearly collinear";
        return quake.fix.consistent ? "Reconstructed hypocentre" : "Picks give no common depth";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto M = mapArea (b);
        // The frame comes first because the other painters draw over its ground, grid and
        // headings.
        view.drawFrame (g, { juce::Colour (0xff243732), juce::Colour (0xff0d1518), M.getCentre(), b.getTopRight(), cyan.withAlpha (0.22f), 0.6f,
                             &paintFixed });
        paintSpeeds (g, b, room.state.started ? room.state.snapshot : room.parameters);
        paintMap (g, M, room, view.recentEvents(), nowMs);
        paintScale (g, M);
        paintCard (g, cardIn (b, M), room.state);
        paintSeismograms (g, b, M, room.state);
        paintFooter (g, b, room.state);
    }
} // namespace seismic_panel

// Designated initialisers have to follow the order in which PanelRow declares its members.
const PanelRow seismicPanel {
    .room = SeismicRoom::index,
    .paint = &seismic_panel::paint,
    .press = &seismic_panel::press,
    .firstDragId = seismic_panel::sourceDrag,
    .lastDragId = seismic_panel::stationDrag,
    .drag = &seismic_panel::drag,
    .release = &seismic_panel::release,
    .tooltip = &seismic_panel::tooltip,
    .parameterIds = seismic_panel::parameterIds,
};
} // namespace kinetara
