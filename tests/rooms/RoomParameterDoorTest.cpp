// Whatever value a host or a replay leaves in a room's float parameter, the room sees one its
// parameter could hold: a row per room, float of its slice and bad value.
#include "rooms/Laboratory.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace kinetara::test
{
namespace
{
    struct DoorRow
    {
        int room = 0;
        ParameterIndex parameter = 0;
        float value = 0.0f;
        std::string name;
    };

    std::vector<DoorRow> doorRows()
    {
        std::map<juce::String, ParameterKind> kinds;
        for (const auto& d : parameterDefinitions())
            kinds[d.id] = d.kind;

        const struct { float value; const char* name; } values[] = {
            { std::numeric_limits<float>::quiet_NaN(), "nan" }, { 1e30f, "plus1e30" }, { -1e30f, "minus1e30" },
        };
        std::vector<DoorRow> rows;
        for (int room = 0; room < 44; ++room)
            for (const auto index : roomRow (room).parameters)
                if (const juce::String id (registeredParameterIds[index]); kinds.contains (id) && kinds.at (id) == ParameterKind::floating)
                    for (const auto& v : values)
                        rows.push_back ({ room, index, v.value, "room" + std::to_string (room) + "_" + id.toStdString() + "_" + v.name });
        return rows;
    }

    void PrintTo (const DoorRow& row, std::ostream* out) { *out << row.name; }

    const std::vector<TimedNote> notes { { 60, 0.5, 100 }, { 64, 1.5, 60 }, { 67, 3.0, 127 }, { 48, 4.2, 90 } };
} // namespace

class RoomParameterDoor : public ::testing::TestWithParam<DoorRow>
{
};

// One second at the defaults, the bad value, then four more seconds with notes: every event stays
// finite and inside the room's bounds.
TEST_P (RoomParameterDoor, EventsStayFiniteAndInsideTheRoom)
{
    const auto& row = GetParam();
    RoomFixture fixture (row.room);
    const auto bounds = roomRow (row.room).bounds;

    auto check = [&] (const RoomRun& run)
    {
        EXPECT_TRUE (run.audioFinite);
        int bad = 0;
        for (const auto& e : run.events)
            if ((! e.finite || ! bounds.contains (e.x, e.y)) && ++bad <= 3)
                ADD_FAILURE() << "kind " << e.kind << " x " << e.x << " y " << e.y << " energy " << e.energy << " at sample " << e.sample;
        EXPECT_EQ (bad, 0) << run.events.size() << " events";
    };

    check (fixture.run (1.0, notes));
    fixture.set (row.parameter, row.value);
    check (fixture.run (4.0, notes));
}

INSTANTIATE_TEST_SUITE_P (EveryRoomFloat, RoomParameterDoor, ::testing::ValuesIn (doorRows()),
                          [] (const ::testing::TestParamInfo<DoorRow>& info) { return info.param.name; });
} // namespace kinetara::test
