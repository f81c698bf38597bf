/*
 * Builds and runs the Experiments column: the room chooser, a panel of controls for a room, the
 * shared routing page and the live sound reading. Controls are created and bound once; after that
 * layout picks the panel or the routing rows for the room shown, and the sync methods refresh what
 * changes while it runs. The chooser holds no truth of its own: a choice is written to the room
 * parameters, and syncRoomChooser then derives the shown room back from them. Buttons that act on
 * the simulation post commands to the processor instead of touching it.
 */
#include "editor/ExperimentPages.h"

#include "editor/ParticleLabPages.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "rooms/MechanicsRoom.h"
#include "rooms/OpticsRoom.h"
#include "sound/LiveTone.h"
#include "ui/DrawingHelpers.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    // The order of both lists fixes the chooser's item ids and with them the room indices, so a
    // name cannot be moved without renumbering the rooms.
    constexpr const char* laboratoryNames[] { "Optics", "Rhythm", "Mechanics" };
    constexpr const char* extendedRoomNames[] { "Solar System", "Lorenz Attractor" };

    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }

    // The chooser's attachment slot of a room parameter: mode, extended, then the switches.
    int attachmentSlot (ParameterIndex parameter)
    {
        if (parameter == param::workshopMode)
            return 0;
        if (parameter == param::workshopExtended)
            return 1;
        // A switch at position 3 of the family gets slot 5, after the mode in 0 and extended in 1.
        // A parameter that is none of these ends at -1, which roomChosen skips.
        for (size_t i = 0; i < param::family::roomSwitch.size(); ++i)
            if (param::family::roomSwitch[i] == parameter)
                return 2 + (int) i;
        return -1;
    }
} // namespace

// The editor's particleLabPages and eventRouting must exist before this runs, because
// buildRoutingPage places controls that belong to them.
Editor::ExperimentPages::ExperimentPages (Editor& editor) : e (editor)
{
    buildLiveSound();
    buildRoomChooser();
    buildRoomPanels();
    buildRoutingPage();

    // The laboratories' controls come with their rooms; the buttons all rooms share come last.
    e.addButton (e, resetMotionButton, "Reset motion");
    resetMotionButton.onClick = [this] { postRoomCommand (1); };
    for (auto [tab, routing] : { std::pair { &controlsTab, false }, std::pair { &routingTab, true } })
    {
        e.addButton (e, *tab, routing ? "Routing" : "Controls");
        // The tab's own flag is captured by value, as the loop variable is gone by the time of a
        // click.
        tab->onClick = [this, routing = routing]
        {
            routingShown = routing;
            e.resized();
            e.repaint();
        };
    }
}

Editor::ExperimentPages::~ExperimentPages() = default;

void Editor::ExperimentPages::buildRoomChooser()
{
    auto& box = roomChooser.box;
    box.setName ("Room");   // the Theme opens this one in two columns
    box.setTooltip ("Choose the physics experiment room.");
    // The counter runs on across the three lists: 1 to 3 for the laboratories, 4 and 5 for the
    // extended rooms, 6 onward for the table. selectedRoom relies on the id being the room index
    // plus one.
    int itemId = 1;
    for (const auto* name : laboratoryNames)
        box.addItem (name, itemId++);
    box.addSeparator();
    for (const auto* name : extendedRoomNames)
        box.addItem (name, itemId++);
    for (const auto& room : workshopRooms)
        box.addItem (juce::String::fromUTF8 (room.displayName), itemId++);

    // Same slot order as in attachmentSlot, through which roomChosen finds the attachment for a
    // write. After the first two slots there is space for 39 switches.
    std::array<ParameterIndex, 41> roomIds {};
    roomIds[0] = param::workshopMode;
    roomIds[1] = param::workshopExtended;
    std::copy (param::family::roomSwitch.begin(), param::family::roomSwitch.end(), roomIds.begin() + 2);
    // The callback ignores the value it is handed, because the room follows from the selectors
    // taken together. A parameter that is not found leaves an empty slot, which syncRoomChooser
    // reads as 0.
    for (size_t k = 0; k < roomIds.size(); ++k)
        if (auto* parameter = roomParameters[k] = e.findParameter (roomIds[k]))
            roomAttachments[k] = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { syncRoomChooser(); }, nullptr);
    box.onChange = [this] { roomChosen(); };
    e.addAndMakeVisible (box);
    syncRoomChooser();
}

