/*
 * Checks what the Stage draws, partly through the values behind the picture, such as barrier bend,
 * formula and hint, and partly by comparing rendered images pixel by pixel. Time is passed to
 * updateAt and paintAt where a test depends on it, so that two paints of the same state can be
 * expected to match exactly. Updates come before paints: an update takes in the snapshot and
 * stamps new events, and a paint shows the result at the time it is given.
 */
#include "editor/BusyStageScene.h"
#include "editor/StageFixture.h"

#include <algorithm>
#include <cstdlib>

namespace kinetara::test
{
TEST_F (StageTest, StruckBarrierRipplesForFourTenthsOfASecond)
{
    Barrier barrier;
    barrier.endX = 2.0f;
    barrier.deflection = 0.1f;
    snap->barriers[0] = barrier;
    snap->barrierCount = 1;
    snap->eventCounter = 1;
    // Event n sits in slot n modulo 32 and numbering starts at 1, so the first event goes into
    // slot 1 and the counter has to say 1.
    snap->events[1].sequence = 1;
    snap->events[1].x = 0.5f;
    snap->events[1].level = 1.0f;
    snap->events[1].tag = 0;
    show();

    // The ripple runs from the moment the Stage first saw the event, so the times below are
    // counted from its stamp.
    const double seen = stage->eventStamps()[1].time;
    // The bend at rest is a half sine along the barrier: at a quarter of its length, sin(pi / 4) *
    // 0.1, about 0.071.
    const float straight = std::sin (juce::MathConstants<float>::pi * 0.25f) * 0.1f;
    EXPECT_NE (stage->barrierBend (barrier, 0, 0.25f, seen + 50.0), straight);
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 0, 0.25f, seen + 450.0), straight);
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 1, 0.25f, seen + 50.0), straight);   // another barrier's hit
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 0, 0.0f, seen + 50.0), 0.0f);        // the ends stay put
}

TEST_F (StageTest, AStruckBarrierIsRedrawnWhileItRipplesAndComesBackToRest)
{
    Barrier barrier;
    barrier.x = -2.0f;
    barrier.endX = 2.0f;
    barrier.deflection = 0.1f;
    snap->barriers[0] = barrier;
    snap->barrierCount = 1;
    const double t0 = 1.0e6;
    const auto paint = [&] (double now)
    {
        // The image starts out cleared, so nothing from an earlier paint can get into the
        // comparison.
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g (image);
        stage->paintAt (g, now);
        return image;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // The resting picture has to be taken before the event arrives, one second earlier, as the
    // reference for both later frames.
    stage->updateAt (*snap, t0 - 1000.0);
    const auto rest = paint (t0 - 1000.0);
    snap->eventCounter = 1;
    snap->events[1] = { 0.5f, 0.0f, 1.0f, 0, 1, -1, -1, 0, 0 };   // a hit on barrier 0
    stage->updateAt (*snap, t0);
    EXPECT_FALSE (same (paint (t0 + 50.0), rest));
    // Ripple and flash are over: the strokes kept from the rippling frames must not linger.
    EXPECT_TRUE (same (paint (t0 + 1000.0), rest));
}

TEST_F (StageTest, FormulaAndHintFollowTheScene)
{
    struct Case { int scene, field, shape; float strength, radius; const char* formula; };
    // The number shown is not always the raw strength: with field 2 a strength of 1.5 reads as
    // 9.00. Scene 9 shows its own equations without a value, and the radius is appended in the
    // last case, where chamberRadius is not 0.
    const Case cases[] {
        { 0, 0, 0, 9.81f, 0.0f, "a = g     /     g 9.81 m/s²" },
        { 0, 1, 0, 4.0f, 0.0f, "a = −k·r     /     k 4.00 s⁻²" },
        { 3, 2, 0, 1.5f, 0.0f, "a ∝ −r/r³     /     μ 9.00" },
        { 7, 3, 0, 2.0f, 0.0f, "F ∝ q₁q₂/r²     /     k 2.00" },
        { 10, 4, 0, 1.25f, 0.0f, "F = q(v × B)     /     B 1.25" },
        { 9, 0, 0, 9.5f, 0.0f, "x = A cos(ωₓt)     /     y = B sin(ωᵧt + φ)" },
        { 0, 0, 4, 9.81f, 2.5f, "a = g     /     g 9.81 m/s²     /     r 2.50 m" },
    };
    for (const auto& c : cases)
    {
        snap->scene = c.scene;
        snap->field = c.field;
        snap->shape = c.shape;
        snap->fieldStrength = c.strength;
        snap->chamberRadius = c.radius;
        show();
        // The literals hold characters outside ASCII, which juce::String decodes properly only
        // through fromUTF8.
        EXPECT_EQ (stage->formulaText(), juce::String::fromUTF8 (c.formula)) << c.formula;
    }

    snap->shape = 0;
    snap->chamberRadius = 0.0f;
    snap->scene = 0;
    snap->field = 2;
    show();
    EXPECT_EQ (stage->hintText(), "Drag spheres and suns   /   Double-click to add   /   Right-click to remove");
    // No show() is needed here: the hint reads the drawing mode at the time of the call, and the
    // mode wins over the scene's text.
    stage->drawingMode = true;
    EXPECT_EQ (stage->hintText(), "Draw freehand  /  Shift-drag a straight segment");
}

TEST_F (StageTest, PaintsTheBusiestSceneIntoAnImage)
{
    showBusyScene();
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    {
        // The inner scope ends the Graphics context before the image is written out and read.
        juce::Graphics g (image);
        stage->paintEntireComponent (g, false);
    }
    writeCapture (image, "stage-busiest.png");
    // The panel is drawn everywhere, and the spheres light their centres.
    EXPECT_GT (image.getPixelAt (500, 20).getAlpha(), 200);
    const auto centre = stage->worldToView (snap->spheres[12].position()).toInt();
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getBrightness(), 0.4f);
}

