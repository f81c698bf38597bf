/*
 * Paints the Tank and the WaveScope into images without a window, then checks single pixels or
 * compares whole pictures. The first and last tests write captures at the editor's default size
 * and probe a few points. The two between them guard what the Tank keeps from one frame to the
 * next: a Tank that has already painted goes through a change, and a fresh Tank on the same link
 * and snapshot gives the expected picture. Both sides need the same size, snapshot and time, or
 * they would differ for reasons other than stale pixels.
 */
#include "editor/BusyTankScene.h"
#include "editor/TankFixture.h"
#include "support/PixelProbe.h"
#include "views/WaveScope.h"

#include <functional>

namespace kinetara::test
{
// The Tank and the WaveScope at the editor's default size, at their busiest.
TEST_F (TankTest, PaintsTheBusiestTankInEveryViewAtTheEditorSize)
{
    tank->setBounds (0, 0, 1184, 740);
    fillBusyTank (*snap);
    show (1.0e6);
    const auto area = tank->getTankArea();
    const auto water = tank->tankToScreen ({ -1.5f, 0.4f }, 0.0f).toInt();

    struct Case { bool beads; int geometry; bool grains; bool oscillators; const char* name; };
    for (const auto& c : { Case { false, 2, false, true, "tank-planar.png" }, Case { true, 2, false, false, "tank-beads.png" },
                           Case { true, 5, true, false, "tank-plate-beads.png" }, Case { false, 5, true, false, "tank-plate.png" } })
    {
        snap->tank.experiment = c.geometry;
        moveBusyTank (*snap, 50);
        show (1.0e6);
        tank->beadsView = c.beads;
        tank->grainsShown = c.grains;
        tank->oscillatorMode = c.oscillators;
        const auto image = paintImage (1.0e6 + 100.0);
        writeCapture (image, c.name);
        // The panel everywhere, the water lit and moving, the frame's corner outside.
        EXPECT_EQ (image.getPixelAt (600, 5).getAlpha(), 255) << c.name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << c.name;
        // Painting the planar view has to use up a pending field change and clear the flag; in the
        // beads view the flag may stay set.
        EXPECT_FALSE (tank->fieldDirty && ! c.beads) << c.name;
        int lit = 0;
        // Samples every seventh pixel along one row of water, so at least six bright samples are
        // needed, and one marker crossing the row is unlikely to be enough.
        for (int x = (int) area.getX(); x < (int) area.getRight(); x += 7)
            lit += image.getPixelAt (x, water.y).getBrightness() > 0.35f ? 1 : 0;
        EXPECT_GT (lit, 5) << c.name;
    }
}

// The planar water keeps its field picture and the panel around the outline between frames: after
// a resize or a change of outline it must paint as a Tank that never painted before.
TEST_F (TankTest, ThePlanarWaterPaintsAfterAResizeOrNewOutlineAsAFreshTank)
{
    fillBusyTank (*snap);
    struct Case { int width, height, outline; };
    // The order separates the causes: the second case changes only the size, the third only the
    // outline at an unchanged 639 x 515, and the fourth both at once.
    for (const auto& c : { Case { 900, 600, 2 }, Case { 639, 515, 2 }, Case { 639, 515, 0 }, Case { 1100, 700, 4 } })
    {
        snap->tank.outline = c.outline;
        show();
        tank->setBounds (0, 0, c.width, c.height);
        const auto kept = paintImage();

        auto fresh = makeTank (link);
        fresh->setBounds (0, 0, c.width, c.height);
        fresh->updateAt (*snap, 1.0e6);
        juce::Image expected (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (expected);
            fresh->paintAt (g, 1.0e6);
        }
        // Every second pixel in both directions is compared, a quarter of the picture: 450 x 300
        // samples for 900 x 600.
        int differ = 0;
        for (int y = 0; y < c.height; y += 2)
            for (int x = 0; x < c.width; x += 2)
                differ += kept.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differ, 0) << c.width << " x " << c.height << ", outline " << c.outline;
    }
}

