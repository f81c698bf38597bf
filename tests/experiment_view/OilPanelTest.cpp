/*
 * Checks the oil room's panel at three levels: the status text as a function of the room's state,
 * the mapping between gate heights and screen positions, and a live view driven by mouse events
 * and repaints. The fixture shows a default model of the room before each of its tests. Press
 * positions are computed from the panel's own chamber rectangle, so they follow the layout. A
 * gesture is judged by its effect: a drag by the parameters it writes, a click by the commands
 * gathered in link.posted.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/OilPanel.h"

namespace kinetara::test
{
TEST (OilPanelTexts, StatusFollowsTheTrialAndItsPhase)
{
    // moving outranks the phase: a completed trial whose drop no longer moves reads Ready again.
    // While it moves, waiting reads differently in a free release and in a trial.
    const struct
    {
        int mode, phase;
        bool moving;
        const char* status;
    } cases[] {
        { OilRoom::freeRelease, OilRoom::waiting, false, "Ready" },
        { OilRoom::freeRelease, OilRoom::waiting, true, "Tracking drop" },
        { OilRoom::fallTrial, OilRoom::waiting, true, "Waiting for first gate" },
        { OilRoom::riseTrial, OilRoom::timing, true, "Timing between gates" },
        { OilRoom::fallTrial, OilRoom::complete, true, "Timing complete" },
        { OilRoom::riseTrial, OilRoom::voided, true, "Charge changed during trial" },
        { OilRoom::riseTrial, OilRoom::complete, false, "Ready" },   // landed
    };
    for (const auto& c : cases)
    {
        OilRoom::State s;
        s.mode = c.mode;
        s.phase = c.phase;
        s.moving = c.moving;
        EXPECT_EQ (oil_panel::statusText (s), juce::String (c.status)) << c.mode << " " << c.phase;
    }
}

class OilPanelTest : public ViewTest
{
protected:
    OilPanelTest()
    {
        LabModel model;
        model.room = OilRoom::index;
        show (model);
    }

    juce::Rectangle<float> chamber() const { return oil_panel::chamberArea (view->getLocalBounds().toFloat()); }
};

TEST_F (OilPanelTest, HeightsMapBackFromTheScreen)
{
    for (const double g : { -1.0, -0.64, 0.0, 0.3, 1.0 })
        EXPECT_NEAR (oil_panel::yToHeight (chamber(), oil_panel::heightToY (chamber(), g)), g, 1e-6) << g;
}

// A detector tab drags its height; a single left click in the chamber does nothing, a double one
// brings a drop there, and a right click near the chamber discards the drop.
TEST_F (OilPanelTest, DetectorsDragClicksIntroduceAndDiscard)
{
    const auto C = chamber();
    const juce::Point<float> lowerTab { C.getRight(), oil_panel::heightToY (C, -0.64) };
    view->mouseDown (press (lowerTab + juce::Point<float> (-4.0f, 3.0f), left()));
    EXPECT_EQ (view->dragState().dragId, oil_panel::detectorDrag);
    view->mouseDrag (press ({ C.getRight(), oil_panel::heightToY (C, -0.3) }, left()));
    // The gate takes the pointer's own height; the 3 px between the press and the tab are not
    // carried along.
    EXPECT_NEAR (plain ("oilLowGate"), -0.3f, 2e-3f);
    EXPECT_NEAR (plain ("oilHighGate"), 0.64f, 1e-6f);
    view->mouseUp (press ({ C.getRight(), 0.0f }, left()));
    EXPECT_TRUE (link.posted.empty());

    // Chamber coordinates run from -1 to 1 with y upwards, so this point is x = 2 * 0.75 - 1 = 0.5
    // and y = 1 - 2 * 0.25 = 0.5, the values the posted command must carry.
    const juce::Point<float> inside { C.getX() + 0.75f * C.getWidth(), C.getY() + 0.25f * C.getHeight() };
    view->mouseDown (press (inside, left()));
    view->mouseUp (press (inside, left()));
    EXPECT_TRUE (link.posted.empty());
    view->mouseDown (press (inside, left(), 2));
    view->mouseUp (press (inside, left(), 2));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].code, 31);
    EXPECT_NEAR (link.posted[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR (link.posted[0].y, 0.5f, 1e-4f);

    const juce::Point<float> justOutside { C.getX() - 10.0f, C.getCentreY() };
    view->mouseDown (press (justOutside, right()));
    view->mouseUp (press (justOutside, right()));
    ASSERT_EQ (link.posted.size(), 2u);
    EXPECT_EQ (link.posted[1].code, 36);
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag the detector handles"));
}

// A drop in flight shows, and revealing the charge adds its rows; a small view still draws.
TEST_F (OilPanelTest, TheDropAndTheRevealedChargeShow)
{
    const auto idle = paintView (*view, now);
    LabModel flying;
    flying.room = OilRoom::index;
    auto& room = flying.section<OilRoom>();
    OilRoom::releaseDroplet (room.state, room.parameters, OilRoom::freeRelease, { 0.0, 0.87 }, 0);
    show (flying);
    const auto dropped = paintView (*view, now);
    // Only the chamber is compared, so a changed status text elsewhere cannot pass for a drawn
    // drop.
    EXPECT_FALSE (samePixels (idle, dropped, chamber().toNearestInt()));

    room.parameters.reveal = true;
    show (flying);
    const auto revealed = paintView (*view, now);
    // The comparison starts 40 px right of the chamber, so only a change in the column beside it
    // counts.
    EXPECT_FALSE (samePixels (dropped, revealed, view->getLocalBounds().withTrimmedLeft (juce::roundToInt (chamber().getRight()) + 40)));
    for (const auto size : { juce::Point<int> (80, 740), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
} // namespace kinetara::test
