/*
 * Builds the wave tank's column as tables of rows and shows one page of it at a time: tank,
 * surface, oscillators, pickups, sound or routing. The same tables create the controls and later
 * place them, with conditions that follow the chosen experiment and switches. A handler that
 * changes such a condition asks the editor for a new layout, which also sets the tank's
 * interaction modes. The tick then runs sync, which copies display settings into the tank and
 * refreshes scope and readouts, while syncPickups follows the set of existing pickups.
 * bindViewControls has to run after the constructor and before the first layout.
 */
#include "editor/WaveTankPages.h"

#include "editor/Editor.h"
#include "editor/ParticleLabPages.h"
#include "processor/Processor.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"
#include "views/Tank.h"
#include "views/WaveScope.h"

namespace kinetara
{
namespace
{
    // Combo box ids, which start at 1, and not zero-based indices. They are compared directly with
    // getSelectedId.
    constexpr int movingToneSourceId = 4, planarId = 1, beadsId = 2;
    // The crest event of each pickup, L, R, C, D: L and R share one.
    constexpr int crestEventRows[] { 29, 29, 33, 34 };

    // How the Tank and Sound pages' Choosers and Faders fill their rows; the Surface, Pickups and
    // oscillator pages have narrower readouts of their own.
    constexpr RowMetrics columnMetrics { 20, 29, 19, 91, 2, 2 };
    constexpr RowMetrics surfaceMetrics { 20, 28, 20, 70, 1, 0 };
    constexpr RowMetrics pickupMetrics { 20, 29, 17, 67, 1, 0 };
    constexpr RowMetrics oscillatorMetrics { 20, 29, 18, 69, 1, 0 };

    // For commands that consist of a type alone; the remaining fields keep their defaults.
    void post (Processor& processor, std::int32_t type)
    {
        UiCommand command;
        command.type = type;
        processor.postUiCommand (command);   // a refusal is simply ignored
    }

    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }

    // A readout the user is typing into is left alone.
    enum class Format { percent, twoDecimals, hertz, metres, ownText };

    // Turns the slider's value into text by the table in sync. A slider at 0.25 becomes 25 as a
    // percentage, and 1.5 in metres gets two decimals and the unit.
    juce::String formatted (Fader& fader, Format format)
    {
        const double v = fader.slider.getValue();
        switch (format)
        {
            case Format::percent: return streamNumber (v * 100.0) + "%";
            case Format::twoDecimals: return fixedNumber (v, 2);
            case Format::hertz: return juce::String (juce::roundToInt (v)) + " Hz";
            case Format::metres: return fixedNumber (v, 2) + " m";
            // Leaves the switch for the slider's own conversion below, which already knows the
            // parameter's text.
            case Format::ownText: break;
        }
        return fader.slider.getTextFromValue (v);
    }
} // namespace

// Reads the chooser itself, so the answer is current inside the box's own change handler, where
// the new layout is requested.
bool WaveTankPages::plateShown() const
{
    return experiment.box.getSelectedId() == plateExperimentId;
}

// The tank page has no flag of its own. It is what remains when no other page claims the column,
// so a new page needs an entry here too.
bool WaveTankPages::tankPageShown() const
{
    return ! surfacePageShown && ! tankSoundPageShown && ! pickupsPageShown && ! routingPageShown && ! oscTab.getToggleState();
}

// Applies the same precedence as layout: oscillators, pickups and sound each win over routing. The
// raw flag alone does not tell whether routing has the column.
bool WaveTankPages::routingPageInForce() const
{
    // The plate has no oscillator page: its layout turns "Osc." off.
    const bool oscillators = oscTab.getToggleState() && ! plateShown();
    return routingPageShown && ! oscillators && ! pickupsPageShown && ! tankSoundPageShown;
}

