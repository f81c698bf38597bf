/*
 * Translates a room number into the ordered parameter writes that activeRoom resolves back to that
 * room.
 */
#include "parameters/RoomChoice.h"

#include "parameters/RoomSelection.h"

namespace kinetara
{
RoomChoice roomChoiceWrites (int room) noexcept
{
    RoomChoice choice;
    if (room < 0 || room >= roomCount)
        return choice;

    auto write = [&choice] (ParameterIndex parameter, float value)
    {
        // Rooms 0 to 2 fill the array exactly: two selector writes plus 39 switches make 41. Rooms
        // 3 and 4 need 40, workshop rooms 39.
        choice.writes[(std::size_t) choice.count++] = { parameter, value };
    };

    if (room <= 2)
    {
        write (param::workshopMode, (float) room);
        write (param::workshopExtended, 0.0f);
    }
    else if (room <= 4)
    {
        write (param::workshopExtended, (float) (room - 2));
    }
    else
    {
        write (param::family::roomSwitch[(std::size_t) (room - firstWorkshopRoom)], 1.0f);
    }

    for (int row = 0; row < workshopRoomCount; ++row)
        if (row + firstWorkshopRoom != room)
            write (param::family::roomSwitch[(std::size_t) row], 0.0f);

    return choice;
}
} // namespace kinetara
