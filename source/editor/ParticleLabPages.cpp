#include "editor/ParticleLabPages.h"

#include "ui/EditorPalette.h"
#include "parameters/ParameterIds.h"
#include "processor/Processor.h"
#include "processor/ScenePresets.h"
#include "ui/DrawingHelpers.h"
#include "views/Stage.h"

namespace kinetara
{
namespace
{
    constexpr const char* windCaptions[] { "Acceleration", "Centre X", "Centre Y", "Width", "Height", "Direction" };
    constexpr const char* layerTexts[] { "A / A", "A / B", "B / B", "A / C", "B / C", "C / C" };
    constexpr const char* layerIds[] { "layerAA", "layerAB", "layerBB", "layerAC", "layerBC", "layerCC" };
    constexpr const char* sunWeightIds[] { "sunAWeight", "binary", "sunCWeight", "sunDWeight" };
    constexpr const char* gateTimbreIds[] { "innerGateTimbre", "middleGateTimbre", "outerGateTimbre" };
    constexpr const char* gateRegisterIds[] { "innerGateRegister", "middleGateRegister", "outerGateRegister" };
    constexpr const char* gateCaptions[] { "Inner gate", "Middle gate", "Outer gate" };

    constexpr int wormholeScene = 11, cradleScene = 8, harmonographScene = 9, escapeArenaScene = 13, springsScene = 15;

    void post (Processor& processor, std::int32_t type, std::int32_t code = 0)
    {
        UiCommand command;
        command.type = type;
        command.code = code;
        processor.postUiCommand (command);   // a refusal is simply ignored
    }

    void fillItems (juce::ComboBox& box, std::initializer_list<const char*> items)
    {
        int id = 1;
        for (const auto* item : items)
            box.addItem (item, id++);
        box.setSelectedId (1, juce::dontSendNotification);
    }