// Fills the row tables before anything is built or placed. It already dereferences the editor's
// particle lab pages and event routing, so both must exist before this object is constructed.
void WaveTankPages::makeTables()
{
    const auto plate = [this] { return plateShown(); };
    const auto water = [this] { return ! plateShown(); };
    // The conditions are functions, not stored answers, because the controls they read change
    // after the table is made. This one also excludes the plate, where a drop switch left on must
    // not bring up the falling sphere rows.
    const auto dropping = [this] { return ! plateShown() && dropSphereButton.getToggleState(); };
    // Ids 2 and 3 are the experiments for which the aperture is offered.
    const auto slits = [this] { return experiment.box.getSelectedId() == 2 || experiment.box.getSelectedId() == 3; };
    const auto movingSource = [this] { return source.box.getSelectedId() == movingToneSourceId; };
    auto& lab = *e.particleLabPages;
    auto& switches = e.eventSwitches;

    // An entry such as fader or chooser creates and binds its control, while placed only positions
    // one that is made elsewhere, like the gravity controls of the particle lab. Creating a
    // control in two tables would bind it twice, so any further appearance has to use placed.
    tankRows = {
        pair (57, 8, chooser (tankGeometry, param::tank, "Tank geometry"), chooser (tankWall, param::tankWall, "Wall material")),
        pair (57, 8, chooser (source, param::waveSource, "Source"), chooser (experiment, param::waveExperiment, "Experiment")),
        pair (48, 9, chooser (pairPolarity, param::wavePairPhase, "Pair polarity"), fader (separation, param::wavePairSpread, "Separation"))
            .onlyWhen (water),
        row (27, toggle (dropSphereButton, "Drop sphere")).onlyWhen (water),
        row (18, placed (lab.gravityPresetCaption)).onlyWhen (dropping),
        row (26, placed (lab.gravityReference)).then (4).onlyWhen (dropping),
        pair (37, 10, fader (dropHeight, param::dropHeight, "Drop height"), placed (lab.gravity)).onlyWhen (dropping),
        row (35, fader (dropLimit, param::dropLimit, "Max falling spheres", "Limit the number of spheres falling at once.")).onlyWhen (dropping),
        row (36, fader (plateFrequency, param::plateHz, "Plate frequency")).onlyWhen (plate),
        row (36, fader (propagation, param::waveSpeed, "Propagation")).onlyWhen (water),
        row (36, fader (damping, param::waveDamp, "Damping")),
        row (35, fader (dispersion, param::dispersion, "Dispersion")).onlyWhen (water),
        row (35, fader (aperture, param::slitWidth, "Aperture")).onlyWhen (slits),
        row (35, fader (sourceSpeed, param::sourceSpeed, "Moving source speed")).onlyWhen (movingSource),
    };

    const auto eventSwitch = [&switches] (int row) { return placed (switches[(size_t) row]); };
    // Switch 29 appears in two rows with opposite conditions, alone over water and beside switch
    // 30 for the plate. Since one component can have only one position, those conditions must stay
    // exclusive.
    soundRows = {
        row (50, placed (lab.instrument)),
        row (34, placed (lab.level)),
        row (34, fader (eventLevel, param::waveEventMix, "Event level")),
        row (34, fader (pickupLevel, param::pickupMix, "Pickup level")),
        row (34, fader (surfaceAudibility, param::waveSurfaceMix, "Surface audibility",
                        "Blend in stereo sonification of the movement at the two pickups."))
            .onlyWhen (water),
        row (34, fader (surfaceTone, param::wavePitch, "Surface tone (Hz)")).onlyWhen (water),
        row (34, fader (eventSensitivity, param::waveSensitivity, "Event sensitivity")),
        row (34, fader (crestThreshold, param::waveCrest, "Crest threshold",
                        "Set the minimum positive wave height that triggers a pickup crest event.")),
        gapRow (22),
        pair (22, 7, eventSwitch (17), eventSwitch (18)).then (3),
        pair (22, 7, eventSwitch (19), eventSwitch (20)).then (3),
        row (22, eventSwitch (29)).then (3).onlyWhen (water),
        pair (22, 7, eventSwitch (29), eventSwitch (30)).then (3).onlyWhen (plate),
        // Hidden again after the layout for the pickups that do not exist.
        pair (22, 7, eventSwitch (33), eventSwitch (34)),
    };

    // These rows belong to the event routing and are borrowed for placement, which is why the
    // constructor does not build them with the other tables.
    routingRows = e.eventRouting->labRows();

    // The three Faders start out bound to pickup L. selectPickup moves the same Faders to another
    // pickup's parameters, so there is one set of controls for four pickups.
    pickupFaderRows = {
        row (29, placed (selectedPickupBox)).then (7),
        pair (27, 6, button (addPickupButton, "Add pickup", "Add a receiver at its default position. Drag it or double-click the water to place one."),
              button (removeButton, "Remove", "Remove the selected extra pickup, C or D."))
            .then (17),
        row (36, fader (signalLevel, param::pickupLGain, "Signal level")).then (8),
        row (36, fader (signalPan, param::pickupLPan, "Signal pan")).then (8),
        row (36, noteFader (crestNote, param::pickupLNote, "Crest MIDI note")).then (8),
        gapRow (5),
        row (29, button (crestRoutingButton, "Crest event routing",
                         "Choose a separate sound and MIDI channel for this pickup's crest event.")),
    };

    oscillatorButtonRows = {
        row (34, button (startBurstButton, "Start burst",
                         "Clear the current waves and start both oscillators together at their marked positions."))
            .then (10),
        pair (28, 6, button (inPhaseButton, "In phase", "Set oscillator B to the same phase as A (0 degrees)."),
              button (oppositePhaseButton, "Opposite phase", "Set oscillator B half a cycle apart from A (180 degrees)."))
            .then (10),
    };
    oscillatorRows = {
        row (35, fader (oscFrequency, param::waveOscHz, "Frequency",
                        "Oscillations per second of simulation time. Global time scale changes the playback speed."))
            .then (8),
        row (35, fader (oscPhase, param::waveOscPhase, "B phase")).then (8),
        row (35, fader (oscDuration, param::waveOscDuration, "Duration",
                        "Drive duration in simulation seconds. The free waves keep moving afterward."))
            .then (8),
        // The strengths are the level parameters of the oscillator rows A and B.
        row (35, fader (oscALevel, param::waveOscALevel, "A strength")).then (8),
        row (35, fader (oscBLevel, param::waveOscBLevel, "B strength")).then (8),
    };
}

