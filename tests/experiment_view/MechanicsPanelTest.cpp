/*
 * Drives the mechanics panel with mouse events and checks what comes out: bodies that are pulled
 * post room commands, while tabs, strings, counts, detectors and the sensor write parameters.
 * mechanicsModel builds a section with its display geometry, the fixture shows it, and presses are
 * aimed at points taken from that geometry. Nothing feeds changed parameters back into the shown
 * model, so a test that needs the new state has to show a new model itself. Further tests call the
 * panel's pure functions, run the view against a real command queue, and compare painted pictures.
 */
#include "core/CommandFifo.h"
#include "experiment_view/panels/MechanicsPanel.h"
#include "parameters/ParameterIds.h"
#include "ViewFixture.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    using Room = MechanicsRoom;

    // Room 2's section as the model builder fills it, for a mechanism.
    LabModel mechanicsModel (int mechanism, int harpLinks = 2)
    {
        LabModel model;
        model.room = Room::index;
        auto& room = model.section<Room>();
        room.parameters.mechanism = mechanism;
        // A mechanism below 3 is also its own style; any other gets style 0, and the coupled pair
        // is selected through coupledMode.
        room.parameters.style = mechanism < 3 ? mechanism : 0;
        room.parameters.coupledMode = mechanism == Room::coupled ? 1 : 0;
        room.parameters.harpLinks = harpLinks;
        // The one angles field serves two mechanisms, so it has to be filled from the set that
        // belongs to the mechanism being shown.
        room.parameters.angles = mechanism == Room::harp ? room.parameters.harpStrings : room.parameters.keyArcs;
        // The start has to come before display, which derives the bob positions from the state.
        if (mechanism == Room::coupled)
            Room::startCoupled (room.state);
        // Runs last because the view holds positions derived from everything set above; the tests
        // aim their presses at these points.
        Room::display (room.parameters, room.state, room.view);
        return model;
    }

    int roomCommands (const std::vector<UiCommand>& posted, int code)
    {
        // Both type and code must match, so counting releases (code 2) is not disturbed by the
        // moves posted during the same drag.
        return (int) std::count_if (posted.begin(), posted.end(), [code] (const UiCommand& c) {
            return c.type == UiCommandType::roomCommand && c.code == code;
        });
    }
} // namespace

class MechanicsPanelTest : public ViewTest
{
protected:
    LabModel shown;

    void showMechanism (int mechanism, int harpLinks = 2)
    {
        // Keeps the model that is on screen, since display() reads its geometry from here and the
        // presses must match what the view shows.
        shown = mechanicsModel (mechanism, harpLinks);
        show (shown);
    }

    // Goes through the view's own mapping, so a press lands where the panel puts the part.
    juce::Point<float> at (RoomPoint p) const { return view->modelToScreen ({ (float) p.x, (float) p.y }); }
    const Room::SharedView& display() const { return shown.section<Room>().view; }

    void pressAt (juce::Point<float> p, juce::ModifierKeys mods = left(), int clicks = 1) { view->mouseDown (press (p, mods, clicks)); }
    void dragTo (juce::Point<float> p) { view->mouseDrag (press (p, left())); }
    void letGo() { view->mouseUp (press ({}, left())); }
};

TEST_F (MechanicsPanelTest, BodiesFollowByCommandsAndEndWithOneRelease)
{
    struct Case { int mechanism; int links; RoomPoint target; int grab; int code; };
    showMechanism (Room::coupled);
    // Each target comes from a second model built with the same arguments as the one shown later,
    // so the positions agree. For the harp the link count therefore stands twice in its row and
    // both must be 3. grab is the expected grabKind and code the expected command; they are not
    // always equal, as 19 and 12 show.
    const Case cases[] {
        { Room::coupled, 2, mechanicsModel (Room::coupled).section<Room>().view.bobs[0], 3, 3 },
        { Room::coupled, 2, mechanicsModel (Room::coupled).section<Room>().view.bobs[1], 4, 4 },
        { Room::pendulumKeys, 2, mechanicsModel (Room::pendulumKeys).section<Room>().view.bobs[2], 5, 5 },
        { Room::harp, 3, mechanicsModel (Room::harp, 3).section<Room>().view.harpChain[3], 19, 12 },
        { Room::trammel, 2, mechanicsModel (Room::trammel).section<Room>().view.sliderB, 9, 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.grab);
        showMechanism (c.mechanism, c.links);
        link.posted.clear();
        pressAt (at (c.target));
        EXPECT_EQ (view->dragState().grabKind, c.grab);
        ASSERT_EQ (roomCommands (link.posted, c.code), 1);   // the body jumps to the pointer at once
        dragTo (at (c.target) + juce::Point { 12.0f, 5.0f });
        EXPECT_EQ (roomCommands (link.posted, c.code), 2);
        // A reference into the posted vector: it has to be read before letGo appends the release,
        // which may move the elements.
        const auto& last = link.posted.back();
        // Commands carry model coordinates, not pixels.
        EXPECT_NEAR (last.x, view->screenToModel (at (c.target) + juce::Point { 12.0f, 5.0f }).x, 1e-5f);
        letGo();
        EXPECT_EQ (roomCommands (link.posted, 2), 1);
        EXPECT_TRUE (view->dragState().idle());
    }
}

