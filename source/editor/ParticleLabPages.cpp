/*
 * Fills the Particle Lab's column with controls and keeps them in step with the processor. The
 * constructor first builds tables of rows, creates and binds their controls from those tables,
 * then wires the buttons and selectors. Clicks change a few page and section flags and ask the
 * editor to lay out again; layout picks one table by those flags and flows it down the scrolling
 * column, where each row's condition decides whether it takes part. Selectors for wall, wind zone,
 * orbital centre and gate let one set of controls serve several parameters by moving attachments.
 * sync and its two helpers read parameters and the last snapshot back into captions, enabling and
 * readouts.
 */
#include "editor/ParticleLabPages.h"

#include "editor/ReadoutFormats.h"
#include "processor/Processor.h"
#include "processor/ScenePresets.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "views/Stage.h"

namespace kinetara
{
namespace
{
    // Indexed in step with layerButtons and param::family::layerLink. The order runs by the second
    // letter, so index 2 is "B / B" and index 3 is "A / C"; reordering the texts alone would label
    // a button with another pair's link.
    constexpr const char* layerTexts[] { "A / A", "A / B", "B / B", "A / C", "B / C", "C / C" };
    constexpr const char* layerTooltip = "Enable contact between these sphere layers.";
    // In the order of the orbitalCentre items: "Sun B" is index 1 and so edits param::binary.
    constexpr std::array<ParameterIndex, 4> sunWeights { param::sunAWeight, param::binary, param::sunCWeight, param::sunDWeight };

    // Compared with shownScene, which layout takes from the processor's getScene(); rows for one
    // experiment appear through these numbers.
    constexpr int wormholeScene = 11, cradleScene = 8, harmonographScene = 9, escapeArenaScene = 13, springsScene = 15;

    // How the column's Choosers and Faders fill their rows.
    constexpr RowMetrics columnMetrics { 20, 29, 19, 91, 2, 2 };
    // Rows may reach the column foot, not run under it.
    constexpr int footGap = 0;

    // Sets the type and code and leaves any other field of the command at its default.
    void post (Processor& processor, std::int32_t type, std::int32_t code = 0)
    {
        UiCommand command;
        command.type = type;
        command.code = code;
        processor.postUiCommand (command);   // a refusal is simply ignored
    }

    // Gives the items the ids 1, 2, 3 and so on in list order, so that selectedIndex can turn an
    // id back into an array index. The first item is chosen silently, and therefore no onChange
    // runs.
    void fillItems (juce::ComboBox& box, std::initializer_list<const char*> items)
    {
        int id = 1;
        for (const auto* item : items)
            box.addItem (item, id++);
        box.setSelectedId (1, juce::dontSendNotification);
    }