// The order matters inside: the tables are made before their controls are built, and the handlers
// are attached to the finished controls afterwards. The tank must exist already, as its selection
// callback is set here.
WaveTankPages::WaveTankPages (Editor& editor) : e (editor)
{
    // Take strip tools.
    const ControlEntry tools[] {
        button (clearWavesButton, "Clear waves").clicked ([this] { post (e.processor, UiCommandType::clearWaves); }),
        button (excitePairButton, "Excite pair").clicked ([this] { post (e.processor, UiCommandType::exciteSources); }),
        toggle (drawButton, "Draw").clicked ([this] { e.tank->drawingWalls = drawButton.getToggleState(); }),
        button (clearBarriersButton, "Clear barriers").clicked ([this] { post (e.processor, UiCommandType::clearTankWalls); }),
        toggle (measureButton, "Measure",
                "Compare pickup displacement and see when waves are excited, reflected, reinforced or cancelled.")
            .clicked ([this]
                      {
                          // The layout is renewed because the button's state decides more than its
                          // own look: the oscillator and pickups tabs switch it on as well and
                          // then request a layout for the same reason.
                          e.resized();
                          e.repaint();
                      }),
    };
    for (const auto& entry : tools)
        buildControl (e.binder, entry, buttonAttachments);

    // Tabs; "Surface" is made with the view controls.
    const ControlEntry tabs[] {
        // The tank page is asked for by clearing the four page flags, since it shows when nothing
        // else does.
        button (tankTab, "Tank").clicked ([this] { showPage (false, false, false, false); }),
        toggle (oscTab, "Osc.", "Place two synchronized oscillators and compare their interference.").clicked ([this]
        {
            // This tab is a real toggle and its state is the page flag. Switching it on clears the
            // other pages; clicking it again leaves no page chosen, so the column falls back to
            // the tank.
            if (oscTab.getToggleState())
            {
                surfacePageShown = tankSoundPageShown = pickupsPageShown = routingPageShown = false;
                // Measuring is switched on silently, as the layout requested below already covers
                // what its own click would do.
                measureButton.setToggleState (true, juce::dontSendNotification);
            }
            e.resized();
            e.repaint();
        }),
        button (pickupsTab, "Pickups", "Place pickups and adjust their signal level, pan and crest note.").clicked ([this]
        {
            measureButton.setToggleState (true, juce::dontSendNotification);
            showPage (false, false, true, false);
        }),
        button (soundTab, "Sound").clicked ([this] { showPage (false, true, false, false); }),
        button (routingTab, "Routing").clicked ([this] { showPage (false, false, false, true); }),
    };
    for (const auto& entry : tabs)
        buildControl (e.binder, entry, buttonAttachments);
    oscTab.setTitle ("Oscillators");

    // Must come before the loop that follows, which would otherwise walk over empty tables and
    // create nothing.
    makeTables();
    for (const auto* rows : { &tankRows, &soundRows, &pickupFaderRows, &oscillatorButtonRows, &oscillatorRows })
        buildControls (e.binder, *rows, buttonAttachments);

    // Tank page.
    pairPolarity.box.setTooltip ("Excite two waves with matching or opposing polarity.");
    // Both choices decide which rows exist: the source brings the moving source speed, the
    // experiment brings the aperture or the plate's rows.
    for (auto* box : { &source.box, &experiment.box })
        box->onChange = [this]
        {
            e.resized();
            e.repaint();
        };
    dropSphereButton.setName ("tank drop");
    dropSphereButton.onClick = [this]
    {
        // Gives the tank the new mode at once, without waiting for the tick. sync writes the flag
        // again and adds the condition that the plate is not shown.
        e.tank->droppingSpheres = dropSphereButton.getToggleState();
        e.resized();
        e.repaint();
    };

    // Pickups page.
    selectedPickupBox.setName ("Selected pickup");
    selectedPickupBox.setTooltip ("Select a pickup to edit its level, pan and crest note. L and R are always present.");
    e.addChildComponent (selectedPickupBox);
    selectedPickupBox.onChange = [this]
    {
        // Id 0 means that nothing is selected, for example an emptied list, and must not be taken
        // for pickup -1.
        if (const int id = selectedPickupBox.getSelectedId(); id > 0)
            selectPickup (id - 1);
    };
    addPickupButton.onClick = [this]
    {
        // Bit 2 of the mask, value 4, stands for pickup C. With mask 3 C is free and the left
        // position is used; with mask 7 C exists and the new pickup goes to the right. Mask 11 has
        // D but not C, so it gives the left position again.
        const int mask = (int) e.rawValue (param::pickupMask);
        e.tank->addPickup ((mask & 4) != 0 ? TankPoint { 2.1f, 0.94f } : TankPoint { -2.12f, -0.92f });
    };
    // L and R are protected by the button's enabling in layoutPickupsPage, which allows removal
    // from index 2 upwards.
    removeButton.onClick = [this] { e.processor.placeWavePickup (selectedPickup, {}, false); };
    crestRoutingButton.onClick = [this]
    {
        // The page's layout fills the routing row with the tank's events before one is chosen.
        showPage (false, false, false, true);
        // The box's ids are the event rows plus 1, so pickup L or R selects id 30 and pickup C id
        // 34. The synchronous notification lets the routing controls follow before this handler
        // returns.
        e.eventRouting->eventType.setSelectedId (crestEventRows[(size_t) selectedPickup] + 1, juce::sendNotificationSync);
    };
    // A pickup clicked in the tank takes the same path as one chosen in the box, which keeps the
    // Faders, the box and the tank's highlight on one pickup.
    e.tank->onPickupSelected = [this] (int pickup) { selectPickup (pickup); };

    // Oscillator page.
    startBurstButton.onClick = [this] { post (e.processor, UiCommandType::startTankSources); };
    // Both phase buttons write the parameter only. Their lit state comes back from its value in
    // sync, so moving the slider updates them too.
    inPhaseButton.onClick = [this] { e.setParameterThroughAttachment (param::waveOscPhase, 0.0f); };
    oppositePhaseButton.onClick = [this] { e.setParameterThroughAttachment (param::waveOscPhase, 180.0f); };
}