TEST_F (MechanicsPanelTest, ChangingMechanismOrRoomMidDragReleasesTheBodyOnce)
{
    showMechanism (Room::pendulumKeys);
    pressAt (at (display().bobs[0]));
    ASSERT_EQ (view->dragState().grabKind, 3);
    link.posted.clear();
    // The update itself has to end the drag, because the held pendulum is gone from the new
    // mechanism.
    show (mechanicsModel (Room::harp));
    EXPECT_EQ (roomCommands (link.posted, 2), 1);
    EXPECT_TRUE (view->dragState().idle());
    // The real mouse release arrives later and must not post a second one, so the count stays at
    // 1.
    letGo();
    EXPECT_EQ (roomCommands (link.posted, 2), 1);

    showMechanism (Room::coupled);
    pressAt (at (display().bobs[1]));
    // The press has already posted a move; clearing leaves just what the change of room causes.
    link.posted.clear();
    LabModel other;
    other.room = LorenzRoom::index;
    show (other);
    EXPECT_EQ (roomCommands (link.posted, 2), 1);

    // A parameter drag ends without a release command.
    showMechanism (Room::pendulumKeys);
    pressAt (at (display().keyPoints[1]));
    // The grab kinds of the key arcs follow one another by pendulum, so pendulum 1 is keyArcGrab +
    // 1.
    ASSERT_EQ (view->dragState().grabKind, mechanics_panel::keyArcGrab + 1);
    link.posted.clear();
    letGo();
    EXPECT_EQ (roomCommands (link.posted, 2), 0);
}

TEST_F (MechanicsPanelTest, KeyTabsAndStringsSnapToKeys)
{
    showMechanism (Room::pendulumKeys);
    pressAt (at (display().keyPoints[0]));
    ASSERT_EQ (view->dragState().grabKind, mechanics_panel::keyArcGrab);
    // Anywhere over key 66 puts pendulum 0's release point over its centre.
    const float x66 = (float) Room::keyCentre (66) + 0.1f;
    dragTo (view->modelToScreen ({ x66, 2.7f }));
    const float arc = plain ("keyArca");
    // Rebuilds the release point from the stored arc, using 1.55 times the pendulum's length. The
    // pointer was 0.1 off the key's centre, so the tolerance of 0.002 passes only if the arc
    // snapped to the key and did not just follow the pointer.
    const auto releasePoint = Room::pendulumEnd (Room::keyPivot (0), 1.55 * Room::pendulumLength (shown.section<Room>().parameters, 0), arc);
    EXPECT_NEAR (releasePoint.x, Room::keyCentre (66), 2e-3);
    // Past the keyboard the arc clamps inside its range.
    dragTo (view->modelToScreen ({ 100.0f, 2.7f }));
    EXPECT_LE (std::abs (plain ("keyArca")), 1.45f);
    letGo();

    showMechanism (Room::harp);
    pressAt (at (display().stringFeet[2]));
    ASSERT_EQ (view->dragState().grabKind, mechanics_panel::stringGrab);
    dragTo (view->modelToScreen ({ (float) Room::keyCentre (75) - 0.1f, 2.5f }));
    // The parameter holds the key centre divided by 2.1. Following the pointer without snapping
    // would be off by 0.1 / 2.1, about 0.048, far beyond the tolerance.
    EXPECT_NEAR (plain ("harpStringC"), Room::keyCentre (75) / 2.1, 1e-3);
    letGo();
}

