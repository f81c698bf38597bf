/*
 * Drives a Stage with hand-made mouse events and checks what comes out: commands drained from the
 * processor's queue, parameters in its tree, and the state the Stage reports about itself. A
 * typical test fills snap, calls show() so that the Stage takes the snapshot in, then presses,
 * drags and releases at world positions with explicit times in milliseconds. The press picks a
 * handle, a sphere, a stroke or nothing, and the drag and release that follow act on that pick.
 * Draining empties the queue, so tests drain between steps to tie commands to the step that posted
 * them.
 */
#include "editor/StageFixture.h"

namespace kinetara::test
{
TEST_F (StageTest, ThrowVelocityIsSmoothedAndScaledByTheReleaseDelay)
{
    struct Case { std::int64_t releaseDelay; float scale; };
    // The scale stays 1 up to a delay of 25 ms and reaches 0 at 125 ms; the middle case fits a
    // straight line between them, (125 - 75) / 100 = 0.5. The last case checks that it does not go
    // negative beyond the end.
    const Case cases[] { { 10, 1.0f }, { 25, 1.0f }, { 75, 0.5f }, { 125, 0.0f }, { 130, 0.0f } };
    for (const auto& c : cases)
    {
        // The fixture's snapshot lives through the whole loop, so the sphere of the round before
        // has to go first.
        snap->sphereCount = 0;
        addSphere (0.0f, 0.0f, 4);
        show();
        // Leaves the queue empty, so that index 0 below is the grab.
        drainCommands (processor);

        stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 1000));
        ASSERT_EQ (stage->heldSphereId(), 4);
        EXPECT_EQ (stage->hintText(), "Release to drop or throw");
        stage->mouseDrag (event ({ 0.2f, 0.0f }, left(), 1020));   // u = 10, k = 0.5
        stage->mouseDrag (event ({ 0.2f, 0.0f }, left(), 1020));   // dt 0: still a move, no velocity change
        // 0.2 in 20 ms is 10 per second, and k = 0.5 moves the velocity halfway there from 0, to
        // 5. The repeated sample has no time step to divide by and must leave that value alone.
        EXPECT_NEAR (stage->smoothedThrowVelocity().x, 5.0f, 1.0e-4f);
        // The pointer is somewhere else at the release than at the last drag. That last step moves
        // the sphere but is not a velocity sample: the thrown y stays 0 although the pointer moved
        // 0.1 in y.
        stage->mouseUp (event ({ 0.3f, 0.1f }, left(), 1020 + c.releaseDelay));
        EXPECT_EQ (stage->heldSphereId(), 0);

        const auto commands = drainCommands (processor);
        // One grab, two drags, a third drag that carries the sphere to the release point, then the
        // release. The assertion stops the test before a shorter list is indexed.
        ASSERT_EQ (commands.size(), 5u);
        EXPECT_EQ (commands[0].type, UiCommandType::grabSphere);
        EXPECT_EQ (commands[0].code, 4);
        EXPECT_EQ (commands[1].type, UiCommandType::dragSphere);
        EXPECT_EQ (commands[2].type, UiCommandType::dragSphere);
        EXPECT_EQ (commands[3].type, UiCommandType::dragSphere);
        EXPECT_NEAR (commands[3].x, 0.3f, 1.0e-4f);
        EXPECT_NEAR (commands[3].y, 0.1f, 1.0e-4f);
        EXPECT_EQ (commands[4].type, UiCommandType::releaseSphere);
        // A releaseSphere command carries the throw velocity in x and y, where a dragSphere
        // command carries a position.
        EXPECT_NEAR (commands[4].x, 5.0f * c.scale, 1.0e-4f) << c.releaseDelay;
        EXPECT_NEAR (commands[4].y, 0.0f, 1.0e-4f);
    }
}

TEST_F (StageTest, SparseDragSamplesCountFullyAndDenseOnesAreSmoothed)
{
    addSphere (0.0f, 0.0f, 1);
    show();
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    stage->mouseDrag (event ({ 0.8f, 0.0f }, left(), 80));   // dt 80: k = 1, velocity 10
    EXPECT_NEAR (stage->smoothedThrowVelocity().x, 10.0f, 1.0e-4f);
    stage->mouseDrag (event ({ 0.8f, 0.0f }, left(), 84));   // dt 4: k = 0.25 towards 0
    // 10 + 0.25 * (0 - 10) = 7.5: a short time step still gets a quarter of the weight, so a
    // pointer that stops moving slows the throw within a few samples.
    EXPECT_NEAR (stage->smoothedThrowVelocity().x, 7.5f, 1.0e-4f);
}

