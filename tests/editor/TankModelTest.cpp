/*
 * Checks the Tank without mouse events: where it places and projects the water, what it picks,
 * what an update takes from a snapshot, when it asks for a paint, and what the painting functions
 * put into a picture. Tests of the dirty state call show() and then paintImage(), because an
 * update raises that state and painting clears it. The field and outline tests call the tank
 * functions directly and need no processor.
 */
#include "editor/TankFixture.h"
#include "views/TankPainting.h"

#include <cmath>
#include <functional>

namespace kinetara::test
{
TEST_F (TankTest, AreaIsCentredInTheInsetsAndEmptyInATinyView)
{
    struct Case { int w, h; juce::Rectangle<float> area; };
    // The insets take 36 px on each side and the area is two thirds as high as wide: 172 px leaves
    // 100 wide and 66.667 high, centred at (400 - 66.667) / 2 = 166.667. At 71 px no width is left
    // and the area is empty.
    const Case cases[] {
        { 1072, 761, { 36.0f, 47.1666f, 1000.0f, 666.6667f } },
        { 172, 400, { 36.0f, 166.6667f, 100.0f, 66.6667f } },   // limited by the width
        { 60, 80, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { 71, 500, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        tank->setSize (c.w, c.h);
        const auto a = tank->getTankArea();
        EXPECT_NEAR (a.getWidth(), c.area.getWidth(), 1.0e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR (a.getHeight(), c.area.getHeight(), 1.0e-3f) << c.w << "x" << c.h;
        if (! c.area.isEmpty())
        {
            EXPECT_NEAR (a.getX(), c.area.getX(), 1.0e-3f) << c.w << "x" << c.h;
            EXPECT_NEAR (a.getY(), c.area.getY(), 1.0e-3f) << c.w << "x" << c.h;
        }
        EXPECT_EQ (a.isEmpty(), c.area.isEmpty());
    }
}

TEST_F (TankTest, ProjectionClampsHeightsTiltsOnlyTheBeadsAndInvertsAtHeightZero)
{
    // The centre of the area at 1072 x 761, with 100 px to a unit and a tilt of 37 degrees. In the
    // bead view a height of 0.5 rises 100 * 0.6018 * 0.95 * 0.5 = 28.6 px; 3.0 is cut to 0.85 and
    // rises 48.6 px.
    const float cx = 536.0f, cy = 47.1666f + 333.3333f;
    const float c37 = std::cos (37.0f * tank::twoPi / 360.0f), s37 = std::sin (37.0f * tank::twoPi / 360.0f);
    struct Case { bool beads; TankPoint p; float h; float x, y; };
    const Case cases[] {
        { false, { 1.0f, 1.0f }, 0.5f, cx + 100.0f, cy + 100.0f },             // planar: no tilt, no relief
        { true, { 1.0f, 1.0f }, 0.0f, cx + 100.0f, cy + 100.0f * c37 },
        { true, { 0.0f, 0.0f }, 0.5f, cx, cy - 100.0f * s37 * 0.95f * 0.5f },
        { true, { 0.0f, 0.0f }, 3.0f, cx, cy - 100.0f * s37 * 0.95f * 0.85f },  // clamped to +0.85
        { true, { 0.0f, 0.0f }, -9.0f, cx, cy + 100.0f * s37 * 0.95f * 0.85f },
    };
    for (const auto& c : cases)
    {
        tank->beadsView = c.beads;
        const auto q = tank->tankToScreen (c.p, c.h);
        EXPECT_NEAR (q.x, c.x, 2.0e-3f) << c.p.x << " " << c.h;
        EXPECT_NEAR (q.y, c.y, 2.0e-3f) << c.p.x << " " << c.h;
        // The way back takes the point as lying at height zero, so it is tested with a height of 0
        // even in the rows that have another.
        const auto back = tank->screenToTank (tank->tankToScreen (c.p, 0.0f));
        EXPECT_NEAR (back.x, c.p.x, 1.0e-5f);
        EXPECT_NEAR (back.y, c.p.y, 1.0e-5f);
    }
}

TEST_F (TankTest, BeadPickTakesTheNearestDrawnBeadWithinNinePixels)
{
    tank->beadsView = true;
    const auto cell = [] (int column, int row) { return WaveTank::cellCentre (column, row); };

    // Flat water: a press on a bead picks its cell centre, a press between rows the nearer one.
    const auto onBead = tank->tankToScreen (cell (21, 10), 0.0f);
    EXPECT_EQ (tank->pickSurfacePoint (onBead + juce::Point<float> (3.0f, 2.0f)), cell (21, 10));

    // A crest two rows nearer the viewer is drawn 1 px below that bead and hides it.
    const float rise = (std::cos (37.0f * tank::twoPi / 360.0f) * 2.0f * WaveTank::cellSize - 0.01f)
                       / (std::sin (37.0f * tank::twoPi / 360.0f) * 0.95f);
    // Two rows nearer puts the crest 100 * cos 37 degrees * 2 * cellSize px lower, and a height h
    // lifts it by 100 * sin 37 degrees * 0.95 * h px. The rise is solved so that 1 px, or 0.01
    // units, remains between them; it has to stay below the clamp of 0.85.
    snap->tank.heights[(size_t) (12 * 42 + 21)] = rise;
    show();
    const auto crest = tank->tankToScreen (cell (21, 12), rise);
    EXPECT_NEAR (crest.getDistanceFrom (onBead), 1.0f, 0.01f);
    // 0.8 px down is 0.2 px from the crest and 0.8 px from the bead behind it; 0.5 px up is 0.5 px
    // from that bead and 1.5 px from the crest.
    EXPECT_EQ (tank->pickSurfacePoint (onBead + juce::Point<float> (0.0f, 0.8f)), cell (21, 12));
    EXPECT_EQ (tank->pickSurfacePoint (onBead + juce::Point<float> (0.0f, -0.5f)), cell (21, 10));

    // Far from every bead (above the tank) the point is the unprojected one; planar always is.
    const juce::Point<float> above { 536.0f, 40.0f };
    // On flat water even the far edge of the tilted area is at y = 380.5 - 333.3 * 0.7986 = 114.3,
    // so y = 40 is more than 70 px from the beads there.
    EXPECT_EQ (tank->pickSurfacePoint (above), tank->screenToTank (above));
    tank->beadsView = false;
    EXPECT_EQ (tank->pickSurfacePoint (onBead + juce::Point<float> (3.0f, 2.0f)),
               tank->screenToTank (onBead + juce::Point<float> (3.0f, 2.0f)));
}

TEST_F (TankTest, PickupHitIsTheNearestShownPickupWithinFifteenPixels)
{
    snap->tank.pickupMask = 3;
    snap->tank.pickups[1] = { -1.05f, 0.75f };   // R 20 px right of L
    show();
    const auto l = tank->tankToScreen (snap->tank.pickups[0], 0.0f);
    const auto c = tank->tankToScreen (snap->tank.pickups[2], 0.0f);
    struct Case { juce::Point<float> q; int hit; };
    // Tried away from R, 14.9 px still hits L and 15.1 px misses. At 12 px to the right both are
    // in reach, and R wins with 8 px.
    const Case cases[] {
        { l, 0 },
        { l + juce::Point<float> (-14.9f, 0.0f), 0 },
        { l + juce::Point<float> (0.0f, -15.1f), -1 },
        { l + juce::Point<float> (12.0f, 0.0f), 1 },   // 8 px from R
        { c, -1 },                                     // C is not shown
    };
    for (const auto& k : cases)
        EXPECT_EQ (tank->hitPickup (k.q), k.hit) << k.q.x << ", " << k.q.y;

    snap->tank.pickupMask = 7;
    show();
    EXPECT_EQ (tank->hitPickup (c), 2);
}

TEST_F (TankTest, UpdateTakesTheSnapshotsTankEventsWallsAndObstacles)
{
    snap->tank.experiment = 4;   // the solid barrier
    snap->tank.wallMask[(size_t) (3 * 42 + 5)] = 1;
    snap->tank.pickupMask = 11;
    snap->grains.settledCount = 9;
    snap->limiterReduction = 2.5f;
    snap->eventCounter = 3;
    // An event sits in the slot of its sequence number modulo 32; the kind is the fourth value and
    // the sequence the fifth.
    snap->events[1] = { 0.5f, 0.5f, 1.0f, 17, 1, -1, -1, -1, 0 };
    snap->events[2] = { 0.0f, 0.0f, 1.0f, 1, 2, -1, -1, -1, 0 };   // a sphere hit: not the tank's
    snap->events[3] = { 0.0f, 0.0f, 1.0f, 33, 3, -1, -1, -1, 0 };
    show (100.0);

    EXPECT_EQ (tank->blockedCells()[(size_t) (3 * 42 + 5)], 1);
    // Blocked cells join the drawn walls with the experiment's own obstacle: column 5 of row 3
    // comes from the mask, column 21 of row 2 from the barrier, and column 2 of row 2 stays open.
    const auto barrier = WaveTank::cellCentre (21, 2);
    ASSERT_TRUE (WaveTank::insideObstacle (4, barrier, 1.0f));
    EXPECT_EQ (tank->blockedCells()[(size_t) (2 * 42 + 21)], 1);
    EXPECT_EQ (tank->blockedCells()[(size_t) (2 * 42 + 2)], 0);
    EXPECT_EQ (tank->shownPickupMask(), 11);
    EXPECT_EQ (tank->grainsAtNodes, 9);
    EXPECT_EQ (tank->noteText(), juce::String::fromUTF8 ("Peak protection  −2.5 dB"));

    const auto& stamps = tank->eventStamps();
    EXPECT_EQ (stamps[1].event.kind, 17);
    EXPECT_EQ (stamps[1].time, 100.0);
    EXPECT_EQ (stamps[2].event.sequence, 0);
    EXPECT_EQ (stamps[3].event.kind, 33);
    // The sphere hit in slot 2 left no stamp but still counts as seen.
    EXPECT_EQ (tank->lastSeenEventSequence(), 3u);

    // Seen events are not stamped again.
    show (200.0);
    EXPECT_EQ (stamps[1].time, 100.0);

    // 40 new events at once: the newest 32 only.
    for (int n = 4; n <= 43; ++n)
        snap->events[(size_t) (n % 32)] = { 0.0f, 0.0f, 1.0f, 18, n, -1, -1, -1, 0 };
    // Numbers 4 to 43 go round a ring of 32, so 36 to 43 overwrite 4 to 11: slot 4 ends with 36.
    // What is left is 12 to 43, one in each slot, and all are stamped at 300.
    snap->eventCounter = 43;
    show (300.0);
    for (const auto& stamp : stamps)
    {
        EXPECT_GE (stamp.event.sequence, 12);
        EXPECT_EQ (stamp.time, 300.0);
    }

    // A new generation clears what was stamped before the new events come in.
    snap->clearCounter = 2;
    // The count falls from 43 back to 1, so by number alone event 1 would look old; the changed
    // clearCounter makes it new. The snapshot's other slots still hold old events numbered above
    // the count, and these must not be stamped again.
    snap->eventCounter = 1;
    snap->events[1] = { 0.0f, 0.0f, 1.0f, 20, 1, -1, -1, -1, 0 };
    show (400.0);
    EXPECT_EQ (stamps[1].event.kind, 20);
    for (size_t i = 2; i < stamps.size(); ++i)
        EXPECT_EQ (stamps[i].event.sequence, 0) << i;
    EXPECT_EQ (stamps[0].event.sequence, 0);
}

TEST_F (TankTest, TheFieldPictureIsRemadeOnlyWhenTheHeightsChange)
{
    show();
    // Painting clears the flag and a show() with equal heights leaves it clear, so the field is
    // not rendered again.
    paintImage();
    EXPECT_FALSE (tank->fieldDirty);
    show();
    EXPECT_FALSE (tank->fieldDirty);

    snap->tank.heights[700] = 0.1f;
    show();
    EXPECT_TRUE (tank->fieldDirty);
    paintImage();
    show();
    EXPECT_FALSE (tank->fieldDirty);

    snap->tank.heights[700] = std::numeric_limits<float>::quiet_NaN();
    show();
    EXPECT_TRUE (tank->fieldDirty);
    paintImage();
    show();
    EXPECT_TRUE (tank->fieldDirty);   // a NaN never equals itself
}

// A frame that brings nothing new paints nothing; each kind of change asks for one paint.
TEST_F (TankTest, AsksForARepaintOnlyWhenWhatItShowsChanged)
{
    const double t0 = 1.0e6;
    show (t0);
    paintImage (t0);
    show (t0 + 20.0);
    EXPECT_FALSE (tank->needsRepaint (t0 + 20.0));

    struct Case { const char* name; std::function<void()> change; };
    const Case cases[] {
        { "heights", [this] { snap->tank.heights[300] += 0.2f; } },
        { "pickup level", [this] { snap->tank.pickupLevels[1] += 0.1f; } },
        { "grains", [this] { snap->grains.grains[0].x += 0.1f; } },
        { "beads view", [this] { tank->beadsView = ! tank->beadsView; } },
        { "tilt", [this] { tank->tilt += 1.0f; } },
        { "selected pickup", [this] { tank->selectedPickup = 3; } },
    };
    // The changes add up from row to row: the tilt is changed after the bead view came on, where
    // it shows. Time stands at t0 + 40, so the passage of time cannot be what asks for the paint.
    for (const auto& c : cases)
    {
        c.change();
        show (t0 + 40.0);
        EXPECT_TRUE (tank->needsRepaint (t0 + 40.0)) << c.name;
        paintImage (t0 + 40.0);
        show (t0 + 40.0);
        EXPECT_FALSE (tank->needsRepaint (t0 + 40.0)) << c.name;
    }

    // A ring fades over its 625 ms, then one more paint takes its last trace away.
    snap->eventCounter = 1;
    snap->events[1] = { 0.5f, 0.2f, 0.6f, 17, 1, -1, -1, -1, 0 };
    // Stamped at t0 + 100, the ring is gone at 725. At 200 and 700 it is still fading, so a paint
    // does not settle the matter; at 800 the ring painted at 700 is left to remove, and at 820
    // nothing is.
    show (t0 + 100.0);
    for (const double t : { 200.0, 700.0 })
    {
        EXPECT_TRUE (tank->needsRepaint (t0 + t)) << t;
        paintImage (t0 + t);
    }
    EXPECT_TRUE (tank->needsRepaint (t0 + 800.0));
    paintImage (t0 + 800.0);
    EXPECT_FALSE (tank->needsRepaint (t0 + 820.0));
}

TEST (TankField, AFlatSurfaceIsVignetteOnlyAndContoursLieEvery012)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::RGB, 210, 140, true), other (juce::Image::RGB, 210, 140, true);
    auto heights = std::make_unique<std::array<float, WaveTank::cellCount>>();

    heights->fill (0.0f);
    tank::renderTankField (image, *heights, 1.0f, true);
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 90, 53 }, { 209, 139 }, { 150, 20 } })
    {
        // The blend is strongest near (0.43, 0.38) of the picture and falls with distance: pixel
        // (90, 53) gets 0.658, (0, 0) gets 0.147, and at (209, 139) 0.66 - 0.754 is cut to 0, the
        // plain base colour. Contours are on, so this also shows that height 0 draws no line.
        const float v = juce::jmax (0.0f, 0.66f - 0.9f * std::hypot ((x + 0.5f) / 210.0f - 0.43f, (y + 0.5f) / 140.0f - 0.38f));
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (0xff0b1d2d).interpolatedWith (juce::Colour (0xff18394a), v))
            << x << ", " << y;
    }

    // On level water the lines show where the height is a multiple of 0.12, and only there.
    struct Case { float height; bool line; };
    for (const auto& c : { Case { 0.24f, true }, Case { 0.30f, false }, Case { 0.36f, true }, Case { -0.12f, true },
                           Case { 0.06f, false }, Case { 0.005f, false } })
    {
        heights->fill (c.height);
        tank::renderTankField (image, *heights, 1.0f, true);
        tank::renderTankField (other, *heights, 1.0f, false);
        // Comparing the same pixel with and without contours leaves the line as the only
        // difference, whatever the height does to the shading.
        EXPECT_EQ (image.getPixelAt (105, 70) != other.getPixelAt (105, 70), c.line) << c.height;
    }
}

