/*
 * Checks how the experiment rooms are selected and what their panels, routing page and buttons do.
 * Three kinds of parameter select a room, strongest first: a workshop room's own switch, the
 * extended room, and the mode. Room numbers count from 0 and chooser items from 1, so room 5 is
 * item 6. Tests that look at panels call showExperiments before choosing a room; they then act
 * through click handlers, parameters or published snapshots and read the components' state and
 * bounds.
 */
#include "editor/RoomPanelsFixture.h"
#include "editor/ParticleLabPages.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterTables.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/HelmholtzRoom.h"

#include <set>

namespace kinetara::test
{
TEST_F (RoomPanels, ChooserListsTheRoomsByItemIdRoomPlusOne)
{
    EXPECT_EQ (chooser.getName(), "Room");
    EXPECT_EQ (chooser.getTooltip(), "Choose the physics experiment room.");
    EXPECT_EQ (chooser.getNumItems(), 44);
    const std::pair<int, const char*> items[] {
        { 1, "Optics" }, { 3, "Mechanics" }, { 4, "Solar System" }, { 5, "Lorenz Attractor" },
        { 6, "RLC Circuit" }, { 7, "Three-Body Lab" }, { 44, "Soliton Canal" },
    };
    // Items are found by id and not by position, so the check holds whatever order the list has.
    for (const auto& [id, text] : items)
        EXPECT_EQ (chooser.getItemText (chooser.indexOfItemId (id)), juce::String (text)) << id;
    // The defaults make Optics active.
    EXPECT_EQ (chooser.getSelectedId(), 1);
}

TEST_F (RoomPanels, ChoosingARoomWritesItsSelectorsAndLeavesTheOthers)
{
    // mode and extended are the values expected after the choice, and switchOn is the room whose
    // switch must be on, or -1 for none. Rooms 0 to 2 are stored as the mode, rooms 3 and 4 as
    // extended values 1 and 2, and rooms from 5 up as a switch.
    struct Case { int startMode; int room; float mode, extended; int switchOn; };
    const Case cases[] {
        // A laboratory sets the mode, clears the extended room and every switch.
        { 2, 0, 0.0f, 0.0f, -1 },
        { 0, 1, 1.0f, 0.0f, -1 },
        { 0, 2, 2.0f, 0.0f, -1 },
        // An extended room leaves the mode as it was.
        { 2, 3, 2.0f, 1.0f, -1 },
        { 1, 4, 1.0f, 2.0f, -1 },
        // A workshop room turns its switch on and leaves mode and extended room alone.
        { 1, 5, 1.0f, 2.0f, 5 },
        { 1, 43, 1.0f, 2.0f, 43 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "room " << c.room);
        choose (4);   // leaves the extended room at 2 for the workshop rows
        // The starting mode is set after room 4 is chosen, so it is what the choice under test
        // finds. Room 0 has to change a mode of 2 to 0, while room 3 has to leave the 2 alone.
        setPlain ("workshopMode", (float) c.startMode);
        if (c.room >= 5)
            setPlain ("workshopExtended", 2.0f);
        choose (c.room);

        EXPECT_EQ (plain ("workshopMode"), c.mode);
        EXPECT_EQ (plain ("workshopExtended"), c.extended);
        // Every switch is read, not only the one expected on. Row r belongs to room r +
        // firstWorkshopRoom, and a switch still on from the room before would show up here.
        for (int row = 0; row < workshopRoomCount; ++row)
            EXPECT_EQ (plain (workshopRooms[(size_t) row].switchId), row + firstWorkshopRoom == c.switchOn ? 1.0f : 0.0f) << row;
        // A switch beats both the mode and the extended room.
        EXPECT_EQ (chooser.getSelectedId(), c.room + 1);
    }
}

TEST_F (RoomPanels, ChooserFollowsTheHostByThePrecedenceOfTheRooms)
{
    // The writes of one case build on the state left by the cases before it, so the order of the
    // table matters.
    struct Case { const char* what; std::vector<std::pair<const char*, float>> writes; int room; };
    // The second case turns only the gas off and finds the circuit still on, hence room 5. The
    // third clears that switch, and extended value 1 gives room 3 although the mode is 2. Clearing
    // the extended room uncovers mode 2, and the probe's switch then hides it at 0.5 but not at
    // 0.49.
    const Case cases[] {
        { "two switches: the higher room", { { "workshopCircuit", 1.0f }, { "workshopGas", 1.0f } }, 9 },
        { "the higher turned off: the other", { { "workshopGas", 0.0f } }, 5 },
        { "no switch: the extended room", { { "workshopCircuit", 0.0f }, { "workshopExtended", 1.0f }, { "workshopMode", 2.0f } }, 3 },
        { "extended room cleared: the mode", { { "workshopExtended", 0.0f } }, 2 },
        { "a switch at one half counts", { { "workshopProbe", 0.5f } }, 6 },
        { "just below one half does not", { { "workshopProbe", 0.49f } }, 2 },
    };
    for (const auto& c : cases)
    {
        for (const auto& [id, value] : c.writes)
        {
            auto* p = processor.getParameterTree().getParameter (id);
            // The host interface takes values scaled to 0..1, so the plain value is converted
            // first.
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
        EXPECT_EQ (chooser.getSelectedId(), c.room + 1) << c.what;
        EXPECT_EQ (pages.selectedRoom(), c.room) << c.what;
    }
}

TEST_F (RoomPanels, AChoiceNeverRunsAThirdRoomBetweenItsWrites)
{
    // Moves up and down the table, from and to the laboratories and the extended rooms.
    const std::pair<int, int> moves[] {
        { 5, 20 }, { 20, 5 }, { 0, 5 }, { 5, 0 }, { 3, 10 }, { 10, 4 }, { 4, 0 }, { 0, 3 },
        { 2, 1 }, { 1, 4 }, { 4, 3 }, { 43, 2 }, { 6, 43 }, { 3, 5 },
    };
    // Between two workshop rooms the new switch has to go on before the old one goes off. From 5
    // to 20 the higher switch wins at once; from 20 to 5 room 20 keeps running until its switch is
    // cleared. Clearing first would let the extended room or the mode run for a moment.
    for (const auto& [from, to] : moves)
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to);
        choose (from);
        // Watching starts after the first choice, so only the writes of the move under test are
        // recorded.
        ActiveRooms rooms (processor.getParameterTree());
        ASSERT_EQ (rooms.now(), from);
        // From 10 to 4 the extended value has to change from 1 to 2 while switch 10 still covers
        // it. If the switch were cleared first, the old value 1 would make room 3 run in between.
        choose (to);

        ASSERT_FALSE (rooms.seen.empty());
        EXPECT_EQ (rooms.seen.back(), to);
        for (const int room : rooms.seen)
            EXPECT_TRUE (room == from || room == to) << "room " << room << " ran between the writes";
        // One gesture per parameter that changed.
        EXPECT_EQ (rooms.gestures, (int) rooms.seen.size());
        EXPECT_EQ (chooser.getSelectedId(), to + 1);
    }