    int selectedIndex (const juce::ComboBox& box, int count)
    {
        return juce::jlimit (0, count - 1, box.getSelectedId() - 1);
    }
} // namespace

Editor::ParticleLabPages::ParticleLabPages (Editor& editor) : e (editor)
{
    auto& tree = e.processor.getParameterTree();
    auto toggle = [this] (juce::TextButton& button, const juce::String& text)
    {
        e.addButton (e, button, text);
        button.setClickingTogglesState (true);
    };
    auto boundToggle = [&, this] (juce::TextButton& button, const juce::String& text, const char* id)
    {
        toggle (button, text);
        if (e.findParameter (id) != nullptr)
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, id, button));
    };
    auto page = [this] (bool sound, bool rules, bool routing)
    {
        soundPageShown = sound;
        rulesPageShown = rules;
        routingPageShown[0] = routing;
        e.resized();
        e.repaint();
    };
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

    // Physics page.
    e.bindChooser (geometry, "shape", "Geometry");
    e.bindChooser (forceField, "field", "Force field");
    e.bindChooser (sphereMaterial, "ball", "Sphere material");
    e.bindChooser (wallMaterial, "wall", "Wall material");
    e.bindFader (fieldStrength, "strength", "Field strength");
    e.bindFader (gravity, "gravity", "Gravity");

    gravityReference.setName ("Gravity reference");
    gravityReference.addItem ("Custom", 1);
    for (size_t i = 0; i < gravityReferences.size(); ++i)
        gravityReference.addItem (gravityReferences[i].name, (int) i + 2);
    gravityReference.onChange = [this]
    {
        if (gravityReference.getSelectedId() > 0)
            e.processor.setGravityReference (gravityReference.getSelectedId() - 2);
    };
    gravityReference.setTooltip ("Apply a celestial body's surface gravity and point it down. Turning gravity is configured in Rules.");
    gravityStatusLabel.setFont (makeFont (11.5f, juce::Font::bold));
    gravityStatusLabel.setColour (juce::Label::textColourId, EditorPalette::peach);
    e.addChildComponent (gravityStatusLabel);
    e.addButton (e, pointDownButton, "Point down");
    pointDownButton.setTooltip ("Set the angle to zero and suspend gravity rotation and tempo sync.");
    pointDownButton.onClick = [this]
    {
        e.processor.resetGravityDirection();
        e.syncWithProcessor();
    };
    gravityPresetCaption.setText ("Gravity preset", juce::dontSendNotification);
    gravityPresetCaption.setFont (makeFont (12.0f, juce::Font::plain));
    e.addChildComponent (gravityPresetCaption);
    e.addAndMakeVisible (gravityReference);

    e.bindFader (bounce, "bounce", "Bounce");
    e.bindFader (gravityAngle, "angle", "Gravity angle");
    e.bindFader (airResistance, "drag", "Air resistance");

    // Sound page.
    e.bindChooser (instrument, "instrument", "Event instrument");
    e.bindChooser (rootKey, "root", "Root key");
    e.bindChooser (scale, "scale", "Scale");
    e.bindFader (decay, "decay", "Decay");
    e.bindFader (level, "gain", "Level");

    // Rules page: sections.
    struct SectionButton { juce::TextButton* button; const char* text; const char* tooltip; bool p, w, c; };
    const SectionButton sections[] {
        { &environmentButton, "Environment", "Edit boundary behaviour, barriers and external forces.", false, false, false },
        { &particlesButton, "Particles", "Edit limits, fission, fusion, particle lifetimes and experiment-specific physics.", true, false, false },
        { &windButton, "Wind", "Edit three independent wind zones.", false, true, false },
        { &collisionsButton, "Collisions", nullptr, false, false, true },
    };
    for (const auto& s : sections)
    {
        e.addButton (e, *s.button, s.text);
        if (s.tooltip != nullptr)
            s.button->setTooltip (s.tooltip);
        s.button->onClick = [section, s] { section (s.p, s.w, s.c); };
    }

    // Environment.
    e.bindChooser (wallBehaviour, "wallResponse", "Wall behaviour");
    e.bindChooser (drawMaterial, "barrierType", "Draw material");
    e.bindFader (stringTension, "tension", "String tension");
    e.bindFader (gravityRotation, "gravitySpin", "Gravity rotation");
    gravityRotation.slider.setTooltip ("Rotate the direction of gravity in degrees per second. Set to zero for a fixed direction.");
    e.bindFader (vortex, "vortex", "Vortex strength");
    e.bindChooser (gravityClock, "gravitySync", "Gravity clock");
    e.addButton (e, holdSlowButton, "Hold slow");
    holdSlowButton.setTooltip ("Hold for quarter-speed physics. This control is recorded and automatable.");
    e.findParameter ("manualSlow");
    holdSlowButton.onStateChange = [this] { holdSlowChanged(); };

    // Particles.
    e.bindFader (maxDrops, "spawnLimit", "Max drops");
    maxDrops.slider.setTooltip ("Limit the active population when you add a sphere by mouse, drop button or MIDI.");
    e.bindFader (fissionCap, "splitLimit", "Fission cap");
    fissionCap.slider.setTooltip ("Limit the active population after a collision splits a sphere.");
    e.bindFader (fissionThreshold, "splitSpeed", "Fission threshold");
    e.bindFader (hitsBeforeRespawn, "life", "Hits before respawn");
    e.bindFader (ghostEncounters, "ghosts", "Ghost encounters");
    e.bindFader (growthPerHit, "growth", "Growth per hit");
    e.bindFader (massPerHit, "massGrowth", "Mass / hit");
    e.bindFader (centreMass, "cradleMass", "Centre mass");
    e.bindFader (frequencyRatio, "curveRatio", "Frequency ratio");
    e.bindFader (exitVelocity, "portalGain", "Exit velocity");
    e.bindFader (exitTurn, "portalAngle", "Exit turn");
    e.bindFader (springCoupling, "coupling", "Spring coupling");
    e.bindFader (gateWidth, "ringGap", "Gate width");
    gateWidth.readout.displayScale = 360.0 / juce::MathConstants<double>::pi;
    e.bindFader (laserAngle, "laserAngle", "Laser angle");
    e.bindFader (attraction, "sunAWeight", "Attraction");

    // Wind.
    for (int m = 0; m < 6; ++m)
    {
        e.bindFader (windFaders[(size_t) m], windZoneIds[(size_t) m], windCaptions[m]);
        windFaders[(size_t) m].readout.displayScale = (m == 3 || m == 4) ? 2.0 : 1.0;
    }
    e.bindFader (windPad, "windPadMix", "Continuous pad");
    e.bindFader (windNote, "windNote1", "Wind MIDI note");
    windFieldNote.setText ("Wind acts in the Gravity field.", juce::dontSendNotification);
    windFieldNote.setFont (makeFont (12.0f, juce::Font::plain));
    windFieldNote.setColour (juce::Label::textColourId, EditorPalette::mutedText);
    e.addChildComponent (windFieldNote);

    // Collisions.
    for (int m = 0; m < 6; ++m)
    {
        auto& button = layerButtons[(size_t) m];
        toggle (button, layerTexts[m]);
        button.setTooltip ("Enable contact between these sphere layers.");
        layerAttachments[(size_t) m].reset();
        if (e.findParameter (layerIds[m]) != nullptr)
            layerAttachments[(size_t) m] = std::make_unique<ButtonAttachment> (tree, layerIds[m], button);
    }
    e.bindFader (tunnelling, "tunnelling", "Wall tunnelling");
    gateRegistersHeading.setText ("GATE REGISTERS", juce::dontSendNotification);
    gateRegistersHeading.setFont (makeHeadingFont (11.0f));
    gateRegistersHeading.setColour (juce::Label::textColourId, EditorPalette::cyan);
    e.addChildComponent (gateRegistersHeading);
    e.bindChooser (gateInstrument, "innerGateTimbre", "Gate instrument");
    for (int k = 0; k < 3; ++k)
        e.bindFader (gateRegisters[(size_t) k], gateRegisterIds[k], gateCaptions[k]);

    // The three selector ComboBoxes of the Rules page.
    struct Selector { juce::ComboBox* box; const char* name; const char* tooltip; std::initializer_list<const char*> items; };
    const Selector selectors[] {
        { &orbitalCentre, "Orbital centre", "Select the orbital mass whose attraction the slider edits.", { "Sun A", "Sun B", "Sun C", "Sun D" } },
        { &escapeGate, "Escape gate", "Select an escape gate to edit its register and instrument.", { "Inner gate", "Middle gate", "Outer gate" } },
        { &windZone, "Wind zone", "Select a wind zone to edit. Zero acceleration disables that zone.", { "Wind zone A", "Wind zone B", "Wind zone C" } },
    };
    for (const auto& s : selectors)
    {
        s.box->setName (s.name);
        s.box->setTooltip (s.tooltip);
        fillItems (*s.box, s.items);
        e.addChildComponent (*s.box);
    }
    orbitalCentre.onChange = [this] { rebindSunWeight(); };
    escapeGate.onChange = [this]
    {
        rebindGateTimbre();
        e.resized();
    };
    windZone.onChange = [this] { rebindWindZone(); };

    // Routing page: walls.
    wallSide.setName ("Wall or sector");
    for (int n = 1; n <= 6; ++n)
        wallSide.addItem ("Side " + juce::String (n), n);
    wallSide.setSelectedId (1, juce::dontSendNotification);
    wallSide.onChange = [this] { rebindWallControls(); };
    e.addChildComponent (wallSide);
    e.bindFader (wallNote, "wallNote1", "Wall MIDI note");
    e.bindFader (depthAmbience, "space", "Depth ambience");
    for (auto [box, name] : { std::pair { &sideResponse, "Wall behaviour" }, std::pair { &sideMaterial, "Side material" },
                              std::pair { &sideVoicing, "Wall voicing" } })
    {
        box->setName (name);
        e.addChildComponent (*box);
    }
    rebindWallControls();

    // Motion routing and the sphere editor.
    e.addButton (e, motionButton, "Motion / sphere");
    motionButton.onClick = [this]
    {
        motionRoutingShown = ! motionRoutingShown;
        e.resized();
        e.repaint();
    };
    e.addButton (e, spherePhysicsButton, "Sphere physics");
    spherePhysicsButton.onClick = [this]
    {
        spherePhysicsShown = ! spherePhysicsShown;
        e.resized();
        e.repaint();
    };
    e.bindFader (sphereSlot, "motionBody", "Sphere slot");
    e.bindChooser (motionTarget, "motionTarget", "Motion target");
    e.bindNoteFader (sphereNote, "bodyEditNote", "Sphere note");
    sphereNote.slider.setTooltip ("Set this sphere's base note. Auto derives the pitch from its position and the selected scale.");
    e.addButton (e, applyNoteButton, "Apply sphere note");
    applyNoteButton.setTooltip ("Apply the note to the selected sphere.");
    applyNoteButton.onClick = [this] { post (e.processor, UiCommandType::editSphere, 1); };
    boundToggle (motionCCButton, "Send motion MIDI CC", "motionCC");
    e.bindFader (motionChannel, "motionChannel", "MIDI channel");
    e.bindFader (firstCC, "motionCCStart", "First CC");

    e.bindChooser (editMaterial, "bodyEditMaterial", "Edit material");
    e.bindChooser (editRole, "bodyEditRole", "Edit role");
    editRole.box.onChange = [this] { e.resized(); };
    e.bindChooser (collisionLayer, "bodyEditLayer", "Collision layer");
    e.bindFader (editRadius, "bodyEditRadius", "Radius");
    e.bindFader (editCharge, "bodyEditCharge", "Electric charge");
    e.bindFader (editMass, "bodyEditMass", "Mass");
    e.bindFader (editRestitution, "bodyEditRestitution", "Restitution");
    boundToggle (glassArpeggioButton, "Arpeggiate treble sphere", "glassArpeggio");
    e.bindFader (sparkDrum, "sparkDrum", "Spark drum note");
    e.addButton (e, applySphereButton, "Apply to sphere");
    applySphereButton.onClick = [this] { post (e.processor, UiCommandType::editSphere, 0); };

    // Routing tools: barrier drawing and the pose block.
    toggle (drawButton, "Draw");
    drawButton.onClick = [this] { e.resized(); };
    e.addButton (e, clearButton, "Clear");
    clearButton.onClick = [this] { post (e.processor, UiCommandType::clearBarriers); };
    e.bindChooser (poseSlot, "poseSlot", "Pose slot");
    e.addButton (e, renameButton, "Rename");
    // The pose-naming dialog comes with the dialogs.
    e.addButton (e, saveButton, "Save");
    saveButton.onClick = [this] { post (e.processor, UiCommandType::storePose); };
    e.addButton (e, recallButton, "Recall");
    recallButton.onClick = [this]
    {
        if (! e.replaying)
            post (e.processor, UiCommandType::recallPose, 0);
    };
    e.addButton (e, rewindButton, "Rewind");
    rewindButton.onStateChange = [this] { rewindChanged(); };

    // Take strip and column foot.
    toggle (vectorsButton, "Vectors");
    vectorsButton.onClick = [this]
    {
        const bool on = vectorsButton.getToggleState();
        e.stage->showVectors = on;
        post (e.processor, UiCommandType::sphereDetail, on ? 1 : 0);
        e.stage->repaint();
    };
    toggle (logButton, "Log");
    logButton.setTooltip ("Show the five most recent audible events.");
    logButton.onClick = [this]
    {
        e.stage->showLog = logButton.getToggleState();
        e.stage->repaint();
    };
    e.addButton (e, newExperimentButton, "New experiment");
    // Randomising the scene is the processor's scene presets' work, which joins here.
    boundToggle (splitButton, "Split on collision", "split");
    boundToggle (fuseButton, "Merge on slow contact", "fuse");
    boundToggle (mixedBodiesButton, "Mixed materials", "mixedBodies");
    boundToggle (polygonRingsButton, "Hexagonal gates", "polygonRings");
    boundToggle (quadraticButton, "Quadratic drag", "quadratic");
    boundToggle (buoyancyButton, "Buoyancy", "buoyancy");
    boundToggle (autoSlowButton, "Auto slow", "autoSlow");
    boundToggle (showWindZonesButton, "Show wind zones", "displayWind");
    showWindZonesButton.setTooltip ("Show or hide the wind rectangles. Acceleration still applies inside hidden zones.");
    boundToggle (audioButton, "Audio", "audio");
    boundToggle (midiButton, "MIDI", "midi");
    boundToggle (pauseButton, "Pause", "run");
    e.addButton (e, resetButton, "Reset");
    resetButton.onClick = [this] { post (e.processor, UiCommandType::resetSimulation); };
    e.addButton (e, dropButton, "Drop sphere");
    dropButton.setName ("drop");
    dropButton.onClick = [this] { post (e.processor, UiCommandType::dropSphere); };
}