// The shading's bytes are pinned: its loops spell out library rounding (hypot, rint, roundToInt)
// and vectorise by a build option, and either can change the water without any other test seeing it.
// The digests were taken from the scalar implementation these loops replaced.
TEST (TankField, ShadesASteepSurfaceToTheSameBytes)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::RGB, 210, 140, true);
    auto heights = std::make_unique<std::array<float, WaveTank::cellCount>>();
    for (size_t k = 0; k < heights->size(); ++k)
        (*heights)[k] = 0.9f * std::sin (0.37f * (float) k) * std::cos (0.11f * (float) k) + 0.2f * std::sin (1.7f * (float) k);
    struct Case { float contrast; bool contours; std::uint64_t digest; };
    for (const auto& c : { Case { 1.0f, true, 15055382446971727941ull }, Case { 2.5f, true, 8103097363177181793ull },
                           Case { 1.0f, false, 5742190032406447057ull } })
    {
        tank::renderTankField (image, *heights, c.contrast, c.contours);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        std::uint64_t digest = 14695981039346656037ull;   // FNV-1a over the rows' bytes
        // Runs over width * pixelStride and fetches each row by itself, so padding at the end of a
        // row does not enter the digest.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width * pixels.pixelStride; ++x)
                digest = (digest ^ pixels.getLinePointer (y)[x]) * 1099511628211ull;
        EXPECT_EQ (digest, c.digest) << c.contrast << (c.contours ? " with" : " without") << " contours";
    }
}