    // Choosing the room that already runs writes nothing.
    choose (12);
    // A new recorder leaves out the writes that choosing room 12 may have made.
    ActiveRooms rooms (processor.getParameterTree());
    // The handler is called directly because a combo box sends no change when its selected id
    // stays the same.
    pages.roomChosen();
    EXPECT_TRUE (rooms.seen.empty());
    EXPECT_EQ (rooms.gestures, 0);
}

TEST_F (RoomPanels, SyncLaysOutOnlyOnceTheEditorHasAWidth)
{
    editor->setSize (0, 0);
    setPlain ("workshopActive", 1.0f);
    editor->syncWithProcessor();
    setPlain ("workshopCircuit", 1.0f);
    // The chooser follows its parameters even without a width. Only the layout of the panel waits,
    // so the discharge button stays hidden.
    EXPECT_EQ (chooser.getSelectedId(), 6);
    EXPECT_FALSE (pages.circuit.discharge.isVisible());

    // Sized, a host's change of room lays the new panel out at once.
    setPlain ("workshopCircuit", 0.0f);
    // The circuit is off while the editor gets its size, so the button that appears below is due
    // to the change of room and not to the resize.
    editor->setSize (1184, 740);
    EXPECT_FALSE (pages.circuit.discharge.isVisible());
    setPlain ("workshopCircuit", 1.0f);
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
}