Editor::ParticleLabPages::~ParticleLabPages()
{
    // The wall-note attachment drives a slider that was bound before it: it goes first.
    wallNoteAttachment.reset();
}

void Editor::ParticleLabPages::rebindWallControls()
{
    wallNote.attachment.reset();
    wallNoteAttachment.reset();
    const int n = wallSide.getSelectedId();
    if (n < 1)
        return;

    auto& tree = e.processor.getParameterTree();
    const auto suffix = juce::String (n);
    if (e.findParameter ("wallNote" + suffix) != nullptr)
        wallNoteAttachment = std::make_unique<SliderAttachment> (tree, "wallNote" + suffix, wallNote.slider);

    const std::pair<juce::ComboBox*, std::unique_ptr<ComboBoxAttachment>*> sides[] {
        { &sideResponse, &sideResponseAttachment }, { &sideVoicing, &sideVoicingAttachment }, { &sideMaterial, &sideMaterialAttachment } };
    const char* stems[] { "sideResponse", "sideVoicing", "sideMaterial" };
    for (size_t k = 0; k < 3; ++k)
    {
        auto& [box, holder] = sides[k];
        holder->reset();
        box->clear (juce::dontSendNotification);
        const auto id = juce::String (stems[k]) + suffix;
        if (auto* parameter = e.findParameter (id))
        {
            box->addItemList (parameter->getAllValueStrings(), 1);
            *holder = std::make_unique<ComboBoxAttachment> (tree, id, *box);
        }
    }
}