    // Turns a selection into an index that is in range for an array of count entries, with count
    // at least 1. With three items, id 3 gives 2; an empty selection has id 0, which gives -1 and
    // is raised to 0, the first entry.
    int selectedIndex (const juce::ComboBox& box, int count)
    {
        return juce::jlimit (0, count - 1, box.getSelectedId() - 1);
    }
} // namespace

// Describes the pages as data, ahead of the loop that creates the controls from it. Entries made
// with chooser, fader or boundToggle name the parameter to bind; entries made with placed only
// give a position to a control that is set up or bound elsewhere. The event routing must exist
// already, since its rows are copied into wallRows here.
void Editor::ParticleLabPages::makeTables()
{
    // These conditions capture this and read the flags when they are called, not while the table
    // is being built. Code that changes a flag must therefore have the editor lay out again before
    // the rows follow.
    const auto gravityField = [this] { return gravityFieldSelected; };
    const auto otherField = [this] { return ! gravityFieldSelected; };
    // Ids of the force field chooser are tested in three places: 1 is the Gravity field in sync, 2
    // the spring case in syncReadouts, and 3 the orbital case here.
    const auto orbital = [this] { return forceField.box.getSelectedId() == 3; };
    // Takes a scene number and returns the condition for it, so each row holds its own copy of the
    // number. The scene is the one stored by the current layout.
    const auto inScene = [this] (int scene) { return [this, scene] { return shownScene == scene; }; };
    // In the escape arena exactly one of the conditions for k = 0, 1 and 2 holds, because
    // selectedIndex stays within 0 to 2. The three register rows thus take turns in one place.
    const auto gateRegister = [this] (int k) { return [this, k] { return shownScene == escapeArenaScene && selectedIndex (escapeGate, 3) == k; }; };
    const auto motion = [this] { return ! spherePhysicsShown; };
    const auto sphere = [this] { return spherePhysicsShown; };

    // Field strength and the gravity rows exclude each other through gravityField and otherField.
    // The status row is 22 px plus a gap of 4, the same 26 px as the gapRow that replaces it, so
    // Bounce does not jump when a status appears.
    physicsRows = {
        pair (54, 8, chooser (geometry, param::shape, "Geometry"), chooser (forceField, param::field, "Force field")),
        pair (54, 8, chooser (sphereMaterial, param::ball, "Sphere material"), chooser (wallMaterial, param::wall, "Wall material")),
        row (43, fader (fieldStrength, param::strength, "Field strength")).onlyWhen (otherField),
        row (18, placed (gravityPresetCaption)).onlyWhen (gravityField),
        row (29, placed (gravityReference)).then (4).onlyWhen (gravityField),
        row (43, fader (gravity, param::gravity, "Gravity")).onlyWhen (gravityField),
        row (43, fader (gravityAngle, param::angle, "Gravity angle")).onlyWhen (gravityField),
        // The gravity status row keeps its place while there is no status to show.
        trailing (22, 83, 0, button (pointDownButton, "Point down", "Set the angle to zero and suspend gravity rotation and tempo sync."),
                  placed (gravityStatusLabel))
            .then (4)
            .onlyWhen ([this] { return gravityFieldSelected && gravityStatusLabel.getText().isNotEmpty(); }),
        gapRow (26).onlyWhen ([this] { return gravityFieldSelected && gravityStatusLabel.getText().isEmpty(); }),
        row (43, fader (bounce, param::bounce, "Bounce")),
        row (43, fader (airResistance, param::drag, "Air resistance")).then (8),
        row (29, boundToggle (splitButton, "Split on collision", param::split)),
    };

    // The last row ends with a gap of 25 that separates the sound settings from the event switches
    // appended below.
    soundRows = {
        row (50, chooser (instrument, param::instrument, "Event instrument")),
        pair (52, 8, chooser (rootKey, param::root, "Root key"), chooser (scale, param::scale, "Scale")),
        row (33, fader (decay, param::decay, "Decay")),
        row (33, fader (level, param::gain, "Level")),
        row (33, fader (depthAmbience, param::space, "Depth ambience")).then (25),
    };
    // The Particle Lab's events in pairs, the last one alone.
    for (int first = 0; first <= 16; first += 2)
    {
        // The loop runs with first = 0, 2, up to 16, so switches 0 to 16 fill nine rows. At 16 the
        // conditional takes the single row and switch 17 is not touched.
        auto& left = e.eventSwitches[(size_t) first];
        soundRows.push_back ((first < 16 ? pair (22, 7, placed (left), placed (e.eventSwitches[(size_t) first + 1])) : row (22, placed (left))).then (3));
    }

    // These four buttons head every Rules section. layout places them before the section's own
    // rows.
    sectionRows = {
        pair (24, 6, button (environmentButton, "Environment", "Edit boundary behaviour, barriers and external forces."),
              button (particlesButton, "Particles", "Edit limits, fission, fusion, particle lifetimes and experiment-specific physics."))
            .then (4),
        pair (24, 6, button (windButton, "Wind", "Edit three independent wind zones."), button (collisionsButton, "Collisions")).then (7),
    };

    // Draw is a plain toggle without a parameter, and layout reads its state. Hold slow is also an
    // unbound button: holdSlowChanged writes its parameter, because the value has to follow the
    // press and release and not flip on a click.
    environmentRows = {
        pair (53, 8, chooser (wallBehaviour, param::wallResponse, "Wall behaviour"), chooser (drawMaterial, param::barrierType, "Draw material")),
        pair (28, 6, toggle (drawButton, "Draw"), button (clearButton, "Clear")),
        row (36, fader (stringTension, param::tension, "String tension")),
        row (33, fader (gravityRotation, param::gravitySpin, "Gravity rotation",
                        "Rotate the direction of gravity in degrees per second. Set to zero for a fixed direction."))
            .onlyWhen (gravityField),
        row (33, fader (vortex, param::vortex, "Vortex strength")).onlyWhen (gravityField),
        row (52, chooser (gravityClock, param::gravitySync, "Gravity clock")).onlyWhen (gravityField),
        pair (28, 6, boundToggle (quadraticButton, "Quadratic drag", param::quadratic), boundToggle (buoyancyButton, "Buoyancy", param::buoyancy)).then (5),
        pair (28, 6, boundToggle (autoSlowButton, "Auto slow", param::autoSlow),
              button (holdSlowButton, "Hold slow", "Hold for quarter-speed physics. This control is recorded and automatable.")),
    };

    // splitButton is only placed here because physicsRows already binds it; binding it again would
    // give one button two attachments. The factor 360 / pi on Gate width turns a half-angle in
    // radians into a full angle in degrees: pi / 4 becomes 90. Attraction starts on Sun A's weight
    // and is moved by rebindSunWeight.
    particlesRows = {
        pair (28, 6, placed (splitButton), boundToggle (fuseButton, "Merge on slow contact", param::fuse)).then (5),
        row (28, boundToggle (mixedBodiesButton, "Mixed materials", param::mixedBodies)).then (5),
        pair (34, 8, fader (maxDrops, param::spawnLimit, "Max drops", "Limit the active population when you add a sphere by mouse, drop button or MIDI."),
              fader (fissionCap, param::splitLimit, "Fission cap", "Limit the active population after a collision splits a sphere.")),
        row (33, fader (fissionThreshold, param::splitSpeed, "Fission threshold")),
        row (33, fader (hitsBeforeRespawn, param::life, "Hits before respawn")),
        row (33, fader (ghostEncounters, param::ghosts, "Ghost encounters")),
        row (33, fader (growthPerHit, param::growth, "Growth per hit")),
        row (33, fader (massPerHit, param::massGrowth, "Mass / hit")),
        row (33, fader (centreMass, param::cradleMass, "Centre mass")).onlyWhen (inScene (cradleScene)),
        row (33, fader (frequencyRatio, param::curveRatio, "Frequency ratio")).onlyWhen (inScene (harmonographScene)),
        row (33, fader (exitVelocity, param::portalGain, "Exit velocity")).onlyWhen (inScene (wormholeScene)),
        row (33, fader (exitTurn, param::portalAngle, "Exit turn")).onlyWhen (inScene (wormholeScene)),
        row (33, fader (springCoupling, param::coupling, "Spring coupling")).onlyWhen (inScene (springsScene)),
        row (33, fader (gateWidth, param::ringGap, "Gate width", nullptr, 360.0 / juce::MathConstants<double>::pi)).onlyWhen (inScene (escapeArenaScene)),
        row (33, fader (laserAngle, param::laserAngle, "Laser angle")).onlyWhen (orbital),
        row (28, boundToggle (polygonRingsButton, "Hexagonal gates", param::polygonRings)).onlyWhen (inScene (escapeArenaScene)),
        row (28, placed (orbitalCentre)).onlyWhen (orbital),
        row (37, fader (attraction, param::sunAWeight, "Attraction")).onlyWhen (orbital),
    };

    // The zone faders are zone A's until a zone is chosen; width and height read as full sizes.
    windRows = {
        row (27, placed (windZone)).then (4),
        row (23, boundToggle (showWindZonesButton, "Show wind zones", param::displayWind,
                              "Show or hide the wind rectangles. Acceleration still applies inside hidden zones.")),
        row (35, fader (windFaders[0], param::wind, "Acceleration")),
        row (35, fader (windFaders[1], param::windX, "Centre X")),
        row (35, fader (windFaders[2], param::windY, "Centre Y")),
        row (35, fader (windFaders[3], param::windWidth, "Width", nullptr, 2.0)),
        row (35, fader (windFaders[4], param::windHeight, "Height", nullptr, 2.0)),
        row (35, fader (windFaders[5], param::windDirection, "Direction")),
        row (35, fader (windPad, param::windPadMix, "Continuous pad")),
        row (35, fader (windNote, param::windNote1, "Wind MIDI note")),
        row (28, placed (windFieldNote)).onlyWhen (otherField),
    };

    // One index selects the button, its caption and its parameter, so the three lists have to keep
    // the same order.
    const auto layer = [this] (int m) { return boundToggle (layerButtons[(size_t) m], layerTexts[m], param::family::layerLink[(size_t) m], layerTooltip); };
    // The three register Faders each keep their own parameter and are swapped by visibility. Gate
    // instrument is a single chooser bound to the inner gate first, and rebindGateTimbre moves it
    // to the gate selected.
    collisionsRows = {
        pair (30, 6, layer (0), layer (1)).then (5),
        pair (30, 6, layer (2), layer (3)).then (5),
        pair (30, 6, layer (4), layer (5)).then (5),
        row (43, fader (tunnelling, param::tunnelling, "Wall tunnelling")),
        gapRow (14).onlyWhen (inScene (escapeArenaScene)),
        row (24, placed (gateRegistersHeading)).onlyWhen (inScene (escapeArenaScene)),
        row (28, placed (escapeGate)).onlyWhen (inScene (escapeArenaScene)),
        // The register of the gate chosen.
        row (38, fader (gateRegisters[0], param::innerGateRegister, "Inner gate")).onlyWhen (gateRegister (0)),
        row (38, fader (gateRegisters[1], param::middleGateRegister, "Middle gate")).onlyWhen (gateRegister (1)),
        row (38, fader (gateRegisters[2], param::outerGateRegister, "Outer gate")).onlyWhen (gateRegister (2)),
        row (50, chooser (gateInstrument, param::innerGateTimbre, "Gate instrument")).onlyWhen (inScene (escapeArenaScene)),
    };

    // The shared event-routing controls, then the walls'.
    wallRows = e.eventRouting->labRows();
    // The side boxes are only placed, since rebindWallControls fills and attaches them for the
    // wall chosen. The wall note Fader is bound to wall 1 by the binder, and that attachment is
    // replaced in the same method.
    wallRows.insert (wallRows.end(), {
        gapRow (10),
        leading (28, 112, 6, placed (wallSide), placed (sideResponse)),
        row (31, fader (wallNote, param::wallNote1, "Wall MIDI note")),
        pair (27, 6, placed (sideMaterial), placed (sideVoicing)),
    });

    // One table holds both faces of the page: spherePhysicsShown selects the motion rows or the
    // sphere rows, while the first button and Sphere slot stay for both. The last two
    // role-specific rows also depend on the Edit role item, ids 3 and 4, so a change of role needs
    // a new layout.
    motionRows = {
        row (27, button (spherePhysicsButton, "Sphere physics")).then (8),
        row (37, fader (sphereSlot, param::motionBody, "Sphere slot")),
        row (37, noteFader (sphereNote, param::bodyEditNote, "Sphere note",
                            "Set this sphere's base note. Auto derives the pitch from its position and the selected scale."))
            .onlyWhen (motion),
        row (28, button (applyNoteButton, "Apply sphere note", "Apply the note to the selected sphere.")).then (10).onlyWhen (motion),
        row (52, chooser (motionTarget, param::motionTarget, "Motion target")).onlyWhen (motion),
        row (28, boundToggle (motionCCButton, "Send motion MIDI CC", param::motionCC)).onlyWhen (motion),
        row (37, fader (motionChannel, param::motionChannel, "MIDI channel")).onlyWhen (motion),
        row (37, fader (firstCC, param::motionCCStart, "First CC")).onlyWhen (motion),
        pair (50, 8, chooser (editMaterial, param::bodyEditMaterial, "Edit material"), chooser (editRole, param::bodyEditRole, "Edit role")).onlyWhen (sphere),
        row (50, chooser (collisionLayer, param::bodyEditLayer, "Collision layer")).onlyWhen (sphere),
        row (37, fader (editRadius, param::bodyEditRadius, "Radius")).onlyWhen (sphere),
        row (37, fader (editCharge, param::bodyEditCharge, "Electric charge")).onlyWhen (sphere),
        row (37, fader (editMass, param::bodyEditMass, "Mass")).onlyWhen (sphere),
        row (37, fader (editRestitution, param::bodyEditRestitution, "Restitution")).onlyWhen (sphere),
        row (29, boundToggle (glassArpeggioButton, "Arpeggiate treble sphere", param::glassArpeggio))
            .onlyWhen ([this] { return spherePhysicsShown && editRole.box.getSelectedId() == 3; }),
        row (36, fader (sparkDrum, param::sparkDrum, "Spark drum note"))
            .onlyWhen ([this] { return spherePhysicsShown && editRole.box.getSelectedId() == 4; }),
        row (29, button (applySphereButton, "Apply to sphere")).onlyWhen (sphere),
    };

    // Two rows of 27 px with a gap of 5 make 59 px, the block height that layout passes to
    // layoutBlock. With a column bottom of 900 the block starts at 900 - 80 - 59 = 761 and ends at
    // 820. A change of row height here needs the same change there.
    poseRows = {
        trailing (27, 69, 5, button (renameButton, "Rename"), chooserBox (poseSlot, param::poseSlot, "Pose slot")).then (5),
        thirds (27, 5, button (saveButton, "Save"), button (recallButton, "Recall"), button (rewindButton, "Rewind")),
    };
}

// The order matters: the tables come first, then the controls bound from them, then names, items
// and handlers. The handlers capture this, and e is kept as a reference, so the editor has to
// outlive this object.
Editor::ParticleLabPages::ParticleLabPages (Editor& editor) : e (editor)
{
    // All three flags are written together, so at most one is true and three times false means the
    // Physics page. The click handlers below copy this lambda, which lets them outlive the
    // constructor's scope.
    auto page = [this] (bool sound, bool rules, bool routing)
    {
        soundPageShown = sound;
        rulesPageShown = rules;
        routingPageShown[0] = routing;
        e.resized();
        e.repaint();
    };
    // Works like page for the sections within Rules: three times false means Environment.
    auto section = [this] (bool particles, bool wind, bool collisions)
    {
        particlesSectionShown = particles;
        windSectionShown = wind;
        collisionsSectionShown = collisions;
        e.resized();
        e.repaint();
    };

    // Tabs.
    e.addButton (e, physicsTab, "Physics");
    physicsTab.onClick = [page] { page (false, false, false); };
    e.addButton (e, soundTab, "Sound");
    soundTab.onClick = [page] { page (true, false, false); };
    e.addButton (e, rulesTab, "Rules");
    rulesTab.onClick = [page] { page (false, true, false); };
    e.addButton (e, routingTab, "Routing");
    routingTab.onClick = [page] { page (false, false, true); };

    // The pages' controls, then the take strip and column foot, whose places are fixed.
    makeTables();
    // A new table has to be added to this list as well as to makeTables, or its controls are not
    // built. physicsRows precedes particlesRows, so splitButton is bound before the second table
    // merely places it.
    for (const auto* rows : { &physicsRows, &soundRows, &sectionRows, &environmentRows, &particlesRows, &windRows,
                              &collisionsRows, &wallRows, &motionRows, &poseRows })
        buildControls (e.binder, *rows, buttonAttachments);
    // These controls belong to no table because layout gives them fixed rectangles from the
    // geometry. Pause is bound to param::run, so its toggle is on while the simulation runs, not
    // while it is paused.
    const ControlEntry transport[] {
        button (motionButton, "Motion / sphere"),
        toggle (vectorsButton, "Vectors"),
        toggle (logButton, "Log", "Show the five most recent audible events."),
        button (newExperimentButton, "New experiment"),
        boundToggle (audioButton, "Audio", param::audio),
        boundToggle (midiButton, "MIDI", param::midi),
        boundToggle (pauseButton, "Pause", param::run),
        button (resetButton, "Reset"),
        button (dropButton, "Drop sphere"),
    };
    for (const auto& entry : transport)
        buildControl (e.binder, entry, buttonAttachments);

    // Physics page.
    gravityReference.setName ("Gravity reference");
    // Id 1 is Custom and preset i has id i + 2, so the first preset is id 2. The handler below and
    // sync rely on the same offset of two.
    gravityReference.addItem ("Custom", 1);
    for (size_t i = 0; i < gravityReferences.size(); ++i)
        gravityReference.addItem (juce::String::fromUTF8 (gravityReferences[i].name), (int) i + 2);
    gravityReference.onChange = [this]
    {
        // Id 2 becomes preset 0 and Custom becomes -1, the value outside the table that sync shows
        // as Custom again. An empty selection, id 0, is skipped so that -2 is not sent.
        if (gravityReference.getSelectedId() > 0)
            e.processor.setGravityReference (gravityReference.getSelectedId() - 2);
    };
    gravityReference.setTooltip ("Apply a celestial body's surface gravity and point it down. Turning gravity is configured in Rules.");
    gravityStatusLabel.setFont (makeFont (11.5f, juce::Font::bold));
    gravityStatusLabel.setColour (juce::Label::textColourId, EditorPalette::peach);
    e.addChildComponent (gravityStatusLabel);
    // The sync right after the reset brings the new angle and status into the column at once
    // instead of at the next regular sync.
    pointDownButton.onClick = [this]
    {
        e.processor.resetGravityDirection();
        e.syncWithProcessor();
    };
    gravityPresetCaption.setText ("Gravity preset", juce::dontSendNotification);
    gravityPresetCaption.setFont (makeFont (12.0f, juce::Font::plain));
    e.addChildComponent (gravityPresetCaption);
    e.addAndMakeVisible (gravityReference);

    // Rules page.
    struct SectionButton { juce::TextButton* button; bool p, w, c; };
    // The handler copies s because the list it comes from is gone once the loop ends. The flags
    // follow the parameter order of section: particles, wind, collisions; Environment sets none.
    for (const auto& s : { SectionButton { &environmentButton, false, false, false }, SectionButton { &particlesButton, true, false, false },
                           SectionButton { &windButton, false, true, false }, SectionButton { &collisionsButton, false, false, true } })
        s.button->onClick = [section, s] { section (s.p, s.w, s.c); };
    e.findParameter (param::manualSlow);
    // onStateChange reports the press and the release, whereas onClick would come only once per
    // click. It also fires when the pointer enters or leaves, so the handler must cope with calls
    // that change nothing.
    holdSlowButton.onStateChange = [this] { holdSlowChanged(); };

    windFieldNote.setText ("Wind acts in the Gravity field.", juce::dontSendNotification);
    windFieldNote.setFont (makeFont (12.0f, juce::Font::plain));
    windFieldNote.setColour (juce::Label::textColourId, EditorPalette::mutedText);
    e.addChildComponent (windFieldNote);

    gateRegistersHeading.setText ("GATE REGISTERS", juce::dontSendNotification);
    gateRegistersHeading.setFont (makeHeadingFont (11.0f));
    gateRegistersHeading.setColour (juce::Label::textColourId, EditorPalette::cyan);
    e.addChildComponent (gateRegistersHeading);

    // The three selector ComboBoxes of the Rules page.
    struct Selector { juce::ComboBox* box; const char* name; const char* tooltip; std::initializer_list<const char*> items; };
    // The item order is a contract with the arrays indexed through selectedIndex or id - 1:
    // sunWeights, the gate families and the wind families. Each box starts on its first item,
    // which matches the parameters bound by the tables, so no rebinding is needed at this point.
    const Selector selectors[] {
        { &orbitalCentre, "Orbital centre", "Select the orbital mass whose attraction the slider edits.", { "Sun A", "Sun B", "Sun C", "Sun D" } },
        { &escapeGate, "Escape gate", "Select an escape gate to edit its register and instrument.", { "Inner gate", "Middle gate", "Outer gate" } },
        { &windZone, "Wind zone", "Select a wind zone to edit. Zero acceleration disables that zone.", { "Wind zone A", "Wind zone B", "Wind zone C" } },
    };
    for (const auto& s : selectors)
    {
        s.box->setName (s.name);
        s.box->setTooltip (s.tooltip);
        // Filled before the onChange handlers are assigned, so no rebinding can run while the list
        // is incomplete.
        fillItems (*s.box, s.items);
        e.addChildComponent (*s.box);
    }
    orbitalCentre.onChange = [this] { rebindSunWeight(); };
    // Unlike the other two selectors this one also lays out again, because each gate has its own
    // register row. Sun and wind zone keep the same Faders and only change what those edit.
    escapeGate.onChange = [this]
    {
        rebindGateTimbre();
        e.resized();
    };
    windZone.onChange = [this] { rebindWindZone(); };

    // The layout is what copies this toggle into the stage's drawingMode, so without it the button
    // would change its look and not the mouse mode.
    drawButton.onClick = [this] { e.resized(); };
    clearButton.onClick = [this] { post (e.processor, UiCommandType::clearBarriers); };

    // Routing page: walls.
    wallSide.setName ("Wall or sector");
    // The ids 1 to 6 become the indices 0 to 5 of the wall parameter families in
    // rebindWallControls.
    for (int n = 1; n <= 6; ++n)
        wallSide.addItem ("Side " + juce::String (n), n);
    wallSide.setSelectedId (1, juce::dontSendNotification);
    wallSide.onChange = [this] { rebindWallControls(); };
    e.addChildComponent (wallSide);
    for (auto [box, name] : { std::pair { &sideResponse, "Wall behaviour" }, std::pair { &sideMaterial, "Side material" },
                              std::pair { &sideVoicing, "Wall voicing" } })
    {
        box->setName (name);
        e.addChildComponent (*box);
    }
    // The selection above was made silently, so the first binding has to be requested. It also
    // fills the three side boxes, which have no items until then.
    rebindWallControls();

    // Motion routing and the sphere editor.
    motionButton.onClick = [this]
    {
        // On the Routing page this flag switches between motionRows and wallRows; the button's
        // caption follows in layout.
        motionRoutingShown = ! motionRoutingShown;
        e.resized();
        e.repaint();
    };
    spherePhysicsButton.onClick = [this]
    {
        spherePhysicsShown = ! spherePhysicsShown;
        e.resized();
        e.repaint();
    };
    // Both apply buttons post editSphere and differ in the code alone: 1 here for the note, 0 from
    // the sphere editor.
    applyNoteButton.onClick = [this] { post (e.processor, UiCommandType::editSphere, 1); };
    // The arpeggio row and the spark drum row depend on the role. The box's attachment listens
    // through its own listener, so taking onChange here leaves the parameter binding intact.
    editRole.box.onChange = [this] { e.resized(); };
    applySphereButton.onClick = [this] { post (e.processor, UiCommandType::editSphere, 0); };

    // The pose block. The pose-naming dialog comes with the dialogs.
    saveButton.onClick = [this] { post (e.processor, UiCommandType::storePose); };
    recallButton.onClick = [this]
    {
        // Checked here as well as in sync, because sync leaves the button's enabling alone while
        // the Wave Tank is visible.
        if (e.replaying)
            return;
        // The Wave Tank's recall shows the restored pickups and settings at once.
        if (e.waveTankVisible)
        {
            // Slot ids start at 1 and the processor's at 0. This is a direct call and not a posted
            // command, so the sync that follows can already read the restored values.
            e.processor.recallWavePose (poseSlot.box.getSelectedId() - 1);
            e.syncWithProcessor();
        }
        else
        {
            post (e.processor, UiCommandType::recallPose, 0);
        }
    };
    // Rewinding lasts as long as the button is held, so both edges of the press are needed, as for
    // Hold slow.
    rewindButton.onStateChange = [this] { rewindChanged(); };

    // Take strip and column foot.
    vectorsButton.onClick = [this]
    {
        // The toggle has no parameter, so its state goes two ways: to the stage for drawing and to
        // the processor as the sphereDetail command.
        const bool on = vectorsButton.getToggleState();
        e.stage->showVectors = on;
        post (e.processor, UiCommandType::sphereDetail, on ? 1 : 0);
        e.stage->repaint();
    };
    logButton.onClick = [this]
    {
        e.stage->showLog = logButton.getToggleState();
        e.stage->repaint();
    };
    // The processor restarts the scene; randomising it is the scene presets' work.
    resetButton.onClick = [this] { post (e.processor, UiCommandType::resetSimulation); };
    dropButton.setName ("drop");
    dropButton.onClick = [this] { post (e.processor, UiCommandType::dropSphere); };
}

Editor::ParticleLabPages::~ParticleLabPages()
{
    // The wall-note attachment drives a slider that was bound before it: it goes first.
    wallNoteAttachment.reset();
}

// Moves the wall note Fader and the three side boxes to the wall selected. It runs once at
// construction and then on each change of wallSide. At most one attachment may drive a control at
// a time, so the old one is released before its successor is made.
void Editor::ParticleLabPages::rebindWallControls()
{
    // On the first call this releases the binder's attachment to wall 1. Were an old attachment
    // still alive, the new one would set the slider to the new wall's value and the old one would
    // write that value into the previous wall's parameter.
    wallNote.attachment.reset();
    wallNoteAttachment.reset();
    const int n = wallSide.getSelectedId();
    // With nothing selected n is 0, and n - 1 converted to size_t would be a huge index. The wall
    // note then stays unattached.
    if (n < 1)
        return;

    auto& tree = e.processor.getParameterTree();
    const auto wall = (size_t) (n - 1);
    const LayoutParameter note = param::family::wallNote[wall];
    // A parameter that is not found leaves the slider without an attachment; it can still be moved
    // but writes nothing.
    if (e.findParameter (note) != nullptr)
        wallNoteAttachment = std::make_unique<SliderAttachment> (tree, note.id(), wallNote.slider);

    struct Side
    {
        juce::ComboBox* box;
        std::unique_ptr<ComboBoxAttachment>* holder;
        ParameterIndex parameter;
    };
    namespace f = param::family;
    // Each entry couples a box with the holder that owns its attachment and with the parameter for
    // this wall. For side 6 that is index 5 of each family.
    for (const auto& [box, holder, bound] : { Side { &sideResponse, &sideResponseAttachment, f::sideResponse[wall] },
                                              Side { &sideVoicing, &sideVoicingAttachment, f::sideVoicing[wall] },
                                              Side { &sideMaterial, &sideMaterialAttachment, f::sideMaterial[wall] } })
    {
        // The attachment goes before the list is cleared, so emptying the box cannot reach the
        // previous side's parameter.
        holder->reset();
        box->clear (juce::dontSendNotification);
        if (auto* parameter = e.findParameter (bound))
        {
            // The items must be in place before the attachment exists, because it works out the
            // selected item from the parameter's value and the number of items. The ids start at
            // 1, since JUCE reserves 0 for no selection.
            box->addItemList (parameter->getAllValueStrings(), 1);
            *holder = std::make_unique<ComboBoxAttachment> (tree, LayoutParameter (bound).id(), *box);
        }
    }
}

// Points the six zone Faders and the note Fader at the chosen zone. An empty selection keeps the
// present bindings.
void Editor::ParticleLabPages::rebindWindZone()
{
    const int z = windZone.getSelectedId();
    if (z < 1)
        return;
    // The family stores six parameters per zone, in the order of windFaders. Zone C, z = 3, with i
    // = 5 reaches 6 * 2 + 5 = 17. syncReadouts repeats this arithmetic and must change with it.
    for (int i = 0; i < 6; ++i)
        e.binder.attachFader (windFaders[(size_t) i], param::family::windZone[(size_t) (6 * (z - 1) + i)]);
    e.binder.attachFader (windNote, param::family::windNote[(size_t) (z - 1)]);
}

// Only the binding moves; syncReadouts formats the value of whichever sun is chosen with Sun A's
// rule.
void Editor::ParticleLabPages::rebindSunWeight()
{
    e.binder.attachFader (attraction, sunWeights[(size_t) selectedIndex (orbitalCentre, 4)]);
}

// The box keeps the items it was given for the inner gate, as only the attachment is replaced. The
// gates' timbre parameters therefore have to offer the same choices in the same order.
void Editor::ParticleLabPages::rebindGateTimbre()
{
    const LayoutParameter timbre = param::family::gateTimbre[(size_t) selectedIndex (escapeGate, 3)];
    // Released first for the same reason as in rebindWallControls: two attachments on one box
    // would pass the new gate's value to the old gate.
    gateInstrument.attachment.reset();
    if (e.findParameter (timbre) != nullptr)
        gateInstrument.attachment = std::make_unique<ComboBoxAttachment> (e.processor.getParameterTree(), timbre.id(), gateInstrument.box);
}

// Makes the parameter follow the button while it is held. A press with the value off opens a
// gesture and writes 1; the release writes 0 and closes it. A press with the value already on
// opens nothing, so the matching release does nothing either.
void Editor::ParticleLabPages::holdSlowChanged()
{
    auto* parameter = e.findParameter (param::manualSlow);
    if (parameter == nullptr)
        return;
    const bool down = holdSlowButton.isDown();
    // The normalised value of a switch is 0 or 1, and half way is the dividing line.
    const bool on = parameter->getValue() >= 0.5f;

    // Only a gesture that this button's own press began is ended by its release: a value that was
    // already on (automation) is left to whoever set it.
    if (down && ! holdSlowGestureOpen && ! on)
    {
        // The gesture brackets both writes, so a host records the press and the release as one
        // touch. The flag keeps further state changes during the hold from opening a second
        // gesture.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (1.0f);
        holdSlowGestureOpen = true;
    }
    else if (! down && holdSlowGestureOpen)
    {
        // Automation may have switched the value off during the hold. Then there is nothing to
        // write, but the gesture still has to be closed, since each begin needs its end.
        if (on)
            parameter->setValueNotifyingHost (0.0f);
        parameter->endChangeGesture();
        holdSlowGestureOpen = false;
    }
}

// Turns the button's state changes into one start and one stop. rewindHeld holds the last state
// sent, so a pointer that merely enters or leaves the button posts nothing.
void Editor::ParticleLabPages::rewindChanged()
{
    const bool down = rewindButton.isDown();
    if (down == rewindHeld)
        return;
    rewindHeld = down;
    post (e.processor, down ? UiCommandType::startRewind : UiCommandType::stopRewind);
}

// Brings the controls in line with the parameters, the replay state and the last snapshot. It runs
// repeatedly, so selections are set silently and a layout is requested only when something that
// affects the rows has changed.
void Editor::ParticleLabPages::sync()
{
    e.stage->showWindZones = showWindZonesButton.getToggleState();
    // The caption names what a click would do: "Pause" while running, "Run" while stopped.
    pauseButton.setButtonText (pauseButton.getToggleState() ? "Pause" : "Run");

    // The reference shows while gravity still has its body's value.
    const float g = e.rawValue (param::gravity);
    const int r = e.processor.getGravityReference();
    // The range test comes first so that -1, the Custom case, does not index the table. The
    // tolerance absorbs rounding of the parameter: for a preset of 1.62, a gravity of 1.623 still
    // matches and 1.63 shows Custom.
    const bool matches = r >= 0 && r < (int) gravityReferences.size() && std::abs (gravityReferences[(size_t) r].gravity - g) < 0.004f;
    // Must be silent: a notification would run the box's onChange and set the gravity again from
    // within the sync.
    gravityReference.setSelectedId (matches ? r + 2 : 1, juce::dontSendNotification);

    // The flag is a copy of the chooser's state, compared so that the column is laid out once per
    // change and not on each sync. Automation of the force field is noticed here too.
    const bool gravitySelected = forceField.box.getSelectedId() == 1;
    if (gravitySelected != gravityFieldSelected)
    {
        gravityFieldSelected = gravitySelected;
        e.resized();
    }

    // A replay supplies the motion itself, so the controls that would interfere with it are
    // disabled for its length. The casts give the mixed types the one pointer type that the list
    // needs.
    for (juce::Component* c : { (juce::Component*) &dropButton, (juce::Component*) &resetButton,
                                (juce::Component*) &pauseButton, (juce::Component*) &newExperimentButton,
                                (juce::Component*) e.stage.get(), (juce::Component*) &saveButton,
                                (juce::Component*) &rewindButton })
        c->setEnabled (! e.replaying);

    // Comes after the field flag is updated, because the status is shown only in the Gravity field
    // and would otherwise be judged by the previous one.
    syncGravityStatus();
    syncReadouts();

    // What the last snapshot allows: the sphere slot edited must exist, a pose must be stored.
    const auto& shown = e.stage->shownSnapshot();
    fissionThreshold.slider.setEnabled (splitButton.getToggleState());
    // Slots count from 1: with five spheres slot 5 can be edited and slot 6 cannot.
    const bool sphereExists = (double) shown.sphereCount >= sphereSlot.slider.getValue();
    applySphereButton.setEnabled (sphereExists);
    applyNoteButton.setEnabled (sphereExists && ! e.replaying);
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto name = e.processor.getPoseDisplayName (slot);
        // getItemText takes an index and changeItemText an id, hence slot and slot + 1. The
        // comparison avoids touching the box while the names are unchanged.
        if (poseSlot.box.getItemText (slot) != name)
            poseSlot.box.changeItemText (slot + 1, name);
    }
    // The Wave Tank asks the processor about its own poses.
    if (! e.waveTankVisible)
    {
        // An empty selection gives -1 and is read as the first slot, which keeps the index inside
        // poseAvailable.
        const int slot = juce::jlimit (0, 2, poseSlot.box.getSelectedId() - 1);
        recallButton.setEnabled (! e.replaying && shown.poseAvailable[(size_t) slot] != 0);
    }
}