void Editor::ExperimentPages::buildRoomPanels()
{
    // The controls table, in room order: each room's recipe.
#define KINETARA_BUILD_ROOM_CONTROLS(Controls, member) build (member);
    KINETARA_ROOM_CONTROLS (KINETARA_BUILD_ROOM_CONTROLS)
#undef KINETARA_BUILD_ROOM_CONTROLS
    // Every room control follows one pattern: Choosers re-run the layout, Faders read their
    // parameter's own text.
    for (const auto& panel : panels)
    {
        buildControls (e.binder, panel.rows, buttonAttachments);
        for (const auto& r : panel.rows)
            for (const auto& cell : r.cells)
            {
                if (cell.kind == ControlEntry::Kind::fader)
                {
                    // The entry's kind must agree with the pointer type held in its target, or
                    // std::get throws.
                    auto& f = *std::get<Fader*> (cell.target);
                    auto* parameter = e.findParameter (*cell.parameter);
                    if (parameter == nullptr)
                        continue;
                    // The slider works in plain units while getText wants the normalised 0 to 1
                    // value, hence the conversion; 16 is the longest text asked for.
                    f.slider.textFromValueFunction = [parameter] (double v)
                    {
                        return parameter->getText (parameter->convertTo0to1 ((float) v), 16);
                    };
                    // A readout being typed into is left alone, so a moving parameter does not
                    // wipe out the user's text.
                    f.slider.onValueChange = [&f]
                    {
                        if (! f.readout.isBeingEdited())
                            f.readout.setText (f.slider.getTextFromValue (f.slider.getValue()), juce::dontSendNotification);
                    };
                    // Called once by hand: the control was built before this handler was set, and
                    // the readout would otherwise wait for the first movement.
                    f.slider.onValueChange();
                }
                else if (cell.kind == ControlEntry::Kind::chooser)
                {
                    std::get<Chooser*> (cell.target)->box.onChange = [this]
                    {
                        e.resized();
                        e.repaint();
                    };
                }
            }
    }
    // What a room does once its controls are bound.
    for (const auto& step : afterBinding)
        step();
    // The steps are meant for one run, so they are dropped together with whatever they captured.
    afterBinding.clear();
}

void Editor::ExperimentPages::buildRoutingPage()
{
    using namespace panelRows;
    // These controls are borrowed, not owned: the Particle Lab's pages and the event routing row
    // keep them, and this page just places them while it shows.
    auto& lab = *e.particleLabPages;
    auto& routing = *e.eventRouting;
    // Asked again whenever the rows are evaluated, so one table serves rooms with and without live
    // sound.
    const auto live = [this] { return hasLiveSound (selectedRoom()); };
    routingRows = joined (joined ({ leading (52, 64, 7, placed (lab.rootKey), placed (lab.scale)) }, routing.roomRows()),
                          { gapRow (5),
                            pair (52, 7, placed (routing.timing), placed (liveSound.cueDensity)),
                            faderPair (placed (lab.level), placed (lab.decay)),
                            faderRow (placed (liveSound.level)).onlyWhen (live),
                            buttonRow (placed (liveSound.tune)).onlyWhen (live),
                            chooserRow (placed (lab.instrument)) });
}

