/*
 * Draws the Doppler room and turns mouse presses in it into parameter drags or a new pass. The
 * frame carries the size-dependent artwork, and the scene, cards, pressure traces and footer are
 * painted over it from the room's current section. Painting and hit testing derive their layout
 * from the same scene rectangle and the same metres-to-pixels transform, so a press lands on what
 * was drawn. A press that starts a drag stores that transform's origin and scale in the panel's
 * memory, and the drag handler relies on them, so the press has to come first.
 */
#include "experiment_view/panels/DopplerPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace doppler_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = DopplerRoom;

        // The microphone colours do double duty: paintScene also alternates them over the earlier
        // passes, while the current pass uses `field`.
        const juce::Colour source { 0xffffbc88 }, field { 0xff72aafd }, mach { 0xfff8b4d3 }, micA { 0xff81e8ed }, micB { 0xffd7aeff },
            frameInner { 0xff2d3450 }, frameOuter { 0xff10121e }, sceneFill { 0xff0a1525 }, machCard { 0xff132037 }, micCard { 0xff111d31 },
            pressureBox { 0xff0b1525 };

        constexpr const char* parameterIds[] { "dopplerAX", "dopplerAY", "dopplerBX", "dopplerBY", "dopplerPathY" };

        const RoomSection<Room>& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }
        juce::Colour micColour (int m) { return m == 0 ? micA : micB; }

        // Pixel centres of the two microphones, A at index 0 and B at index 1. One scale serves
        // both axes, so circles stay round, and a positive y lies lower on the screen. Both press
        // and paintScene go through here.
        std::array<juce::Point<float>, 2> microphoneAt (const Transform& t, const Room::Parameters& p) noexcept
        {
            return { { { t.cx + t.s * p.aX, t.cy + t.s * p.aY }, { t.cx + t.s * p.bX, t.cy + t.s * p.bY } } };
        }

        // Where the source is at `time` seconds into its flight: x moves at constant speed and y
        // stays put. With cx 300, s 0.5, startX -200 and velocityX 100, one second gives 300 + 0.5
        // * -100 = 250. The time is not clamped, so callers that want the source to stop at the
        // end of its run cap it themselves.
        juce::Point<float> railPoint (const Transform& t, const Room::Flight& f, double time) noexcept
        {
            return { t.cx + t.s * (float) (f.startX + f.velocityX * time), t.cy + t.s * (float) f.startY };
        }

        // The absolute value makes a pass to the left read like one to the right: -170 m/s against
        // 340 m/s is 0.5.
        double machNumber (const Room::Flight& f) noexcept { return std::abs (f.velocityX) / f.waveSpeed; }

        // Targets are tried in order: microphones, then the transmitter, then the rail handle. The
        // first hit ends the search, so where they overlap a microphone can still be dragged off
        // the others.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& room = section (view);
            const auto t = transform (view.getLocalBounds().toFloat(), room);
            const auto mics = microphoneAt (t, room.parameters);
            const float dA = e.position.getDistanceFrom (mics[0]), dB = e.position.getDistanceFrom (mics[1]);
            // The memory is written only when the view accepts the drag; a refused one leaves the
            // earlier values as they were.
            const auto grab = [&] (std::int32_t id, LayoutParameter first, std::optional<LayoutParameter> second) {
                if (view.beginParameterDrag (id, first, second))
                {
                    // The transform depends on the very positions being dragged, because the scene
                    // zooms to keep them in sight. Freezing origin and scale at the press keeps
                    // one pixel worth the same distance throughout the drag; with a live transform
                    // the item would slide away from the pointer as the zoom changed.
                    auto& memory = view.panelMemory<Memory>();
                    memory.grabOrigin = { t.cx, t.cy };
                    memory.grabScale = t.s;
                }
            };
            if (std::min (dA, dB) < 15.0f)
            {
                // An exact tie goes to microphone A, so two microphones at one spot come apart by
                // moving A first.
                if (dB >= dA)
                    grab (microphoneDrag, param::dopplerAX, param::dopplerAY);
                else
                    grab (microphoneDrag, param::dopplerBX, param::dopplerBY);
                return;
            }
            const auto& course = room.view.course;
            const auto& current = room.heap.current;
            // The time is capped as in paintScene, so after the run the target stays at the dot
            // parked at the end of the course.
            if (e.position.getDistanceFrom (railPoint (t, course, std::min (current.elapsed, course.flightTime))) < 13.0f)
            {
                view.postRoomCommand (Room::launchCode);
                return;
            }
            // The handle follows the parameter, not the launched course, so it can be grabbed
            // where a pending course has already moved it. It has no second parameter because it
            // moves only vertically.
            if (e.position.getDistanceFrom ({ t.cx, t.cy + t.s * room.parameters.pathY }) < 13.0f)
                grab (railDrag, param::dopplerPathY, std::nullopt);
        }

        // Runs the stored transform backwards and writes the result to the parameters held since
        // the press.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& memory = view.panelMemory<Memory>();
            // Written as a negation so that NaN is turned away along with zero and negative scales
            // before the divisions below.
            if (! (memory.grabScale > 0.0f))
                return;
            // The inverse of microphoneAt: with origin x 300 and scale 0.5, a pointer at 400 gives
            // (400 - 300) / 0.5 = 200.
            const float u = (e.position.x - memory.grabOrigin.x) / memory.grabScale;
            const float v = (e.position.y - memory.grabOrigin.y) / memory.grabScale;
            if (view.dragState().dragId == microphoneDrag)
            {
                // The index follows the order in which press named the parameters: 0 is x and 1 is
                // y for a microphone. The rail holds a single parameter, so its y goes to index 0.
                view.writeHeld (0, juce::jlimit (-520.0f, 520.0f, u));
                view.writeHeld (1, juce::jlimit (-240.0f, 240.0f, v));
            }
            else if (view.dragState().dragId == railDrag)
                view.writeHeld (0, juce::jlimit (-240.0f, 240.0f, v));
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag either microphone or the centre rail handle. Click the transmitter or play MIDI to launch a pass.";
        }

        // Uses whatever colour is set on `g`, so callers set it first. createDashedStroke returns
        // the outlines of the dashes, which is why the result is filled rather than stroked; the
        // final 2 is the number of entries in `dashes`.
        void dashedLine (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float width)
        {
            juce::Path path, dashed;
            path.startNewSubPath (line.getStart());
            path.lineTo (line.getEnd());
            const float dashes[] { dash, gap };
            juce::PathStrokeType (width).createDashedStroke (dashed, path, dashes, 2);
            fillPathTightly (g, dashed);
        }

        // A wavefront: a 3-pixel glow at `glow` under a 1-pixel line at `line`, as one fill. Over the
        // pixel's distance d from the front the two smoothed rings compose linearly between three
        // points (0 at |d| 2, the glow at 1, both at 0), which a radial gradient across the ring
        // draws; half the fills of two rings.
        void drawFront (juce::Graphics& g, juce::Point<float> centre, float r, juce::Colour c, float glow, float line)
        {
            // A small ring has no room for the gradient's inner stops: at r 1.5 the stop at (r -
            // 2) / R would be negative. Two plain strokes draw it instead.
            if (r < 3.0f)
            {
                g.setColour (c.withAlpha (glow));
                drawEllipseTightly (g, centredSquare (centre, r), 3.0f);
                g.setColour (c.withAlpha (line));
                drawEllipseTightly (g, centredSquare (centre, r), 1.0f);
                return;
            }
            // R is the ring's outer edge, where the glow has faded out, and the stops are
            // fractions of it. For r 98, R is 100 and the stops sit at 0.96, 0.97, 0.98 and 0.99,
            // with the transparent end at 1.
            const float R = r + 2.0f;
            // The lookup table holds 256 entries per stop at most; the transparent stops inside the
            // ring keep it at three a pixel.
            juce::ColourGradient gradient (c.withAlpha (0.0f), centre, c.withAlpha (0.0f), { centre.x + R, centre.y }, true);
            // For r 98 this gives ceil(300 / 256) = 2 extra stops, at 0.32 and 0.64. They are as
            // transparent as their neighbours, so they add table entries without changing the
            // picture.
            const int inner = (int) std::ceil (3.0f * R / 256.0f);
            for (int k = 1; k <= inner; ++k)
                gradient.addColour ((double) ((r - 2.0f) / R) * k / (inner + 1), c.withAlpha (0.0f));
            // The alphas combine as one layer over another, not by adding: a glow of 0.15 under a
            // line of 0.5 gives about 1 - 0.85 * 0.5 = 0.575.
            const auto both = c.withAlpha (glow).overlaidWith (c.withAlpha (line));
            gradient.addColour ((r - 2.0f) / R, c.withAlpha (0.0f));
            gradient.addColour ((r - 1.0f) / R, c.withAlpha (glow));
            gradient.addColour (r / R, both);
            gradient.addColour ((r + 1.0f) / R, c.withAlpha (glow));
            g.setGradientFill (gradient);
            juce::Path ring;
            ring.addEllipse (centredSquare (centre, R));
            ring.addEllipse (centredSquare (centre, r - 2.0f));
            // Even-odd filling turns the inner ellipse into a hole. With non-zero winding the
            // whole disc would be filled, spending pixels on the transparent middle of a large
            // front.
            ring.setUsingNonZeroWinding (false);
            fillPathTightly (g, ring);
        }

        // drawGlowStroke along one straight segment with its two wide passes as one fill: across the
        // line their smoothed edges compose linearly between the distances below, which a
        // gradient across the segment draws. The thin line on top is stroked as there.
        void drawGlowLine (juce::Graphics& g, juce::Line<float> line, juce::Colour c)
        {
            const float length = line.getLength();
            // Without this a segment of no length would divide by zero in `along` and feed NaN
            // into the path.
            if (! (length > 0.0f))
                return;
            const auto along = (line.getEnd() - line.getStart()) / length;
            const juce::Point<float> across { -along.y, along.x };
            // Half the band's width: the wider pass, 9 pixels, fades to nothing at 9 / 2 + 0.5 = 5
            // pixels from the line.
            constexpr float half = 5.0f;
            // The opacity of both passes together at distance d. At 1 both cover fully, giving 1 -
            // 0.92 * 0.77 = 0.29; at 2 the narrow one is gone and 0.08 remains, which holds to 4
            // and then falls to 0 at 5.
            const auto alphaAt = [] (float d) {
                const auto cover = [d] (float width) { return juce::jlimit (0.0f, 1.0f, width / 2.0f + 0.5f - d); };
                return 1.0f - (1.0f - 0.08f * cover (9.0f)) * (1.0f - 0.23f * cover (3.0f));
            };
            const auto mid = line.getPointAlongLineProportionally (0.5f);
            // The gradient's axis lies across the segment, so the colour depends on the distance
            // from the line and not on the position along it.
            juce::ColourGradient gradient (c.withAlpha (0.0f), mid - across * half, c.withAlpha (0.0f), mid + across * half, false);
            // Each distance gives a stop on either side of the middle: 4, 2 and 1 land at 0.1, 0.3
            // and 0.4, and at 0.9, 0.7 and 0.6. They are added out of order, which ColourGradient
            // allows because it sorts them by position.
            for (const float d : { 4.0f, 2.0f, 1.0f })
            {
                gradient.addColour ((half - d) / (2.0f * half), c.withAlpha (alphaAt (d)));
                gradient.addColour ((half + d) / (2.0f * half), c.withAlpha (alphaAt (d)));
            }
            g.setGradientFill (gradient);
            juce::Path band;
            band.startNewSubPath (line.getStart() - across * half);
            band.lineTo (line.getEnd() - across * half);
            band.lineTo (line.getEnd() + across * half);
            band.lineTo (line.getStart() + across * half);
            band.closeSubPath();
            fillPathTightly (g, band);

            juce::Path thin;
            thin.startNewSubPath (line.getStart());
            thin.lineTo (line.getEnd());
            g.setColour (c.withAlpha (0.88f));
            strokePathTightly (g, thin, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // Draws one pass's circular fronts and, if its source outruns sound, the two straight
        // edges of its Mach envelope. `k` dims the whole pass and shifts the envelope's colour
        // towards `c`.
        void drawWavefronts (juce::Graphics& g, const Room::Transmitter& tr, juce::Colour c, float k, const Transform& t, const Room::Parameters& p,
                             juce::Rectangle<float> S)
        {
            if (! tr.sounding)
                return;
            // Emission stops when the flight does, so `te` is the latest moment a front could have
            // left. The floor on the interval P keeps the division valid and the loop advancing.
            const double te = std::min (tr.elapsed, tr.flightTime), P = std::max ((double) p.fronts, 1e-3);
            // Emissions sit on whole multiples of P, so a front keeps its emission time from frame
            // to frame. Going back 34 intervals bounds the work: with te 5.05 and P 0.1 the loop
            // runs from 1.7 to 5.0, 34 fronts. The small margin lets in a front that rounding puts
            // just past te.
            for (double emitted = P * std::ceil (std::max (te - 34.0 * P, 0.0) / P); emitted <= te + 0.0001; emitted += P)
            {
                // The radius grows with the full elapsed time, not `te`, so fronts keep spreading
                // after the source has stopped. Each centre stays where its front was emitted,
                // which is what crowds the circles ahead of the source.
                const float r = (float) ((tr.elapsed - emitted) * tr.waveSpeed) * t.s;
                const auto centre = railPoint (t, tr.flight(), emitted);
                // Distance from the centre to the scene's farthest corner. A circle larger than
                // that encloses the whole scene and has nothing to show; the 2 pixels allow for
                // the glow's width.
                const float D = std::hypot (std::max (centre.x - S.getX(), S.getRight() - centre.x), std::max (centre.y - S.getY(), S.getBottom() - centre.y));
                if (! (r > 1.2f && r < D + 2.0f))
                    continue;
                // Brightness falls with radius from 0.64 of `k` near the source towards a floor of
                // 0.12, so old fronts stay faintly visible.
                const float u = k * (0.12f + 0.52f * std::exp (-r / (0.53f * S.getWidth())));
                drawFront (g, centre, r, c, 0.3f * u, juce::jmin (u, 1.0f));
            }
            // Strictly faster than sound: this keeps |f| below 1 and the root real, and at exactly
            // Mach 1 no envelope is drawn.
            if (tr.waveSpeed < std::abs (tr.velocityX))
            {
                // The envelope touches each front where the radius makes an angle of cosine f with
                // the x axis. At 340 m/s for sound and 680 for the source, f is 0.5 and h 0.866;
                // after one second the first front has R0 340 and is touched at startX + 170, 294
                // to either side. The sign of f follows the direction of travel.
                const double f = tr.waveSpeed / tr.velocityX, h = std::sqrt (1.0 - f * f);
                // R1 belongs to the latest emission. It is 0 during the flight, so both edges meet
                // at the source; afterwards it grows and the edges move off with the last front.
                const double R0 = tr.elapsed * tr.waveSpeed, R1 = (tr.elapsed - te) * tr.waveSpeed;
                for (const double l : { -1.0, 1.0 })
                {
                    drawGlowLine (g,
                                  { t.cx + t.s * (float) (tr.startX + f * R0), t.cy + t.s * (float) (tr.startY + h * l * R0),
                                    t.cx + t.s * (float) (tr.startX + tr.velocityX * te + f * R1), t.cy + t.s * (float) (tr.startY + h * l * R1) },
                                  mach.interpolatedWith (c, 1.0f - k));
                }
            }
        }

        // Paints back to front: grid, rails, earlier passes, current pass, transmitter, then
        // microphones, so the items that can be grabbed are not buried under wavefronts.
        void paintScene (juce::Graphics& g, const RoomSection<Room>& room, juce::Rectangle<float> S, const Transform& t)
        {
            const auto& p = room.parameters;
            const auto& d = room.view;
            const auto& current = room.heap.current;
            juce::Graphics::ScopedSaveState clip (g);
            // One pixel inside the scene, so fronts running off the edge don't paint over the
            // border that paintFixed drew.
            g.reduceClipRegion (S.reduced (1.0f).getSmallestIntegerContainer());

            const juce::Rectangle<float> grid { S.getX() + 6.0f, S.getY() + 6.0f, juce::jmax (S.getWidth() - 12.0f, 0.0f), juce::jmax (S.getHeight() - 12.0f, 0.0f) };
            // Lines stand 50 scene units apart until the scale drops below 0.54, where 50 * 0.54 =
            // 27 pixels becomes the minimum and stops the grid from closing up.
            const float spacing = juce::jmax (27.0f, 50.0f * t.s);
            g.setColour (field.withAlpha (0.075f));
            // The lines as the rectangles a 1-pixel line covers, without building a path for each.
            for (float x = grid.getX() + 9.0f; x < grid.getRight(); x += spacing)
                g.fillRect (juce::Rectangle<float> { std::round (x) - 0.5f, grid.getY(), 1.0f, grid.getHeight() });
            for (float y = grid.getY() + 9.0f; y < grid.getBottom(); y += spacing)
                g.fillRect (juce::Rectangle<float> { grid.getX(), std::round (y) - 0.5f, grid.getWidth(), 1.0f });

            const auto& course = d.course;
            g.setColour (Colours::caption.withAlpha (0.4f));
            drawLineTightly (g, { railPoint (t, course, 0.0), railPoint (t, course, course.flightTime) }, 1.0f);
            // The solid rail is the course in use; this dashed one shows where the changed
            // parameters would put the next pass.
            if (coursePending (room))
            {
                g.setColour (source.withAlpha (0.38f));
                const float y = t.cy + t.s * p.pathY;
                dashedLine (g, { t.cx - t.s * p.span / 2.0f, y, t.cx + t.s * p.span / 2.0f, y }, 4.0f, 5.0f, 1.0f);
            }

            for (size_t i = 0; i < room.heap.earlier.size(); ++i)
            {
                const auto& tr = room.heap.earlier[i];
                const auto colour = i % 2 == 0 ? micA : micB;
                drawWavefronts (g, tr, colour, 0.6f, t, p, S);
                // The dot goes when the flight ends, while the fronts above are drawn for as long
                // as the pass is sounding.
                if (tr.sounding && tr.elapsed <= tr.flightTime)
                    drawGlowDot (g, railPoint (t, tr.flight(), tr.elapsed), colour, 4.6f);
            }
            drawWavefronts (g, current, field, 1.0f, t, p, S);

            const bool transmitting = current.sounding && current.elapsed <= course.flightTime;
            g.setColour (source.withAlpha (0.7f));
            // The ring marks the start of the course in use, while the bar after it is the rail
            // handle at the parameter's height, the spot press tests.
            drawEllipseTightly (g, centredSquare (railPoint (t, course, 0.0), 6.2f), 1.1f);
            fillRoundedRectangleTightly (g, { t.cx - 8.0f, t.cy + t.s * p.pathY - 2.5f, 16.0f, 5.0f }, 2.2f);
            const auto tx = railPoint (t, course, std::min (current.elapsed, course.flightTime));
            drawGlowDot (g, tx, source, transmitting ? 6.4f : 5.0f);
            drawFittedText (g, "TX", { tx.x - 16.5f, tx.y - 25.5f, 33.0f, 15.0f }, source, 9.0f, true, juce::Justification::centred);

            const auto mics = microphoneAt (t, p);
            const double M = machNumber (course);
            for (int m = 0; m < 2; ++m)
            {
                const auto at = mics[(size_t) m];
                const auto colour = micColour (m);
                // A microphone counts as hearing if the current pass or an earlier one reaches it
                // now; its dot is larger then.
                bool hears = d.arrivals[(size_t) m].emissions.count > 0;
                g.setColour (colour.withAlpha (0.27f));
                for (const auto& tr : room.heap.earlier)
                {
                    if (! tr.sounding)
                        continue;
                    // Finds the moments at which this pass emitted what the microphone receives
                    // now. The dashed path runs from where the source was then, not from where it
                    // is. For the current pass the same result is already in `d.arrivals`.
                    const auto heard = Room::retardedEmissions (tr, m == 0 ? p.aX : p.bX, m == 0 ? p.aY : p.bY, tr.elapsed);
                    hears = hears || heard.count > 0;
                    for (int k = 0; k < heard.count; ++k)
                        dashedLine (g, { railPoint (t, tr.flight(), heard.emissions[(size_t) k].time), at }, 3.0f, 5.0f, 1.0f);
                }
                const auto& own = d.arrivals[(size_t) m].emissions;
                for (int k = 0; k < own.count; ++k)
                {
                    const auto from = railPoint (t, course, own.emissions[(size_t) k].time);
                    g.setColour (colour.withAlpha (0.64f));
                    dashedLine (g, { from, at }, 3.0f, 5.0f, k == 0 ? 1.3f : 1.0f);
                    fillEllipseTightly (g, centredSquare (from, 3.0f));
                }
                g.setColour (colour.withAlpha (0.65f));
                drawEllipseTightly (g, centredSquare (at, 11.2f), 1.1f);
                drawGlowDot (g, at, colour, hears ? 5.6f : 3.6f);
                drawFittedText (g, m == 0 ? "MIC A" : "MIC B", { at.x - 25.5f, at.y + 11.5f, 51.0f, 15.0f }, colour, 9.0f, true, juce::Justification::centred);

                if (current.launched)
                {
                    const auto& a = d.arrivals[(size_t) m];
                    // A ring flashes for 0.24 s after the first arrival, growing and fading: at
                    // age 0.12 its radius is 78 * 0.12 + 12 = 21.4 and its alpha 0.375. A negative
                    // arrival time counts as 0, the launch.
                    const double age = current.elapsed - std::max (a.firstArrival, 0.0);
                    if (age >= 0.0 && age < 0.24)
                    {
                        // The flash takes the Mach colour only when the Mach front is itself the
                        // first sound to arrive. An infinite machArrival fails the comparison.
                        const bool front = M > 1.0 && std::abs (a.machArrival - a.firstArrival) < 0.0001;
                        g.setColour ((front ? mach : colour).withAlpha ((float) (0.75 * (1.0 - age / 0.24))));
                        drawEllipseTightly (g, centredSquare (at, (float) (78.0 * age + 12.0)), 1.5f);
                    }
                }
            }
        }

        // The Mach card above the two microphone cards, right of the scene.
        std::array<juce::Rectangle<float>, 3> cardAreas (juce::Rectangle<float> bounds, juce::Rectangle<float> S)
        {
            // The 39 pixels are the 15-pixel gap to the scene and a 24-pixel margin at the right.
            const float kx = S.getRight() + 15.0f, kw = bounds.getRight() - S.getRight() - 39.0f;
            const float mh = 0.37f * S.getHeight();
            std::array<juce::Rectangle<float>, 3> cards { { { kx, S.getY(), kw, mh } } };
            // For a scene 400 high, the Mach card takes 148 and the others start at 156 and 282,
            // each (244 - 8) / 2 = 118 high, so the last ends level with the scene. The clamps
            // shrink gaps and cards to zero in a short view instead of letting them go negative.
            float top = S.getY() + mh + juce::jmin (S.getHeight() - mh, 8.0f);
            const float R = S.getBottom() - top, cardHeight = juce::jmax ((R - 8.0f) / 2.0f, 0.0f);
            for (size_t m = 1; m <= 2; ++m)
            {
                const float h = juce::jmin (juce::jmax (S.getBottom() - top, 0.0f), cardHeight);
                cards[m] = { kx, top, kw, h };
                top += h + juce::jmin (juce::jmax (S.getBottom() - top - h, 0.0f), 8.0f);
            }
            return cards;
        }

        // The two pressure boxes below the scene.
        std::array<juce::Rectangle<float>, 2> pressureBoxes (juce::Rectangle<float> bounds, juce::Rectangle<float> S)
        {
            // With iw 600 both boxes are 294 wide around a 12-pixel gap. They end 119 pixels below
            // the scene, inside the 148 that sceneArea keeps free, which leaves the footer its own
            // strip.
            const float x = bounds.getX(), iw = juce::jmax (bounds.getWidth() - 48.0f, 0.0f);
            const float y0 = S.getBottom() + 28.0f, a = juce::jmin (iw, (iw - 12.0f) / 2.0f);
            return { { { x + 24.0f, y0, a, 91.0f }, { x + 24.0f + a + 12.0f, y0, iw - a - 12.0f, 91.0f } } };
        }

        // Where a box's trace runs: right of its letter.
        juce::Rectangle<float> traceArea (juce::Rectangle<float> box)
        {
            // The letter's column, at most 20 pixels; paintFixed computes the same width for the
            // letter, so the two must change together or the trace will run into it.
            const float lw = juce::jmin (juce::jmax (box.getWidth() - 20.0f, 0.0f), 20.0f);
            const float px = box.getX() + 10.0f + lw, pw = juce::jmax (box.getWidth() - 20.0f, 0.0f) - lw;
            return { px, box.getY() + 7.0f, pw, 77.0f };
        }

        // What only the size decides, drawn once into the frame's picture: the headings, the
        // scene's ground, the cards and the pressure boxes with their letters and zero lines.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> bounds, int)
        {
            // No room is passed in, so whatever changes with parameters or time belongs in the
            // other paint methods.
            const auto S = sceneArea (bounds);
            const float x = bounds.getX(), y = bounds.getY(), H = bounds.getHeight();
            const float iw = juce::jmax (bounds.getWidth() - 48.0f, 0.0f);
            const float hb = juce::jlimit (0.0f, 46.0f, H - 30.0f), th = juce::jmin (hb, 21.0f);
            drawFittedText (g, "DOPPLER & MACH", { x + 24.0f, y + 15.0f, iw, th }, micA, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Moving sound source  /  Retarded acoustic paths and wavefronts", { x + 24.0f, y + 15.0f + th, iw, hb - th },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, S, 10.0f);
            g.setColour (field.withAlpha (0.26f));
            g.drawRoundedRectangle (S, 10.0f, 1.0f);

            const auto cards = cardAreas (bounds, S);
            g.setColour (machCard);
            fillRoundedRectangleTightly (g, cards[0], 9.0f);
            g.setColour (micCard);
            fillRoundedRectangleTightly (g, cards[1], 9.0f);
            fillRoundedRectangleTightly (g, cards[2], 9.0f);

            drawFittedText (g, "RECEIVED PRESSURE", { x + 24.0f, S.getBottom() + 10.0f, iw, 18.0f }, Colours::caption, 9.0f, true,
                            juce::Justification::centredLeft);
            const auto boxes = pressureBoxes (bounds, S);
            for (int m = 0; m < 2; ++m)
            {
                const auto box = boxes[(size_t) m];
                const auto colour = micColour (m);
                g.setColour (pressureBox);
                fillRoundedRectangleTightly (g, box, 8.0f);
                const float lw = juce::jmin (juce::jmax (box.getWidth() - 20.0f, 0.0f), 20.0f);
                drawFittedText (g, m == 0 ? "A" : "B", { box.getX() + 10.0f, box.getY() + 7.0f, lw, 77.0f }, colour, 11.0f, true,
                                juce::Justification::centredLeft);
                const auto trace = traceArea (box);
                g.setColour (colour.withAlpha (0.25f));
                // Height 45.5 is the middle of the trace area, 7 + 77 / 2, and is the zero that
                // paintPressure measures from.
                drawLineTightly (g, trace.getX(), std::round (box.getY() + 45.5f), trace.getRight(), std::round (box.getY() + 45.5f), 1.0f);
            }
        }

        void paintCards (juce::Graphics& g, const RoomSection<Room>& room, juce::Rectangle<float> bounds, juce::Rectangle<float> S)
        {
            const auto& d = room.view;
            const auto& course = d.course;
            const auto cards = cardAreas (bounds, S);
            // Text edges come from the first card but serve all three, since cardAreas gives them
            // one x and one width.
            const float tx = cards[0].getX() + 11.0f, tw = juce::jmax (cards[0].getWidth() - 22.0f, 0.0f);
            const float mh = cards[0].getHeight();

            const double M = machNumber (course);
            float y = S.getY() + 7.0f, rest = juce::jmax (mh - 14.0f, 0.0f);
            // Writes one row and moves `y` down, taking its height out of `rest`. Once the card is
            // full, further rows get zero height, so `y` and `rest` must be reset before each
            // card.
            const auto line = [&] (const juce::String& text, juce::Colour colour, float size, bool bold, float height) {
                const float h = juce::jmin (rest, height);
                drawFittedText (g, text, { tx, y, tw, h }, colour, size, bold, juce::Justification::centredLeft);
                y += h;
                rest -= h;
            };
            line ("MACH NUMBER", Colours::caption, 9.0f, true, 14.0f);
            line (fixedNumber (M, 3), M >= 1.0 ? mach : source, 23.0f, true, 27.0f);
            line (fixedNumber (std::abs (course.velocityX), 1) + " / " + fixedNumber (course.waveSpeed, 1) + " m/s", Colours::caption, 10.0f, false, 16.0f);
            // The angle is asked for only from Mach 1 up: it is the arcsine of 1 / M, which has no
            // real value below that.
            if (M >= 1.0)
                line (fixedNumber (Room::machAngle (course) * 180.0 / juce::MathConstants<double>::pi, 2) + " deg envelope", mach, 10.0f, false, rest);
            else
                line ("Subsonic propagation", micA, 10.0f, false, rest);

            const int n = Room::activeTransmitterCount (room.heap);
            // True when a pass besides the current one is still active: with one active pass, only
            // if the current is not it. The heading then says that the figures below belong to the
            // latest pass.
            const bool others = room.heap.current.sounding ? n > 1 : n > 0;
            for (int m = 0; m < 2; ++m)
            {
                const auto& card = cards[(size_t) m + 1];
                y = card.getY() + 6.0f;
                rest = juce::jmax (card.getHeight() - 12.0f, 0.0f);
                line (juce::String (m == 0 ? "MICROPHONE A" : "MICROPHONE B") + (others ? " / LATEST PASS" : ""), micColour (m), 9.0f, true, 14.0f);
                const auto& a = d.arrivals[(size_t) m];
                const auto received = receivedText (room.heap, d, m);
                line (received, a.emissions.count > 0 ? Colours::ink : Colours::caption, a.emissions.count > 0 ? 13.0f : 12.0f, a.emissions.count > 0, 21.0f);
                line ("First arrival  " + fixedNumber (a.firstArrival, 3) + " s", Colours::caption, 9.0f, false, 14.0f);
                // Where no Mach front reaches the microphone the time is not finite, and the row
                // is left out.
                if (std::isfinite (a.machArrival))
                    line ("Mach front  " + fixedNumber (a.machArrival, 3) + " s", mach, 9.0f, false, rest);
            }
        }

        void paintPressure (juce::Graphics& g, const RoomSection<Room>& room, juce::Rectangle<float> bounds, juce::Rectangle<float> S)
        {
            const auto& d = room.view;
            const float x = bounds.getX(), iw = juce::jmax (bounds.getWidth() - 48.0f, 0.0f);
            const juce::Rectangle<float> header { x + 24.0f, S.getBottom() + 10.0f, iw, 18.0f };
            const int n = Room::activeTransmitterCount (room.heap);
            juce::String from;
            // The label names a frequency only when no earlier pass is sounding. Before the first
            // launch it shows the pitch parameter in place of a launched pass's frequency.
            if (n >= 2)
                from = "Mixed sources";
            else if (n == 1 && ! room.heap.current.sounding)
                from = "Earlier source";
            else
                from = "TX " + fixedNumber (room.heap.current.launched ? room.heap.current.frequency : (double) room.parameters.pitch, 1) + " Hz";
            drawFittedText (g, from + "  /  Monitor " + fixedNumber (d.monitorGain, 2) + "x  /  40 ms", header, source, 9.0f, false,
                            juce::Justification::centredRight);

            const auto boxes = pressureBoxes (bounds, S);
            for (int m = 0; m < 2; ++m)
            {
                const float y0 = boxes[(size_t) m].getY();
                const auto area = traceArea (boxes[(size_t) m]);
                const float px = area.getX(), pw = area.getWidth();
                const auto colour = micColour (m);

                const auto& history = room.heap.pressureHistory[(size_t) m];
                // Each trace is scaled to its own peak, so heights can't be compared between the
                // microphones. The floor of 0.08 avoids dividing by zero and keeps faint signals
                // small: a peak of 0.04 reaches 17.3 pixels, half of the full 34.65.
                float pm = 0.08f;
                for (const float value : history)
                    pm = juce::jmax (pm, std::abs (value));
                juce::Graphics::ScopedSaveState clip (g);
                g.reduceClipRegion (area.getSmallestIntegerContainer());
                strokePolyline (g, Room::historyLength, [&] (int k)
                {
                    // The history is a ring: reading starts at `pressureIndex` and wraps, so each
                    // sample is drawn once. The last lands on the right edge, and the minus sign
                    // puts positive pressure above the zero line.
                    const float value = history[(size_t) ((room.heap.pressureIndex + k) % Room::historyLength)];
                    return juce::Point<float> { px + (float) k * pw / (float) (Room::historyLength - 1), y0 + 45.5f - 34.649998f * value / pm };
                }, GlowStroke { colour });
            }
        }

        void paint (juce::Graphics& g, const ExperimentView& view, double)
        {
            const auto& room = section (view);
            const auto bounds = view.getLocalBounds().toFloat();
            const auto S = sceneArea (bounds);
            const auto t = transform (bounds, room);
            // The frame comes first because everything after it is laid over its picture,
            // paintFixed's artwork included.
            view.drawFrame (g, { frameInner, frameOuter, S.getCentre(), bounds.getBottomRight(), field.withAlpha (0.24f), 0.5f, &paintFixed });

            const float x = bounds.getX(), y = bounds.getY(), H = bounds.getHeight();
            const float iw = juce::jmax (bounds.getWidth() - 48.0f, 0.0f);
            drawFittedText (g, statusText (room.heap), { x + 24.0f, y + 14.0f, iw, juce::jlimit (0.0f, 20.0f, H - 28.0f) }, source, 9.0f, true,
                            juce::Justification::centredRight);

            paintScene (g, room, S, t);
            paintCards (g, room, bounds, S);
            paintPressure (g, room, bounds, S);

            // One rectangle holds two texts, the hint at its left and the elapsed time at its
            // right.
            const juce::Rectangle<float> footer { x + 24.0f, y + H - 22.0f, iw, 16.0f };
            drawFittedText (g, coursePending (room) ? "Start another pass to apply the new course" : "Drag microphones or the rail  /  Click the transmitter to start",
                            footer, Colours::caption, 10.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, fixedNumber (room.heap.current.elapsed, 3) + " s", footer, source, 10.0f, true, juce::Justification::centredRight);
        }
    } // namespace

    // What remains after the margins, the heading, the card column and the strip below. At 1000 by
    // 600, iw is 952, the column 180 + 15, and the scene 757 by 387. A view too small for this
    // yields a zero size, not a negative one.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float c = juce::jlimit (140.0f, 180.0f, 0.22f * iw) + 15.0f;
        return { b.getX() + 24.0f, b.getY() + 65.0f, iw - juce::jmin (iw, c), juce::jmax (b.getHeight() - 65.0f - 148.0f, 0.0f) };
    }

    // Zooms so that the rails, the sounding passes' starts and both microphones fit. hx and hy are
    // half-extents about the scene's centre and have minimums, so bringing everything close
    // together doesn't magnify without limit.
    Transform transform (juce::Rectangle<float> b, const RoomSection<DopplerRoom>& room) noexcept
    {
        const auto S = sceneArea (b);
        const auto& p = room.parameters;
        const auto& course = room.view.course;
        double hx = std::max ({ 180.0, std::abs (course.startX), (double) p.span / 2.0 });
        double hy = std::max ({ 112.0, (double) std::abs (p.pathY), std::abs (course.startY) });
        // Passes that have stopped sounding are left out, so the zoom can tighten again when an
        // old course fades.
        for (const auto& t : room.heap.earlier)
            if (t.sounding)
            {
                hx = std::max (hx, std::abs (t.startX));
                hy = std::max (hy, std::abs (t.startY));
            }
        for (const auto& [mx, my] : { std::pair { p.aX, p.aY }, std::pair { p.bX, p.bY } })
        {
            hx = std::max (hx, (double) std::abs (mx) + 14.0);
            hy = std::max (hy, (double) std::abs (my) + 14.0);
        }
        const double a = std::max (S.getWidth() - 56.0f, 0.0f), bh = std::max (S.getHeight() - 56.0f, 0.0f);
        // The tighter axis decides. In a scene of 757 by 387 with the minimum extents, 701 / 360 =
        // 1.95 and 331 / 224 = 1.48, so 1.48 is used. The floor keeps the scale positive for drag,
        // which divides by it.
        const double s = std::max (std::min (a / (2.0 * hx), bh / (2.0 * hy)), 0.01);
        return { S.getX() + 28.0f + (float) a / 2.0f, S.getY() + 28.0f + (float) bh / 2.0f, (float) s };
    }

    // The order of the tests matters: several active passes outrank the state of the current one,
    // and the flight is checked before the waves it leaves behind.
    juce::String statusText (const DopplerRoom::Heap& heap)
    {
        const int n = DopplerRoom::activeTransmitterCount (heap);
        if (n >= 2)
            return juce::String (n) + " SOURCES IN FLIGHT";
        if (! heap.current.launched)
            return "READY";
        if (heap.current.sounding && heap.current.elapsed <= heap.current.flightTime)
            return "TRANSMITTING";
        return n == 1 ? "WAVES IN FLIGHT" : "PASS COMPLETE";
    }

    juce::String receivedText (const DopplerRoom::Heap& heap, const DopplerRoom::Display& d, int microphone)
    {
        const auto& a = d.arrivals[(size_t) microphone];
        const auto& current = heap.current;
        // Nothing heard means either that the first wave is still on its way or that the last has
        // gone by; the first arrival time tells the two apart.
        if (a.emissions.count == 0)
            return ! current.launched || current.elapsed < a.firstArrival ? "Awaiting wave" : "Signal ended";
        juce::StringArray heard;
        for (int k = 0; k < a.emissions.count; ++k)
        {
            // The Doppler shift: 440 Hz at mach 0.5 is heard as 440 / 0.5 = 880 Hz with a gain of
            // 1. At mach 3 the absolute value gives 440 / 2 = 220 Hz. If z is 0 the floating-point
            // quotient is infinite, and the test below drops it.
            const double z = std::abs (1.0 - a.emissions.emissions[(size_t) k].mach);
            const double f = current.frequency * d.monitorGain / z;
            if (z > 1e-5 && f < d.monitorBandLimit)
                heard.add (fixedNumber (f, 1));
        }
        // A source faster than sound can be heard from several emissions at once, which gives a
        // text such as "880.0 + 220.0 Hz".
        return heard.isEmpty() ? juce::String ("Above monitor band") : heard.joinIntoString (" + ") + " Hz";
    }

    // Compares the path the parameters give now with the course in use. The comparison is exact,
    // so the smallest change counts. The shape is considered only once a pass has been launched.
    bool coursePending (const RoomSection<DopplerRoom>& room) noexcept
    {
        const auto next = DopplerRoom::flightPath (room.parameters);
        const auto& course = room.view.course;
        const auto& current = room.heap.current;
        return next.startX != course.startX || next.waveSpeed != course.waveSpeed || next.velocityX != course.velocityX || next.startY != course.startY
            || (current.launched && current.shape != room.parameters.shape);
    }
} // namespace doppler_panel

// The two drag ids bound the range of drags this panel handles, and drag tells them apart by id.
const PanelRow dopplerPanel {
    .room = DopplerRoom::index,
    .paint = &doppler_panel::paint,
    .press = &doppler_panel::press,
    .firstDragId = doppler_panel::microphoneDrag,
    .lastDragId = doppler_panel::railDrag,
    .drag = &doppler_panel::drag,
    .tooltip = &doppler_panel::tooltip,
    .parameterIds = doppler_panel::parameterIds,
};
} // namespace kinetara