// The planar water keeps what lies over it, the walls, the slower medium, a stroke being drawn and
// the rim, in its picture: when they change over still water it must paint as a fresh Tank.
TEST_F (TankTest, TheMarksOverStillWaterPaintAsAFreshTankAfterTheyChange)
{
    fillBusyTank (*snap);
    // Presses at (-2, 0) and drags in six steps to (-0.2, 0.6). The button is never released, so
    // the stroke is still being drawn when the Tank paints.
    const auto drawStroke = [this] (Tank& t)
    {
        t.drawingWalls = true;
        t.mouseDown (at (TankPoint { -2.0f, 0.0f }, left()));
        for (int k = 1; k <= 6; ++k)
            t.mouseDrag ({ juce::Desktop::getInstance().getMainMouseSource(), t.tankToScreen ({ -2.0f + 0.3f * (float) k, 0.1f * (float) k }, 0.0f),
                           left(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &t, &t, juce::Time (0), {}, juce::Time (0), 1, false });
    };
    struct Case
    {
        const char* name;
        std::function<void (LabSnapshot&)> change;
        bool stroke;
    };
    const Case cases[] { { "a wall", [] (LabSnapshot& s) { s.tank.wallMask[(size_t) (20 * WaveTank::columns + 30)] = 1; }, false },
                         { "the slower medium", [] (LabSnapshot& s) { s.tank.experiment = 3; }, false },
                         { "no walls", [] (LabSnapshot& s) { s.tank.wallMask.fill (0); }, false },
                         { "a stroke", [] (LabSnapshot&) {}, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tank = makeTank (link);
        tank->setBounds (0, 0, 1065, 775);
        auto still = std::make_unique<LabSnapshot> (*snap);
        tank->updateAt (*still, 1.0e6);
        // The picture is thrown away; painting it gives the Tank something to keep. Without this
        // first paint there would be no old marks that could wrongly survive the change.
        paintImage();
        c.change (*still);
        // The time and the water are those of the first update, so only the case's own change can
        // make the Tank renew its picture.
        tank->updateAt (*still, 1.0e6);
        if (c.stroke)
            drawStroke (*tank);
        const auto kept = paintImage();

        auto fresh = makeTank (link);
        fresh->setBounds (tank->getBounds());
        fresh->updateAt (*still, 1.0e6);
        if (c.stroke)
            drawStroke (*fresh);
        juce::Image expected (juce::Image::ARGB, fresh->getWidth(), fresh->getHeight(), true);
        {
            juce::Graphics g (expected);
            fresh->paintAt (g, 1.0e6);
        }
        EXPECT_EQ (differingPixels (kept, expected), 0);
        // The strokes got no mouse-up, so both Tanks are told to end them, after the pictures have
        // been compared.
        tank->endInteraction();
        fresh->endInteraction();
    }
}

TEST (WaveScopePaint, PaintsFourTracesWithMarkersAndAHoverAtTheEditorSize)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    WaveScope scope;
    scope.setBounds (0, 0, 1184, 740);
    // Bits 0 to 3 set: all four pickups are traced.
    scope.pickupMask = 15;
    scope.windowBox.setSelectedId (8, juce::dontSendNotification);
    fillBusyHistory (scope.history);
    const auto plot = scope.plotArea();
    const juce::Point<float> p { plot.getCentreX(), plot.getCentreY() };
    scope.mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scope, &scope,
                       juce::Time (0), p, juce::Time (0), 1, false });
    // Checked before painting, so that the picture is known to include the hover.
    ASSERT_GE (scope.hoveredAge(), 0);

    juce::Image image (juce::Image::ARGB, 1184, 740, true);
    {
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
    }
    writeCapture (image, "wave-scope.png");
    EXPECT_EQ (image.getPixelAt (600, 5).getAlpha(), 255);
    // The newest sample of L is dotted at the plot's right edge.
    const float range = WaveScope::axisRange (scope.peakHeight());
    // The counter runs on past the capacity, so the newest sample lies one behind it, wrapped: a
    // counter of capacity + 1 gives slot 0. At least one sample must have been written.
    const float h = scope.history.readings[(size_t) ((scope.history.writeCounter - 1) % PickupHistory::capacity)].heights[0];
    // Zero lies at mid-height, and a height equal to the range lies 0.46 of the plot's height
    // above it; subtracting turns up into a smaller y.
    const auto dot = juce::Point<float> (plot.getRight(), plot.getCentreY() - h * 0.46f * plot.getHeight() / range).toInt();
    EXPECT_GT (image.getPixelAt (dot.x, dot.y).getGreen(), 150);
}
} // namespace kinetara::test