void Editor::ExperimentPages::buildLiveSound()
{
    buildControl (e.binder,
                  boundToggle (liveSound.toggle, "Live sound", param::workshopListen,
                               "Listen to the measured quantity as a changing tone. Set its level in Routing. Event sounds have their own switches."),
                  liveSound.attachments);
    liveSound.reading.setFont (makeFont (12.0f, juce::Font::plain));
    liveSound.reading.setTooltip ("The left number is a physical reading. The right number is the audible pitch. Other readings from the "
                                  "same model can also affect the tone.");
    // Added hidden. layout shows the reading for rooms that have one, and syncLiveSound takes its
    // visibility as the sign that there is text to update.
    e.addChildComponent (liveSound.reading);
    const ControlEntry rest[] {
        fader (liveSound.level, param::workshopListenGain, "Live sound level"),
        chooser (liveSound.cueDensity, param::workshopCueDensity, "Cue density",
                 "Balanced spaces frequent cues and shortens their tails in dense rooms. Full rate plays every enabled event."),
        boundToggle (liveSound.tune, "Tune live sound", param::workshopTuneLive,
                     "Snap the Live sound pitch to the selected scale or the incoming chord. The simulation and its measurements use the same physics."),
    };
    for (const auto& entry : rest)
        buildControl (e.binder, entry, liveSound.attachments);
}

// The range is tested before the lookup because selectedRoom gives -1 when nothing is chosen.
bool Editor::ExperimentPages::hasLiveSound (int room)
{
    return room >= 0 && room < roomCount && liveSoundMeasurement (room) != nullptr;
}

ControlEntry Editor::ExperimentPages::commandButton (juce::TextButton& b, const char* text, const char* tooltip, int code, float x)
{
    return button (b, text, tooltip).clicked ([this, code, x] { postRoomCommand (code, x); });
}

// Besides making the button, this records it in pageTabs, which is where layout finds the tabs to
// light. A click stores the page under its room, so a room comes back on the page it was left on.
ControlEntry Editor::ExperimentPages::pageTab (int room, int page, juce::TextButton& b, const char* text, const char* tooltip)
{
    pageTabs.push_back ({ &b, room, page });
    return button (b, text, tooltip).clicked ([this, room, page]
    {
        pageIndex[(size_t) room] = page;
        e.resized();
        e.repaint();
    });
}

// Pages are numbered from 0 in the order of the texts, and the same number picks the button, so
// there must be exactly one button for each text.
std::vector<ControlEntry> Editor::ExperimentPages::pageTabButtons (int room, std::span<juce::TextButton> buttons,
                                                                   std::initializer_list<TabText> pages)
{
    jassert (pages.size() == buttons.size());
    std::vector<ControlEntry> entries;
    int page = 0;
    for (const auto& tab : pages)
    {
        entries.push_back (pageTab (room, page, buttons[(size_t) page], tab.caption, tab.tooltip));
        ++page;
    }
    return entries;
}

// The returned condition reads pageIndex when it is called, not now, so rows built once follow
// later tab clicks.
std::function<bool()> Editor::ExperimentPages::onPage (int room, int page) const
{
    return [this, room, page] { return pageIndex[(size_t) room] == page; };
}

// Both ends are included: kinds 4 to 6 give the leading gap and three switch rows, and a last kind
// below the first gives the gap alone.
std::vector<ControlRow> Editor::ExperimentPages::eventSwitchRows (int firstKind, int lastKind) const
{
    std::vector<ControlRow> rows { gapRow (6) };
    for (int kind = firstKind; kind <= lastKind; ++kind)
        rows.push_back (row (27, placed (e.eventSwitches[(size_t) kind])).then (6));
    return rows;
}

// Null means that the room has no panel of its own. The pointer leads into panels and holds as
// long as that container is not changed.
const Editor::ExperimentPages::RoomPanel* Editor::ExperimentPages::panelOf (int room) const
{
    for (const auto& panel : panels)
        if (panel.room == room)
            return &panel;
    return nullptr;
}

// Item 3 is room 2. An empty selection has id 0 and gives -1, so callers must be ready for a
// negative room.
int Editor::ExperimentPages::selectedRoom() const
{
    const int id = roomChooser.box.getSelectedId();
    return id >= 1 && id <= roomCount ? id - 1 : -1;
}

