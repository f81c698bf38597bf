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
        ASSERT_TRUE (hasRecipe (row->room)) << "give the room a busy run in ViewFixture.h";
        RoomRun run (row->room);
        show (run.model);
        const auto idle = paintView (*view, now);
        EXPECT_GT (distinctColours (idle), 8);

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
    if (withoutPanel == 0)
        GTEST_SKIP() << "every room has a panel";

    // Two such rooms differ only in their name.
    std::vector<int> rooms;
    for (int room = 0; room < roomCount && rooms.size() < 2; ++room)
        if (findPanel (room) == nullptr)
            rooms.push_back (room);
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
        EXPECT_EQ (findPanel (row->room), row);
        for (auto id = row->firstDragId; id <= row->lastDragId; ++id)
            EXPECT_EQ (findPanelOfDrag (id), row) << id;
    }
    EXPECT_EQ (findPanelOfDrag (0), nullptr);   // 0 is no drag
}
} // namespace kinetara::test
