#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/CircuitPanel.h"

namespace kinetara::test
{
TEST (CircuitPanelTexts, NameTheDampingAndTheScopesWindow)
{
    const struct
    {
        float R, L, C;
        const char* damping;
        const char* window;
    } cases[] {
        { 12.0f, 10.0f, 5.0f, "Underdamped  /  R critical 89.44 ohm", "11.2 ms displayed" },
        { 89.442719f, 10.0f, 5.0f, "Critical damping  /  R critical 89.44 ohm", "11.2 ms displayed" },
        { 200.0f, 10.0f, 5.0f, "Overdamped  /  R critical 89.44 ohm", "11.2 ms displayed" },
        // Eight undamped periods last 4.5 ms here: the scope keeps its 9 ms.
        { 12.0f, 4.0f, 2.0f, "Underdamped  /  R critical 89.44 ohm", "9.0 ms displayed" },
        { 12.0f, 24.0f, 20.0f, "Underdamped  /  R critical 69.28 ohm", "34.8 ms displayed" },
    };
    for (const auto& c : cases)
    {
        const CircuitRoom::Parameters p { c.R, c.L, c.C, 8.0f };
        EXPECT_EQ (circuit_panel::dampingLine (p), juce::String (c.damping)) << c.R;
        EXPECT_EQ (circuit_panel::windowCaption (p), juce::String (c.window)) << c.L;
    }
}

class CircuitPanelTest : public ViewTest
{
protected:
    LabModel model;
    juce::Rectangle<int> scope;

    CircuitPanelTest()
    {
        model.room = CircuitRoom::index;
        scope = circuit_panel::scopeArea (view->getLocalBounds().toFloat()).getSmallestIntegerContainer();
    }

    // The panel with the discharge `fraction` of the scope's window along (negative: never released).
    juce::Image paintAt (double fraction)
    {
        auto m = model;
        auto& state = m.section<CircuitRoom>().state;
        if (fraction >= 0.0)
        {
            CircuitRoom::discharge (state, m.section<CircuitRoom>().parameters.V0, 0);
            state.t = fraction * circuit_panel::scopeWindow (m.section<CircuitRoom>().parameters);
        }
        show (m);
        return paintView (*view, now);
    }

    juce::Rectangle<int> columns (int from, int to) const { return { from, scope.getY(), to - from, scope.getHeight() }; }
};

// Before the release the curves are faint and nothing glows; while the discharge runs the
// elapsed part glows up to the cursor and the rest is drawn as before.
TEST_F (CircuitPanelTest, TheElapsedPartOfTheCurvesGlows)
{
    const auto idle = paintAt (-1.0);
    const auto half = paintAt (0.5);
    const int cursor = scope.getX() + scope.getWidth() / 2;
    EXPECT_TRUE (samePixels (idle, half, columns (cursor + 8, scope.getRight())));
    EXPECT_FALSE (samePixels (idle, half, columns (scope.getX() + 8, cursor - 8)));

    // Past the window the whole curves glow and no cursor stands in them.
    const auto past = paintAt (2.0);
    EXPECT_FALSE (samePixels (idle, past, columns (scope.getRight() - 60, scope.getRight() - 8)));
    EXPECT_FALSE (samePixels (half, past, columns (cursor - 3, cursor + 3)));

    // The switch closes at the release.
    const float d = (float) panelWidth / 2.0f, left = d - juce::jmin (0.72f * (float) panelWidth, 414.0f) / 2.0f;
    const juce::Rectangle<int> blade { (int) left + 40, 106, 26, 20 };
    EXPECT_FALSE (samePixels (idle, half, blade));
}

// The switch is kept with the frame's picture: a view that showed it open, then closed, then
// open again draws each as a view that never showed the other does.
TEST_F (CircuitPanelTest, TheSwitchFollowsADischargeAndItsEnd)
{
    const auto idle = paintAt (-1.0);
    const auto running = paintAt (0.5);
    const auto idleAgain = paintAt (-1.0);
    for (const double fraction : { -1.0, 0.5 })
    {
        auto m = model;
        if (fraction >= 0.0)
        {
            auto& state = m.section<CircuitRoom>().state;
            CircuitRoom::discharge (state, m.section<CircuitRoom>().parameters.V0, 0);
            state.t = fraction * circuit_panel::scopeWindow (m.section<CircuitRoom>().parameters);
        }
        const auto expected = paintedFresh (m);
        const auto whole = expected.getBounds();
        if (fraction < 0.0)
        {
            EXPECT_TRUE (samePixels (idle, expected, whole));
            EXPECT_TRUE (samePixels (idleAgain, expected, whole));
        }
        else
        {
            EXPECT_TRUE (samePixels (running, expected, whole));
            // the switch's blade alone tells the two apart above the scope
            EXPECT_FALSE (samePixels (idle, running, whole.withBottom (scope.getY() - 30)));
        }
    }
}

TEST_F (CircuitPanelTest, ViewsTooSmallForTheScopeStillDrawTheRest)
{
    for (const auto size : { juce::Point<int> (80, 740), juce::Point<int> (1184, 280), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_TRUE (circuit_panel::scopeArea (view->getLocalBounds().toFloat()).isEmpty());
        EXPECT_GT (distinctColours (paintAt (0.5)), 2) << size.x << "x" << size.y;
    }
}

TEST_F (CircuitPanelTest, APressAnywhereDischargesAndTheTooltipSaysSo)
{
    show (model);
    EXPECT_TRUE (view->getTooltip().startsWith ("Click the circuit or scope to discharge the capacitor."));
    for (const auto at : { juce::Point<float> (5.0f, 5.0f), juce::Point<float> (600.0f, 127.0f), juce::Point<float> (600.0f, 500.0f) })
    {
        link.posted.clear();
        view->mouseDown (press (at, left()));
        view->mouseUp (press (at, left()));
        ASSERT_EQ (link.posted.size(), 1u);
        EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (link.posted[0].code, 0);
        EXPECT_TRUE (view->dragState().idle());
    }
    link.posted.clear();
    view->mouseDown (press ({ 600.0f, 500.0f }, right()));
    EXPECT_TRUE (link.posted.empty());
}
} // namespace kinetara::test
