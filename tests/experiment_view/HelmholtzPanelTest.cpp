/*
 * Checks the Helmholtz panel from its geometry and texts up to whole paints and mouse input. The
 * plain tests call the panel's functions directly; the fixture's tests go through showWith, which
 * derives the modes, clears and strikes the room, and hands the model to the view. Parameters pass
 * through configured before use, except where a test wants modes that were not derived. The kept
 * plot is checked by painting the same model in a fresh view and comparing pixels.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/HelmholtzPanel.h"

namespace kinetara::test
{
namespace
{
    HelmholtzRoom::Parameters configured (HelmholtzRoom::Parameters p)
    {
        // The modes are worked out from the other parameters, so they must be set last; a volume
        // or quality changed after this would leave the modes of the old room.
        p.modes = HelmholtzRoom::configure (p);
        return p;
    }
} // namespace

TEST (HelmholtzPanelGeometry, BalancesMapBackFromTheRail)
{
    // The second rectangle starts at (10, 20), which catches a mapping that forgets the offset of
    // its bounds.
    for (const auto& bounds : { juce::Rectangle<float> { 0, 0, 1184, 740 }, juce::Rectangle<float> { 10, 20, 520, 400 } })
    {
        const auto scene = helmholtz_panel::sceneArea (bounds), rail = helmholtz_panel::micRail (bounds);
        EXPECT_TRUE (scene.contains (rail.getCentre()));
        EXPECT_FLOAT_EQ (rail.getCentreX(), scene.getCentreX());
        for (const double b : { -1.0, -0.45, 0.3, 1.0 })
            EXPECT_NEAR (helmholtz_panel::xToBalance (rail, helmholtz_panel::balanceToX (rail, b)), b, 1e-5);
        // Within 4 px of the centre the microphone snaps to it; past the ends it stops there.
        EXPECT_EQ (helmholtz_panel::xToBalance (rail, rail.getCentreX() + 3.9f), 0.0);
        // Just outside the snap the balance is small but not 0. The round trip above keeps away
        // from the centre, where the snap would flatten it.
        EXPECT_NE (helmholtz_panel::xToBalance (rail, rail.getCentreX() + 4.1f), 0.0);
        EXPECT_EQ (helmholtz_panel::xToBalance (rail, rail.getX() - 30.0f), -1.0);
    }
}

TEST (HelmholtzPanelTexts, BridgeMicrophoneAndDrive)
{
    // The first two cases differ in the bridge alone: open, the upper mode cancels at the centre
    // and the text is a word; closed, there is a level of 0.500 to print.
    const struct
    {
        const char* what;
        HelmholtzRoom::Parameters p;
        const char* bridge;
        const char* mic;
    } cases[] {
        { "equal chambers, the mic at the centre: the upper mode cancels", configured ({ .pickup = 0.0f }), "Open", "Null" },
        { "the same with the bridge closed", configured ({ .pickup = 0.0f, .connected = false }), "Closed", "0.500" },
        { "the default balance", configured ({}), "Open", "0.318" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (helmholtz_panel::bridgeText (c.p), c.bridge) << c.what;
        EXPECT_EQ (helmholtz_panel::micUpperText (c.p), c.mic) << c.what;
    }
    EXPECT_EQ (helmholtz_panel::driveName (3), "Upper mode");
    EXPECT_EQ (helmholtz_panel::driveName (HelmholtzRoom::none), "");
}

class HelmholtzPanelTest : public ViewTest
{
protected:
    LabModel model;

    HelmholtzPanelTest() { showWith ({}, HelmholtzRoom::chamberA); }

    // Sets the room up afresh: the state is cleared so that no earlier strike lingers, and the
    // strike comes after the parameters because it needs the derived modes. A negative drive skips
    // the strike.
    void showWith (HelmholtzRoom::Parameters p, int drive)
    {
        model.room = HelmholtzRoom::index;
        auto& room = model.section<HelmholtzRoom>();
        room.parameters = configured (p);
        room.state = {};
        if (drive >= 0)
            HelmholtzRoom::excite (room.state, room.parameters.modes, drive, 1.0f, 0);
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
};

// Press, drag and release: the microphone follows the pointer along its rail at once; a click in
// the scene pulses the chamber on its side.
TEST_F (HelmholtzPanelTest, TheMicrophoneFollowsThePointerAndClicksPulse)
{
    const auto rail = helmholtz_panel::micRail (bounds()), scene = helmholtz_panel::sceneArea (bounds());
    // A point by its fraction along the rail. The balance runs from -1 to 1, so a fraction f
    // stands for 2f - 1: 0.75 gives 0.5 and 0.1 gives -0.8.
    const auto at = [&] (float fraction, float dy = 0.0f) { return juce::Point<float> { rail.getX() + fraction * rail.getWidth(), rail.getY() + dy }; };
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        juce::ModifierKeys mods;
        // The parameter's plain value after the press and after the drag. The default is -0.45, so
        // that value marks a gesture that leaves the microphone alone.
        float afterPress, afterDrag;
        std::vector<std::int32_t> posted;
    } cases[] {
        { "the rail: the microphone jumps, then follows", at (0.75f, 10.0f), at (0.1f, -12.0f), left(), 0.5f, -0.8f, {} },
        { "near the centre it snaps there", at (0.2f), { rail.getCentreX() + 3.0f, rail.getY() }, left(), -0.6f, 0.0f, {} },
        { "past the rail's end", at (1.0f), at (1.5f), left(), 1.0f, 1.0f, {} },
        { "left of the centre pulses A", { scene.getX() + 20.0f, scene.getY() + 20.0f }, { scene.getX() + 20.0f, scene.getY() + 20.0f }, left(),
          -0.45f, -0.45f, { 41 } },
        { "at the centre pulses B", { scene.getCentreX(), scene.getY() + 20.0f }, { scene.getCentreX(), scene.getY() + 20.0f }, left(), -0.45f,
          -0.45f, { 42 } },
        { "the right button does nothing", at (0.75f), at (0.1f), right(), -0.45f, -0.45f, {} },
        { "outside the scene nothing", { scene.getRight() + 40.0f, scene.getY() + 20.0f }, { scene.getRight() + 40.0f, scene.getY() + 20.0f },
          left(), -0.45f, -0.45f, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.pressAt, c.mods));
        EXPECT_NEAR (plain ("helmholtzPickup"), c.afterPress, 0.002f);
        view->mouseDrag (press (c.dragTo, c.mods));
        EXPECT_NEAR (plain ("helmholtzPickup"), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, c.mods));
        EXPECT_TRUE (view->dragState().idle());
        std::vector<std::int32_t> posted;
        for (const auto& command : link.posted)
        {
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            posted.push_back (command.code);
        }
        EXPECT_EQ (posted, c.posted);
        auto* p = processor.getParameterTree().getParameter ("helmholtzPickup");
        // Back to the default, as the cases that expect no movement compare with -0.45 whatever
        // ran before them.
        p->setValueNotifyingHost (p->getDefaultValue());
    }
}

// The response follows the last drive; a restarted room (no drive) and zeroed modes draw a flat
// or empty plot and still paint the rest.
TEST_F (HelmholtzPanelTest, TheResponseFollowsTheDrive)
{
    const auto S = helmholtz_panel::sceneArea (bounds());
    // Cut in from the strip below the scene: 22 px at each side, 33 at the top and 25 at the
    // bottom, which makes the 58 taken from the height.
    const juce::Rectangle<int> plot { (int) S.getX() + 22, (int) S.getBottom() + 37, (int) S.getWidth() - 44,
                                      (int) (bounds().getBottom() - S.getBottom() - 47.0f) - 58 };
    const auto chamberStrike = paintView (*view, now);
    showWith ({}, HelmholtzRoom::lowerMode);
    EXPECT_FALSE (samePixels (chamberStrike, paintView (*view, now), plot));
    showWith ({}, HelmholtzRoom::none);
    const auto restarted = paintView (*view, now);
    EXPECT_GT (distinctColours (restarted), 8);
    EXPECT_FALSE (samePixels (chamberStrike, restarted, plot));

    // Assigned without configured, so the modes stay as the default parameters have them.
    model.section<HelmholtzRoom>() = {};
    show (model);
    EXPECT_GT (distinctColours (paintView (*view, now)), 8);
}

// The response plot comes from a kept picture: after a change of what it plots (the modes, the
// quality, the balance, the drive) or of the view's size, the view shows what a view shown only
// the new model shows, and the plot did change.
TEST_F (HelmholtzPanelTest, KeptResponseFollowsWhatItPlots)
{
    // Worked out on each call, since one case changes the view's size and the plot moves with it.
    const auto plot = [this] {
        const auto b = bounds();
        const auto S = helmholtz_panel::sceneArea (b);
        return juce::Rectangle<float> (S.getX(), S.getBottom() + 4.0f, S.getWidth(), b.getBottom() - S.getBottom() - 47.0f).getSmallestIntegerContainer();
    };
    const struct
    {
        const char* what;
        HelmholtzRoom::Parameters p;
        int drive;
        juce::Point<int> size;
    } cases[] {
        { "a larger chamber B", { .volumeB = 2.5f }, HelmholtzRoom::chamberA, { panelWidth, panelHeight } },
        { "a lower quality", { .quality = 8.0f }, HelmholtzRoom::chamberA, { panelWidth, panelHeight } },
        { "the microphone moved", { .pickup = 0.6f }, HelmholtzRoom::chamberA, { panelWidth, panelHeight } },
        { "the other chamber struck", {}, HelmholtzRoom::chamberB, { panelWidth, panelHeight } },
        { "a smaller view", {}, HelmholtzRoom::chamberA, { 1000, 640 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the full size and the default room, painted once so that there is
        // a kept picture for the change to make stale.
        view->setSize (panelWidth, panelHeight);
        showWith ({}, HelmholtzRoom::chamberA);
        const auto before = paintView (*view, now);
        view->setSize (c.size.x, c.size.y);
        showWith (c.p, c.drive);
        const auto after = paintView (*view, now);
        EXPECT_TRUE (samePixels (after, paintView (*freshView (model), now), plot()));
        // After a resize the two images differ in size and plot() describes the new one, so only
        // cases at the old size are compared with the picture before.
        if (c.size == juce::Point<int> (panelWidth, panelHeight))
        {
            EXPECT_FALSE (samePixels (before, after, plot()));
        }
    }
}
} // namespace kinetara::test