// Makes the surface page and its tab. Some of its rows reuse the experiment, the tank geometry and
// the plate frequency, which the constructor's tables create, so this cannot run first.
void WaveTankPages::bindViewControls()
{
    const auto plate = [this] { return plateShown(); };
    const auto beads = [this] { return projection.box.getSelectedId() == beadsId; };
    const auto planar = [this] { return projection.box.getSelectedId() == planarId; };
    const auto grains = [this] { return plateShown() && grainsButton.getToggleState(); };
    auto& switches = e.eventSwitches;

    // Several buttons placed here are only given their text and binding further down. That works
    // because the table merely refers to the members, and nothing is positioned until the next
    // layout.
    surfaceRows = {
        row (48, placed (experiment)).then (8),
        row (48, placed (tankGeometry)).then (8).onlyWhen ([this] { return ! plateShown(); }),
        row (48, chooser (projection, param::waveView, "Projection")).then (8),
        row (39, fader (cameraTilt, param::waveTilt, "Camera tilt")).then (5).onlyWhen (beads),
        row (39, fader (surfaceRelief, param::waveRelief, "Surface relief")).then (5).onlyWhen (beads),
        row (39, fader (waveContrast, param::waveContrast, "Wave contrast", "Bring out weaker ripples and reflections. This only changes the display."))
            .then (5),
        row (26, placed (contoursButton)).then (6).onlyWhen (planar),
        row (39, placed (plateFrequency)).then (5).onlyWhen (plate),
        row (26, placed (holdExcitationButton)).then (6).onlyWhen (plate),
        row (26, placed (grainsButton)).onlyWhen (plate),
        gapRow (6).onlyWhen (grains),
        row (25, placed (scatterGrainsButton)).onlyWhen (grains),
        row (25, placed (grainCountLabel)).onlyWhen (grains),
        gapRow (8),
        row (26, placed (switches[29])),
        gapRow (6).onlyWhen (plate),
        row (26, placed (switches[30])).onlyWhen (plate),
    };
    buildControls (e.binder, surfaceRows, buttonAttachments);
    // The projection decides which rows apply: tilt and relief belong to the beads view, contours
    // to the planar one.
    projection.box.onChange = [this]
    {
        e.resized();
        e.repaint();
    };

    ControlBinder::addButton (e, contoursButton, "Height contours");
    contoursButton.setClickingTogglesState (true);
    contoursButton.setTooltip ("Trace equal heights on the planar surface to reveal weak reflected waves.");
    // This attachment has a member of its own instead of joining the shared list. It must be kept,
    // as the link between button and parameter ends when it is destroyed.
    contoursAttachment = e.binder.attachButton (contoursButton, param::waveContours);

    buildControl (e.binder, boundToggle (grainsButton, "Chladni grains", param::waveGrains), buttonAttachments);
    // The scatter button and the grain count have rows only while grains are on, so the rows have
    // to be laid out again.
    grainsButton.onClick = [this] { e.resized(); };
    buildControl (e.binder, boundToggle (holdExcitationButton, "Hold excitation", param::plateSustain), buttonAttachments);

    grainCountLabel.setFont (makeFont (12.0f, juce::Font::bold));
    grainCountLabel.setColour (juce::Label::textColourId, EditorPalette::peach);
    // Starts hidden and without text. The surface rows bring it into view and sync writes the
    // count.
    e.addChildComponent (grainCountLabel);

    ControlBinder::addButton (e, scatterGrainsButton, "Scatter grains");
    scatterGrainsButton.onClick = [this] { post (e.processor, UiCommandType::scatterGrains); };
    ControlBinder::addButton (e, surfaceTab, "Surface");
    surfaceTab.onClick = [this] { showPage (true, false, false, false); };
}

