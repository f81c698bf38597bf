/*
 * Checks the magnet room's panel at two levels. The readout card is built straight from a room
 * section: a pair is launched, the room is ticked 360 times a second and the card's strings are
 * read at three moments. The launch gesture goes through a real view: the fixture shows a model,
 * turns detector metres into view points, sends mouse events and then inspects the drag state and
 * the commands collected in link.posted. A finished launch must leave the drag idle.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/MagnetPanel.h"

#include <cmath>

namespace kinetara::test
{
TEST (MagnetPanelCard, DescribesTheNewestTrack)
{
    RoomSection<MagnetRoom> room;
    {
        const auto rows = magnet_panel::trackerReadouts (room);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (rows[(size_t) i].value, "-") << rows[(size_t) i].caption;
        EXPECT_EQ (rows[5].value, "Awaiting injection");
        EXPECT_EQ (rows[0].colour, ExperimentColours::caption);
    }

    // A pair from the centre: the card shows the positron, the second of the two.
    room.parameters.species = 4;
    MagnetRoom::launchParticle (room.state, room.parameters, 0.0f, 0.0f, 0.0, 60, 1.0f);
    const struct
    {
        double seconds;
        const char* radius;
        const char* hits;
        const char* status;
    } stages[] {
        { 0.0, "-", "0", "Tracking" },
        { 0.85, "0.648 m", "3", "Tracking" },
        { 3.0, "0.648 m", "3", "Exited detector" },   // the exit crossing is no tracking hit
    };
    // The clock runs on across the stages: the first reads the card before any tick, the second
    // after about 0.85 * 360 = 306 ticks, and the third continues the same track.
    double ran = 0.0;
    for (const auto& stage : stages)
    {
        for (; ran < stage.seconds; ran += 1.0 / 360.0)
            MagnetRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 60);
        const auto rows = magnet_panel::trackerReadouts (room);
        EXPECT_EQ (rows[0].value, "Positron");
        EXPECT_EQ (rows[1].value, "68.0 MeV/c");
        EXPECT_EQ (rows[2].value, stage.radius) << stage.seconds;
        // Row 3 fills in together with the radius in row 2; while there is no radius, both show a
        // dash.
        EXPECT_EQ (rows[3].value, juce::String (stage.radius) == "-" ? "-" : "68.0 MeV/c") << stage.seconds;
        EXPECT_EQ (rows[4].value, stage.hits) << stage.seconds;
        EXPECT_EQ (rows[5].value, stage.status) << stage.seconds;
    }
}

class MagnetPanelTest : public ViewTest
{
protected:
    LabModel model;
    juce::Rectangle<float> detector;

    MagnetPanelTest()
    {
        model.room = MagnetRoom::index;
        model.section<MagnetRoom>().parameters.heading = 30.0f;
        show (model);
        detector = magnet_panel::detectorArea (view->getLocalBounds().toFloat());
    }

    // The view point at detector metres (x, y).
    juce::Point<float> at (float x, float y) const
    {
        // The detector's width covers 1.56 m and y is not flipped, so positive y runs down the
        // view: aiming from (-0.3, 0) to (-0.3, -0.4) gives a heading of -90.
        return detector.getCentre() + juce::Point<float> (x, y) * (detector.getWidth() / 1.56f);
    }
};

TEST_F (MagnetPanelTest, PressAimAndReleaseLaunch)
{
    const struct
    {
        juce::Point<float> from, to;
        float headingDegrees;   // of the posted unit heading
    } cases[] {
        { { 0.1f, 0.2f }, { 0.1f, 0.2f }, 30.0f },    // a click goes along the heading setting
        { { -0.3f, 0.0f }, { -0.3f, -0.4f }, -90.0f },
        { { 0.0f, 0.0f }, { 0.5f, 0.5f }, 45.0f },
    };
    for (const auto& c : cases)
    {
        link.posted.clear();
        view->mouseDown (press (at (c.from.x, c.from.y), left()));
        EXPECT_EQ (view->dragState().dragId, magnet_panel::launchDrag);
        EXPECT_TRUE (view->dragState().heldParameters[0] == nullptr);
        // A click sends no drag event, so the release has no direction of its own and the 30
        // degrees set in the constructor apply.
        if (c.to != c.from)
            view->mouseDrag (press (at (c.to.x, c.to.y), left()));
        view->mouseUp (press (at (c.to.x, c.to.y), left()));
        EXPECT_TRUE (view->dragState().idle());

        ASSERT_EQ (link.posted.size(), 1u);
        const auto& posted = link.posted.front();
        EXPECT_EQ (posted.type, UiCommandType::roomLaunch);
        EXPECT_NEAR (posted.x, c.from.x, 1e-4);
        EXPECT_NEAR (posted.y, c.from.y, 1e-4);
        EXPECT_NEAR (std::hypot (posted.x2, posted.y2), 1.0, 1e-5);
        EXPECT_NEAR (std::atan2 (posted.y2, posted.x2) * 180.0 / juce::MathConstants<double>::pi, c.headingDegrees, 1e-3);
    }

    // At 0.79 m the press is outside the detector: nothing starts.
    link.posted.clear();
    // Half of 1.56 m is 0.78 m, so this point misses the edge by 0.01 m.
    view->mouseDown (press (at (0.0f, -0.79f), left()));
    view->mouseUp (press (at (0.0f, -0.79f), left()));
    EXPECT_TRUE (link.posted.empty());
}
} // namespace kinetara::test
