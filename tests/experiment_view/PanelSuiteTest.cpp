/*
 * Holds the rules common to the panels, mostly by walking the panel table or the room numbers, so
 * that a new row is covered without a new test. In the timed tests a RoomRun advances a room by
 * one frame's ticks, its model is handed to a view along with a clock moved on by the same frame,
 * and the resulting pictures are compared by pixels or colours. The frames must be handed over one
 * by one: a view gathers its plot history from the models it is shown, so the last model alone
 * gives no curve.
 */
#include "experiment_view/ViewFixture.h"

#include "parameters/RoomSelection.h"

namespace kinetara::test
{
// Every panel of the table, from a default model and after 5 s of its room's ticks handed over
// at the editor's rate: something is drawn, and the running room looks different from the idle one.
TEST_F (ViewTest, EveryPanelIsDrawnIdleAndAfterFiveSecondsOfTicks)
{
    for (const auto* row : panelRows())
    {
        SCOPED_TRACE (row->room);
        // Checked before the run is built; a failure here also ends the test for the rows that
        // follow.
        ASSERT_TRUE (hasRecipe (row->room)) << "give the room a busy run in ViewFixture.h";
        RoomRun run (row->room);
        show (run.model);
        const auto idle = paintView (*view, now);
        EXPECT_GT (distinctColours (idle), 8);

        // The view's clock moves by 1000 / snapshotsPerSecond ms for each frame's share of ticks,
        // so the room and the view's time advance together through the 5 s.
        for (int frame = 0; frame < 5 * snapshotsPerSecond; ++frame)
        {
            run.advance (roomTicksPerSecond / snapshotsPerSecond);
            now += 1000.0 / snapshotsPerSecond;
            show (run.model);
        }
        const auto busy = paintView (*view, now);
        writeCapture (busy, "panel-" + juce::String (row->room) + ".png");
        EXPECT_GT (distinctColours (busy), 8);
        EXPECT_FALSE (samePixels (idle, busy, busy.getBounds()));
    }
}

// Every panel that draws what its room did over time: after a run of the room's busy recipe
// (ViewFixture.h) handed over at the editor's rate, the plot's box holds pixels of the curve's
// colour; a view that sees the same model for the first time, its history holding one sample,
// draws none there.
TEST (PanelCurves, AHistoryRunDrawsItsCurveInItsPlotAndAnEmptyHistoryDoesNot)
{
    // This test has no fixture and starts JUCE itself. It comes first so that it is destroyed
    // last, after the processor, the link and the views.
    const juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    const struct
    {
        int room;
        const char* curve;
        double seconds;
        // Picture pixels as x, y, width and height, valid for a view of panelWidth by panelHeight;
        // a plot that moves needs a new box. The two Faraday rows share one box and are told apart
        // by colour alone.
        juce::Rectangle<int> box;
        juce::uint32 colour;
    } cases[] {
        { ProbeRoom::index, "probe trail", 5.0, { 789, 354, 15, 49 }, 0xff8de5e1 },
        { IsingRoom::index, "magnetisation loop", 5.0, { 963, 281, 149, 7 }, 0xfff6b576 },
        { ElectricRoom::index, "tracer trail", 5.0, { 431, 353, 124, 145 }, 0xffa4e9cf },
        { FaradayRoom::index, "induced voltage", 3.0, { 40, 476, 1100, 208 }, 0xffffbf84 },
        { FaradayRoom::index, "coil current", 3.0, { 40, 476, 1100, 208 }, 0xff8ce0e8 },
        { RotorRoom::index, "momentum trail", 5.0, { 794, 632, 148, 44 }, 0xff8de5e1 },
        { VortexTunnelRoom::index, "lift", 5.0, { 39, 555, 893, 90 }, 0xff9ef0e1 },
        { DecayRoom::index, "parent count", 5.0, { 56, 434, 244, 167 }, 0xff7ce5dc },
        { PlasmaRoom::index, "mode amplitude", 5.0, { 616, 534, 531, 20 }, 0xff7cf5d8 },
        { TorsionRoom::index, "beam twist", 5.0, { 49, 660, 1098, 24 }, 0xffefbb7c },
        { PaulRoom::index, "ion trail", 5.0, { 391, 279, 103, 107 }, 0xff8de5e1 },
        { JetRoom::index, "neck radius", 5.0, { 167, 659, 536, 23 }, 0xffffb89d },
        { EchoRoom::index, "transverse magnetisation", 5.0, { 42, 617, 116, 81 }, 0xff79efdb },
        { LorenzRoom::index, "trail", 5.0, { 120, 95, 945, 299 }, 0xffbab3f8 },   // above the head's dot
        { RocheRoom::index, "largest fragment", 5.0, { 37, 636, 1111, 12 }, 0xff67919e },
        { JunctionRoom::index, "current-voltage trace", 5.0, { 40, 640, 605, 50 }, 0xff55a49e },   // left of the dot
        { CanalRoom::index, "space-time waterfall", 5.0, { 40, 617, 835, 80 }, 0xff71e4d0 },   // above the newest row
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.room) + " " + c.curve);
        // Each case builds its own views, so no history is left over from the case before.
        const auto fresh = [&]
        {
            auto view = makeExperimentView (link);
            view->setBounds (0, 0, panelWidth, panelHeight);
            return view;
        };
        const auto running = fresh();
        RoomRun run (c.room);
        auto snapshot = snapshotOf (run.model);
        double now = 1.0e6;
        for (int frame = 0; frame < (int) (c.seconds * snapshotsPerSecond); ++frame)
        {
            run.advance (roomTicksPerSecond / snapshotsPerSecond);
            now += 1000.0 / snapshotsPerSecond;
            snapshot->labModel = run.model;
            running->updateAt (*snapshot, now);
        }
        const auto drawn = paintView (*running, now);
        const auto firstSight = fresh();
        // The same snapshot and the same time as the running view's last update, so the pictures
        // differ only through what that view gathered on the way.
        firstSight->updateAt (*snapshot, now);
        const auto empty = paintView (*firstSight, now);
        writeCapture (drawn, "curve-" + juce::String (c.room) + "-run.png");
        writeCapture (empty, "curve-" + juce::String (c.room) + "-empty.png");
        const juce::Colour colour (c.colour);
        // The two counts work as a pair: zero in the empty picture shows that no grid line, label
        // or marker in the box has this colour, so the ten pixels or more in the other come from
        // the history.
        EXPECT_GE (pixelsNear (drawn, c.box, colour), 10);
        EXPECT_EQ (pixelsNear (empty, c.box, colour), 0);
    }
}

