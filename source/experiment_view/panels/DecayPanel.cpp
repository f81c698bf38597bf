/*
 * Lays out, paints and handles the pointer for a decay experiment: a source sample, a shield, a
 * detector on a rail, a population plot and a readout column. Painting and hit-testing take their
 * geometry from the same helpers, which start from the view's bounds, so what is drawn and what
 * can be grabbed stay aligned. State reaches the screen on two paths: paint reads the shown model
 * directly, while recordBeforeCopy feeds samples into the ring in Memory, which paintHistory plots
 * later. The same Memory keeps a picture of the nuclei between frames. The row at the end hands
 * the entry points to the panel table.
 */
#include "experiment_view/panels/DecayPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace decay_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // Indexed by species number, 0 parent, 1 daughter and 2 stable, the numbering countOf and
        // expectedOf share. Dots, legend, curves and expected points all index it, so the order
        // here has to follow those two functions.
        const std::array<juce::Colour, 3> speciesColours { juce::Colour (0xff7ce5dc), juce::Colour (0xffffb286), juce::Colour (0xff9a9fba) };
        // An alias of entry 0, not a copy: changing that entry also recolours the title, the frame
        // and the cabinet's rim.
        const juce::Colour& parentColour = speciesColours[0];
        const juce::Colour gammaColour { 0xfff0dc9a };
        const juce::Colour lossColour { 0xffd591cd };   // busy and shield events
        const juce::Colour sceneGround { 0xff131922 };
        const juce::Colour cabinet { 0xff1d292b };
        const std::array<juce::Colour, 2> shieldColours { juce::Colour (0xff9ab1bb), juce::Colour (0xffa994b5) };
        const juce::Colour shieldShade { 0xff30313f };
        const juce::Colour plotGround { 0xff111822 };
        // The plot's time axis and its labels both derive from this; five labels over 18 s stand
        // 4.5 s apart.
        constexpr double window = 18.0;     // s of lab time in the plot
        constexpr double flashMs = 440.0;

        const RoomSection<DecayRoom>& section (const ExperimentView& view) { return view.shownModel().section<DecayRoom>(); }

        // Any species other than 0 and 1 reads as stable, so callers keep to 0..2; the fourth dot
        // group of paintNuclei, the empty places, has no count here.
        std::int32_t countOf (const Sample& s, int species) noexcept
        {
            return species == 0 ? s.parentCount : (species == 1 ? s.daughterCount : s.stableCount);
        }

        double expectedOf (const Sample& s, int species) noexcept
        {
            return species == 0 ? s.expectedParent : (species == 1 ? s.expectedDaughter : s.expectedStable);
        }

        // Filled by position, so the order must match the fields of Sample. Neighbouring fields
        // share a type, and swapping two of them would still compile while plotting one species
        // under another's colour.
        Sample sampleOf (const DecayRoom::State& s) noexcept
        {
            return { s.labClock, s.parentCount, s.daughterCount, s.stableCount, s.expectedParent, s.expectedDaughter, s.expectedStable };
        }

        // Tests the detector before the sample, because in a scene narrower than about 200 px the
        // detector's grab box at the near end of the rail reaches over the sample.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            const auto P = detectorPoint (scene, section (view).parameters.distance);
            // The grab box is 46 x 132 px around the detector's point, wider than the drawn body
            // so that it is easy to catch. Other buttons pass through to the sample test.
            if (e.mods.isLeftButtonDown() && juce::Rectangle<float> (P.x - 23.0f, P.y - 66.0f, 46.0f, 132.0f).contains (e.position))
            {
                if (view.beginParameterDrag (detectorDrag, param::decayDistance))
                    view.mouseDrag (e);   // the detector jumps to the press
                // Returns even when the drag was not granted, so a left press on the detector
                // can't also load nuclei into a sample lying under it.
                return;
            }
            if (sampleArea (scene).contains (e.position))
                view.postRoomCommand (e.mods.isRightButtonDown() ? 51 : 50);
        }

        // Slot 0 is the one parameter press began the drag with. The distance is worked out from
        // the pointer's position alone, not from its movement, and distanceAt holds it at the
        // rail's end when the pointer runs past.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            view.writeHeld (0, distanceAt (sceneArea (view.getLocalBounds().toFloat()), e.position.x));
        }

        // Has to run while the view still shows the previous model: that model's room tells
        // whether this one is being entered. After the copy both rooms would agree and the ring
        // would keep samples from an earlier visit.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            record (view.panelMemory<Memory>(), incoming.section<DecayRoom>().state, view.shownModel().room != DecayRoom::index);
        }

        const char* tooltip (const LabModel&)
        {
            return "Click the sample cabinet to load parent nuclei, right-click it to clear products, and drag the detector across its rail.";
        }

        constexpr const char* parameterIds[] { "decayDistance" };

        // The sample's 24 x 16 grid: the column pitch, the grid's height and top, the dot radius.
        struct NucleusGrid
        {
            float c, gh, gt, r;
        };
        // The margins are 10 px at each side, 26 above for the caption and 7 below. A box 260 px
        // wide gives a pitch of 10 and a radius of 2.9; the radius limits keep dots visible in a
        // small box and apart in a large one. Boxes smaller than the margins give a pitch of zero,
        // not a negative one.
        NucleusGrid nucleusGrid (juce::Rectangle<float> box) noexcept
        {
            const float c = juce::jmax (box.getWidth() - 20.0f, 0.0f) / 24.0f;
            return { c, juce::jmax (box.getHeight() - 14.0f - 19.0f, 0.0f), box.getY() + 26.0f, juce::jlimit (1.15f, 3.6f, 0.29f * c) };
        }

        // Reads nothing but the three counts from the state. drawNuclei relies on that: its kept
        // picture is renewed for a new box or new counts, so anything else drawn from the state
        // here must join that test.
        void paintNuclei (juce::Graphics& g, juce::Rectangle<float> box, const DecayRoom::State& s)
        {
            const auto [c, gh, gt, r] = nucleusGrid (box);
            // One path per species: 384 separate fills cost more than the rest of the panel.
            std::array<juce::Path, 4> dots;
            // Running totals: places below the first are parents, then daughters, then stable
            // nuclei, and the rest are empty.
            const int bounds[] { s.parentCount, s.parentCount + s.daughterCount, s.parentCount + s.daughterCount + s.stableCount };
            for (int i = 0; i < DecayRoom::capacity; ++i)
            {
                // Scatters the species over the grid. 73 shares no factor with 384, so each cell
                // gets its own q: cells 0, 1, 2 get 0, 73, 146 and cell 6 gets 438 - 384 = 54.
                // With 100 parents, cells 0, 1 and 6 hold parents while 2 to 5 do not. When a
                // parent turns into a daughter the total of both stays, so a single dot changes
                // colour and the others keep still.
                const int q = 73 * i % DecayRoom::capacity;
                const int species = q < bounds[0] ? 0 : (q < bounds[1] ? 1 : (q < bounds[2] ? 2 : 3));
                const juce::Point<float> at { box.getX() + 10.0f + ((float) (i % 24) + 0.5f) * c, gt + ((float) (i / 24) + 0.5f) * gh / 16.0f };
                const float radius = species < 3 ? r : 1.1f;
                dots[(size_t) species].addEllipse (centredSquare (at, radius));
            }
            for (int species = 0; species < 3; ++species)
            {
                g.setColour (speciesColours[(size_t) species].withAlpha (0.82f));
                fillPathTightly (g, dots[(size_t) species]);
            }
            // Empty places show as faint dots of a fixed 1.1 px radius, so the grid's full
            // capacity can be read even with no nuclei loaded.
            g.setColour (speciesColours[2].withAlpha (0.12f));
            fillPathTightly (g, dots[3]);
        }

        // Into the view's own picture without alpha the dots come from the kept picture: drawn there
        // at the same place over the same cabinet, its pixels are those of the dots in place. Its
        // area is the cabinet's inside below the caption, clear of the rim and the corners, where
        // nothing but the cabinet lies under the dots.
        void drawNuclei (juce::Graphics& g, juce::Rectangle<float> box, const DecayRoom::State& s, const Memory* memory)
        {
            // Rounded inwards to whole pixels, since the copy at the end is clipped to this area
            // and must not touch the rim. A box at 35, 96 of 283.1 x 236.71 gives 44, 117 to 309,
            // 332.
            const auto inside = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (box.getX() + 9.0f), (int) std::ceil (box.getY() + 21.0f),
                                                                          (int) std::floor (box.getRight() - 9.0f),
                                                                          (int) std::floor (box.getBottom() - 0.5f));
            const auto [c, gh, gt, r] = nucleusGrid (box);
            // The outermost dots' centres, out by the larger radius and a pixel of shading.
            const auto dots = juce::Rectangle<float>::leftTopRightBottom (box.getX() + 10.0f + 0.5f * c, gt + 0.5f * gh / 16.0f,
                                                                          box.getX() + 10.0f + 23.5f * c, gt + 15.5f * gh / 16.0f)
                                  .expanded (juce::jmax (r, 1.1f) + 1.0f);
            // Paints directly whenever the kept picture could differ from dots drawn in place: no
            // memory to keep it in, a target that isn't opaque, a scaled display, or a box so
            // small that dots would cross the clipped area and be cut.
            if (memory == nullptr || ! ScopedOpaqueTarget::active() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f
                || ! inside.toFloat().contains (dots))
            {
                paintNuclei (g, box, s);
                return;
            }
            const std::array<std::int32_t, 3> counts { s.parentCount, s.daughterCount, s.stableCount };
            auto& picture = memory->nuclei;
            // Box and counts together settle where each dot lies and its colour. The counts start
            // at -1, which no real count equals, and most frames change neither and go straight to
            // the copy.
            if (! picture.isValid() || memory->nucleiBox != box || memory->nucleiCounts != counts)
            {
                // The picture starts at the view's origin, not at the box, so its size must reach
                // the area's right and bottom edges. It grows when needed and is otherwise reused;
                // a null image has zero width and so is allocated here.
                if (picture.getWidth() < inside.getRight() || picture.getHeight() < inside.getBottom())
                    picture = juce::Image (juce::Image::RGB, inside.getRight(), inside.getBottom(), false);
                juce::Graphics kept (picture);
                kept.reduceClipRegion (inside);
                // The picture is neither cleared when made nor between uses, so this fill both
                // sets the ground and wipes the previous dots.
                kept.setColour (cabinet);
                kept.fillRect (inside);
                paintNuclei (kept, box, s);
                memory->nucleiBox = box;
                memory->nucleiCounts = counts;
            }
            // The clip keeps the picture's unpainted part outside the area off the screen, and the
            // saved state lifts it again for the rest of the scene.
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (inside);
            g.drawImageAt (picture, 0, 0);
        }

        // The history plot's box: left, width, top and height.
        struct Plot
        {
            float px, pw, pt, ph;
        };
        // The left margin of 31 px holds the count labels, the 44 above hold the header and the
        // legend, and the 25 below hold the times. The grid is drawn in paintFixed and the curves
        // in paintHistory; both take this box, so they coincide.
        Plot plotIn (juce::Rectangle<float> b, juce::Rectangle<float> scene) noexcept
        {
            const float ht = scene.getBottom() + 15.0f, hh = b.getBottom() - scene.getBottom() - 51.0f;
            return { scene.getX() + 31.0f, juce::jmax (juce::jmax (scene.getWidth() - 31.0f, 0.0f) - 15.0f, 0.0f), ht + 44.0f,
                     juce::jmax (juce::jmax (hh - 44.0f, 0.0f) - 25.0f, 0.0f) };
        }

        // Fills the strip sceneArea leaves at the right, less a 17 px gap: a strip of 207 px gives
        // a column of 190.
        juce::Rectangle<float> readoutColumn (juce::Rectangle<float> b, juce::Rectangle<float> scene) noexcept
        {
            const float left = scene.getRight() + 17.0f;
            return { left, scene.getY(), juce::jmax (b.getRight() - 24.0f - left, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) };
        }

        // The next readout row off the column: its caption's strip, then the value's.
        std::pair<juce::Rectangle<float>, juce::Rectangle<float>> nextReadout (juce::Rectangle<float>& column) noexcept
        {
            // Each call shortens the caller's column, so calling it in a loop walks down the rows:
            // 40 px each, 15 for the caption and 25 for the value. In a short view the last rows
            // shrink to nothing instead of running past the bottom.
            auto r = column.removeFromTop (juce::jmin (column.getHeight(), 40.0f));
            const auto top = r.removeFromTop (juce::jmin (r.getHeight(), 15.0f));
            return { top, r };
        }

        // Matched to the values of paintReadouts by order alone; a row added, removed or moved
        // here needs the same change there.
        constexpr const char* readoutCaptions[] { "GAMMA LINE", "LAB DAUGHTER HALF-LIFE", "EST. DETECTION", "DETECTOR DISTANCE", "GAMMAS / COUNTS",
                                                  "SHIELDED / BUSY", "LAB CLOCK" };

        // What depends only on the size and the chain: the titles, the grounds of the scene and the
        // history, its header and grid, the readouts' captions and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int chainIndex)
        {
            const auto& chain = DecayRoom::chains[(size_t) juce::jlimit (0, 2, chainIndex)];
            const auto scene = sceneArea (b);
            const float innerWidth = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The two title lines share up to 43 px, 21 for the first and the rest for the second,
            // and the second gives way first when the view is low.
            const float head = juce::jlimit (0.0f, 43.0f, b.getHeight() - 26.0f), t = juce::jmin (21.0f, head);
            drawFittedText (g, "RADIOACTIVE DECAY", { b.getX() + 24.0f, b.getY() + 13.0f, innerWidth, t }, parentColour, 13.0f, true,
                            juce::Justification::centredLeft);
            // The leading juce::String makes the additions join text; two plain C strings could
            // not be added.
            drawFittedText (g, juce::String (chain.parent) + "  /  " + chain.daughter + "  /  " + chain.stable,
                            { b.getX() + 24.0f, b.getY() + 13.0f + t, innerWidth, head - t }, Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);
            g.setColour (sceneGround.withAlpha (0.82f));
            fillRoundedRectangleTightly (g, scene, 10.0f);

            const float sx = scene.getX(), sw = scene.getWidth();
            // Top and height of the history's ground, leaving 15 px under the scene and 36 above
            // the view's bottom for the hint. plotIn and paintHistory repeat these sums and must
            // change with them.
            const float ht = scene.getBottom() + 15.0f, hh = b.getBottom() - scene.getBottom() - 51.0f;
            g.setColour (plotGround);
            fillRoundedRectangleTightly (g, { sx, ht, sw, juce::jmax (hh, 0.0f) }, 10.0f);
            const float R = juce::jmax (sw - 24.0f, 0.0f), r = juce::jmin (juce::jmax (hh - 14.0f, 0.0f), 17.0f);
            drawFittedText (g, "NUCLEI OVER TIME", { sx + 12.0f, ht + 7.0f, R, r }, Colours::caption, 10.4f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Points = expected populations", { sx + 12.0f, ht + 7.0f, R, r }, Colours::caption, 10.0f, false,
                            juce::Justification::centredRight);
            const auto [px, pw, pt, ph] = plotIn (b, scene);
            g.setColour (Colours::caption.withAlpha (0.18f));
            // Five lines each way at quarters of the box, the same fractions paintHistory puts its
            // labels at.
            for (int j = 0; j <= 4; ++j)
            {
                const float f = (float) j / 4.0f;
                const float ly = pt + ph - f * ph, lx = px + f * pw;
                drawLineTightly (g, px, ly, px + pw, ly, 1.0f);
                drawLineTightly (g, lx, pt, lx, pt + ph, 1.0f);
            }

            // Right of the scene, clear of all it draws.
            auto column = readoutColumn (b, scene);
            for (const auto* caption : readoutCaptions)
                drawFittedText (g, caption, nextReadout (column).first, Colours::caption, 10.0f, true, juce::Justification::centredLeft);

            const float e = juce::jmax (b.getHeight() - 16.0f, 0.0f);
            drawFittedText (g, "Click the sample to load parents  /  Right-click clears products  /  Drag the detector",
                            { b.getX() + 24.0f, b.getY() + 8.0f + e - juce::jmin (e, 18.0f), innerWidth, juce::jmin (e, 18.0f) }, Colours::caption,
                            10.5f, false, juce::Justification::centredLeft);
        }

        // Draws what moves over the fixed grid: the legend with current counts, the axis numbers,
        // then for each species the measured curve and the expected points.
        void paintHistory (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> scene, const DecayRoom::Chain& chain,
                           const DecayRoom::State& s, const Memory* memory)
        {
            const float sx = scene.getX(), sw = scene.getWidth();
            const float ht = scene.getBottom() + 15.0f, hh = b.getBottom() - scene.getBottom() - 51.0f;
            const float R = juce::jmax (sw - 24.0f, 0.0f), r = juce::jmin (juce::jmax (hh - 14.0f, 0.0f), 17.0f);
            const Sample now = sampleOf (s);
            const char* names[] { chain.parent, chain.daughter, chain.stable };
            for (int i = 0; i < 3; ++i)
                drawFittedText (g, juce::String (names[i]) + "  " + juce::String (countOf (now, i)),
                                { sx + 12.0f + 0.29f * R * (float) i, ht + 26.0f, 0.29f * R, r }, speciesColours[(size_t) i], 10.3f, true,
                                juce::Justification::centredLeft);

            // Named, not bound: the lambdas below take them, which clang refuses for bindings.
            const auto plot = plotIn (b, scene);
            const float px = plot.px, pw = plot.pw, pt = plot.pt, ph = plot.ph;
            const float pb = pt + ph;
            // The axis stays at 0..18 s until the clock passes 18, then scrolls: a clock of 5 s
            // gives t0 = 0, one of 30 s gives 12.
            const double t0 = juce::jmax (s.labClock, window) - window;
            // The scale has a floor of 32, which keeps a few nuclei from filling the plot and the
            // division in the mapping below away from zero. It then rises to the present total and
            // to the largest expected value still in the window, so with 120 nuclei and
            // expectations below that the labels read 0, 30, 60, 90, 120.
            double vmax = juce::jmax (32.0, (double) (now.parentCount + now.daughterCount + now.stableCount));
            if (memory != nullptr)
                memory->history.forEach ([&] (const Sample& h)
                {
                    if (h.labTime >= t0)
                        vmax = juce::jmax (vmax, h.expectedParent, juce::jmax (h.expectedDaughter, h.expectedStable));
                });
            // Maps lab time and a count to the screen, counts growing upwards from the bottom
            // edge. With t0 = 12, t = 21 falls at half the width.
            const auto at = [&] (double t, double n) -> juce::Point<float>
            {
                return { px + (float) ((t - t0) / window) * pw, pb - (float) (n / vmax) * ph };
            };

            for (int j = 0; j <= 4; ++j)
            {
                const float f = (float) j / 4.0f;
                const float ly = pb - f * ph, lx = px + f * pw;
                // Clear of the grid lines. The top count drops a little below its line, clear of the legend over the plot.
                drawFittedText (g, juce::String (juce::roundToInt (vmax * f)), { px - 30.0f, juce::jmax (ly - 6.0f, pt - 3.0f), 25.0f, 12.0f },
                                Colours::caption, 9.5f, false,
                                juce::Justification::centredRight);
                // Centred under its grid line: a window starting at 12 s reads 12.0, 16.5, 21.0,
                // 25.5 and 30.0.
                drawFittedText (g, fixedNumber (t0 + window * f, 1), { lx - 23.0f, pb + 3.0f, 46.0f, 15.0f }, Colours::caption, 9.5f, false,
                                juce::Justification::centred);
            }
            // Without a memory there is no history yet; the legend and axes above still show.
            if (memory == nullptr)
                return;
            const auto& ring = memory->history;
            for (int species = 0; species < 3; ++species)
            {
                strokePolyline (g, ring.count, [&] (int k) -> std::optional<juce::Point<float>>
                {
                    const auto& h = ring.fromOldest (k);
                    // Older samples can remain in the ring after the window has moved on, and
                    // would map to the left of the plot.
                    if (h.labTime < t0)
                        return std::nullopt;
                    return at (h.labTime, countOf (h, species));
                }, GlowStroke { speciesColours[(size_t) species] });
                juce::Path points;
                // Every fifth sample keeps the points apart from one another: at 0.055 s per
                // sample that is about 0.28 s, and closer where changing counts added samples.
                for (int k = 0; k < ring.count; k += 5)
                    if (const auto& h = ring.fromOldest (k); h.labTime >= t0)
                        points.addEllipse (centredSquare (at (h.labTime, expectedOf (h, species)), 1.2f));
                g.setColour (speciesColours[(size_t) species].withAlpha (0.55f));
                fillPathTightly (g, points);
            }
        }

        // Walks its own copy of the column, the parameter being taken by value, through the same
        // rows as the captions. The order of the calls below is what pairs a value with its
        // caption.
        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> column, const RoomSection<DecayRoom>& room)
        {
            const auto& p = room.parameters;
            const auto& s = room.state;
            // The captions are the fixed layer's.
            const auto row = [&] (const juce::String& value, juce::Colour colour)
            {
                drawFittedText (g, value, nextReadout (column).second, colour, 16.0f, true, juce::Justification::centredLeft);
            };
            row (fixedNumber (DecayRoom::chainOf (p).gammaEnergy, 2) + " keV", gammaColour);
            row (halfLifeText (p.counting.daughterHalfLife), speciesColours[1]);
            row (fixedNumber (100.0 * p.counting.detectionFraction, 2) + "%", parentColour);
            row (fixedNumber (p.distance, 2) + " cm", Colours::ink);
            row (juce::String ((juce::int64) s.gammaCount) + "  /  " + juce::String ((juce::int64) s.detectedCount), gammaColour);
            row (juce::String ((juce::int64) s.shieldedCount) + "  /  " + juce::String ((juce::int64) s.busyCount), lossColour);
            row (fixedNumber (s.labClock, 2) + " s", Colours::caption);
        }
    } // namespace

    void record (Memory& memory, const DecayRoom::State& state, bool entered) noexcept
    {
        auto& ring = memory.history;
        // Curves from different runs must not join, and a clock running backwards would break the
        // time order the ring is read in. The run number is stored here too, so the next call of
        // the same run does not clear again.
        if (entered || state.runs != memory.runs || (! ring.empty() && state.labClock < ring.newest().labTime))
        {
            ring.clear();
            memory.runs = state.runs;
        }
        const auto sample = sampleOf (state);
        if (! ring.empty())
        {
            const auto& last = ring.newest();
            // Holds back samples that add nothing to the plot. After one at 10.00 s with the same
            // counts, 10.03 is dropped and 10.06 kept, while a decay at 10.03 is kept at once so
            // that the step shows at its own time. Changed expectations alone don't count.
            if (state.labClock < last.labTime + 0.055 && sample.parentCount == last.parentCount && sample.daughterCount == last.daughterCount
                && sample.stableCount == last.stableCount)
                return;
        }
        ring.append (sample);
    }

    // The readouts take 24.5 % of the inner width, held between 145 and 207 px, and the scene the
    // rest; its height is 49 % of what the titles and hint leave. Bounds of 1000 x 700 give a
    // scene at 24, 70 of 745 x 283.7. Tiny bounds end at zero size, not negative.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float k = juce::jlimit (145.0f, 207.0f, 0.245f * iw);
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.49f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 27.0f, 0.0f) };
    }

    juce::Rectangle<float> sampleArea (juce::Rectangle<float> scene) noexcept
    {
        return { scene.getX() + 11.0f, scene.getY() + 26.0f, 0.38f * scene.getWidth(), juce::jmax (scene.getHeight() - 47.0f, 0.0f) };
    }

    // A logarithmic rail from 55 % to 95 % of the scene's width, so that short distances get as
    // much room as long ones: 0.8 cm gives t = 0, 32 cm gives 1 and 5.06 cm the middle. Distances
    // below 0.8 are raised to it before the logarithm.
    juce::Point<float> detectorPoint (juce::Rectangle<float> scene, float distance) noexcept
    {
        const double t = std::log (juce::jmax ((double) distance, 0.8) / 0.8) / std::log (40.0);
        return { scene.getX() + scene.getWidth() * (float) (0.55 + 0.4 * t), scene.getY() + 26.0f + (scene.getHeight() - 47.0f) / 2.0f };
    }

    // The inverse of detectorPoint; the constants 0.8, 40, 0.55 and 0.4 must stay equal in both or
    // the detector slips away from the pointer. A pointer at 75 % of the width gives t = 0.5 and
    // 5.06 cm. A scene without width gives 0.8 instead of dividing by zero.
    float distanceAt (juce::Rectangle<float> scene, float x) noexcept
    {
        const float w = scene.getWidth();
        const float t = w > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - (scene.getX() + 0.55f * w)) / (0.4f * w)) : 0.0f;
        return 0.8f * std::pow (40.0f, t);
    }

    // Below a millisecond three decimals of a second would show little or nothing, so 0.0002
    // becomes 200.000 us.
    juce::String halfLifeText (double seconds)
    {
        return seconds < 0.001 ? fixedNumber (seconds * 1.0e6, 3) + " us" : fixedNumber (seconds, 3) + " s";
    }

    // Paints from back to front: frame, cone, rail, cabinet with its nuclei, shield, detector,
    // flashes, then the plot and readouts. The cabinet goes over the cone's tip, and the shield
    // and detector cross the cone, so the order matters.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& s = room.state;
        const auto& chain = DecayRoom::chainOf (p);
        const auto b = view.getLocalBounds().toFloat();
        const auto scene = sceneArea (b);
        const float sx = scene.getX(), sy = scene.getY(), sw = scene.getWidth(), sh = scene.getHeight();

        view.drawFrame (g, { juce::Colour (0xff24352f), juce::Colour (0xff11141e), scene.getTopLeft(), b.getBottomRight(),
                             parentColour.withAlpha (0.22f), 0.5f, &paintFixed, juce::jlimit (0, 2, (int) p.chain) });

        const auto box = sampleArea (scene);
        const float br = box.getRight(), cy = box.getCentreY();
        const auto D = detectorPoint (scene, p.distance);
        const float dx = D.x;
        // The detector's face grows with the aperture, 19 px at zero and 47 at 5. Cone, shield and
        // detector body all take their heights from it, so the cone keeps meeting the face
        // exactly.
        const float a = 5.6f * p.aperture + 19.0f;
        // The shield's middle lies 47 % of the way from the cabinet to the detector, and xs is its
        // left edge. It is worked out even without a shield, because the rays of stopped gammas
        // end there.
        const float shieldWidth = 0.27f * p.thickness + 7.0f, xs = 0.53f * br + 0.47f * dx - shieldWidth / 2.0f;

        juce::Path cone;
        cone.addTriangle (br, cy, dx, cy - a / 2.0f, dx, cy + a / 2.0f);
        g.setGradientFill ({ gammaColour.withAlpha (0.19f), br, cy, gammaColour.withAlpha (0.03f), dx, cy, false });
        fillPathTightly (g, cone);
        g.setColour (gammaColour.withAlpha (0.22f));
        strokePathTightly (g, cone, juce::PathStrokeType (0.8f));

        const float railY = sy + sh - 10.0f;
        g.setColour (Colours::caption.withAlpha (0.38f));
        drawLineTightly (g, sx + 0.55f * sw, railY, sx + 0.95f * sw, railY, 0.9f);
        drawLineTightly (g, dx, cy + a / 2.0f, dx, railY, 0.9f);
        drawGlowDot (g, { dx, railY }, gammaColour, 3.0f);

        g.setColour (cabinet);
        fillRoundedRectangleTightly (g, box, 8.0f);
        g.setColour (parentColour.withAlpha (0.37f));
        g.drawRoundedRectangle (box, 8.0f, 1.0f);
        drawFittedText (g, "SOURCE SAMPLE",
                        { box.getX() + 8.0f, box.getY() + 4.0f, juce::jmax (box.getWidth() - 16.0f, 0.0f),
                          juce::jmin (juce::jmax (box.getHeight() - 8.0f, 0.0f), 16.0f) },
                        parentColour, 9.5f, true, juce::Justification::centredLeft);
        drawNuclei (g, box, s, view.findPanelMemory<Memory>());

        // A clear path or zero thickness draws no shield, although the width formula would still
        // give 7 px.
        if (p.material != DecayRoom::clearPath && p.thickness > 0.0f)
        {
            const auto& colour = shieldColours[(size_t) (p.material == DecayRoom::lead ? 1 : 0)];
            const float hs = 1.3f * a + 12.0f;
            const juce::Rectangle<float> shield { xs, cy - hs / 2.0f, shieldWidth, hs };
            g.setGradientFill ({ colour.withAlpha (0.94f), xs, cy, shieldShade, xs + shieldWidth, cy, false });
            fillRoundedRectangleTightly (g, shield, 2.9f);
            g.setColour (colour.withAlpha (0.64f));
            g.drawRoundedRectangle (shield, 2.9f, 1.1f);
            drawFittedText (g, DecayRoom::materialNames[(size_t) juce::jlimit (0, 2, (int) p.material)],
                            { xs + (shieldWidth - 90.0f) / 2.0f, cy - hs / 2.0f - 21.0f, 90.0f, 18.0f }, colour, 10.0f, false,
                            juce::Justification::centred);
        }

        const float hd = a + 14.0f;
        const juce::Rectangle<float> detector { dx - 3.5f, cy - hd / 2.0f, 19.0f, hd };
        g.setGradientFill ({ juce::Colour (0xffb4bba3), dx, detector.getY(), juce::Colour (0xff444b4b), dx, detector.getBottom(), false });
        fillRoundedRectangleTightly (g, detector, 6.0f);
        g.setColour (gammaColour.withAlpha (0.73f));
        g.drawRoundedRectangle (detector, 6.0f, 1.2f);
        drawLineTightly (g, dx, cy - a / 2.0f, dx, cy + a / 2.0f, 2.0f);
        drawFittedText (g, "DETECTOR", { dx - 34.5f, cy - hd / 2.0f - 22.0f, 81.0f, 17.0f }, gammaColour, 9.4f, true,
                        juce::Justification::centred);

        for (const auto& event : view.recentEvents().entries)
        {
            // A zero serial is passed over. The range test needs the decay kinds to stay next to
            // each other in EventKind, gamma first and busy last.
            if (event.serial == 0 || event.kind < kindNumber (EventKind::decayGamma) || event.kind > kindNumber (EventKind::decayBusy))
                continue;
            // Age as a fraction of the flash. At 110 ms f is 0.25, so a gamma's ring has a radius
            // of 6 and an opacity of 0.51. Ages outside 0..1 are skipped, which also keeps the
            // opacities below positive.
            const float f = (float) ((nowMs - event.receivedMs) / flashMs);
            if (f < 0.0f || f >= 1.0f)
                continue;
            if (event.kind == kindNumber (EventKind::decayGamma))
            {
                g.setColour (gammaColour.withAlpha (0.68f * (1.0f - f)));
                drawEllipseTightly (g, centredSquare ({ br, cy }, 3.0f + 12.0f * f), 1.2f);
                continue;
            }
            const bool counted = event.kind == kindNumber (EventKind::decayCount);
            // Rays of stopped gammas end at the shield, the others at the detector's face. The
            // serial spreads the ends over 19 heights 1.2 px apart, so rays close in time stay
            // distinct and each holds its height while it fades: serial 28 lands on the axis, 37
            // lies 10.8 px below.
            const juce::Point<float> end { event.kind == kindNumber (EventKind::decayShield) ? xs : dx,
                                           cy + 1.2f * (float) ((event.serial % 19) - 9) };
            g.setColour ((counted ? gammaColour : lossColour).withAlpha (0.72f * (1.0f - f)));
            drawLineTightly (g, { { br, cy }, end }, 1.2f);
            drawEllipseTightly (g, centredSquare (end, 3.0f + 13.0f * f), 1.1f);
        }

        paintHistory (g, b, scene, chain, s, view.findPanelMemory<Memory>());
        paintReadouts (g, readoutColumn (b, scene), room);

    }
} // namespace decay_panel

// The first and last drag ids are the same because the detector is the one thing to drag here.
// Designated initialisers must follow the order of the fields in PanelRow.
const PanelRow decayPanel {
    .room = DecayRoom::index,
    .paint = &decay_panel::paint,
    .press = &decay_panel::press,
    .firstDragId = decay_panel::detectorDrag,
    .lastDragId = decay_panel::detectorDrag,
    .drag = &decay_panel::drag,
    .recordBeforeCopy = &decay_panel::recordBeforeCopy,
    .tooltip = &decay_panel::tooltip,
    .parameterIds = decay_panel::parameterIds,
};
} // namespace kinetara