// Each room's controls in its panel's order, down the column, with their own tooltips.
TEST_F (RoomPanels, RoomControlsStackInTheirPanelsOrder)
{
    showExperiments();
    auto& m = pages.magnet;
    auto& g = pages.gas;
    // controls lists the panel from top to bottom, and tips holds the texts to check for some of
    // those controls.
    const struct
    {
        int room;
        std::vector<juce::Component*> controls;
        std::vector<std::pair<juce::Component*, const char*>> tips;
    } cases[] {
        { 8,
          { &m.species.box, &m.field.slider, &m.momentum.slider, &m.heading.slider, &m.sweep.slider, &m.inject },
          { { &m.species.box, "Inject one particle or compare an electron and a positron at equal transverse momentum." },
            { &m.sweep.slider, "Set the presentation speed along the track. The magnetic curvature is independent of this speed." } } },
        { 9,
          { &g.mixture.box, &g.count.slider, &g.width.slider, &g.rate.slider, &g.seedTemp.slider, &g.bathTemp.slider, &g.bath },
          { { &g.mixture.box, "Relative masses are one and four. The mixture contains both at roughly equal counts." },
            { &g.bath, "Enable heat exchange at the bottom wall. The remaining walls stay insulated." } } },
    };
    for (const auto& c : cases)
    {
        choose (c.room);
        // Each control's top must lie strictly below the top of the one before, so two listed
        // controls can't share a line.
        int top = 0;
        for (auto* control : c.controls)
        {
            EXPECT_TRUE (control->isVisible()) << c.room << " " << control->getName();
            EXPECT_GT (control->getY(), top) << c.room << " " << control->getName();
            top = control->getY();
        }
        // juce::Component has no tooltip of its own, so the cast reaches the interface that
        // carries it.
        for (const auto& [control, tip] : c.tips)
            EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (control)->getTooltip(), juce::String (tip));
    }
}

TEST_F (RoomPanels, AReplayShowsTheRecordedRoomsViewAndNoControls)
{
    showExperiments();
    choose (5);
    auto recorded = std::make_unique<LabSnapshot>();
    recorded->experimentsActive = 1;
    // The recorded snapshot is published before the take starts to play, so the view already has
    // the recording when the replay takes over.
    publish (*recorded);
    setTake (TakeStatus::playing, 20.0, 1.0, true);

    auto& view = access.experimentView();
    EXPECT_TRUE (view.isVisible());
    EXPECT_FALSE (view.isEnabled());
    EXPECT_EQ (view.getBounds(), access.mainView());
    for (juce::Component* c : { (juce::Component*) &chooser, (juce::Component*) &pages.circuit.discharge,
                                (juce::Component*) &pages.resetMotionButton, (juce::Component*) &pages.controlsTab })
        EXPECT_FALSE (c->isVisible()) << c->getName();

    setTake (TakeStatus::ready, 20.0, 0.0, true);
    // Room 5 was never deselected, so its panel comes back when the replay ends, without a new
    // choice.
    EXPECT_TRUE (view.isEnabled());
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
    EXPECT_TRUE (chooser.isVisible());

    // Elsewhere the view is hidden.
    access.labButton (0).onClick();
    EXPECT_FALSE (view.isVisible());
    EXPECT_FALSE (chooser.isVisible());
}

