#include "editor/ExperimentPages.h"

#include "editor/ParticleLabPages.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "rooms/CircuitRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/SeismicRoom.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr const char* laboratoryNames[] { "Optics", "Rhythm", "Mechanics" };
    constexpr const char* extendedRoomNames[] { "Solar System", "Lorenz Attractor" };

    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }

    std::vector<ControlRow> joined (std::vector<ControlRow> rows, std::vector<ControlRow> more)
    {
        for (auto& r : more)
            rows.push_back (std::move (r));
        return rows;
    }

    // The chooser's attachment slot of a room parameter: mode, extended, then the switches.
    int attachmentSlot (ParameterIndex parameter)
    {
        if (parameter == param::workshopMode)
            return 0;
        if (parameter == param::workshopExtended)
            return 1;
        for (size_t i = 0; i < param::family::roomSwitch.size(); ++i)
            if (param::family::roomSwitch[i] == parameter)
                return 2 + (int) i;
        return -1;
    }
} // namespace

Editor::ExperimentPages::ExperimentPages (Editor& editor) : e (editor)
{
    buildRoomChooser();
    buildRoomPanels();
    setChooserTooltips();
    buildRoutingPage();

    // The laboratories' controls come with their rooms; the buttons all rooms share come last.
    e.addButton (e, resetMotionButton, "Reset motion");
    resetMotionButton.onClick = [this] { postRoomCommand (1); };
    for (auto [tab, routing] : { std::pair { &controlsTab, false }, std::pair { &routingTab, true } })
    {
        e.addButton (e, *tab, routing ? "Routing" : "Controls");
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
    int itemId = 1;
    for (const auto* name : laboratoryNames)
        box.addItem (name, itemId++);
    box.addSeparator();
    for (const auto* name : extendedRoomNames)
        box.addItem (name, itemId++);
    for (const auto& room : workshopRooms)
        box.addItem (room.displayName, itemId++);

    std::array<const char*, 41> roomIds {};
    roomIds[0] = "workshopMode";
    roomIds[1] = "workshopExtended";
    for (size_t i = 0; i < workshopRooms.size(); ++i)
        roomIds[i + 2] = workshopRooms[i].switchId;
    for (size_t k = 0; k < roomIds.size(); ++k)
        if (auto* parameter = roomParameters[k] = e.findParameter (roomIds[k]))
            roomAttachments[k] = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { syncRoomChooser(); }, nullptr);
    box.onChange = [this] { roomChosen(); };
    e.addAndMakeVisible (box);
    syncRoomChooser();
}