// The field stretched to device pixels gives each pixel inside the outline the renderer's own
// high-quality blend of the picture, to its rounding of the sample point.
TEST (TankField, TheStretchedFieldIsTheRenderersBlendInsideTheOutline)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image field (juce::Image::RGB, 210, 140, true);
    auto heights = std::make_unique<std::array<float, WaveTank::cellCount>>();
    for (size_t k = 0; k < heights->size(); ++k)
        (*heights)[k] = 0.5f * std::sin (0.37f * (float) k) * std::cos (0.11f * (float) k);
    tank::renderTankField (field, *heights, 1.0f, true);

    struct Case { juce::Rectangle<float> area; float scale; int shape; };
    for (const auto& c : { Case { { 36.0f, 47.1666f, 566.4f, 377.6f }, 1.0f, 2 }, Case { { 40.5f, 50.25f, 300.0f, 200.0f }, 2.0f, 0 },
                           Case { { 36.0f, 47.0f, 993.0f, 662.0f }, 1.0f, 4 } })
    {
        auto outline = tank::tankOutlinePath (c.shape);
        outline.applyTransform (juce::AffineTransform::scale (c.area.getWidth() / 10.0f).translated (c.area.getCentre()));
        tank::FieldUpscale stretched;
        stretched.fit (c.area, outline, c.shape, c.scale, 0);
        stretched.render (field);

        const auto size = (c.area.getBottomRight() * c.scale).toInt() + juce::Point<int> (40, 40);
        juce::Image expected (juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (field, c.area, juce::RectanglePlacement::stretchToFit);
        }

        int compared = 0, same = 0, worst = 0;
        const auto origin = stretched.origin();
        for (int y = 0; y < size.y; y += 3)
            for (int x = 0; x < size.x; x += 3)
            {
                // A pixel's centre is taken back to the area's units before the test: x = 100 at
                // scale 2 is 50.25. Pixels outside the outline are left out, as the match is only
                // asked for inside it.
                if (! outline.contains (((float) x + 0.5f) / c.scale, ((float) y + 0.5f) / c.scale))
                    continue;
                const auto want = expected.getPixelAt (x, y), got = stretched.picture().getPixelAt (x - origin.x, y - origin.y);
                const int d = juce::jmax (std::abs (want.getRed() - got.getRed()), std::abs (want.getGreen() - got.getGreen()),
                                          std::abs (want.getBlue() - got.getBlue()));
                worst = juce::jmax (worst, d);
                same += d == 0 && got.getAlpha() == 255 ? 1 : 0;
                ++compared;
            }
        // Without this floor a comparison of no pixels would pass the check of the worst
        // difference.
        EXPECT_GT (compared, 1000) << c.shape;
        EXPECT_LE (worst, 1) << c.shape;
        // Rounding of the sample point may move some pixels by one step, but more than nine in ten
        // have to match exactly and be opaque.
        EXPECT_GT (same, compared * 9 / 10) << c.shape;
    }
}

