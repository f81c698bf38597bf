// The planar Tank asks to repaint only its water and what moves over it; the window must still
// show what a whole repaint would, frame after frame, while the settings change under it.

#include "editor/BusyTankScene.h"
#include "editor/TankFixture.h"
#include "support/PixelProbe.h"

namespace kinetara::test
{
TEST_F (TankTest, RepaintingWhatMovedShowsWhatAWholeRepaintWould)
{
    struct Case
    {
        int geometry;
        bool grains;
        const char* name;
    };
    for (const auto& c : { Case { 2, false, "double slit" }, Case { 5, true, "plate with grains" }, Case { 3, false, "slower medium" } })
    {
        SCOPED_TRACE (c.name);
        tank = makeTank (link);
        tank->setBounds (0, 0, 1065, 775);
        *snap = {};
        fillBusyTank (*snap);
        snap->tank.experiment = c.geometry;
        tank->grainsShown = c.grains;
        double now = 1.0e6;
        juce::Image screen (juce::Image::ARGB, tank->getWidth(), tank->getHeight(), true);
        int partial = 0;
        for (int frame = 0; frame < 60; ++frame, now += tankFrameMs)
        {
            moveBusyTank (*snap, 40 + frame);
            // What moves over the water, and changes under it: the contours, the pickup mode and
            // its hint, the peak protection's note, a wall, the beads view, the outline.
            for (int i = 0; i < LabSnapshot::fallingSpheres; ++i)
                snap->fallingHeights[(size_t) i] = frame % 30 < 20 ? 0.3f + 0.05f * (float) ((frame + i) % 9) : 0.0f;
            snap->tank.pickups[1].x = 1.1f + 0.02f * (float) frame;
            snap->movingSource.x = -2.5f + 0.03f * (float) frame;
            snap->tank.pickupLevels[0] = 0.01f * (float) (frame % 20);
            tank->contours = frame < 8;
            tank->fieldDirty = tank->fieldDirty || frame == 8;
            tank->pickupMode = frame >= 14 && frame < 18;
            snap->limiterReduction = frame >= 24 && frame < 28 ? 3.0f : 0.0f;
            snap->tank.wallMask[(size_t) (9 * WaveTank::columns + 30)] = frame >= 34 ? 1 : 0;
            tank->beadsView = frame >= 40 && frame < 44;
            snap->tank.outline = frame >= 50 ? 1 : 2;
            tank->updateAt (*snap, now);

            const int askedPixels = paintAsTheWindowDoes (screen, tank->repaintChangedAt (now),
                                                          [&] (juce::Graphics& g) { tank->paintAt (g, now); });
            partial += askedPixels < tank->getWidth() * tank->getHeight() * 2 / 3 ? 1 : 0;
            ASSERT_EQ (differingPixels (screen, paintImage (now)), 0) << "frame " << frame;
        }
        // Or the test would hold for a Tank that repaints everything.
        EXPECT_GT (partial, 30);
    }
}
} // namespace kinetara::test
