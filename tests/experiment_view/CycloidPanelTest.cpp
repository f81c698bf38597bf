/*
 * Checks the cycloid panel at three levels: its text functions called directly, the transform that
 * fits the tracks into a rectangle, and a view driven by mouse events and repainted. The room's
 * heap and view are derived from its parameters, so a test that changes a parameter calls build
 * and then show before it presses or paints again. Drags are judged by the plain parameter values
 * they write, clicks by the commands collected in link, and redraws by comparing pixels with a
 * view opened fresh on the same model.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/CycloidPanel.h"

namespace kinetara::test
{
namespace
{
    using Room = CycloidRoom;

    // The order matters: display reads the heap that configure returns, so swapping the two would
    // derive the view from the heap of the previous parameters.
    void build (RoomSection<Room>& room)
    {
        room.heap = Room::configure (room.parameters);
        Room::display (room.parameters, room.state, room.heap, room.view);
    }
} // namespace

TEST (CycloidPanelTexts, StatusCardsAndNotes)
{
    // One state object runs through the three phases. At the end it is stopped again, and the
    // raceTime still at 0.2 is what turns READY into TRIAL COMPLETE.
    Room::State s;
    EXPECT_STREQ (cycloid_panel::statusText (s), "READY");
    s.running = true;
    s.raceTime = 0.2;
    EXPECT_STREQ (cycloid_panel::statusText (s), "DESCENT IN PROGRESS");
    s.running = false;
    EXPECT_STREQ (cycloid_panel::statusText (s), "TRIAL COMPLETE");

    EXPECT_EQ (cycloid_panel::finishText (1.23456), "1.235 s");
    EXPECT_EQ (cycloid_panel::finishText (0.0), "At low point");

    auto room = std::make_unique<RoomSection<Room>>();
    build (*room);
    const double fastest = room->view.beads[0].finishTime;
    const struct
    {
        int mode, bead;
        // The time the card is measured against, not necessarily the true minimum: the third case
        // passes one 0.4 ms below bead 1's own time. The plain difference would print as +0.000 s,
        // so the note calls the bead fastest instead.
        double fastest;
        juce::String note;
    } notes[] {
        { 0, 0, fastest, "Fastest of these tracks" },
        { 0, 1, fastest, "+" + juce::String (room->view.beads[1].finishTime - fastest, 3) + " s" },
        { 0, 1, room->view.beads[1].finishTime - 0.0004, "Fastest of these tracks" },   // ties within half a millisecond
        { 1, 1, fastest, "Release height " + juce::String (0.56 * 0.56 * 3.2, 2) + " m" },
    };
    for (const auto& n : notes)
    {
        // Only the mode changes here; the view keeps the finish times of the one build above. In
        // mode 1 the note gives a height instead of a time: 0.56 squared is 0.3136, times 3.2 is
        // 1.00352, shown as 1.00 m.
        room->parameters.mode = n.mode;
        EXPECT_EQ (cycloid_panel::cardNote (*room, n.bead, n.fastest), n.note);
    }
}

TEST (CycloidPanelGeometry, TheTransformFitsTheDeepCycloidAndNeverVanishes)
{
    const juce::Rectangle<float> bounds { 0, 0, 1184, 740 };
    const auto scene = cycloid_panel::sceneArea (bounds);
    auto room = std::make_unique<RoomSection<Room>>();
    room->parameters.span = 30.0f;   // a long, shallow run dips far below its finish
    room->parameters.height = 0.5f;
    build (*room);
    // Past an angle of pi a cycloid rises again, so its lowest point comes before the finish.
    // Otherwise the finish would be the lowest point and the check of the bottom would say nothing
    // about the dip.
    ASSERT_GT (room->view.angleSpan, std::numbers::pi);
    const auto t = cycloid_panel::transformOf (scene, *room);
    // At angle pi the cycloid x = r(a - sin a), y = r(1 - cos a) stands at (r pi, 2r), its deepest
    // point, with y growing downwards.
    const auto bottom = t.toScreen ({ room->view.radius * std::numbers::pi, 2.0 * room->view.radius });
    EXPECT_LE (bottom.y, scene.getBottom() - 25.0f + 0.01f);
    EXPECT_GE (t.toScreen ({ 0.0, 0.0 }).x, scene.getX() + 25.0f - 0.01f);

    // Two margins of 25 are more than the 10 pixels there are, so a scale fitted to the remainder
    // would be negative. It is held at 0.01 instead.
    const auto tiny = cycloid_panel::transformOf ({ 0, 0, 10, 10 }, *room);
    EXPECT_EQ (tiny.scale, 0.01f);
}

class CycloidPanelTest : public ViewTest
{
protected:
    std::unique_ptr<LabModel> model = std::make_unique<LabModel>();

    CycloidPanelTest() { showMode (0); }

    // The model is reused, so parameters set by an earlier call or by the test itself carry over;
    // only the mode is replaced.
    void showMode (int mode)
    {
        model->room = Room::index;
        auto& room = model->section<Room>();
        room.parameters.mode = mode;
        build (room);
        show (*model);
    }

    const RoomSection<Room>& room() const { return model->section<Room>(); }
    juce::Rectangle<float> scene() const { return cycloid_panel::sceneArea (view->getLocalBounds().toFloat()); }
    // Worked out from the model as it is at the call. A test that needs the mapping of a press
    // takes its copy before it changes the model.
    cycloid_panel::Transform transform() const { return cycloid_panel::transformOf (scene(), room()); }
};

TEST_F (CycloidPanelTest, RacePressesStartOrDragTheirHandle)
{
    const auto t = transform();
    const auto& p = room().parameters;
    // In the race the gate is a fraction of the span, measured to the right from the start. The
    // last case mirrors that distance to the left.
    const float gateX = t.origin.x + t.scale * p.gate * p.span;
    const struct
    {
        const char* what;
        juce::Point<float> at;
        std::int32_t dragId;
        std::vector<std::int32_t> posted;
    } cases[] {
        { "the start releases", t.origin + juce::Point<float> { 10.0f, 10.0f }, 0, { 56 } },
        { "the finish", t.toScreen ({ p.span, p.height }), cycloid_panel::finishDrag, {} },
        { "the curve handle", t.toScreen ({ (double) p.span * p.curveX, (double) p.height * p.curveY }), cycloid_panel::curveDrag, {} },
        { "the gate tag", { gateX + 10.0f, scene().getY() + 17.0f }, cycloid_panel::gateDrag, {} },
        { "the left of the strip: no mirrored gate in the race", { t.origin.x - (gateX - t.origin.x), scene().getY() + 17.0f }, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.at, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        view->mouseUp (press (c.at, left()));
        // Collected after the release, so a command posted by either the press or the release
        // counts, and a handle must post none at all.
        std::vector<std::int32_t> codes;
        for (const auto& command : link.posted)
            codes.push_back (command.code);
        EXPECT_EQ (codes, c.posted);
    }
}

// Both marks of the trough move the gate by |u|; a start marker follows the bowl point under the
// pointer; the transform of the press holds while the scene refits.
TEST_F (CycloidPanelTest, TroughDragsUseTheTransformOfThePress)
{
    showMode (1);
    const auto t = transform();
    const auto& p = room().parameters;
    // The trough's gate is a fraction of the bowl's half width, which is height times pi / 2. For
    // a height of 3.2 and a gate of 0.5 that is 0.5 x 3.2 x 1.571, about 2.51 to either side of
    // the middle.
    const float reach = p.gate * p.height * std::numbers::pi_v<float> / 2.0f;
    const float y = scene().getY() + 17.0f;

    view->mouseDown (press ({ t.origin.x - t.scale * reach, y }, left()));
    ASSERT_EQ (view->dragState().dragId, cycloid_panel::gateDrag);
    // The pointer stays left of the middle, yet the gate becomes +0.5: the side is dropped.
    view->mouseDrag (press ({ t.origin.x - t.scale * 0.5f * p.height * std::numbers::pi_v<float> / 2.0f, y }, left()));
    EXPECT_NEAR (plain ("cycloidGate"), 0.5f, 2e-3f);
    view->mouseUp (press ({ 0.0f, 0.0f }, left()));

    const auto marker = t.toScreen (Room::tautochronePoint (p, p.starts[1]));
    view->mouseDown (press (marker + juce::Point<float> { 3.0f, 0.0f }, left()));
    ASSERT_EQ (view->dragState().dragId, cycloid_panel::startDrag);
    // A refit between the press and the drag changes nothing of the mapping.
    model->section<Room>().parameters.height = 6.0f;
    build (model->section<Room>());
    show (*model);
    // p is a reference, so this bowl point is the one for the new height of 6, while t is still
    // the mapping of the press. Only x goes to the target and y stays at the old marker, so the
    // start has to follow from x alone.
    view->mouseDrag (press ({ t.toScreen (Room::tautochronePoint (p, -0.4)).x, marker.y }, left()));
    EXPECT_NEAR (plain ("cycloidStartB"), -0.4f, 2e-3f);
    view->mouseUp (press ({ 0.0f, 0.0f }, left()));
}

// Another room's model arriving mid-drag ends it; a late drag event writes nothing.
TEST_F (CycloidPanelTest, ADragEndsWithTheRoom)
{
    const auto t = transform();
    const auto& p = room().parameters;
    view->mouseDown (press (t.toScreen ({ p.span, p.height }), left()));
    ASSERT_EQ (view->dragState().dragId, cycloid_panel::finishDrag);
    const auto other = std::make_unique<LabModel>();
    other->room = 37;
    show (*other);
    EXPECT_TRUE (view->dragState().idle());
    // Read after the room has changed, so the comparison covers the late drag event alone.
    const float span = plain ("cycloidSpan");
    view->mouseDrag (press (t.origin, left()));
    EXPECT_EQ (plain ("cycloidSpan"), span);
}

// The subtitle, the cards' names and the hint are kept in the frame's picture: switching between
// the race and the trough shows the new mode's texts, as a view opened on it does.
TEST_F (CycloidPanelTest, SwitchingTheModeRedrawsItsTexts)
{
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    const auto whole = view->getLocalBounds();
    const juce::Rectangle<int> subtitle { 0, 38, panelWidth, 22 }, hint { 0, panelHeight - 21, panelWidth / 2, 15 };
    for (const int mode : { 1, 0 })
    {
        // Showing the other mode first puts its texts into the kept picture, which the switch then
        // has to replace.
        showMode (1 - mode);
        const auto before = paintView (*view, now);
        showMode (mode);
        const auto after = paintView (*view, now);
        EXPECT_GT (differingPixels (before, after, subtitle), 200) << "mode " << mode;
        EXPECT_GT (differingPixels (before, after, hint), 200) << "mode " << mode;

        EXPECT_EQ (differingPixels (after, paintedFresh (*model), whole), 0) << "mode " << mode;
    }
}

// The grid and the tracks are kept as a picture: after the custom curve's handle moves, the
// scene shows the new curve as a view opened on it does.
TEST_F (CycloidPanelTest, MovingTheCustomCurveRedrawsTheTracks)
{
    const auto before = paintView (*view, now);
    auto& p = model->section<Room>().parameters;
    // The limits keep the moved handle in range: 0.5 becomes 0.7, but 0.9 would stop at 0.98.
    p.curveX = juce::jlimit (0.02f, 0.98f, p.curveX + 0.2f);
    p.curveY = juce::jlimit (0.12f, 2.5f, p.curveY + 0.3f);
    build (model->section<Room>());
    show (*model);
    const auto after = paintView (*view, now);

    const auto opened = paintedFresh (*model);
    EXPECT_GT (differingPixels (before, after), 500);
    EXPECT_EQ (differingPixels (after, opened), 0);
}
} // namespace kinetara::test