// Sets the status text first, since both the row conditions in physicsRows and the visibility test
// below depend on whether it is empty.
void Editor::ParticleLabPages::syncGravityStatus()
{
    gravityStatusLabel.setText (gravityStatusText (e.rawValue (param::gravitySpin), gravityClock.box.getSelectedId(), e.rawValue (param::angle)),
                                juce::dontSendNotification);
    const bool physics = ! soundPageShown && ! rulesPageShown && ! routingPageShown[0];
    // All other views have to be closed and the Physics page open, as the label shares the column
    // with them. The result is compared with the label's actual visibility, so that a layout
    // follows only when the two differ.
    const bool shown = ! e.replaying && ! e.waveTankVisible && ! e.soundWavesVisible && ! e.experimentsVisible && physics
                       && gravityFieldSelected && gravityStatusLabel.getText().isNotEmpty();
    pointDownButton.setEnabled (! e.replaying);
    // The row is there either way; the layout shows the two while there is a status.
    if (shown != gravityStatusLabel.isVisible())
        e.resized();
}

// Writes each Fader's readout from its parameter rather than from the slider. Re-bound Faders have
// to use the same selector-to-parameter mapping as the rebind methods, or the text would belong to
// another parameter than the slider.
void Editor::ParticleLabPages::syncReadouts()
{
    const bool spring = forceField.box.getSelectedId() == 2;
    // The parameter's own plain value: the slider's double, back from the normalised range, shows
    // a default of 0 as -2.98e-06%.
    const auto show = [this, spring] (Fader& fader, LayoutParameter parameter, std::optional<LayoutParameter> format = {})
    {
        // The optional format lets one parameter's value be worded by another's rule, as for the
        // suns. Without a text for that id the readout is left as it is.
        if (const auto text = readoutText (format.value_or (parameter).id(), e.rawValue (parameter), spring))
            fader.showReadout (*text);
    };
    // For the two limits, whose text comes from the slider's own conversion function instead of
    // readoutText.
    const auto ownText = [] (Fader& fader) { fader.showReadout (fader.slider.getTextFromValue (fader.slider.getValue())); };

    // In panel order; the re-bound Faders by the parameter they hold now.
    const std::pair<Fader*, ParameterIndex> fixed[] {
        { &fieldStrength, param::strength }, { &gravity, param::gravity }, { &gravityAngle, param::angle }, { &bounce, param::bounce },
        { &airResistance, param::drag }, { &decay, param::decay }, { &level, param::gain }, { &depthAmbience, param::space },
        { &stringTension, param::tension }, { &gravityRotation, param::gravitySpin }, { &vortex, param::vortex },
        { &fissionThreshold, param::splitSpeed }, { &hitsBeforeRespawn, param::life }, { &ghostEncounters, param::ghosts },
        { &growthPerHit, param::growth }, { &massPerHit, param::massGrowth }, { &centreMass, param::cradleMass },
        { &frequencyRatio, param::curveRatio }, { &exitVelocity, param::portalGain }, { &exitTurn, param::portalAngle },
        { &springCoupling, param::coupling }, { &gateWidth, param::ringGap }, { &laserAngle, param::laserAngle },
        { &windPad, param::windPadMix }, { &tunnelling, param::tunnelling },
        { &gateRegisters[0], param::innerGateRegister }, { &gateRegisters[1], param::middleGateRegister },
        { &gateRegisters[2], param::outerGateRegister }, { &sphereSlot, param::motionBody }, { &motionChannel, param::motionChannel },
        { &firstCC, param::motionCCStart }, { &editRadius, param::bodyEditRadius }, { &editCharge, param::bodyEditCharge },
        { &editMass, param::bodyEditMass }, { &editRestitution, param::bodyEditRestitution }, { &sparkDrum, param::sparkDrum },
    };
    for (const auto& [fader, parameter] : fixed)
        show (*fader, parameter);
    ownText (maxDrops);
    ownText (fissionCap);

    const int zone = selectedIndex (windZone, 3);
    // Zone B, index 1, reads the entries 6 to 11, the same six that rebindWindZone attaches.
    for (size_t i = 0; i < windFaders.size(); ++i)
        show (windFaders[i], param::family::windZone[(size_t) zone * 6 + i]);
    show (windNote, param::family::windNote[(size_t) zone]);
    // Every sun's weight reads as the first one's.
    show (attraction, sunWeights[(size_t) selectedIndex (orbitalCentre, 4)], param::sunAWeight);
    // An empty wall selection gives -1 and is read as wall 1, so the index stays between 0 and 5.
    show (wallNote, param::family::wallNote[(size_t) juce::jlimit (0, 5, wallSide.getSelectedId() - 1)]);
}