void Editor::ParticleLabPages::rebindWindZone()
{
    const int z = windZone.getSelectedId();
    if (z < 1)
        return;
    auto& tree = e.processor.getParameterTree();
    auto attach = [&] (Fader& fader, const char* id)
    {
        fader.attachment.reset();
        if (e.findParameter (id) != nullptr)
            fader.attachment = std::make_unique<SliderAttachment> (tree, id, fader.slider);
    };
    for (int i = 0; i < 6; ++i)
        attach (windFaders[(size_t) i], windZoneIds[(size_t) (6 * (z - 1) + i)]);
    attach (windNote, windNoteIds[(size_t) (z - 1)]);
}

void Editor::ParticleLabPages::rebindSunWeight()
{
    const auto* id = sunWeightIds[selectedIndex (orbitalCentre, 4)];
    attraction.attachment.reset();
    if (e.findParameter (id) != nullptr)
        attraction.attachment = std::make_unique<SliderAttachment> (e.processor.getParameterTree(), id, attraction.slider);
}

void Editor::ParticleLabPages::rebindGateTimbre()
{
    const auto* id = gateTimbreIds[selectedIndex (escapeGate, 3)];
    gateInstrument.attachment.reset();
    if (e.findParameter (id) != nullptr)
        gateInstrument.attachment = std::make_unique<ComboBoxAttachment> (e.processor.getParameterTree(), id, gateInstrument.box);
}