// Sets the four page flags together, so no earlier page can stay on beside the new one. Callers
// pass at most one true; with none the tank page shows.
void WaveTankPages::showPage (bool surface, bool sound, bool pickups, bool routing)
{
    // The oscillator page is held in its tab's toggle state, so it is ended here. No notification
    // is sent, because the tab's click handler would request a layout of its own before the flags
    // are set.
    oscTab.setToggleState (false, juce::dontSendNotification);
    surfacePageShown = surface;
    tankSoundPageShown = sound;
    pickupsPageShown = pickups;
    routingPageShown = routing;
    e.resized();
    e.repaint();
}

// The one place where the selected pickup changes. It keeps four things in step: the member, the
// tank's copy, the parameters behind the three Faders and the box.
void WaveTankPages::selectPickup (int pickup)
{
    // The index is used to pick from parameter families and tables of four, so anything outside 0
    // to 3 is brought back to the nearest end.
    pickup = juce::jlimit (0, 3, pickup);
    const int previous = selectedPickup;
    selectedPickup = pickup;
    e.tank->selectedPickup = pickup;
    // Selecting the same pickup again leaves the attachments alone; they are replaced only when
    // the Faders really have to point at other parameters.
    if (pickup != previous)
    {
        namespace f = param::family;
        const auto p = (size_t) pickup;
        for (auto [fader, parameter] : { std::pair { &signalLevel, f::pickupGain[p] }, std::pair { &signalPan, f::pickupPan[p] },
                                         std::pair { &crestNote, f::pickupNote[p] } })
            e.binder.attachFader (*fader, parameter);
    }
    // Without this silence the box's change handler would call straight back into this method.
    selectedPickupBox.setSelectedId (pickup + 1, juce::dontSendNotification);
    // The caption of the routing button and the enabling of "Remove" depend on the pickup and are
    // set in the page's layout, so it is needed only while that page is on screen.
    if (e.waveTankVisible && pickupsPageShown)
        e.resized();
}

