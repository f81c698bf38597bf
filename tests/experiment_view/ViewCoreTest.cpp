/*
 * Tests the parts that the view shares between rooms: the copying of recent events and the rings
 * drawn for them, the mapping between model and screen, the history ring and the drawing helpers.
 * Events go from a snapshot's log through copyNew into slots chosen by serial number, and a ring's
 * age is then the paint time less the arrival time. The picture tests draw into images and compare
 * pixels, mostly a kept or stretched result against one drawn directly or worked out by hand.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/HistoryRing.h"

namespace kinetara::test
{
namespace
{
    // Logs events serial first..last of one kind, as the engine's event log keeps them.
    void logEvents (LabSnapshot& snapshot, std::int64_t first, std::int64_t last, std::int32_t kind)
    {
        // The slot is the serial modulo the log's size, so a long run overwrites its oldest
        // events. x grows with the serial, which lets a reader tell a copied event from its
        // neighbour; the 2 and 3 come back as side and body.
        for (auto serial = first; serial <= last; ++serial)
            snapshot.events[(std::size_t) (serial % LabSnapshot::logSize)] = { 0.1f * (float) serial, 0.0f, 0.5f, kind, serial, -1, 2, 3, 0 };
        snapshot.eventCounter = (std::uint64_t) last;
    }
} // namespace

TEST (RecentEventCopy, KeepsTheNewestRoomEventsOnceEach)
{
    auto snapshot = std::make_unique<LabSnapshot>();
    RecentEvents events;

    // Of 40 logged between two looks only the newest 32 are still there.
    logEvents (*snapshot, 1, 40, kindNumber (EventKind::circuitRising));
    events.copyNew (*snapshot, 100.0);
    // Serials 9 to 40 fill the 32 slots exactly once: 9 sits in slot 9, 31 in slot 31, 32 in slot
    // 0 and 40 in slot 8.
    for (std::int64_t serial = 9; serial <= 40; ++serial)
    {
        const auto& e = events.entries[(std::size_t) (serial % RecentEvents::size)];
        EXPECT_EQ (e.serial, serial);
        EXPECT_FLOAT_EQ (e.x, 0.1f * (float) serial);
        EXPECT_EQ (e.side, 2);
        EXPECT_EQ (e.body, 3);
        EXPECT_EQ (e.receivedMs, 100.0);
    }

    // Events already seen keep their arrival time; new ones take the new clock.
    logEvents (*snapshot, 41, 42, kindNumber (EventKind::circuitFalling));
    events.copyNew (*snapshot, 200.0);
    // Serial 40 is in slot 8 and untouched by the second look, while 41 and 42 take slots 9 and 10
    // from serials 9 and 10.
    EXPECT_EQ (events.entries[40 % 32].receivedMs, 100.0);
    EXPECT_EQ (events.entries[42 % 32].receivedMs, 200.0);
    EXPECT_EQ (events.entries[42 % 32].kind, kindNumber (EventKind::circuitFalling));

    // A cleared log empties the overlay and numbering starts again.
    snapshot->clearCounter = 1;
    logEvents (*snapshot, 1, 1, kindNumber (EventKind::circuitRelease));
    events.copyNew (*snapshot, 300.0);
    EXPECT_EQ (events.entries[1].serial, 1);
    for (std::size_t i = 2; i < events.entries.size(); ++i)
        EXPECT_EQ (events.entries[i].serial, 0) << i;
}

TEST (RecentEventCopy, SkipsTheParticleLabAndWaveTankKinds)
{
    // The values sit on both sides of the limits, such as 20 and 21 or 28 and 29. Kind 0 is not
    // shown either.
    const struct { std::int32_t kind; bool shown; } cases[] {
        { 0, false }, { 7, false }, { 20, false }, { 21, true }, { 28, true }, { 29, false }, { 30, false },
        { 31, true }, { 33, false }, { 34, false }, { 35, true }, { 41, true }, { 245, true },
    };
    for (const auto& c : cases)
    {
        auto snapshot = std::make_unique<LabSnapshot>();
        RecentEvents events;
        logEvents (*snapshot, 1, 1, c.kind);
        events.copyNew (*snapshot, 1.0);
        EXPECT_EQ (events.entries[1].serial != 0, c.shown) << c.kind;
        // The last serial moves on for a skipped kind too, so the same event is not looked at
        // again next time.
        EXPECT_EQ (events.lastSerial, 1);
    }
}

TEST (EventOverlay, GrowsFromTenToFiftyEightPixelsAndFadesOut)
{
    // The life is 510 ms. At 255 ms, half of it, the diameter is 10 + 48 / 2 = 34 and the alpha
    // 0.58 / 2 = 0.29. At exactly 510 the ring is gone and its size and alpha are zero.
    const struct { double ageMs; bool visible; float diameter, alpha; } cases[] {
        { 0.0, true, 10.0f, 0.58f },
        { 255.0, true, 34.0f, 0.29f },
        { 509.999, true, 58.0f, 0.0f },
        { 510.0, false, 0.0f, 0.0f },
        { 2000.0, false, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto flash = eventFlash (c.ageMs, {});
        EXPECT_EQ (flash.visible, c.visible) << c.ageMs;
        EXPECT_NEAR (flash.diameter, c.diameter, 1e-3) << c.ageMs;
        EXPECT_NEAR (flash.alpha, c.alpha, 1e-3) << c.ageMs;
    }
}

// A fresh ring lies 5 px around the mapped model point (72 px further left in room 3).
TEST_F (ViewTest, EventRingsSitAtTheirMappedPositions)
{
    for (const int room : { 0, 3 })
    {
        auto snapshot = snapshotOf (RoomRun (room).model);
        logEvents (*snapshot, 1, 1, kindNumber (EventKind::solarPlanet));
        // Replaces the position that logEvents wrote; with serial 1 the event lies in slot 1.
        snapshot->events[1].x = 1.0f;
        snapshot->events[1].y = -0.5f;
        view->updateAt (*snapshot, now);

        juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
        {
            // The inner block ends the Graphics before any pixel is read, so that the drawing is
            // complete in the image.
            juce::Graphics g (image);
            view->drawEventRings (g, now);
        }
        // The update and the drawing share the same time, so the age is 0 and the radius 5 px.
        // Points 5 px to the right and above must be coloured, while the centre and a point 9 px
        // out stay clear: it is a thin ring, not a disc.
        const auto centre = view->modelToScreen ({ 1.0f, -0.5f }) - juce::Point<float> (room == 3 ? 72.0f : 0.0f, 0.0f);
        const int cx = juce::roundToInt (centre.x), cy = juce::roundToInt (centre.y);
        EXPECT_GT (image.getPixelAt (cx + 5, cy).getAlpha(), 0) << room;
        EXPECT_GT (image.getPixelAt (cx, cy - 5).getAlpha(), 0) << room;
        EXPECT_EQ (image.getPixelAt (cx, cy).getAlpha(), 0) << room;
        EXPECT_EQ (image.getPixelAt (cx + 9, cy).getAlpha(), 0) << room;
    }
}

TEST_F (ViewTest, TheModelAreaIsCentredInItsBandAndEmptyInTinyViews)
{
    // The band leaves 25 px at each side, 94 px above and 76 below. At 1184 x 740 its height of
    // 570 decides, and the width is 570 * 10 / 6.05 = 942.15. At 400 x 740 the width of 350
    // decides, giving a height of 211.75 and a top of 94 + (570 - 211.75) / 2 = 273.125. Without
    // width or height left, the area shrinks to an empty one at the band's centre.
    const struct { int w, h; float x, y, width, height; } cases[] {
        { 1184, 740, 120.93f, 94.0f, 942.15f, 570.0f },   // height-bound
        { 400, 740, 25.0f, 273.125f, 350.0f, 211.75f },     // width-bound
        { 50, 400, 25.0f, 209.0f, 0.0f, 0.0f },
        { 600, 170, 300.0f, 94.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        view->setSize (c.w, c.h);
        const auto area = view->getModelArea();
        EXPECT_NEAR (area.getX(), c.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getY(), c.y, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getWidth(), c.width, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR (area.getHeight(), c.height, 0.01f) << c.w << "x" << c.h;

        const juce::Point<float> p { 2.5f, -1.25f };
        if (area.getWidth() > 0.0f)
        {
            // The area is 10 model units wide, so x = 2.5 lies a quarter of its width right of the
            // centre.
            const auto s = view->modelToScreen (p);
            EXPECT_NEAR (s.x, area.getCentreX() + 2.5f * area.getWidth() / 10.0f, 1e-3f);
            EXPECT_NEAR (view->screenToModel (s).x, p.x, 1e-4f);
            EXPECT_NEAR (view->screenToModel (s).y, p.y, 1e-4f);
        }
        else
        {
            // An empty area has no scale to divide by; the mapping back answers with the origin.
            EXPECT_EQ (view->screenToModel ({ 10.0f, 10.0f }), juce::Point<float>());
        }
        // Nothing is compared here: painting just has to get through at each size, with and
        // without room for the model.
        for (const int room : { 0, CircuitRoom::index })
        {
            show (RoomRun (room).model);
            paintView (*view, now);
        }
    }
}

TEST (HistoryRings, WalkFromTheirTrueOldestSample)
{
    // Six samples in four places leave 5, 6, 3, 4 in memory with the next write at index 2, which
    // is also the oldest sample. Eleven leave 9, 10, 11, 8, with the oldest at index 3.
    const struct { int appended; std::vector<int> walk; } cases[] {
        { 0, {} },
        { 2, { 1, 2 } },
        { 4, { 1, 2, 3, 4 } },
        { 6, { 3, 4, 5, 6 } },      // wrapped: writeIndex 2, count 4
        { 11, { 8, 9, 10, 11 } },
    };
    for (const auto& c : cases)
    {
        HistoryRing<int, 4> ring;
        for (int i = 1; i <= c.appended; ++i)
            ring.append (i);
        std::vector<int> walked;
        ring.forEach ([&] (int sample) { walked.push_back (sample); });
        EXPECT_EQ (walked, c.walk) << c.appended;
        for (int k = 0; k < ring.count; ++k)
            EXPECT_EQ (ring.fromOldest (k), c.walk[(std::size_t) k]);
        // newest is asked for only when something was appended; an empty ring has no such sample.
        if (! c.walk.empty())
        {
            EXPECT_EQ (ring.newest(), c.walk.back());
        }
        ring.clear();
        EXPECT_TRUE (ring.empty());
        // clear must also reset the write position, so that the next samples start from index 0
        // again.
        EXPECT_EQ (ring.writeIndex, 0);
    }
}

TEST (DrawingKit, WavelengthsTakeTheRampsColours)
{
    // Wavelengths outside the ramp take its end colours: 100 nm looks like 220 and 900 like 780.
    // 391 nm is a stop of its own, and 410.5 gets the even mix of that stop and the next.
    const struct { double nm; juce::uint32 argb; } cases[] {
        { 100.0, 0xff503598 }, { 220.0, 0xff503598 }, { 391.0, 0xff8c57ec }, { 780.0, 0xffbd4f64 }, { 900.0, 0xffbd4f64 },
        { 410.5, juce::Colour (0xff8c57ec).interpolatedWith (juce::Colour (0xff606dff), 0.5f).getARGB() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wavelengthToColour (c.nm).getARGB(), c.argb) << c.nm;
}

TEST (DrawingKit, TurnFractionsPointUpAndRunClockwise)
{
    // Screen y grows downwards, so a turn of 0 points to y = -10 and a quarter turn to x = 10.
    const struct { double turn; float x, y; } vectors[] { { 0.0, 0.0f, -10.0f }, { 0.25, 10.0f, 0.0f }, { 0.5, 0.0f, 10.0f }, { 0.75, -10.0f, 0.0f } };
    for (const auto& c : vectors)
    {
        const auto v = turnFractionToVector (c.turn, 10.0f);
        EXPECT_NEAR (v.x, c.x, 1e-4f) << c.turn;
        EXPECT_NEAR (v.y, c.y, 1e-4f) << c.turn;
        EXPECT_NEAR (vectorToTurnFraction (v), (float) c.turn, 1e-6f) << c.turn;
    }
    // Straight up must give exactly 0, never a full turn. Just to its left the fraction is about
    // 1.6e-10 short of one turn, far less than the float spacing below 1, so plain rounding would
    // give 1.0; the result has to stay below that.
    EXPECT_EQ (vectorToTurnFraction ({ 0.0f, -1.0f }), 0.0f);
    EXPECT_EQ (vectorToTurnFraction ({ -1.0f, 0.0f }), 0.75f);
    // Just left of straight up: below one turn, not at it.
    EXPECT_LT (vectorToTurnFraction ({ -1e-9f, -1.0f }), 1.0f);
}

TEST (DrawingKit, SmallBoldTextIsSpacedAndNoteNamesUseSharps)
{
    // The extra spacing needs both a bold face and a small size: 13 bold has it, 14 bold and 11
    // regular do not.
    EXPECT_FLOAT_EQ (fittedTextFont (13.0f, true).getExtraKerningFactor(), 0.1f);
    EXPECT_FLOAT_EQ (fittedTextFont (14.0f, true).getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (fittedTextFont (11.0f, false).getExtraKerningFactor(), 0.0f);
    EXPECT_TRUE (fittedTextFont (11.0f, true).isBold());

    // The octave is note / 12 - 1: 60 gives C4, 0 gives C-1, and 127 = 10 * 12 + 7 gives G9.
    // Numbers outside 0 to 127 give an empty name.
    const struct { int note; const char* name; } names[] { { 60, "C4" }, { 61, "C#4" }, { 0, "C-1" }, { 127, "G9" }, { 128, "" }, { -1, "" } };
    for (const auto& c : names)
        EXPECT_EQ (midiNoteName (c.note), juce::String (c.name)) << c.note;
}

TEST (DrawingKit, TextInAnEmptyRectangleDrawsNothing)
{
    // These tests do not use the view fixture, so they start JUCE themselves before any font or
    // image work.
    const juce::ScopedJuceInitialiser_GUI gui;
    for (const auto area : { juce::Rectangle<float> (10.0f, 10.0f, 80.0f, 0.0f), juce::Rectangle<float> (10.0f, 10.0f, 80.0f, -5.0f),
                             juce::Rectangle<float> (10.0f, 10.0f, 0.3f, 20.0f) })
    {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (image);
            drawFittedText (g, "Text", area, juce::Colours::white, 14.0f, true, juce::Justification::centredLeft);
        }
        // A single colour is the cleared image itself, so nothing was drawn for a zero, a negative
        // or a sub-pixel size.
        EXPECT_EQ (distinctColours (image), 1) << area.toString();
    }
}

// Rows are cut off the top of the column; the last one gets what is left.
TEST (DrawingKit, ReadoutRowsCutTheirColumnFromTheTop)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    juce::Graphics g (image);
    for (const bool stacked : { true, false })
    {
        ReadoutRowStyle style;
        style.stacked = stacked;
        juce::Rectangle<float> column { 10.0f, 10.0f, 150.0f, 100.0f };
        // Each row takes 39 px: the top goes from 10 to 49 and 88. The third gets the 22 px that
        // are left, and the fourth is drawn into an empty column, which must neither move the top
        // past the bottom nor shift the bottom.
        for (const float top : { 49.0f, 88.0f, 110.0f, 110.0f })
        {
            drawReadoutRow (g, column, "Caption", "1.00", ExperimentColours::gold, style);
            EXPECT_FLOAT_EQ (column.getY(), top) << stacked;
            EXPECT_FLOAT_EQ (column.getBottom(), 110.0f) << stacked;
        }
    }
    EXPECT_GT (distinctColours (image), 2);
}

TEST_F (ViewTest, TheTooltipIsTheShownRoomsHelp)
{
    show (RoomRun (CircuitRoom::index).model);
    EXPECT_FALSE (view->getTooltip().isEmpty());
    // Shown after a room that has help, so a tooltip left over from that room would be noticed.
    show (RoomRun (roomWithoutPanel()).model);
    EXPECT_TRUE (view->getTooltip().isEmpty());
    EXPECT_EQ (view->getName(), "Interactive experiment");
}
} // namespace kinetara::test

namespace kinetara::test
{
// The cached frame is the frame drawn directly, also after the size or the colours change. Both
// are drawn inside a larger picture, as in the editor's window.
TEST (DrawingKit, ACachedFrameIsTheFrameDrawnDirectly)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const PanelFrame teal { juce::Colour (0xff152d35), juce::Colour (0xff0b1219), { 200.0f, 120.0f }, { 0.0f, 0.0f },
                            ExperimentColours::teal.withAlpha (0.25f), 0.6f };
    // Differs from teal in the inner colour and the border inset alone. The second case keeps the
    // size of the first, so a backdrop that compared just the size would show the old picture.
    auto violet = teal;
    violet.inner = juce::Colour (0xff211c39);
    violet.borderInset = -1.0f;

    // One backdrop lives through all the cases and the double density below, so each draw may meet
    // a picture made for something else.
    PanelBackdrop backdrop;
    const struct { juce::Rectangle<int> bounds; const PanelFrame& frame; } cases[] {
        { { 0, 0, 400, 240 }, teal }, { { 0, 0, 400, 240 }, violet }, { { 0, 0, 330, 250 }, violet },
        { { 0, 0, 60, 20 }, teal },   // too short for rows between the rounded ends
    };
    for (const auto& c : cases)
    {
        juce::Image cached (juce::Image::ARGB, 420, 280, true), direct (juce::Image::ARGB, 420, 280, true);
        {
            juce::Graphics g (cached);
            backdrop.draw (g, c.bounds, c.frame);
        }
        {
            juce::Graphics g (direct);
            drawPanelFrame (g, c.bounds.toFloat(), c.frame);
        }
        EXPECT_TRUE (samePixels (cached, direct, cached.getBounds())) << c.bounds.toString();
    }

    // On a screen of twice the density the picture is made at that density.
    juce::Image cached (juce::Image::ARGB, 840, 560, true), direct (juce::Image::ARGB, 840, 560, true);
    {
        juce::Graphics g (cached);
        // The bounds stay in logical pixels and the transform doubles them, so the backdrop has to
        // take the density from the Graphics.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        backdrop.draw (g, { 0, 0, 400, 240 }, teal);
    }
    {
        juce::Graphics g (direct);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        drawPanelFrame (g, { 0.0f, 0.0f, 400.0f, 240.0f }, teal);
    }
    // Keeps the largest difference of any channel, sampled at every third pixel across and down.
    // Here up to 2 steps of 255 are allowed, unlike the exact match at single density.
    int worst = 0;
    for (int y = 0; y < 560; y += 3)
        for (int x = 0; x < 840; x += 3)
        {
            const auto a = cached.getPixelAt (x, y), b = direct.getPixelAt (x, y);
            for (const int d : { a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue(), a.getAlpha() - b.getAlpha() })
                worst = std::max (worst, std::abs (d));
        }
    EXPECT_LE (worst, 2);
}
} // namespace kinetara::test

namespace kinetara::test
{
// Cells whose red grows along the row and green down the column, blue fixed: the stretched
// picture keeps each channel in its place, red constant down every column and green along every
// row, the cells' values exact at their centres and at the clamped edges, and ramps between.
TEST (DrawingKit, AStretchedCellImageIsBilinearPerChannel)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image cells (juce::Image::RGB, 4, 3, false);
    // Red runs 20, 90, 160, 230 along a row and green 30, 130, 230 down a column. Each depends on
    // one index alone, so swapped axes or mixed channels show up at once.
    const auto cellColour = [] (int i, int j) { return juce::Colour ((juce::uint8) (20 + 70 * i), (juce::uint8) (30 + 100 * j), (juce::uint8) 7); };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            cells.setPixelAt (i, j, cellColour (i, j));

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Three pixels a cell at scale 1: pixel 1 + 3 i is the centre of cell i.
        juce::Image picture (juce::Image::RGB, (int) (12 * scale), (int) (9 * scale), false);
        // The target area is given in logical units; the picture has scale times as many pixels
        // each way.
        stretchCellImage (cells, picture, { 0.0f, 0.0f, 12.0f, 9.0f }, { 0, 0, 12, 9 }, scale);
        const int w = picture.getWidth(), h = picture.getHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = picture.getPixelAt (x, y);
                ASSERT_EQ (c.getBlue(), 7) << x << ", " << y;
                // Comparing with the first row and the first column is enough to show that red
                // ignores y and green ignores x.
                ASSERT_EQ (c.getRed(), picture.getPixelAt (x, 0).getRed()) << x << ", " << y;
                ASSERT_EQ (c.getGreen(), picture.getPixelAt (0, y).getGreen()) << x << ", " << y;
                if (x > 0)
                {
                    ASSERT_GE (c.getRed(), picture.getPixelAt (x - 1, y).getRed());
                }
                if (y > 0)
                {
                    ASSERT_GE (c.getGreen(), picture.getPixelAt (x, y - 1).getGreen());
                }
            }
        // The corner pixels lie outside the centres of the corner cells, where there is no
        // neighbour to blend with, so they must hold the cell's own colour.
        EXPECT_EQ (picture.getPixelAt (0, 0), cellColour (0, 0));
        EXPECT_EQ (picture.getPixelAt (w - 1, h - 1), cellColour (3, 2));
    }

    // Exact centres are checked at scale 1 only: there a cell is 3 px wide and pixel 1 + 3 i sits
    // on its centre. At scale 2 it is 6 px wide and the centre falls between two pixels.
    juce::Image picture (juce::Image::RGB, 12, 9, false);
    stretchCellImage (cells, picture, { 0.0f, 0.0f, 12.0f, 9.0f }, { 0, 0, 12, 9 }, 1.0f);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (picture.getPixelAt (1 + 3 * i, 1 + 3 * j), cellColour (i, j)) << i << ", " << j;
    // A third of the way from cell 0 to cell 1: 85 of 256 parts of the step, rounded.
    EXPECT_EQ (picture.getPixelAt (2, 1).getRed(), 43);
    // Pixel 2 has its centre at 2.5 / 3 = 0.833 cells, a third past the first cell's centre at
    // 0.5. Red is 20 + 70 * 85 / 256 = 43.2, rounded to 43, and green is 30 + 100 * 85 / 256 =
    // 63.2, rounded to 63.
    EXPECT_EQ (picture.getPixelAt (1, 2).getGreen(), 63);
}
} // namespace kinetara::test
