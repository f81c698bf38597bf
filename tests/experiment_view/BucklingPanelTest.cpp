#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/BucklingPanel.h"

namespace kinetara::test
{
TEST (BucklingPanelGeometry, ScreenPointsMapBackToTheRod)
{
    for (const auto& bounds : { juce::Rectangle<float> { 0, 0, 1184, 740 }, juce::Rectangle<float> { 10, 20, 520, 400 } })
    {
        const auto scene = buckling_panel::sceneArea (bounds);
        for (const auto& [s, d] : { std::pair { 0.0, 0.0 }, std::pair { 0.6739, 0.0 }, std::pair { 0.5, 0.3244 }, std::pair { 1.0, -0.35 } })
        {
            const auto back = buckling_panel::rodPointAt (scene, buckling_panel::rodPoint (scene, s, d));
            EXPECT_NEAR (back.x, s, 1e-5);
            EXPECT_NEAR (back.y, d, 1e-5);
        }
        // The unloaded column's middle sits at the scene's centre.
        EXPECT_EQ (buckling_panel::rodPoint (scene, 0.5, 0.0), scene.getCentre());
    }
}

// The plot's curve: no shortening at the critical load, the most at 1.38, growing between.
TEST (BucklingPanelGeometry, ShorteningTableRisesFromZeroToTheClamp)
{
    const auto& table = buckling_panel::shorteningTable();
    EXPECT_NEAR (table.front(), 0.0f, 1e-6f);
    EXPECT_NEAR (table.back(), 1.0 - BucklingRoom::solveElastica ({}, 1.38).chordRatio, 1e-6);
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_GT (table[i], table[i - 1]) << i;
    EXPECT_EQ (&table, &buckling_panel::shorteningTable());   // built once
}

TEST (BucklingPanelTexts, EquilibriumAndPeakDeflection)
{
    BucklingRoom::Parameters p;
    EXPECT_EQ (buckling_panel::equilibriumText (BucklingRoom::solveElastica (p, 0.9), 1), "Straight");
    const auto bent = BucklingRoom::solveElastica (p, 1.2);
    EXPECT_EQ (buckling_panel::equilibriumText (bent, 1), "Upper branch");
    EXPECT_EQ (buckling_panel::equilibriumText (bent, -1), "Lower branch");
    p.length = 2.0f;
    EXPECT_EQ (buckling_panel::peakDeflectionText (p, BucklingRoom::solveElastica (p, 0.5)), "0.00 mm");
}

class BucklingPanelTest : public ViewTest
{
protected:
    LabModel model;

    BucklingPanelTest() { showWith (true, 0.9f); }

    void showWith (bool guide, float load)
    {
        model.room = BucklingRoom::index;
        auto& room = model.section<BucklingRoom>();
        room.parameters.guide = guide;
        room.parameters.load = load;
        room.state.loadRatio = load;
        BucklingRoom::display (room.parameters, room.state, room.view);
        show (model);
    }

    juce::Rectangle<float> scene() const { return buckling_panel::sceneArea (view->getLocalBounds().toFloat()); }
    std::vector<std::int32_t> codes() const
    {
        std::vector<std::int32_t> posted;
        for (const auto& c : link.posted)
            posted.push_back (c.code);
        return posted;
    }
};

// Leftwards on the loaded hinge adds 1.42 per column length of travel, from the load at the press;
// either sensor follows the pointer's distance from the axis.
TEST_F (BucklingPanelTest, TheHingeLoadsAndTheSensorsFollowThePointer)
{
    const auto S = scene();
    const float scale = buckling_panel::rodScale (S);
    const auto hinge = buckling_panel::rodPoint (S, 1.0, 0.0);
    const auto lowerSensor = buckling_panel::rodPoint (S, 0.5, -0.12);
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        float afterDrag;
    } cases[] {
        { "the hinge, 100 px left", hinge + juce::Point<float> { 10.0f, 5.0f }, hinge + juce::Point<float> { -90.0f, 5.0f },
          buckling_panel::hingeDrag, "bucklingLoad", 0.9f + 100.0f / scale * 1.42f },
        { "the hinge, far right: no tension", hinge, hinge + juce::Point<float> { 2.0f * scale, 0.0f }, buckling_panel::hingeDrag,
          "bucklingLoad", 0.0f },
        { "the lower sensor, to a fifth of the length above", lowerSensor, { lowerSensor.x, S.getCentreY() - 0.2f * scale },
          buckling_panel::sensorDrag, "bucklingHeight", 0.2f },
        { "a sensor onto the axis", lowerSensor, { lowerSensor.x, S.getCentreY() }, buckling_panel::sensorDrag, "bucklingHeight", 0.015f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const float before = plain (c.parameter);
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        EXPECT_EQ (plain (c.parameter), before);   // no jump at the press
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
        processor.getParameterTree().getParameter (c.parameter)->setValueNotifyingHost (
            processor.getParameterTree().getParameter (c.parameter)->getDefaultValue());
    }
    EXPECT_TRUE (link.posted.empty());
}

// A click elsewhere in the scene chooses the branch on its side of the axis; with the guides off
// the sensors are not there to hit, so a press on one chooses too. Outside the scene nothing.
TEST_F (BucklingPanelTest, ClicksChooseTheBranch)
{
    const auto S = scene();
    const auto upperSensor = buckling_panel::rodPoint (S, 0.5, 0.12);
    const struct
    {
        const char* what;
        bool guide;
        juce::Point<float> at;
        std::vector<std::int32_t> posted;
    } cases[] {
        { "above the axis", true, { S.getX() + 20.0f, S.getCentreY() - 30.0f }, { 37 } },
        { "on the axis", true, { S.getX() + 20.0f, S.getCentreY() }, { 38 } },
        { "below", true, { S.getX() + 20.0f, S.getBottom() - 5.0f }, { 38 } },
        { "the upper sensor shown", true, upperSensor, {} },
        { "the upper sensor hidden", false, upperSensor, { 37 } },
        { "outside the scene", true, { S.getRight() + 30.0f, S.getCentreY() - 30.0f }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showWith (c.guide, 0.9f);
        link.posted.clear();
        view->mouseDown (press (c.at, left()));
        view->mouseUp (press (c.at, left()));
        EXPECT_EQ (codes(), c.posted);
        for (const auto& command : link.posted)
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
    }
}

// Below the critical load nothing but the rod, the hinges and the sensors: no mirrored branch. A
// buckled column differs, and the guides show or hide the sensors.
TEST_F (BucklingPanelTest, TheGuidesAndTheBuckledShape)
{
    const auto S = scene().toNearestInt();
    showWith (true, 0.9f);
    const auto straight = paintView (*view, now);
    showWith (false, 0.9f);
    EXPECT_FALSE (samePixels (straight, paintView (*view, now), S));   // the sensors went
    showWith (true, 1.2f);
    const auto bent = paintView (*view, now);
    EXPECT_FALSE (samePixels (straight, bent, S));
    showWith (false, 1.2f);
    EXPECT_FALSE (samePixels (bent, paintView (*view, now), S));      // the mirrored branch went too
}
} // namespace kinetara::test
