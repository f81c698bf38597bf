#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/StirlingPanel.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    using Room = StirlingRoom;
} // namespace

TEST (StirlingPanelMapping, TheFlywheelSitsInTheSceneAndTurnsClockwiseFromTheTop)
{
    const auto scene = stirling_panel::sceneArea ({ 0.0f, 0.0f, 1184.0f, 740.0f });
    const auto wheel = stirling_panel::flywheelArea (scene);
    EXPECT_FLOAT_EQ (wheel.getCentreX(), scene.getCentreX());
    EXPECT_FLOAT_EQ (wheel.getBottom(), scene.getBottom() - 18.0f);
    const auto c = wheel.getCentre();
    struct Case
    {
        juce::Point<float> offset;
        double turn;
    };
    for (const auto& t : { Case { { 0.0f, -30.0f }, 0.0 }, { { 30.0f, 0.0f }, 0.25 }, { { 0.0f, 30.0f }, 0.5 }, { { -30.0f, 0.0f }, 0.75 } })
        EXPECT_NEAR (stirling_panel::turnAt (wheel, c + t.offset), t.turn, 1e-6);

    // The column's net work: 0 below half a millijoule, with its sign otherwise.
    Room::Cycle cycle;
    cycle.hotWork = 1.0002;
    cycle.coldWork = -1.0;
    EXPECT_EQ (stirling_panel::shownNetWork (cycle), 0.0);
    cycle.coldWork = -1.5;
    EXPECT_NEAR (stirling_panel::shownNetWork (cycle), -0.4998, 1e-12);
}

class StirlingPanelTest : public ViewTest
{
protected:
    StirlingPanelTest()
    {
        LabModel model;
        model.room = Room::index;
        auto& room = model.section<Room>();
        room.parameters.cycle = Room::configure (room.parameters);
        show (model);
    }

    juce::Rectangle<float> wheel() const { return stirling_panel::flywheelArea (stirling_panel::sceneArea (view->getLocalBounds().toFloat())); }
    juce::Point<float> around (double turn, float radius) const
    {
        const double a = 2.0 * juce::MathConstants<double>::pi * turn;
        return wheel().getCentre() + juce::Point<float> ((float) std::sin (a), (float) -std::cos (a)) * radius;
    }
};

// Press, drag, release: the crank posts 48 with its turn per event and 49 at the end; the gate
// moves its parameter; far presses do nothing.
TEST_F (StirlingPanelTest, PointerRules)
{
    const float r = wheel().getWidth() / 2.0f;
    const double gate = 45.0 / 360.0;
    struct Case
    {
        const char* what;
        juce::Point<float> from;
        juce::ModifierKeys button;
        int dragId;
        std::vector<int> codes;   // posted, press to release
        float gateAfter;          // the gate after the drag to a quarter turn; < 0 unchanged
    };
    const Case cases[] {
        { "left inside the wheel", around (0.6, 0.5f * r), left(), stirling_panel::crankDrag, { 48, 48, 49 }, -1.0f },
        { "the gate tab", around (gate, r + 9.0f) + juce::Point<float> (5.0f, 5.0f), left(), stirling_panel::gateDrag, {}, 90.0f },
        { "right anywhere on the wheel", around (0.9, 0.3f * r), right(), stirling_panel::gateDrag, {}, 90.0f },
        { "too far out", around (0.6, r + 16.0f), left(), 0, {}, -1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        auto* gateParameter = processor.getParameterTree().getParameter ("stirlingGate");
        gateParameter->setValueNotifyingHost (gateParameter->convertTo0to1 (45.0f));
        view->mouseDown (press (c.from, c.button));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        if (c.dragId == stirling_panel::gateDrag)   // the gate jumps to the press
        {
            EXPECT_NEAR (plain ("stirlingGate"), juce::jmin (360.0f * (float) stirling_panel::turnAt (wheel(), c.from), 359.9f), 0.1f);
        }
        const auto to = around (0.25, 0.5f * r);
        view->mouseDrag (press (to, c.button));
        view->mouseDrag (press (wheel().getCentre() + juce::Point<float> (2.0f, 1.0f), c.button));   // at the centre: nothing
        view->mouseUp (press (to, c.button));
        ASSERT_EQ (link.posted.size(), c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ (link.posted[i].code, c.codes[i]);
        if (! c.codes.empty())
        {
            EXPECT_NEAR (link.posted[0].x, 0.6f, 1e-4f);
            EXPECT_NEAR (link.posted[1].x, 0.25f, 1e-4f);
        }
        EXPECT_NEAR (plain ("stirlingGate"), c.gateAfter < 0.0f ? 45.0f : c.gateAfter, 0.1f);
    }
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag inside the flywheel"));
}

// Leaving the room while the crank is held lets it go.
TEST_F (StirlingPanelTest, AnotherRoomEndsTheCrankDrag)
{
    view->mouseDown (press (around (0.1, 20.0f), left()));
    link.posted.clear();
    LabModel other;
    other.room = 5;
    show (other);
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].code, 49);
    EXPECT_EQ (view->dragState().dragId, 0);
}

// The pressure-volume loop is kept as a picture: after the phase lead changes, the plot shows
// the new loop as a view opened on it does.
TEST_F (StirlingPanelTest, ANewCycleRedrawsTheLoop)
{
    LabModel model;
    model.room = Room::index;
    auto& room = model.section<Room>();
    const auto showPhase = [&] (float degrees)
    {
        room.parameters.phase = degrees;
        room.parameters.cycle = Room::configure (room.parameters);
        Room::display (room.parameters, room.state, room.view);
        show (model);
        return paintView (*view, now);
    };
    const auto before = showPhase (90.0f), after = showPhase (60.0f);

    const auto opened = paintedFresh (model);
    EXPECT_GT (differingPixels (before, after), 500);
    EXPECT_EQ (differingPixels (after, opened), 0);
}
} // namespace kinetara::test