TEST_F (RoomPanels, RoutingTabShowsTheRoutingPageInPlaceOfThePanel)
{
    showExperiments();
    choose (5);
    pages.routingTab.onClick();
    // The root key, scale, level, decay and instrument controls belong to the Particle Lab. The
    // routing page places those same controls in its own column.
    auto& lab = access.particleLab();
    EXPECT_TRUE (pages.routingShown);
    EXPECT_TRUE (pages.routingTab.getToggleState());
    EXPECT_FALSE (pages.controlsTab.getToggleState());
    EXPECT_FALSE (pages.circuit.discharge.isVisible());

    using R = juce::Rectangle<int>;
    auto& routing = access.eventRouting();
    // The column runs from x 916 to 1153, which is 237 wide. Lines with two controls end at the
    // same right edge: the scale at 987 + 166, the instrument at 1002 + 151, the constrain button
    // at 1037 + 116. A caption sits directly on its box: 196 + 17 = 213.
    EXPECT_EQ (lab.rootKey.caption.getBounds(), R (916, 196, 64, 17));
    EXPECT_EQ (lab.rootKey.box.getBounds(), R (916, 213, 64, 28));
    EXPECT_EQ (lab.scale.box.getBounds(), R (987, 213, 166, 28));
    EXPECT_EQ (routing.eventType.getBounds(), R (916, 268, 237, 28));
    EXPECT_EQ (routing.channel.getBounds(), R (916, 322, 78, 28));
    EXPECT_EQ (routing.instrument.getBounds(), R (1002, 322, 151, 28));
    EXPECT_EQ (routing.note.slider.getBounds(), R (916, 373, 237, 19));
    EXPECT_EQ (routing.followChord.getBounds(), R (916, 397, 116, 27));
    EXPECT_EQ (routing.constrainNotes.getBounds(), R (1037, 397, 116, 27));
    EXPECT_EQ (routing.timing.box.getBounds(), R (916, 446, 115, 28));
    // The timing box comes from the routing row and the cue density from the live sound controls,
    // yet they share a line: 916 + 115 = 1031, and a gap of 7 leads to 1038.
    EXPECT_EQ (pages.liveSound.cueDensity.box.getBounds(), R (1038, 446, 115, 28));
    EXPECT_EQ (lab.level.readout.getBounds(), R (987, 481, 43, 17));
    EXPECT_EQ (lab.level.slider.getBounds(), R (916, 498, 114, 19));
    EXPECT_EQ (lab.decay.slider.getBounds(), R (1038, 498, 115, 19));
    // The circuit has live sound: its level and tuning come before the instrument.
    EXPECT_EQ (pages.liveSound.level.slider.getBounds(), R (916, 534, 237, 19));
    EXPECT_EQ (pages.liveSound.tune.getBounds(), R (916, 553, 237, 27));
    EXPECT_EQ (lab.instrument.box.getBounds(), R (916, 603, 237, 28));
    EXPECT_TRUE (pages.liveSound.toggle.isVisible());

    // A room heard through its own audio ends with Level | Decay and the instrument.
    choose (HelmholtzRoom::index);
    EXPECT_FALSE (pages.liveSound.tune.isVisible());
    EXPECT_FALSE (pages.liveSound.level.slider.isVisible());
    EXPECT_FALSE (pages.liveSound.toggle.isVisible());
    // Without the live sound's level and tuning, the instrument moves up from 603 to 534, the
    // height at which the level slider stood.
    EXPECT_EQ (lab.instrument.box.getBounds(), R (916, 534, 237, 28));

    choose (5);
    pages.controlsTab.onClick();
    // The borrowed controls have to be hidden again, or they would lie over the room's panel.
    EXPECT_FALSE (lab.rootKey.box.isVisible());
    EXPECT_TRUE (pages.circuit.discharge.isVisible());
}

TEST_F (RoomPanels, ButtonsPostTheirRoomCommands)
{
    showExperiments();
    choose (5);
    // Commands queued by the setup are thrown away, so the first button's command is counted
    // alone.
    drainCommands();
    struct Case { juce::Button* button; int code; };
    // Many buttons post code 0, so the code by itself doesn't tell which room it is for. Room 5
    // stays chosen throughout; the handlers are called directly, so the buttons of the other rooms
    // can be tested while their panels are not shown.
    const Case cases[] { { &pages.circuit.discharge, 0 }, { &pages.magnet.inject, 0 },    { &pages.michelson.measure, 0 },
                         { &pages.tunneling.inject, 0 },  { &pages.relativity.start, 0 },  { &pages.seismic.trigger, 0 },
                         { &pages.electric.release, 0 },  { &pages.blackbody.sample, 0 },  { &pages.blackbody.read, 24 },
                         { &pages.reaction.seed, 26 },    { &pages.reaction.clear, 28 },   { &pages.rotor.release, 0 },
                         { &pages.gravlens.flash, 0 },    { &pages.crystal.send, 0 },
                         { &pages.crystal.readProbe, 30 },
                         { &pages.oil.timeFall, 32 },     { &pages.oil.timeField, 33 },    { &pages.oil.capture, 34 },
                         { &pages.oil.remove, 35 },       { &pages.buckling.upper, 37 },   { &pages.buckling.lower, 38 },
                         { &pages.buckling.pulse, 39 },   { &pages.decay.load, 50 },       { &pages.decay.clear, 51 },
                         { &pages.tides.align, 52 },     { &pages.spin.send, 53 },        { &pages.spin.clear, 54 },
                         { &pages.resetMotionButton, 1 },
                         { &pages.zeeman.scan, 0 },       { &pages.zeeman.read, 40 },
                         { &pages.helmholtz.pulseA, 41 }, { &pages.helmholtz.pulseB, 42 }, { &pages.helmholtz.lower, 43 },
                         { &pages.helmholtz.upper, 44 },  { &pages.doppler.start, 57 },    { &pages.torsion.calibrate, 58 },
                         { &pages.torsion.plus, 59 },     { &pages.torsion.minus, 60 },    { &pages.torsion.pluckBeam, 61 },
                         { &pages.paul.launch, 0 },       { &pages.paul.launchAll, 96 },
                         { &pages.vortexTunnel.gustUp, 45 }, { &pages.vortexTunnel.gustDown, 46 }, { &pages.stirling.turn, 47 },
                         { &pages.roche.disturb, 0 } };
    for (const auto& c : cases)
    {
        c.button->onClick();
        const auto posted = drainCommands();
        // A click must post exactly one command. The test stops here otherwise, because posted[0]
        // is read next.
        ASSERT_EQ (posted.size(), 1u) << c.button->getName();
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, c.code);
        // A button has no place or drag to report, so all four coordinates stay zero.
        EXPECT_EQ (posted[0].x, 0.0f);
        EXPECT_EQ (posted[0].y, 0.0f);
        EXPECT_EQ (posted[0].x2, 0.0f);
        EXPECT_EQ (posted[0].y2, 0.0f);
    }
}