void Editor::ParticleLabPages::holdSlowChanged()
{
    auto* parameter = e.findParameter ("manualSlow");
    if (parameter == nullptr)
        return;
    const bool down = holdSlowButton.isDown();
    const bool on = parameter->getValue() >= 0.5f;

    // Only a gesture that this button's own press began is ended by its release: a value that was
    // already on (automation) is left to whoever set it.
    if (down && ! holdSlowGestureOpen && ! on)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (1.0f);
        holdSlowGestureOpen = true;
    }
    else if (! down && holdSlowGestureOpen)
    {
        if (on)
            parameter->setValueNotifyingHost (0.0f);
        parameter->endChangeGesture();
        holdSlowGestureOpen = false;
    }
}

void Editor::ParticleLabPages::rewindChanged()
{
    const bool down = rewindButton.isDown();
    if (down == rewindHeld)
        return;
    rewindHeld = down;
    post (e.processor, down ? UiCommandType::startRewind : UiCommandType::stopRewind);
}

void Editor::ParticleLabPages::sync()
{
    e.stage->showWindZones = showWindZonesButton.getToggleState();
    pauseButton.setButtonText (pauseButton.getToggleState() ? "Pause" : "Run");

    // The reference shows while gravity still has its body's value.
    const float g = e.rawValue ("gravity");
    const int r = e.processor.getGravityReference();
    const bool matches = r >= 0 && r < (int) gravityReferences.size() && std::abs (gravityReferences[(size_t) r].gravity - g) < 0.004f;
    gravityReference.setSelectedId (matches ? r + 2 : 1, juce::dontSendNotification);

    const bool gravitySelected = forceField.box.getSelectedId() == 1;
    if (gravitySelected != gravityFieldSelected)
    {
        gravityFieldSelected = gravitySelected;
        e.resized();
    }

    for (juce::Component* c : { (juce::Component*) &dropButton, (juce::Component*) &resetButton,
                                (juce::Component*) &pauseButton, (juce::Component*) &newExperimentButton,
                                (juce::Component*) e.stage.get(), (juce::Component*) &saveButton,
                                (juce::Component*) &recallButton, (juce::Component*) &rewindButton })
        c->setEnabled (! e.replaying);
}