TEST_F (StageTest, ClicksAddRemoveAndGrabAsTheirButtonsSay)
{
    addSphere (1.0f, 0.5f, 7);
    show();

    // A type of -1 means that the press must post nothing; code is the id of the sphere concerned,
    // or 0 where there is none.
    struct Case { const char* what; Vec2 at; juce::ModifierKeys mods; int clicks; bool drawing; int type; int code; };
    // A press on a sphere beats the double click, which would otherwise spawn one sphere inside
    // another. The point at y = -2.78 is inside the ceiling at -2.85 but too close to it for a new
    // sphere, so it is refused like the one outside.
    const Case cases[] {
        { "right on empty space", { -2.0f, 0.0f }, right(), 1, false, -1, 0 },
        { "right on a sphere", { 1.0f, 0.5f }, right(), 1, false, UiCommandType::removeSphere, 7 },
        { "right on a sphere while drawing", { 1.0f, 0.5f }, right(), 1, true, UiCommandType::removeSphere, 7 },
        { "double click inside", { -2.0f, 0.0f }, left(), 2, false, UiCommandType::spawnSphere, 0 },
        { "double click outside the chamber", { 4.95f, 0.0f }, left(), 2, false, -1, 0 },
        { "double click close to the wall", { 0.0f, -2.78f }, left(), 2, false, -1, 0 },
        { "single click on empty space", { -2.0f, 0.0f }, left(), 1, false, -1, 0 },
        { "double click on a sphere grabs it", { 1.0f, 0.5f }, left(), 2, false, UiCommandType::grabSphere, 7 },
    };
    for (const auto& c : cases)
    {
        stage->drawingMode = c.drawing;
        stage->mouseDown (event (c.at, c.mods, 0, c.clicks));
        const auto commands = drainCommands (processor);
        if (c.type < 0)
        {
            EXPECT_TRUE (commands.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ (commands.size(), 1u) << c.what;
            EXPECT_EQ (commands[0].type, c.type) << c.what;
            EXPECT_EQ (commands[0].code, c.code) << c.what;
            if (c.type == UiCommandType::spawnSphere)
            {
                EXPECT_NEAR (commands[0].x, c.at.x, 1.0e-4f);
            }
        }
        // A grab has to be let go before the next case, or the Stage would still hold the sphere;
        // the release posts commands of its own, which are drained as well.
        if (stage->heldSphereId() != 0)
        {
            stage->mouseUp (event (c.at, left(), 0));
            drainCommands (processor);
        }
        stage->mouseUp (event (c.at, {}, 0));   // ends any stroke a drawing-mode press began
        drainCommands (processor);
    }
}

TEST_F (StageTest, AGrabTheQueueRefusesLeavesTheStageIdle)
{
    addSphere (0.0f, 0.0f, 2);
    show();
    UiCommand filler;
    filler.type = UiCommandType::resetSimulation;
    // Posts until the queue reports that it is full; the body is empty because the call in the
    // condition does the work.
    while (processor.postUiCommand (filler))
    {
    }
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    // The Stage may count the sphere as held only once the grab is queued. Otherwise it would go
    // on to drag and release a sphere that the processor never heard was grabbed.
    EXPECT_EQ (stage->heldSphereId(), 0);
    drainCommands (processor);
    // There is room in the queue again, so an empty result shows that the Stage had nothing to
    // release, not that a command was refused.
    stage->mouseUp (event ({ 0.0f, 0.0f }, left(), 10));
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (StageTest, StrokesAreRecordedThinnedAndPostedWhole)
{
    stage->drawingMode = true;

    // Freehand: points closer than 0.21 are skipped; the release point joins.
    stage->mouseDown (event ({ -1.0f, 0.0f }, left(), 0));
    // All events carry time 0, so distance alone does the thinning. It is measured from the last
    // point kept: -0.9 is 0.1 from -1 and is dropped, -0.7 is 0.3 away and stays, as does -0.4,
    // while -0.35 is dropped again.
    for (const float x : { -0.9f, -0.7f, -0.4f, -0.35f })
        stage->mouseDrag (event ({ x, 0.0f }, left(), 0));
    EXPECT_EQ (stage->currentStroke().count, 3);   // -1, -0.7, -0.4
    stage->mouseUp (event ({ 0.0f, 0.0f }, {}, 0));
    EXPECT_FALSE (stage->currentStroke().active);
    auto commands = drainCommands (processor);
    // Three kept points and the release point make four, hence three segments. Nothing is posted
    // until the stroke ends.
    ASSERT_EQ (commands.size(), 3u);
    for (const auto& c : commands)
        EXPECT_EQ (c.type, UiCommandType::barrierStrokeSegment);
    EXPECT_EQ (commands[2].code, 1);
    EXPECT_NEAR (commands[2].x2, 0.0f, 1.0e-5f);

    // Shift at the release: one straight segment from the press point.
    stage->mouseDown (event ({ -1.0f, 1.0f }, left(), 0));
    // These points lie off the line at y = 1.5 and are recorded as freehand, since Shift is not
    // down yet. Shift at the release throws them away.
    for (const float x : { -0.5f, 0.0f, 0.5f })
        stage->mouseDrag (event ({ x, 1.5f }, left(), 0));
    stage->mouseUp (event ({ 1.0f, 1.0f }, juce::ModifierKeys::shiftModifier, 0));
    commands = drainCommands (processor);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_NEAR (commands[0].x, -1.0f, 1.0e-5f);
    EXPECT_NEAR (commands[0].x2, 1.0f, 1.0e-5f);

    // A click without movement leaves one point; a Shift segment back onto the press point has
    // no length. Neither is posted.
    stage->mouseDown (event ({ 0.5f, 0.5f }, left(), 0));
    stage->mouseDrag (event ({ 0.6f, 0.5f }, left(), 0));
    stage->mouseUp (event ({ 0.55f, 0.5f }, {}, 0));
    // The release point is thinned too: 0.55 is just 0.05 from the press point and does not join.
    // The count can still be read after the stroke has ended.
    EXPECT_EQ (stage->currentStroke().count, 1);
    EXPECT_TRUE (drainCommands (processor).empty());

    stage->mouseDown (event ({ 0.5f, 0.5f }, left(), 0));
    stage->mouseDrag (event ({ 1.5f, 0.5f }, leftShift(), 0));
    stage->mouseUp (event ({ 0.5f, 0.5f }, juce::ModifierKeys::shiftModifier, 0));
    // In a Shift segment the end point is kept whatever its distance, so two equal points remain.
    // Here the missing length stops the posting, not the number of points.
    EXPECT_EQ (stage->currentStroke().count, 2);
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST (StageStroke, PostableOnlyWithLengthInEverySegment)
{
    StrokeBuffer points {};
    points[0] = { 0.0f, 0.0f };
    points[1] = { 0.0f, 0.0f };
    EXPECT_FALSE (Stage::strokeIsPostable (points, 1));
    EXPECT_FALSE (Stage::strokeIsPostable (points, 2));
    points[1] = { 0.3f, 0.0f };
    EXPECT_TRUE (Stage::strokeIsPostable (points, 2));
    points[2] = { 0.3f, 0.0f };
    // One segment without length spoils the whole stroke, even though the segment before it is
    // good.
    EXPECT_FALSE (Stage::strokeIsPostable (points, 3));
    EXPECT_FALSE (Stage::strokeIsPostable (points, maxStrokePoints + 1));
}

TEST_F (StageTest, EveryHandleParameterExistsInTheLayout)
{
    auto& tree = processor.getParameterTree();
    // Generic, so that handle arrays of different sizes can go through the same check.
    auto check = [&] (const auto& handles)
    {
        for (const auto& h : handles)
        {
            // getParameter returns null for an unknown id, so a handle whose parameter is missing
            // from the layout shows up here and not in the middle of a drag.
            EXPECT_NE (tree.getParameter (LayoutParameter (h.x).id()), nullptr) << h.x;
            EXPECT_NE (tree.getParameter (LayoutParameter (h.y).id()), nullptr) << h.y;
        }
    };
    check (Stage::windZoneHandles);
    check (Stage::sunHandles);
    check (Stage::portalHandles);
}

TEST_F (StageTest, WindZoneHandleDragsItsParametersInOneGestureAndStaysInside)
{
    snap->field = 0;
    snap->windZones[1] = { -1.0f, 0.5f, 0.78f, 1.35f, -35.0f, 4.0f };
    addSphere (-1.0f, 0.5f, 3);   // under the zone centre: the handle comes first
    show();

    auto* x = processor.getParameterTree().getParameter ("windBX");
    int begins = 0, ends = 0;
    // Counts how often the parameter's change gesture starts and ends. Hosts use this pair to
    // bracket recorded automation, so a drag has to give exactly one of each, however many moves
    // it contains.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int& b; int& e;
        Gestures (int& bb, int& ee) : b (bb), e (ee) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? b : e)++; }
    } listener { begins, ends };
    x->addListener (&listener);

    // The press is 0.1 to the right of the zone centre. The drag keeps that offset, so a pointer
    // at 0.1 puts the centre at 0.0 and the zone does not jump to the pointer.
    stage->mouseDown (event ({ -0.9f, 0.5f }, left(), 0));
    EXPECT_TRUE (stage->handleDragRunning());
    EXPECT_EQ (stage->heldSphereId(), 0);
    stage->mouseDrag (event ({ 0.1f, -0.5f }, left(), 10));
    EXPECT_NEAR (plain ("windBX"), 0.0f, 0.011f);
    EXPECT_NEAR (plain ("windBY"), -0.5f, 0.011f);

    stage->mouseUp (event ({ 0.1f, -0.5f }, {}, 30));
    EXPECT_FALSE (stage->handleDragRunning());
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    // The listener is a local object and must be taken off before it goes out of scope, or the
    // parameter would keep a dangling pointer.
    x->removeListener (&listener);
    // A handle drag works through parameters alone and puts nothing in the command queue.
    EXPECT_TRUE (drainCommands (processor).empty());

    // Hidden zones are not handles: the press reaches the sphere under it.
    stage->showWindZones = false;
    stage->mouseDown (event ({ -1.0f, 0.5f }, left(), 40));
    EXPECT_FALSE (stage->handleDragRunning());
    EXPECT_EQ (stage->heldSphereId(), 3);
}

