/*
 * Compares the parameter indices with the ID tables, so that an index and its ID cannot drift
 * apart unnoticed. idAt turns an index into the ID at that place in registrationOrder; column,
 * strings and numbered turn tables into plain lists of IDs, and expectFamily matches the two
 * member by member. The order within a family therefore counts as much as its content. Other tests
 * collect IDs from the indices or the room lists and compare the collection with the layout, which
 * catches a parameter left out or named twice.
 */
#include "parameters/LayoutParameter.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterIndices.h"
#include "parameters/ParameterTables.h"
#include "parameters/RegistrationOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kinetara
{
namespace
{

// An index has no meaning apart from its place in registrationOrder, so moving an entry there
// shifts the indices after it and shows up in the tests below.
std::string idAt (ParameterIndex index)
{
    return registrationOrder().at (index).toStdString();
}

// The generated family indices name the same parameters as the hand-written ID tables that
// the layout expands.
template <std::size_t N>
void expectFamily (const char* family, const std::array<ParameterIndex, N>& indices, const std::vector<std::string>& ids)
{
    // The sizes are asserted because the loop reads ids[i] for each index and would run past the
    // end of a shorter list. ASSERT returns from this function alone, so the families after a
    // failed one are still compared.
    ASSERT_EQ (N, ids.size()) << family;
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ (idAt (indices[i]), ids[i]) << family << " member " << i;
}

// Takes one field from each row, in row order: column 0 of pickupIds gives the X position IDs of
// the pickups, with pickupCX third. Each row must have more than c entries.
template <typename Rows>
std::vector<std::string> column (const Rows& rows, std::size_t c)
{
    std::vector<std::string> ids;
    for (const auto& row : rows)
        ids.push_back (row[c]);
    return ids;
}

template <typename Ids>
std::vector<std::string> strings (const Ids& list)
{
    return std::vector<std::string> (list.begin(), list.end());
}

// Both ends are included, so 1 to 6 gives six IDs. Member 0 of such a family is therefore the one
// numbered 1.
std::vector<std::string> numbered (const char* stem, int first, int last)
{
    std::vector<std::string> ids;
    for (int n = first; n <= last; ++n)
        ids.push_back (stem + std::to_string (n));
    return ids;
}

TEST (ParameterIndices, NamedConstantsAreRegistryIndices)
{
    struct Case { ParameterIndex index; const char* id; };
    const Case cases[] = {
        { param::shape, "shape" },                 { param::mixedBodies, "mixedBodies" },
        { param::poseSlot, "poseSlot" },           { param::lorenzSigma, "lorenzSigma" },
        { param::canalLoop, "canalLoop" },         { param::workshopCircuit, "workshopCircuit" },
        { param::evtWall, "evtWall" },             { param::evtCanalReferenceNote, "evtCanalReferenceNote" },
        { param::trammelNote2_15, "trammelNote2_15" }, { param::workshopListenGain, "workshopListenGain" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (idAt (c.index), c.id);

    // The first and last entries and the size together pin the length of the registry. A parameter
    // appended after workshopListenGain would fail here until these lines follow.
    EXPECT_EQ (param::shape, 0);
    EXPECT_EQ (param::workshopListenGain, registeredParameterCount - 1);
    EXPECT_EQ (registrationOrder().size(), (std::size_t) registeredParameterCount);
}

// What code names a parameter by: a registered one or a display setting, each with the ID of its
// own row, and together every parameter of the layout once.
TEST (ParameterIndices, LayoutParametersNameEveryParameterOfTheLayout)
{
    // A LayoutParameter can be made from a registered index or from a display setting, and id()
    // has to look in the right table for each. The cases mix both kinds; pickupGain[3] is the
    // fourth pickup, D.
    struct Case { LayoutParameter parameter; const char* id; };
    const Case cases[] = {
        { param::shape, "shape" },            { param::workshopListenGain, "workshopListenGain" },
        { param::family::pickupGain[3], "pickupDGain" }, { param::displayWind, "displayWind" },
        { param::waveView, "waveView" },      { param::soundWindow, "soundWindow" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ (c.parameter.id(), c.id);

    // Multisets keep repeated IDs, so equality asks for the same IDs the same number of times.
    // With plain sets, a parameter that is both registered and a display setting would be merged
    // into one and go unnoticed.
    std::multiset<std::string> named, layout;
    for (int i = 0; i < registeredParameterCount; ++i)
        named.insert (LayoutParameter ((ParameterIndex) i).id());
    for (int i = 0; i < displayOnlyParameterCount; ++i)
        named.insert (LayoutParameter (DisplayParameter { (std::uint8_t) i }).id());
    for (const auto& definition : parameterDefinitions())
        layout.insert (definition.id.toStdString());
    EXPECT_EQ (named, layout);
}

TEST (ParameterIndices, FamiliesFollowTheIdTables)
{
    namespace f = param::family;

    std::vector<std::string> on, channel, instrument, note;
    // The position in each list is the event kind, so eventNote[kind] and eventChannel[kind]
    // belong to the same event. An empty suffix gives the event's bare ID, which is its on switch.
    for (int kind = 0; kind < eventTypeCount; ++kind)
    {
        on.push_back (eventParameterId (kind, "").toStdString());
        channel.push_back (eventParameterId (kind, "Channel").toStdString());
        instrument.push_back (eventParameterId (kind, "Instrument").toStdString());
        note.push_back (eventParameterId (kind, "Note").toStdString());
    }
    expectFamily ("eventOn", f::eventOn, on);
    expectFamily ("eventChannel", f::eventChannel, channel);
    expectFamily ("eventInstrument", f::eventInstrument, instrument);
    expectFamily ("eventNote", f::eventNote, note);

    std::vector<std::string> switches;
    for (const auto& room : workshopRooms)
        switches.push_back (room.switchId);
    expectFamily ("roomSwitch", f::roomSwitch, switches);

    expectFamily ("windZone", f::windZone, strings (windZoneIds));
    expectFamily ("pickupX", f::pickupX, column (pickupIds, 0));
    expectFamily ("pickupY", f::pickupY, column (pickupIds, 1));
    expectFamily ("pickupGain", f::pickupGain, column (pickupIds, 2));
    expectFamily ("pickupPan", f::pickupPan, column (pickupIds, 3));
    expectFamily ("pickupNote", f::pickupNote, column (pickupIds, 4));
    expectFamily ("wallNote", f::wallNote, numbered (wallFamilyStems[0], 1, 6));
    expectFamily ("sideResponse", f::sideResponse, numbered (wallFamilyStems[1], 1, 6));
    expectFamily ("sideVoicing", f::sideVoicing, numbered (wallFamilyStems[2], 1, 6));
    expectFamily ("sideMaterial", f::sideMaterial, numbered (wallFamilyStems[3], 1, 6));
    expectFamily ("windNote", f::windNote, strings (windNoteIds));
    expectFamily ("sunX", f::sunX, { "sunAX", "sunBX", "sunCX", "sunDX" });
    expectFamily ("sunY", f::sunY, { "sunAY", "sunBY", "sunCY", "sunDY" });
    expectFamily ("gateRegister", f::gateRegister, { "innerGateRegister", "middleGateRegister", "outerGateRegister" });
    expectFamily ("gateTimbre", f::gateTimbre, { "innerGateTimbre", "middleGateTimbre", "outerGateTimbre" });
    // The pairs are sorted by their second letter, then by their first. With A, B, C as 0, 1, 2, a
    // pair sits at second * (second + 1) / 2 + first: BC is 2 * 3 / 2 + 1 = 4.
    expectFamily ("layerLink", f::layerLink, { "layerAA", "layerAB", "layerBB", "layerAC", "layerBC", "layerCC" });
    expectFamily ("soundLayerOn", f::soundLayerOn, column (soundLayerIds, 0));
    expectFamily ("soundLayerShape", f::soundLayerShape, column (soundLayerIds, 1));
    expectFamily ("soundLayerHz", f::soundLayerHz, column (soundLayerIds, 2));
    expectFamily ("soundLayerLevel", f::soundLayerLevel, column (soundLayerIds, 3));
    expectFamily ("soundLayerPhase", f::soundLayerPhase, column (soundLayerIds, 4));
    expectFamily ("soundLayerDuty", f::soundLayerDuty, column (soundLayerIds, 5));
    // Table row 2 comes first in this family, followed by rows 0 and 1. Member 3 is therefore
    // waveOscillatorIds[0][0], and code that turns a row into a member has to allow for that.
    expectFamily ("waveOscillator", f::waveOscillator,
                  { waveOscillatorIds[2][0], waveOscillatorIds[2][1], waveOscillatorIds[2][2],
                    waveOscillatorIds[0][0], waveOscillatorIds[0][1], waveOscillatorIds[0][2],
                    waveOscillatorIds[1][0], waveOscillatorIds[1][1], waveOscillatorIds[1][2] });
    expectFamily ("seismicStationX", f::seismicStationX, column (seismicStationIds, 0));
    expectFamily ("seismicStationY", f::seismicStationY, column (seismicStationIds, 1));
    expectFamily ("electricChargeX", f::electricChargeX, column (electricChargeIds, 0));
    expectFamily ("electricChargeY", f::electricChargeY, column (electricChargeIds, 1));
    expectFamily ("electricChargeQ", f::electricChargeQ, column (electricChargeIds, 2));
    expectFamily ("diffusionProbeX", f::diffusionProbeX, column (diffusionProbeIds, 0));
    expectFamily ("diffusionProbeY", f::diffusionProbeY, column (diffusionProbeIds, 1));
    expectFamily ("reactionProbeX", f::reactionProbeX, column (reactionProbeIds, 0));
    expectFamily ("reactionProbeY", f::reactionProbeY, column (reactionProbeIds, 1));
    expectFamily ("flowProbeX", f::flowProbeX, column (flowProbeIds, 0));
    expectFamily ("flowProbeY", f::flowProbeY, column (flowProbeIds, 1));
    expectFamily ("opticalReceiverX", f::opticalReceiverX, column (opticalReceiverIds, 0));
    expectFamily ("opticalReceiverY", f::opticalReceiverY, column (opticalReceiverIds, 1));
    expectFamily ("rhythmDivision", f::rhythmDivision, column (rhythmRingIds, 0));
    expectFamily ("rhythmNote", f::rhythmNote, column (rhythmRingIds, 1));
    expectFamily ("rhythmPhase", f::rhythmPhase, column (rhythmRingIds, 2));
    expectFamily ("rhythmHits", f::rhythmHits, column (rhythmRingIds, 3));
    expectFamily ("rhythmBeadMask", f::rhythmBeadMask, strings (rhythmBeadMaskIds));
    expectFamily ("trammelSensorMask", f::trammelSensorMask, strings (trammelSensorMaskIds));
    expectFamily ("keyArc", f::keyArc, strings (keyArcIds));
    expectFamily ("harpString", f::harpString, strings (harpStringIds));

    std::vector<std::string> effects, solar, trammel, beads;
    // As the rows start at 1, control n of effect row r is member (r - 1) * effectControlCount + n
    // of the family. Using r without the subtraction would reach the next effect's controls.
    for (int row = 1; row < effectTypeCount; ++row)
        for (int n = 0; n < effectControlCount; ++n)
            effects.push_back (effectControlId (row, n).toStdString());
    for (int body = 0; body < solarBodyCount; ++body)
        solar.push_back (solarNoteId (body).toStdString());
    // The track is the outer loop, so step s of track a is member a * familyStepCount + s in both
    // families.
    for (int a = 0; a < trammelTrackCount; ++a)
        for (int s = 0; s < familyStepCount; ++s)
        {
            trammel.push_back (trammelNoteId (a, s).toStdString());
            beads.push_back (rhythmBeadNoteId (a, s).toStdString());
        }
    expectFamily ("guideFxControl", f::guideFxControl, effects);
    expectFamily ("solarNote", f::solarNote, solar);
    expectFamily ("trammelNote", f::trammelNote, trammel);
    expectFamily ("rhythmBeadNote", f::rhythmBeadNote, beads);
}

TEST (ParameterIndices, RoomListsHoldEachRoomsOwnParameters)
{
    std::set<std::string> layout;
    for (const auto& definition : parameterDefinitions())
        layout.insert (definition.id.toStdString());

    // Rooms before the workshop ones, apart from 3 and 4, share this list: an ID there may start
    // with any of these prefixes, whichever of those rooms it belongs to.
    const std::vector<std::string> firstRoomsPrefixes { "opt", "rhythm", "mechanic", "pendulum", "trammel", "harp",
                                                        "keyArc", "coupled" };
    // rfind with position 0 can match at the very start of the ID alone, which makes it a test for
    // a prefix.
    auto hasPrefix = [] (const std::string& id, const std::string& prefix) { return id.rfind (prefix, 0) == 0; };

    // Filled across all rooms and not per room, so that a parameter listed in two rooms is caught
    // by the failed insert. The last loop needs it complete.
    std::set<std::string> seen;
    for (int room = 0; room < (int) param::roomParameters.size(); ++room)
    {
        const auto list = param::roomParameters[(std::size_t) room];
        EXPECT_FALSE (list.empty()) << room;
        for (const auto index : list)
        {
            const auto id = idAt (index);
            EXPECT_EQ (layout.count (id), 1u) << id;
            EXPECT_TRUE (seen.insert (id).second) << id << " is listed twice";

            if (room >= firstWorkshopRoom)
                EXPECT_TRUE (hasPrefix (id, workshopRooms[(std::size_t) (room - firstWorkshopRoom)].prefix)) << id;
            else if (room == 3 || room == 4)
                EXPECT_TRUE (hasPrefix (id, room == 3 ? "solar" : "lorenz")) << id;
            else
                EXPECT_TRUE (std::any_of (firstRoomsPrefixes.begin(), firstRoomsPrefixes.end(),
                                          [&] (const auto& p) { return hasPrefix (id, p); })) << id;
        }
    }

    // Every parameter of the layout that carries a workshop room's prefix belongs to that room,
    // apart from the two IDs outside the rooms that happen to begin with a prefix.
    for (const auto& room : workshopRooms)
        for (const auto& id : layout)
            if (hasPrefix (id, room.prefix) && id != "tunnelling" && id != "decay")
            {
                // This is the opposite direction to the loop above: there, each listed ID has to
                // fit its room, while here each ID that fits a room has to be listed. A new
                // workshop parameter added to the layout but not to its room's list fails at this
                // point.
                EXPECT_EQ (seen.count (id), 1u) << id;
            }

    // Spot checks on the ends of three lists, where an entry cut off or added would show. Solar
    // notes are numbered from 0, so solarNote19 is the twentieth.
    EXPECT_EQ (idAt (param::room::solar.back()), "solarNote19");
    EXPECT_EQ (idAt (param::room::echo.back()), "echoKeyboardMode");
    EXPECT_EQ (idAt (param::room::canal.front()), "canalDepth");
}

} // namespace
} // namespace kinetara
