#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/TidesPanel.h"

#include <numbers>

namespace kinetara::test
{
TEST (TidesPanelTexts, LunarTidePeriodOrSynchronous)
{
    TidesRoom::Parameters p;
    EXPECT_EQ (tides_panel::tidePeriodText (TidesRoom::configure (p)), juce::String ("12.42 h"));
    p.locked = true;
    EXPECT_EQ (tides_panel::tidePeriodText (TidesRoom::configure (p)), juce::String ("Synchronous"));
}

class TidesPanelTest : public ViewTest
{
protected:
    TidesPanelTest()
    {
        model.room = TidesRoom::index;
        auto& room = model.section<TidesRoom>();
        room.parameters.forcing = TidesRoom::configure (room.parameters);
        room.state.rotationAngle = 0.7;
        room.state.moonOrbitAngle = 2.1;
        room.state.orbitAngle = 0.4;
        show (model);
    }

    juce::Rectangle<float> scene() const { return tides_panel::sceneArea (view->getLocalBounds().toFloat()); }
    const TidesRoom::State& state() const { return model.section<TidesRoom>().state; }

    LabModel model;
};

// The drags' mappings are the inverses of where the painter puts the Moon and the gauges.
TEST_F (TidesPanelTest, MoonAndGaugeMappingsInvertThePainter)
{
    const auto S = scene();
    for (const float distance : { 28.0f, 60.27f, 90.0f })
        for (const float offset : { -170.0f, 0.0f, 95.5f })
        {
            TidesRoom::Parameters p;
            p.distance = distance;
            p.moonOffset = offset;
            const auto moon = tides_panel::pointAt (S, TidesRoom::moonAngle (p, state()), tides_panel::moonOrbitRadius (S, distance));
            const auto [o, d] = tides_panel::moonSettingsAt (S, state(), moon);
            EXPECT_NEAR (o, offset, 0.01f) << distance << " " << offset;
            EXPECT_NEAR (d, distance, 0.01f) << distance << " " << offset;
        }
    // The centre is the nearest orbit, far away the farthest.
    EXPECT_EQ (tides_panel::moonSettingsAt (S, state(), S.getCentre()).second, 28.0f);
    EXPECT_EQ (tides_panel::moonSettingsAt (S, state(), S.getTopLeft() - juce::Point<float> (400.0f, 400.0f)).second, 90.0f);
    for (const float longitude : { 0.0f, 24.0f, 200.0f, 359.9f })
    {
        const auto at = tides_panel::pointAt (S, TidesRoom::gaugeLongitude (state(), longitude), tides_panel::earthRadius (S) + 6.0f);
        EXPECT_NEAR (tides_panel::gaugeLongitudeAt (S, state(), at), longitude, 0.01f) << longitude;
    }
}

// A press near the Moon drags both of its settings; one on a gauge tab drags only that gauge;
// anything else holds nothing and posts nothing.
TEST_F (TidesPanelTest, PressesTakeTheMoonOrAGauge)
{
    const auto S = scene();
    const auto& p = model.section<TidesRoom>().parameters;
    const float tab = tides_panel::earthRadius (S) + 6.0f;
    const auto moon = tides_panel::pointAt (S, TidesRoom::moonAngle (p, state()), tides_panel::moonOrbitRadius (S, p.distance));
    view->mouseDown (press (moon + juce::Point<float> (0.0f, -10.0f), left()));
    EXPECT_EQ (view->dragState().dragId, tides_panel::moonDrag);
    const auto far = tides_panel::pointAt (S, 1.0, 0.45f * S.getHeight() + 50.0f);
    view->mouseDrag (press (far, left()));
    EXPECT_NEAR (plain ("tideDistance"), 90.0f, 0.01f);
    EXPECT_NEAR (plain ("tideMoonOffset"), (float) (std::remainder (1.0 - state().moonOrbitAngle, 2.0 * std::numbers::pi) * 180.0 / std::numbers::pi), 0.1f);
    view->mouseUp (press (far, left()));

    const auto gaugeB = tides_panel::pointAt (S, TidesRoom::gaugeLongitude (state(), p.gaugeB), tab);
    view->mouseDown (press (gaugeB, left()));
    EXPECT_EQ (view->dragState().dragId, tides_panel::gaugeDrag);
    view->mouseDrag (press (tides_panel::pointAt (S, TidesRoom::gaugeLongitude (state(), 200.0f), tab), left()));
    EXPECT_NEAR (plain ("tideGaugeB"), 200.0f, 0.1f);
    EXPECT_NEAR (plain ("tideGaugeA"), 24.0f, 1e-4f);
    view->mouseUp (press (gaugeB, left()));

    view->mouseDown (press (S.getCentre(), left()));
    EXPECT_EQ (view->dragState().dragId, 0);
    view->mouseDown (press (gaugeB, right()));
    EXPECT_EQ (view->dragState().dragId, 0);
    EXPECT_TRUE (link.posted.empty());
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag the Moon"));
}

// No Sun arrow without the solar tide; a zero forcing (the default model) and tiny views draw.
TEST_F (TidesPanelTest, SunArrowOnlyWithTheSolarTide)
{
    const auto S = scene();
    const auto with = paintView (*view, now);
    auto& p = model.section<TidesRoom>().parameters;
    p.solar = 0.0f;
    p.forcing = TidesRoom::configure (p);
    show (model);
    const auto without = paintView (*view, now);
    const float reach = tides_panel::moonOrbitRadius (S, p.distance) + 16.0f;
    const auto sun = tides_panel::pointAt (S, state().orbitAngle, reach).toInt();
    EXPECT_FALSE (samePixels (with, without, juce::Rectangle<int> (sun.x - 4, sun.y - 4, 9, 9)));

    show ([] { LabModel m; m.room = TidesRoom::index; return m; }());
    for (const auto size : { juce::Point<int> (panelWidth, panelHeight), juce::Point<int> (300, 200), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}

// The Earth's disc comes from a kept picture made for the scene's place: after a resize the view
// shows what a view opened at that size shows.
TEST_F (TidesPanelTest, KeptEarthFollowsTheScenesPlace)
{
    paintView (*view, now);
    for (const auto size : { juce::Point<int> (1000, 640), juce::Point<int> (panelWidth, panelHeight) })
    {
        SCOPED_TRACE (size.toString());
        view->setSize (size.x, size.y);
        const auto earth = juce::Rectangle<float> (2.0f, 2.0f).withCentre (scene().getCentre()).expanded (tides_panel::earthRadius (scene()) + 2.0f);
        EXPECT_TRUE (samePixels (paintView (*view, now), paintView (*freshView (model), now), earth.getSmallestIntegerContainer()));
    }
}
// The Moon's orbit is kept with the frame: a new distance moves it at once, as a view opened with
// that distance draws it.
TEST_F (TidesPanelTest, KeptOrbitFollowsTheMoonsDistance)
{
    const auto S = scene();
    const auto before = paintView (*view, now);
    auto& p = model.section<TidesRoom>().parameters;
    const auto onOldOrbit = tides_panel::pointAt (S, -2.0, tides_panel::moonOrbitRadius (S, p.distance)).toInt();
    p.distance = 30.0f;
    p.forcing = TidesRoom::configure (p);
    show (model);
    const auto after = paintView (*view, now);
    EXPECT_FALSE (samePixels (before, after, juce::Rectangle<int> (onOldOrbit.x - 2, onOldOrbit.y - 2, 5, 5)));
    EXPECT_TRUE (samePixels (after, paintView (*freshView (model), now), S.getSmallestIntegerContainer()));
}
// The texts that follow the settings (the forecast's levels and four readouts) are kept as a
// picture: a new Moon mass shows in them at once, as a view opened with that mass shows it.
TEST_F (TidesPanelTest, KeptTextsFollowTheSettings)
{
    const auto S = scene();
    const auto before = paintView (*view, now);
    auto& p = model.section<TidesRoom>().parameters;
    p.moonMass = 2.5f;
    p.forcing = TidesRoom::configure (p);
    show (model);
    const auto after = paintView (*view, now);
    const auto column = view->getLocalBounds().withLeft ((int) S.getRight() + 1);
    const auto levels = view->getLocalBounds().withTop ((int) S.getBottom() + 1).withWidth ((int) S.getX() + 50);
    EXPECT_FALSE (samePixels (before, after, column));
    EXPECT_FALSE (samePixels (before, after, levels));
    EXPECT_TRUE (samePixels (after, paintView (*freshView (model), now), view->getLocalBounds()));
}
} // namespace kinetara::test