TEST_F (MechanicsPanelTest, CountsOfPendulumsAndLinksByClicks)
{
    showMechanism (Room::pendulumKeys);
    // Lowers the parameter to 3 while the shown model keeps its four pendulums. The double-click
    // below must therefore go by the shown model: going by the parameter it would give 4.
    pressAt (at (display().bobs[3]), right());
    EXPECT_EQ (plain ("pendulumCount"), 3.0f);
    pressAt (at (display().bobs[3]), left(), 2);   // the model still shows four: no fifth
    EXPECT_EQ (plain ("pendulumCount"), 3.0f);
    // With three pendulums on screen there is room for another, so the same double-click now adds
    // one.
    auto three = mechanicsModel (Room::pendulumKeys);
    three.section<Room>().parameters.pendulumCount = 3;
    show (three);
    pressAt (view->modelToScreen ({ 0.0f, 0.0f }), left(), 2);
    EXPECT_EQ (plain ("pendulumCount"), 4.0f);

    showMechanism (Room::harp, 2);
    // The index follows the link count: harpChain[2] with two links, harpChain[3] with three.
    pressAt (at (display().harpChain[2]), left(), 2);
    EXPECT_EQ (plain ("harpLinks"), 3.0f);
    // Shown again with three links, because the click above changed the parameter but not the
    // model on screen.
    showMechanism (Room::harp, 3);
    pressAt (at (display().harpChain[3]), right());
    EXPECT_EQ (plain ("harpLinks"), 2.0f);
    EXPECT_TRUE (view->dragState().idle());
}

TEST_F (MechanicsPanelTest, TrammelDetectorsAreAddedMovedTunedAndRemoved)
{
    showMechanism (Room::trammel);
    const auto& p = shown.section<Room>().parameters;
    // Double-click next to step 4 of the ellipse adds it.
    pressAt (at (Room::trammelPoint (p, 4 / 16.0, 0)) + juce::Point { 3.0f, 0.0f }, left(), 2);
    // Each detector is one bit of its track's mask, at the position of its step: step 4 of 16
    // gives 16.
    EXPECT_EQ ((int) plain ("trammelSensorsA"), 1 << 4);

    auto withDetectors = mechanicsModel (Room::trammel);
    // The same two detectors go into the model, which decides what can be hit, and further down
    // into the parameter, which the drag rewrites. Setting just one of them would leave the two
    // out of step.
    withDetectors.section<Room>().parameters.detectorMasks[0] = (1 << 4) | (1 << 6);
    view->setBounds (0, 0, panelWidth, panelHeight);
    shown = withDetectors;
    show (shown);
    const auto noteId = trammelNoteId (0, 4);
    // Parameters take normalised values, so plain numbers pass through convertTo0to1 first.
    link.findParameter (noteId)->setValueNotifyingHost (link.findParameter (noteId)->convertTo0to1 (70.0f));
    link.findParameter ("trammelSensorsA")->setValueNotifyingHost (link.findParameter ("trammelSensorsA")->convertTo0to1 ((float) ((1 << 4) | (1 << 6))));

    // Held and dragged onto the occupied step 6: refused; onto step 5: moved with its note.
    pressAt (at (Room::trammelPoint (p, 4 / 16.0, 0)));
    ASSERT_EQ (view->dragState().heldArm, 0);
    // Two detectors on one step would merge into a single bit and one would be lost, so the mask
    // has to stay as it was. The detector remains held, and the next drag step can still move it.
    dragTo (at (Room::trammelPoint (p, 6 / 16.0, 0)));
    EXPECT_EQ ((int) plain ("trammelSensorsA"), (1 << 4) | (1 << 6));
    dragTo (at (Room::trammelPoint (p, 5 / 16.0, 0)));
    EXPECT_EQ ((int) plain ("trammelSensorsA"), (1 << 5) | (1 << 6));
    // Notes belong to steps, not to detectors, so a move has to carry the 70 to step 5 and put
    // step 4 back to -1, the automatic value.
    EXPECT_EQ (plain (trammelNoteId (0, 5).toRawUTF8()), 70.0f);
    EXPECT_EQ (plain (noteId.toRawUTF8()), -1.0f);
    letGo();

    // The wheel tunes the nearest detector: an automatic one from its automatic note.
    juce::MouseWheelDetails up {};
    up.deltaY = 0.5f;
    const auto step6 = at (Room::trammelPoint (p, 6 / 16.0, 0));
    view->mouseWheelMove (press (step6, {}), up);
    // The automatic note of step 6 on track 0 is 57 + 6 = 63, and one wheel step makes it 64.
    EXPECT_EQ (plain (trammelNoteId (0, 6).toRawUTF8()), (float) (57 + 6 + 1));
    view->mouseWheelMove (press (step6, juce::ModifierKeys::shiftModifier), up);
    // Shift moves by 12, from 64 to 76. The model was not shown again in between, so the step must
    // start from the parameter just stored; starting from the automatic note would give 75.
    EXPECT_EQ (plain (trammelNoteId (0, 6).toRawUTF8()), (float) (57 + 6 + 13));
    view->mouseWheelMove (press (step6, juce::ModifierKeys::ctrlModifier), up);
    EXPECT_EQ (plain (trammelNoteId (0, 6).toRawUTF8()), -1.0f);

    // Right-click removes it and returns its note to automatic.
    link.findParameter (trammelNoteId (0, 6))->setValueNotifyingHost (link.findParameter (trammelNoteId (0, 6))->convertTo0to1 (40.0f));
    pressAt (step6, right());
    EXPECT_EQ ((int) plain ("trammelSensorsA") & (1 << 6), 0);
    EXPECT_EQ (plain (trammelNoteId (0, 6).toRawUTF8()), -1.0f);
}