TEST_F (ViewTest, ARoomWithoutAPanelShowsTheFrameAndItsNameAndIsInert)
{
    int withoutPanel = 0;
    for (int room = 0; room < roomCount; ++room)
    {
        if (findPanel (room) != nullptr)
            continue;
        SCOPED_TRACE (room);
        ++withoutPanel;
        show (RoomRun (room).model);
        const auto image = paintView (*view, now);
        writeCapture (image, "room-" + juce::String (room) + ".png");
        EXPECT_GT (distinctColours (image), 8);
        EXPECT_TRUE (view->getTooltip().isEmpty());
        view->mouseDown (press ({ 500.0f, 400.0f }, left()));
        view->mouseUp (press ({ 500.0f, 400.0f }, left()));
        EXPECT_TRUE (link.posted.empty());
        EXPECT_TRUE (view->dragState().idle());
    }
    // With a panel for every room the loop above has checked nothing, so the test reports a skip
    // instead of a pass.
    if (withoutPanel == 0)
        GTEST_SKIP() << "every room has a panel";

    // Two such rooms differ only in their name.
    std::vector<int> rooms;
    for (int room = 0; room < roomCount && rooms.size() < 2; ++room)
        if (findPanel (room) == nullptr)
            rooms.push_back (room);
    // With a single such room there is nothing to compare, and the checks above stand alone.
    if (rooms.size() == 2)
    {
        show (RoomRun (rooms[0]).model);
        const auto first = paintView (*view, now);
        show (RoomRun (rooms[1]).model);
        EXPECT_FALSE (samePixels (first, paintView (*view, now), { 0, 35, panelWidth, 36 }));   // the name line
    }
}

TEST (RoomNames, AreTheChoosersNamesAndEmptyOutsideTheRooms)
{
    // 44 and -1 lie just past either end of the rooms and must give an empty name.
    const struct { int room; const char* name; } cases[] {
        { 0, "Optics" }, { 2, "Mechanics" }, { 3, "Solar System" }, { 4, "Lorenz Attractor" },
        { 5, "RLC Circuit" }, { 6, "Three-Body Lab" }, { 43, "Soliton Canal" }, { 44, "" }, { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (roomDisplayName (c.room), juce::String (c.name)) << c.room;
}

TEST (PanelTable, OneRowPerRoomAndDragIdsOwnedByOneRoom)
{
    for (const auto* row : panelRows())
    {
        // This compares addresses, not contents: if two rows named the same room, findPanel could
        // return only one of them and the other would fail here.
        EXPECT_EQ (findPanel (row->room), row);
        // Both ends of the range belong to the row. If two rows' ranges overlapped, a shared id
        // would lead to only one of them, and the check would fail for the other.
        for (auto id = row->firstDragId; id <= row->lastDragId; ++id)
            EXPECT_EQ (findPanelOfDrag (id), row) << id;
    }
    EXPECT_EQ (findPanelOfDrag (0), nullptr);   // 0 is no drag
}
} // namespace kinetara::test