TEST_F (StageTest, SunsNotPortalsAreHandlesInTheWormholeWithTheOrbitalField)
{
    snap->scene = 11;
    snap->field = 2;
    snap->portalA = { -2.0f, 0.0f };
    snap->sunPositions = { { { 2.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f }, { 1.0f, 1.0f } } };
    // Suns B and D have no weight and so cannot be picked, although their positions are set.
    snap->sunWeights = { 1.0f, 0.0f, 1.0f, 0.0f };
    show();

    stage->mouseDown (event ({ -2.0f, 0.0f }, left(), 0));   // a portal: not a handle here
    EXPECT_FALSE (stage->handleDragRunning());
    stage->mouseUp (event ({ -2.0f, 0.0f }, {}, 0));
    stage->mouseDown (event ({ 0.0f, 1.0f }, left(), 0));    // sun B has weight 0
    EXPECT_FALSE (stage->handleDragRunning());
    stage->mouseUp (event ({ 0.0f, 1.0f }, {}, 0));
    stage->mouseDown (event ({ 2.1f, 0.0f }, left(), 0));    // sun A
    EXPECT_TRUE (stage->handleDragRunning());
    // The press was 0.1 right of the sun, so the pointer at 1.6 leaves it at 1.5.
    stage->mouseDrag (event ({ 1.6f, 0.5f }, left(), 0));
    EXPECT_NEAR (plain ("sunAX"), 1.5f, 0.002f);
    EXPECT_NEAR (plain ("sunAY"), 0.5f, 0.002f);
    stage->mouseUp (event ({ 1.6f, 0.5f }, {}, 0));
    EXPECT_EQ (stage->hintText(), "Drag spheres and portals   /   Double-click to add   /   Right-click to remove");

    snap->field = 0;
    show();
    stage->mouseDown (event ({ -2.0f, 0.0f }, left(), 0));   // now the portal is one
    EXPECT_TRUE (stage->handleDragRunning());
    stage->mouseDrag (event ({ -2.0f, -9.0f }, left(), 0));  // far beyond the ceiling at -2.85
    EXPECT_NEAR (plain ("portalAX"), -2.0f, 0.002f);
    // The handle stops 0.04 short of the ceiling, while x, which is within range, follows the
    // pointer unchanged.
    EXPECT_NEAR (plain ("portalAY"), -2.81f, 0.002f);
    stage->mouseUp (event ({ -2.0f, -9.0f }, {}, 0));
}

TEST_F (StageTest, DestroyingTheStageReleasesWhatItHolds)
{
    addSphere (0.0f, 0.0f, 6);
    show();
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    stage->mouseDrag (event ({ 0.5f, 0.0f }, left(), 20));
    drainCommands (processor);
    // No mouseUp comes, so the destructor has to post the release itself; the processor outlives
    // the Stage and can still be drained.
    stage.reset();
    const auto commands = drainCommands (processor);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].type, UiCommandType::releaseSphere);
    // The drag before had built up speed in x, but a Stage that goes away drops the sphere and
    // does not throw it, so both components are exactly zero.
    EXPECT_EQ (commands[0].x, 0.0f);
    EXPECT_EQ (commands[0].y, 0.0f);
}
} // namespace kinetara::test