void Editor::ExperimentPages::buildRoomPanels()
{
    // The room table: one row per room with a panel, in room order.
    using namespace panelRows;
    panels.push_back ({ CircuitRoom::index,
                        joined ({ buttonRow (commandButton (circuit.discharge, "Discharge capacitor",
                                                            "Start the source-free discharge with the current components and initial voltage.",
                                                            0)),
                                  buttonRow (button (circuit.criticalResistance, "Set critical resistance",
                                                     "Set resistance to the boundary between oscillatory and nonoscillatory discharge.")
                                                 .clicked ([this] { setCriticalResistance(); })),
                                  faderRow (fader (circuit.resistance, "circuitOhms", "Resistance (ohm)")),
                                  faderRow (fader (circuit.inductance, "circuitInductance", "Inductance (mH)")),
                                  faderRow (fader (circuit.capacitance, "circuitCapacitance", "Capacitance (uF)")),
                                  faderRow (fader (circuit.voltage, "circuitVoltage", "Initial voltage (V)")) },
                                eventSwitchRows (41, 43)),
                        {},
                        {} });
    panels.push_back ({ RelativityRoom::index,
                        joined ({ faderRow (fader (relativity.speed, "relativitySpeed", "Cruise speed (v/c)",
                                                   "Change the speed of both legs. Drag the turnaround marker to preview a different flight.")),
                                  faderRow (fader (relativity.leg, "relativityLeg", "Station seconds / leg",
                                                   "Duration of one leg in the station frame. The ship switches direction at this time.")),
                                  faderRow (fader (relativity.gap, "relativityGap", "Mirror gap (light-s)",
                                                   "Set the transverse gap in both identical light clocks. A tick is one photon round trip.")),
                                  faderRow (fader (relativity.rate, "relativityRate", "Presentation speed",
                                                   "Speed up or slow down the illustration without changing the model's clock ratios.")),
                                  buttonRow (commandButton (relativity.start, "Start flight",
                                                            "Launch both clocks together from the station. A MIDI note also starts a flight.", 0)),
                                  buttonRow (boundToggle (relativity.repeat, "Repeat flight", "relativityLoop",
                                                          "Start a new comparison after the reunion.")) },
                                eventSwitchRows (60, 64)),
                        {},
                        {} });
    panels.push_back ({ PhotoRoom::index,
                        joined ({ chooserRow (chooser (photo.cathode, "photoCathode", "Photocathode")),
                                  chooserRow (chooser (photo.spectrum, "photoSpectrum", "Electron energy model")),
                                  faderRow (fader (photo.workFunction, "photoFunction", "Work function (eV)"))
                                      .onlyWhen ([this] { return photo.cathode.box.getSelectedId() == 5; }),   // Custom
                                  faderRow (fader (photo.wavelength, "photoWavelength", "Wavelength (nm)",
                                                   "Set the photon energy by changing the wavelength. You can also drag the spectrum at the bottom of the display.")),
                                  faderRow (fader (photo.voltage, "photoVoltage", "Retarding voltage (V)",
                                                   "Positive voltage makes it harder for electrons to reach the collector. Negative voltage accelerates them.")),
                                  faderRow (fader (photo.efficiency, "photoEfficiency", "Model efficiency",
                                                   "Probability that an above-threshold photon produces an electron. This is configurable independently of the material.")),
                                  faderRow (fader (photo.flux, "photoFlux", "Lamp photons / s")),
                                  pairRow (27, 6,
                                           commandButton (photo.fire, "Fire photon",
                                                          "Send one photon at the selected wavelength. A MIDI note sends a photon as well.", 0),
                                           boundToggle (photo.lamp, "Lamp", "photoLamp", "Send a continuous stream of photons at the chosen average flux.")),
                                  buttonRow (button (photo.stoppingVoltage, "Set stopping voltage",
                                                     "Set the smallest available retarding voltage at or above the calculated stopping voltage.")
                                                 .clicked ([this] { setStoppingVoltage(); })) },
                                eventSwitchRows (65, 68)),
                        {},
                        {} });
    panels.push_back ({ SeismicRoom::index,
                        joined ({ faderRow (fader (seismic.depth, "seismicDepth", "Focus depth (km)",
                                                   "Set the depth below the epicentre for the next quake.")),
                                  faderRow (fader (seismic.speed, "seismicSpeed", "P speed (km/s)")),
                                  faderRow (fader (seismic.ratio, "seismicRatio", "S / P speed ratio",
                                                   "Choose the shear-wave velocity as a fraction of the faster compression-wave velocity.")),
                                  faderRow (fader (seismic.rate, "seismicRate", "Presentation speed")),
                                  faderRow (fader (seismic.resolution, "seismicPrecision", "Pick resolution (s)",
                                                   "Round the P and S picks to this time increment before reconstructing the focus. Zero keeps exact picks.")),
                                  faderRow (fader (seismic.strength, "seismicStrength", "Source strength",
                                                   "Adjust sonification and trace amplitude without changing the travel times.")),
                                  buttonRow (commandButton (seismic.trigger, "Trigger quake",
                                                            "Trigger a quake at the current epicentre and record both wave arrivals at each station. Play MIDI to choose the onset pitch and transpose the arrival cues.",
                                                            0)),
                                  buttonRow (boundToggle (seismic.estimate, "Show reconstruction", "seismicEstimate",
                                                          "Draw the circles calculated from the picked arrival times and mark the reconstructed epicentre.")) },
                                eventSwitchRows (69, 72)),
                        {},
                        {} });
    {
        // The source Faders take their IDs from the electrostatic source table.
        constexpr const char* chargeTip = "Set the signed source charge. At zero the source is inactive and its handle remains movable.";
        constexpr const char* chargeCaptions[] { "Source A charge", "Source B charge", "Source C charge" };
        std::vector<ControlRow> rows;
        for (size_t i = 0; i < 3; ++i)
            rows.push_back (faderRow (fader (electric.charges[i], electricChargeIds[i][2], chargeCaptions[i], chargeTip)));
        rows = joined (std::move (rows),
                       { faderRow (fader (electric.tracerQ, "electricTracerQ", "Tracer charge",
                                          "Choose the tracer charge. A neutral tracer moves in a straight line.")),
                         faderRow (fader (electric.tracerMass, "electricTracerMass", "Tracer mass",
                                          "Set the inertial mass of the tracer. Its acceleration is qE/m.")),
                         faderRow (fader (electric.gate, "electricGate", "Potential gate",
                                          "A note plays when the tracer crosses this potential contour. The direction selects a higher or lower note.")),
                         faderRow (fader (electric.rate, "electricRate", "Presentation speed")),
                         buttonRow (commandButton (electric.release, "Release tracer",
                                                   "Release a tracer from rest at the movable probe. MIDI pitch class sets launch direction and velocity sets impulse.",
                                                   0)),
                         pairRow (27, 6,
                                  boundToggle (electric.ground, "Ground plane", "electricGrounded",
                                               "Add a grounded conducting plane. Opposite-sign mirror charges enforce zero potential at its surface."),
                                  boundToggle (electric.contours, "Contours", "electricContours",
                                               "Display lines of equal potential. The bright white contour marks the current sound gate.")) });
        panels.push_back ({ ElectricRoom::index, joined (std::move (rows), eventSwitchRows (73, 76)), {}, {} });
    }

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
                    auto& f = *std::get<Fader*> (cell.target);
                    auto* parameter = e.findParameter (cell.parameterId);
                    if (parameter == nullptr)
                        continue;
                    f.slider.textFromValueFunction = [parameter] (double v)
                    {
                        return parameter->getText (parameter->convertTo0to1 ((float) v), 16);
                    };
                    f.slider.onValueChange = [&f]
                    {
                        if (! f.readout.isBeingEdited())
                            f.readout.setText (f.slider.getTextFromValue (f.slider.getValue()), juce::dontSendNotification);
                    };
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
}

