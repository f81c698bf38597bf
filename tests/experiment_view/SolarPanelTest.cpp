#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/SolarPanel.h"

#include <cmath>

namespace kinetara::test
{
TEST (SolarPanelTexts, NameTheInspectedPlanetsMoonsAndNote)
{
    const struct
    {
        int focus, moonMode, note;
        const char* status;
        const char* tag;
    } cases[] {
        { 4, 1, -1, "Local moon gate", "Auto" },
        { 4, 0, -2, "Moon events off", "Off" },
        { 0, 2, 60, "No natural moons", "C4" },
        { 1, 1, -1, "No natural moons", "Auto" },
    };
    for (const auto& c : cases)
    {
        SolarRoom::Parameters p;
        p.focus = c.focus;
        p.moonMode = c.moonMode;
        EXPECT_EQ (juce::String (solar_panel::moonStatus (p)), juce::String (c.status)) << c.focus;
        EXPECT_EQ (solar_panel::noteTag (c.note), juce::String (c.tag));
    }
}

TEST (SolarPanelGates, PointAtTheirAngleAndSpanTheDiameterWithBothEnds)
{
    const juce::Point<float> c { 100.0f, 100.0f };
    const struct
    {
        float angle;
        bool bothEnds;
        juce::Point<float> start, end;
    } cases[] {
        { 0.0f, false, c, { 150.0f, 100.0f } },
        { 90.0f, false, c, { 100.0f, 50.0f } },    // straight up
        { 90.0f, true, { 100.0f, 150.0f }, { 100.0f, 50.0f } },
        { -180.0f, false, c, { 50.0f, 100.0f } },
    };
    for (const auto& k : cases)
    {
        const auto line = solar_panel::gateLine (c, 50.0f, k.angle, k.bothEnds);
        EXPECT_NEAR (line.getStart().getDistanceFrom (k.start), 0.0f, 1e-3f) << k.angle;
        EXPECT_NEAR (line.getEnd().getDistanceFrom (k.end), 0.0f, 1e-3f) << k.angle;
    }
}

class SolarPanelTest : public ViewTest
{
protected:
    LabModel model;

    SolarPanelTest()
    {
        model.room = SolarRoom::index;
        SolarRoom::restart (model.section<SolarRoom>().state);
        show (model);
    }

    void reset (const char* id)
    {
        auto* p = link.findParameter (id);
        p->setValueNotifyingHost (p->getDefaultValue());
    }

    juce::Point<float> sun() const { return solar_panel::mapPoint (*view, {}); }
    juce::Point<float> card() const { return solar_panel::cardCentre (view->getLocalBounds().toFloat()); }
};

TEST_F (SolarPanelTest, PressesPickAPlanetOrTurnAGate)
{
    // A planet under the pointer becomes the inspected one, as one gesture, without a drag.
    const auto earth = solar_panel::planetOnMap (*view, model.section<SolarRoom>(), 2);
    view->mouseDown (press (earth + juce::Point<float> (3.0f, 0.0f), left()));
    EXPECT_FLOAT_EQ (plain ("solarFocus"), 2.0f);
    EXPECT_TRUE (view->dragState().idle());
    view->mouseUp (press (earth, left()));
    reset ("solarFocus");

    // Away from the planets the solar gate jumps to the pointer's direction at once.
    const auto upLeft = sun() + juce::Point<float> (-120.0f, -120.0f);
    view->mouseDown (press (upLeft, left()));
    EXPECT_EQ (view->dragState().dragId, solar_panel::solarGateDrag);
    EXPECT_NEAR (plain ("solarGate"), 135.0f, 0.5f);
    view->mouseDrag (press (sun() + juce::Point<float> (0.0f, 100.0f), left()));
    EXPECT_NEAR (plain ("solarGate"), -90.0f, 0.5f);
    // Within 8 px of the centre the angle stays.
    view->mouseDrag (press (sun() + juce::Point<float> (5.0f, 5.0f), left()));
    EXPECT_NEAR (plain ("solarGate"), -90.0f, 0.5f);
    view->mouseUp (press (sun(), left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());
    reset ("solarGate");

    // Near the card's dial the moon gate turns, even with a planet under the pointer.
    view->mouseDown (press (card() + juce::Point<float> (0.0f, -40.0f), left()));
    EXPECT_EQ (view->dragState().dragId, solar_panel::moonGateDrag);
    EXPECT_NEAR (plain ("solarMoonGate"), 90.0f, 0.5f);
    EXPECT_FLOAT_EQ (plain ("solarFocus"), 4.0f);
    view->mouseUp (press (card(), left()));
    reset ("solarMoonGate");

    // Outside the grown model area and away from the dial, and with the right button, nothing.
    for (const auto& [at, mods] : { std::pair { juce::Point<float> (4.0f, 4.0f), left() }, std::pair { upLeft, right() } })
    {
        view->mouseDown (press (at, mods));
        EXPECT_TRUE (view->dragState().idle());
        view->mouseUp (press (at, mods));
    }
    EXPECT_FLOAT_EQ (plain ("solarGate"), 0.0f);
}

// With the moons off the map shows none, the card still shows the inspected planet's.
TEST_F (SolarPanelTest, MoonsOffLeaveTheMapButNotTheCard)
{
    auto withMoons = model;
    withMoons.section<SolarRoom>().parameters.moonMode = 2;
    auto without = model;
    without.section<SolarRoom>().parameters.moonMode = 0;
    show (withMoons);
    const auto on = paintView (*view, now);
    show (without);
    const auto off = paintView (*view, now);

    const auto jupiter = solar_panel::planetOnMap (*view, model.section<SolarRoom>(), 4).toInt();
    const auto c = card().toInt();
    EXPECT_FALSE (samePixels (on, off, juce::Rectangle<int> (50, 50).withCentre (jupiter)));
    // The card differs only in its gate and status line.
    EXPECT_TRUE (samePixels (on, off, { c.x - 90, c.y - 82, 180, 40 }));
}
// The orbits are kept with the frame's picture, the inspected one brighter: after the focus moves,
// the view draws what a view that never showed the old focus does.
TEST_F (SolarPanelTest, TheKeptOrbitsFollowTheFocus)
{
    const auto before = paintView (*view, now);
    model.section<SolarRoom>().parameters.focus = 7;
    show (model);
    const auto after = paintView (*view, now);

    const auto expected = paintedFresh (model);
    EXPECT_TRUE (samePixels (after, expected, expected.getBounds()));
    // Neptune's orbit, brighter now, at two opposite points.
    bool same = true;
    for (const double phase : { 0.25, 0.75 })
    {
        const auto at = solar_panel::mapPoint (*view, SolarRoom::orbitPoint (7, phase, SolarRoom::orbitRadius (7))).toInt();
        same = same && samePixels (before, after, { at.x - 3, at.y - 3, 7, 7 });
    }
    EXPECT_FALSE (same);
}
} // namespace kinetara::test