TEST_F (MechanicsPanelTest, SensorDragFollowsTheEllipseAngle)
{
    showMechanism (Room::trammel);
    pressAt (at (display().sensor));
    ASSERT_EQ (view->dragState().grabKind, mechanics_panel::sensorGrab);
    // The sensor is a parameter, so holding it posts no command.
    EXPECT_TRUE (link.posted.empty());   // no jump
    const auto& p = shown.section<Room>().parameters;
    // The position along the ellipse and the parameter share one scale from 0 to 1, so the point
    // at 0.7 must give 0.7.
    dragTo (at (Room::trammelPoint (p, 0.7, 0)));
    EXPECT_NEAR (plain ("trammelSensor"), 0.7f, 2e-3f);
}

TEST (MechanicsPanel, WheelNotesAndStepsAtTheirBounds)
{
    struct Case { int raw, code, root, track, step, wheel, expected; };
    // A raw value of -1 means the parameter is automatic, and code 0 that no override is
    // displayed. Row two is 57 + 2 + 4 * 2 + 15 - 12 = 70. In row three code 71 stands for note
    // 70, and one step up gives 71. The last two would reach 138 and -9 and stop at 127 and 0.
    const Case cases[] {
        { -1, 0, 0, 0, 5, 1, 63 },       // automatic: 57 + root + 4 track + step
        { -1, 0, 2, 2, 15, -12, 70 },
        { -1, 71, 0, 0, 0, 1, 71 },      // the displayed override, stored plus 1
        { 126, 0, 0, 0, 0, 12, 127 },    // clamped
        { 3, 0, 0, 0, 0, -12, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mechanics_panel::tunedDetectorNote (c.raw, c.code, c.root, c.track, c.step, c.wheel), c.expected);

    Room::Parameters p;
    // Covers the whole ellipse, including the seam where step 15 is followed by step 0.
    for (int s = 0; s < 16; ++s)
    {
        const auto on = Room::trammelPoint (p, s / 16.0, 1);
        EXPECT_EQ (mechanics_panel::detectorStepAt (p, 1, { (float) on.x, (float) on.y }), s);
    }
}

TEST_F (MechanicsPanelTest, EveryMechanismIsDrawnAndOnlyTheCoupledPairHasATooltip)
{
    for (const int mechanism : { Room::pendulumKeys, Room::trammel, Room::harp, Room::coupled })
    {
        auto model = mechanicsModel (mechanism, 3);
        auto& p = model.section<Room>().parameters;
        p.tracks = 3;
        p.armMode = 2;
        // Gives each of the three tracks a detector: bits 0 and 8, bit 4, and bit 15.
        p.detectorMasks = { 0x0101, 0x0010, 0x8000 };
        p.detectorNotes[0] = 62;
        // The geometry was derived before these parameters changed, so it has to be derived again.
        Room::display (p, model.section<Room>().state, model.section<Room>().view);
        shown = model;
        show (shown);
        EXPECT_EQ (view->getTooltip().startsWith ("Pull either bob"), mechanism == Room::coupled);
        EXPECT_EQ (view->getTooltip().isEmpty(), mechanism != Room::coupled);
        const auto image = paintView (*view, now);
        // Guards against an empty or nearly plain picture; it says nothing about the shapes.
        EXPECT_GT (distinctColours (image), 16);
        writeCapture (image, "mechanics-" + juce::String (mechanism) + ".png");
    }
}

// The processor refuses body drags while its queue is nearly full; the release still goes.
class FifoLink final : public ViewLink
{
public:
    explicit FifoLink (Processor& p) : processor (p) {}
    // Hands the queue's own answer back to the view, so a refusal here comes from the real
    // CommandFifo. Nothing takes commands out, which lets freeSlots count what was accepted.
    bool postUiCommand (const UiCommand& command) override { return fifo.post (command); }
    bool postStroke (const float*, int, int) override { return false; }
    void placeWavePickup (int, TankPoint, bool) override {}
    juce::RangedAudioParameter* findParameter (const juce::String& id) override { return processor.getParameterTree().getParameter (id); }
    CommandFifo fifo;

private:
    Processor& processor;
};

TEST (MechanicsPanel, TheBobPausesWhileTheQueueIsNearlyFull)
{
    // Declared first so that it is destroyed last, after the view and the processor that need JUCE
    // running.
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    FifoLink fifoLink (processor);
    auto view = makeExperimentView (fifoLink);
    view->setBounds (0, 0, panelWidth, panelHeight);
    const auto model = mechanicsModel (Room::pendulumKeys);
    view->updateAt (*snapshotOf (model), 0.0);

    UiCommand filler;
    filler.type = UiCommandType::roomCommand;
    filler.code = 0;
    // Ends only because the fillers are accepted down to 15 free slots; a refused one would leave
    // the count unchanged and the loop would not stop.
    while (fifoLink.fifo.freeSlots() > 15)
        fifoLink.fifo.post (filler);

    const auto bob = view->modelToScreen ({ (float) model.section<Room>().view.bobs[0].x, (float) model.section<Room>().view.bobs[0].y });
    const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), bob, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f,
                               0.0f, 0.0f, view.get(), view.get(), juce::Time (0), bob, juce::Time (0), 1, false };
    view->mouseDown (e);
    view->mouseDrag (e);
    EXPECT_EQ (fifoLink.fifo.freeSlots(), 15);   // both drag steps refused
    view->mouseUp (e);
    // The view sends the release although both moves were refused, so one slot goes: 15 - 1 = 14.
    EXPECT_EQ (fifoLink.fifo.freeSlots(), 14);   // code 2 queued
}
} // namespace kinetara::test