TEST_F (TankTest, HeadingNoteAndHintFollowTheModes)
{
    struct Note { float db; int geometry; const char* text; };
    // From 0.1 dB on, the protection note takes the equation's place; 0.09 dB does not. Without it
    // the plate gets its own formula.
    for (const auto& n : { Note { 0.1f, 0, "Peak protection  −0.1 dB" }, Note { 0.09f, 0, "∂²u/∂t² = c²∇²u" },
                           Note { 0.0f, 5, "f ∝ m² + n²" } })
    {
        snap->limiterReduction = n.db;
        snap->tank.experiment = n.geometry;
        show();
        EXPECT_EQ (tank->noteText(), juce::String::fromUTF8 (n.text)) << n.db;
    }

    struct Heading { bool beads; int geometry; const char* text; };
    for (const auto& h : { Heading { false, 0, "WAVE FIELD" }, Heading { false, 5, "PLATE MODES" },
                           Heading { true, 0, "WAVE SURFACE" }, Heading { true, 5, "CHLADNI SURFACE" } })
    {
        tank->beadsView = h.beads;
        snap->tank.experiment = h.geometry;
        show();
        EXPECT_EQ (tank->headingText(), h.text);
    }

    snap->tank.experiment = 0;
    show();
    struct Hint { bool osc, pickups, walls, spheres; const char* text; };
    // From row to row one more mode is switched off, which fixes the precedence: oscillators,
    // pickups, walls, spheres, then the plain click.
    for (const auto& h : { Hint { true, true, true, true, "Drag A and B to place the oscillators, then start a burst" },
                           Hint { false, true, true, true, "Double-click water to add a pickup   /   Right-click C or D to remove" },
                           Hint { false, false, true, true, "Draw a reflecting barrier freehand" },
                           Hint { false, false, false, true, "Click to release a sphere above the water" },
                           Hint { false, false, false, false, "Click to excite  /  Shift-click reverses phase" } })
    {
        tank->oscillatorMode = h.osc;
        tank->pickupMode = h.pickups;
        tank->drawingWalls = h.walls;
        tank->droppingSpheres = h.spheres;
        EXPECT_EQ (tank->hintText(), h.text);
    }
    snap->tank.experiment = 5;
    show();
    EXPECT_EQ (tank->hintText(), "Click to excite the plate");
}

TEST (TankOutline, ShapesBeyondTheHexagonDrawTheHexagon)
{
    const auto hexagon = tank::tankOutlinePath (4).getBounds();
    for (const int shape : { 5, 9, -1 })
        EXPECT_EQ (tank::tankOutlinePath (shape).getBounds(), hexagon) << shape;
    EXPECT_NE (tank::tankOutlinePath (3).getBounds(), hexagon);
    // The polygons' first corner points straight up.
    EXPECT_NEAR (tank::tankOutlinePath (3).getBounds().getY(), -3.02f, 1.0e-5f);
    // With a corner on top the width runs between two flat sides: 2 * 3.2 * cos 30 degrees =
    // 5.543. A hexagon with a flat top would measure 6.4.
    EXPECT_NEAR (hexagon.getWidth(), 2.0f * 3.2f * std::cos (tank::twoPi / 12.0f), 1.0e-4f);
}
} // namespace kinetara::test
