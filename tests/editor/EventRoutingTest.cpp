/*
 * Checks how the events are shared out among the pages and how one routing row edits whichever
 * event is chosen. Event rows count from 0 and list items from 1, so row 17 is item 18. The
 * EventTypeChoices tests call the choice function directly; the EventRouting tests drive the
 * editor's tabs, boxes and sliders and read the processor's parameters back, or change the
 * parameters and read the controls. Notifications are sent synchronously where a result is read on
 * the next line.
 */
#include "editor/EditorFixture.h"
#include "editor/EventRoutingRow.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "sound/LiveTone.h"
#include "support/OnScreen.h"

#include <numeric>
#include <thread>
#include <vector>

namespace kinetara::test
{
namespace
{
    // Turns an inclusive range of event rows into item ids: ids (21, 23) makes three entries
    // starting at 22, so 22, 23, 24. lastRow must not lie below firstRow, since the length is cast
    // to an unsigned size.
    std::vector<int> ids (int firstRow, int lastRow)
    {
        std::vector<int> v ((size_t) (lastRow - firstRow + 1));
        std::iota (v.begin(), v.end(), firstRow + 1);
        return v;
    }

    std::vector<int> itemIds (const juce::ComboBox& box)
    {
        std::vector<int> v;
        for (int i = 0; i < box.getNumItems(); ++i)
            v.push_back (box.getItemId (i));
        return v;
    }
} // namespace

TEST (EventTypeChoices, EachAreaOffersItsOwnEvents)
{
    // Room is the chooser's item id, and 0 stands for nothing chosen, which gets the same list as
    // Optics. Mechanism matters for room 3, where 0 gives the same list as mechanism 1.
    struct Case { const char* name; EventArea area; int room, mechanism; std::vector<int> expected; };
    // The expected lists come in two forms: ids() takes rows, a braced list holds item ids. The
    // coupled pendulums' { 36, 37 } therefore doesn't overlap the Solar System's ids (37, 38),
    // which is items 38 and 39.
    const Case cases[] {
        { "Particle Lab", EventArea::particleLab, 0, 0, ids (0, 16) },
        // Whichever pickups and experiment are on: C's and D's crests and the grains stay listed.
        { "Wave Tank", EventArea::waveTank, 0, 0, { 18, 19, 20, 21, 30, 31, 34, 35 } },
        { "nothing chosen", EventArea::experiments, 0, 0, ids (21, 23) },
        { "Optics", EventArea::experiments, 1, 0, ids (21, 23) },
        { "Rhythm", EventArea::experiments, 2, 0, ids (24, 25) },
        { "no mechanism chosen", EventArea::experiments, 3, 0, { 27 } },
        { "Pendulum keys", EventArea::experiments, 3, 1, { 27 } },
        { "Archimedes trammel", EventArea::experiments, 3, 2, { 28, 29, 33 } },
        { "Double pendulum harp", EventArea::experiments, 3, 3, { 32 } },
        { "Coupled pendulums", EventArea::experiments, 3, 4, { 36, 37 } },
        { "Solar System", EventArea::experiments, 4, 0, ids (37, 38) },
        { "Lorenz Attractor", EventArea::experiments, 5, 0, ids (39, 40) },
        { "RLC Circuit", EventArea::experiments, 6, 0, ids (41, 43) },
        { "Quantum Tunneling", EventArea::experiments, 17, 0, ids (80, 83) },
        { "Millikan Oil Drop", EventArea::experiments, 26, 0, ids (125, 131) },
        { "Soliton Canal", EventArea::experiments, 44, 0, ids (239, 245) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (eventTypeChoices (c.area, c.room, c.mechanism), c.expected) << c.name;
}

TEST (EventTypeChoices, EveryEventIsOfferedByExactlyOneArea)
{
    // The two laboratories, the 44 room items and the four mechanisms share out all the events.
    std::vector<int> seen ((size_t) eventTypeCount);
    // Item id 1 counts in seen[0]. An id listed twice within one area counts twice, so that fails
    // the test as well.
    const auto count = [&seen] (const std::vector<int>& offered)
    {
        for (const int id : offered)
            ++seen[(size_t) id - 1];
    };
    count (eventTypeChoices (EventArea::particleLab));
    count (eventTypeChoices (EventArea::waveTank));
    // Only room 3 is asked once per mechanism. The other rooms are asked once, or their events
    // would be counted four times.
    for (int room = 1; room <= 44; ++room)
        for (int mechanism = 1; mechanism <= (room == 3 ? 4 : 1); ++mechanism)
            count (eventTypeChoices (EventArea::experiments, room, mechanism));
    // A count of 0 is an event that no page can route, and 2 or more is one offered twice.
    for (int row = 0; row < eventTypeCount; ++row)
        EXPECT_EQ (seen[(size_t) row], 1) << eventTypes[(size_t) row].id;
}

class EventRouting : public EditorTest
{
protected:
    // The laboratories' routing pages share this one row, so the reference stays good while a test
    // changes pages.
    EventRoutingRow& routing = access.eventRouting();

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
    // Parameters store their value scaled to 0..1. This converts it back to the parameter's own
    // range, so a note can be compared with 60.
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Sizes the editor, opens the laboratory and then its routing tab, in that order, by calling
    // the click handlers directly so that the page is ready on return. Laboratories 0 and 1 have
    // routing tabs of their own and 3 uses the experiments' tab; 2 is the sound waves page and is
    // not for this helper.
    void showRoutingPage (int laboratory)
    {
        editor->setSize (1184, 740);
        access.labButton (laboratory).onClick();
        if (laboratory == 0)
            access.particleLab().routingTab.onClick();
        else if (laboratory == 1)
            access.waveTankPages().routingTab.onClick();
        else
            access.experimentPages().routingTab.onClick();
    }
};

TEST_F (EventRouting, ChoosingAnEventMovesTheRowAndLeavesTheEventBefore)
{
    // The wall's routing and the drop's differ in every control.
    const auto wall = [] (const char* ending) { return eventParameterId (0, ending); };
    // Row 17 is item 18, chosen below. The wall is row 0, item 1, on which the routing row starts.
    const auto drop = [] (const char* ending) { return eventParameterId (17, ending); };
    setPlain (wall ("Channel").toRawUTF8(), 3.0f);
    setPlain (wall ("Instrument").toRawUTF8(), 2.0f);
    setPlain (wall ("Note").toRawUTF8(), 60.0f);
    setPlain (drop ("Channel").toRawUTF8(), 7.0f);
    setPlain (drop ("Instrument").toRawUTF8(), 5.0f);
    setPlain (drop ("Note").toRawUTF8(), 72.0f);
    ASSERT_EQ (routing.eventType.getSelectedId(), 1);

    routing.eventType.setSelectedId (18, juce::sendNotificationSync);
    ASSERT_EQ (routing.eventType.getText(), "Drop");

    // The row shows the drop's routing, and the wall's is as it was.
    EXPECT_EQ (routing.channel.getSelectedItemIndex(), 7);
    EXPECT_EQ (routing.instrument.getSelectedItemIndex(), 5);
    // Note 72 reads C5, so note 60 is C4 in this naming.
    EXPECT_EQ (routing.note.readout.getText(), "C5");
    EXPECT_EQ (plain (wall ("Channel")), 3.0f);
    EXPECT_EQ (plain (wall ("Instrument")), 2.0f);
    EXPECT_EQ (plain (wall ("Note")), 60.0f);

    // And the row writes the drop's parameters only.
    routing.channel.setSelectedItemIndex (9, juce::sendNotificationSync);
    routing.instrument.setSelectedItemIndex (1, juce::sendNotificationSync);
    routing.note.slider.setValue (64.0, juce::sendNotificationSync);
    EXPECT_EQ (plain (drop ("Channel")), 9.0f);
    EXPECT_EQ (plain (drop ("Instrument")), 1.0f);
    EXPECT_EQ (plain (drop ("Note")), 64.0f);
    // A binding left over from the wall would have copied the three new values into its parameters
    // too.
    EXPECT_EQ (plain (wall ("Channel")), 3.0f);
    EXPECT_EQ (plain (wall ("Instrument")), 2.0f);
    EXPECT_EQ (plain (wall ("Note")), 60.0f);
}

TEST_F (EventRouting, EventSwitchesFollowTheirParametersBothWays)
{
    auto& wallSwitch = access.eventSwitch (0);
    // The empty ending names the event's own on/off parameter, the one its switch is bound to.
    auto& on = parameter (eventParameterId (0, ""));
    ASSERT_TRUE (wallSwitch.getToggleState());

    // Host automation moves the button.
    on.setValueNotifyingHost (0.0f);
    // The change was made on the message thread, so the button must follow at once, without the
    // message loop.
    EXPECT_FALSE (wallSwitch.getToggleState());
    on.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (wallSwitch.getToggleState());

    // Automation from another thread arrives once the message loop runs.
    std::thread host ([&on] { on.setValueNotifyingHost (0.0f); });
    // After the join the parameter is certain to hold 0, but the button can't follow until the
    // loop has run.
    host.join();
    runMessageLoop (50);
    EXPECT_FALSE (wallSwitch.getToggleState());

    // A click switches the event off and on.
    on.setValueNotifyingHost (1.0f);
    wallSwitch.triggerClick();
    // triggerClick only posts the click, so the parameter changes once the loop delivers it.
    runMessageLoop (50);
    EXPECT_EQ (on.getValue(), 0.0f);
}

TEST_F (EventRouting, TheRoutingPagesFillTheListWithTheirEventsAndKeepTheChoice)
{
    showRoutingPage (0);
    EXPECT_TRUE (routing.eventType.isVisible());
    EXPECT_EQ (itemIds (routing.eventType), ids (0, 16));
    // Item 5 is not the first in the list, so a refill that fell back to the first item would be
    // noticed.
    routing.eventType.setSelectedId (5, juce::sendNotificationSync);

    // Laid out again with nothing changed: the same items, the user's choice.
    editor->resized();
    EXPECT_EQ (itemIds (routing.eventType), ids (0, 16));
    EXPECT_EQ (routing.eventType.getSelectedId(), 5);

    // Another laboratory: its own list, its first event chosen and bound.
    showRoutingPage (1);
    EXPECT_EQ (itemIds (routing.eventType), (std::vector<int> { 18, 19, 20, 21, 30, 31, 34, 35 }));
    // Item 5 is not in this list, so the choice falls to the first entry, 18. The channel write
    // below shows that the row was bound to row 17 as well, though nobody picked it.
    EXPECT_EQ (routing.eventType.getSelectedId(), 18);
    routing.channel.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (plain (eventParameterId (17, "Channel")), 4.0f);
}

TEST_F (EventRouting, TheLaboratoryRoutingPagesPlaceTheRowFromTimingUp)
{
    using R = juce::Rectangle<int>;
    for (const int laboratory : { 0, 1 })
    {
        showRoutingPage (laboratory);
        EXPECT_EQ (routing.timing.caption.getY(), 430) << laboratory;
        EXPECT_EQ (routing.eventType.getHeight(), 30) << laboratory;
        EXPECT_EQ (routing.channel.getY() - routing.eventType.getBottom(), 30) << laboratory;
        // The x position is dropped so that one expectation fits both laboratories. With the
        // timing caption at 430, the button's top must be at 430 + 51 = 481.
        EXPECT_EQ (routing.followChord.getBounds().withX (0), R (0, routing.timing.caption.getY() + 51, 116, 28)) << laboratory;
        EXPECT_EQ (routing.followChord.getButtonText(), "Follow chord");
        EXPECT_EQ (routing.constrainNotes.getButtonText(), "Constrain notes");
    }
}

TEST_F (EventRouting, ARoomShowsItsOwnSwitchesInItsPanel)
{
    editor->setSize (1184, 740);
    access.labButton (3).onClick();
    auto& pages = access.experimentPages();
    pages.roomChooser.box.setSelectedId (6, juce::sendNotificationSync);   // RLC Circuit: events 41 to 43
    for (int row = 41; row <= 43; ++row)
    {
        auto& button = access.eventSwitch (row);
        EXPECT_TRUE (button.isVisible()) << row;
        EXPECT_EQ (button.getWidth(), 237) << row;
        EXPECT_EQ (button.getHeight(), 27) << row;
        // The first switch has no neighbour above it in this room. With a height of 27 and a gap
        // of 6, the tops lie 33 apart.
        if (row > 41)
        {
            EXPECT_EQ (button.getY() - access.eventSwitch (row - 1).getBottom(), 6) << row;
        }
    }
    // Row 40 belongs to the Lorenz Attractor and row 44 lies just past this room's range, so an
    // error of one at either end shows up here.
    EXPECT_FALSE (access.eventSwitch (40).isVisible());
    EXPECT_FALSE (access.eventSwitch (44).isVisible());

    // Millikan's come in toggle pairs, the last alone across the column.
    pages.roomChooser.box.setSelectedId (26, juce::sendNotificationSync);
    // Rows 125 to 131 are seven switches: three pairs, then 131 alone at the full width of 237.
    EXPECT_EQ (access.eventSwitch (125).getY(), access.eventSwitch (126).getY());
    EXPECT_EQ (access.eventSwitch (125).getHeight(), 24);
    EXPECT_EQ (access.eventSwitch (131).getWidth(), 237);
    EXPECT_FALSE (access.eventSwitch (43).isVisible());
}

TEST_F (EventRouting, AMechanismChangeRefillsTheRoomsList)
{
    showRoutingPage (3);
    auto& pages = access.experimentPages();
    pages.roomChooser.box.setSelectedId (3, juce::sendNotificationSync);
    pages.mechanics.mechanism.box.setSelectedId (1, juce::sendNotificationSync);
    editor->resized();
    EXPECT_EQ (itemIds (routing.eventType), (std::vector<int> { 27 }));
    EXPECT_EQ (routing.eventType.getText(), "Key strike");

    pages.mechanics.mechanism.box.setSelectedId (2, juce::sendNotificationSync);
    editor->resized();
    EXPECT_EQ (itemIds (routing.eventType), (std::vector<int> { 28, 29, 33 }));
    // The key strike, item 27, is not among the trammel's events, so the choice moves to the first
    // one. Index 2 below is the third entry, item 33.
    EXPECT_EQ (routing.eventType.getText(), "Axis crossing");
    EXPECT_EQ (routing.eventType.getItemText (2), "Arm centre crossing");
}

TEST_F (EventRouting, CrestRoutingOpensThePickupsCrestEvent)
{
    editor->setSize (1184, 740);
    access.labButton (1).onClick();
    auto& tank = access.waveTankPages();
    struct Case { int pickup; int id; };
    for (const auto& c : { Case { 0, 30 }, Case { 1, 30 }, Case { 2, 34 }, Case { 3, 35 } })
    {
        tank.pickupsTab.onClick();
        editor->selectPickup (c.pickup);
        tank.crestRoutingButton.onClick();
        EXPECT_TRUE (tank.routingPageShown) << c.pickup;
        EXPECT_EQ (routing.eventType.getSelectedId(), c.id) << c.pickup;
        // The row is bound to that event.
        routing.channel.setSelectedItemIndex (2 + c.pickup, juce::sendNotificationSync);
        // Subtracting 1 turns the item id back into a row. Pickups 0 and 1 share item 30, but the
        // channel differs by pickup, 2 and then 3, so the value left by the first can't pass for
        // the second.
        EXPECT_EQ (plain (eventParameterId (c.id - 1, "Channel")), (float) (2 + c.pickup)) << c.pickup;
    }
}

TEST_F (EventRouting, ResetDefaultsResetsThePageAndDoesNothingDuringAReplay)
{
    editor->setSize (1184, 740);
    access.labButton (2).onClick();
    auto& sound = access.soundWavesPage();
    sound.chordTypeBox.setSelectedId (2, juce::dontSendNotification);
    setPlain ("gain", -20.0f);

    // A replay owns everything: the press changes nothing.
    setTake (TakeStatus::playing, 4.0, 1.0, true);
    access.resetDefaults().onClick();
    EXPECT_EQ (plain ("gain"), -20.0f);
    EXPECT_EQ (sound.chordTypeBox.getSelectedId(), 2);

    setTake (TakeStatus::ready, 4.0, 0.0, true);
    access.resetDefaults().onClick();
    EXPECT_EQ (parameter ("gain").getValue(), parameter ("gain").getDefaultValue());
    // Item id 0 means that no entry is selected.
    EXPECT_EQ (sound.chordTypeBox.getSelectedId(), 0);
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST_F (EventRouting, TheRowAndTheLiveSoundBindParametersThatExist)
{
    // Item 246 is row 245, the last event of the Soliton Canal. Choosing it binds the canal
    // parameters expected below.
    routing.eventType.setSelectedId (246, juce::sendNotificationSync);
    const auto& bound = editor->boundParameterIds();
    for (const char* id : { "quantize", "chord", "constrainExplicit", "workshopListen", "workshopListenGain", "workshopCueDensity",
                            "workshopTuneLive", "evtWallNote", "evtCanalReferenceChannel", "evtCanalReferenceInstrument",
                            "evtCanalReferenceNote" })
        EXPECT_TRUE (bound.contains (id)) << id;
    for (const auto& id : bound)
        EXPECT_NE (processor.getParameterTree().getParameter (id), nullptr) << id;
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST_F (EventRouting, TheLiveSoundReadingShowsTheRoomsMeasurementAndPitch)
{
    editor->setSize (1184, 740);
    access.labButton (3).onClick();
    auto& pages = access.experimentPages();
    pages.roomChooser.box.setSelectedId (6, juce::sendNotificationSync);   // RLC Circuit
    // Measurements are looked up by room number, one less than the chooser's item id 6.
    const auto* row = liveSoundMeasurement (5);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (pages.liveSound.reading.isVisible());
    // The space belongs to the unit, so a measurement without one leaves no stray gap.
    const juce::String unit = *row->unit != 0 ? juce::String (" ") + row->unit : juce::String();

    struct Case { double value; bool heard; int room; juce::String reading; };
    // The number of decimals depends on the size of the value: 0.05 is written with four, -12.5
    // with two.
    const Case cases[] {
        { 0.05, true, 5, juce::String (row->name) + "   0.0500" + unit + "   /   220.5 Hz" },
        { -12.5, true, 5, juce::String (row->name) + "   -12.50" + unit + "   /   220.5 Hz" },
        // Not heard, or another room's reading: the name alone.
        { 0.05, false, 5, row->name },
        { 0.05, true, 6, row->name },
    };
    auto snapshot = std::make_unique<LabSnapshot>();
    for (const auto& c : cases)
    {
        snapshot->experimentsActive = 1;
        snapshot->labModel.room = c.room;
        snapshot->liveMeasurementShown = c.heard ? 1 : 0;
        snapshot->liveSoundValue = c.value;
        snapshot->liveSoundFrequency = 220.5f;
        publish (*snapshot);
        editor->syncWithProcessor();
        EXPECT_EQ (pages.liveSound.reading.getText(), c.reading) << c.value << " " << c.room;
    }

    // A replay owns the live-sound controls.
    EXPECT_TRUE (pages.liveSound.toggle.isEnabled());
    setTake (TakeStatus::playing, 4.0, 1.0, true);
    // The casts give the mixed control types one common type for the list. The note slider is
    // included because a replay locks the routing row as well.
    for (juce::Component* c : { (juce::Component*) &pages.liveSound.toggle, (juce::Component*) &pages.liveSound.level.slider,
                                (juce::Component*) &pages.liveSound.tune, (juce::Component*) &pages.liveSound.cueDensity.box,
                                (juce::Component*) &routing.note.slider })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
}
} // namespace kinetara::test
