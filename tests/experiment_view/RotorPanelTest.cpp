/*
 * Feeds pointer presses and stepped models to a view of the rotor room, then checks the
 * parameters, posted commands, drag state and trail memory that result. The fixture releases one
 * rotor and shows it, and tests that need another model alter a copy of it. Handle positions come
 * from the panel's own functions, worked out from the same area and state that the view shows.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/RotorPanel.h"

namespace kinetara::test
{
class RotorPanelTest : public ViewTest
{
protected:
    RotorPanelTest()
    {
        // The release comes before show, so the view's first model already holds a released rotor
        // and the trail starts with its sample.
        RotorRoom::release (released.section<RotorRoom>().state, released.section<RotorRoom>().parameters, 0);
        show (released);
    }

    juce::Rectangle<float> area() const { return rotor_panel::sceneArea (view->getLocalBounds().toFloat()); }
    const RotorRoom::State& state() const { return released.section<RotorRoom>().state; }
    const rotor_panel::Memory& memory() { return view->panelMemory<rotor_panel::Memory>(); }

    LabModel released = []
    {
        LabModel m;
        m.room = RotorRoom::index;
        return m;
    }();
};

// Every gate angle of the drag's grid is found again from its own handle.
TEST_F (RotorPanelTest, GateHandlesMapBackToTheirAngles)
{
    // The current angle passed in is 90, which is none of these five, so an exact match has to
    // come from the grid and not from the current angle.
    for (const float a : { -180.0f, -92.0f, 0.0f, 46.0f, 178.0f })
        EXPECT_EQ (rotor_panel::nearestGate (area(), state(), 90.0f, rotor_panel::gateHandle (area(), state(), a)), a) << a;
    // The current angle wins a tie with the grid.
    EXPECT_EQ (rotor_panel::nearestGate (area(), state(), 33.3f, rotor_panel::gateHandle (area(), state(), 33.3f)), 33.3f);
}

TEST_F (RotorPanelTest, BodyDragAimsTheTiltAndItsReleaseReleasesTheRotor)
{
    // The offsets below are measured in this radius: 0.29 of the area's height, but at least 14
    // px.
    const float R = juce::jmax (0.29f * area().getHeight(), 14.0f);
    // Tilt grows with the drag's length up to 30 degrees at one radius, so half a radius gives 15
    // and three radii still give 30. Heading runs counter-clockwise from screen right, with screen
    // y pointing down: an upward drag is 90, down and left is -135.
    const struct
    {
        const char* what;
        juce::Point<float> offset;
        float tilt, heading;
    } cases[] {
        { "three radii to the right: the tilt's end", { 3.0f * R, 0.0f }, 30.0f, 0.0f },
        { "half a radius upwards", { 0.0f, -0.5f * R }, 15.0f, 90.0f },
        { "a radius down and left", { -R / std::sqrt (2.0f), R / std::sqrt (2.0f) }, 30.0f, -135.0f },
    };
    // The press lies well off the centre, so the expected values hold only if the aim is taken
    // from the drag's offset and not from the pointer's place in the area.
    const auto from = area().getCentre() + juce::Point<float> (-0.3f * area().getWidth(), 0.3f * area().getHeight());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (from, left()));
        ASSERT_EQ (view->dragState().dragId, rotor_panel::bodyDrag);
        view->mouseDrag (press (from + c.offset, left()));
        // The stored throw is cut to one radius, which the first case exceeds threefold; 1e-3
        // allows for rounding.
        EXPECT_LE (view->dragState().throwNow.getDistanceFromOrigin(), R + 1e-3f);
        view->mouseUp (press (from + c.offset, left()));
        EXPECT_NEAR (plain ("rotorTilt"), c.tilt, 0.01f);
        EXPECT_NEAR (plain ("rotorHeading"), c.heading, 0.1f);
        // One command for the whole gesture: dragging sets tilt and heading, and the release of
        // the button adds the single post.
        ASSERT_EQ (link.posted.size(), 1u);
        EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (link.posted[0].code, 0);
    }
}

TEST_F (RotorPanelTest, TheGateHandleTakesAPressOnlyWhileShown)
{
    const auto handle = rotor_panel::gateHandle (area(), state(), 90.0);
    // 9 px along both axes is about 12.7 px from the handle, and that still grabs it.
    view->mouseDown (press (handle + juce::Point<float> (9.0f, 9.0f), left()));
    EXPECT_EQ (view->dragState().dragId, rotor_panel::gateDrag);
    view->mouseDrag (press (rotor_panel::gateHandle (area(), state(), -40.0), left()));
    view->mouseUp (press (rotor_panel::gateHandle (area(), state(), -40.0), left()));
    EXPECT_NEAR (plain ("rotorGate"), -40.0f, 0.01f);
    // Unlike the body drag, turning the gate only sets its parameter and leaves the rotor running.
    EXPECT_TRUE (link.posted.empty());

    auto hidden = released;
    hidden.section<RotorRoom>().parameters.showGate = false;
    show (hidden);
    // The same handle position as before, so only showGate can make the difference.
    view->mouseDown (press (handle, left()));
    EXPECT_NE (view->dragState().dragId, rotor_panel::gateDrag);
    view->mouseUp (press (handle, left()));
}

// One sample per model step, emptied by a new release; a body at rest divides by 1e-4, not by 0.
TEST_F (RotorPanelTest, TheMomentumTrailFollowsTheSteps)
{
    auto model = released;
    auto& room = model.section<RotorRoom>();
    // This one sample comes from the show in the fixture's constructor.
    EXPECT_EQ (memory().trail.count, 1);
    for (int i = 0; i < 5; ++i)
    {
        RotorRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
        show (model);
    }
    // Showing the model again without a tick must add no sample: 1 from the start and 5 from the
    // loop make 6.
    show (model);
    EXPECT_EQ (memory().trail.count, 6);
    const auto& newest = memory().trail.newest();
    EXPECT_NEAR (std::sqrt (dot3 (newest, newest)), 1.0, 1e-9);

    room.parameters.spin = 0.12f;
    RotorRoom::release (room.state, room.parameters, 0);
    // Set after the release, so that the release cannot overwrite it. The length 1e-6 lies below
    // the floor of 1e-4, so the sample is 1e-6 / 1e-4 = 0.01 long instead of a unit vector.
    room.state.omega = { 1e-6, 0.0, 0.0 };
    show (model);
    EXPECT_EQ (memory().trail.count, 1);
    EXPECT_NEAR (memory().trail.newest()[0], 1e-2, 1e-12);
}
} // namespace kinetara::test
