/*
 * Checks the seismic room's panel from three sides: the status line as picks and fix flags change,
 * pointer gestures on the map, and the pixels painted before and after a model change. Map
 * positions go through mapToScreen and screenToMap, so the round trip between them underlies the
 * gesture and drawing tests. Gestures are judged by the parameters they set and the commands they
 * post, drawing by comparing small boxes around the marker concerned.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/SeismicPanel.h"

namespace kinetara::test
{
TEST (SeismicPanelTexts, StatusFollowsThePicksAndTheFix)
{
    // The flags are raised one after another on the same state, and each step changes the text.
    // Missing picks are reported first, then a fix that is not valid, then one that is valid but
    // not consistent.
    SeismicRoom::State quake;
    EXPECT_EQ (seismic_panel::statusText (quake), juce::String ("Awaiting three S arrivals"));
    for (auto& a : quake.arrivals)
        a.pPicked = a.sPicked = 1;
    EXPECT_EQ (seismic_panel::statusText (quake), juce::String ("Stations nearly collinear"));
    quake.fix.valid = 1;
    EXPECT_EQ (seismic_panel::statusText (quake), juce::String ("Picks give no common depth"));
    quake.fix.consistent = 1;
    EXPECT_EQ (seismic_panel::statusText (quake), juce::String ("Reconstructed hypocentre"));
}

class SeismicPanelTest : public ViewTest
{
protected:
    SeismicPanelTest()
    {
        LabModel model;
        model.room = SeismicRoom::index;
        show (model);
    }

    // Worked out from the view's present bounds at each call, so it follows a resize.
    juce::Rectangle<float> map() const { return seismic_panel::mapArea (view->getLocalBounds().toFloat()); }
};

TEST_F (SeismicPanelTest, MapPointsRoundTrip)
{
    // The second point is a corner of the range that the drag test below limits positions to, the
    // others lie inside it.
    for (const auto km : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (-17.0f, 10.5f), juce::Point<float> (11.9f, -3.8f) })
    {
        const auto back = seismic_panel::screenToMap (map(), seismic_panel::mapToScreen (map(), km.x, km.y));
        EXPECT_NEAR (back.x, km.x, 1e-3f);
        EXPECT_NEAR (back.y, km.y, 1e-3f);
    }
    EXPECT_NEAR (map().getWidth() / map().getHeight(), 36.0f / 23.0f, 1e-4f);
}

// A press beside a station moves the epicentre there and its release starts a quake; a press on
// a station drags it and starts nothing.
TEST_F (SeismicPanelTest, PressesMoveTheSourceOrAStation)
{
    // Default parameters, as in the model the fixture shows, so station B is computed where the
    // view has it.
    const SeismicRoom::Parameters p;
    const auto stationB = seismic_panel::mapToScreen (map(), p.stations[1].x, p.stations[1].y);
    // The two presses bracket the station's reach: 10 px from its centre still grabs it, 15 px
    // misses it and takes the source instead.
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* x;
        const char* y;
        bool quake;
    } cases[] {
        { "15 px beside station B", stationB + juce::Point<float> (15.0f, 0.0f), stationB + juce::Point<float> (15.0f, 0.0f),
          seismic_panel::sourceDrag, "seismicSourceX", "seismicSourceY", true },
        { "on station B, dragged past the map's corner", stationB + juce::Point<float> (10.0f, 0.0f), map().getTopRight() + juce::Point<float> (60.0f, -60.0f),
          seismic_panel::stationDrag, "seismicBX", "seismicBY", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        view->mouseDrag (press (c.dragTo, left()));
        // The pointer's map position is the target, held to 17 either way in x and 10.5 in y. The
        // second case drags 60 px past the corner to reach those limits.
        const auto expected = seismic_panel::screenToMap (map(), c.dragTo);
        EXPECT_NEAR (plain (c.x), juce::jlimit (-17.0f, 17.0f, expected.x), 0.01f);
        EXPECT_NEAR (plain (c.y), juce::jlimit (-10.5f, 10.5f, expected.y), 0.01f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
        // The count covers press, drag and release together, so a source drag posts one command
        // however often it moves, and a station drag posts none.
        EXPECT_EQ (link.posted.size(), c.quake ? 1u : 0u);
        if (c.quake)
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }
    // 5 px left of the map's edge no drag may start, though the tooltip still explains the map.
    view->mouseDown (press ({ map().getX() - 5.0f, map().getCentreY() }, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (view->getTooltip().startsWith ("Click or drag on the map"));
}

// A moved station shows as a linked ring while the quake keeps its recording place; collinear
// stations draw no cross.
TEST_F (SeismicPanelTest, AMovedStationAndAFixRedraw)
{
    LabModel model;
    model.room = SeismicRoom::index;
    auto& room = model.section<SeismicRoom>();
    SeismicRoom::startQuake (room.state, room.parameters, { room.parameters.sourceX, room.parameters.sourceY }, 0, -1);
    // 2160 ticks of 1/360 s are 6 s of model time, by which the picks have to give a valid fix;
    // the assertion after the loop stops the test otherwise, as the later pictures need one.
    for (int i = 0; i < 360 * 6; ++i)
        SeismicRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
    ASSERT_TRUE (room.state.fix.valid);
    show (model);
    const auto located = paintView (*view, now);

    // Only the parameter moves. The state keeps the picks and the place they were recorded at, so
    // the picture has to change around the new position.
    room.parameters.stations[2].x += 4.0f;
    show (model);
    const auto moved = paintView (*view, now);
    const auto ring = seismic_panel::mapToScreen (map(), room.parameters.stations[2].x, room.parameters.stations[2].y);
    EXPECT_FALSE (samePixels (located, moved, juce::Rectangle<float> (20.0f, 20.0f).withCentre (ring).toNearestInt()));

    // Compared with the moved picture and not the first one, so the estimate flag is the only
    // change between the two. The fix stays in the state and still tells where to look.
    room.parameters.estimate = false;
    show (model);
    const auto hidden = paintView (*view, now);
    const auto fix = seismic_panel::mapToScreen (map(), room.state.fix.x, room.state.fix.y);
    EXPECT_FALSE (samePixels (moved, hidden, juce::Rectangle<float> (30.0f, 30.0f).withCentre (fix).toNearestInt()));

    // Very narrow, very low and tiny views. More than two colours means that something beyond a
    // flat fill was drawn. This comes last because resizing moves the map.
    for (const auto size : { juce::Point<int> (80, 740), juce::Point<int> (1184, 120), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
} // namespace kinetara::test