void Editor::ExperimentPages::setChooserTooltips()
{
    photo.cathode.box.setTooltip ("The work functions are representative values. Custom lets you set any work function in the supported range.");
    photo.spectrum.box.setTooltip ("Compare a single maximum energy with a uniform range of emission energies beneath that maximum.");
}

void Editor::ExperimentPages::buildRoutingPage()
{
    using namespace panelRows;
    // The routing page. The event routing row, the chord buttons, "Timing" and the live-sound
    // controls take the empty rows when they join.
    auto& lab = *e.particleLabPages;
    routingRows = {
        leading (52, 64, 7, placed (lab.rootKey), placed (lab.scale)),
        gapRow (20), gapRow (28),              // "Event type"
        gapRow (26), gapRow (28),              // "MIDI channel" | "Instrument override"
        gapRow (6), gapRow (36),               // "Event note"
        gapRow (5), gapRow (27),               // "Follow chord" | "Constrain notes"
        gapRow (5), gapRow (52),               // "Timing" | "Cue density"
        faderPair (placed (lab.level), placed (lab.decay)),
        chooserRow (placed (lab.instrument)),
    };
}

ControlEntry Editor::ExperimentPages::commandButton (juce::TextButton& b, const char* text, const char* tooltip, int code)
{
    return button (b, text, tooltip).clicked ([this, code] { postRoomCommand (code); });
}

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

std::function<bool()> Editor::ExperimentPages::onPage (int room, int page) const
{
    return [this, room, page] { return pageIndex[(size_t) room] == page; };
}

std::vector<ControlRow> Editor::ExperimentPages::eventSwitchRows (int firstKind, int lastKind) const
{
    // The event switches take these rows when they join.
    std::vector<ControlRow> rows { gapRow (6) };
    for (int kind = firstKind; kind <= lastKind; ++kind)
        rows.push_back (gapRow (27).then (6));
    return rows;
}