// Settles modes before places: the plate first ends the oscillator page, then the tank's modes are
// set, and only then are tabs and rows laid out from the result. Rows are placed for a single
// page.
void WaveTankPages::layout (const geometry::WaveTankGeometry& g)
{
    auto& lab = *e.particleLabPages;
    const bool plate = plateShown();

    // Take strip.
    if (g.draw.has_value())
        show (drawButton, *g.draw);
    if (g.clearBarriers.has_value())
        show (clearBarriersButton, *g.clearBarriers);
    show (measureButton, g.measure);
    show (clearWavesButton, g.clearWaves);
    show (excitePairButton, g.excitePair);
    show (lab.pauseButton, g.pause);

    // The plate has no oscillator page; the Tank's modes follow the page.
    if (plate)
        oscTab.setToggleState (false, juce::dontSendNotification);
    // Read after the plate has had its chance to switch the tab off, so everything below sees the
    // final answer.
    const bool oscOn = oscTab.getToggleState();
    auto& tank = *e.tank;
    tank.pickupMode = pickupsPageShown;
    // Leaving the oscillator page in the middle of a drag would strand the dragged oscillator, so
    // the interaction is ended before the mode is withdrawn.
    if (! oscOn && tank.draggedOscillatorIndex() >= 0)
        tank.endInteraction();
    tank.oscillatorMode = oscOn;
    // Walls are drawn by dragging in the water, which would clash with dragging oscillators or
    // pickups. The button keeps its state meanwhile, so drawing resumes when the other page is
    // left.
    tank.drawingWalls = ! plate && ! oscOn && ! pickupsPageShown && drawButton.getToggleState();
    drawButton.setEnabled (! oscOn && ! pickupsPageShown);

    // Tabs.
    const std::pair<juce::TextButton*, bool> tabs[] { { &tankTab, tankPageShown() }, { &surfaceTab, surfacePageShown },
                                                      { &oscTab, oscOn }, { &pickupsTab, pickupsPageShown },
                                                      { &soundTab, tankSoundPageShown }, { &routingTab, routingPageShown } };
    // Pairs each tab with the geometry's box of the same index, so the list above must keep the
    // order of g.tabs.
    for (size_t i = 0; i < std::size (tabs); ++i)
    {
        show (*tabs[i].first, g.tabs[i]);
        tabs[i].first->setToggleState (tabs[i].second, juce::dontSendNotification);
    }
    oscTab.setEnabled (! plate);

    // The page in force.
    auto area = g.column;
    // The order of these tests is the precedence between pages, and routingPageInForce repeats it.
    // A change here has to be made there as well.
    if (oscOn)
    {
        layoutOscillatorPage (area);
    }
    else if (pickupsPageShown)
    {
        layoutPickupsPage (area, pickupMask);
    }
    else if (tankSoundPageShown)
    {
        layoutRows (area, soundRows, columnMetrics);
        // Must follow layoutRows, which makes both switches visible. Bit value 4 is pickup C and 8
        // is pickup D, so mask 7 keeps the first and hides the second.
        e.eventSwitches[33].setVisible ((pickupMask & 4) != 0);
        e.eventSwitches[34].setVisible ((pickupMask & 8) != 0);
    }
    else if (routingPageShown)
    {
        layoutRows (area, routingRows, columnMetrics);
        // The pose block above the column foot.
        show (lab.holdSlowButton, g.holdSlow);
        show (lab.renameButton, g.rename);
        show (lab.poseSlot.box, g.poseSlot);
        show (lab.saveButton, g.save);
        show (lab.recallButton, g.recall);
    }
    else if (! surfacePageShown)
    {
        layoutRows (area, tankRows, columnMetrics);
        // Leaves a 6 pixel margin on the right when the falling sphere rows are open. The test
        // uses the slider's visibility, so it is valid only after the rows have been laid out.
        dropSphereButton.setBounds (dropSphereButton.getBounds().withTrimmedRight (dropHeight.slider.isVisible() ? 6 : 0));
        // On the plate these two choosers stay in view but cannot be used, as geometry and source
        // are choices for the water tank.
        tankGeometry.box.setEnabled (! plate);
        source.box.setEnabled (! plate);
    }

    // Column foot.
    show (lab.audioButton, g.audio);
    show (lab.midiButton, g.midi);

    // The surface page measures from the whole right column and not from g.column. The margins are
    // 13 at the sides and bottom and 52 at the top: a column of 300 by 600 leaves 274 by 535. The
    // lower limit of 0 keeps a tiny window from giving negative sizes.
    const auto column = e.rightColumnBounds;
    auto surface = juce::Rectangle<int> (column.getX() + 13, column.getY() + 52, juce::jmax (0, column.getWidth() - 26),
                                         juce::jmax (0, column.getHeight() - 65));
    layoutSurfacePage (surface, plate);
}