TEST_F (StageTest, HalvesDrawnOnTwoThreadsMatchOnePass)
{
    double now = 1.0e6;
    // now is captured by reference, so a paint after the warm-up uses the time that the loop has
    // reached.
    const auto paint = [&] (bool parallel, juce::Rectangle<int> clip)
    {
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        stage->parallelPaint = parallel;
        stage->paintAt (g, now);
        return image;
    };

    // A frame with short trails, however busy, wakes no thread.
    showBusyScene();
    paint (true, { 0, 0, 1000, 600 });
    EXPECT_EQ (stage->lastFrameBands(), 0);

    // Seconds of trail behind every sphere, as the Harmonograph keeps them.
    fillBusyScene (*snap, 9);
    // The clock moves on with the scene, frame by frame, because trail points are dated and need a
    // real span of time to build up length.
    for (int frame = 0; frame < busyWarmUpFrames; ++frame, now += busyFrameMs)
    {
        moveBusyScene (*snap, frame);
        stage->updateAt (*snap, now);
    }
    const auto largestDifference = [] (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channels are promoted to int before the subtraction, so a negative
                // difference is kept and abs can handle it.
                for (const int d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                     p.getBlue() - q.getBlue() })
                    largest = std::max (largest, std::abs (d));
            }
        return largest;
    };

    const auto single = paint (false, { 0, 0, 1000, 600 });
    const auto halves = paint (true, { 0, 0, 1000, 600 });
    // With a single CPU a split is not demanded, but the pictures are still compared.
    if (juce::SystemStats::getNumCpus() > 1)
    {
        EXPECT_GT (stage->lastFrameBands(), 1);
    }
    // Both paints use the same time and state, so not even one level of one channel may differ.
    EXPECT_EQ (largestDifference (single, halves), 0);

    // Under a partial clip JUCE squeezes shapes running past its right edge into 255/256 of the
    // last column; the lower band is not clipped there, so that column may differ by a level or two.
    const juce::Rectangle<int> part (130, 70, 410, 333);
    EXPECT_LE (largestDifference (paint (false, part), paint (true, part)), 2);
}
} // namespace kinetara::test