const Editor::ExperimentPages::RoomPanel* Editor::ExperimentPages::panelOf (int room) const
{
    for (const auto& panel : panels)
        if (panel.room == room)
            return &panel;
    return nullptr;
}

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
    for (size_t k = 0; k < selectors.size(); ++k)
        selectors[k] = value (k + 1);
    const int room = activeRoom (selectors, value (0));
    roomChooser.box.setSelectedId (room + 1, juce::dontSendNotification);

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
    for (int i = 0; i < choice.count; ++i)
    {
        const auto& write = choice.writes[(size_t) i];
        const int slot = attachmentSlot (write.parameter);
        if (slot >= 0 && roomAttachments[(size_t) slot] != nullptr)
            roomAttachments[(size_t) slot]->setValueAsCompleteGesture (write.value);
    }
    syncRoomChooser();
}

void Editor::ExperimentPages::layout (const geometry::ExperimentsGeometry& g)
{
    auto& lab = *e.particleLabPages;
    show (lab.pauseButton, g.pause);
    show (resetMotionButton, g.resetMotion);
    // The live-sound toggle and reading take g.liveSound and g.liveSoundReading when they join.

    show (controlsTab, g.controlsTab);
    controlsTab.setToggleState (! routingShown, juce::dontSendNotification);
    show (routingTab, g.routingTab);
    routingTab.setToggleState (routingShown, juce::dontSendNotification);
    show (lab.audioButton, g.audio);
    show (lab.midiButton, g.midi);

    auto area = g.content;
    if (routingShown)
    {
        layoutRows (area, routingRows, panelRows::single);
        return;
    }

    // Items 2 and 3 are Rhythm and Mechanics; Optics stands for any other laboratory item.
    const int room = selectedRoom();
    if (const auto* panel = panelOf (juce::jmax (room, 0)))
    {
        for (const auto& tab : pageTabs)
            if (tab.room == panel->room)
                tab.button->setToggleState (pageIndex[(size_t) tab.room] == tab.page, juce::dontSendNotification);
        layoutRows (area, panel->rows, panelRows::single);
        for (const auto& rule : panel->enabled)
            rule.control->setEnabled (rule.condition());
    }
}

void Editor::ExperimentPages::sync()
{
    if (const auto* panel = panelOf (selectedRoom()); panel != nullptr && panel->sync)
        panel->sync();
}

void Editor::ExperimentPages::postRoomCommand (int code)
{
    UiCommand command;
    command.type = UiCommandType::roomCommand;
    command.code = code;
    e.processor.postUiCommand (command);   // a refusal is simply ignored
}

void Editor::ExperimentPages::setCriticalResistance()
{
    // Only the inductance and capacitance decide it.
    CircuitRoom::Parameters circuitValues;
    circuitValues.L = (float) circuit.inductance.slider.getValue();
    circuitValues.C = (float) circuit.capacitance.slider.getValue();
    e.setParameterThroughAttachment ("circuitOhms", (float) CircuitRoom::criticalResistance (circuitValues));
}

void Editor::ExperimentPages::setStoppingVoltage()
{
    // The controls as shown, so the button agrees with what the user sees.
    PhotoRoom::Parameters shown;
    shown.cathode = juce::jmax (photo.cathode.box.getSelectedId() - 1, 0);
    shown.customW = (float) photo.workFunction.slider.getValue();
    shown.wavelength = (float) photo.wavelength.slider.getValue();
    const double stopping = std::ceil (PhotoRoom::maxElectronEnergy (shown) * 1000.0) / 1000.0;   // on the 0.001 V grid
    e.setParameterThroughAttachment ("photoVoltage", (float) stopping);
}

void Editor::ExperimentPages::bindSlotToggle (int slot, juce::TextButton& button, const char* caption, const char* id)
{
    ControlBinder::addButton (e, button, caption);
    button.setClickingTogglesState (true);
    auto& held = slotAttachments[(size_t) slot];
    held.reset();
    if (e.findParameter (id) != nullptr)
        held = std::make_unique<ButtonAttachment> (e.binder.parameters, id, button);
}
} // namespace kinetara
