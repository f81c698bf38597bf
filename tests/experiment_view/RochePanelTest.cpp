/*
 * Checks the Roche room's panel: its status and colour rules as plain functions, then the moon
 * dial, the gate strip, clicks on grains, the sample history and the kept grid through a view. The
 * fixture builds a real heap with the room's own configure, restart and display, and turns grain
 * coordinates into pixels with the panel's own transform. Drags write host parameters; clicks on
 * grains post commands to link.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/RochePanel.h"

namespace kinetara::test
{
using Room = RocheRoom;

TEST (RochePanelTexts, StatusAndGrainColoursFollowTheAggregate)
{
    // An intact aggregate has all 61 grains in its largest cluster, so losing one already reads as
    // fragments.
    const struct
    {
        int largest;
        const char* status;
    } statuses[] { { 61, "INTACT AGGREGATE" }, { 60, "FRAGMENTS IN ORBIT" }, { 1, "FRAGMENTS IN ORBIT" }, { 0, "AGGREGATE CAPTURED" } };
    for (const auto& c : statuses)
    {
        Room::ClusterReport report;
        report.largest = c.largest;
        EXPECT_EQ (roche_panel::statusText (report), juce::String (c.status)) << c.largest;
    }

    // The inner gate colours a grain for good; only the outer one gives the far colour.
    const struct
    {
        std::int32_t flags;
        int family;
    } families[] { { 0, 0 }, { Room::nearGate, 1 }, { Room::nearGate | Room::farGate, 1 }, { Room::farGate, 2 } };
    for (const auto& c : families)
        EXPECT_EQ (roche_panel::family (c.flags), c.family) << c.flags;
}

class RochePanelTest : public ViewTest
{
protected:
    // The order matters: configure sets the orbit inside the parameters handed to the later calls,
    // restart sets up the heap, and display then fills in the view values, such as coreX, that
    // screenOf needs.
    RochePanelTest()
    {
        model.room = Room::index;
        auto& room = model.section<Room>();
        room.parameters.orbit = Room::configure (room.parameters);
        Room::restart (room.heap, room.parameters);
        Room::display (room.parameters, room.state, room.heap, room.view);
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    roche_panel::Transform transform() const { return roche_panel::transform (bounds(), model.section<Room>().parameters); }
    // Grains are placed relative to the core, so the core sits at t.centre and a grain at gx =
    // coreX + 1 lies t.scale pixels to its right.
    juce::Point<float> screenOf (float gx, float gy) const
    {
        const auto t = transform();
        const auto& r = model.section<Room>().view;
        return { t.centre.x + t.scale * (gx - r.coreX), t.centre.y + t.scale * (gy - r.coreY) };
    }

    LabModel model;
};

TEST_F (RochePanelTest, MoonOnTheDialDragsTheOrbitDistance)
{
    const auto& p = model.section<Room>().parameters;
    const auto handle = roche_panel::moonHandle (bounds(), p, model.section<Room>().heap.phase);
    view->mouseDown (press (handle + juce::Point<float> (9.0f, -9.0f), left()));
    EXPECT_EQ (view->dragState().dragId, roche_panel::moonDrag);

    // Along the phase-0 direction (to the right of the dial's centre) at 3.5 primary radii, then far out.
    const auto dial = roche_panel::dialArea (bounds());
    // Rebuilds the dial's scale: half the shorter side, less margins, stands for 5.3 primary
    // radii, so the upper limit of 5 still fits.
    const float w = dial.getWidth() - 18.0f, h = dial.getHeight() - 30.0f, unit = std::min (w, h) / 2.0f / 5.3f;
    const juce::Point<float> centre { dial.getX() + 9.0f + w / 2.0f, dial.getY() + 15.0f + h / 2.0f };
    EXPECT_NEAR (handle.x, centre.x + 2.18f * unit, 1e-3f);   // phase 0 points right
    // Straight down, a quarter turn away from the moon: only the distance from the centre counts,
    // so 3.5 units still read 3.5.
    view->mouseDrag (press (centre + juce::Point<float> (0.0f, 3.5f * unit), left()));
    EXPECT_NEAR (plain ("rocheDistance"), 3.5f, 2e-3f);
    view->mouseDrag (press (centre + juce::Point<float> (-40.0f * unit, 0.0f), left()));
    EXPECT_NEAR (plain ("rocheDistance"), 5.0f, 1e-6f);
    view->mouseUp (press (centre, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());
}

TEST_F (RochePanelTest, GateDragKeepsThePressTransformAndClamps)
{
    const auto& p = model.section<Room>().parameters;
    const auto t = transform();
    const float G = (float) Room::gateDistance (p);
    const float stripY = roche_panel::sceneArea (bounds()).getY() + 17.0f;
    // The inner gate's mark, 12 px off: |u| is what counts, so either side drags the gate.
    view->mouseDown (press ({ t.centre.x - t.scale * G + 12.0f, stripY }, left()));
    ASSERT_EQ (view->dragState().dragId, roche_panel::gateDrag);
    const struct
    {
        // The pointer's place in Hill radii from the centre and the gate it must give: the sign is
        // dropped (-1.5 gives 1.5) and the result is held between 0.38 and 2.55.
        float hillMultiples, gate;
    } cases[] { { 2.0f, 2.0f }, { -1.5f, 1.5f }, { 0.1f, 0.38f }, { 9.0f, 2.55f } };
    for (const auto& c : cases)
    {
        // t was taken before the press and serves each drag. Being 50 px below the strip changes
        // nothing, as only x counts once the gate is held.
        view->mouseDrag (press ({ t.centre.x + t.scale * c.hillMultiples * p.orbit.hillRadius, stripY + 50.0f }, left()));
        EXPECT_NEAR (plain ("rocheGate"), c.gate, 2e-3f) << c.hillMultiples;
    }
    view->mouseUp (press ({}, left()));

    // Off the strip nothing is dragged.
    view->mouseDown (press ({ t.centre.x - t.scale * G, stripY + 30.0f }, left()));
    EXPECT_NE (view->dragState().dragId, roche_panel::gateDrag);
    view->mouseUp (press ({}, left()));
}

TEST_F (RochePanelTest, ClicksOnGrainsDisturbTheirSector)
{
    auto& heap = model.section<Room>().heap;
    const auto onGrain = screenOf (heap.grains[5].x, heap.grains[5].y);
    const auto t = transform();

    const struct
    {
        juce::ModifierKeys button;
        int code;
    } cases[] { { left(), 62 }, { right(), 63 } };
    for (const auto& c : cases)
    {
        link.posted.clear();
        view->mouseDown (press (onGrain, c.button));
        view->mouseUp (press (onGrain, c.button));
        ASSERT_EQ (link.posted.size(), 1u);
        EXPECT_EQ (link.posted[0].code, c.code);
        // The command carries the point relative to the core in grain units: a grain at x = 0.8
        // with the core at 0.1 would send 0.7.
        EXPECT_NEAR (link.posted[0].x, (onGrain.x - t.centre.x) / t.scale, 1e-4f);
        EXPECT_NEAR (link.posted[0].y, (onGrain.y - t.centre.y) / t.scale, 1e-4f);
    }

    // Away from every grain, nothing; a captured grain is never hit.
    link.posted.clear();
    const auto away = screenOf (1.6f, 1.2f);
    view->mouseDown (press (away, left()));
    view->mouseUp (press (away, left()));
    EXPECT_TRUE (link.posted.empty());

    const auto lone = screenOf (1.6f, 1.2f);
    // Moves the last grain to the empty spot just clicked. display is not run again, so the core
    // stays put and lone still marks the grain.
    heap.grains[60].x = 1.6f;
    heap.grains[60].y = 1.2f;
    heap.grains[60].removed = 1;
    show (model);
    view->mouseDown (press (lone, left()));
    view->mouseUp (press (lone, left()));
    EXPECT_TRUE (link.posted.empty());
    // Only the flag changes, so the hit that follows shows that the earlier miss came from it.
    heap.grains[60].removed = 0;
    show (model);
    view->mouseDown (press (lone, left()));
    view->mouseUp (press (lone, left()));
    EXPECT_EQ (link.posted.size(), 1u);
}

// A view squeezed to nothing has a dial without area: its drag writes nothing.
TEST_F (RochePanelTest, DialWithoutAreaWritesNothing)
{
    view->setBounds (0, 0, 60, 60);
    show (model);
    const auto b = view->getLocalBounds().toFloat();
    // The margins use up the whole dial at this size; a negative value, which no real distance
    // has, reports that.
    EXPECT_LT (roche_panel::dialDistance (b, { 30.0f, 30.0f }), 0.0);
}

TEST_F (RochePanelTest, HistoryClearsOnANewRunAndOnReturningToTheRoom)
{
    auto& room = model.section<Room>();
    for (int frame = 0; frame < 40; ++frame)
    {
        Room::tick (room.heap, room.parameters, room.parameters.orbit, 0);
        Room::display (room.parameters, room.state, room.heap, room.view);
        show (model);
    }
    // The same clock twice is one sample: the start and 40 steps.
    show (model);
    // Fetched once and read to the end of the test, so the clearing below has to empty this same
    // object, not put a new one in its place.
    const auto* memory = view->findPanelMemory<roche_panel::Memory>();
    ASSERT_NE (memory, nullptr);
    EXPECT_EQ (memory->history.count, 41);
    EXPECT_EQ (memory->grainFrames.count, 28);

    LabModel other;
    other.room = OilRoom::index;
    show (other);
    show (model);
    // The clock has not moved since the last sample, yet the history starts again with the one
    // sample of this show.
    EXPECT_EQ (memory->history.count, 1);

    Room::tick (room.heap, room.parameters, room.parameters.orbit, 0);
    show (model);
    EXPECT_EQ (memory->history.count, 2);
    Room::restart (room.heap, room.parameters);
    show (model);
    EXPECT_EQ (memory->history.count, 1);
    EXPECT_EQ (memory->grainFrames.count, 1);
}

// The grid is kept with the frame's picture; after a zoom its lines stand where the new zoom puts
// them: a line's pixel brighter than those two to either side, near the foot of the scene.
TEST_F (RochePanelTest, AZoomRespacesTheKeptGrid)
{
    const auto gridAt = [&] (const juce::Image& image, float spacing)
    {
        const auto scene = roche_panel::sceneArea (bounds());
        const int row = (int) (scene.getBottom() - 14.0f);
        // Uses the current model's zoom, so the model must match the image when this is called.
        const float gates = (float) Room::gateDistance (model.section<Room>().parameters) * transform().scale;
        // k = 0 is left out: the centre stays put at any spacing and would tell nothing.
        for (const int k : { -2, -1, 1, 2 })
        {
            const float at = scene.getCentreX() + (float) k * spacing;
            if (std::abs (std::abs (at - scene.getCentreX()) - gates) < 8.0f)
                continue;   // a gate's band
            const int x = (int) std::floor (at);
            const auto level = [&] (int column) { return image.getPixelAt (column, row).getBrightness(); };
            if (! (level (x) > level (x - 3) + 0.01f && level (x) > level (x + 3) + 0.01f))
                return false;
        }
        return true;
    };
    // Lines stand half a grain unit apart but at least 21 px: a scale of 60 gives 30 px, a scale
    // of 30 gives 21.
    const float unzoomed = juce::jmax (21.0f, transform().scale / 2.0f);
    EXPECT_TRUE (gridAt (paintView (*view, now), unzoomed));

    model.section<Room>().parameters.zoom = 1.6f;
    show (model);
    const float zoomed = juce::jmax (21.0f, transform().scale / 2.0f);
    // Were both zooms held at 21 px, the last check could not tell a stale grid from a fresh one.
    ASSERT_GT (std::abs (zoomed - unzoomed), 6.0f);
    const auto image = paintView (*view, now);
    EXPECT_TRUE (gridAt (image, zoomed));
    EXPECT_FALSE (gridAt (image, unzoomed));
}
} // namespace kinetara::test