namespace kinetara::test
{
// What the panel leaves out: moving a part it does not draw changes no pixel.
TEST_F (MechanicsPanelTest, HiddenPartsLeaveNoTrace)
{
    struct Case
    {
        const char* name;
        int mechanism;
        void (*change) (RoomSection<Room>&);
    };
    // Each change touches something its mechanism does not draw in this setup, so a differing
    // pixel means the panel reads a part it should leave out.
    const Case cases[] {
        { "third mass with two links", Room::harp, [] (RoomSection<Room>& r) { r.state.harpAngle3 = -2.0f; } },
        { "the fourth pendulum with three", Room::pendulumKeys,
          [] (RoomSection<Room>& r) { r.parameters.pendulumCount = 3; r.state.angles[3] = 1.2f; } },
        { "a second track with one", Room::trammel, [] (RoomSection<Room>& r) { r.parameters.trackRadius = 0.4f; } },
        { "the arm with the arm off", Room::trammel, [] (RoomSection<Room>& r) { r.parameters.armLength = 1.2f; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto before = mechanicsModel (c.mechanism);
        // The picture before the change needs three pendulums too, or the missing fourth would
        // itself make the two pictures differ.
        if (c.mechanism == Room::pendulumKeys)
            before.section<Room>().parameters.pendulumCount = 3;
        auto after = before;
        c.change (after.section<Room>());
        // Derives both geometries after the change, so that it reaches the view data the panel
        // draws from and not just the raw state.
        for (auto* model : { &before, &after })
            Room::display (model->section<Room>().parameters, model->section<Room>().state, model->section<Room>().view);
        show (before);
        const auto first = paintView (*view, now);
        show (after);
        const auto second = paintView (*view, now);
        EXPECT_TRUE (samePixels (first, second, first.getBounds()));
    }

    // Without coupling the bobs hang free: no spring between them.
    auto coupled = mechanicsModel (Room::coupled);
    const auto a = at (coupled.section<Room>().view.bobs[0]), b = at (coupled.section<Room>().view.bobs[1]);
    // Takes 20 pixels off each end to leave the bobs out, and adds 8 above and below because two
    // bobs at similar heights span an almost flat rectangle.
    const auto between = juce::Rectangle<float> (a, b).toNearestInt().reduced (20, 0).expanded (0, 8);
    show (coupled);
    const auto sprung = paintView (*view, now);
    // display is not run again, so the bobs stay where they were and the coupling is all that
    // changes.
    coupled.section<Room>().parameters.coupling = 0.0f;
    show (coupled);
    const auto free = paintView (*view, now);
    EXPECT_FALSE (samePixels (sprung, free, between));
}
} // namespace kinetara::test