// Called at the end of each layout and decides for itself whether there is anything to do, so the
// page chain above has no branch that places the surface rows.
void WaveTankPages::layoutSurfacePage (juce::Rectangle<int>& area, bool)
{
    if (! surfacePageShown || routingPageShown)
        return;
    // The heading's strip is cut off the top first, so the rows begin below it. Its bounds are
    // kept in the editor for the painting of the heading.
    e.sectionHeadingBounds[0] = area.removeFromTop (32);
    layoutRows (area, surfaceRows, surfaceMetrics);
}

// Fills the box afresh on each layout, as the set of pickups may have changed since the last one.
void WaveTankPages::layoutPickupsPage (juce::Rectangle<int> area, std::uint32_t mask)
{
    selectedPickupBox.clear (juce::dontSendNotification);
    // The id is the pickup's index plus 1 and not its place in the list. With mask 11 the entries
    // L, R and D get the ids 1, 2 and 4, so D still selects index 3.
    for (int i = 0; i < 4; ++i)
        if ((mask & (1u << i)) != 0)
            selectedPickupBox.addItem (juce::String ("Pickup ") + pickupLetters[(size_t) i], i + 1);
    // Clearing the list also dropped the selection, so it is restored here, again without calling
    // selectPickup.
    selectedPickupBox.setSelectedId (selectedPickup + 1, juce::dontSendNotification);

    // L and R trigger the same crest event, and the caption says so, since a change made for one
    // holds for the other.
    crestRoutingButton.setButtonText (selectedPickup < 2 ? "L/R crest routing" : "Crest event routing");
    layoutRows (area, pickupFaderRows, pickupMetrics);
    // 15 is the mask with all four bits set, which leaves no pickup to add.
    addPickupButton.setEnabled (mask < 15 && ! e.replaying);
    removeButton.setEnabled (selectedPickup >= 2 && ! e.replaying);
}

// Places the buttons, then the Faders, and locks what writes a parameter during a replay. "Start
// burst" is left to sync, because it also depends on whether the simulation runs.
void WaveTankPages::layoutOscillatorPage (juce::Rectangle<int> area)
{
    layoutRows (area, oscillatorButtonRows, oscillatorMetrics);
    layoutRows (area, oscillatorRows, oscillatorMetrics);
    for (auto* fader : { &oscFrequency, &oscPhase, &oscDuration, &oscALevel, &oscBLevel })
        fader->slider.setEnabled (! e.replaying);
    inPhaseButton.setEnabled (! e.replaying);
    oppositePhaseButton.setEnabled (! e.replaying);
}

// Compares the mask parameter with the one last laid out and does nothing while they agree, so it
// is cheap to call often.
void WaveTankPages::syncPickups()
{
    // L and R cannot be absent, so their two bits are forced on: a parameter value of 4 is treated
    // as 7.
    const auto mask = (std::uint32_t) e.rawValue (param::pickupMask) | 3u;
    if (mask == pickupMask)
        return;
    // Stored before any layout is requested, because layout reads this member to fill the pickup
    // box and show the crest switches.
    pickupMask = mask;
    // When the selected pickup has gone, the Faders would still edit it, so the selection returns
    // to L. Otherwise the selection stands and only the rows are renewed.
    if ((mask & (1u << selectedPickup)) == 0)
        selectPickup (0);
    else if (e.waveTankVisible)
        e.resized();
}