TEST_F (RoomPanels, FadersReadTheirParametersOwnText)
{
    auto& resistance = pages.circuit.resistance;
    auto* p = processor.getParameterTree().getParameter ("circuitOhms");
    // The expected text comes from the parameter itself, limited to 16 characters, so the test
    // follows any change to its format. The comparison with an empty string further down keeps two
    // empty texts from passing as equal.
    EXPECT_EQ (resistance.readout.getText(), p->getText (p->getValue(), 16));
    setPlain ("circuitOhms", 250.0f);
    EXPECT_EQ (resistance.readout.getText(), p->getText (p->getValue(), 16));
    EXPECT_NE (resistance.readout.getText(), juce::String());
    EXPECT_EQ (resistance.slider.getTooltip(), "Drag to adjust Resistance (ohm). Click the value to type it.");
    EXPECT_EQ (pages.circuit.discharge.getTooltip(),
               "Start the source-free discharge with the current components and initial voltage.");
}

TEST_F (RoomPanels, ARoomsRowEnablesItsControlsAndTicksOnlyForItsRoom)
{
    // A room row of the kind later rooms add: a button enabled by a condition, and a tick of its own.
    juce::TextButton tune;
    bool allowed = false;
    int ticks = 0;
    editor->addChildComponent (tune);
    constexpr int room = EchoRoom::index;
    // The room's own row is taken out and kept, so that the test's row is the only one for this
    // room until the guard puts the old one back.
    auto own = takeRow (room);
    pages.panels.push_back ({ room, { panelRows::buttonRow (placed (tune)) }, { { &tune, [&allowed] { return allowed; } } },
                              [&ticks] { ++ticks; } });
    // The guard is declared after the button, the flag and the counter, so it runs before they are
    // destroyed. The row holds references to all three and must not outlive them.
    const juce::ScopeGuard forget { [this, &own]
    {
        // The test's row was appended last, so back() is that row. Nothing else may be appended
        // before the guard runs.
        pages.panels.back() = std::move (own);
    } };

    showExperiments();
    choose (room);
    EXPECT_TRUE (tune.isVisible());
    EXPECT_FALSE (tune.isEnabled());
    allowed = true;
    // Changing the flag alone tells the editor nothing. A layout pass asks the condition again and
    // enables the button.
    editor->resized();
    EXPECT_TRUE (tune.isEnabled());

    // Choosing the room and laying it out may already have ticked, so the count starts again from
    // zero.
    ticks = 0;
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);
    choose (5);
    EXPECT_FALSE (tune.isVisible());
    // With room 5 chosen this must not reach the test row's tick, and the count stays at 1.
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);

    // The tick runs the room's part only while the rooms are shown.
    choose (room);
    access.labButton (0).onClick();
    editor->syncWithProcessor();
    EXPECT_EQ (ticks, 1);
}