void Editor::ExperimentPages::syncRoomChooser()
{
    // The parameters' own values: an attachment hears of a change before the raw values follow it.
    const auto value = [this] (size_t slot)
    {
        const auto* p = roomParameters[slot];
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
    };
    // The processor's own rule, so the chooser always shows the room that runs.
    RoomSelectorValues selectors {};
    // The mode in slot 0 is passed separately, so the selectors start at slot 1: selectors[0] is
    // extended and selectors[1] the first switch.
    for (size_t k = 0; k < selectors.size(); ++k)
        selectors[k] = value (k + 1);
    const int room = activeRoom (selectors, value (0));
    // Silent, because a notification would run roomChosen and write the parameters again from
    // inside their own change callback.
    roomChooser.box.setSelectedId (room + 1, juce::dontSendNotification);

    // A width of 0 means the editor has no size yet and there is nothing to lay out.
    if (e.getWidth() > 0)
    {
        e.resized();
        e.repaint();
    }
}

void Editor::ExperimentPages::roomChosen()
{
    const int id = roomChooser.box.getSelectedId();
    if (id < 1)
        return;

    // The chosen room's selectors go first, so no block between two writes runs a third room.
    const auto choice = roomChoiceWrites (id - 1);
    // Each write is a complete gesture of its own, so the host sees a finished change for each
    // selector. Slots without an attachment are passed over.
    for (int i = 0; i < choice.count; ++i)
    {
        const auto& write = choice.writes[(size_t) i];
        const int slot = attachmentSlot (write.parameter);
        if (slot >= 0 && roomAttachments[(size_t) slot] != nullptr)
            roomAttachments[(size_t) slot]->setValueAsCompleteGesture (write.value);
    }
    // Ends on what the parameters now say, so the chooser falls back to the running room if the
    // writes did not lead to the chosen one.
    syncRoomChooser();
}

void Editor::ExperimentPages::layout (const geometry::ExperimentsGeometry& g)
{
    auto& lab = *e.particleLabPages;
    show (lab.pauseButton, g.pause);
    show (resetMotionButton, g.resetMotion);
    // In a room without a live measurement both stay hidden, as layoutControls has already hidden
    // the column's controls.
    if (hasLiveSound (selectedRoom()))
    {
        show (liveSound.toggle, g.liveSound);
        show (liveSound.reading, g.liveSoundReading);
    }

    show (controlsTab, g.controlsTab);
    controlsTab.setToggleState (! routingShown, juce::dontSendNotification);
    show (routingTab, g.routingTab);
    routingTab.setToggleState (routingShown, juce::dontSendNotification);
    show (lab.audioButton, g.audio);
    show (lab.midiButton, g.midi);

    // The rows flow down the content area and scroll where they run past it.
    auto& scroll = *e.columnScroll;
    if (routingShown)
    {
        // Comes before the rows are placed, so that the event list and its attachments belong to
        // the room now chosen.
        e.fillEventTypeChoices();
        scroll.begin (g.content, &routingRows);
        scroll.layout (routingRows, panelRows::single);
        scroll.end();
        return;
    }

    // Items 2 and 3 are Rhythm and Mechanics; Optics stands for any item without a panel of its
    // own, and for none.
    const int room = selectedRoom();
    // The shared length control changes its meaning with the mechanism: item 4 reads "Shared
    // length (m)", item 3 "First length (m)" and the others "Base length (m)".
    if (room == MechanicsRoom::index)
    {
        const int id = mechanismShown();
        mechanics.firstLength.caption.setText (id == 4 ? "Shared length (m)" : id == 3 ? "First length (m)" : "Base length (m)",
                                               juce::dontSendNotification);
    }
    const auto* panel = panelOf (room);
    // Rooms count from 0, so 1 and 2 here are items 2 and 3. A selection of -1 passes this test
    // too and shows the Optics panel.
    if (panel == nullptr && room != 1 && room != 2)
        panel = panelOf (OpticsRoom::index);
    if (panel != nullptr)
    {
        // Compared with the panel's room and not the selected one, since the two differ when
        // Optics stands in.
        for (const auto& tab : pageTabs)
            if (tab.room == panel->room)
                tab.button->setToggleState (pageIndex[(size_t) tab.room] == tab.page, juce::dontSendNotification);
        scroll.begin (g.content, panel, pageIndex[(size_t) panel->room]);
        scroll.layout (panel->rows, panelRows::single);
        scroll.end();
        // The conditions are tested in each layout of the panel, so a chooser that re-runs the
        // layout also brings the enabling up to date.
        for (const auto& rule : panel->enabled)
            rule.control->setEnabled (rule.condition());
    }
}

