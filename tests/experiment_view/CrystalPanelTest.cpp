#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/CrystalPanel.h"

namespace kinetara::test
{
class CrystalPanelTest : public ViewTest
{
protected:
    CrystalPanelTest()
    {
        LabModel model;
        model.room = CrystalRoom::index;
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
};

// The handle drawn for an angle maps back to that angle, and the probe's drawn place to its fraction.
TEST_F (CrystalPanelTest, ScreenMappingsInvertTheDrawnOnes)
{
    for (const float angle : { 0.0f, 22.78f, 45.0f, 90.0f })
        EXPECT_NEAR (crystal_panel::angleAt (bounds(), crystal_panel::axisHandle (bounds(), angle)), angle, 1e-3) << angle;
    const auto plot = crystal_panel::plotArea (bounds());
    const float span = plot.getWidth() - 37.0f;
    for (const double f : { 0.03, 0.55, 0.97 })
        EXPECT_NEAR (crystal_panel::probeAt (bounds(), plot.getX() + 31.0f + span * (float) f), f, 1e-5) << f;
}

// The handle turns the axis without jumping, the plot places the probe at the press and reads it at
// the release, and elsewhere in the scene a press sends a pump pulse.
TEST_F (CrystalPanelTest, TheHandleTurnsThePlotPlacesTheProbeTheSceneFires)
{
    const auto handle = crystal_panel::axisHandle (bounds(), 22.78f);
    view->mouseDown (press (handle + juce::Point<float> (3.0f, 3.0f), left()));
    EXPECT_EQ (view->dragState().dragId, crystal_panel::axisDrag);
    EXPECT_NEAR (plain ("crystalAngle"), 22.78f, 1e-3f);
    const auto scene = crystal_panel::sceneArea (bounds());
    const juce::Point<float> centre { scene.getX() + 0.47f * scene.getWidth(), scene.getY() + 0.52f * scene.getHeight() };
    view->mouseDrag (press (centre + juce::Point<float> (-40.0f, -40.0f), left()));   // 135 degrees, held at 90
    EXPECT_NEAR (plain ("crystalAngle"), 90.0f, 1e-3f);
    view->mouseUp (press (centre, left()));
    EXPECT_TRUE (link.posted.empty());

    const auto plot = crystal_panel::plotArea (bounds());
    const float span = plot.getWidth() - 37.0f;
    view->mouseDown (press ({ plot.getX() + 31.0f + 0.25f * span, plot.getCentreY() }, left()));
    EXPECT_EQ (view->dragState().dragId, crystal_panel::probeDrag);
    EXPECT_NEAR (plain ("crystalPosition"), 0.25f, 2e-3f);
    view->mouseDrag (press ({ plot.getX(), plot.getCentreY() }, left()));
    EXPECT_NEAR (plain ("crystalPosition"), 0.03f, 1e-4f);
    view->mouseUp (press ({ plot.getX(), plot.getCentreY() }, left()));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].code, 30);

    view->mouseDown (press ({ scene.getX() + 0.075f * scene.getWidth(), centre.y }, left()));
    EXPECT_TRUE (view->dragState().idle());
    view->mouseUp (press ({ scene.getX() + 0.075f * scene.getWidth(), centre.y }, left()));
    ASSERT_EQ (link.posted.size(), 2u);
    EXPECT_EQ (link.posted[1].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[1].code, 0);
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag the optic-axis handle"));
}

// Pulses in flight and the beam show in the scene; with the beam off the crystal and plot still draw.
TEST_F (CrystalPanelTest, PulsesAndTheBeamShowAndADarkCrystalStillDraws)
{
    LabModel busy;
    busy.room = CrystalRoom::index;
    auto& room = busy.section<CrystalRoom>();
    CrystalRoom::firePulse (room.state, room.parameters, 60, 1.0f);
    for (int i = 0; i < 100; ++i)
        CrystalRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
    const auto idle = paintView (*view, now);
    show (busy);
    const auto flying = paintView (*view, now);
    EXPECT_FALSE (samePixels (idle, flying, crystal_panel::sceneArea (bounds()).toNearestInt()));

    LabModel dark;
    dark.room = CrystalRoom::index;
    dark.section<CrystalRoom>().parameters.irradiance = 0.0f;
    show (dark);
    const auto unlit = paintView (*view, now);
    EXPECT_FALSE (samePixels (idle, unlit, crystal_panel::sceneArea (bounds()).toNearestInt()));
    EXPECT_GT (distinctColours (unlit), 2);
}
} // namespace kinetara::test