TEST_F (RoomPanels, PageTabsShowTheirPageAndKeepItPerRoom)
{
    // Two pages as a room with pages writes them: a tab per page, rows by page, in place of the
    // room's own row.
    constexpr int room = EchoRoom::index;
    auto own = takeRow (room);
    std::array<juce::TextButton, 2> tab;
    juce::TextButton first, second;
    std::vector<ControlRow> rows;
    for (int page = 0; page < 2; ++page)
    {
        // The entry carries the handler that changes the page, which is then put on the button so
        // that a click on the tab runs it.
        auto entry = pages.pageTab (room, page, tab[(size_t) page], page == 0 ? "Sample" : "Detector", "A page.");
        tab[(size_t) page].onClick = entry.onClick;
        editor->addChildComponent (tab[(size_t) page]);
    }
    for (auto* b : { &first, &second })
        editor->addChildComponent (*b);
    rows.push_back (panelRows::togglePair25 (placed (tab[0]), placed (tab[1])));
    // The condition is asked when the panel is laid out, so a row shows only while its page is the
    // room's current one.
    rows.push_back (panelRows::buttonRow (placed (first)).onlyWhen (pages.onPage (room, 0)));
    rows.push_back (panelRows::buttonRow (placed (second)).onlyWhen (pages.onPage (room, 1)));
    pages.panels.push_back ({ room, rows, {}, {} });
    // Puts the room's own row back and empties the tab list before the local buttons are
    // destroyed, so that no entry for them stays behind.
    const juce::ScopeGuard forget { [this, &own]
    {
        pages.panels.back() = std::move (own);
        pages.pageTabs.clear();
    } };

    showExperiments();
    choose (room);
    EXPECT_TRUE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    EXPECT_TRUE (tab[0].getToggleState());
    EXPECT_FALSE (tab[1].getToggleState());

    tab[1].onClick();
    EXPECT_FALSE (first.isVisible());
    EXPECT_TRUE (second.isVisible());
    // A row left out by its condition takes no space, so the second page's button stands where the
    // first page's stood.
    EXPECT_EQ (second.getY(), first.getY());
    EXPECT_TRUE (tab[1].getToggleState());
    EXPECT_FALSE (tab[0].getToggleState());

    // Another room and back: the page stays where it was left.
    choose (5);
    choose (room);
    EXPECT_TRUE (second.isVisible());
    // Each room has its own page index. Room 5 was visited in between and stays on page 0.
    EXPECT_EQ (pages.pageIndex[room], 1);
    EXPECT_EQ (pages.pageIndex[5], 0);
}

TEST_F (RoomPanels, SlotToggleReplacesWhatItsSlotHeld)
{
    juce::TextButton first, second;
    // The attachment refers to a local button. The guard is declared after both buttons, so it
    // releases the slot before they go.
    const juce::ScopeGuard detach { [this] { pages.slotAttachments[0].reset(); } };
    setPlain ("optFocus", 0.0f);
    setPlain ("optLoop", 0.0f);
    // Both calls use slot 0, and the second must release the first button's attachment even though
    // it is bound to another parameter.
    pages.bindSlotToggle (0, first, "Reference points", param::optFocus);
    pages.bindSlotToggle (0, second, "Repeat pulse", param::optLoop);
    EXPECT_TRUE (second.getClickingTogglesState());
    EXPECT_EQ (second.getTooltip(), "Select Repeat pulse.");

    // Both parameters are turned on, so the first button would light up too if its attachment were
    // still alive.
    setPlain ("optFocus", 1.0f);
    setPlain ("optLoop", 1.0f);
    EXPECT_FALSE (first.getToggleState());   // its attachment went with the slot
    EXPECT_TRUE (second.getToggleState());
}

TEST_F (RoomPanels, EveryParameterTheRoomsNameIsInTheLayout)
{
    // The ids come from the definition table and not from the processor's tree, so the names are
    // checked against the table itself.
    std::set<juce::String> layout;
    for (const auto& d : parameterDefinitions())
        layout.insert (d.id);
    const auto& ids = editor->boundParameterIds();
    for (const char* id : { "workshopMode", "workshopExtended", "workshopCircuit", "workshopCanal", "circuitOhms",
                            "circuitInductance", "circuitCapacitance", "circuitVoltage" })
        EXPECT_TRUE (ids.contains (id)) << id;
    // A set holds an id once at most, so a count of 1 means that the id is defined and 0 that it
    // is not.
    for (const auto& id : ids)
        EXPECT_EQ (layout.count (id), 1u) << id;
}