// The argument is true just in the pass in which a replay starts or ends. The enabling and the
// level readout come before the early return, because they apply even while the reading is hidden.
void Editor::ExperimentPages::syncLiveSound (bool replayChanged)
{
    const bool replaying = e.replaying;
    for (juce::Component* c : { (juce::Component*) &liveSound.toggle, (juce::Component*) &liveSound.level.slider,
                                (juce::Component*) &liveSound.tune, (juce::Component*) &liveSound.cueDensity.box,
                                (juce::Component*) &e.eventRouting->note.slider, (juce::Component*) &solar.note.slider })
        c->setEnabled (! replaying);
    // The gain is stored as a fraction and shown in percent, so 0.25 reads as 25%.
    if (! liveSound.level.readout.isBeingEdited())
        liveSound.level.showReadout (streamNumber (e.rawValue (param::workshopListenGain) * 100.0) + "%");

    if (! liveSound.reading.isVisible())
        return;
    const auto& snapshot = e.shownSnapshot;
    const int room = selectedRoom();
    // A replay names the quantity of the recorded room, which need not be the one the chooser
    // shows.
    const auto* row = liveSoundMeasurement (replaying ? snapshot.labModel.room : room);
    // In a replay the toggle mirrors the recording. When the replay ends it is put back once to
    // the parameter's value; after that its attachment keeps it current. Both are silent, so the
    // parameter is not written.
    if (replaying)
        liveSound.toggle.setToggleState (snapshot.liveMeasurementShown != 0, juce::dontSendNotification);
    else if (replayChanged)
        liveSound.toggle.setToggleState (e.rawValue (param::workshopListen) >= 0.5f, juce::dontSendNotification);
    if (row == nullptr)
        return;

    auto text = juce::String::fromUTF8 (row->name);
    // Right after a change of room the snapshot may still belong to the old one. Its number is
    // then left out and the name stands alone, instead of pairing a new name with an old value.
    if (snapshot.liveMeasurementShown != 0 && (replaying || snapshot.labModel.room == room))
    {
        const double value = snapshot.liveSoundValue;
        // Small values get more digits so that they do not shrink to zeros: 0.05 shows as 0.0500,
        // and 12.3 as 12.30.
        text << "   " << juce::String (value, std::abs (value) < 0.1 ? 4 : 2);
        if (*row->unit != 0)
            text << " " << juce::String::fromUTF8 (row->unit);
        text << "   /   " << streamNumber (snapshot.liveSoundFrequency) << " Hz";
    }
    liveSound.reading.setText (text, juce::dontSendNotification);
}

// There is no fallback to Optics here, unlike in layout: a room without a panel, or a panel
// without a sync function, is passed over.
void Editor::ExperimentPages::sync()
{
    if (const auto* panel = panelOf (selectedRoom()); panel != nullptr && panel->sync)
        panel->sync();
}

// The plain value is converted to the normalised one the host works with. A parameter that is not
// found makes the call do nothing.
void Editor::ExperimentPages::writeAsGesture (LayoutParameter bound, float plainValue)
{
    // A whole gesture on every click, also when the value is already there.
    if (auto* parameter = e.findParameter (bound))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

void Editor::ExperimentPages::postRoomCommand (int code, float x)
{
    UiCommand command;
    command.type = UiCommandType::roomCommand;
    command.code = code;
    command.x = x;
    e.processor.postUiCommand (command);   // a refusal is simply ignored
}

void Editor::ExperimentPages::bindSlotToggle (int slot, juce::TextButton& button, const char* caption, LayoutParameter parameter)
{
    ControlBinder::addButton (e, button, caption);
    button.setClickingTogglesState (true);
    // The old attachment goes before the new one is made. Plain assignment would build the new one
    // first, and for a moment the button would be tied to two parameters.
    auto& held = slotAttachments[(size_t) slot];
    held.reset();
    held = e.binder.attachButton (button, parameter);
}

} // namespace kinetara