// Copies control and parameter state into the tank, then refreshes the scope, the readouts and the
// buttons that depend on the run or replay state. It relies on the pickup and oscillator modes
// that layout set earlier.
void WaveTankPages::sync()
{
    auto& tank = *e.tank;
    const bool plate = plateShown();
    tank.beadsView = projection.box.getSelectedId() == beadsId;
    // The same rule as in layout, expressed through the tank's modes. It is repeated here so that
    // a change of the draw button or the experiment also counts between two layouts.
    tank.drawingWalls = ! tank.pickupMode && ! tank.oscillatorMode && drawButton.getToggleState() && ! plate;
    tank.droppingSpheres = dropSphereButton.getToggleState() && ! plate;
    tank.tilt = e.rawValue (param::waveTilt);
    tank.relief = e.rawValue (param::waveRelief);
    const float contrast = e.rawValue (param::waveContrast);
    const bool contours = contoursButton.getToggleState();
    // Contrast and contours change how the wave field is drawn, so the field is marked for
    // redrawing, but only on a real change and not on each tick.
    if (contrast != tank.contrast || contours != tank.contours)
    {
        tank.contrast = contrast;
        tank.contours = contours;
        tank.fieldDirty = true;
    }
    tank.grainsShown = grainsButton.getToggleState() && plate;
    // The text is emptied when the grains are off or the plate is not shown, so an old count
    // cannot remain.
    grainCountLabel.setText (tank.grainsShown ? juce::String (tank.grainsAtNodes) + " grains at nodes" : juce::String(),
                             juce::dontSendNotification);
    // Comes after the assignments above, so that the tank judges what to repaint with this tick's
    // values.
    tank.repaintChanged();

    auto& scope = *e.waveScope;
    // A hidden scope pulls no history, which saves the copying while nobody can see it.
    if (scope.isVisible())
    {
        int mask = 0;
        // The version held by the scope goes along with the request, and a repaint follows only
        // when the pull succeeds. The mask arrives with the history, so traces and switches
        // describe the same pickups.
        if (e.processor.pullPickupHistory (scope.history, mask, scope.historyVersion))
        {
            if (mask != scope.pickupMask)
            {
                scope.pickupMask = mask;
                // A pickup that does not exist cannot be switched on in the scope: with mask 7 the
                // first three switches work and the fourth is disabled.
                for (int i = 0; i < 4; ++i)
                    scope.toggles[(size_t) i].setEnabled ((mask & (1 << i)) != 0);
            }
            scope.repaint();
        }
    }

    // Readouts with their units, as the panel lists them.
    const std::pair<Fader*, Format> readouts[] {
        { &separation, Format::twoDecimals }, { &dropHeight, Format::metres }, { &dropLimit, Format::ownText },
        { &plateFrequency, Format::hertz }, { &propagation, Format::percent }, { &damping, Format::percent },
        { &dispersion, Format::percent }, { &aperture, Format::percent }, { &sourceSpeed, Format::percent },
        { &eventLevel, Format::ownText }, { &pickupLevel, Format::percent }, { &surfaceAudibility, Format::ownText },
        { &surfaceTone, Format::ownText }, { &eventSensitivity, Format::ownText }, { &crestThreshold, Format::ownText },
        { &signalLevel, Format::percent }, { &signalPan, Format::twoDecimals },
        { &cameraTilt, Format::ownText }, { &surfaceRelief, Format::ownText }, { &waveContrast, Format::ownText },
    };
    // The crest note is not in the list, so its readout is not written here. The oscillator Faders
    // are handled separately below, only while their page is chosen.
    for (const auto& [fader, format] : readouts)
        fader->showReadout (formatted (*fader, format));

    if (oscTab.getToggleState())
    {
        oscFrequency.showReadout (fixedNumber (oscFrequency.slider.getValue(), 2) + " Hz");
        oscPhase.showReadout (juce::String (juce::roundToInt (oscPhase.slider.getValue())) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")));
        oscDuration.showReadout (fixedNumber (oscDuration.slider.getValue(), 2) + " s");
        for (auto* strength : { &oscALevel, &oscBLevel })
            strength->showReadout (streamNumber (strength->slider.getValue() * 100.0) + "%");
        // Rounded to whole degrees before the comparison, so 0.4 still lights "In phase". The
        // absolute value makes -180 and 180 count as the same opposite phase.
        const int phase = juce::roundToInt (e.rawValue (param::waveOscPhase));
        inPhaseButton.setToggleState (phase == 0, juce::dontSendNotification);
        oppositePhaseButton.setToggleState (std::abs (phase) == 180, juce::dontSendNotification);
        startBurstButton.setEnabled (! e.replaying && e.rawValue (param::run) >= 0.5f);
    }

    // "Recall" asks the processor whether the chosen slot fits the tank now.
    auto& lab = *e.particleLabPages;
    // The box's ids start at 1 and slots at 0. With nothing selected the result would be -1, so it
    // is raised to the first slot.
    const int slot = juce::jmax (0, lab.poseSlot.box.getSelectedId() - 1);
    lab.recallButton.setEnabled (! e.replaying && e.processor.isWavePoseRecallable (slot));
}
} // namespace kinetara