void Editor::ParticleLabPages::layout (juce::Rectangle<int> strip)
{
    auto show = [] (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    };
    auto chooser = [&] (Chooser& c, juce::Rectangle<int> row)
    {
        show (c.caption, row.removeFromTop (juce::jmin (row.getHeight(), 20)));
        show (c.box, row.removeFromTop (juce::jmin (row.getHeight(), 29)));
    };
    auto fader = [&] (Fader& f, juce::Rectangle<int> row)
    {
        auto top = row.removeFromTop (juce::jmin (row.getHeight(), 19));
        show (f.readout, top.removeFromRight (juce::jmin (row.getWidth() / 2, 91)));
        show (f.caption, top);
        row.removeFromTop (2);
        show (f.slider, row);
    };
    auto pair = [&] (juce::Rectangle<int> row, int gap, auto&& left, auto&& right)
    {
        left (row.removeFromLeft ((row.getWidth() - gap) / 2));
        row.removeFromLeft (gap);
        right (row);
    };

    // Take strip.
    const int w = strip.getWidth();
    auto take = strip;
    take.removeFromLeft (juce::jmin (w, w < 600 ? 184 : 232));
    show (vectorsButton, take.removeFromLeft (62));
    take.removeFromLeft (5);
    show (logButton, take.removeFromLeft (40));
    show (dropButton, take.removeFromRight (w < 600 ? 98 : 110));
    take.removeFromRight (7);
    show (resetButton, take.removeFromRight (w < 600 ? 54 : 59));
    take.removeFromRight (7);
    show (pauseButton, take.removeFromRight (68));

    // Tabs.
    auto inner = e.rightColumnBounds.reduced (13);
    auto tabs = inner.removeFromTop (32);
    const int tabWidth = (inner.getWidth() - 15) / 4;
    const bool physics = ! soundPageShown && ! rulesPageShown && ! routingPageShown[0];
    for (auto [tab, on] : { std::pair { &physicsTab, physics }, std::pair { &rulesTab, rulesPageShown },
                            std::pair { &soundTab, soundPageShown }, std::pair { &routingTab, routingPageShown[0] } })
    {
        show (*tab, tabs.removeFromLeft (tabWidth));
        tabs.removeFromLeft (5);
        tab->setToggleState (on, juce::dontSendNotification);
    }
    inner.removeFromTop (9);
    e.sectionHeadingBounds[0] = e.sectionHeadingBounds[1] = inner.removeFromTop (29);
    const auto column = inner;
    auto area = inner;
    const int scene = e.processor.getScene();
    const bool orbital = forceField.box.getSelectedId() == 3;

    const bool environment = rulesPageShown && ! windSectionShown && ! collisionsSectionShown && ! particlesSectionShown;
    const bool particles = rulesPageShown && ! windSectionShown && ! collisionsSectionShown && particlesSectionShown;
    e.stage->drawingMode = environment && drawButton.getToggleState();
    splitButton.setButtonText (particles ? "Fission" : "Split on collision");
    fuseButton.setButtonText (particles ? "Fusion" : "Merge on slow contact");

    if (physics)
    {
        pair (area.removeFromTop (54), 8, [&] (auto r) { chooser (geometry, r); }, [&] (auto r) { chooser (forceField, r); });
        pair (area.removeFromTop (54), 8, [&] (auto r) { chooser (sphereMaterial, r); }, [&] (auto r) { chooser (wallMaterial, r); });
        if (! gravityFieldSelected)
        {
            fader (fieldStrength, area.removeFromTop (43));
        }
        else
        {
            show (gravityPresetCaption, area.removeFromTop (18));
            show (gravityReference, area.removeFromTop (29));
            area.removeFromTop (4);
            fader (gravity, area.removeFromTop (43));
            fader (gravityAngle, area.removeFromTop (43));
            auto row = area.removeFromTop (26).withHeight (22);
            if (gravityStatusLabel.getText().isNotEmpty())
            {
                show (pointDownButton, row.removeFromRight (juce::jmin (row.getWidth(), 83)));
                show (gravityStatusLabel, row);
            }
        }
        fader (bounce, area.removeFromTop (43));
        fader (airResistance, area.removeFromTop (43));
        area.removeFromTop (8);
        show (splitButton, area.removeFromTop (29));
    }
    else if (soundPageShown)
    {
        chooser (instrument, area.removeFromTop (50));
        pair (area.removeFromTop (52), 8, [&] (auto r) { chooser (rootKey, r); }, [&] (auto r) { chooser (scale, r); });
        for (auto* f : { &decay, &level, &depthAmbience })
            fader (*f, area.removeFromTop (33));
        // The event switches come with the event routing controls.
    }
    else if (rulesPageShown)
    {
        auto buttonPair = [&] (juce::TextButton& a, juce::TextButton& b, int h)
        {
            pair (area.removeFromTop (h), 6, [&] (auto r) { show (a, r); }, [&] (auto r) { show (b, r); });
        };
        buttonPair (environmentButton, particlesButton, 24);
        area.removeFromTop (4);
        buttonPair (windButton, collisionsButton, 24);
        area.removeFromTop (7);
        environmentButton.setToggleState (environment, juce::dontSendNotification);
        particlesButton.setToggleState (particlesSectionShown, juce::dontSendNotification);
        windButton.setToggleState (windSectionShown, juce::dontSendNotification);
        collisionsButton.setToggleState (collisionsSectionShown, juce::dontSendNotification);

        if (windSectionShown)
        {
            show (windZone, area.removeFromTop (27));
            area.removeFromTop (4);
            show (showWindZonesButton, area.removeFromTop (23));
            for (auto& f : windFaders)
                fader (f, area.removeFromTop (35));
            fader (windPad, area.removeFromTop (35));
            fader (windNote, area.removeFromTop (35));
            show (windFieldNote, area.removeFromTop (28));
        }
        else if (collisionsSectionShown)
        {
            for (int row = 0; row < 3; ++row)
            {
                buttonPair (layerButtons[(size_t) (2 * row)], layerButtons[(size_t) (2 * row + 1)], 30);
                area.removeFromTop (5);
            }
            fader (tunnelling, area.removeFromTop (43));
            if (scene == escapeArenaScene)
            {
                area.removeFromTop (14);
                show (gateRegistersHeading, area.removeFromTop (24));
                show (escapeGate, area.removeFromTop (28));
                fader (gateRegisters[(size_t) selectedIndex (escapeGate, 3)], area.removeFromTop (38));
                chooser (gateInstrument, area.removeFromTop (50));
            }
        }
        else
        {
            if (environment)
            {
                pair (area.removeFromTop (53), 8, [&] (auto r) { chooser (wallBehaviour, r); }, [&] (auto r) { chooser (drawMaterial, r); });
                buttonPair (drawButton, clearButton, 28);
                fader (stringTension, area.removeFromTop (36));
                if (gravityFieldSelected)
                {
                    fader (gravityRotation, area.removeFromTop (33));
                    fader (vortex, area.removeFromTop (33));
                    chooser (gravityClock, area.removeFromTop (52));
                }
                buttonPair (quadraticButton, buoyancyButton, 28);
                area.removeFromTop (5);
                buttonPair (autoSlowButton, holdSlowButton, 28);
            }
            else
            {
                buttonPair (splitButton, fuseButton, 28);
                area.removeFromTop (5);
                show (mixedBodiesButton, area.removeFromTop (28));
                area.removeFromTop (5);
                pair (area.removeFromTop (34), 8, [&] (auto r) { fader (maxDrops, r); }, [&] (auto r) { fader (fissionCap, r); });
                const std::pair<Fader*, bool> rows[] {
                    { &fissionThreshold, true }, { &hitsBeforeRespawn, true }, { &ghostEncounters, true },
                    { &growthPerHit, true }, { &massPerHit, true }, { &centreMass, scene == cradleScene },
                    { &frequencyRatio, scene == harmonographScene }, { &exitVelocity, scene == wormholeScene },
                    { &exitTurn, scene == wormholeScene }, { &springCoupling, scene == springsScene },
                    { &gateWidth, scene == escapeArenaScene }, { &laserAngle, orbital },
                };
                for (const auto& [f, shown] : rows)
                    if (shown)
                        fader (*f, area.removeFromTop (33));
                if (scene == escapeArenaScene)
                    show (polygonRingsButton, area.removeFromTop (28));
                if (orbital)
                {
                    show (orbitalCentre, area.removeFromTop (28));
                    fader (attraction, area.removeFromTop (37));
                }
            }

            // The pose block sits 80 px above the bottom of the column.
            auto block = juce::Rectangle<int> (column.getX(), column.getBottom() - 80 - 59, column.getWidth(), 59);
            auto first = block.removeFromTop (27);
            show (renameButton, first.removeFromRight (juce::jmin (first.getWidth(), 69)));
            first.removeFromRight (5);
            show (poseSlot.box, first);
            block.removeFromTop (5);
            const int third = (block.getWidth() - 10) / 3;
            show (saveButton, block.removeFromLeft (third));
            block.removeFromLeft (5);
            show (recallButton, block.removeFromLeft (third));
            block.removeFromLeft (5);
            show (rewindButton, block);
        }
    }
    else if (routingPageShown[0])
    {
        show (motionButton, { column.getRight() - 114, e.sectionHeadingBounds[0].getY(), 114, 23 });
        motionButton.setButtonText (motionRoutingShown ? "Event routing" : "Motion / sphere");
        if (motionRoutingShown)
        {
            spherePhysicsButton.setButtonText (spherePhysicsShown ? "Motion routing" : "Sphere physics");
            show (spherePhysicsButton, area.removeFromTop (27));
            area.removeFromTop (8);
            fader (sphereSlot, area.removeFromTop (37));
            if (! spherePhysicsShown)
            {
                fader (sphereNote, area.removeFromTop (37));
                show (applyNoteButton, area.removeFromTop (28));
                area.removeFromTop (10);
                chooser (motionTarget, area.removeFromTop (52));
                show (motionCCButton, area.removeFromTop (28));
                fader (motionChannel, area.removeFromTop (37));
                fader (firstCC, area.removeFromTop (37));
            }
            else
            {
                pair (area.removeFromTop (50), 8, [&] (auto r) { chooser (editMaterial, r); }, [&] (auto r) { chooser (editRole, r); });
                chooser (collisionLayer, area.removeFromTop (50));
                for (auto* f : { &editRadius, &editCharge, &editMass, &editRestitution })
                    fader (*f, area.removeFromTop (37));
                if (editRole.box.getSelectedId() == 3)
                    show (glassArpeggioButton, area.removeFromTop (29));
                fader (sparkDrum, area.removeFromTop (36));
                show (applySphereButton, area.removeFromTop (29));
            }
        }
        else
        {
            // The shared event-routing controls come first when they join; the wall controls follow.
            area.removeFromTop (10);
            auto row = area.removeFromTop (28);
            show (wallSide, row.removeFromLeft (juce::jmin (row.getWidth(), 112)));
            row.removeFromLeft (6);
            show (sideResponse, row);
            fader (wallNote, area.removeFromTop (31));
            pair (area.removeFromTop (27), 6, [&] (auto r) { show (sideMaterial, r); }, [&] (auto r) { show (sideVoicing, r); });
        }
    }

    // Column foot.
    auto foot = column.withTop (column.getBottom() - 28);
    show (newExperimentButton, foot.removeFromLeft (juce::jmax (0, foot.getWidth() - 2 * 58 - 10)));
    foot.removeFromLeft (5);
    show (audioButton, foot.removeFromLeft (58));
    foot.removeFromLeft (5);
    show (midiButton, foot);
}
} // namespace kinetara
