/*
 * Checks the ID strings and tables that name the parameters, rooms, events and effects. The
 * builders are first compared with literal IDs, then run over their index ranges, and each result
 * is looked up in both parameterDefinitions and registrationOrder. Other tests read single table
 * rows as samples and walk the room and event tables in full, where a row's position has to match
 * its number. An ID or limit changed in a table has to change here too where it appears as a
 * literal.
 */
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "parameters/RegistrationOrder.h"

#include <gtest/gtest.h>

#include <set>

namespace kinetara
{
namespace
{

// The underscore keeps two-part numbers apart: without it, track 1 step 15 and track 11 step 5
// would both end in 115. eventParameterId appends its suffix to the event's own ID, evtWall +
// Channel.
TEST (ParameterIds, BuildersWriteDecimalWithoutPadding)
{
    EXPECT_EQ (trammelNoteId (1, 4), "trammelNote1_4");
    EXPECT_EQ (trammelNoteId (0, 0), "trammelNote0_0");
    EXPECT_EQ (trammelNoteId (2, 15), "trammelNote2_15");
    EXPECT_EQ (rhythmBeadNoteId (2, 7), "rhythmBeadNote2_7");
    EXPECT_EQ (solarNoteId (3), "solarNote3");
    EXPECT_EQ (effectControlId (15, 0), "guideFxRate0");
    EXPECT_EQ (eventParameterId (0, "Channel"), "evtWallChannel");
}

TEST (ParameterIds, EveryBuiltIdIsALayoutAndRegisteredParameter)
{
    const auto& order = registrationOrder();
    const std::set<juce::String> registered (order.begin(), order.end());
    std::set<juce::String> layout;
    for (const auto& definition : parameterDefinitions())
        layout.insert (definition.id);

    std::vector<juce::String> built;
    for (int n = 0; n < solarBodyCount; ++n)
        built.push_back (solarNoteId (n));
    for (int a = 0; a < trammelTrackCount; ++a)
        for (int s = 0; s < familyStepCount; ++s)
        {
            built.push_back (trammelNoteId (a, s));
            built.push_back (rhythmBeadNoteId (a, s));
        }
    // Row 0 is Bypass, and its controls are not looked up, so the effect IDs start at row 1.
    for (int row = 1; row < effectTypeCount; ++row)
        for (int n = 0; n < effectControlCount; ++n)
            built.push_back (effectControlId (row, n));

    for (const auto& id : built)
    {
        EXPECT_EQ (layout.count (id), 1u) << id;
        EXPECT_EQ (registered.count (id), 1u) << id;
    }
}

TEST (ParameterIds, RowAccessorsAndPickupPositions)
{
    // The accessors return a pointer to the row. Wrapping the expected text in std::string makes
    // the comparison one of characters and not of addresses.
    EXPECT_EQ (parameterIdRow (pickupIds, 2)->at (0), std::string ("pickupCX"));
    EXPECT_EQ (parameterIdRow (soundLayerIds, 4)->at (5), std::string ("soundEDuty"));
    EXPECT_EQ (tableRow24 (electricChargeIds, 1)->at (2), std::string ("electricBQ"));
    EXPECT_EQ (tableRow24 (soundLayerDefaults, 0)->at (2), 220.0f);
    EXPECT_EQ (std::string (effectTypeRow (effectTypes, 21)->shortName), "Comp");

    std::array<std::array<float, 2>, 4> positions {};
    defaultPickupPositions (positions);
    const float expected[4][2] = { { -1.25f, 0.75f }, { 1.1f, -0.54f }, { -2.12f, -0.92f }, { 2.1f, 0.94f } };
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_EQ (positions[(std::size_t) p][0], expected[p][0]);
        EXPECT_EQ (positions[(std::size_t) p][1], expected[p][1]);
    }
}

TEST (WorkshopRooms, RunsCoverTheWorkshopKindsWithoutGaps)
{
    // Workshop events start at kind 41. lastEventKind is inclusive, so the next room has to start
    // one above it; a gap or an overlap both fail on firstEventKind, and the last room has to end
    // at eventTypeCount - 1.
    int next = 41;
    std::set<std::string> switches;
    for (const auto& room : workshopRooms)
    {
        EXPECT_EQ (room.firstEventKind, next) << room.switchId;
        EXPECT_GE (room.lastEventKind, room.firstEventKind) << room.switchId;
        next = room.lastEventKind + 1;
        EXPECT_EQ (std::string (room.switchId).rfind ("workshop", 0), 0u);
        switches.insert (room.switchId);
    }
    EXPECT_EQ (next, eventTypeCount);
    EXPECT_EQ (switches.size(), 39u);

    // The table starts at firstWorkshopRoom, so a room number has to be reduced by that before it
    // is used as an index.
    const auto& doppler = workshopRooms[36 - firstWorkshopRoom];
    EXPECT_EQ (doppler.firstEventKind, 189);
    EXPECT_EQ (doppler.lastEventKind, 195);
    EXPECT_STREQ (doppler.displayName, "Doppler & Mach");
    const auto& probe = workshopRooms[6 - firstWorkshopRoom];
    EXPECT_EQ (probe.lastEventKind - probe.firstEventKind + 1, 2);
    EXPECT_STREQ (workshopRooms[29 - firstWorkshopRoom].prefix, "flow");
    EXPECT_STREQ (workshopRooms[33 - firstWorkshopRoom].prefix, "spinLab");
}

TEST (EventTypes, RowsAreIndexedAndNamed)
{
    std::set<std::string> ids;
    for (int k = 0; k < eventTypeCount; ++k)
    {
        const auto& row = eventTypes[(std::size_t) k];
        EXPECT_EQ (row.index, k);
        EXPECT_EQ (std::string (row.id).rfind ("evt", 0), 0u);
        // A repeated ID would leave the set smaller than the table and fail the size check.
        ids.insert (row.id);
    }
    EXPECT_EQ (ids.size(), 246u);
    EXPECT_STREQ (eventTypes[245].id, "evtCanalReference");
    EXPECT_FALSE (eventTypes[245].onByDefault);
    EXPECT_FALSE (eventTypes[20].onByDefault);
    EXPECT_FALSE (eventTypes[55].onByDefault);
    EXPECT_TRUE (eventTypes[0].onByDefault);
}

TEST (EffectTypes, TableRows)
{
    EXPECT_STREQ (effectTypes[0].name, "Bypass");
    EXPECT_STREQ (effectTypes[15].name, "Sample-rate reducer");
    const auto& rate = effectTypes[15].controls[0];
    EXPECT_STREQ (rate.unit, "Hz");
    EXPECT_EQ (rate.minimum, 100.0f);
    EXPECT_EQ (rate.maximum, 24000.0f);
    EXPECT_EQ (rate.defaultValue, 1700.0f);
    EXPECT_STREQ (effectTypes[21].controls[1].unit, ":1");
}

} // namespace
} // namespace kinetara