// Each room's controls stand in its recipe's order down the column, each with its tooltip.
TEST_F (RoomPanels, RoomRowsPlaceTheirControlsInRecipeOrder)
{
    // order holds visible controls from top to bottom. A tooltip may be checked for a control that
    // is not in order, as with the tunneling room's log button.
    struct Case
    {
        int room;
        std::vector<juce::Component*> order;
        std::vector<std::pair<juce::Component*, const char*>> tooltips;
    };
    auto& probe = pages.probe;
    auto& polar = pages.polar;
    auto& michelson = pages.michelson;
    auto& tunneling = pages.tunneling;
    auto& diffusion = pages.diffusion;
    // The minus sign in the tunneling text is written as UTF-8 bytes, and the literal is split
    // after it. A hex escape takes in every hex digit that follows, so the 60 would otherwise
    // become part of the last byte.
    const Case cases[] {
        { TunnelingRoom::index,
          { &tunneling.energy.slider, &tunneling.height.slider, &tunneling.width.slider, &tunneling.gap.slider, &tunneling.mass.slider,
            &tunneling.flux.slider, &tunneling.inject, &tunneling.doubleBarrier, &tunneling.tuneGap },
          { { &tunneling.log, "Show transmission in decibels down to \xe2\x88\x92" "60 dB. The probability readout stays in percent." },
            { &tunneling.inject, "Run one experiment using the displayed transmission probability. MIDI notes also inject particles." } } },
        { MichelsonRoom::index,
          { &michelson.mirrorA.slider, &michelson.mirrorB.slider, &michelson.wavelength.slider, &michelson.coherence.slider,
            &michelson.armB.slider, &michelson.pattern.slider, &michelson.amplitude.slider, &michelson.rate.slider, &michelson.measure,
            &michelson.rings },
          { { &michelson.mirrorB.slider, "Set the physical mirror offset in micrometres. The returning beam traverses this distance twice." },
            { &michelson.otherPort, "Switch to the other interferometer output. Bright and dark positions exchange." } } },
        { DiffusionRoom::index,
          { &diffusion.dA.slider, &diffusion.passA.slider, &diffusion.divider.slider, &diffusion.probeRadius.slider, &diffusion.burst.slider,
            &diffusion.injectA, &diffusion.membrane, &diffusion.density },
          { { &diffusion.dB.slider, "Set the diffusivity in square micrometres per second. Zero keeps this species stationary." },
            { &diffusion.passB.slider, "Set the probability that an attempted hop through the membrane succeeds. Zero blocks this species." },
            { &diffusion.absorb, "Remove walkers that reach an outside wall. In reflection mode walkers stay inside." } } },
        { PolarRoom::index,
          { &polar.source.box, &polar.middle.box, &polar.inputAngle.slider, &polar.firstAngle.slider, &polar.middleAngle.slider,
            &polar.analyzer.slider, &polar.scanRate.slider, &polar.scan, &polar.read },
          { { &polar.source.box, "Choose horizontally or obliquely linear, circular, or unpolarized light." },
            { &polar.scan, "Sweep the analyzer and play separate notes at transmission maxima and minima." },
            { &polar.read, "Measure transmitted light. Angle and intensity determine the note. Complete extinction is silent." } } },
        { ProbeRoom::index,
          { &probe.preset.box, &probe.speed.slider, &probe.kick.slider, &probe.section.slider },
          { { &probe.kick.slider, "Change the preset's initial Y velocity and start the probe again." },
            { &probe.section.slider, "The probe plays a different note when it crosses this line in either direction." } } },
    };
    showExperiments();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        choose (c.room);
        // Each control must start at or below the bottom edge of the one before, so listed
        // controls can touch but never overlap or share a line.
        int previousBottom = 0;
        for (auto* component : c.order)
        {
            EXPECT_TRUE (component->isVisible()) << component->getName();
            EXPECT_GE (component->getY(), previousBottom) << component->getName();
            previousBottom = component->getBottom();
        }
        if (c.room == MichelsonRoom::index)
        {
            // The micro sign is two bytes in UTF-8, so the text is marked as UTF-8 before it
            // becomes a String. The sweep button shares the measure button's line, which is why it
            // is checked here and left out of the order.
            EXPECT_EQ (michelson.mirrorA.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Mirror A (\xc2\xb5m)")));
            EXPECT_EQ (michelson.sweep.getY(), michelson.measure.getY());   // side by side
        }
        // The expected texts are read as UTF-8 because the minus sign in one of them is not plain
        // ASCII.
        for (const auto& [component, text] : c.tooltips)
            EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (component)->getTooltip(), juce::String::fromUTF8 (text));
    }
}
} // namespace kinetara::test
