#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/LorenzPanel.h"

namespace kinetara::test
{
TEST (LorenzPanelTrails, FollowTheRoomsClockAndRestarts)
{
    LorenzTrails trails;
    RoomSection<LorenzRoom> room;
    auto sample = [&] (std::int64_t steps, std::int64_t restarts, double x)
    {
        room.state.steps = steps;
        room.state.restarts = restarts;
        room.state.a = { x, 0.0, 0.0 };
        lorenz_panel::record (trails, room);
        return trails.a.count;
    };
    EXPECT_EQ (sample (0, 1, 1.0), 1);    // an empty ring takes the first sample whatever the clock
    EXPECT_EQ (sample (6, 1, 2.0), 2);
    EXPECT_EQ (sample (6, 1, 3.0), 2);    // paused: the same clock adds nothing
    EXPECT_EQ (sample (12, 1, 4.0), 3);
    EXPECT_EQ (sample (3, 1, 5.0), 1);    // the clock went back
    EXPECT_EQ (trails.a.newest()[0], 5.0);
    EXPECT_EQ (sample (9, 2, 6.0), 1);    // a restart
    EXPECT_EQ (trails.b.count, trails.a.count);
    for (int k = 0; k < LorenzTrails::capacity + 10; ++k)
        sample (10 + k, 2, (double) k);
    EXPECT_EQ (trails.a.count, LorenzTrails::capacity);
    EXPECT_EQ (trails.a.fromOldest (0)[0], 10.0);
}

TEST (LorenzPanelTrails, SixPiecesJoinAndSkipTheEmptyOnes)
{
    const struct
    {
        int n;
        std::array<std::pair<int, int>, 6> pieces;
    } cases[] {
        { 0, { { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } } },
        { 3, { { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 2, 2 }, { 1, 3 } } } },
        { 12, { { { 0, 2 }, { 1, 4 }, { 3, 6 }, { 5, 8 }, { 7, 10 }, { 9, 12 } } } },
    };
    for (const auto& c : cases)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ (lorenz_panel::pieceRange (y, c.n), c.pieces[(size_t) y]) << c.n << ", piece " << y;
}

TEST (LorenzPanelTexts, SeparationAndRotation)
{
    LorenzRoom::State s;
    EXPECT_EQ (lorenz_panel::separationText (s), "Separation  0.0100");
    const struct
    {
        float start, pixels, rotation;
    } cases[] { { 0.0f, 100.0f, 70.0f }, { 150.0f, 100.0f, -140.0f }, { -170.0f, -20.0f, 176.0f }, { 30.0f, 0.0f, 30.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (lorenz_panel::rotationAfter (c.start, c.pixels), c.rotation, 1e-4f) << c.start << " + " << c.pixels;
}

class LorenzPanelTest : public ViewTest
{
protected:
    LabModel model;
    LorenzPanelTest() { model.room = LorenzRoom::index; }

    float rotation()
    {
        auto* p = link.findParameter ("lorenzRotation");
        return p->convertFrom0to1 (p->getValue());
    }
};

// A press holds the rotation without moving it; the drag turns it 0.7 degrees per pixel as one
// gesture, and the release closes it.
TEST_F (LorenzPanelTest, DraggingRotatesTheProjection)
{
    show (model);
    const auto centre = view->getModelArea().getCentre();
    view->mouseDown (press (centre, left()));
    EXPECT_EQ (view->dragState().dragId, lorenz_panel::rotationDrag);
    EXPECT_FLOAT_EQ (rotation(), 0.0f);
    view->mouseDrag (press (centre + juce::Point<float> (100.0f, 30.0f), left()));
    EXPECT_NEAR (rotation(), 70.0f, 0.5f);
    view->mouseDrag (press (centre + juce::Point<float> (300.0f, 0.0f), left()));
    EXPECT_NEAR (rotation(), -150.0f, 0.5f);   // 210 wraps
    view->mouseUp (press (centre, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());

    // Outside the model area nothing is held.
    view->mouseDown (press ({ 3.0f, 3.0f }, left()));
    EXPECT_TRUE (view->dragState().idle());
    auto* p = link.findParameter ("lorenzRotation");
    p->setValueNotifyingHost (p->getDefaultValue());
}

// Right after a restart only the heads show; trajectory B switched off leaves only A's trail.
TEST_F (LorenzPanelTest, TrailsHeadsAndTheSecondTrajectory)
{
    RoomRun run (LorenzRoom::index);
    for (int frame = 0; frame < 120; ++frame)
    {
        run.advance (6);
        show (run.model);
    }
    const auto& trails = view->histories().lorenzTrails;
    EXPECT_EQ (trails.a.count, 120);
    const auto both = paintView (*view, now);

    auto single = run.model;
    single.section<LorenzRoom>().parameters.second = false;
    show (single);
    const auto alone = paintView (*view, now);
    EXPECT_FALSE (samePixels (both, alone, both.getBounds()));

    auto restarted = run.model;
    LorenzRoom::restart (restarted.section<LorenzRoom>().state, 0.01f);
    show (restarted);
    EXPECT_EQ (trails.a.count, 1);
    paintView (*view, now);   // a single sample draws no trail piece, only the heads
}
} // namespace kinetara::test