// Places the take strip, the tabs, the page in view and the column foot, in that order. It also
// passes on state that depends on the page, such as the stage's drawing mode and the shared
// buttons' captions, so handlers that change such state call resized() even if no row moves.
void Editor::ParticleLabPages::layout (const geometry::ParticleLabGeometry& g)
{
    auto show = [] (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    };

    // Take strip.
    show (vectorsButton, g.vectors);
    show (logButton, g.log);
    show (dropButton, g.drop);
    show (resetButton, g.reset);
    show (pauseButton, g.pause);

    // Tabs, in the geometry's order.
    const bool physics = ! soundPageShown && ! rulesPageShown && ! routingPageShown[0];
    // The order must match g.tabs: Physics, Rules, Sound, Routing. It differs from the order in
    // which the constructor adds the tabs.
    const std::pair<juce::TextButton*, bool> tabs[] { { &physicsTab, physics }, { &rulesTab, rulesPageShown },
                                                      { &soundTab, soundPageShown }, { &routingTab, routingPageShown[0] } };
    for (size_t i = 0; i < std::size (tabs); ++i)
    {
        show (*tabs[i].first, g.tabs[i]);
        tabs[i].first->setToggleState (tabs[i].second, juce::dontSendNotification);
    }
    const auto column = g.column;
    // Stored before any row is placed, because the scene conditions in the tables read it.
    shownScene = e.processor.getScene();

    // Environment is what remains when no section flag is set, and Wind and Collisions take
    // precedence over Particles. Outside Rules both this and the next value are false.
    const bool environment = rulesPageShown && ! windSectionShown && ! collisionsSectionShown && ! particlesSectionShown;
    const bool particles = rulesPageShown && ! windSectionShown && ! collisionsSectionShown && particlesSectionShown;
    // Leaving the section ends drawing even if Draw stays switched on; returning to it resumes
    // drawing.
    e.stage->drawingMode = environment && drawButton.getToggleState();
    // One button serves two pages, and the shorter caption suits the half-width row of the
    // Particles section.
    splitButton.setButtonText (particles ? "Fission" : "Split on collision");
    fuseButton.setButtonText (particles ? "Fusion" : "Merge on slow contact");

    // The rows flow down the column above its foot and scroll where they run past it.
    auto& scroll = *e.columnScroll;
    // Picks one table by the flags and returns its address, never null. The tests run from Physics
    // through Sound and Rules to Routing, which needs no test because it is the last case left.
    const auto page = [&]() -> const std::vector<ControlRow>*
    {
        if (physics)
            return &physicsRows;
        if (soundPageShown)
            return &soundRows;
        if (rulesPageShown)
            return windSectionShown ? &windRows : collisionsSectionShown ? &collisionsRows : environment ? &environmentRows : &particlesRows;
        return motionRoutingShown ? &motionRows : &wallRows;
    }();
    // The column ends at the higher of the two foot buttons: with tops at 600 and 570 the rows
    // stop at 570, less footGap. Rows are placed between this call and end().
    scroll.begin (column.withBottom (juce::jmin (g.audio.getY(), g.newExperiment.getY()) - footGap), page);
    if (rulesPageShown)
    {
        // Placed ahead of the page's own table, so the section buttons come out on top and the
        // section's rows continue below them.
        scroll.layout (sectionRows, columnMetrics);
        environmentButton.setToggleState (environment, juce::dontSendNotification);
        particlesButton.setToggleState (particlesSectionShown, juce::dontSendNotification);
        windButton.setToggleState (windSectionShown, juce::dontSendNotification);
        collisionsButton.setToggleState (collisionsSectionShown, juce::dontSendNotification);
    }
    else if (routingPageShown[0])
    {
        show (motionButton, g.motion);
        motionButton.setButtonText (motionRoutingShown ? "Event routing" : "Motion / sphere");
        if (motionRoutingShown)
            spherePhysicsButton.setButtonText (spherePhysicsShown ? "Motion routing" : "Sphere physics");
        // Needed only with wallRows, which hold the shared event-routing controls.
        if (! motionRoutingShown)
            e.fillEventTypeChoices();
    }
    scroll.layout (*page, columnMetrics);
    // The pose block sits 80 px above the bottom of the column, or below the rows that reach it.
    if (environment || particles)
        scroll.layoutBlock (column.getBottom() - 80 - 59, 8, 59, poseRows, columnMetrics);
    // Closes the run opened by begin, after the last row and the pose block, when the full height
    // of the content is settled.
    scroll.end();

    // Column foot, over the last rows of a column that reaches it.
    for (auto [button, box] : { std::pair { &newExperimentButton, g.newExperiment }, std::pair { &audioButton, g.audio },
                                std::pair { &midiButton, g.midi } })
    {
        show (*button, box);
        // Raised above the column's rows, which may reach this far. The argument false leaves the
        // keyboard focus where it is, so a layout does not take it from a text field.
        button->toFront (false);
    }
}
} // namespace kinetara
