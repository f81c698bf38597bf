// The Stage asks to repaint only what moved; the window must still show what a whole repaint
// would, frame after frame, while the scene changes under it.

#include "editor/BusyStageScene.h"
#include "editor/StageFixture.h"
#include "support/PixelProbe.h"

namespace kinetara::test
{
namespace
{
    juce::Image paintedAlone (Stage& stage, double now)
    {
        juce::Image image (juce::Image::ARGB, stage.getWidth(), stage.getHeight(), true);
        juce::Graphics g (image);
        stage.paintAt (g, now);
        return image;
    }

    // A few spheres without barriers or pegs, as most scenes run in a host.
    void thinOut (LabSnapshot& s)
    {
        s.sphereCount = 4;
        s.barrierCount = 0;
        s.pegsOn = 0;
    }

    // The pegs with eight bars turning about every other one.
    void turnPegBars (LabSnapshot& s, int frame)
    {
        s.pegsOn = 1;
        for (int k = 0; k < 8; ++k)
        {
            const auto peg = pegPositions()[(size_t) (2 * k + 1)];
            const float a = 0.08f * (float) frame + (float) k;
            const Vec2 arm { 0.45f * std::cos (a), 0.45f * std::sin (a) };
            s.pegSegments[(size_t) k] = { peg.x - arm.x, peg.y - arm.y, peg.x + arm.x, peg.y + arm.y, k % 3, 1.0f, 0.0f, 0.0f };
        }
    }
} // namespace

TEST_F (StageTest, RepaintingWhatMovedShowsWhatAWholeRepaintWould)
{
    struct Case
    {
        int scene;
        bool thin;
        const char* name;
        float chamberRadius = 0.0f;
        int partly = 0;   // frames at least that are asked for less than half of
        bool bars = false;
        bool contacts = false;   // a contact every eighth frame, not now and then
        double lateMs = 0.0;     // how long after the ask the paint comes
    };
    // Long trails (9), portals (11); turning gates (13), peg bars (5) and the spring (15), which
    // keep clear of the rim unless the chamber is small; pegs among barriers, which are drawn live;
    // contact flashes, which grow between an ask and a paint that comes late (2), and light only
    // the rim's pixels near them, along straight sides and a round one.
    const Case cases[] { { 0, true, "few spheres", 0.0f, 20 }, { 9, true, "long trails" }, { 11, true, "portals" },
                         { 13, true, "turning gates", 0.0f, 5 }, { 5, true, "turning peg bars", 0.0f, 5, true },
                         { 15, true, "spring", 0.0f, 5 }, { 5, false, "busy, pegs and barriers" },
                         { 13, true, "gates by the rim", 2.45f },
                         { 2, true, "growing flashes painted late", 0.0f, 5, false, true, 40.0 },
                         { 2, true, "flashes along a round rim", 2.45f, 5, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stage = makeStage (link);
        stage->setBounds (0, 0, 639, 515);
        fillBusyScene (*snap, c.scene);
        snap->shape = 0;
        snap->chamberRadius = c.chamberRadius;
        double now = 1.0e6;
        juce::Image screen (juce::Image::ARGB, 639, 515, true);
        int partial = 0;
        for (int frame = 0; frame < 90; ++frame, now += busyFrameMs)
        {
            const auto events = snap->eventCounter;
            moveBusyScene (*snap, frame);
            if (c.thin)
            {
                thinOut (*snap);
                if (c.bars)
                    turnPegBars (*snap, frame);
                if (c.contacts ? frame % 8 != 1 : frame % 20 != 5)
                    snap->eventCounter = events;   // a contact now and then
            }
            // Changes under the moving parts: the log opens, barriers come and go, a sphere is
            // held and let go, spheres go, the trails are cleared, a portal moves, the chamber changes.
            stage->showLog = frame >= 20 && frame < 70;
            if (c.thin && frame >= 30 && frame < 40)
            {
                snap->barrierCount = 2;
                snap->barriers[0] = { -4.9f, -2.0f, 4.9f, -2.4f, 1, 1.0f, 0.05f, 0.0f };
                snap->barriers[1] = { -4.9f, 2.0f, 4.9f, 2.9f, 3, 1.0f, 0.0f, 0.0f };
            }
            snap->grabbedId = frame >= 44 && frame < 48 ? 2 : 0;
            if (frame >= 50)
                snap->sphereCount = juce::jmin (snap->sphereCount, 2);
            if (frame == 60)
                ++snap->clearCounter;
            if (frame == 75)
                snap->portalA.x += 0.5f;
            if (frame == 80)
                snap->shape = 4;
            stage->updateAt (*snap, now);

            const double paintedAt = now + c.lateMs;
            const int askedPixels = paintAsTheWindowDoes (screen, stage->repaintChangedAt (now),
                                                          [&] (juce::Graphics& g) { stage->paintAt (g, paintedAt); });
            partial += askedPixels < 639 * 515 / 2 ? 1 : 0;
            ASSERT_EQ (differingPixels (screen, paintedAlone (*stage, paintedAt)), 0) << "frame " << frame;
            // Before the barriers come, and the last one in the other chamber.
            if (frame == 29 || frame == 89)
                writeCapture (screen, ("stage-repainted-" + juce::String (c.name).replaceCharacter (' ', '-') + "-" + juce::String (frame) + ".png").toRawUTF8());
        }
        // Or the test would hold for a Stage that repaints everything.
        EXPECT_GE (partial, c.partly);
    }
}

TEST_F (StageTest, TheCachedFloorFollowsWhatIsDrawnBetweenItAndTheRim)
{
    // Barriers cross the rim: without them the rim lies in the cached floor, with them it is drawn
    // over them. A Stage that drew the other case first must show what a new one shows.
    fillBusyScene (*snap, 0);
    moveBusyScene (*snap, 0);
    thinOut (*snap);
    Barrier crossing[] { { -5.5f, -1.0f, 5.5f, -1.2f, 1, 1.0f, 0.0f, 0.0f }, { 0.0f, -3.5f, 0.2f, 3.5f, 4, 1.0f, 0.0f, 0.0f } };
    for (const bool barriersFirst : { false, true })
    {
        SCOPED_TRACE (barriersFirst ? "barriers removed" : "barriers added");
        const auto show = [&] (Stage& view, bool withBarriers)
        {
            snap->barrierCount = withBarriers ? 2 : 0;
            snap->barriers[0] = crossing[0];
            snap->barriers[1] = crossing[1];
            view.updateAt (*snap, 1.0e6);
            return paintedAlone (view, 1.0e6);
        };
        auto used = makeStage (link), fresh = makeStage (link);
        used->setBounds (0, 0, 639, 515);
        fresh->setBounds (0, 0, 639, 515);
        show (*used, barriersFirst);
        const auto first = show (*used, barriersFirst);
        const auto then = show (*used, ! barriersFirst);
        EXPECT_GT (differingPixels (first, then), 100);
        EXPECT_EQ (differingPixels (then, show (*fresh, ! barriersFirst)), 0);
    }

    // The wormhole's portals lie in it too, until one is dragged.
    snap->barrierCount = 0;
    snap->scene = 11;
    auto used = makeStage (link), fresh = makeStage (link);
    for (auto* view : { used.get(), fresh.get() })
        view->setBounds (0, 0, 639, 515);
    used->updateAt (*snap, 1.0e6);
    paintedAlone (*used, 1.0e6);   // the fields held still since the frame before only from the second
    const auto before = paintedAlone (*used, 1.0e6);
    snap->portalA.x += 0.8f;
    used->updateAt (*snap, 1.0e6);
    fresh->updateAt (*snap, 1.0e6);
    const auto after = paintedAlone (*used, 1.0e6);
    EXPECT_GT (differingPixels (before, after), 100);
    EXPECT_EQ (differingPixels (after, paintedAlone (*fresh, 1.0e6)), 0);
}

TEST_F (StageTest, TheRimJoinsTheCachedFloorOnlyWhereWhatMovesKeepsClearOfIt)
{
    // A new Stage draws the rim live over the gates, the peg bars and the spring, its fields not
    // yet known to hold still; from the second frame the rim may lie under them in the floor,
    // which must not show.
    struct Case
    {
        int scene, shape;
        float radius;
        const char* name;
        Vec2 reaching {};   // where the spring's spheres go (mirrored), if anywhere
    };
    for (const auto& c : { Case { 13, 0, 0.0f, "gates in the rectangle" }, Case { 13, 4, 0.0f, "gates in the circle" },
                           Case { 13, 5, 0.0f, "gates beyond the small circle" }, Case { 13, 4, 2.45f, "the outer gate by the rim" },
                           Case { 13, 7, 0.0f, "gates in the pentagon" }, Case { 13, 2, 0.0f, "gates in the hexagon" },
                           Case { 5, 0, 0.0f, "peg bars" },
                           Case { 15, 0, 0.0f, "the spring" }, Case { 15, 0, 0.0f, "the spring along the rim", { 4.72f, 1.2f } } })
    {
        SCOPED_TRACE (c.name);
        fillBusyScene (*snap, c.scene);
        moveBusyScene (*snap, 7);
        thinOut (*snap);
        if (c.scene == 5)
            turnPegBars (*snap, 7);
        if (c.reaching.x != 0.0f)
        {
            snap->spheres[0].x = snap->spheres[1].x = c.reaching.x;
            snap->spheres[0].y = -c.reaching.y;
            snap->spheres[1].y = c.reaching.y;
        }
        snap->shape = c.shape;
        snap->chamberRadius = c.radius;
        auto view = makeStage (link);
        view->setBounds (0, 0, 639, 515);
        view->updateAt (*snap, 1.0e6);
        const auto live = paintedAlone (*view, 1.0e6);
        EXPECT_EQ (differingPixels (live, paintedAlone (*view, 1.0e6)), 0);
    }
}
} // namespace kinetara::test
