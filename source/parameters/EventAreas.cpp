/*
 * Turns an area, plus a room and mechanism for the Experiments, into a list of event row numbers.
 * The particle lab takes one fixed range and the wave tank a scattered list, while the Experiments
 * choose by room from small tables here or, for the later rooms, from workshopRooms.
 */
#include "parameters/EventAreas.h"

#include "parameters/ParameterTables.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    struct EventRows
    {
        int first, last;
    };

    // The fixed laboratories' events: rooms 0 to 4 by their index, Mechanics by its mechanism.
    constexpr EventRows fixedRoomEvents[] { { 21, 23 }, { 24, 25 }, { -1, -1 }, { 37, 38 }, { 39, 40 } };
    constexpr EventRows mechanismEvents[] { { 26, 26 }, { 27, 28 }, { 31, 31 }, { 35, 36 } };
    constexpr int trammelArmRow = 32;
    constexpr int waveTankRows[] { 17, 18, 19, 20, 29, 30, 33, 34 };

    void addRows (std::vector<int>& rows, EventRows range)
    {
        for (int row = range.first; row <= range.last; ++row)
            rows.push_back (row);
    }
} // namespace

std::vector<int> eventRowsOf (EventArea area, int room, int mechanism)
{
    std::vector<int> rows;
    if (area == EventArea::particleLab)
        addRows (rows, { 0, 16 });
    else if (area == EventArea::waveTank)
        rows.assign (std::begin (waveTankRows), std::end (waveTankRows));
    else
    {
        room = std::max (room, 0);
        // Mechanics has to branch off first: its { -1, -1 } entry in fixedRoomEvents would
        // otherwise reach addRows and put -1 in the list.
        if (room == 2)
        {
            mechanism = std::clamp (mechanism, 0, 3);
            addRows (rows, mechanismEvents[mechanism]);
            // Row 32 lies apart from this mechanism's range, so the result is 27, 28, 32.
            if (mechanism == 1)
                addRows (rows, { trammelArmRow, trammelArmRow });
        }
        else if (room < firstWorkshopRoom)
            addRows (rows, fixedRoomEvents[room]);
        else if (room - firstWorkshopRoom < workshopRoomCount)
        {
            const auto& row = workshopRooms[(size_t) (room - firstWorkshopRoom)];
            addRows (rows, { row.firstEventKind, row.lastEventKind });
        }
    }
    return rows;
}
} // namespace kinetara
